/*
 * Checks how a data set stores its rows in COM structured storage and how it manages them in
 * memory. The storage tests typically save a set built by makeSet, inspect or overwrite single
 * streams, and load again to see what survives. A contents stream holds the set's name and row
 * count, while each row has a numbered stream of its own, so damage can be placed exactly. The
 * in-memory tests add, move, remove and list rows, which are numbered from 1. Sets and rows are
 * reference counted, and TestRow::live shows whether rows were let go.
 */
#include "TestRows.h"

#include "Platform/Com/Runtime.h"
#include "Testing/TestEnvironment.h"

#include <QtEndian>

using namespace TevGridTest;

namespace GridDataTesting {

class GridDataTest : public Testing::TempEnvTest {
protected:
    // A member rather than a local, so the registration is in place before each test body starts
    // and lasts until the test is over.
    ClassRegistration classes;
};

// Fixes the byte order whatever the host uses: le32(7) gives 07 00 00 00.
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Lets WriteClassStm itself produce the expected 16 bytes, so the comparison does not depend on
// how a CLSID is laid out in memory. The bytes are fetched while the stream is still open, because
// TRUE ties the memory to the stream's lifetime.
QByteArray clsidBytes(REFCLSID clsid)
{
    ComPtr<IStream> s;
    CreateStreamOnHGlobal(nullptr, TRUE, s.put());
    WriteClassStm(s.get(), clsid);
    QByteArray bytes;
    GetHGlobalFromStream(s.get(), &bytes);
    return bytes;
}

TEST_F(GridDataTest, SavedSetHasTheContentsAndRowStreamsByteForByteAndLoadsInTheSameOrder)
{
    ComPtr<IStorage> root = memoryStorage();
    TestDataset* set = makeSet(2, QStringLiteral("Kinetics"));
    // Index 1 is row 2, whose stream is Row.00002; a tag other than zero makes its place in the
    // bytes visible.
    set->m_rows[1]->m_nRowTag = 7;
    ASSERT_EQ(set->SaveHelper(root.get(), QStringLiteral("Data")), S_OK);
    EXPECT_FALSE(set->Dirty());
    set->Release();

    ComPtr<IStorage> sub;
    ASSERT_EQ(root->OpenStorage(olestr(QStringLiteral("Data")), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                nullptr, 0, sub.put()),
              S_OK);
    CLSID stored;
    ReadClassStg(sub.get(), &stored);
    EXPECT_EQ(stored, kSetClsid);
    // The expected stream is 17 bytes: a 32-bit 1, the length byte 8, the eight letters of the
    // name, and the row count 2.
    EXPECT_EQ(streamBytes(sub.get(), QStringLiteral("DatasetContents")),
              le32(1) + QByteArray("\x08Kinetics") + le32(2));

    const QByteArray row2 = streamBytes(sub.get(), QStringLiteral("Row.00002"));
    // A row stream starts with the class id in bytes 0 to 15. The tag follows in bytes 16 to 19,
    // and the name starts at byte 20 with its own length byte.
    EXPECT_EQ(row2.left(16), clsidBytes(kRowClsid));
    EXPECT_EQ(row2.mid(16, 4), le32(7)); // the row tag comes first
    EXPECT_EQ(row2.mid(20, 3), QByteArray("\x02r2"));
    EXPECT_TRUE(streamBytes(sub.get(), QStringLiteral("Row.00003")).isEmpty());
    // The substorage was opened for exclusive access, so it has to be closed before LoadHelper
    // opens the same element.
    sub.reset();

    CGridDataset* loaded = nullptr;
    ASSERT_EQ(CGridDataset::LoadHelper(root.get(), QStringLiteral("Data"), &loaded), S_OK);
    // LoadHelper returns a base pointer; the cast proves that the concrete class was created
    // again, not just some data set.
    ASSERT_NE(dynamic_cast<TestDataset*>(loaded), nullptr);
    EXPECT_EQ(loaded->Name(), QStringLiteral("Kinetics"));
    EXPECT_EQ(rowNames(*loaded), (QStringList{QStringLiteral("r1"), QStringLiteral("r2")}));
    auto* r2 = static_cast<TestRow*>(loaded->DataByRow(2));
    EXPECT_EQ(r2->m_nRowTag, 7);
    EXPECT_DOUBLE_EQ(r2->m_value, 3.0);
    EXPECT_EQ(r2->m_note, QStringLiteral("note 2"));
    EXPECT_FALSE(loaded->Dirty());
    EXPECT_TRUE(loaded->LostRows().empty());
    loaded->Release();
    // Only the set's last Release came before this, so a zero count means that the set gave up its
    // references to the rows.
    EXPECT_EQ(TestRow::live, 0);
}

TEST_F(GridDataTest, MissingOrDamagedRowStreamsLoseOnlyThoseRowsAndAreReported)
{
    ComPtr<IStorage> root = memoryStorage();
    TestDataset* set = makeSet(4);
    ASSERT_EQ(set->Save(root.get(), FALSE), S_OK);
    set->Release();
    ASSERT_EQ(root->DestroyElement(olestr(QStringLiteral("Row.00002"))), S_OK);
    // Two bytes cannot even fill the 16-byte class id at the head of a row stream, so reading row
    // 4 has to fail.
    writeStream(root.get(), QStringLiteral("Row.00004"), QByteArray("\x01\x02", 2)); // cut short

    auto* loaded = new TestDataset;
    ASSERT_EQ(loaded->Load(root.get()), S_OK);
    EXPECT_EQ(rowNames(*loaded), (QStringList{QStringLiteral("r1"), QStringLiteral("r3")}));
    // Lost rows are listed by their stored numbers, not by position in the loaded set: r3 is now
    // the second row, yet the gaps are still 2 and 4.
    EXPECT_EQ(loaded->LostRows(), (std::vector<UINT>{2, 4}));
    EXPECT_EQ(loaded->LostRowCount(), 2u);
    loaded->Release();
}

TEST_F(GridDataTest, AStoredCountFarBeyondTheRowStreamsDoesNotDriveTheLoad)
{
    ComPtr<IStorage> root = memoryStorage();
    TestDataset* set = makeSet(3);
    ASSERT_EQ(set->Save(root.get(), FALSE), S_OK);
    set->Release();
    // The count says four billion rows; only three streams are there.
    writeStream(root.get(), QStringLiteral("DatasetContents"),
                le32(1) + QByteArray("\x03Set") + le32(0xFFFFFFF0));

    auto* loaded = new TestDataset;
    ASSERT_EQ(loaded->Load(root.get()), S_OK);
    EXPECT_EQ(loaded->RowCount(), 3u);
    // The rows promised beyond the three are reported as lost, with a bounded list.
    EXPECT_EQ(loaded->LostRowCount(), 0xFFFFFFF0u - 3);
    // The count covers all lost rows, 4294967280 - 3 = 4294967277, but the list stops at
    // kLostRowsListed, so a damaged count cannot make it grow without limit. It begins with 4, the
    // first number after the three rows that loaded.
    EXPECT_EQ(loaded->LostRows().size(), CGridDataset::kLostRowsListed);
    EXPECT_EQ(loaded->LostRows().front(), 4u);
    loaded->Release();
}

TEST_F(GridDataTest, ASmallerSetSavedOverALargerOneLeavesNoRowStreamsOfTheOldOne)
{
    ComPtr<IStorage> root = memoryStorage();
    TestDataset* large = makeSet(4);
    ASSERT_EQ(large->Save(root.get(), FALSE), S_OK);
    large->Release();
    // A stream that does not belong to the set; the next save must clear away old row streams
    // without touching this one.
    writeStream(root.get(), QStringLiteral("Notes"), QByteArray("kept"));
    // Saved into the same storage with one row, so Row.00002 to Row.00004 are left over from the
    // larger set and have to go.
    TestDataset* small = makeSet(1);
    ASSERT_EQ(small->Save(root.get(), FALSE), S_OK);
    small->Release();

    QStringList elements;
    ComPtr<IEnumSTATSTG> e;
    ASSERT_EQ(root->EnumElements(0, nullptr, 0, e.put()), S_OK);
    STATSTG st;
    while (e->Next(1, &st, nullptr) == S_OK) {
        elements << statName(st);
        // The enumerator allocates a name for each element it returns, so it is freed inside the
        // loop before st is filled again.
        FreeStatName(st);
    }
    // The enumeration order is not part of what is tested, so the names are sorted before they are
    // compared.
    elements.sort();
    EXPECT_EQ(elements, (QStringList{QStringLiteral("DatasetContents"), QStringLiteral("Notes"),
                                     QStringLiteral("Row.00001")}));
    // Even when the stored count is damaged upward, the old rows cannot come back.
    writeStream(root.get(), QStringLiteral("DatasetContents"), le32(1) + QByteArray("\x03Set") + le32(4));
    auto* loaded = new TestDataset;
    ASSERT_EQ(loaded->Load(root.get()), S_OK);
    EXPECT_EQ(rowNames(*loaded), QStringList{QStringLiteral("r1")});
    loaded->Release();
}

TEST_F(GridDataTest, ADamagedSetReportsTheFileAndWhatIsWrong)
{
    const QString path = env().homeDir() + QStringLiteral("/run.kin");
    {
        // The block closes all storages before the file is opened again below; the root was
        // created for exclusive access, which would make a second open fail.
        ComPtr<IStorage> file;
        ASSERT_EQ(StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, file.put()), S_OK);
        TestDataset* set = makeSet(2, QStringLiteral("Kinetics"));
        ASSERT_EQ(set->SaveHelper(file.get(), QStringLiteral("Set1")), S_OK);
        set->Release();
        ComPtr<IStorage> sub;
        ASSERT_EQ(file->OpenStorage(olestr(QStringLiteral("Set1")), nullptr,
                                    STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, sub.put()),
                  S_OK);
        // The name's length says 200 bytes; 3 follow.
        writeStream(sub.get(), QStringLiteral("DatasetContents"), le32(1) + QByteArray("\xc8Kin"));
        sub.reset();
        ASSERT_EQ(file->Commit(0), S_OK);
    }
    ComPtr<IStorage> file;
    ASSERT_EQ(StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, file.put()), S_OK);
    CGridDataset* loaded = nullptr;
    // Empties the error slot first, so the description read below must come from this load.
    ClearErrorInfo();
    EXPECT_EQ(CGridDataset::LoadHelper(file.get(), QStringLiteral("Set1"), &loaded), E_FAIL);
    // A failed load leaves the output pointer null, so there is nothing to release here.
    EXPECT_EQ(loaded, nullptr);
    ErrorInfo info;
    ASSERT_TRUE(GetErrorInfo(info));
    EXPECT_TRUE(info.description.contains(path)) << qPrintable(info.description);
    EXPECT_TRUE(info.description.contains(QStringLiteral("Set1\\DatasetContents"))) << qPrintable(info.description);
    EXPECT_TRUE(info.description.contains(QStringLiteral("ends too early"))) << qPrintable(info.description);

    // A set whose contents stream is missing names the file and the stream.
    ComPtr<IStorage> memory = memoryStorage();
    auto* empty = new TestDataset;
    EXPECT_EQ(empty->Load(memory.get()), E_FAIL);
    ASSERT_TRUE(GetErrorInfo(info));
    EXPECT_TRUE(info.description.contains(QStringLiteral("\"DatasetContents\" is missing")))
        << qPrintable(info.description);
    empty->Release();
}

TEST_F(GridDataTest, LoadWithoutContentsStreamFailsAndChangesNothing)
{
    ComPtr<IStorage> root = memoryStorage();
    TestDataset* set = makeSet(2);
    // The storage is empty, so the load fails for want of a contents stream. It must do so before
    // it drops the rows already in the set, which is why two rows are still expected at the end.
    EXPECT_EQ(set->Load(root.get()), E_FAIL);
    EXPECT_EQ(set->Load(nullptr), E_FAIL);
    EXPECT_EQ(set->Save(nullptr, FALSE), E_FAIL);
    EXPECT_EQ(set->RowCount(), 2u);
    set->Release();
}

TEST_F(GridDataTest, AddingANameThatDiffersOnlyInCaseReplacesTheRowAndReleasesTheOldOne)
{
    TestDataset* set = makeSet(3);
    // Resets the state left by building the set, so Dirty() below answers for the replacement
    // alone.
    set->OnResetState();
    EXPECT_EQ(set->AddData(new TestRow(QStringLiteral("R2"), 99)), CGridDataset::replaced);
    // Three rows plus the new one minus the replaced one gives 3. The set takes over the caller's
    // reference to an added row, which is why the test does not release any row itself.
    EXPECT_EQ(TestRow::live, 3);
    EXPECT_TRUE(set->Dirty());
    // The new row takes the old one's position and brings its own spelling, so the order stays and
    // r2 becomes R2.
    EXPECT_EQ(rowNames(*set),
              (QStringList{QStringLiteral("r1"), QStringLiteral("R2"), QStringLiteral("r3")}));
    EXPECT_EQ(set->RowByName(QStringLiteral("r2")), 2u);
    EXPECT_EQ(set->AddData(nullptr), CGridDataset::failed);
    EXPECT_EQ(set->AddData(new TestRow(QStringLiteral("r4"), 1)), CGridDataset::added);
    EXPECT_EQ(set->RowByName(QStringLiteral("nothing")), CGridDataset::npos);
    set->Release();
    EXPECT_EQ(TestRow::live, 0);
}

TEST_F(GridDataTest, MoveRowsPutsTheBlockInFrontOfTheRowThatHadTheTargetNumber)
{
    // The target is a row number from before the move. In {1, 1, 4}, r1 lands in front of r4,
    // giving r2 r3 r1 r4 r5. A target past the end, 6 or 99, appends the block, and a reversed
    // range such as 3 to 2 moves nothing.
    struct Case {
        DWORD first, last, before;
        const char* order;
    } const cases[] = {
        {3, 4, 2, "r1 r3 r4 r2 r5"}, {1, 1, 4, "r2 r3 r1 r4 r5"},  {2, 3, 6, "r1 r4 r5 r2 r3"},
        {4, 5, 1, "r4 r5 r1 r2 r3"}, {2, 2, 99, "r1 r3 r4 r5 r2"}, {3, 2, 1, "r1 r2 r3 r4 r5"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh set, so no move builds on the one before.
        TestDataset* set = makeSet(5);
        set->MoveRows(c.first, c.last, c.before);
        EXPECT_EQ(rowNames(*set).join(u' '), QString::fromLatin1(c.order))
            << c.first << "-" << c.last << " to " << c.before;
        set->Release();
    }
}

TEST_F(GridDataTest, LongNamesUseTheWideLengthPrefix)
{
    ComPtr<IStorage> root = memoryStorage();
    TestDataset* set = makeSet(0, QString(300, u'n'));
    ASSERT_EQ(set->Save(root.get(), FALSE), S_OK);
    set->Release();
    const QByteArray contents = streamBytes(root.get(), QStringLiteral("DatasetContents"));
    // A 300-character name does not fit the single length byte, so the byte FF comes first and the
    // length follows in two bytes, low byte first: 300 is 0x012C, stored as 2C 01.
    EXPECT_EQ(contents.mid(4, 3), QByteArray("\xFF\x2C\x01", 3));
    EXPECT_EQ(contents.size(), 4 + 3 + 300 + 4);
}

TEST_F(GridDataTest, ListOfRowsGivesNamesOfValidRowsOnly)
{
    TestDataset* set = makeSet(3);
    Platform::Com::Variant out;
    // With three rows the valid numbers are 1 to 3, so none of these names a row. The call then
    // reports failure and leaves the output empty instead of returning an array without elements.
    std::vector<DWORD> invalid{0, 7, 0xFFFFFFFF};
    EXPECT_FALSE(set->GetListOfRows(&out, &invalid));
    EXPECT_EQ(out.vt, VT_EMPTY);

    // Row 9 is dropped and the others keep the requested order, not the set's: r3 then r1, in an
    // array with bounds 0 to 1.
    std::vector<DWORD> some{3, 9, 1};
    ASSERT_TRUE(set->GetListOfRows(&out, &some));
    ASSERT_EQ(out.vt, VT_ARRAY | VT_BSTR);
    LONG lower = -1, upper = -1;
    SafeArrayGetLBound(out.parray, 1, &lower);
    SafeArrayGetUBound(out.parray, 1, &upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 1);
    BSTR first = nullptr;
    LONG i = 0;
    SafeArrayGetElement(out.parray, &i, &first);
    EXPECT_EQ(QStringFromBSTR(first), QStringLiteral("r3"));
    // SafeArrayGetElement hands out a copy of the string, which the caller has to free.
    SysFreeString(first);
    EXPECT_FALSE(set->GetListOfRows(nullptr, nullptr));
    set->Release();
}

TEST_F(GridDataTest, RemoveByRowAndNameAndInterfacesOfRows)
{
    TestDataset* set = makeSet(3);
    // The cast selects the overload that removes by row number; the calls with a string remove by
    // name, ignoring case. Rows 2 and 3 go this way, leaving one live row.
    EXPECT_TRUE(set->Remove(DWORD(2)));
    EXPECT_FALSE(set->Remove(DWORD(9)));
    EXPECT_TRUE(set->Remove(QStringLiteral("R3")));
    EXPECT_FALSE(set->Remove(QStringLiteral("r3")));
    EXPECT_EQ(TestRow::live, 1);

    // Starts as a pointer that is neither null nor valid, so the call has to store a real one. The
    // interface comes with a reference that the caller releases.
    IUnknown* unknown = reinterpret_cast<IUnknown*>(1);
    EXPECT_TRUE(set->GetInterface(QStringLiteral("r1"), IPersistStream::iid, &unknown));
    ASSERT_NE(unknown, nullptr);
    unknown->Release();
    // At this point unknown still holds the pointer released above; a failed lookup must set it to
    // null, not leave it stale.
    EXPECT_FALSE(set->GetInterface(QStringLiteral("zz"), IPersistStream::iid, &unknown));
    EXPECT_EQ(unknown, nullptr);
    // Without a row name the request goes to the set itself.
    EXPECT_TRUE(set->GetInterface(IPersistStorage::iid, &unknown));
    unknown->Release();
    set->RemoveAll();
    EXPECT_EQ(TestRow::live, 0);
    set->Release();
}

} // namespace GridDataTesting
