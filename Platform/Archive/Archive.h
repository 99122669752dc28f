// The class library's archive: typed values, strings and objects in the byte form that the
// suite's files use, over a stream, a memory buffer or a QIODevice.
//
// Numbers are little-endian. A string is its byte length (one byte below 255; else 0xFF and a
// 16-bit length below 0xFFFE; else 0xFF, 0xFFFF and a 32-bit length) followed by its bytes;
// text is written as UTF-8, or, when it holds a lone UTF-16 surrogate, as UTF-16 after the wide
// marker 0xFF 0xFFFE. On reading, 0xFF 0xFFFE announces a UTF-16 string, and 8-bit
// text that is not valid UTF-8 is decoded with the legacy code page (a Windows code page number
// such as 1252, 932 or 936): the archive's own, or the process default, which a program sets at
// start-up from its settings (1252 until then).
//
// Objects are written with the class library's tags: a new class as 0xFFFF, its 16-bit schema,
// its 16-bit name length and name; a known class as 0x8000 | index; an object written before as
// its index; the null object as 0; indexes from 0x7FFF up as 0x7FFF and a 32-bit tag. Reading
// creates only classes registered with IMPLEMENT_SERIAL (or IMPLEMENT_DYNCREATE) under the name in
// the file. Every length and count read is checked against the bytes left (over a sequential
// device, which cannot tell, the bytes are read ahead until they are there); any violation
// throws CArchiveException naming the file.
#pragma once

#include "Platform/Storage/Storage.h"

#include <QByteArray>
#include <QString>

#include <concepts>
#include <cstring>
#include <exception>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

class QIODevice;
class CArchive;
class CObject;

class ORVEXA_EXPORT CArchiveException : public std::exception {
public:
    enum Cause {
        none = 0,
        genericException = 1,
        readOnly = 2,
        endOfFile = 3,
        writeOnly = 4,
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
    };
    CArchiveException(Cause cause, QString fileName, QString detail = {}, HRESULT hr = S_OK);

    Cause m_cause;
    QString m_strFileName;
    QString m_strDetail;
    HRESULT m_hr;

    // "The file "x.spc" cannot be read: it ends too early (a string of 300 bytes ...)."
    QString message() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QByteArray m_what;
};

// The schema flag of classes that read several schema numbers (GetObjectSchema tells which).
constexpr unsigned VERSIONABLE_SCHEMA = 0x80000000u;

struct ORVEXA_EXPORT CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    unsigned m_wSchema; // 0xFFFF: not serialisable
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    // A class registered for creation by name; null when there is none.
    static const CRuntimeClass* FromName(const char* name);
};

// Registers a class for creation by name (IMPLEMENT_SERIAL and IMPLEMENT_DYNCREATE do it).
struct ORVEXA_EXPORT CRuntimeClassRegistration {
    explicit CRuntimeClassRegistration(const CRuntimeClass* cls);
    ~CRuntimeClassRegistration();
    const CRuntimeClass* m_class;
};

class ORVEXA_EXPORT CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& ar);
    bool IsKindOf(const CRuntimeClass* cls) const;
    bool IsSerializable() const;

    static const CRuntimeClass classCObject;
    static const CRuntimeClass* GetThisClass() { return &classCObject; }
};

#define RUNTIME_CLASS(cls) (cls::GetThisClass())

#define DECLARE_DYNAMIC(cls)                                                                                 \
public:                                                                                                      \
    static const CRuntimeClass class##cls;                                                                   \
    static const CRuntimeClass* GetThisClass()                                                               \
    {                                                                                                        \
        return &class##cls;                                                                                  \
    }                                                                                                        \
    const CRuntimeClass* GetRuntimeClass() const override                                                    \
    {                                                                                                        \
        return &class##cls;                                                                                  \
    }

#define DECLARE_DYNCREATE(cls)                                                                               \
    DECLARE_DYNAMIC(cls)                                                                                     \
    static CObject* CreateObject();

#define DECLARE_SERIAL(cls) DECLARE_DYNCREATE(cls)

#define ORVEXA_IMPLEMENT_RUNTIMECLASS(cls, base, schema, create)                                             \
    const CRuntimeClass cls::class##cls {                                                                    \
#cls, int(sizeof(cls)), schema, create, RUNTIME_CLASS(base)                                          \
    };

#define IMPLEMENT_DYNAMIC(cls, base) ORVEXA_IMPLEMENT_RUNTIMECLASS(cls, base, 0xFFFFu, nullptr)

#define IMPLEMENT_DYNCREATE(cls, base)                                                                       \
    CObject* cls::CreateObject()                                                                             \
    {                                                                                                        \
        return new cls;                                                                                      \
    }                                                                                                        \
    ORVEXA_IMPLEMENT_RUNTIMECLASS(cls, base, 0xFFFFu, &cls::CreateObject)                                    \
    static const CRuntimeClassRegistration s_orvexaRegister##cls(&cls::class##cls);

#define IMPLEMENT_SERIAL(cls, base, schema)                                                                  \
    CObject* cls::CreateObject()                                                                             \
    {                                                                                                        \
        return new cls;                                                                                      \
    }                                                                                                        \
    ORVEXA_IMPLEMENT_RUNTIMECLASS(cls, base, schema, &cls::CreateObject)                                     \
    static const CRuntimeClassRegistration s_orvexaRegister##cls(&cls::class##cls);

template <class T>
concept ArchiveNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, wchar_t>;

class ORVEXA_EXPORT CArchive {
public:
    enum Mode : unsigned { store = 0, load = 1, bNoFlushOnDelete = 2 };

    // Over a stream from its current position. fileName names the file in errors (the
    // stream's own name when empty).
    CArchive(IStream* stream, unsigned mode, QString fileName = {}, int bufferSize = 4096);
    // Over a memory buffer: loading reads it from the start, storing appends to it.
    CArchive(QByteArray* buffer, unsigned mode, QString fileName = {});
    // Over an open device from its current position.
    CArchive(QIODevice* device, unsigned mode, QString fileName = {});
    // Closes (writes what is buffered) unless Abort was called; errors are dropped here, so
    // callers that need them call Close first.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_loading; }
    bool IsStoring() const { return !m_loading; }
    QString GetFileName() const { return m_fileName; }
    IStream* GetStream() const;

    // Writes the buffer out (storing) or puts the source back at the position read (loading).
    void Flush();
    void Close();
    void Abort();

    // Raw bytes. Read returns the count obtained (fewer at the end); Write throws on failure.
    unsigned Read(void* buffer, unsigned count);
    void Write(const void* buffer, unsigned count);
    // Reads exactly count bytes or throws endOfFile.
    void ReadExactly(void* buffer, quint64 count, const char* what = "data");

    // The bytes between the reading position and the end of the source.
    quint64 BytesLeft() const;
    // Throws endOfFile unless count elements of at least elementSize bytes each can follow. Over a
    // sequential device the bytes are read ahead into the archive's buffer to see that they are
    // there, so memory grows only with bytes that really arrived.
    void CheckCount(quint64 count, quint64 elementSize, const char* what = "a count");

    // The class library's element count: 16 bits, or 0xFFFF and 32 bits (checked against the
    // bytes left, with at least minElementSize bytes per element).
    quint32 ReadCount(quint64 minElementSize = 1);
    void WriteCount(quint32 count);

    template <ArchiveNumber T> CArchive& operator<<(T value)
    {
        unsigned char b[sizeof(T)];
        toLittleEndian(value, b);
        Write(b, sizeof b);
        return *this;
    }
    template <ArchiveNumber T> CArchive& operator>>(T& value)
    {
        unsigned char b[sizeof(T)];
        ReadExactly(b, sizeof b, "a number");
        value = fromLittleEndian<T>(b);
        return *this;
    }
    CArchive& operator<<(bool) = delete; // write BYTE or BOOL explicitly
    CArchive& operator>>(bool&) = delete;

    // Text as UTF-8 in the string form; a text that UTF-8 cannot hold (a lone surrogate) in the
    // wide form. Reading gives back the text exactly as it was written, from either form.
    CArchive& operator<<(const QString& text);
    CArchive& operator>>(QString& text);
    // Text in the wide form: 0xFF, 0xFFFE, the length in UTF-16 units, the units.
    void WriteWideString(const QString& text);
    // Bytes in the string form, unchanged (a wide string is returned as UTF-8, where a lone
    // surrogate becomes U+FFFD).
    void WriteStringBytes(const QByteArray& bytes);
    QByteArray ReadStringBytes();
    // The string length prefix alone.
    void WriteStringLength(quint64 length);
    quint64 ReadStringLength(bool& wide);

    // Objects and their classes.
    void WriteObject(const CObject* object);
    // Reads an object (created, or one read before) that must be of expected (null: any class).
    // The caller owns new objects.
    CObject* ReadObject(const CRuntimeClass* expected);
    void WriteClass(const CRuntimeClass* cls);
    // Reads a class record. Returns null for an object reference, whose index goes to *objectTag.
    const CRuntimeClass* ReadClass(const CRuntimeClass* expected = nullptr, unsigned* schema = nullptr,
                                   quint32* objectTag = nullptr);
    void SerializeClass(const CRuntimeClass* cls);
    // The schema number of the object being read (VERSIONABLE_SCHEMA classes); once.
    unsigned GetObjectSchema();
    void SetObjectSchema(unsigned schema) { m_objectSchema = schema; }

    // The code page that decodes 8-bit text that is not UTF-8 (the process default unless set).
    void SetLegacyCodePage(int codePage) { m_legacyCodePage = codePage; }
    // The process default for archives made afterwards; a code page of 0 or less restores 1252.
    static void SetDefaultLegacyCodePage(int codePage);
    static int DefaultLegacyCodePage();

    [[noreturn]] void ThrowError(CArchiveException::Cause cause, const QString& detail,
                                 HRESULT hr = S_OK) const;

    class Channel;

private:
    template <class T> static void toLittleEndian(T value, unsigned char* b)
    {
        using U =
            std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>,
                                                    std::conditional_t<sizeof(T) == 4, int32_t, int64_t>, T>>;
        U u;
        std::memcpy(&u, &value, sizeof u);
        for (size_t i = 0; i < sizeof u; ++i)
            b[i] = static_cast<unsigned char>(u >> (8 * i));
    }
    template <class T> static T fromLittleEndian(const unsigned char* b)
    {
        using U =
            std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>,
                                                    std::conditional_t<sizeof(T) == 4, int32_t, int64_t>, T>>;
        U u = 0;
        for (size_t i = 0; i < sizeof u; ++i)
            u |= U(b[i]) << (8 * i);
        T value;
        std::memcpy(&value, &u, sizeof value);
        return value;
    }

    void init(unsigned mode, QString fileName, int bufferSize);
    void fill();
    [[noreturn]] void throwTooLong(quint64 count, quint64 left, const char* what) const;
    QString decode8(const QByteArray& bytes);

    struct LoadEntry {
        const CRuntimeClass* cls = nullptr; // a class entry
        unsigned schema = 0;
        CObject* object = nullptr; // an object entry
    };

    std::unique_ptr<Channel> m_channel;
    bool m_loading = false;
    bool m_closed = false;
    bool m_noFlushOnDelete = false;
    QString m_fileName;
    QByteArray m_buffer;
    qsizetype m_cur = 0; // loading: next byte; storing: bytes held
    qsizetype m_lim = 0; // loading: bytes held
    std::unordered_map<const void*, quint32> m_storeMap;
    std::vector<LoadEntry> m_loadArray;
    quint32 m_mapCount = 1;
    unsigned m_objectSchema = unsigned(-1);
    int m_readDepth = 0;
    int m_legacyCodePage = 0;
};

// Objects by pointer: `ar << p` writes, `ar >> p` reads an object of p's class (or derived).
inline CArchive& operator<<(CArchive& ar, const CObject* object)
{
    ar.WriteObject(object);
    return ar;
}
template <class T>
requires std::derived_from<T, CObject> CArchive& operator>>(CArchive& ar, T*& object)
{
    object = static_cast<T*>(ar.ReadObject(T::GetThisClass()));
    return ar;
}
