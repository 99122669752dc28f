/*
 * Writes enzyme data sets into storages held in memory and compares the resulting streams with
 * bytes built by hand, then loads them back and checks what arrived. The helpers below fill a set
 * with fixed values and build the matching bytes, so fillHeader goes with currentHeader, and
 * fillSet with twoRecords and typedResults; a change to one side needs the same change to the
 * other. Loading a header depends on a version source, which the tests supply through FakeVersion.
 * The later tests remove elements, forge counts and make writes fail, to pin down what a set and
 * its storage hold after an error.
 */
#include "Spectro/KineticsComponents/EnzymeData/EnzymeData.h"
#include "Spectro/KineticsComponents/EnzymeData/tests/EnzymeTestSupport.h"

#include "Platform/Resources/Resources.h"
#include "Testing/AllocationWatch/AllocationWatch.h"
#include "Testing/FaultyStorage.h"
#include "Testing/StorageHelpers.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

using namespace EnzymeTest;
using Testing::memoryStorage;
using Testing::streamBytes;

namespace {

// A nested storage can only be opened with exclusive sharing. The pointer to it therefore has to
// be released before the same storage is opened again, which is why some tests below use inner
// scopes or reset a pointer.
constexpr DWORD kReadWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Gives the names of the direct children only, sorted, because the enumerator promises no order. A
// storage that cannot be enumerated gives an empty list, which then fails the caller's comparison.
QStringList elementNames(IStorage* storage)
{
    QStringList names;
    ComPtr<IEnumSTATSTG> e;
    if (FAILED(storage->EnumElements(0, nullptr, 0, e.put())))
        return names;
    STATSTG st;
    // Asking for one element at a time is what permits the null fetched-count argument. The loop
    // ends on the first result other than S_OK, which includes the S_FALSE at the end of the list.
    while (e->Next(1, &st, nullptr) == S_OK) {
        names.append(statName(st));
        // The enumerator allocates each name and leaves it to the caller to free, so this has to
        // follow the copy into the list.
        FreeStatName(st);
    }
    names.sort();
    return names;
}

// Bytes as hexadecimal text, so that a difference shows where it is.
std::string hex(const QByteArray& bytes)
{
    return bytes.toHex(' ').toStdString();
}

// Works on its own copy, so an expected list can be built by appending names to a shared one and
// still match the sorted output of elementNames.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The result of the open is not reported; callers pass the name of a storage that they have just
// saved.
ComPtr<IStorage> subStorage(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> out;
    parent->OpenStorage(olestr(name), nullptr, kReadWrite, nullptr, 0, out.put());
    return out;
}

// Returns void because ASSERT_TRUE needs it. A failed assertion leaves this helper only, and the
// calling test carries on with the failure recorded.
void putStream(IStorage* storage, const QString& name, const QByteArray& bytes)
{
    ASSERT_TRUE(SUCCEEDED(WriteWholeStream(storage, name, bytes))) << qPrintable(name);
}

// A header with every item, and the set that gives it.
void fillHeader(CKineDataBase& set)
{
    set.SetDataSetName(QStringLiteral("Set 1"));
    set.SetUserInformation(TevUtil::CIntlDateTime(45000.5), QStringLiteral("Ann"), QStringLiteral("notes"),
                           QStringLiteral("Reg"), 1);
    set.SetDataState(3);
    set.m_nOwnerFlag = 1;
    set.m_strSoftwareName = QStringLiteral("Orvexa");
    set.m_strSoftwareVersion = QStringLiteral("2.0");
    set.m_strHeaderTextA = QStringLiteral("RX-230");
    set.m_strHeaderTextB = QStringLiteral("UV");
    set.m_pairKeys = {QStringLiteral("Cell")};
    set.m_pairValues = {QStringLiteral("SN1")};
}

// The five leading items that the short and the full header have in common. The first argument of
// date is the status; 0 reads back as CIntlDateTime::valid.
QByteArray firstItems()
{
    return Bytes().text("Set 1").date(0, 45000.5).text("Ann").text("notes").text("Reg");
}

// The full layout, in stream order: after the shared items come user number 1, data state 3 and
// owner flag 1, then the four texts and the pairs. The pair part takes the last 13 bytes: 4 for
// the count, 5 for Cell with its length byte and 4 for SN1 with its own. Two tests cut off exactly
// these 13 bytes, so changing the pair texts means changing that number too.
QByteArray currentHeader()
{
    return Bytes()
        .append(firstItems())
        .i32(1)
        .i32(3)
        .i32(1)
        .text("Orvexa")
        .text("2.0")
        .text("RX-230")
        .text("UV")
        .i32(1)
        .text("Cell")
        .text("SN1");
}

// A Michaelis-Menten set with two records, a history and typed-in constants on transform 2.
void fillSet(CMMBaseDataSet& set)
{
    fillHeader(set);
    set.AddActivityData(QStringLiteral("A"), 0.5, 0, 2.1, 1);
    set.AddActivityData(QStringLiteral("B"), 1, 0.25, 3.2, 2);
    set.AddHistoryEvent(
        Spectrum::CHistoryEvent(0, 45000.5, 1, QStringLiteral("Ann"), QStringLiteral("created")));
    set.AddHistoryEvent(
        Spectrum::CHistoryEvent(4, 45000.75, 1, QStringLiteral("Ann"), QStringLiteral("fitted")));
    // Only transform 2 receives a result; the other three stay invalid and are stored as zeros.
    // Typing in Vmax 10 and Km 2 also sets the remaining figures, which typedResults expects as
    // 10, -2 and 1.
    set.SetOutputValues(2, 10.0, 2.0);
}

// The record stream starts with a 32-bit count, followed by the records in the order in which
// fillSet added them.
QByteArray twoRecords()
{
    return Bytes().i32(2).activity("A", 0.5, 0, 2.1, 1).activity("B", 1, 0.25, 3.2, 2);
}

// Four results of which transform 2 holds Vmax 10, Km 2 typed in.
QByteArray typedResults()
{
    // A result is a 32-bit validity flag and five doubles in the order of GetOutputValues, so 4 +
    // 5 * 8 = 44 bytes, and the four of them take 176.
    Bytes b;
    for (int t = 0; t < 4; ++t) {
        if (t == 2)
            b.result(1, 10, 2, 10, -2, 1);
        else
            b.result(0, 0, 0, 0, 0, 0);
    }
    return b;
}

} // namespace

// Checks the writer against fixed bytes before the reader is tried on its output, so that an error
// made alike in both cannot pass as a good round trip.
TEST(EnzymeStorage, HeaderOfTheCurrentFormatByteForByte)
{
    auto root = memoryStorage();
    CMMDataSet set;
    fillHeader(set);
    set.SaveDataSetHdrInfo(QStringLiteral("Hdr"), root.get());
    EXPECT_EQ(hex(streamBytes(root.get(), QStringLiteral("Hdr"))), hex(currentHeader()));

    FakeVersion version;
    CMMDataSet back;
    // Has to come before the load: the version decides which items are read, and without a source
    // LoadDataSetHdrInfo throws.
    back.SetVersionSource(&version);
    back.LoadDataSetHdrInfo(QStringLiteral("Hdr"), root.get());
    TevUtil::CIntlDateTime time;
    QString t1, t2, t3;
    int number = 0;
    back.GetUserInformation(time, t1, t2, t3, number);
    EXPECT_EQ(back.GetDataSetName(), QStringLiteral("Set 1"));
    EXPECT_EQ(double(time), 45000.5);
    EXPECT_EQ(time.GetStatus(), TevUtil::CIntlDateTime::valid);
    EXPECT_EQ(QStringList({t1, t2, t3}), QStringList({"Ann", "notes", "Reg"}));
    EXPECT_EQ(number, 1);
    EXPECT_EQ(back.GetDataState(), 3);
    EXPECT_EQ(back.m_nOwnerFlag, 1);
    EXPECT_EQ(QStringList({back.m_strSoftwareName, back.m_strSoftwareVersion, back.m_strHeaderTextA,
                           back.m_strHeaderTextB}),
              QStringList({"Orvexa", "2.0", "RX-230", "UV"}));
    EXPECT_EQ(back.m_pairKeys, QStringList{"Cell"});
    EXPECT_EQ(back.m_pairValues, QStringList{"SN1"});

    // Pair arrays of different lengths are stored as no pairs; a header without pairs ends with 0.
    set.m_pairValues.append(QStringLiteral("extra"));
    set.SaveDataSetHdrInfo(QStringLiteral("Hdr"), root.get());
    const QByteArray unpaired = streamBytes(root.get(), QStringLiteral("Hdr"));
    // With one key against two values, the 13 bytes of the pair part give way to a 4-byte zero
    // count, so the header ends up 9 bytes shorter and neither list is stored in part.
    EXPECT_EQ(hex(unpaired), hex(currentHeader().left(currentHeader().size() - 13) + Bytes().i32(0).bytes()));
}

// Runs one short header through two version numbers. Version 287 resets the items that the stream
// lacks to defaults, while 289 leaves them as the set had them.
TEST(EnzymeStorage, HeadersOfOlderAndNewerFormats)
{
    // pairsKept also stands for the first header text, which is cleared or kept together with the
    // pairs.
    struct Case {
        DWORD version;
        QByteArray bytes;
        int userNumber, ownerFlag;
        const char* softwareName;
        const char* softwareVersion;
        bool pairsKept;
    };
    // Here the data state follows the five shared items directly. The full layout has the user
    // number in that place, so reading with the wrong version would take 3 for the user number.
    const QByteArray shortHeader = Bytes().append(firstItems()).i32(3);
    const Case cases[] = {
        {287, shortHeader, 0, 0, "Orvexa", "1.1X 以前", false},
        // A newer file: items 6 and 8 on are neither read nor changed.
        {289, shortHeader, 5, 9, "mine", "9.9", true},
    };
    for (const Case& c : cases) {
        auto root = memoryStorage();
        putStream(root.get(), QStringLiteral("Hdr"), c.bytes);
        CMMDataSet set;
        // The set is given values unlike both the stream and the defaults, so that a reset item
        // and an untouched one can be told apart: user number 5 becomes 0 for version 287 and
        // stays 5 for 289.
        set.SetUserInformation({}, {}, {}, {}, 5);
        set.m_nOwnerFlag = 9;
        set.m_strSoftwareName = QStringLiteral("mine");
        set.m_strSoftwareVersion = QStringLiteral("9.9");
        set.m_strHeaderTextA = QStringLiteral("A");
        set.m_pairKeys = {QStringLiteral("k")};
        set.m_pairValues = {QStringLiteral("v")};
        FakeVersion version(c.version);
        set.SetVersionSource(&version);
        set.LoadDataSetHdrInfo(QStringLiteral("Hdr"), root.get());
        TevUtil::CIntlDateTime time;
        QString t1, t2, t3;
        // Starts at a value that no case expects, so the check on the number also shows that
        // GetUserInformation wrote it.
        int number = -1;
        set.GetUserInformation(time, t1, t2, t3, number);
        SCOPED_TRACE(testing::Message() << "version " << c.version);
        EXPECT_EQ(set.GetDataSetName(), QStringLiteral("Set 1"));
        EXPECT_EQ(t3, QStringLiteral("Reg"));
        EXPECT_EQ(number, c.userNumber);
        EXPECT_EQ(set.GetDataState(), 3);
        EXPECT_EQ(set.m_nOwnerFlag, c.ownerFlag);
        EXPECT_EQ(set.m_strSoftwareName, QString::fromUtf8(c.softwareName));
        EXPECT_EQ(set.m_strSoftwareVersion, QString::fromUtf8(c.softwareVersion));
        EXPECT_EQ(set.m_strHeaderTextA.isEmpty(), !c.pairsKept);
        EXPECT_EQ(set.m_pairKeys.size(), c.pairsKept ? 1 : 0);
        EXPECT_EQ(set.m_pairValues.size(), c.pairsKept ? 1 : 0);
    }

    // Without a version source the header cannot be read, and nothing changes.
    auto root = memoryStorage();
    putStream(root.get(), QStringLiteral("Hdr"), currentHeader());
    CMMDataSet set;
    EXPECT_THROW(set.LoadDataSetHdrInfo(QStringLiteral("Hdr"), root.get()), CArchiveException);
    EXPECT_EQ(set.GetDataSetName(), QString());
}

// Strings from older files come in two encodings, wide and 8-bit, and both have to arrive as
// proper Unicode. One header mixes them to show that the choice is made for each string by its
// prefix.
TEST(EnzymeStorage, TextsOfOlderFilesAreDecoded)
{
    // A wide name (0xFF, 0xFFFE, then the length in characters and UTF-16) and an 8-bit text in the
    // legacy code page (1252: 0xE9 is é).
    const QByteArray bytes = Bytes()
                                 .append(QByteArray::fromHex("fffeff024100e900"))
                                 .date(0, 1)
                                 .append(QByteArray::fromHex("0363e961"))
                                 .text("")
                                 .text("")
                                 .i32(0);
    auto root = memoryStorage();
    putStream(root.get(), QStringLiteral("Hdr"), bytes);
    // The bytes above hold six items and end with the data state, which is the layout read for
    // version 287.
    FakeVersion version(287);
    CMMDataSet set;
    set.SetVersionSource(&version);
    set.LoadDataSetHdrInfo(QStringLiteral("Hdr"), root.get());
    // The length 2 counts characters, so four bytes follow it: 41 00 for A and E9 00 for é. Taking
    // it as a byte count would misplace the date and the items after it.
    EXPECT_EQ(set.GetDataSetName(), QStringLiteral("Aé"));
    TevUtil::CIntlDateTime time;
    QString t1, t2, t3;
    int number = 0;
    set.GetUserInformation(time, t1, t2, t3, number);
    EXPECT_EQ(t1, QStringLiteral("céa"));
}

// A single length byte reaches 254 at most, because 0xFF announces a longer form. A text of 255
// characters is the shortest to need it: FF, then the 16-bit length 255 with its low byte first,
// FF 00.
TEST(EnzymeStorage, LongTextsTakeTheLongLengthPrefix)
{
    auto root = memoryStorage();
    CMMDataSet set;
    set.SetDataSetName(QString(255, QLatin1Char('n')));
    set.SaveDataSetHdrInfo(QStringLiteral("Hdr"), root.get());
    const QByteArray bytes = streamBytes(root.get(), QStringLiteral("Hdr"));
    EXPECT_EQ(bytes.left(3), QByteArray::fromHex("ffff00"));
    EXPECT_EQ(bytes.mid(3, 255), QByteArray(255, 'n'));
}

// Saves the parts of a set one by one, each to a stream of its own, and checks size and content.
// The size checks catch a changed record layout even if the getters were to change along with it.
TEST(EnzymeStorage, RecordAndResultStreamsByteForByte)
{
    auto root = memoryStorage();
    CInhiDataSet set;
    // A set without records still writes a stream, holding just the count 0.
    set.SaveActivityDataArray(QStringLiteral("None"), root.get());
    EXPECT_EQ(streamBytes(root.get(), QStringLiteral("None")), Bytes().i32(0).bytes());
    fillSet(set);
    set.SaveActivityDataArray(QStringLiteral("Two"), root.get());
    EXPECT_EQ(hex(streamBytes(root.get(), QStringLiteral("Two"))), hex(twoRecords()));
    set.SaveMMOutputStream(QStringLiteral("MM"), root.get());
    EXPECT_EQ(streamBytes(root.get(), QStringLiteral("MM")).size(), 176);
    EXPECT_EQ(streamBytes(root.get(), QStringLiteral("MM")), typedResults());

    set.SetCommonSubstrate(2.5);
    set.SaveCommonSubstrate(QStringLiteral("CS"), root.get());
    // The value is preceded by a 32-bit flag, 1 here because a common substrate has been set.
    EXPECT_EQ(streamBytes(root.get(), QStringLiteral("CS")), Bytes().i32(1).f64(2.5).bytes());

    // Inhibitor results: the base record, then S and Ki.
    set.AddActivityData(QStringLiteral("C"), 2, 2, 1.5, 1);
    // The fit needs to run before the save, since fillSet leaves the inhibitor results invalid.
    // The record added just before it is not in the stream Two, which was written earlier.
    ASSERT_EQ(set.Update(2), 1);
    set.SaveInhiOutputStream(QStringLiteral("Inhi"), root.get());
    double v[7];
    // The fitted figures have no handy literal values, so the expected bytes are built from what
    // the getter returns. The test thus fixes order and layout, not the quality of the fit.
    ASSERT_EQ(set.GetInhibitorOutputValues(2, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), 1);
    Bytes inhibitor;
    for (int t = 0; t < 4; ++t) {
        if (t == 2)
            inhibitor.result(1, v[0], v[1], v[2], v[3], v[4]).f64(v[5]).f64(v[6]);
        else
            inhibitor.result(0, 0, 0, 0, 0, 0).f64(0).f64(0);
    }
    // Two more doubles after the 44-byte base make 60 bytes for a transform, 240 for four. The
    // Hill stream below has the same size.
    EXPECT_EQ(streamBytes(root.get(), QStringLiteral("Inhi")).size(), 240);
    EXPECT_EQ(streamBytes(root.get(), QStringLiteral("Inhi")), inhibitor.bytes());

    CHillDataSet hill;
    fillSet(hill);
    ASSERT_EQ(hill.Update(2), 1);
    hill.SaveHillOutputStream(QStringLiteral("Hill"), root.get());
    ASSERT_EQ(hill.GetHillOutputValues(2, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), 1);
    Bytes hillBytes;
    for (int t = 0; t < 4; ++t) {
        if (t == 2)
            hillBytes.result(1, v[0], v[1], v[2], v[3], v[4]).f64(v[5]).f64(v[6]);
        else
            hillBytes.result(0, 0, 0, 0, 0, 0).f64(0).f64(0);
    }
    EXPECT_EQ(streamBytes(root.get(), QStringLiteral("Hill")).size(), 240);
    EXPECT_EQ(streamBytes(root.get(), QStringLiteral("Hill")), hillBytes.bytes());

    // Reading appends records to those held.
    CMMDataSet target;
    target.AddActivityData(QStringLiteral("X"), 1, 0, 1, 1);
    target.AddActivityData(QStringLiteral("Y"), 2, 0, 1, 1);
    target.LoadActivityDataArray(QStringLiteral("Two"), root.get());
    // Two records held and two read make four, so index 3 is the second one from the stream, B
    // with weight 2.
    ASSERT_EQ(target.GetNoofActivityData(), 4);
    EXPECT_EQ(target.GetActivityData(3)->Name(), QStringLiteral("B"));
    EXPECT_EQ(target.GetActivityData(3)->Weight(), 2);
}

// SaveFile puts a whole set into one stream rather than a storage with several elements. The three
// kinds share the leading part, and the Hill and inhibitor kinds add their own data after it.
TEST(EnzymeStorage, SingleStreamFormOfEachKind)
{
    // This form has only the name, date and first two texts of the header. The third text, the
    // numbers, the software texts and the pairs are not part of it.
    const QByteArray shared = Bytes()
                                  .text("Set 1")
                                  .date(0, 45000.5)
                                  .text("Ann")
                                  .text("notes")
                                  .append(twoRecords())
                                  .append(typedResults());
    // fillSet types in a Michaelis-Menten result but runs no Hill or inhibitor fit, so the part
    // that belongs to those kinds is four invalid results of 60 zero bytes.
    QByteArray invalidFour;
    for (int t = 0; t < 4; ++t)
        invalidFour += Bytes().result(0, 0, 0, 0, 0, 0).f64(0).f64(0).bytes();

    CMMDataSet mm;
    CHillDataSet hill;
    CInhiDataSet inhibitor;
    inhibitor.SetCommonSubstrate(2);
    struct Case {
        CMMBaseDataSet* set;
        QByteArray own;
        CMMBaseDataSet* fresh;
    };
    CMMDataSet mmBack;
    CHillDataSet hillBack;
    CInhiDataSet inhibitorBack;
    // The part peculiar to each kind: nothing for the first, the results for Hill, and for the
    // inhibitor the common substrate flag and value ahead of its results.
    const Case cases[] = {
        {&mm, {}, &mmBack},
        {&hill, invalidFour, &hillBack},
        {&inhibitor, Bytes().i32(1).f64(2).append(invalidFour), &inhibitorBack},
    };
    for (const Case& c : cases) {
        fillSet(*c.set);
        auto root = memoryStorage();
        ASSERT_EQ(c.set->SaveFile(root.get(), QStringLiteral("Set")), 1);
        EXPECT_EQ(hex(streamBytes(root.get(), QStringLiteral("Set"))), hex(shared + c.own))
            << c.set->GetRuntimeClass()->m_lpszClassName;
        ASSERT_EQ(c.fresh->LoadFile(root.get(), QStringLiteral("Set")), 1);
        EXPECT_EQ(c.fresh->GetDataSetName(), QStringLiteral("Set 1"));
        EXPECT_EQ(c.fresh->GetNoofActivityData(), 2);
        EXPECT_EQ(c.fresh->IsOutputValid(2), c.set->IsOutputValid(2));
        EXPECT_EQ(c.fresh->GetHistoryCount(), 0); // the form carries no history
    }
    double s = 0;
    EXPECT_EQ(inhibitorBack.GetCommonSubstrate(&s), 1);
    EXPECT_EQ(s, 2);

    // An empty stream loads as nothing; a missing one fails; a short one fails and changes nothing.
    auto root = memoryStorage();
    putStream(root.get(), QStringLiteral("Empty"), {});
    // Losing one byte damages only the last result, while the name and both records are still
    // complete. That the set stays empty shows that nothing is applied until the whole stream has
    // been read.
    putStream(root.get(), QStringLiteral("Short"), shared.left(shared.size() - 1));
    CMMDataSet set;
    // Cleared beforehand so that the last check would notice if one of the three loads marked the
    // set as changed.
    set.SetDirtyFlag(0);
    EXPECT_EQ(set.LoadFile(root.get(), QStringLiteral("Empty")), 1);
    EXPECT_EQ(set.LoadFile(root.get(), QStringLiteral("Missing")), 0);
    EXPECT_EQ(set.LoadFile(root.get(), QStringLiteral("Short")), 0);
    EXPECT_EQ(set.GetNoofActivityData(), 0);
    EXPECT_EQ(set.GetDataSetName(), QString());
    EXPECT_EQ(set.GetDirtyFlag(), 0);
}

// Saves the three kinds side by side in one root, checks the names of the elements and the history
// bytes, then loads each set into a new object. The kinds differ in how loading treats results
// that were typed in.
TEST(EnzymeStorage, SaveAndLoadEachKind)
{
    auto root = memoryStorage();
    CMMDataSet mm;
    fillSet(mm);
    CHillDataSet hill;
    fillSet(hill);
    CInhiDataSet inhibitor;
    fillSet(inhibitor);
    inhibitor.SetCommonSubstrate(1);
    mm.Save(QStringLiteral("MM"), root.get());
    hill.Save(QStringLiteral("Hill"), root.get());
    inhibitor.Save(QStringLiteral("Inhi"), root.get());
    EXPECT_EQ(mm.GetDirtyFlag(), 0);
    EXPECT_EQ(elementNames(root.get()), QStringList({"Hill", "Inhi", "MM"}));
    // Written in alphabetical order, since it is compared directly with the sorted output of
    // elementNames.
    const QStringList common = {"ActivityDataStream", "DataSetHeaderStream", "HistoryStorage",
                                "MMOutputStream"};
    EXPECT_EQ(elementNames(subStorage(root.get(), "MM").get()), common);
    EXPECT_EQ(elementNames(subStorage(root.get(), "Hill").get()),
              sorted(QStringList(common) << "HillOutputStream"));
    EXPECT_EQ(elementNames(subStorage(root.get(), "Inhi").get()),
              sorted(QStringList(common) << "CommonSubstrate"
                                         << "InhiOutputStream"));
    auto history = subStorage(subStorage(root.get(), "MM").get(), "HistoryStorage");
    EXPECT_EQ(elementNames(history.get()), QStringList({"HistoryHdrStm", "HistoryStm", "HistoryVersionStm"}));
    // The history is spread over three streams: a version number as a float, the count of events,
    // and the events themselves without a count of their own.
    EXPECT_EQ(streamBytes(history.get(), "HistoryVersionStm"), Bytes().f32(1.0f).bytes());
    EXPECT_EQ(streamBytes(history.get(), "HistoryHdrStm"), Bytes().i32(2).bytes());
    EXPECT_EQ(streamBytes(history.get(), "HistoryStm"), Bytes()
                                                            .i32(0)
                                                            .date(0, 45000.5)
                                                            .i32(1)
                                                            .text("Ann")
                                                            .text("created")
                                                            .i32(4)
                                                            .date(0, 45000.75)
                                                            .i32(1)
                                                            .text("Ann")
                                                            .text("fitted")
                                                            .bytes());
    // HistoryStorage was opened for exclusive use, so it is let go here before Load has to open it
    // again.
    history = nullptr;

    FakeVersion version;
    CMMDataSet mmBack;
    mmBack.AddActivityData(QStringLiteral("held"), 1, 0, 1, 1);
    mmBack.AddActivityData(QStringLiteral("held2"), 2, 0, 1, 1);
    mmBack.Load(QStringLiteral("MM"), root.get(), &version);
    EXPECT_GT(version.m_asked, 0);
    EXPECT_EQ(mmBack.GetNoofActivityData(), 4); // appended after the two held
    EXPECT_EQ(mmBack.GetActivityData(2)->Name(), QStringLiteral("A"));
    EXPECT_EQ(mmBack.GetHistoryCount(), 2);
    // The next ID follows the largest one stored, 4, and not the number of events, which would
    // give 2 or 3.
    EXPECT_EQ(mmBack.GetNextHistoryID(), 5);
    EXPECT_EQ(mmBack.GetDirtyFlag(), 0);
    EXPECT_EQ(mmBack.m_pairKeys, QStringList{"Cell"});
    // The typed-in constants of transform 2 are replaced by the fit of the records.
    double vmax = 0, km = 0, a = 0, b = 0, r2 = 0;
    // The typed-in line has r2 exactly 1. A fit over four scattered records falls below that, so
    // r2 under 1 and a Vmax other than 10 both show that a fit took place.
    ASSERT_EQ(mmBack.GetOutputValues(2, &vmax, &km, &a, &b, &r2), 1);
    EXPECT_NE(vmax, 10);
    EXPECT_LT(r2, 1.0);
    // Without a version source the set's header can no longer be read: the source was reset.
    EXPECT_THROW(
        mmBack.LoadDataSetHdrInfo(QStringLiteral("DataSetHeaderStream"), subStorage(root.get(), "MM").get()),
        CArchiveException);

    CHillDataSet hillBack;
    hillBack.Load(QStringLiteral("Hill"), root.get(), &version);
    EXPECT_EQ(hillBack.IsOutputValid(2),
              1); // the stored Michaelis-Menten result is kept, the Hill fit redone
    ASSERT_EQ(hillBack.GetOutputValues(2, &vmax, &km, &a, &b, &r2), 1);
    // A Hill set keeps the typed Vmax 10 where the CMMDataSet loaded above replaced it, although
    // both were saved with the same figures.
    EXPECT_EQ(vmax, 10);

    CInhiDataSet inhibitorBack;
    inhibitorBack.Load(QStringLiteral("Inhi"), root.get(), &version);
    double s = 0;
    EXPECT_EQ(inhibitorBack.GetCommonSubstrate(&s), 1);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(inhibitorBack.IsOutputValid(2), 1);
    // Loading an inhibitor set does not make a result valid for a transform that had none when it
    // was saved.
    EXPECT_EQ(inhibitorBack.IsOutputValid(0), 0);
}

// A result that was valid when saved may be invalid after loading, since loading fits again. One
// case fails because of the records, the other because the result it builds on is invalid.
TEST(EnzymeStorage, LoadRefitsAndInvalidatesWhatNoLongerFits)
{
    auto root = memoryStorage();
    CMMDataSet mm;
    mm.AddActivityData(QStringLiteral("zero"), 0, 0, 1, 1); // S = 0: no Lineweaver-Burk fit
    mm.AddActivityData(QStringLiteral("b"), 1, 0, 2, 1);
    mm.AddActivityData(QStringLiteral("c"), 2, 0, 3, 1);
    // A typed-in result is accepted although these records allow no fit for transform 0, which
    // needs 1/S. Loading tries the fit, fails on S = 0 and drops the result.
    ASSERT_EQ(mm.SetOutputValues(0, 10.0, 2.0), 1);
    mm.Save(QStringLiteral("Set"), root.get());
    FakeVersion version;
    CMMDataSet back;
    back.Load(QStringLiteral("Set"), root.get(), &version);
    EXPECT_EQ(back.IsOutputValid(0), 0);
    // Transform 1 had no result before the save, so its validity comes from the fit made during
    // loading, which a record with S = 0 does not prevent.
    EXPECT_EQ(back.IsOutputValid(1), 1);

    // A Hill set whose stored Michaelis-Menten result became invalid loads an invalid Hill result.
    CHillDataSet hill;
    addRecords(hill, kSetAS, kSetAV);
    ASSERT_EQ(hill.SetOutputValues(1, 10.0, 2.0), 1);
    ASSERT_EQ(hill.Update(1), 1);
    // A Vmax of 0 is refused with 0, and the result that was valid until then becomes invalid. It
    // comes after Update so that a Hill fit has already been made when its base is lost.
    EXPECT_EQ(hill.SetOutputValues(1, 0.0, 2.0), 0);
    hill.Save(QStringLiteral("Hill"), root.get());
    CHillDataSet hillBack;
    hillBack.Load(QStringLiteral("Hill"), root.get(), &version);
    EXPECT_EQ(hillBack.IsOutputValid(1), 0);
    double v[7];
    EXPECT_EQ(hillBack.GetHillOutputValues(1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), 0);
}

// Removes one element at a time from a saved Hill set. Gaps inside the history are tolerated,
// whereas a missing history storage or a missing stream of the set itself stops the load.
TEST(EnzymeStorage, MissingElementsOfAStoredSet)
{
    struct Case {
        const char* storage; // "" for the set's own storage
        const char* element;
        bool throws;
        int events;
    };
    // Without its version stream the history still gives both events. Without the count or the
    // event stream it is taken as empty, even where the count that remains says 2.
    const Case cases[] = {
        {"HistoryStorage", "HistoryHdrStm", false, 0},
        {"HistoryStorage", "HistoryVersionStm", false, 2},
        {"HistoryStorage", "HistoryStm", false, 0},
        {"", "HistoryStorage", true, 0},
        {"", "DataSetHeaderStream", true, 0},
        {"", "ActivityDataStream", true, 0},
        {"", "MMOutputStream", true, 0},
        {"", "HillOutputStream", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        auto root = memoryStorage();
        CHillDataSet hill;
        fillSet(hill);
        hill.Save(QStringLiteral("Set"), root.get());
        {
            // The inner scope releases both storages before Load opens them again. For an empty
            // storage name, where is simply a second reference to the set's own storage.
            auto set = subStorage(root.get(), "Set");
            auto where = *c.storage ? subStorage(set.get(), c.storage) : set;
            ASSERT_TRUE(SUCCEEDED(where->DestroyElement(olestr(QString::fromUtf8(c.element)))));
        }
        FakeVersion version;
        CHillDataSet back;
        if (!c.throws) {
            back.Load(QStringLiteral("Set"), root.get(), &version);
            EXPECT_EQ(back.GetHistoryCount(), c.events);
            EXPECT_EQ(back.GetNoofActivityData(), 2);
            continue;
        }
        try {
            back.Load(QStringLiteral("Set"), root.get(), &version);
            ADD_FAILURE() << "no exception";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::genericException);
            EXPECT_EQ(e.m_lOsError, -1);
            // The exception carries the name of the missing element rather than that of the set,
            // so a message can say which part is absent.
            EXPECT_EQ(e.m_strFileName, QString::fromUtf8(c.element));
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.element)));
        }
        // Nothing was applied.
        EXPECT_EQ(back.GetNoofActivityData(), 0);
        EXPECT_EQ(back.GetHistoryCount(), 0);
        EXPECT_EQ(back.GetDataSetName(), QString());
        EXPECT_EQ(back.GetDirtyFlag(), 1);
    }
    FakeVersion version;
    CMMDataSet set;
    auto root = memoryStorage();
    EXPECT_THROW(set.Load(QStringLiteral("None"), root.get(), &version), CFileException);
    EXPECT_THROW(set.Load(QStringLiteral("None"), nullptr, &version), CFileException);
    EXPECT_THROW(set.Save(QStringLiteral("None"), nullptr), CFileException);
}

// A count read from a stream is not to be believed before it is compared with the bytes that
// follow. Otherwise a forged count could cause a huge allocation or a read past the end.
TEST(EnzymeStorage, CountsAreBoundedByTheBytesThere)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const QByteArray filler(36, '\0');
    // The first count is negative when read as a signed number, the second is the largest positive
    // one. The third is plausible, but the 7 bytes after the first record are too few for a
    // second.
    const Case cases[] = {
        {"2^31 records", Bytes().i32(qint32(0x80000000u)).append(filler)},
        {"2^31 - 1 records", Bytes().i32(0x7FFFFFFF).append(filler)},
        {"two records, room for one", Bytes().i32(2).activity("A", 1, 2, 3, 1).append(QByteArray(7, '\0'))},
    };
    for (const Case& c : cases) {
        auto root = memoryStorage();
        putStream(root.get(), QStringLiteral("Activity"), c.bytes);
        CMMDataSet set;
        set.AddActivityData(QStringLiteral("held"), 1, 0, 1, 1);
        Testing::startAllocationWatch();
        EXPECT_THROW(set.LoadActivityDataArray(QStringLiteral("Activity"), root.get()), CArchiveException)
            << c.what;
        const size_t largest = Testing::stopAllocationWatch();
        // Throwing is not enough; no large block may be requested first. With 4 + 36 = 40 bytes in
        // the stream, the largest single allocation has to stay below 160.
        EXPECT_LT(largest, size_t(4 * c.bytes.size())) << c.what;
        // The record held before is still there and none has been added, not even the complete
        // first record of the third case.
        EXPECT_EQ(set.GetNoofActivityData(), 1) << c.what;
        putStream(root.get(), QStringLiteral("Single"),
                  Bytes().text("n").date(0, 0).text("").text("").append(c.bytes));
        // The same bytes behind a minimal leading part. LoadFile reports the failure by returning
        // 0, where LoadActivityDataArray throws.
        EXPECT_EQ(set.LoadFile(root.get(), QStringLiteral("Single")), 0) << c.what;
    }

    // Events and text pairs likewise.
    auto root = memoryStorage();
    CMMDataSet set;
    fillSet(set);
    set.Save(QStringLiteral("Set"), root.get());
    {
        auto history = subStorage(subStorage(root.get(), "Set").get(), "HistoryStorage");
        // The event stream still holds two events, so a count of 100000 cannot be met.
        putStream(history.get(), "HistoryHdrStm", Bytes().i32(100000).bytes());
    }
    FakeVersion version;
    CMMDataSet back;
    EXPECT_THROW(back.Load(QStringLiteral("Set"), root.get(), &version), CArchiveException);
    putStream(root.get(), "Hdr", Bytes().append(currentHeader().left(currentHeader().size() - 13)).i32(1000));
    // Needed for the next check to mean anything: without a source the load would throw the same
    // exception type before it got to the count of 1000.
    back.SetVersionSource(&version);
    EXPECT_THROW(back.LoadDataSetHdrInfo(QStringLiteral("Hdr"), root.get()), CArchiveException);
    EXPECT_TRUE(back.m_pairKeys.isEmpty());
}

// Saves one record, then makes a second save with two records fail at one element after another.
// The earlier set must still load with its single record, which requires the old storage to stay
// until the new one is complete.
TEST(EnzymeStorage, AFailedSaveKeepsTheEarlierSet)
{
    const char* faults[] = {"DataSetHeaderStream", "HistoryStorage",  "HistoryVersionStm",
                            "HistoryHdrStm",       "HistoryStm",      "ActivityDataStream",
                            "MMOutputStream",      "HillOutputStream"};
    for (const char* name : faults) {
        SCOPED_TRACE(name);
        auto root = memoryStorage();
        CHillDataSet set;
        set.AddActivityData(QStringLiteral("first"), 1, 0, 1, 1);
        set.Save(QStringLiteral("Set"), root.get());
        set.AddActivityData(QStringLiteral("second"), 2, 0, 2, 1);
        // Set explicitly, so that the check after the failed save does not rely on adding a record
        // to mark the set as changed.
        set.SetDirtyFlag(1);
        auto fault = std::make_shared<Testing::FaultyStorage::Fault>();
        fault->name = QString::fromUtf8(name);
        // The wrapper passes on to the same root, so the checks below can look at root directly
        // and see what the failed save left there.
        auto faulty = Testing::FaultyStorage::wrap(root.get(), fault);
        EXPECT_THROW(set.Save(QStringLiteral("Set"), faulty.get()), CFileException);
        // Shows that the save got as far as the named element and stopped there. Without it, a
        // misspelt name would leave the fault unused.
        EXPECT_EQ(fault->hits, 1);
        EXPECT_EQ(set.GetDirtyFlag(), 1);
        EXPECT_EQ(elementNames(root.get()), QStringList{"Set"}); // no temporary left behind
        FakeVersion version;
        CHillDataSet back;
        back.Load(QStringLiteral("Set"), root.get(), &version);
        EXPECT_EQ(back.GetNoofActivityData(), 1);
    }
}

// After InitEnzymeData the library's texts can be found through the common resource lookup. These
// two are what the header test expects as software name and version for version 287, so a change
// of wording affects both tests.
TEST(EnzymeStorage, LibraryTextsJoinTheResourceChain)
{
    InitEnzymeData();
    QString text;
    ASSERT_TRUE(Platform::Resources::loadString(16201, text));
    EXPECT_EQ(text, QStringLiteral("1.1X 以前"));
    ASSERT_TRUE(Platform::Resources::loadString(16200, text));
    EXPECT_EQ(text, QStringLiteral("Orvexa"));
}
