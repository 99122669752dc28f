// Fuzz entry point of the version record every module data file carries ("Version": "CLSID",
// "Module Version", "File Format Version"). The input is a compound file (it starts with the
// compound file signature) or, so that mutations reach the fields rather than the file's
// structure, the three streams' bytes one after the other, cut where its first two bytes say. The
// record read is what its streams hold: each field takes the bytes its stream has and keeps the rest
// of what it held (a short stream changes only the bytes it holds), a missing element stops the
// read there; a record read writes and reads back the same.
// The seed: ORVEXA_FUZZ_WRITE_SEED=<file> version_info_fuzz_replay <any folder> 0 writes a record as
// the modules write it, and beside it "version.streams" in the stream form.
#include "Spectro/ModuleFramework/VersionInfo.h"
#include "Testing/FuzzHost.h"
#include "Testing/StorageHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstdint>
#include <cstring>

using Spectrum::CVersionInfo;

namespace {

const char* const kEntry = "version record fuzz";
constexpr char kSignature[] = "\xD0\xCF\x11\xE0";
const QString kStreams[] = {QStringLiteral("CLSID"), QStringLiteral("Module Version"),
                            QStringLiteral("File Format Version")};

const CVersionInfo kSeed(makeGuid("{8D1E5A70-2C4B-4F6E-9A31-7B0C5D2E9F14}"), 0x00030002, 0x00010007, 288);
// What a reader held before the read: every byte different from the seed's.
const CVersionInfo kBefore(makeGuid("{11111111-2222-3333-4444-555555555555}"), 0xA5A5A5A5, 0x5A5A5A5A,
                           0xC3C3C3C3);

QByteArray fieldBytes(const CVersionInfo& v)
{
    QByteArray b(16 + 12, '\0');
    qToLittleEndian<quint32>(v.m_clsid.Data1, b.data());
    qToLittleEndian<quint16>(v.m_clsid.Data2, b.data() + 4);
    qToLittleEndian<quint16>(v.m_clsid.Data3, b.data() + 6);
    std::memcpy(b.data() + 8, v.m_clsid.Data4, 8);
    qToLittleEndian<quint32>(v.m_dwModuleVersionMS, b.data() + 16);
    qToLittleEndian<quint32>(v.m_dwModuleVersionLS, b.data() + 20);
    qToLittleEndian<quint32>(v.m_dwFileFormatVersion, b.data() + 24);
    return b;
}

// The three streams' bytes (null for one that is missing).
struct Streams {
    QByteArray bytes[3];
    bool present[3] = {true, true, true};
    bool storage = true;
};

// The record a reader that held `before` must hold after reading these streams, and whether the
// read succeeds: each field is overlaid with the bytes its stream has; the module version's two
// halves come one after the other from one stream.
bool expected(const Streams& s, const CVersionInfo& before, QByteArray& fields)
{
    fields = fieldBytes(before);
    if (!s.storage)
        return false;
    const int offsets[] = {0, 16, 24}, sizes[] = {16, 8, 4};
    for (int i = 0; i < 3; ++i) {
        if (!s.present[i])
            return false;
        const QByteArray& b = s.bytes[i];
        if (i ==
            1) { // two reads of 4 bytes: a short first half leaves the second half's bytes to the next read
            const QByteArray first = b.left(4), second = b.mid(first.size(), 4);
            std::memcpy(fields.data() + 16, first.constData(), size_t(first.size()));
            std::memcpy(fields.data() + 20, second.constData(), size_t(second.size()));
            continue;
        }
        std::memcpy(fields.data() + offsets[i], b.constData(),
                    size_t(std::min<qsizetype>(b.size(), sizes[i])));
    }
    return true;
}

ComPtr<IStorage> storageOf(const QByteArray& input, Streams& s)
{
    // Two cut points from the first two bytes; the streams are the rest.
    const QByteArray rest = input.mid(2);
    const int a = input.size() > 0 ? uchar(input[0]) % 33 : 16,
              b = input.size() > 1 ? uchar(input[1]) % 17 : 8;
    s.bytes[0] = rest.left(a);
    s.bytes[1] = rest.mid(a, b);
    s.bytes[2] = rest.mid(a + b);
    ComPtr<IStorage> root = Testing::memoryStorage();
    ComPtr<IStorage> version;
    if (!root ||
        FAILED(root->CreateStorage(olestr(QStringLiteral("Version")),
                                   STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, version.put())))
        Testing::fuzzFinding(kEntry, "the storage cannot be made", {});
    for (int i = 0; i < 3; ++i)
        if (FAILED(WriteWholeStream(version.get(), kStreams[i], s.bytes[i])))
            Testing::fuzzFinding(kEntry, "a stream cannot be made", kStreams[i]);
    return root;
}

// What a compound file holds of the record.
Streams streamsOf(IStorage* root)
{
    Streams s;
    ComPtr<IStorage> version;
    if (FAILED(root->OpenStorage(olestr(QStringLiteral("Version")), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                 nullptr, 0, version.put()))) {
        s.storage = false;
        return s;
    }
    for (int i = 0; i < 3; ++i) {
        if (FAILED(ReadWholeStream(version.get(), kStreams[i], quint64(1) << 30, &s.bytes[i])))
            s.present[i] = false;
    }
    return s;
}

void writeSeed(const QString& path)
{
    Testing::writeStorageSeeds(kEntry, path,
                               [](IStorage* root) { return kSeed.WriteVersionInfo(root) ? S_OK : E_FAIL; });
    QFile data(QFileInfo(path).dir().filePath(QStringLiteral("version.streams")));
    if (!data.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        data.write(QByteArray("\x10\x08", 2) + fieldBytes(kSeed)) <= 0)
        Testing::fuzzFinding(kEntry, "the stream seed cannot be written", data.fileName());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* app = (Testing::quietQtMessages(), Testing::fuzzApplication("version_info_fuzz"));
    (void)app;
    Testing::writeSeedOnRequest(writeSeed);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Streams streams;
    ComPtr<IStorage> root;
    if (bytes.startsWith(kSignature)) {
        root = Testing::fuzzCompoundFile(bytes);
        if (!root)
            return 0;
        streams = streamsOf(root.get());
    } else {
        root = storageOf(bytes, streams);
    }
    CVersionInfo read = kBefore;
    // Fixed-size fields: nothing beyond the storage layer's sector buffers.
    const bool ok =
        Testing::boundedLoad(kEntry, size, 2, 64 << 10, [&] { return read.ReadVersionInfo(root.get()); });
    QByteArray want;
    const bool wantOk = expected(streams, kBefore, want);
    if (ok != wantOk)
        Testing::fuzzFinding(
            kEntry, ok ? "a record read without its streams" : "a record refused with its streams", {});
    // A refused read stops at the first missing element: only the fields before it are compared.
    if (ok && fieldBytes(read) != want)
        Testing::fuzzFinding(kEntry, "the record read is not what its streams hold",
                             QString::fromLatin1(fieldBytes(read).toHex() + " / " + want.toHex()));
    if (!ok)
        return 0;
    const ComPtr<IStorage> copy = Testing::memoryStorage();
    CVersionInfo again;
    if (!read.WriteVersionInfo(copy.get()) || !again.ReadVersionInfo(copy.get()) ||
        fieldBytes(again) != fieldBytes(read))
        Testing::fuzzFinding(kEntry, "a record read does not write and read back the same", {});
    return 0;
}
