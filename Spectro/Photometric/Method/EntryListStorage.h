// The storage of a method list of named entries (factors, pass/fail criteria, wavelengths,
// equations, transforms): a stream "&Data Stream Names&" with the list's leading values (if any),
// the count of the entries that are not deleted and their names in list order; then one stream per
// such entry, named by the entry, holding the entry's Serialize.
//
// Writing refuses, before anything is written, a list whose names a compound file cannot keep
// apart: a name that is no element name, the names stream's own name, or two names differing only
// in case (STG_E_INVALIDNAME, at that name). Reading appends to the list; it stops at the first
// damaged or missing element with STG_E_READFAULT, keeping the entries read whole before it and
// dropping the one it was reading.
#pragma once

#include "Spectro/Photometric/Method/MethodParams.h"

#include <functional>
#include <memory>
#include <vector>

namespace Photometric {

class EntryListStorage {
public:
    // Leading values of the names stream, stored or loaded by the archive's direction.
    using Leading = std::function<void(CArchive&)>;

    template <class Entry>
    static HRESULT Write(IStorage* storage, CEntriesArray<Entry>& entries, MethodStorageProblem& problem,
                         const Leading& leading = {})
    {
        std::vector<CMethodEntry*> view;
        for (auto& entry : entries)
            view.push_back(entry.get());
        return write(storage, view, problem, leading);
    }

    template <class Entry>
    static HRESULT Read(IStorage* storage, CEntriesArray<Entry>& entries, MethodStorageProblem& problem,
                        const Leading& leading = {})
    {
        return ReadMade(
            storage, entries, problem, [] { return std::make_unique<Entry>(); }, leading);
    }
    // make: a new entry of the list's kind (a class derived from Entry).
    template <class Entry, class Make>
    static HRESULT ReadMade(IStorage* storage, CEntriesArray<Entry>& entries, MethodStorageProblem& problem,
                            const Make& make, const Leading& leading = {})
    {
        std::unique_ptr<Entry> next;
        return read(
            storage, problem, leading,
            [&]() -> CMethodEntry& {
                next = make();
                return *next;
            },
            [&] { entries.push_back(std::move(next)); });
    }

private:
    static HRESULT write(IStorage* storage, const std::vector<CMethodEntry*>& entries,
                         MethodStorageProblem& problem, const Leading& leading);
    // make: a fresh entry to read into; keep: the entry was read whole.
    static HRESULT read(IStorage* storage, MethodStorageProblem& problem, const Leading& leading,
                        const std::function<CMethodEntry&()>& make, const std::function<void()>& keep);
};

} // namespace Photometric
