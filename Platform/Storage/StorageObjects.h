// What the compound-file COM objects share (storages, streams, memory lock bytes): the interfaces
// through which the storage functions recognise their own objects, element names and modes, and
// the stream object's creation. Internal to the library.
#pragma once

#include "Platform/Com/Activation.h"
#include "Platform/Storage/StorageTree.h"

#include <cstring>
#include <memory>
#include <mutex>

namespace Platform::Storage::detail {

using Lock = std::lock_guard<std::recursive_mutex>;

// Lets the storage functions recognise their own objects behind an interface.
struct IStorageNode : IUnknown {
    static constexpr IID iid = makeGuid("6E0C1B52-3F0A-4C1E-9D2B-7A4F10C35E01");
    virtual std::shared_ptr<Document> document() = 0;
    virtual std::shared_ptr<Node> node() = 0;
};

struct IMemoryBytes : IUnknown {
    static constexpr IID iid = makeGuid("6E0C1B52-3F0A-4C1E-9D2B-7A4F10C35E02");
    virtual QByteArray bytes() = 0;
};

inline HRESULT nameFrom(LPCOLESTR text, QString& out)
{
    if (!text)
        return STG_E_INVALIDPOINTER;
    out = fromOleStr(text);
    return IsValidElementName(out) ? S_OK : STG_E_INVALIDNAME;
}

inline LPOLESTR allocName(const QString& name)
{
    auto* p = static_cast<LPOLESTR>(CoTaskMemAlloc(size_t(name.size() + 1) * sizeof(OLECHAR)));
    if (p) {
        std::memcpy(p, name.utf16(), size_t(name.size()) * sizeof(OLECHAR));
        p[name.size()] = 0;
    }
    return p;
}

inline void fillStat(const Node& n, STATSTG* st, DWORD flag, const QString& name, DWORD mode)
{
    *st = STATSTG();
    if (!(flag & STATFLAG_NONAME))
        st->pwcsName = allocName(name);
    st->type = n.type;
    st->cbSize.QuadPart = n.type == STGTY_STREAM ? n.size : 0;
    st->mtime = n.mtime;
    st->ctime = n.ctime;
    st->atime = n.atime;
    st->grfMode = mode;
    st->clsid = n.clsid;
    st->grfStateBits = n.stateBits;
}

inline bool accessAllowed(DWORD parentMode, DWORD mode)
{
    const DWORD want = mode & 3;
    if (want == 3)
        return false;
    return want == STGM_READ || (parentMode & 3) != STGM_READ;
}

inline HRESULT checkMode(DWORD mode)
{
    if ((mode & 3) == 3)
        return STG_E_INVALIDFLAG;
    if (mode & (STGM_CONVERT | STGM_DELETEONRELEASE))
        return STG_E_INVALIDFLAG;
    return S_OK;
}

// A stream object over a node of a document (no reference taken yet).
IStream* NewStreamObject(std::shared_ptr<Document> doc, std::shared_ptr<Node> node, DWORD mode,
                         quint64 pos = 0);

} // namespace Platform::Storage::detail
