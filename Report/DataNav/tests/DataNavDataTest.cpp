// The data tree's items in "TreeData": byte for byte, round trip, order, damaged streams.
#include "Report/DataNav/DataNavData.h"
#include "Testing/StorageHelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace DataNav;

namespace {

// Puts raw bytes in place of the storage's "TreeData" stream. A failed ASSERT_EQ leaves only this
// helper, so the calling test would still go on.
void overwrite(IStorage* storage, const QByteArray& bytes)
{
    ComPtr<IStream> s;
    ASSERT_EQ(storage->CreateStream(olestr(QStringLiteral("TreeData")),
                                    STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, s.put()),
              S_OK);
    ULONG n = 0;
    ASSERT_EQ(s->Write(bytes.constData(), ULONG(bytes.size()), &n), S_OK);
}

CFileMap oneOfEach()
{
    CFileMap files;
    files["f"].saved = TRUE;
    files["f"].storages["s"].datasets["d"] = CDataSetItem{TRUE, 0x0000FF};
    return files;
}

// Thirty bytes: one file; name length 1 and "f"; saved 1; one storage "s"; one data set "d"; show
// 1; and the colour 0x0000FF, stored low byte first as FF000000.
const QByteArray kOneOfEach =
    Testing::hexBytes("01000000 0166 01000000 01000000 0173 01000000 0164 01000000 FF000000");

} // namespace

TEST(DataNavData, OneOfEachByteForByteAndBack)
{
    auto stg = Testing::memoryStorage();
    ASSERT_EQ(SaveTreeData(stg.get(), oneOfEach()), S_OK);
    EXPECT_EQ(Testing::streamBytes(stg.get(), "TreeData"), kOneOfEach);
    CFileMap back;
    ASSERT_EQ(LoadTreeData(stg.get(), back), S_OK);
    EXPECT_EQ(back, oneOfEach());
    EXPECT_EQ(SaveTreeData(nullptr, back), E_FAIL);
    EXPECT_EQ(LoadTreeData(nullptr, back), E_FAIL);
}

TEST(DataNavData, ADocumentOpenedForReadingGivesItsItems)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tree.stg"));
    {
        // The inner block releases the writing storage before the file is opened again, as both
        // opens ask for exclusive sharing.
        ComPtr<IStorage> stg;
        ASSERT_EQ(StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, stg.put()),
                  S_OK);
        ASSERT_EQ(SaveTreeData(stg.get(), oneOfEach()), S_OK);
        ASSERT_EQ(stg->Commit(0), S_OK);
    }
    ComPtr<IStorage> readOnly;
    ASSERT_EQ(StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, readOnly.put()), S_OK);
    CFileMap back;
    ASSERT_EQ(LoadTreeData(readOnly.get(), back), S_OK);
    EXPECT_EQ(back, oneOfEach());
}

TEST(DataNavData, NamesAreOrderedByTheirUtf8Bytes)
{
    CFileMap files;
    // Added out of order on purpose. "A10" comes before "A2" because the byte of 1 is below that
    // of 2, capitals come before small letters, and the accented name is last because its first
    // byte, C3, is above all ASCII.
    for (const char* name : {"\xC3\xA9t\xC3\xA9", "b", "B", "a", "A10", "A2"})
        files[QString::fromUtf8(name)].saved = FALSE;
    QStringList order;
    for (const auto& [name, item] : files)
        order << name;
    EXPECT_EQ(order, QStringList({"A10", "A2", "B", "a", "b", QString::fromUtf8("\xC3\xA9t\xC3\xA9")}));
    auto stg = Testing::memoryStorage();
    ASSERT_EQ(SaveTreeData(stg.get(), files), S_OK);
    CFileMap back;
    ASSERT_EQ(LoadTreeData(stg.get(), back), S_OK);
    EXPECT_EQ(back, files);
}

TEST(DataNavData, DamagedStreamsFailAndKeepTheItems)
{
    // Counts are stored low byte first, so FFFFFF7F asks for 0x7FFFFFFF storages and 00000010 for
    // 0x10000000 data sets. The last case announces two files but ends after the first.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"no stream", {}},
        {"file count beyond the stream", Testing::hexBytes("FFFFFFFF")},
        {"storage count beyond the stream", Testing::hexBytes("01000000 0166 01000000 FFFFFF7F")},
        {"data-set count beyond the stream",
         Testing::hexBytes("01000000 0166 01000000 01000000 0173 00000010")},
        {"two files counted, one stored", Testing::hexBytes("02000000 0166 01000000 00000000")},
    };
    for (const auto& c : cases) {
        auto stg = Testing::memoryStorage();
        // Empty bytes mean that no stream is made at all; an existing stream of length 0 is tried
        // by the loop of cuts below.
        if (!c.bytes.isEmpty())
            overwrite(stg.get(), c.bytes);
        // Starts with items, so that a load which cleared or partly filled the map before failing
        // would show.
        CFileMap kept = oneOfEach();
        EXPECT_EQ(LoadTreeData(stg.get(), kept), E_FAIL) << c.what;
        EXPECT_EQ(kept, oneOfEach()) << c.what;
    }
    // Every cut of a good stream fails.
    for (int size = 0; size < kOneOfEach.size(); ++size) {
        // Sizes run from 0 to 29 of the 30 bytes, so each field is cut at its start and inside it.
        auto stg = Testing::memoryStorage();
        overwrite(stg.get(), kOneOfEach.left(size));
        CFileMap kept;
        EXPECT_EQ(LoadTreeData(stg.get(), kept), E_FAIL) << size;
        EXPECT_TRUE(kept.empty()) << size;
    }
}
