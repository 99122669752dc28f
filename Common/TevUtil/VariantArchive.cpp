/*
 * Stores VARIANT values in an archive and reads them back. The reader has to consume exactly what
 * the writer produced, as no record carries its total length. A VARIANT begins with its type and
 * three reserved words; the type then selects a plain value, a string array, a block of fixed-size
 * elements or an object. An object is its class id followed by what it saves through
 * CArchiveStream, which lets an IPersistStream work directly on the archive. Separate helpers
 * convert between C++ arrays or string lists and VARIANT arrays, and read run-time class records.
 */
#include "Common/TevUtil/VariantArchive.h"

#include "Platform/Com/Activation.h"
#include "Platform/Registry/Registry.h"

#include <QtEndian>

#include <cstring>
#include <memory>

// ---- GUID ------------------------------------------------------------------------------------

CArchive& operator<<(CArchive& ar, const GUID& guid)
{
    ar << quint32(guid.Data1) << quint16(guid.Data2) << quint16(guid.Data3);
    ar.Write(guid.Data4, sizeof guid.Data4);
    return ar;
}

CArchive& operator>>(CArchive& ar, GUID& guid)
{
    // The parts are read into locals first, so guid keeps its old value when a read throws.
    quint32 d1;
    quint16 d2, d3;
    ar >> d1 >> d2 >> d3;
    BYTE d4[8];
    ar.ReadExactly(d4, sizeof d4, "a GUID");
    guid.Data1 = d1;
    guid.Data2 = d2;
    guid.Data3 = d3;
    std::memcpy(guid.Data4, d4, sizeof d4);
    return ar;
}

namespace TevUtil {

// ---- Persistable classes ---------------------------------------------------------------------

void RegisterArchiveClass(REFCLSID clsid)
{
    RegisterLoadableClass(clsid);
}

void UnregisterArchiveClass(REFCLSID clsid)
{
    UnregisterLoadableClass(clsid);
}

BOOL MarkArchivePersistable(REFCLSID clsid)
{
    return MarkClassLoadable(clsid);
}

bool IsArchivePersistableClass(REFCLSID clsid)
{
    return IsLoadableClass(clsid);
}

// ---- Arrays ----------------------------------------------------------------------------------

namespace {

// The element sizes of the array block; 0 for types whose elements are not written.
DWORD blockElementSize(VARTYPE type)
{
    switch (type) {
    case VT_I2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_R4:
        return 4;
    case VT_R8:
        return 8;
    case VT_UI1:
        return 1;
    // Zero makes reader and writer alike stop after the size field. VT_VARIANT is such a case:
    // hasArrayBlock accepts it, so type, count and a size of 0 are written, but no elements.
    default:
        return 0;
    }
}

// Arrays of these element types are written as an array block; the others (6, 7, 9, 10, 13)
// without a payload.
bool hasArrayBlock(VARTYPE element)
{
    // VT_CY is 6 and VT_UNKNOWN is 13, so the range test leaves out 6 to 13, and the first two
    // tests bring back 11 and 12. VT_BSTR, 8, is left out too, but the VARIANT operators handle it
    // before they ask.
    return element == VT_BOOL || element == VT_VARIANT || element < VT_CY || element > VT_UNKNOWN;
}

QString typeText(unsigned type)
{
    return QStringLiteral("0x%1").arg(type, 4, 16, QLatin1Char('0'));
}

struct SafeArrayDeleter {
    void operator()(SAFEARRAY* psa) const { SafeArrayDestroy(psa); }
};
using SafeArrayPtr = std::unique_ptr<SAFEARRAY, SafeArrayDeleter>;

} // namespace

void WriteVariantArray(CArchive& ar, const VARIANT& value)
{
    // A reference or a value that is no array writes nothing, not even a count, so
    // ReadVariantArray must not be called for it.
    if (!(value.vt & VT_ARRAY) || (value.vt & VT_BYREF))
        return;
    const VARTYPE element = VARTYPE(value.vt & ~VT_ARRAY);
    SAFEARRAY* psa = value.parray;
    // A null array counts as empty, and both read back as a null pointer. Three doubles are
    // written as type 5, count 3, size 8 and then 24 bytes.
    const quint32 count = psa ? psa->rgsabound[0].cElements : 0;
    ar << quint16(element) << quint32(count);
    if (count == 0)
        return;
    const DWORD size = blockElementSize(element);
    ar << quint32(size);
    if (size == 0)
        return;
    // The raw copy below reads count * size bytes: the array must really hold such elements.
    if (psa->cbElements != size)
        ar.ThrowError(CArchiveException::genericException,
                      QStringLiteral("a VARIANT of type %1 holds an array of %2-byte elements")
                          .arg(typeText(value.vt))
                          .arg(psa->cbElements));
    const char* data = static_cast<const char*>(psa->pvData);
    // The product is taken in 64 bits and written in pieces of at most 1 GiB, because the piece
    // length is an unsigned: 600 million doubles are 4,800,000,000 bytes, more than 32 bits hold,
    // and go out in five pieces.
    for (quint64 rest = quint64(count) * size; rest > 0;) {
        const unsigned chunk = unsigned(std::min<quint64>(rest, 1u << 30));
        ar.Write(data, chunk);
        data += chunk;
        rest -= chunk;
    }
}

SAFEARRAY* ReadVariantArray(CArchive& ar, DWORD* type)
{
    quint16 element;
    quint32 count;
    ar >> element >> count;
    // Set before the early returns, so that the caller can check the type of an empty or skipped
    // array as well.
    if (type)
        *type = DWORD(element) | VT_ARRAY;
    if (count == 0)
        return nullptr;
    quint32 size;
    ar >> size;
    // The stored size has to match the type's, since the bytes below go into memory that
    // SafeArrayCreateVector laid out for the type: type 3 with size 8 would fill twice the array's
    // length.
    if (size != blockElementSize(element))
        ar.ThrowError(
            CArchiveException::badIndex,
            QStringLiteral("an array of type %1 with elements of %2 bytes").arg(typeText(element)).arg(size));
    if (size == 0)
        return nullptr;
    ar.CheckCount(count, size, "an array count");
    SafeArrayPtr psa(SafeArrayCreateVector(element, 0, count));
    if (!psa) {
        // Not enough memory: the elements are read and dropped so that the next value follows.
        char scratch[4096];
        for (quint64 rest = quint64(count) * size; rest > 0;) {
            const unsigned n = unsigned(std::min<quint64>(rest, sizeof scratch));
            ar.ReadExactly(scratch, n, "array elements");
            rest -= n;
        }
        return nullptr;
    }
    ar.ReadExactly(psa->pvData, quint64(count) * size, "array elements");
    return psa.release();
}

// ---- Run-time class records ------------------------------------------------------------------

bool ReadRuntimeClass(CArchive& ar, QString& name, DWORD& tag)
{
    name.clear();
    tag = 0;
    if (!ar.IsLoading())
        return false;
    quint16 word;
    ar >> word;
    // 0xFFFF announces a class description: a schema number, a name length and the name follow.
    // Other words are tags; for a class tag, name stays empty and tag is set instead.
    if (word == 0xFFFF) {
        quint16 schemaAndLength[2];
        if (ar.Read(schemaAndLength, sizeof schemaAndLength) != sizeof schemaAndLength)
            return false;
        const unsigned length = qFromLittleEndian<quint16>(&schemaAndLength[1]);
        if (length > 63)
            return false;
        char text[64];
        if (ar.Read(text, length) != length)
            return false;
        name = QString::fromLatin1(text, length);
        return true;
    }
    quint32 value = word;
    bool isClass = (word & 0x8000) != 0;
    // 0x7FFF is the escape for a tag that needs 32 bits, with the class flag moved to the top bit.
    // Without it, 0x8005 gives class tag 5 directly, while 0x0005 lacks the flag and returns
    // false.
    if (word == 0x7FFF) {
        ar >> value;
        isClass = (value & 0x80000000u) != 0;
        value &= 0x7FFFFFFFu;
    } else {
        value &= 0x7FFFu;
    }
    if (!isClass)
        return false;
    tag = value;
    return true;
}

bool StripRuntimeClass(CArchive& ar)
{
    QString name;
    DWORD tag;
    return ReadRuntimeClass(ar, name, tag);
}

// ---- CArchiveStream --------------------------------------------------------------------------

HRESULT CArchiveStream::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IUnknown::iid || riid == IStream::iid) {
        *ppv = static_cast<IStream*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT CArchiveStream::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    try {
        // A short read still returns S_OK, so the reading object has to look at pcbRead. Archive
        // exceptions stop here because a COM method reports failure through its HRESULT.
        const unsigned got = m_pArchive->Read(pv, cb);
        if (pcbRead)
            *pcbRead = got;
        return S_OK;
    } catch (const CArchiveException&) {
        return E_UNEXPECTED;
    }
}

HRESULT CArchiveStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten)
{
    try {
        m_pArchive->Write(pv, cb);
        if (pcbWritten)
            *pcbWritten = cb;
        return S_OK;
    } catch (const CArchiveException&) {
        return E_UNEXPECTED;
    }
}

HRESULT CArchiveStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition)
{
    // The move has to fit 32 signed bits: 0x80000000 becomes -2147483648 when narrowed, differs
    // from the original and is refused, while -1 passes.
    if (move.QuadPart != qint64(qint32(move.QuadPart)))
        return E_NOTIMPL;
    IStream* stream = m_pArchive->GetStream();
    if (!stream)
        return E_NOTIMPL;
    try {
        // Flushing first brings the stream into step with the archive's buffer; otherwise the move
        // would not take buffered bytes into account.
        m_pArchive->Flush();
    } catch (const CArchiveException&) {
        return E_UNEXPECTED;
    }
    ULARGE_INTEGER pos;
    const HRESULT hr = stream->Seek(move, origin, &pos);
    if (FAILED(hr))
        return E_UNEXPECTED;
    if (newPosition)
        *newPosition = pos;
    return S_OK;
}

// ---- CVariant --------------------------------------------------------------------------------

namespace {

// value is overwritten without being cleared, so it must not own anything on entry. A null pointer
// or a negative count gives an empty array; when the array cannot be allocated, the type is set
// all the same and parray is null.
template <class T> void createNumberArray(VARIANT& value, VARTYPE type, const T* values, int count)
{
    if (!values || count < 0)
        count = 0;
    value.vt = VARTYPE(VT_ARRAY | type);
    value.parray = SafeArrayCreateVector(type, 0, ULONG(count));
    if (value.parray && count > 0)
        std::memcpy(value.parray->pvData, values, sizeof(T) * size_t(count));
}

// Moves the elements out: they are copied to a new[] buffer, then the VARIANT's array is cut to
// zero elements with its lower bound kept. The caller owns the buffer and frees it with delete[].
// It is handed over only after the cut succeeds; until then a failure frees it and returns 0.
template <class T> int arrayFromVariant(VARIANT& value, VARTYPE type, T** out)
{
    if (out)
        *out = nullptr;
    if (!out || !(value.vt & VT_ARRAY) || (value.vt & VT_BYREF) || !value.parray)
        return 0;
    // Copying elements of another type would read past the array's memory.
    VARTYPE held = VT_EMPTY;
    if (FAILED(SafeArrayGetVartype(value.parray, &held)) || held != type ||
        value.parray->cbElements != sizeof(T))
        return 0;
    const ULONG count = value.parray->rgsabound[0].cElements;
    if (count == 0)
        return 0;
    auto copy = std::make_unique<T[]>(count);
    std::memcpy(copy.get(), value.parray->pvData, sizeof(T) * count);
    const SAFEARRAYBOUND empty{0, value.parray->rgsabound[0].lLbound};
    if (FAILED(SafeArrayRedim(value.parray, &empty)))
        return 0;
    *out = copy.release();
    return int(count);
}

} // namespace

void CVariant::CreateSafeArrayVariant(VARIANT& value, const double* values, int count)
{
    createNumberArray(value, VT_R8, values, count);
}

void CVariant::CreateSafeArrayVariant(VARIANT& value, const float* values, int count)
{
    createNumberArray(value, VT_R4, values, count);
}

BOOL CVariant::CreateSafeArrayVariant(VARIANT& value, const QStringList& texts)
{
    if (texts.isEmpty()) {
        value.vt = VT_EMPTY;
        return FALSE;
    }
    SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, ULONG(texts.size()));
    if (!psa) {
        value.vt = VT_EMPTY;
        return FALSE;
    }
    auto* data = static_cast<BSTR*>(psa->pvData);
    for (qsizetype i = 0; i < texts.size(); ++i)
        data[i] = SysAllocQString(texts[i]);
    value.vt = VT_ARRAY | VT_BSTR;
    value.parray = psa;
    return TRUE;
}

int CVariant::CreateArrayFromVariant(VARIANT& value, double** out)
{
    return arrayFromVariant(value, VT_R8, out);
}

int CVariant::CreateArrayFromVariant(VARIANT& value, float** out)
{
    return arrayFromVariant(value, VT_R4, out);
}

BOOL CVariant::CreateCStringArray(const VARIANT& value, QStringList& texts)
{
    VARTYPE held = VT_EMPTY;
    if (value.vt != (VT_ARRAY | VT_BSTR) || !value.parray ||
        FAILED(SafeArrayGetVartype(value.parray, &held)) || held != VT_BSTR)
        return FALSE;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(value.parray, &data)))
        return FALSE;
    const auto* strings = static_cast<const BSTR*>(data);
    // Null entries are skipped and texts is appended to, not cleared, so positions can shift: "a",
    // null, "b" adds just "a" and "b".
    for (ULONG i = 0; i < value.parray->rgsabound[0].cElements; ++i)
        if (strings[i])
            texts.append(QStringFromBSTR(strings[i]));
    SafeArrayUnaccessData(value.parray);
    return TRUE;
}

} // namespace TevUtil

// ---- VARIANT records -------------------------------------------------------------------------

using namespace TevUtil;

namespace {

void writeBstrArray(CArchive& ar, SAFEARRAY* psa)
{
    QStringList texts;
    if (psa) {
        VARIANT v;
        v.vt = VT_ARRAY | VT_BSTR;
        v.parray = psa;
        CVariant::CreateCStringArray(v, texts);
    }
    // The count comes from the list and not from the array, because null strings were dropped and
    // the reader expects as many strings as announced.
    ar << quint32(texts.size());
    for (const QString& text : texts)
        ar << text;
}

SAFEARRAY* readBstrArray(CArchive& ar)
{
    quint32 count;
    ar >> count;
    // Each string takes at least its one-byte length.
    ar.CheckCount(count, 1, "a string count");
    if (count == 0)
        return nullptr;
    QStringList texts;
    texts.reserve(qsizetype(count));
    for (quint32 i = 0; i < count; ++i) {
        QString text;
        ar >> text;
        texts.append(text);
    }
    VARIANT v;
    CVariant::CreateSafeArrayVariant(v, texts);
    return v.parray;
}

void writeObject(CArchive& ar, IUnknown* object)
{
    // The reader always reads a class id: a record without an object that saves itself carries
    // the null class id, which reads back as no object.
    ComPtr<IPersistStream> persist;
    CLSID clsid = GUID_NULL;
    if (!object || FAILED(object->QueryInterface(IPersistStream::iid, persist.putVoid())) ||
        FAILED(persist->GetClassID(&clsid)) || clsid == GUID_NULL) {
        ar << GUID_NULL;
        return;
    }
    ar << clsid;
    // The object writes straight into the archive behind its class id. No length is stored, so its
    // Load has to consume exactly what its Save wrote.
    CArchiveStream stream(&ar);
    // A half-written object would make the rest of the file unreadable.
    if (const HRESULT hr = persist->Save(&stream, TRUE); FAILED(hr))
        ar.ThrowError(CArchiveException::genericException, QStringLiteral("an object did not save itself"),
                      hr);
}

IUnknown* readObject(CArchive& ar, REFIID iid)
{
    CLSID clsid;
    ar >> clsid;
    // Only the suite's persistable classes are created from a file.
    if (!IsArchivePersistableClass(clsid))
        return nullptr;
    ComPtr<IUnknown> object;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, object.putVoid());
    // CLSCTX_ALL includes remote servers; where that is refused as an invalid argument, the second
    // attempt names the other contexts only.
    if (hr == E_INVALIDARG)
        hr = CoCreateInstance(clsid, nullptr,
                              CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER, iid,
                              object.putVoid());
    if (FAILED(hr) || !object)
        return nullptr;
    ComPtr<IPersistStream> persist;
    if (FAILED(object->QueryInterface(IPersistStream::iid, persist.putVoid())))
        return nullptr;
    CArchiveStream stream(&ar);
    if (FAILED(persist->Load(&stream)))
        return nullptr;
    // This is the pointer obtained for iid, so for VT_DISPATCH it can be used as an IDispatch
    // although it is stored through punkVal.
    return object.detach();
}

} // namespace

CArchive& operator<<(CArchive& ar, const VARIANT& value)
{
    const VARTYPE type = value.vt;
    ar << quint16(type) << quint16(value.wReserved1) << quint16(value.wReserved2)
       << quint16(value.wReserved3);
    if (type & VT_BYREF)
        return ar;
    if (type & VT_ARRAY) {
        const VARTYPE element = VARTYPE(type & ~VT_ARRAY);
        if (element == VT_BSTR)
            writeBstrArray(ar, value.parray);
        else if (hasArrayBlock(element))
            WriteVariantArray(ar, value);
        return ar;
    }
    switch (type) {
    case VT_I2:
    case VT_BOOL:
        ar << qint16(value.iVal);
        break;
    case VT_I4:
    case VT_ERROR:
        ar << qint32(value.lVal);
        break;
    case VT_R4:
        ar << value.fltVal;
        break;
    case VT_R8:
    case VT_DATE:
        ar << value.dblVal;
        break;
    case VT_CY:
        ar << qint64(value.cyVal.int64);
        break;
    case VT_BSTR: {
        // The length counts bytes, not characters, so embedded nulls and an odd byte count
        // survive: "abc" gives 6 and then 6 bytes. A null and an empty string both give 0 and read
        // back as null.
        const quint32 length = value.bstrVal ? SysStringByteLen(value.bstrVal) : 0;
        ar << length;
        if (length)
            ar.Write(value.bstrVal, length);
        break;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
        writeObject(ar, value.punkVal);
        break;
    case VT_UI1:
        ar << quint8(value.bVal);
        break;
    // VT_EMPTY, VT_NULL and other types not listed have no payload. The reader's switch has to
    // list the same types with the same widths, or everything after such a value is read from the
    // wrong place.
    default:
        break;
    }
    return ar;
}

CArchive& operator>>(CArchive& ar, VARIANT& value)
{
    // The old content is released first and the new one is built in v, so value stays empty when a
    // read throws.
    VariantClear(&value);
    quint16 type, r1, r2, r3;
    ar >> type >> r1 >> r2 >> r3;
    VARIANT v;
    v.vt = type;
    v.wReserved1 = r1;
    v.wReserved2 = r2;
    v.wReserved3 = r3;
    if (type & VT_BYREF) {
        // The writer keeps no referenced value: the reference stays null.
        value = v;
        return ar;
    }
    if (type & VT_ARRAY) {
        const VARTYPE element = VARTYPE(type & ~VT_ARRAY);
        if (element == VT_BSTR) {
            v.parray = readBstrArray(ar);
        } else if (hasArrayBlock(element)) {
            DWORD blockType = 0;
            SafeArrayPtr psa(ReadVariantArray(ar, &blockType));
            // The type is stored twice, in the header and in the block. A header of 0x2003 with a
            // block of element type 5 gives 0x2005 and is refused, and psa frees the array as the
            // exception leaves.
            if (blockType != type)
                ar.ThrowError(CArchiveException::badIndex,
                              QStringLiteral("a VARIANT of type %1 holds an array of type %2")
                                  .arg(typeText(type), typeText(blockType)));
            v.parray = psa.release();
        }
        // Arrays of the other element types are written without elements: a null array.
        value = v;
        return ar;
    }
    switch (type) {
    case VT_I2:
    case VT_BOOL: {
        qint16 x;
        ar >> x;
        v.iVal = x;
        break;
    }
    case VT_I4:
    case VT_ERROR: {
        qint32 x;
        ar >> x;
        v.lVal = x;
        break;
    }
    case VT_R4:
        ar >> v.fltVal;
        break;
    case VT_R8:
    case VT_DATE:
        ar >> v.dblVal;
        break;
    case VT_CY: {
        qint64 x;
        ar >> x;
        v.cyVal.int64 = x;
        break;
    }
    case VT_BSTR: {
        quint32 length;
        ar >> length;
        ar.CheckCount(length, 1, "a string length");
        if (length) {
            QByteArray bytes(qsizetype(length), Qt::Uninitialized);
            ar.ReadExactly(bytes.data(), length, "a string");
            v.bstrVal = SysAllocStringByteLen(bytes.constData(), length);
        } else {
            v.bstrVal = nullptr;
        }
        break;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
        // An object that cannot be created leaves a null pointer under an unchanged type, so users
        // of the value have to test the pointer as well.
        v.punkVal = readObject(ar, type == VT_DISPATCH ? IDispatch::iid : IUnknown::iid);
        break;
    case VT_UI1: {
        quint8 x;
        ar >> x;
        v.bVal = x;
        break;
    }
    default:
        break;
    }
    value = v;
    return ar;
}
