// The version block of photometric files and the check of a file before it is opened, on files
// built here.
#include "Spectro/Photometric/Method/FileTypeHeader.h"
#include "Spectro/Photometric/Method/tests/MethodTestSupport.h"

#include "Testing/StorageHelpers.h"
#include "Testing/TestEnvironment.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using namespace Photometric;
using MethodTests::putStream;

// STGM_CREATE replaces a file already at the path, and nothing else can open the file while its
// root is held.
constexpr DWORD kCreateCheckedFile = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr CLSID kOtherModuleClassId = makeGuid("{24EC9629-1CFE-11D0-BFE1-080009A418EF}");

// The kind is stored with its lowest byte first whatever the host's byte order: 2 becomes 02 00 00
// 00 and -5 becomes FB FF FF FF.
QByteArray kindBytes(qint32 kind)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(kind, bytes.data());
    return bytes;
}

// A compound file at path: the version block of classId and format unless format is 0, and
// "Contents" starting with kind unless that is null; then leave does what the case needs.
void makeCheckedFile(const QString& path, REFCLSID classId, DWORD format, std::optional<qint32> kind,
                     const std::function<void(IStorage*)>& leave = {})
{
    // The root is released when this function returns, and that closes the file. The check under
    // test can therefore open it straight afterwards. A failed ASSERT leaves this function alone,
    // and the calling test goes on.
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(path, kCreateCheckedFile, root.put()), S_OK);
    // Format 0 stands for "no block at all" here, so this helper can't build a block that holds
    // format 0. The IsValid test covers that value on a header in memory.
    if (format) {
        FileTypeHeader header;
        header.Set(classId, 0x00010002, 0x00030004, format);
        ASSERT_TRUE(header.WriteToStorage(root.get()));
    }
    // The twelve filler bytes differ from each kind used here, so a kind read from the wrong
    // offset would show up as a wrong number.
    if (kind)
        putStream(root.get(), QStringLiteral("Contents"), kindBytes(*kind) + QByteArray(12, '\x7f'));
    // By now the version block and "Contents" are in place, so leave can remove one of their
    // streams or add its own before the commit below.
    if (leave)
        leave(root.get());
    ASSERT_EQ(root->Commit(0), S_OK);
}

class FileCheckTest : public Testing::TempEnvTest {
protected:
    QString file(const QString& name) { return env().root() + QLatin1Char('/') + name; }
};

TEST_F(FileCheckTest, TheVersionBlockIsThreeBareStreamsAndReadsBack)
{
    const ComPtr<IStorage> root = Testing::memoryStorage();
    ASSERT_TRUE(root);
    FileTypeHeader header;
    header.Set(kPhotometricFileClassId, 0x00010002, 0x00030004, kFileFormatVersion);
    ASSERT_TRUE(header.WriteToStorage(root.get()));
    ComPtr<IStorage> version;
    ASSERT_EQ(root->OpenStorage(olestr(QStringLiteral("Version")), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                nullptr, 0, version.put()),
              S_OK);
    // A class id is laid out as in memory: the first three fields little-endian, the last eight
    // bytes in order. The bytes AD 87 53 E7 are thus the first field E75387AD.
    EXPECT_EQ(Testing::streamBytes(version.get(), QStringLiteral("CLSID")),
              Testing::hexBytes("AD8753E7 1254 D011 ACA7444553540000"));
    // The MS half comes first, and each half is little-endian: 0x00010002 gives 02 00 01 00.
    EXPECT_EQ(Testing::streamBytes(version.get(), QStringLiteral("Module Version")),
              Testing::hexBytes("02000100 04000300"));
    // 288 is 0x120, hence 20 01 00 00.
    EXPECT_EQ(Testing::streamBytes(version.get(), QStringLiteral("File Format Version")),
              Testing::hexBytes("20010000"));

    FileTypeHeader read;
    // Set to foreign values first, so that the zeros after Clear and the values after the read
    // must come from those calls.
    read.Set(kOtherModuleClassId, 9, 9, 9);
    read.Clear();
    EXPECT_EQ(read.ClassId, CLSID{});
    EXPECT_EQ(read.FileFormatVersion, 0u);
    ASSERT_TRUE(read.ReadFromStorage(root.get()));
    EXPECT_EQ(read.ClassId, kPhotometricFileClassId);
    EXPECT_EQ(read.ModuleVersionMS, 0x00010002u);
    EXPECT_EQ(read.ModuleVersionLS, 0x00030004u);
    EXPECT_EQ(read.FileFormatVersion, 288u);
    EXPECT_FALSE(read.ReadFromStorage(Testing::memoryStorage().get())); // no block
}

TEST_F(FileCheckTest, IsValidAcceptsThisModulesFormats288And256Only)
{
    struct Case {
        CLSID classId;
        DWORD format;
        bool valid;
    };
    // 287 lies between the two accepted formats and is refused, so the rule is a pair of values
    // and not a range. The last case has a good format and fails by its class id.
    for (const Case& c : {Case{kPhotometricFileClassId, 288, true}, Case{kPhotometricFileClassId, 256, true},
                          Case{kPhotometricFileClassId, 287, false}, Case{kPhotometricFileClassId, 0, false},
                          Case{kOtherModuleClassId, 288, false}}) {
        FileTypeHeader header;
        header.Set(c.classId, 0, 0, c.format);
        EXPECT_EQ(FileTypeHeader::IsValid(header), c.valid) << c.format;
    }
}

TEST_F(FileCheckTest, TheCheckTellsWhatAFileIsAndTheOpenDialogKeepsKnownKindsOnly)
{
    // Returns a step for makeCheckedFile's leave argument. The inner lambda copies the pointer,
    // which stays valid because the callers pass string literals.
    auto removeFromVersion = [](const char* stream) {
        return [stream](IStorage* root) {
            ComPtr<IStorage> version;
            ASSERT_EQ(root->OpenStorage(olestr(QStringLiteral("Version")), nullptr,
                                        STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, version.put()),
                      S_OK);
            ASSERT_EQ(version->DestroyElement(olestr(QString::fromLatin1(stream))), S_OK);
            // The change to the sub-storage is committed here, before makeCheckedFile commits the
            // root that contains it.
            ASSERT_EQ(version->Commit(0), S_OK);
        };
    };
    // As the cases show, status 0 means a kind was read, 1 a complete block with a foreign class
    // or format, 2 a missing or incomplete block, 3 no compound file, and 4 a "Contents" without a
    // readable kind.
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        int status;
        int kind;       // CheckPhotometricFile
        int dialogKind; // GetFileType
    };
    const Case cases[] = {
        {"missing", [](const QString&) {}, 3, -1, -1},
        {"text file",
         [](const QString& path) {
             QFile text(path);
             ASSERT_TRUE(text.open(QIODevice::WriteOnly));
             // The text is longer than the 512-byte header of a compound file, so it is refused
             // for what it contains and not for being short.
             text.write(QByteArray(2048, 'x'));
         },
         3, -1, -1},
        {"another module's file in format 288",
         [](const QString& path) { makeCheckedFile(path, kOtherModuleClassId, 288, 0); }, 1, -1, -1},
        {"an unaccepted format",
         [](const QString& path) { makeCheckedFile(path, kPhotometricFileClassId, 300, 0); }, 1, -1, -1},
        {"no version block",
         [](const QString& path) { makeCheckedFile(path, kPhotometricFileClassId, 0, 0); }, 2, -1, -1},
        {"no CLSID stream",
         [&](const QString& path) {
             makeCheckedFile(path, kPhotometricFileClassId, 288, 0, removeFromVersion("CLSID"));
         },
         2, -1, -1},
        {"no module version",
         [&](const QString& path) {
             makeCheckedFile(path, kPhotometricFileClassId, 288, 0, removeFromVersion("Module Version"));
         },
         2, -1, -1},
        {"no format version",
         [&](const QString& path) {
             makeCheckedFile(path, kPhotometricFileClassId, 288, 0, removeFromVersion("File Format Version"));
         },
         2, -1, -1},
        {"no Contents",
         [](const QString& path) { makeCheckedFile(path, kPhotometricFileClassId, 288, std::nullopt); }, 4,
         -1, -1},
        {"a short Contents",
         [](const QString& path) {
             // With no kind the helper writes no "Contents"; this step adds one of three bytes,
             // one less than a kind takes.
             makeCheckedFile(path, kPhotometricFileClassId, 288, std::nullopt, [](IStorage* root) {
                 putStream(root, QStringLiteral("Contents"), QByteArray(3, '\0'));
             });
         },
         4, -1, -1},
        {"a sample file of format 256",
         [](const QString& path) { makeCheckedFile(path, kPhotometricFileClassId, 256, 2); }, 0, 2, 2},
        {"a method file", [](const QString& path) { makeCheckedFile(path, kPhotometricFileClassId, 288, 4); },
         0, 4, 4},
        {"kind 3", [](const QString& path) { makeCheckedFile(path, kPhotometricFileClassId, 288, 3); }, 0, 3,
         3},
        {"kind 7", [](const QString& path) { makeCheckedFile(path, kPhotometricFileClassId, 288, 7); }, 0, 7,
         -1},
        {"kind -5", [](const QString& path) { makeCheckedFile(path, kPhotometricFileClassId, 288, -5); }, 0,
         -5, -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new name for each case, case0.pho onwards, keeps the "missing" case truly missing and
        // the others apart.
        const QString path = file(QStringLiteral("case%1.pho").arg(n++));
        c.make(path);
        // No case expects 99, so a call that left kind untouched on failure would be caught;
        // failures must set it to -1.
        int kind = 99;
        EXPECT_EQ(CheckPhotometricFile(path, kind), c.status);
        EXPECT_EQ(kind, c.kind);
        kind = 99;
        // Both calls agree on the status, but this one turns kinds 7 and -5 into -1 while the
        // status stays 0. Callers have to look at the kind as well.
        EXPECT_EQ(GetFileType(path, kind), c.status);
        EXPECT_EQ(kind, c.dialogKind);
    }
}

TEST_F(FileCheckTest, AFileHeldForWritingByAnotherOpenCannotBeChecked)
{
    const QString path = file(QStringLiteral("held.pho"));
    makeCheckedFile(path, kPhotometricFileClassId, 288, 0);
    int kind = 99;
    {
        // The exclusive open lasts until the end of this block. Meanwhile the check gives status
        // 4, not the 3 of a missing file; once the writer is released the same file passes.
        ComPtr<IStorage> writer;
        ASSERT_EQ(StgOpenStorage(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, writer.put()), S_OK);
        EXPECT_EQ(CheckPhotometricFile(path, kind), 4);
        EXPECT_EQ(kind, -1);
    }
    EXPECT_EQ(CheckPhotometricFile(path, kind), 0);
    EXPECT_EQ(kind, 0);
}

TEST_F(FileCheckTest, TheFileKindsTable)
{
    struct Case {
        int kind;
        const char* extension;
        UINT extensionId;
        UINT filterId;
    };
    for (const Case& c : {Case{0, "pho", 22534, 22523}, Case{1, "std", 22535, 22522},
                          Case{2, "unk", 22536, 22521}, Case{4, "pmd", 22537, 22525}}) {
        const FileKindInfo* info = FindFileKind(c.kind);
        ASSERT_TRUE(info) << c.kind;
        EXPECT_STREQ(info->extension, c.extension);
        EXPECT_EQ(info->extensionId, c.extensionId);
        EXPECT_EQ(info->filterId, c.filterId);
        // The same pointer must come back, so both lookups share one table entry, and the
        // extension is matched without regard to case.
        EXPECT_EQ(FindFileKindByExtension(QString::fromLatin1(c.extension).toUpper()), info);
    }
    // Kind 3 has no entry here although GetFileType lets it through, so a kind that passed the
    // check can still yield a null entry.
    for (const int kind : {-1, 3, 5})
        EXPECT_EQ(FindFileKind(kind), nullptr) << kind;
    // The extension has to match as a whole: neither the shorter "ph" nor the longer "phoo" finds
    // "pho".
    for (const char* extension : {"txt", "", "ph", "phoo"})
        EXPECT_EQ(FindFileKindByExtension(QString::fromLatin1(extension)), nullptr) << extension;
}

} // namespace
