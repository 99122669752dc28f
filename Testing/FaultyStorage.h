// A storage that passes everything to another one, except that creating the named element (a
// storage or a stream, at any depth) fails: a disk that refuses one element of a layout. With
// failAt set, the failAt-th creation below it fails instead, whatever its name. With failWrites set,
// the named stream is made but every write to it fails: a disk that fills up midway.
#pragma once

#include "Platform/Com/Unknown.h"
#include "Platform/Storage/Storage.h"

#include <QString>

#include <memory>

namespace Testing {

// A stream whose writes fail with hr; everything else goes to the stream inside.
class FaultyStream final : public Platform::Com::ComObject<IStream> {
public:
    // Keeps its own reference to the inner stream, because CreateStream's local pointer to it is
    // released on return. hr is copied here, so changing the Fault later does not alter a stream
    // already handed out.
    FaultyStream(IStream* inner, HRESULT hr) : m_inner(inner), m_hr(hr) {}

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override
    {
        return m_inner->Read(buffer, count, read);
    }
    // Nothing reaches the inner stream, so an element created this way stays empty however often
    // the caller tries. The count is set to 0 as well, for callers that look at it besides the
    // result.
    HRESULT Write(const void*, ULONG, ULONG* written) override
    {
        if (written)
            *written = 0;
        return m_hr;
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override
    {
        return m_inner->Seek(move, origin, position);
    }
    // Refused like a write, whether it would grow or shrink the stream; otherwise a caller could
    // reserve its room first and meet the failure only later.
    HRESULT SetSize(ULARGE_INTEGER) override { return m_hr; }
    HRESULT CopyTo(IStream* dest, ULARGE_INTEGER cb, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override
    {
        return m_inner->CopyTo(dest, cb, read, written);
    }
    HRESULT Commit(DWORD flags) override { return m_inner->Commit(flags); }
    HRESULT Revert() override { return m_inner->Revert(); }
    HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD type) override
    {
        return m_inner->LockRegion(offset, cb, type);
    }
    HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD type) override
    {
        return m_inner->UnlockRegion(offset, cb, type);
    }
    HRESULT Stat(STATSTG* stat, DWORD flag) override { return m_inner->Stat(stat, flag); }
    HRESULT Clone(IStream** out) override { return m_inner->Clone(out); }

private:
    ComPtr<IStream> m_inner;
    HRESULT m_hr;
};

// One wrapper stands for each storage of the tree, and all of them share one Fault, so names are
// matched and creations counted across every depth reached through the root wrapper. The two
// creating methods ask strikes() first; other calls go straight to the inner storage.
class FaultyStorage final : public Platform::Com::ComObject<IStorage> {
public:
    struct Fault {
        // Compared with the element's own name, not its path, so equal names in two substorages
        // both strike. Ignored while failAt is above 0.
        QString name;
        // Must be a failure code: a struck creation returns it together with a null pointer.
        HRESULT hr = STG_E_MEDIUMFULL;
        int hits = 0; // how often it struck
        int failAt = 0;  // > 0: the creation of this number fails (counted from 1), not the name
        int created = 0; // creations asked for so far, the failed ones included
        // Concerns streams only; a struck CreateStorage fails outright either way.
        bool failWrites = false;
    };

    // The fault must not be null, since strikes() uses it unchecked. A test that keeps its own
    // pointer can read hits or change the settings while the storage is in use.
    static ComPtr<IStorage> wrap(IStorage* inner, std::shared_ptr<Fault> fault)
    {
        return ComPtr<IStorage>(new FaultyStorage(inner, std::move(fault)));
    }

    HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD r1, DWORD r2, IStream** out) override
    {
        if (strikes(name)) {
            *out = nullptr;
            if (!m_fault->failWrites)
                return m_fault->hr;
            // The stream is really created inside, so the element exists in the layout, and a
            // failure of the inner storage is answered with its own code instead of the fault's.
            ComPtr<IStream> inner;
            const HRESULT hr = m_inner->CreateStream(name, mode, r1, r2, inner.put());
            if (SUCCEEDED(hr))
                *out = ComPtr<IStream>(new FaultyStream(inner.get(), m_fault->hr)).detach();
            return hr;
        }
        return m_inner->CreateStream(name, mode, r1, r2, out);
    }
    HRESULT OpenStream(LPCOLESTR name, void* r1, DWORD mode, DWORD r2, IStream** out) override
    {
        return m_inner->OpenStream(name, r1, mode, r2, out);
    }
    HRESULT CreateStorage(LPCOLESTR name, DWORD mode, DWORD r1, DWORD r2, IStorage** out) override
    {
        if (strikes(name)) {
            *out = nullptr;
            return m_fault->hr;
        }
        ComPtr<IStorage> inner;
        const HRESULT hr = m_inner->CreateStorage(name, mode, r1, r2, inner.put());
        // The substorage is wrapped with the same Fault, which carries the fault to deeper levels.
        if (SUCCEEDED(hr))
            *out = wrap(inner.get(), m_fault).detach();
        return hr;
    }
    HRESULT OpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD r,
                        IStorage** out) override
    {
        // Opening is not counted as a creation, but the result is wrapped so that creations below
        // it are.
        ComPtr<IStorage> inner;
        const HRESULT hr = m_inner->OpenStorage(name, priority, mode, exclude, r, inner.put());
        if (SUCCEEDED(hr))
            *out = wrap(inner.get(), m_fault).detach();
        return hr;
    }
    HRESULT CopyTo(DWORD n, const IID* iids, SNB exclude, IStorage* dest) override
    {
        return m_inner->CopyTo(n, iids, exclude, dest);
    }
    HRESULT MoveElementTo(LPCOLESTR name, IStorage* dest, LPCOLESTR newName, DWORD flags) override
    {
        return m_inner->MoveElementTo(name, dest, newName, flags);
    }
    HRESULT Commit(DWORD flags) override { return m_inner->Commit(flags); }
    HRESULT Revert() override { return m_inner->Revert(); }
    HRESULT EnumElements(DWORD r1, void* r2, DWORD r3, IEnumSTATSTG** out) override
    {
        return m_inner->EnumElements(r1, r2, r3, out);
    }
    HRESULT DestroyElement(LPCOLESTR name) override { return m_inner->DestroyElement(name); }
    HRESULT RenameElement(LPCOLESTR from, LPCOLESTR to) override { return m_inner->RenameElement(from, to); }
    HRESULT SetElementTimes(LPCOLESTR name, const FILETIME* c, const FILETIME* a, const FILETIME* m) override
    {
        return m_inner->SetElementTimes(name, c, a, m);
    }
    HRESULT SetClass(REFCLSID clsid) override { return m_inner->SetClass(clsid); }
    HRESULT SetStateBits(DWORD bits, DWORD mask) override { return m_inner->SetStateBits(bits, mask); }
    HRESULT Stat(STATSTG* stat, DWORD flag) override { return m_inner->Stat(stat, flag); }

private:
    FaultyStorage(IStorage* inner, std::shared_ptr<Fault> fault) : m_inner(inner), m_fault(std::move(fault))
    {
    }
    // Has side effects, so it must be called exactly once per creation. With failAt = 3, creating
    // storage A, stream B inside it and then stream C gives created = 1, 2, 3: only C strikes, and
    // a fourth creation passes again.
    bool strikes(LPCOLESTR name)
    {
        ++m_fault->created;
        // The condition picks the rule and tests for a miss: by number when failAt is above 0,
        // otherwise by exact name.
        if (m_fault->failAt > 0 ? m_fault->created != m_fault->failAt : fromOleStr(name) != m_fault->name)
            return false;
        ++m_fault->hits;
        return true;
    }
    ComPtr<IStorage> m_inner;
    std::shared_ptr<Fault> m_fault;
};

} // namespace Testing
