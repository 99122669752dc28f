// Structured storage: compound files of storages and streams, in the compound-file format, with
// the interfaces, flags and result codes that callers of the Windows storage functions expect.
//
// An open file is read into a tree held in memory (stream contents stay in the file until they
// are changed). Commit writes a complete new file beside the old one, flushes it to the disk and
// renames it over the old one, so that the previous file survives any failure. A file opened for
// writing is locked (an advisory lock): a second writer gets STG_E_SHAREVIOLATION. Readers never
// wait: they keep reading the file as it was when they opened it.
//
// In direct mode (no STGM_TRANSACTED) the final release of the root storage commits what was
// changed; in transacted mode changes reach the file only through Commit, and Revert goes back to
// the last committed state. Nested storages share the root's transaction.
#pragma once

#include "Platform/Com/Unknown.h"
#include "Platform/Storage/StorageError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// ---- Basic types -------------------------------------------------------------------------------

// 100-nanosecond intervals since 1601-01-01 (UTC).
struct FILETIME {
    DWORD dwLowDateTime = 0;
    DWORD dwHighDateTime = 0;
    friend bool operator==(const FILETIME&, const FILETIME&) = default;
};

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart = 0;
};

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart = 0;
};

inline LARGE_INTEGER makeLargeInteger(LONGLONG v)
{
    LARGE_INTEGER li;
    li.QuadPart = v;
    return li;
}
inline ULARGE_INTEGER makeULargeInteger(ULONGLONG v)
{
    ULARGE_INTEGER li;
    li.QuadPart = v;
    return li;
}

using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using SNB = OLECHAR**; // a null-terminated list of element names

// The UTF-16 text of a QString as the storage functions take it.
inline LPCOLESTR olestr(const QString& s)
{
    return reinterpret_cast<LPCOLESTR>(s.utf16());
}

// A zero-terminated UTF-16 text as it stands: a leading U+FEFF or U+FFFE is a character of the
// name, never a byte order mark.
inline QString fromOleStr(LPCOLESTR s)
{
    return s ? QStringView(s).toString() : QString();
}

// ---- Flags -------------------------------------------------------------------------------------

constexpr DWORD STGM_READ = 0x00000000;
constexpr DWORD STGM_WRITE = 0x00000001;
constexpr DWORD STGM_READWRITE = 0x00000002;
constexpr DWORD STGM_SHARE_DENY_NONE = 0x00000040;
constexpr DWORD STGM_SHARE_DENY_READ = 0x00000030;
constexpr DWORD STGM_SHARE_DENY_WRITE = 0x00000020;
constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x00000010;
constexpr DWORD STGM_PRIORITY = 0x00040000;
constexpr DWORD STGM_CREATE = 0x00001000;
constexpr DWORD STGM_CONVERT = 0x00020000;
constexpr DWORD STGM_FAILIFTHERE = 0x00000000;
constexpr DWORD STGM_DIRECT = 0x00000000;
constexpr DWORD STGM_TRANSACTED = 0x00010000;
constexpr DWORD STGM_NOSCRATCH = 0x00100000;
constexpr DWORD STGM_NOSNAPSHOT = 0x00200000;
constexpr DWORD STGM_SIMPLE = 0x08000000;
constexpr DWORD STGM_DIRECT_SWMR = 0x00400000;
constexpr DWORD STGM_DELETEONRELEASE = 0x04000000;

enum STGTY : DWORD { STGTY_STORAGE = 1, STGTY_STREAM = 2, STGTY_LOCKBYTES = 3, STGTY_PROPERTY = 4 };
enum STREAM_SEEK : DWORD { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };
enum STATFLAG : DWORD { STATFLAG_DEFAULT = 0, STATFLAG_NONAME = 1, STATFLAG_NOOPEN = 2 };
enum STGC : DWORD {
    STGC_DEFAULT = 0,
    STGC_OVERWRITE = 1,
    STGC_ONLYIFCURRENT = 2,
    STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE = 4,
    STGC_CONSOLIDATE = 8,
};
enum STGMOVE : DWORD { STGMOVE_MOVE = 0, STGMOVE_COPY = 1 };
enum LOCKTYPE : DWORD { LOCK_WRITE = 1, LOCK_EXCLUSIVE = 2, LOCK_ONLYONCE = 4 };

// The longest element name, in UTF-16 units (without the terminator).
constexpr int STG_MAX_NAME_LENGTH = 31;

// The statistics of an element. pwcsName is allocated with CoTaskMemAlloc (unless
// STATFLAG_NONAME was given); the receiver frees it with CoTaskMemFree.
struct STATSTG {
    LPOLESTR pwcsName = nullptr;
    DWORD type = 0;
    ULARGE_INTEGER cbSize;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode = 0;
    DWORD grfLocksSupported = 0;
    CLSID clsid;
    DWORD grfStateBits = 0;
    DWORD reserved = 0;
};

// ---- Interfaces --------------------------------------------------------------------------------

struct ISequentialStream : IUnknown {
    static constexpr IID iid = makeGuid("0C733A30-2A1C-11CE-ADE5-00AA0044773D");
    virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
};

struct IStream : ISequentialStream {
    static constexpr IID iid = makeGuid("0000000C-0000-0000-C000-000000000046");
    using Base = ISequentialStream;
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER newSize) = 0;
    virtual HRESULT CopyTo(IStream* dest, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                           ULARGE_INTEGER* pcbWritten) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD lockType) = 0;
    virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD lockType) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD statFlag) = 0;
    virtual HRESULT Clone(IStream** out) = 0;
};

struct IEnumSTATSTG : IUnknown {
    static constexpr IID iid = makeGuid("0000000D-0000-0000-C000-000000000046");
    virtual HRESULT Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT Skip(ULONG celt) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumSTATSTG** out) = 0;
};

struct IStorage : IUnknown {
    static constexpr IID iid = makeGuid("0000000B-0000-0000-C000-000000000046");
    virtual HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                 IStream** out) = 0;
    virtual HRESULT OpenStream(LPCOLESTR name, void* reserved1, DWORD mode, DWORD reserved2,
                               IStream** out) = 0;
    virtual HRESULT CreateStorage(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                  IStorage** out) = 0;
    virtual HRESULT OpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                                IStorage** out) = 0;
    // Copies every element (and the class id) into dest, replacing elements of the same names.
    // IID_IStorage or IID_IStream in excludeIids leave out the sub-storages or the streams.
    virtual HRESULT CopyTo(DWORD ciidExclude, const IID* excludeIids, SNB excludeNames, IStorage* dest) = 0;
    virtual HRESULT MoveElementTo(LPCOLESTR name, IStorage* dest, LPCOLESTR newName, DWORD flags) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** out) = 0;
    virtual HRESULT DestroyElement(LPCOLESTR name) = 0;
    virtual HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) = 0;
    virtual HRESULT SetElementTimes(LPCOLESTR name, const FILETIME* ctime, const FILETIME* atime,
                                    const FILETIME* mtime) = 0;
    virtual HRESULT SetClass(REFCLSID clsid) = 0;
    virtual HRESULT SetStateBits(DWORD stateBits, DWORD mask) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD statFlag) = 0;
};

// A byte array that a compound file lives on.
struct ILockBytes : IUnknown {
    static constexpr IID iid = makeGuid("0000000A-0000-0000-C000-000000000046");
    virtual HRESULT ReadAt(ULARGE_INTEGER offset, void* pv, ULONG cb, ULONG* pcbRead) = 0;
    virtual HRESULT WriteAt(ULARGE_INTEGER offset, const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
    virtual HRESULT Flush() = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
    virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD lockType) = 0;
    virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD lockType) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD statFlag) = 0;
};

struct IPersist : IUnknown {
    static constexpr IID iid = makeGuid("0000010C-0000-0000-C000-000000000046");
    virtual HRESULT GetClassID(CLSID* clsid) = 0;
};

struct IPersistStream : IPersist {
    static constexpr IID iid = makeGuid("00000109-0000-0000-C000-000000000046");
    using Base = IPersist;
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;
};

struct IPersistStorage : IPersist {
    static constexpr IID iid = makeGuid("0000010A-0000-0000-C000-000000000046");
    using Base = IPersist;
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT InitNew(IStorage* storage) = 0;
    virtual HRESULT Load(IStorage* storage) = 0;
    virtual HRESULT Save(IStorage* storage, BOOL sameAsLoad) = 0;
    virtual HRESULT SaveCompleted(IStorage* storage) = 0;
    virtual HRESULT HandsOffStorage() = 0;
};

inline constexpr IID IID_ISequentialStream = ISequentialStream::iid;
inline constexpr IID IID_IStream = IStream::iid;
inline constexpr IID IID_IStorage = IStorage::iid;
inline constexpr IID IID_IEnumSTATSTG = IEnumSTATSTG::iid;
inline constexpr IID IID_ILockBytes = ILockBytes::iid;
inline constexpr IID IID_IPersist = IPersist::iid;
inline constexpr IID IID_IPersistStream = IPersistStream::iid;
inline constexpr IID IID_IPersistStorage = IPersistStorage::iid;
inline constexpr IID IID_IPropertySetStorage = makeGuid("0000013A-0000-0000-C000-000000000046");

// ---- Functions ---------------------------------------------------------------------------------

// Names a storage or stream for messages: "/data/run.kin (Set1\Row.00003)", the compound file and
// the path inside it (the root alone gives the file, a file in memory the element path alone);
// for objects of other makers, the name their Stat reports.
ORVEXA_EXPORT QString DescribeStorageElement(IUnknown* element);

// Creates a compound file (written at once, empty). Without STGM_CREATE an existing file gives
// STG_E_FILEALREADYEXISTS; with it the file is replaced. The mode needs write access.
ORVEXA_EXPORT HRESULT StgCreateDocfile(LPCOLESTR path, DWORD mode, DWORD reserved, IStorage** out);
ORVEXA_EXPORT HRESULT StgCreateDocfile(const QString& path, DWORD mode, IStorage** out);
// Opens a compound file. STG_E_FILENOTFOUND when it is missing, STG_E_FILEALREADYEXISTS when it
// is not a compound file, STG_E_INVALIDHEADER or STG_E_DOCFILECORRUPT when it is damaged,
// STG_E_SHAREVIOLATION when another writer holds it and write access is asked for.
ORVEXA_EXPORT HRESULT StgOpenStorage(LPCOLESTR path, IStorage* priority, DWORD mode, SNB exclude,
                                     DWORD reserved, IStorage** out);
ORVEXA_EXPORT HRESULT StgOpenStorage(const QString& path, DWORD mode, IStorage** out);
// S_OK for a compound file, S_FALSE for another file, STG_E_FILENOTFOUND when there is none.
ORVEXA_EXPORT HRESULT StgIsStorageFile(LPCOLESTR path);
ORVEXA_EXPORT HRESULT StgIsStorageFile(const QString& path);
ORVEXA_EXPORT HRESULT StgIsStorageILockBytes(ILockBytes* bytes);

ORVEXA_EXPORT HRESULT StgCreateDocfileOnILockBytes(ILockBytes* bytes, DWORD mode, DWORD reserved,
                                                   IStorage** out);
ORVEXA_EXPORT HRESULT StgOpenStorageOnILockBytes(ILockBytes* bytes, IStorage* priority, DWORD mode,
                                                 SNB exclude, DWORD reserved, IStorage** out);

// Lock bytes kept in memory, starting with a copy of initial (null: empty). The memory is
// always freed with the object; deleteOnRelease is accepted for the familiar call form.
ORVEXA_EXPORT HRESULT CreateILockBytesOnHGlobal(const QByteArray* initial, BOOL deleteOnRelease,
                                                ILockBytes** out);
// The bytes of lock bytes made by CreateILockBytesOnHGlobal (E_INVALIDARG for others).
ORVEXA_EXPORT HRESULT GetHGlobalFromILockBytes(ILockBytes* bytes, QByteArray* out);
// A stream kept in memory, and its bytes.
ORVEXA_EXPORT HRESULT CreateStreamOnHGlobal(const QByteArray* initial, BOOL deleteOnRelease, IStream** out);
ORVEXA_EXPORT HRESULT GetHGlobalFromStream(IStream* stream, QByteArray* out);

// The class id of a storage, and a class id as the first 16 bytes of a stream.
ORVEXA_EXPORT HRESULT WriteClassStg(IStorage* storage, REFCLSID clsid);
ORVEXA_EXPORT HRESULT ReadClassStg(IStorage* storage, CLSID* clsid);
ORVEXA_EXPORT HRESULT WriteClassStm(IStream* stream, REFCLSID clsid);
ORVEXA_EXPORT HRESULT ReadClassStm(IStream* stream, CLSID* clsid);

// An object's class id followed by its IPersistStream output, and back (the object is created
// by class id and asked for iid).
ORVEXA_EXPORT HRESULT OleSaveToStream(IPersistStream* object, IStream* stream);
ORVEXA_EXPORT HRESULT OleLoadFromStream(IStream* stream, REFIID iid, void** out);
// An object saved into a storage with its class id recorded, and created and loaded from one.
ORVEXA_EXPORT HRESULT OleSave(IPersistStorage* object, IStorage* storage, BOOL sameAsLoad);
ORVEXA_EXPORT HRESULT OleLoad(IStorage* storage, REFIID iid, void* clientSite, void** out);

// FILETIME and the clock.
ORVEXA_EXPORT FILETIME FileTimeFromDateTime(const QDateTime& dt);
ORVEXA_EXPORT QDateTime DateTimeFromFileTime(const FILETIME& ft); // invalid for zero
ORVEXA_EXPORT FILETIME CurrentFileTime();

// The name in a STATSTG (empty when there is none).
inline QString statName(const STATSTG& st)
{
    return fromOleStr(st.pwcsName);
}
// Frees the name in a STATSTG.
ORVEXA_EXPORT void FreeStatName(STATSTG& st);

// Whether name may be an element name: 1 to 31 UTF-16 units of well-formed text, none of / \ : !
ORVEXA_EXPORT bool IsValidElementName(const QString& name);

// Reads the whole named stream of storage into *out. A stream larger than maxBytes is refused with
// STG_E_DOCFILECORRUPT before anything is allocated, so a damaged size cannot exhaust memory.
ORVEXA_EXPORT HRESULT ReadWholeStream(IStorage* storage, const QString& name, quint64 maxBytes, QByteArray* out);
// Creates (or replaces) the named stream of storage holding exactly bytes; STG_E_WRITEFAULT when short.
ORVEXA_EXPORT HRESULT WriteWholeStream(IStorage* storage, const QString& name, const QByteArray& bytes);
