/*
 * Turns a list of named entries into one names stream plus a stream for each live entry, and back.
 * The header's templates hand over plain CMethodEntry views and callbacks, so both loops here
 * serve every entry class. Writing checks the names first and then writes the entry streams from
 * inside the names stream's callback, so a failing entry stops the names stream as well. Reading
 * has the same nesting: a name, then the stream it names.
 */
#include "Spectro/Photometric/Method/EntryListStorage.h"

#include <QSet>

namespace Photometric {

namespace {

// The first name that the storage could not keep apart from the others; empty when all can.
QString unstorableName(const std::vector<CMethodEntry*>& entries)
{
    // The names stream's own name counts as taken from the start. Names are compared folded: after
    // "Abs", a second entry "ABS" folds to the same key and is returned.
    QSet<QString> seen{kNamesStream.toCaseFolded()};
    for (const CMethodEntry* entry : entries) {
        if (entry->Deleted)
            continue;
        // An empty name needs a text of its own here, because an empty result means that all names
        // are fine.
        if (!IsValidElementName(entry->Name))
            return entry->Name.isEmpty() ? QStringLiteral("(an empty name)") : entry->Name;
        const QString folded = entry->Name.toCaseFolded();
        if (seen.contains(folded))
            return entry->Name;
        seen.insert(folded);
    }
    return {};
}

} // namespace

HRESULT EntryListStorage::write(IStorage* storage, const std::vector<CMethodEntry*>& entries,
                                MethodStorageProblem& problem, const Leading& leading)
{
    if (!storage)
        return problem.set(STG_E_INVALIDPOINTER, {});
    if (const QString bad = unstorableName(entries); !bad.isEmpty())
        return problem.set(
            STG_E_INVALIDNAME, bad,
            QStringLiteral("two entries would share one stream, or the name cannot name a stream"));
    return WriteMethodStream(
        storage, kNamesStream,
        [&](CArchive& names) {
            if (leading)
                leading(names);
            // The reader loops by this count, so it has to leave out the same entries as the loop
            // below.
            qint32 count = 0;
            for (const CMethodEntry* entry : entries)
                count += entry->Deleted ? 0 : 1;
            names << count;
            for (CMethodEntry* entry : entries) {
                if (entry->Deleted)
                    continue;
                names << entry->Name;
                const HRESULT hr = WriteMethodStream(
                    storage, entry->Name, [entry](CArchive& ar) { entry->Serialize(ar); }, problem);
                if (FAILED(hr)) // leaves the names stream uncommitted; the failure is recorded already
                    throw CArchiveException(CArchiveException::genericException, {}, {}, hr);
            }
        },
        problem, S_OK);
}

HRESULT EntryListStorage::read(IStorage* storage, MethodStorageProblem& problem, const Leading& leading,
                               const std::function<CMethodEntry&()>& make, const std::function<void()>& keep)
{
    if (!storage)
        return problem.set(STG_E_INVALIDPOINTER, {});
    HRESULT entryResult = S_OK;
    const HRESULT hr = ReadMethodStream(
        storage, kNamesStream,
        [&](CArchive& names) {
            if (leading)
                leading(names);
            const quint32 count = ReadBoundedCount(names, 1, "a count of entries");
            for (quint32 i = 0; i < count; ++i) {
                QString name;
                names >> name;
                CMethodEntry& entry = make();
                entryResult = ReadMethodStream(
                    storage, name, [&entry](CArchive& ar) { entry.Serialize(ar); }, problem);
                if (FAILED(entryResult))
                    return; // the half-read entry is dropped with the next make or the caller's
                keep();
            }
        },
        problem);
    // The callback returns normally after a failed entry, so hr alone may report success; the
    // entry's result goes first.
    return FAILED(entryResult) ? entryResult : hr;
}

} // namespace Photometric
