// The walk over a control's "Data.1" storage: the names and order it makes and opens the storages
// in, where it stops, and how a data set's object is saved into its storage.
#include "Spectro/SpectrumComponents/SpectroControl/DataSetTree.h"

#include "Platform/Archive/Archive.h"
#include "Platform/Com/Unknown.h"
#include "Testing/StorageHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SpectroControl;

namespace {

// Child storages have to be opened with exclusive sharing, even for reading only.
constexpr DWORD kOpen = STGM_READ | STGM_SHARE_EXCLUSIVE;

// The result code is dropped: a storage that cannot be opened gives a null pointer, which the
// tests check, also where absence is what they expect.
ComPtr<IStorage> child(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> s;
    parent->OpenStorage(olestr(name), nullptr, kOpen, nullptr, 0, s.put());
    return s;
}

// Three data sets, each with a stream "N" that holds its number.
ComPtr<IStorage> treeOfThree()
{
    ComPtr<IStorage> root = Testing::memoryStorage();
    const HRESULT hr = WriteDataTree(root.get(), "header", 3, [](IStorage* set, int i) {
        return WriteWholeStream(set, QStringLiteral("N"), QByteArray::number(i));
    });
    // A failed write gives a null pointer, so callers assert on the tree before they use it.
    return SUCCEEDED(hr) ? root : ComPtr<IStorage>();
}

// The writer's result is first inspected through plain storage calls and only then read with
// ReadDataTree, so an error shared by writer and reader would not go unseen.
TEST(DataSetTree, WritesTheHeaderAndOneStorageADataSetAndReadsThemBackInOrder)
{
    ComPtr<IStorage> root = treeOfThree();
    ASSERT_TRUE(root);
    ComPtr<IStorage> data = child(root.get(), QStringLiteral("Data.1"));
    ASSERT_TRUE(data);
    EXPECT_EQ(Testing::streamBytes(data.get(), QStringLiteral("DataHeader.1")), "header");
    ComPtr<IStorage> second = child(data.get(), QStringLiteral("DataSet2.1"));
    ASSERT_TRUE(second);
    EXPECT_EQ(Testing::streamBytes(second.get(), QStringLiteral("N")), "2");

    std::vector<std::string> visits;
    const HRESULT hr = ReadDataTree(
        root.get(),
        [&](IStorage* d, int& count) {
            // The header callback sets how many data sets are visited. It answers 3 only for the
            // right header bytes, so being handed the wrong storage would leave the list of visits
            // empty.
            count = Testing::streamBytes(d, QStringLiteral("DataHeader.1")) == "header" ? 3 : 0;
            return S_OK;
        },
        [&](IStorage* set, int i) {
            // Each visit pairs the index the walk reports with the number stored in that set;
            // "2:2" shows that index 2 really opened the second set.
            visits.push_back(std::to_string(i) + ":" +
                             Testing::streamBytes(set, QStringLiteral("N")).toStdString());
            return S_OK;
        });
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(visits, (std::vector<std::string>{"1:1", "2:2", "3:3"}));
}

TEST(DataSetTree, TheFirstFailureEndsTheWalk)
{
    // Writing: the failure of the second data set is the result, and no third storage is made.
    ComPtr<IStorage> root = Testing::memoryStorage();
    std::vector<int> written;
    EXPECT_EQ(WriteDataTree(root.get(), "h", 3,
                            [&](IStorage*, int i) {
                                written.push_back(i);
                                return i == 2 ? STG_E_WRITEFAULT : S_OK;
                            }),
              STG_E_WRITEFAULT);
    EXPECT_EQ(written, (std::vector<int>{1, 2}));
    ComPtr<IStorage> data = child(root.get(), QStringLiteral("Data.1"));
    ASSERT_TRUE(data);
    // The walk ended at set 2, so the storage for set 3 must not exist, not even empty.
    EXPECT_FALSE(child(data.get(), QStringLiteral("DataSet3.1")));

    // Reading: a data set's failure; a header that announces more data sets than are stored; a
    // header that says nothing is stored, or does not read; no "Data.1" at all.
    ComPtr<IStorage> three = treeOfThree();
    ASSERT_TRUE(three);
    // One reading scenario over the same stored tree. Sets count from 1, so a failingSet of 0
    // means that none fails.
    struct Case {
        const char* what;
        int announced;
        HRESULT header;
        int failingSet;
        HRESULT result;
        std::vector<int> visited;
    };
    // With 4 announced and 3 stored, sets 1 to 3 are visited and opening the fourth gives
    // STG_E_READFAULT. S_FALSE from the header is a success code, yet it ends the walk and is
    // passed on, without a visit although the count says 3.
    const Case cases[] = {
        {"a data set fails", 3, S_OK, 2, STG_E_DOCFILECORRUPT, {1, 2}},
        {"one more announced than stored", 4, S_OK, 0, STG_E_READFAULT, {1, 2, 3}},
        {"nothing stored", 3, S_FALSE, 0, S_FALSE, {}},
        {"the header does not read", 3, STG_E_READFAULT, 0, STG_E_READFAULT, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> visited;
        const HRESULT hr = ReadDataTree(
            three.get(),
            [&](IStorage*, int& count) {
                count = c.announced;
                return c.header;
            },
            [&](IStorage*, int i) {
                visited.push_back(i);
                return i == c.failingSet ? STG_E_DOCFILECORRUPT : S_OK;
            });
        EXPECT_EQ(hr, c.result) << c.what;
        EXPECT_EQ(visited, c.visited) << c.what;
    }
    ComPtr<IStorage> empty = Testing::memoryStorage();
    bool headerRead = false;
    EXPECT_TRUE(FAILED(ReadDataTree(
        empty.get(),
        [&](IStorage*, int&) {
            headerRead = true;
            return S_OK;
        },
        [](IStorage*, int) { return S_OK; })));
    // Without "Data.1" there is nothing to hand to the header callback, so it must not have run.
    EXPECT_FALSE(headerRead);
}

// Records the calls a save makes; fails the one named.
class RecordingObject final : public Platform::Com::ComObject<IPersistStorage> {
public:
    std::string calls;
    // Holds the letter of the call that is to fail; 0 matches no letter, so every call succeeds.
    char failing = 0;

    // This and IsDirty leave no letter in the record, so the expected strings say nothing about
    // them.
    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT InitNew(IStorage*) override { return call('I'); }
    HRESULT Load(IStorage*) override { return call('L'); }
    HRESULT Save(IStorage*, BOOL) override { return call('S'); }
    HRESULT SaveCompleted(IStorage*) override { return call('C'); }
    HRESULT HandsOffStorage() override { return call('H'); }

private:
    HRESULT call(char c)
    {
        // The letter is added before the failure is decided, so a failing call still appears as
        // the last one in the record.
        calls += c;
        return c == failing ? STG_E_WRITEFAULT : S_OK;
    }
};

// The order is Save, HandsOffStorage, SaveCompleted, with InitNew ahead when asked for. The first
// failing call ends the sequence and its code is the result: a failure in HandsOffStorage gives
// "SH", without SaveCompleted.
TEST(DataSetTree, ADataSetObjectIsSavedIntoItsStorageAndKeepsIt)
{
    struct Case {
        bool initNew;
        char failing;
        HRESULT result;
        const char* calls;
    };
    const Case cases[] = {
        {false, 0, S_OK, "SHC"},
        {true, 0, S_OK, "ISHC"},
        {true, 'I', STG_E_WRITEFAULT, "I"},
        {false, 'S', STG_E_WRITEFAULT, "S"},
        {false, 'H', STG_E_WRITEFAULT, "SH"},
    };
    ComPtr<IStorage> storage = Testing::memoryStorage();
    for (const Case& c : cases) {
        // A new object for each case starts with an empty record.
        ComPtr<RecordingObject> object(new RecordingObject);
        object->failing = c.failing;
        EXPECT_EQ(SaveDataSetObject(object.get(), storage.get(), c.initNew), c.result) << c.calls;
        EXPECT_EQ(object->calls, c.calls);
    }
}

// Writes a name record and two points, then reads the points back. The mode starts at 0, so the 1
// found afterwards must come from the storage.
TEST(DataSetTree, ADataSetBeginsWithItsNameRecordAndItsPoints)
{
    ComPtr<IStorage> storage = Testing::memoryStorage();
    double x[2] = {400, 500}, y[2] = {0.25, 0.5};
    PointArrays points;
    points.Borrow(x, y, 2);
    ASSERT_EQ(WriteDataSetStreams(storage.get(), "name record", points, 1), S_OK);
    EXPECT_EQ(Testing::streamBytes(storage.get(), QStringLiteral("DataSetName.1")), "name record");
    PointArrays back;
    LONG mode = 0;
    ASSERT_EQ(ReadDataSetArrays(storage.get(), back, mode), S_OK);
    EXPECT_EQ(mode, 1);
    ASSERT_EQ(back.count(), 2);
    // 0.5 has an exact binary form, so an exact comparison holds in single precision as well as in
    // double.
    EXPECT_EQ(back.y()[1], 0.5);
}

TEST(DataSetTree, ArchivedRecordsReadBackAndAMissingOrDamagedOneSaysWhich)
{
    ComPtr<IStorage> storage = Testing::memoryStorage();
    const QByteArray record = Archived([](CArchive& ar) { ar << QStringLiteral("name") << qint32(7); });
    ASSERT_EQ(WriteWholeStream(storage.get(), QStringLiteral("R"), record), S_OK);
    // Three bytes cannot hold the record, so this stream opens but runs out while its fields are
    // read.
    ASSERT_EQ(WriteWholeStream(storage.get(), QStringLiteral("Short"), record.left(3)), S_OK);
    struct Case {
        const char* stream;
        quint64 maxBytes;
        HRESULT result;
    };
    // A limit one byte below the record's size gives the same code as a missing stream, while a
    // stream that is found but cut short gives a read fault.
    const Case cases[] = {
        {"R", 1024, S_OK},
        {"Missing", 1024, STG_E_FILENOTFOUND},
        {"R", quint64(record.size() - 1), STG_E_FILENOTFOUND}, // larger than allowed
        {"Short", 1024, STG_E_READFAULT},
    };
    for (const Case& c : cases) {
        QString name;
        qint32 number = 0;
        EXPECT_EQ(ReadArchived(storage.get(), QString::fromLatin1(c.stream), c.maxBytes,
                               [&](CArchive& ar) { ar >> name >> number; }),
                  c.result)
            << c.stream << " " << c.maxBytes;
        // The values are compared only after a successful read; a failed one promises nothing
        // about them.
        if (c.result == S_OK) {
            EXPECT_EQ(name, QStringLiteral("name"));
            EXPECT_EQ(number, 7);
        }
    }
}

} // namespace
