/*
 * Stores a small version record in a compound file and works out the version numbers that can go
 * into it. Writing and reading visit the same three streams in the same order, and both stop at
 * the first element that cannot be created, opened or transferred. The storage helpers turn each
 * failure into a null pointer, so the record code tests pointers rather than result codes. The
 * version lookups form a chain: an address gives a library path, the path gives a version text,
 * and the text is packed into two 32-bit halves.
 */
#include "Spectro/ModuleFramework/VersionInfo.h"

#include "Platform/Resources/Resources.h"

#include <QFile>
#include <QStringList>
#include <QtEndian>

#include <dlfcn.h>

#include <cstring>

namespace Spectrum {

namespace {

const QString kVersionStorage = QStringLiteral("Version");
const QString kClsidStream = QStringLiteral("CLSID");
const QString kModuleVersionStream = QStringLiteral("Module Version");
const QString kFormatStream = QStringLiteral("File Format Version");

// STGM_CREATE replaces an element of the same name, so writing a record over an older one needs no
// prior delete.
constexpr DWORD kCreateVersionMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kReadVersionMode = STGM_SHARE_EXCLUSIVE | STGM_READ;

// Fixes the byte order independently of the host: the three integers go little-endian, Data4 as it
// stands. A CLSID beginning 8D1E5A70-2C4B-4F6E becomes 70 5A 1E 8D 4B 2C 6E 4F, then the eight
// Data4 bytes.
QByteArray clsidBytes(const CLSID& clsid)
{
    QByteArray bytes(16, '\0');
    qToLittleEndian<quint32>(clsid.Data1, bytes.data());
    qToLittleEndian<quint16>(clsid.Data2, bytes.data() + 4);
    qToLittleEndian<quint16>(clsid.Data3, bytes.data() + 6);
    std::memcpy(bytes.data() + 8, clsid.Data4, 8);
    return bytes;
}

// Reads up to size bytes into a zero-extended copy of the field's current bytes, so that a
// short stream changes only the bytes it holds.
bool readInto(IStream* stream, unsigned char* field, ULONG size)
{
    ULONG got = 0;
    // A short read succeeds and its count is not passed on, so callers must fill the field
    // beforehand or they would decode indeterminate bytes.
    return SUCCEEDED(stream->Read(field, size, &got));
}

bool write(IStream* stream, const void* bytes, ULONG size)
{
    ULONG written = 0;
    // Stricter than reading: a partial write counts as failure even if the call itself reports
    // success.
    return stream->Write(bytes, size, &written) == S_OK && written == size;
}

void putDWord(unsigned char* bytes, DWORD value)
{
    qToLittleEndian<quint32>(value, bytes);
}

} // namespace

// A failure midway returns false but does not remove the storage or the streams already written to
// it.
bool CVersionInfo::WriteVersionInfo(IStorage* root) const
{
    ComPtr<IStorage> storage = CreateSubStorage(root, kVersionStorage);
    if (!storage)
        return false;
    {
        ComPtr<IStream> stream = CreateSubStream(storage.get(), kClsidStream);
        const QByteArray bytes = clsidBytes(m_clsid);
        if (!stream || !write(stream.get(), bytes.constData(), ULONG(bytes.size())))
            return false;
    }
    {
        ComPtr<IStream> stream = CreateSubStream(storage.get(), kModuleVersionStream);
        // The high half goes first, matching the read order: 0x00030002 and 0x00010007 are stored
        // as 02 00 03 00 07 00 01 00.
        unsigned char ms[4], ls[4];
        putDWord(ms, m_dwModuleVersionMS);
        putDWord(ls, m_dwModuleVersionLS);
        if (!stream || !write(stream.get(), ms, 4) || !write(stream.get(), ls, 4))
            return false;
    }
    ComPtr<IStream> stream = CreateSubStream(storage.get(), kFormatStream);
    unsigned char format[4];
    putDWord(format, m_dwFileFormatVersion);
    return stream && write(stream.get(), format, 4);
}

bool CVersionInfo::ReadVersionInfo(IStorage* root)
{
    ComPtr<IStorage> storage = OpenSubStorage(root, kVersionStorage);
    if (!storage)
        return false;
    {
        ComPtr<IStream> stream = OpenSubStream(storage.get(), kClsidStream);
        if (!stream)
            return false;
        // Starting from the current CLSID lets a 6-byte stream replace Data1 and Data2 while Data3
        // and Data4 keep their values.
        QByteArray bytes = clsidBytes(m_clsid);
        if (!readInto(stream.get(), reinterpret_cast<unsigned char*>(bytes.data()), 16))
            return false;
        m_clsid.Data1 = qFromLittleEndian<quint32>(bytes.constData());
        m_clsid.Data2 = qFromLittleEndian<quint16>(bytes.constData() + 4);
        m_clsid.Data3 = qFromLittleEndian<quint16>(bytes.constData() + 6);
        std::memcpy(m_clsid.Data4, bytes.constData() + 8, 8);
    }
    {
        ComPtr<IStream> stream = OpenSubStream(storage.get(), kModuleVersionStream);
        if (!stream)
            return false;
        unsigned char half[4];
        putDWord(half, m_dwModuleVersionMS);
        if (!readInto(stream.get(), half, 4))
            return false;
        m_dwModuleVersionMS = qFromLittleEndian<quint32>(half);
        // The second read continues where the first stopped. With a 6-byte stream ending in 07 00,
        // a held 0x5A5A5A5A becomes 0x5A5A0007.
        putDWord(half, m_dwModuleVersionLS);
        if (!readInto(stream.get(), half, 4))
            return false;
        m_dwModuleVersionLS = qFromLittleEndian<quint32>(half);
    }
    ComPtr<IStream> stream = OpenSubStream(storage.get(), kFormatStream);
    if (!stream)
        return false;
    unsigned char format[4];
    putDWord(format, m_dwFileFormatVersion);
    if (!readInto(stream.get(), format, 4))
        return false;
    m_dwFileFormatVersion = qFromLittleEndian<quint32>(format);
    return true;
}

ComPtr<IStorage> CreateSubStorage(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> out;
    // A null parent skips the call and leaves the result null, so a caller can pass on an
    // unchecked parent.
    if (parent && FAILED(parent->CreateStorage(olestr(name), kCreateVersionMode, 0, 0, out.put())))
        out = nullptr;
    return out;
}

ComPtr<IStorage> OpenSubStorage(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> out;
    if (parent && FAILED(parent->OpenStorage(olestr(name), nullptr, kReadVersionMode, nullptr, 0, out.put())))
        out = nullptr;
    return out;
}

ComPtr<IStream> CreateSubStream(IStorage* parent, const QString& name)
{
    ComPtr<IStream> out;
    if (parent && FAILED(parent->CreateStream(olestr(name), kCreateVersionMode, 0, 0, out.put())))
        out = nullptr;
    return out;
}

ComPtr<IStream> OpenSubStream(IStorage* parent, const QString& name)
{
    ComPtr<IStream> out;
    if (parent && FAILED(parent->OpenStream(olestr(name), nullptr, kReadVersionMode, 0, out.put())))
        out = nullptr;
    return out;
}

namespace {

// "major.minor.patch[.tweak]" into the two halves; false, outputs untouched, when it is not one.
bool splitVersion(const QString& text, DWORD* versionMS, DWORD* versionLS)
{
    const QStringList parts = text.split(u'.');
    // Parts not given count as zero: "3.2" yields 0x00030002 and 0.
    DWORD n[4] = {};
    if (parts.isEmpty() || parts.size() > 4)
        return false;
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const uint value = parts[i].toUInt(&ok);
        // Each part has 16 bits, so 65535 passes and 65536 is refused; a larger value would spill
        // into its neighbour. Empty text fails here too, as it splits into one empty part.
        if (!ok || value > 0xFFFF)
            return false;
        n[i] = value;
    }
    // Reached only once all parts have parsed, which keeps the outputs untouched on failure.
    // Either pointer may be null when that half is not wanted.
    if (versionMS)
        *versionMS = n[0] << 16 | n[1];
    if (versionLS)
        *versionLS = n[2] << 16 | n[3];
    return true;
}

} // namespace

bool GetModuleFileVersion(const QString& libraryPath, DWORD* versionMS, DWORD* versionLS)
{
    return splitVersion(Platform::Resources::componentVersion(libraryPath), versionMS, versionLS);
}

bool GetModuleFileVersion(const void* addressInModule, DWORD* versionMS, DWORD* versionLS)
{
    Dl_info info{};
    if (!addressInModule || !::dladdr(addressInModule, &info) || !info.dli_fname)
        return false;
    // dladdr gives the path as bytes in the file system's encoding, hence decodeName.
    return GetModuleFileVersion(QFile::decodeName(info.dli_fname), versionMS, versionLS);
}

bool GetModuleOrBuildVersion(const void* addressInModule, DWORD* versionMS, DWORD* versionLS)
{
    // The fallback runs after any failed lookup, a null address included.
    return GetModuleFileVersion(addressInModule, versionMS, versionLS) ||
           splitVersion(Platform::Resources::platformVersion(), versionMS, versionLS);
}

} // namespace Spectrum
