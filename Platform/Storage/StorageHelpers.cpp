// Class ids in storages and streams, object persistence helpers, times and error texts.
#include "Platform/Storage/Storage.h"

#include "Platform/Com/Activation.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

// Stores and restores COM objects by keeping a class id with the object's own data, and adds
// whole-stream transfers, time conversions and error texts. Saving asks the object for its class
// id, writes it and then lets the object write itself. Loading reads the id, checks the class,
// creates the object, lets it load and then asks for the wanted interface. In a stream the id
// takes 16 bytes just before the object's data, so both directions must keep this order; in a
// storage it is the storage's class. The first step that fails ends the sequence and gives the
// result.
HRESULT WriteClassStg(IStorage* storage, REFCLSID clsid)
{
    return storage ? storage->SetClass(clsid) : E_INVALIDARG;
}

HRESULT ReadClassStg(IStorage* storage, CLSID* clsid)
{
    if (!storage || !clsid)
        return E_INVALIDARG;
    STATSTG st;
    // STATFLAG_NONAME leaves the name out, so there is no pwcsName to free afterwards.
    const HRESULT hr = storage->Stat(&st, STATFLAG_NONAME);
    if (FAILED(hr))
        return hr;
    *clsid = st.clsid;
    return S_OK;
}

HRESULT WriteClassStm(IStream* stream, REFCLSID clsid)
{
    if (!stream)
        return E_INVALIDARG;
    // The id is laid out field by field in little-endian order, so the bytes do not depend on the
    // machine: a Data1 of 0x12345678 becomes 78 56 34 12. Data4 is a byte array and is copied
    // unchanged.
    unsigned char b[16];
    qToLittleEndian<quint32>(clsid.Data1, b);
    qToLittleEndian<quint16>(clsid.Data2, b + 4);
    qToLittleEndian<quint16>(clsid.Data3, b + 6);
    std::memcpy(b + 8, clsid.Data4, 8);
    ULONG written = 0;
    const HRESULT hr = stream->Write(b, sizeof b, &written);
    // A failure from Write is passed on as it is; a write that succeeds but takes fewer than 16
    // bytes counts as a full medium.
    return FAILED(hr) ? hr : written == sizeof b ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT ReadClassStm(IStream* stream, CLSID* clsid)
{
    if (!stream || !clsid)
        return E_INVALIDARG;
    unsigned char b[16];
    ULONG got = 0;
    const HRESULT hr = stream->Read(b, sizeof b, &got);
    if (FAILED(hr))
        return hr;
    // A stream that ends inside the id is an error, and clsid is left untouched, since it is
    // filled only from 16 complete bytes.
    if (got != sizeof b)
        return STG_E_READFAULT;
    clsid->Data1 = qFromLittleEndian<quint32>(b);
    clsid->Data2 = qFromLittleEndian<quint16>(b + 4);
    clsid->Data3 = qFromLittleEndian<quint16>(b + 6);
    std::memcpy(clsid->Data4, b + 8, 8);
    return S_OK;
}

HRESULT OleSaveToStream(IPersistStream* object, IStream* stream)
{
    if (!stream)
        return E_INVALIDARG;
    // A null object is stored as GUID_NULL with no data after it, so the stream still has an id at
    // this place.
    if (!object)
        return WriteClassStm(stream, GUID_NULL);
    CLSID clsid;
    HRESULT hr = object->GetClassID(&clsid);
    if (SUCCEEDED(hr))
        hr = WriteClassStm(stream, clsid);
    // Save continues at the position where WriteClassStm stopped; TRUE asks the object to clear
    // its dirty flag.
    if (SUCCEEDED(hr))
        hr = object->Save(stream, TRUE);
    return hr;
}

HRESULT OleLoadFromStream(IStream* stream, REFIID iid, void** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    CLSID clsid;
    HRESULT hr = ReadClassStm(stream, &clsid);
    if (FAILED(hr))
        return hr;
    // The id comes from the stream's contents, so the class is checked before CoCreateInstance can
    // create anything. The description names the stream for the check's use.
    hr = CheckLoadableClass(clsid, QStringLiteral("The stream \"%1\"").arg(DescribeStorageElement(stream)));
    if (FAILED(hr))
        return hr;
    ComPtr<IPersistStream> persist;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IPersistStream::iid, persist.putVoid());
    if (FAILED(hr))
        return hr;
    hr = persist->Load(stream);
    if (FAILED(hr))
        return hr;
    // The caller gets a reference of its own from QueryInterface. persist drops its reference on
    // return, so an object without the wanted interface goes away here.
    return persist->QueryInterface(iid, out);
}

HRESULT OleSave(IPersistStorage* object, IStorage* storage, BOOL sameAsLoad)
{
    if (!object || !storage)
        return E_INVALIDARG;
    CLSID clsid;
    HRESULT hr = object->GetClassID(&clsid);
    if (SUCCEEDED(hr))
        hr = WriteClassStg(storage, clsid);
    if (SUCCEEDED(hr))
        hr = object->Save(storage, sameAsLoad);
    return hr;
}

HRESULT OleLoad(IStorage* storage, REFIID iid, void*, void** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    CLSID clsid;
    HRESULT hr = ReadClassStg(storage, &clsid);
    if (FAILED(hr))
        return hr;
    // As in OleLoadFromStream, the check must come before the object is created.
    hr = CheckLoadableClass(clsid, QStringLiteral("The storage \"%1\"").arg(DescribeStorageElement(storage)));
    if (FAILED(hr))
        return hr;
    ComPtr<IPersistStorage> persist;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IPersistStorage::iid, persist.putVoid());
    if (FAILED(hr))
        return hr;
    hr = persist->Load(storage);
    if (FAILED(hr))
        return hr;
    return persist->QueryInterface(iid, out);
}

// ---- Times -------------------------------------------------------------------------------------

namespace {
// 134774 days of 86400 seconds each, in milliseconds.
constexpr qint64 kEpochDiffMs = 11644473600000LL; // from 1601-01-01 to 1970-01-01
}

FILETIME FileTimeFromDateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return FILETIME();
    // Moves the count from the 1970 epoch to the 1601 one. Times before 1601 come out negative,
    // which a FILETIME cannot hold, so they give the zero value just as an invalid date does.
    const qint64 ms = dt.toMSecsSinceEpoch() + kEpochDiffMs;
    if (ms < 0)
        return FILETIME();
    // A FILETIME counts units of 100 ns, 10000 to the millisecond. For 1970-01-01 UTC, t is
    // 116444736000000000, or 0x019DB1DED53E8000: the high part is 0x019DB1DE and the low part
    // 0xD53E8000.
    const quint64 t = quint64(ms) * 10000ull;
    return FILETIME{DWORD(t & 0xFFFFFFFFu), DWORD(t >> 32)};
}

QDateTime DateTimeFromFileTime(const FILETIME& ft)
{
    const quint64 t = (quint64(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    // Zero stands for "no time", the counterpart of what FileTimeFromDateTime returns for an
    // invalid date.
    if (t == 0)
        return QDateTime();
    // The division drops what is below a millisecond: 15999 units become 1 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64(t / 10000ull) - kEpochDiffMs, Qt::UTC);
}

FILETIME CurrentFileTime()
{
    return FileTimeFromDateTime(QDateTime::currentDateTimeUtc());
}

void FreeStatName(STATSTG& st)
{
    CoTaskMemFree(st.pwcsName);
    // With the pointer cleared, a second call on the same STATSTG does not free the name twice.
    st.pwcsName = nullptr;
}

HRESULT ReadWholeStream(IStorage* storage, const QString& name, quint64 maxBytes, QByteArray* out)
{
    if (!storage || !out)
        return E_POINTER;
    ComPtr<IStream> stream;
    HRESULT hr = storage->OpenStream(olestr(name), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put());
    if (FAILED(hr))
        return hr;
    STATSTG st{};
    hr = stream->Stat(&st, STATFLAG_NONAME);
    if (FAILED(hr))
        return hr;
    // One Read call carries at most a ULONG; larger streams are refused as well.
    const quint64 limit = std::min<quint64>(maxBytes, 0xFFFFFFFFull);
    // The size is checked before the buffer is allocated, so a stream that claims to be huge costs
    // no memory.
    if (st.cbSize.QuadPart > limit)
        return STG_E_DOCFILECORRUPT;
    QByteArray bytes(qsizetype(st.cbSize.QuadPart), Qt::Uninitialized);
    ULONG got = 0;
    hr = stream->Read(bytes.data(), ULONG(bytes.size()), &got);
    if (FAILED(hr))
        return hr;
    // Read may deliver less than Stat announced. The buffer was not initialized, so the unread
    // tail has to be cut off; *out is replaced only at this point and keeps its old value on
    // failure.
    bytes.truncate(got);
    *out = std::move(bytes);
    return S_OK;
}

HRESULT WriteWholeStream(IStorage* storage, const QString& name, const QByteArray& bytes)
{
    if (!storage)
        return E_POINTER;
    ComPtr<IStream> stream;
    HRESULT hr = storage->CreateStream(olestr(name), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                       stream.put());
    if (FAILED(hr))
        return hr;
    ULONG written = 0;
    hr = stream->Write(bytes.constData(), ULONG(bytes.size()), &written);
    if (FAILED(hr))
        return hr;
    return written == ULONG(bytes.size()) ? S_OK : STG_E_WRITEFAULT;
}

// ---- Texts -------------------------------------------------------------------------------------

QString StorageErrorText(HRESULT hr)
{
    switch (hr) {
    case S_OK:
        return QStringLiteral("The operation succeeded.");
    case STG_E_FILENOTFOUND:
        return QStringLiteral("The file or element was not found.");
    case STG_E_PATHNOTFOUND:
        return QStringLiteral("The path was not found.");
    case STG_E_ACCESSDENIED:
        return QStringLiteral("Access was denied.");
    case STG_E_INSUFFICIENTMEMORY:
        return QStringLiteral("There is not enough memory.");
    case STG_E_SHAREVIOLATION:
    case STG_E_LOCKVIOLATION:
        return QStringLiteral("The file is in use by another program or window.");
    case STG_E_FILEALREADYEXISTS:
        return QStringLiteral("The file already exists or is not a compound file.");
    case STG_E_MEDIUMFULL:
        return QStringLiteral("The disk is full.");
    case STG_E_DISKISWRITEPROTECTED:
        return QStringLiteral("The disk is write-protected.");
    case STG_E_READFAULT:
        return QStringLiteral("The file could not be read.");
    case STG_E_WRITEFAULT:
        return QStringLiteral("The file could not be written.");
    case STG_E_INVALIDHEADER:
        return QStringLiteral("The file header is damaged or of an unsupported kind.");
    case STG_E_DOCFILECORRUPT:
        return QStringLiteral("The compound file is damaged.");
    case STG_E_INVALIDNAME:
        return QStringLiteral("The element name is invalid (1 to 31 characters, none of / \\ : !).");
    case STG_E_INVALIDFLAG:
        return QStringLiteral("The access mode is invalid.");
    case STG_E_REVERTED:
        return QStringLiteral("The element is no longer available.");
    case STG_E_INVALIDPOINTER:
        return QStringLiteral("A required pointer is missing.");
    default:
        // The cast to quint32 shows the bit pattern instead of a negative number, padded to 8
        // digits: STG_E_ABNORMALAPIEXIT gives "Storage error 0x800300fa."
        return QStringLiteral("Storage error 0x%1.").arg(quint32(hr), 8, 16, QLatin1Char('0'));
    }
}
