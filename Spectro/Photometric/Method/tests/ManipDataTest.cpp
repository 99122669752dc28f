// The data manipulation settings and their "Manipulation" storage: the kinds' slots, the data-set
// calculation left out on request, the source columns, the transform entries' streams and history,
// and storages that cannot be written or are damaged.
#include "Spectro/Photometric/Method/tests/MethodTestSupport.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/ModuleFramework/BaseDoc.h"
#include "Spectro/Photometric/Method/ArithData.h"
#include "Spectro/Photometric/Method/DataCalcData.h"
#include "Spectro/Photometric/Method/TransformData.h"
#include "Testing/AllocationWatch/AllocationWatch.h"
#include "Testing/FaultyStorage.h"
#include "Testing/Printers.h"

#include <QFile>

#include <functional>

namespace ManipDataTesting {
namespace {

using namespace MethodTests;

// A kind standing in for the arithmetic and data-set calculation kinds: one text in a stream
// "Data", a history and a list of source columns.
class StandInKind : public CManipParams {
public:
    explicit StandInKind(QString text = {}, QString history = {}) : text(std::move(text))
    {
        if (!history.isEmpty())
            historyEntries.emplace_back(history, QString(), QStringLiteral("01/02/26  03:04:05"));
    }
    HRESULT WriteToStorage(IStorage* storage) override
    {
        // A failure set by the test is returned before a stream is created. It is noted under the
        // stream's name, to which the settings add the storage's name: "Data" becomes
        // "Arithmetic/Data".
        if (writeFailure != S_OK)
            return m_problem.set(writeFailure, QStringLiteral("Data"));
        return WriteMethodStream(
            storage, kDataStream, [this](CArchive& ar) { ar << text; }, m_problem);
    }
    HRESULT ReadFromStorage(IStorage* storage) override
    {
        // Counted before the read starts, so an attempt that fails counts too. The damage test
        // uses this to see whether the walk reached this kind.
        ++reads;
        return ReadMethodStream(
            storage, kDataStream, [this](CArchive& ar) { ar >> text; }, m_problem);
    }
    // Hands out the member itself, so the settings fill the list in place and a test can look at
    // sources afterwards.
    QStringList* SourceColumnList() override { return &sources; }
    int CollectHistory(std::vector<CHistoryData>& out) override
    {
        // Appends and leaves the entries already in the vector alone, so the order of the
        // collected history is the order in which the kinds are asked.
        out.insert(out.end(), historyEntries.begin(), historyEntries.end());
        return 1;
    }

    QString text;
    QStringList sources;
    std::vector<CHistoryData> historyEntries;
    HRESULT writeFailure = S_OK;
    int reads = 0;
};

// Builds a live entry whose texts follow from its source: "WL1" gives the formula "(abs(WL1))" and
// the equation "abs(WL1)". The last change is described as the name plus " created", which lets
// the history tests tell which entry a line came from.
std::unique_ptr<CTransfmIndividualData> transform(const QString& name, const QString& source, int fresh)
{
    auto entry = std::make_unique<CTransfmIndividualData>();
    entry->Name = name;
    entry->SourceColumn = source;
    entry->Operator = QStringLiteral("T%->Abs");
    entry->Formula = QStringLiteral("(abs(%1))").arg(source);
    entry->Equation = QStringLiteral("abs(%1)").arg(source);
    entry->Fresh = fresh;
    entry->SetLastChangeEntry(name + QStringLiteral(" created"), QStringLiteral("Ada"),
                              QStringLiteral("05/06/26  07:08:09"));
    return entry;
}

// Settings with two transforms, stand-ins in slots 0 and 2 and two column names.
std::unique_ptr<CManipData> filledSettings()
{
    auto data = std::make_unique<CManipData>(1);
    data->Params[CManipData::SlotArithmetic] = std::make_unique<StandInKind>(QStringLiteral("arith"));
    data->Params[CManipData::SlotDataSetCalculation] = std::make_unique<StandInKind>(QStringLiteral("calc"));
    // The two entries differ in Fresh, 1 and 0, so a reader that lost the value or gave both the
    // same one would be noticed.
    data->Transforms().Entries.push_back(transform(QStringLiteral("TRANSFORM_1"), QStringLiteral("WL1"), 1));
    data->Transforms().Entries.push_back(transform(QStringLiteral("TRANSFORM_2"), QStringLiteral("WL2"), 0));
    data->ColumnNames->Add(QStringLiteral("TRANSFORM_1"));
    data->ColumnNames->Add(QStringLiteral("TRANSFORM_2"));
    return data;
}

StandInKind* standIn(const CManipData& data, int slot)
{
    return dynamic_cast<StandInKind*>(data.Params[size_t(slot)].get());
}

class ManipData : public MethodTest {};

// Writing and reading have separate settings objects and so separate flags. With both set, the
// storage is simply absent and the read succeeds; with the flag set for writing alone, the reader
// looks for a storage that was never made and fails.
TEST_F(ManipData, TheDataSetCalculationIsLeftOutWhileTheSkipFlagIsSet)
{
    const struct {
        bool skipWriting, skipReading;
        QStringList elements;
        HRESULT read;
        const char* calcText; // what the reader's data-set calculation holds
        int columnNames;
    } cases[] = {
        {false, false, {"Arithmetic", "Column Names", "Data Set Calculation", "Transforms"}, S_OK, "calc", 2},
        {true, true, {"Arithmetic", "Column Names", "Transforms"}, S_OK, "", 2},
        // The transforms are read before the missing storage stops the walk.
        {true, false, {"Arithmetic", "Column Names", "Transforms"}, STG_E_READFAULT, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.elements.join(u',')));
        auto data = filledSettings();
        data->SkipDataSetCalculation = c.skipWriting;
        const ComPtr<IStorage> storage = Testing::memoryStorage();
        ASSERT_EQ(data->WriteToStorage(storage.get()), S_OK);
        EXPECT_EQ(elementsOf(storage.get()), c.elements);

        CManipData read(1);
        read.Params[CManipData::SlotArithmetic] = std::make_unique<StandInKind>();
        read.Params[CManipData::SlotDataSetCalculation] = std::make_unique<StandInKind>();
        read.SkipDataSetCalculation = c.skipReading;
        EXPECT_EQ(read.ReadFromStorage(storage.get()), c.read);
        EXPECT_EQ(standIn(read, 0)->text, QStringLiteral("arith"));
        // Must stop the test on a wrong count, since the next line indexes the second entry.
        ASSERT_EQ(read.Transforms().Entries.size(), 2u);
        EXPECT_EQ(read.Transforms().Entries[1]->Equation, QStringLiteral("abs(WL2)"));
        EXPECT_EQ(standIn(read, 2)->text, QString::fromLatin1(c.calcText));
        // Two names are read in the good cases and none after the missing storage, which shows
        // that the column names come after the data-set calculation in the walk.
        EXPECT_EQ(read.ColumnNames->Names().size(), c.columnNames);
        if (c.read != S_OK) {
            EXPECT_EQ(read.LastProblem().element, QStringLiteral("Data Set Calculation"));
        }
    }
}

TEST_F(ManipData, EmptySlotsAreNeitherWrittenNorRead)
{
    CManipData data(1); // the transforms alone
    // A new CManipData already has kinds in these slots, so they have to be reset to get empty
    // ones.
    data.Params[CManipData::SlotArithmetic].reset();
    data.Params[CManipData::SlotDataSetCalculation].reset();
    data.Transforms().Entries.push_back(transform(QStringLiteral("T1"), QStringLiteral("WL1"), 1));
    const ComPtr<IStorage> storage = Testing::memoryStorage();
    ASSERT_EQ(data.WriteToStorage(storage.get()), S_OK);
    EXPECT_EQ(elementsOf(storage.get()), QStringList({"Column Names", "Transforms"}));
    CManipData read(1);
    read.Params[CManipData::SlotArithmetic].reset();
    read.Params[CManipData::SlotDataSetCalculation].reset();
    // The reader has the same empty slots, so the storages missing for them are not taken for an
    // error. Compare the skip flag test, where a filled slot without its storage gives
    // STG_E_READFAULT.
    EXPECT_EQ(read.ReadFromStorage(storage.get()), S_OK);
    EXPECT_EQ(read.Transforms().Entries.size(), 1u);
    // An empty slot gives a null pointer here, so callers have to check it before use.
    EXPECT_EQ(read.Arithmetic(), nullptr);
    // A null storage is refused with the same code in both directions.
    EXPECT_EQ(data.WriteToStorage(nullptr), STG_E_INVALIDPOINTER);
    EXPECT_EQ(data.ReadFromStorage(nullptr), STG_E_INVALIDPOINTER);
}

TEST_F(ManipData, HistoryIsCollectedInSlotOrderInPlaceOfThePreviousOne)
{
    CManipData data(1);
    // The slots are filled in reverse, calculation first, so the expected order can come from the
    // slots and not from the order of filling.
    data.Params[CManipData::SlotDataSetCalculation] =
        std::make_unique<StandInKind>(QString(), QStringLiteral("calc"));
    data.Params[CManipData::SlotArithmetic] =
        std::make_unique<StandInKind>(QString(), QStringLiteral("arith"));
    data.Transforms().AddHistory(QStringLiteral("02/02/26  02:02:02"), QStringLiteral("transform"));
    // An entry left from before must be gone after collecting, because the list is rebuilt and not
    // extended.
    data.History.emplace_back(QStringLiteral("stale"), QString(), QString());
    QStringList order;
    for (const CHistoryData& h : data.CollectHistory())
        order << h.GetDescription();
    EXPECT_EQ(order, QStringList({"arith", "transform", "calc"}));
    EXPECT_EQ(data.CollectHistory().size(), 3u); // collected again: not appended
}

TEST_F(ManipData, EveryKindGetsTheWavelengthsThatAreNotDeletedAsSourceColumns)
{
    CWLData wavelengths;
    // The first pair fixes the element type and the others are converted to it. The deleted
    // wavelength stands in the middle, so leaving it out must close the gap between WL1 and WL3.
    for (const auto& [name, deleted] : {std::pair{"WL1", 0}, {"WL2", 1}, {"WL3", 0}}) {
        auto entry = std::make_unique<CWLIndividualData>();
        entry->Name = QString::fromLatin1(name);
        entry->Deleted = deleted;
        wavelengths.Entries.push_back(std::move(entry));
    }
    CManipData data(1);
    data.Params[CManipData::SlotArithmetic] = std::make_unique<StandInKind>();
    data.Params[CManipData::SlotDataSetCalculation] = std::make_unique<StandInKind>();
    // The old lists have one and two names, so neither appending to them nor overwriting them
    // place by place would give the expected result in both kinds.
    standIn(data, 0)->sources = QStringList{"old"};
    data.Transforms().SourceColumns = QStringList{"old", "older"};
    // The result is the number of names handed out, not the number of wavelengths: three entries
    // less the deleted WL2 makes 2.
    EXPECT_EQ(data.SetSourceColumns(&wavelengths), 2);
    const QStringList expected{"WL1", "WL3"};
    EXPECT_EQ(standIn(data, 0)->sources, expected);
    EXPECT_EQ(data.Transforms().SourceColumns, expected);
    EXPECT_EQ(standIn(data, 2)->sources, expected);

    // Without wavelengths the call returns 0 and leaves the lists from the call before as they
    // are, rather than emptying them.
    EXPECT_EQ(data.SetSourceColumns(nullptr), 0);
    EXPECT_EQ(data.Transforms().SourceColumns, expected);
}

// Fixes the byte order of a stored entry: header, name, source column, operator, formula,
// equation, Fresh and then the three texts of the last change. Moving a field would make entries
// saved earlier unreadable, so a change here is a change of the file format.
TEST_F(ManipData, ATransformEntryStreamHoldsItsFieldsAndFresh)
{
    auto entry = transform(QStringLiteral("TRANSFORM_1"), QStringLiteral("WL1"), 1);
    entry->ReferenceCount = 2;
    // Text1 is filled on purpose: it must not show up in the bytes and must be empty in the entry
    // read back.
    entry->Text1 = QStringLiteral("not stored");
    // The third header value is the reference count, here the 2 set above.
    const QByteArray expected = Bytes()
                                    .header(1, 0, 2, 0)
                                    .str("TRANSFORM_1")
                                    .str("WL1")
                                    .str("T%->Abs")
                                    .str("(abs(WL1))")
                                    .str("abs(WL1)")
                                    .i32(1)
                                    .str("TRANSFORM_1 created")
                                    .str("Ada")
                                    .str("05/06/26  07:08:09")
                                    .bytes();
    EXPECT_EQ(stored(*entry), expected);

    CTransfmIndividualData read;
    ASSERT_TRUE(load(read, expected));
    // Writing the loaded entry again must give the same bytes, which covers all stored fields
    // without comparing them one by one.
    EXPECT_EQ(stored(read), expected);
    EXPECT_TRUE(read.Text1.isEmpty());
    EXPECT_EQ(read.ReferenceCount, 2);
    // Three bytes less cuts into the last text, the time of the change, so a stream that ends too
    // early is reported even when the other fields are complete.
    EXPECT_FALSE(load(read, expected.left(expected.size() - 3)));
}

TEST_F(ManipData, LoadedTransformsKeepFreshAndEachAddsItsLastChangeToTheHistory)
{
    setSecurity(true); // history entries made now carry the user logged in
    auto data = filledSettings();
    // A deleted entry stays in the list in memory but gets no stream, so three entries are written
    // as two.
    auto deleted = transform(QStringLiteral("GONE"), QStringLiteral("WL1"), 1);
    deleted->Deleted = 1;
    data->Transforms().Entries.push_back(std::move(deleted));
    const ComPtr<IStorage> storage = Testing::memoryStorage();
    ASSERT_EQ(data->WriteToStorage(storage.get()), S_OK);
    EXPECT_FALSE(streamsOf(storage.get()).contains(QStringLiteral("Transforms/GONE")));

    CManipData read(1);
    read.Params[CManipData::SlotArithmetic] = std::make_unique<StandInKind>();
    read.Params[CManipData::SlotDataSetCalculation] = std::make_unique<StandInKind>();
    ASSERT_EQ(read.ReadFromStorage(storage.get()), S_OK);
    const auto& entries = read.Transforms().Entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->Fresh, 1); // saved before it was ever selected
    EXPECT_EQ(entries[1]->Fresh, 0);
    const auto& history = read.Transforms().History;
    ASSERT_EQ(history.size(), 2u);
    // One history line is made for each loaded entry, in the order of the entries, so the same
    // index fits both lists.
    for (size_t i = 0; i < history.size(); ++i) {
        EXPECT_EQ(history[i].GetDescription(), entries[i]->Name + QStringLiteral(" created"));
        EXPECT_EQ(history[i].GetDateTime(), QStringLiteral("05/06/26  07:08:09"));
        // The line carries the name of the user logged in now and not the shorter user text stored
        // with the entry, while description and time come from the stored change.
        EXPECT_EQ(history[i].GetUser(), QStringLiteral("Ada Lovelace"));
    }
    EXPECT_EQ(read.Transforms().Pending, 1);
    EXPECT_EQ(read.CollectHistory().size(), 2u);
}

// A first run without a fault counts how many elements are created. The loop then lets each of
// these creations fail in turn, so a new stream or storage is covered once the expected count is
// raised.
TEST_F(ManipData, AnyFailedWriteFailsTheWholeWriteWithoutAMessage)
{
    TevUtil::ScopedRecordingMessages messages;
    // The fault is shared between the test and the wrapped storages, so its counter can still be
    // read after a wrapper is gone.
    auto fault = std::make_shared<Testing::FaultyStorage::Fault>();
    {
        auto data = filledSettings();
        const ComPtr<IStorage> memory = Testing::memoryStorage();
        ASSERT_EQ(data->WriteToStorage(Testing::FaultyStorage::wrap(memory.get(), fault).get()), S_OK);
    }
    const int creations = fault->created;
    EXPECT_EQ(creations, 10); // 4 storages, 6 streams
    for (int n = 1; n <= creations; ++n) {
        // New settings in each round make sure that the problem checked below was noted by this
        // write and not by an earlier one.
        auto data = filledSettings();
        fault->failAt = n;
        // The counter has to go back to zero, because failAt is compared with creations counted
        // from the start of the write.
        fault->created = 0;
        const ComPtr<IStorage> memory = Testing::memoryStorage();
        EXPECT_TRUE(FAILED(data->WriteToStorage(Testing::FaultyStorage::wrap(memory.get(), fault).get())))
            << "creation " << n;
        // The failing creation is counted too. With n = 3 the counter must stop at 3; a higher
        // value would mean that the write went on after the failure.
        EXPECT_EQ(fault->created, n) << "nothing is created after the failure, creation " << n;
        EXPECT_FALSE(data->LastProblem().element.isEmpty()) << "creation " << n;
    }
    // A kind that fails on its own stops the walk with its failure.
    auto data = filledSettings();
    standIn(*data, 0)->writeFailure = STG_E_MEDIUMFULL;
    const ComPtr<IStorage> memory = Testing::memoryStorage();
    EXPECT_EQ(data->WriteToStorage(memory.get()), STG_E_MEDIUMFULL);
    // The place is built up from both levels: the kind notes "Data" and the settings put the
    // storage name "Arithmetic" in front.
    EXPECT_EQ(data->LastProblem().element, QStringLiteral("Arithmetic/Data"));
    // The storage is created before its kind is asked to write, so it stays behind empty, and no
    // later storage is made.
    EXPECT_EQ(elementsOf(memory.get()), QStringList({"Arithmetic"}));
    // The recorder lives through the whole test, so this covers the failures in the loop as well
    // as the one just above.
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ManipData, DamagedStreamsKeepWhatWasReadAndHugeCountsAllocateNothing)
{
    // Each row replaces one stream after a good save. A huge count in the names stream leaves no
    // transforms, a second entry cut off after its name leaves the first one, and a damaged column
    // name stream leaves both transforms but no column names.
    const struct {
        const char* element;
        QByteArray bytes;
        size_t transformsKept;
        int columnNames;
    } cases[] = {
        {"Transforms/&Data Stream Names&", Bytes().i32(0x7fffffff).str("TRANSFORM_1").bytes(), 0, 2},
        {"Transforms/TRANSFORM_2", Bytes().header(1, 0, 0, 0).str("TRANSFORM_2").bytes(), 1, 2},
        {"Column Names/Data", Bytes().i32(0x7fffffff).str("x").bytes(), 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        auto data = filledSettings();
        const ComPtr<IStorage> storage = Testing::memoryStorage();
        ASSERT_EQ(data->WriteToStorage(storage.get()), S_OK);
        // The part before the first slash is the storage, the rest is the stream:
        // "Transforms/TRANSFORM_2" opens "Transforms" and replaces "TRANSFORM_2" in it.
        const QString path = QString::fromLatin1(c.element);
        {
            // The inner block lets go of this storage before the reader opens it again.
            ComPtr<IStorage> sub = subStorage(storage.get(), path.section(u'/', 0, 0));
            ASSERT_TRUE(sub);
            putStream(sub.get(), path.section(u'/', 1), c.bytes);
        }
        CManipData read(1);
        read.Params[CManipData::SlotArithmetic] = std::make_unique<StandInKind>();
        read.Params[CManipData::SlotDataSetCalculation] = std::make_unique<StandInKind>();
        // The watch surrounds the read alone, so the allocations for building and saving the
        // settings do not count.
        Testing::startAllocationWatch();
        const HRESULT hr = read.ReadFromStorage(storage.get());
        const std::size_t largest = Testing::stopAllocationWatch();
        // The walk goes on past a damaged kind; the first damaged place is noted.
        EXPECT_EQ(hr, S_OK);
        // The read returns S_OK although data was lost, so a caller who wants to know about damage
        // has to look at LastProblem and not just at the result.
        EXPECT_EQ(read.LastProblem().code, STG_E_READFAULT);
        EXPECT_EQ(read.LastProblem().element, path);
        // A count of 0x7fffffff is 2147483647 entries. Reserving room for them before checking the
        // count against the bytes left would go far beyond these 65536 bytes.
        EXPECT_LT(largest, 64u * 1024u);
        EXPECT_EQ(read.Transforms().Entries.size(), c.transformsKept);
        // The calculation comes after the transforms, so one read here shows that the walk did not
        // end at the damaged transforms.
        EXPECT_EQ(standIn(read, 2)->reads, 1);
        EXPECT_EQ(read.ColumnNames->Names().size(), c.columnNames);
    }
}

// ---- the arithmetic and data-set calculation kinds ----

std::unique_ptr<CArithIndividualData> arithmetic(const QString& name, int fresh = 1)
{
    auto entry = std::make_unique<CArithIndividualData>();
    entry->Name = name;
    entry->SourceColumn = QStringLiteral("WL260.00");
    entry->Operator = QStringLiteral("/");
    // The two texts below are written out by hand and not computed from the constant, so changing
    // the constant means changing them and the expected bytes as well. A negative constant stands
    // in parentheses of its own.
    entry->Constant = -0.5;
    entry->Formula = QStringLiteral("(WL260.00/(-0.5))");
    entry->Equation = QStringLiteral("WL260.00/(-0.5)");
    entry->Fresh = fresh;
    entry->SetLastChangeEntry(name + QStringLiteral(" created"), QStringLiteral("Ada"),
                              QStringLiteral("05/06/26  07:08:09"));
    return entry;
}

std::unique_ptr<CDataCalcIndividualData> dataCalculation(const QString& name, int fresh = 1)
{
    auto entry = std::make_unique<CDataCalcIndividualData>();
    entry->Name = name;
    entry->SourceColumn = QStringLiteral("WL260.00");
    // The name has a character outside ASCII, so the streams are also tested with text that a
    // plain Latin letter would not cover.
    entry->SourceB = QStringLiteral("Blank®1");
    entry->Operator = QStringLiteral("-");
    entry->Formula = QStringLiteral("(WL260.00-Blank®1)");
    entry->Equation = QStringLiteral("WL260.00-Blank®1");
    entry->Fresh = fresh;
    entry->SetLastChangeEntry(name + QStringLiteral(" created"), QStringLiteral("Ada"),
                              QStringLiteral("05/06/26  07:08:09"));
    return entry;
}

// Takes any list whose Entries are pointers to something with a Name. Deleted entries are listed
// too, so a deleted entry that came back from a file would show up.
template <class List> QStringList namesOf(const List& list)
{
    QStringList names;
    for (const auto& entry : list.Entries)
        names << entry->Name;
    return names;
}

// The two list kinds seen alike: where they are stored, how an entry is added and what was read.
struct ListKind {
    // Name of the storage under the settings. The tests also use it as the first part of stream
    // paths and of the place a problem is noted at.
    const char* storage;
    std::function<void(CManipData&, const QString&, int deleted)> add;
    // Gives a reference into the settings passed in, so it must not outlive them, and the slot
    // must not be empty because the pointer is followed unchecked.
    std::function<CManipKind&(CManipData&)> kind;
    std::function<QStringList(const CManipData&)> names;
};
// The tests for writing, damage and failed saves loop over this table, so another list kind gets
// all three by adding a row.
const ListKind kListKinds[] = {
    {"Arithmetic",
     [](CManipData& d, const QString& name, int deleted) {
         auto entry = arithmetic(name);
         entry->Deleted = deleted;
         d.Arithmetic()->Entries.push_back(std::move(entry));
     },
     [](CManipData& d) -> CManipKind& { return *d.Arithmetic(); },
     [](const CManipData& d) { return namesOf(*d.Arithmetic()); }},
    {"Data Set Calculation",
     [](CManipData& d, const QString& name, int deleted) {
         auto entry = dataCalculation(name);
         entry->Deleted = deleted;
         d.DataCalculation()->Entries.push_back(std::move(entry));
     },
     [](CManipData& d) -> CManipKind& { return *d.DataCalculation(); },
     [](const CManipData& d) { return namesOf(*d.DataCalculation()); }},
};

// Fixes the format of both entry kinds. They do not share one order: the arithmetic entry has
// Fresh right after the constant and before the formula, the data-set calculation has it after the
// equation.
TEST_F(ManipData, ArithmeticAndDataCalculationEntryStreamsRoundTripByteForByte)
{
    // Both streams end with the same three texts of the last change, so they are built once here.
    const auto change = [](const char* name) {
        return Bytes()
            .str(QLatin1String(name) + QStringLiteral(" created"))
            .str("Ada")
            .str("05/06/26  07:08:09")
            .bytes();
    };
    auto arith = arithmetic(QStringLiteral("ARITH_1"), 0);
    arith->ReferenceCount = 2;
    auto calc = dataCalculation(QStringLiteral("DATACALC_1"), 1);
    const struct {
        CManipParams* entry;
        // The rows hold entries through their base class, so each needs its own function to make
        // an empty entry of the right type to read into.
        std::function<std::unique_ptr<CManipParams>()> fresh;
        QByteArray expected;
    } cases[] = {
        {arith.get(), [] { return std::make_unique<CArithIndividualData>(); },
         Bytes().header(1, 0, 2, 0)
                 .str("ARITH_1")
                 .str("WL260.00")
                 .str("/")
                 .f64(-0.5)
                 .i32(0)
                 .str("(WL260.00/(-0.5))")
                 .str("WL260.00/(-0.5)")
                 .bytes() +
             change("ARITH_1")},
        // Source B is named, its values are not stored.
        {calc.get(), [] { return std::make_unique<CDataCalcIndividualData>(); },
         Bytes().header(1, 0, 0, 0)
                 .str("DATACALC_1")
                 .str("WL260.00")
                 .str(QStringLiteral("Blank®1"))
                 .str("-")
                 .str(QStringLiteral("(WL260.00-Blank®1)"))
                 .str(QStringLiteral("WL260.00-Blank®1"))
                 .i32(1)
                 .bytes() +
             change("DATACALC_1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.entry->Name));
        EXPECT_EQ(stored(*c.entry), c.expected);
        auto read = c.fresh();
        ASSERT_TRUE(load(*read, c.expected));
        EXPECT_EQ(stored(*read), c.expected);
        EXPECT_EQ(read->LastChange.GetDescription(), c.entry->Name + QStringLiteral(" created"));
        // Reads into a new entry, so nothing loaded by the good read can hide the failure. The cut
        // falls into the last text, the time.
        EXPECT_FALSE(load(*c.fresh(), c.expected.left(c.expected.size() - 3)));
    }
}

TEST_F(ManipData, ListsWriteTheirLiveEntriesAndReadingAddsEachOnesHistory)
{
    for (const ListKind& k : kListKinds) {
        SCOPED_TRACE(k.storage);
        CManipData data(1);
        k.add(data, QStringLiteral("A"), 0);
        // The deleted entry stands between the live ones, so B must move up: the names stream
        // holds the count 2 and then A and B, with no gap and no trace of the third.
        k.add(data, QStringLiteral("//##GONE"), 1);
        k.add(data, QStringLiteral("B"), 0);
        const ComPtr<IStorage> storage = Testing::memoryStorage();
        ASSERT_EQ(data.WriteToStorage(storage.get()), S_OK);
        const QString prefix = QLatin1String(k.storage) + u'/';
        QStringList written;
        const auto streams = streamsOf(storage.get());
        // The map holds the streams of all storages under their full paths, so those of the other
        // kinds are filtered out and the prefix is cut off.
        for (auto it = streams.cbegin(); it != streams.cend(); ++it)
            if (it.key().startsWith(prefix))
                written << it.key().mid(prefix.size());
        EXPECT_EQ(written, QStringList({"&Data Stream Names&", "A", "B"}));
        EXPECT_EQ(streams.value(prefix + kNamesStream), Bytes().i32(2).str("A").str("B").bytes());

        CManipData read(1);
        ASSERT_EQ(read.ReadFromStorage(storage.get()), S_OK);
        // A good result is not enough here, because damaged streams are noted as a problem while
        // the read still returns S_OK.
        EXPECT_FALSE(read.LastProblem().failed());
        EXPECT_EQ(k.names(read), QStringList({"A", "B"}));
        ASSERT_EQ(k.kind(read).History.size(), 2u);
        EXPECT_EQ(k.kind(read).History[1].GetDescription(), QStringLiteral("B created"));
        // The total equals the history of this one list, so the other kinds, which are empty, add
        // nothing.
        EXPECT_EQ(read.CollectHistory().size(), 2u);
    }
}

// Entries are read in the order of the names stream and the first fault ends the list. With A,
// MISSING and B listed, A is kept and B is not reached although its stream exists. A count too
// large for the stream is refused before even the one name present is taken.
TEST_F(ManipData, DamagedListsFailWithReadFaultAndKeepTheEntriesBeforeIt)
{
    const struct {
        const char* what;
        QByteArray names;
        QStringList kept;
    } damages[] = {
        {"a listed stream is missing", Bytes().i32(3).str("A").str("MISSING").str("B").bytes(), {"A"}},
        {"a count beyond the bytes left", Bytes().i32(0x7fffffff).str("A").bytes(), {}},
    };
    for (const ListKind& k : kListKinds) {
        for (const auto& d : damages) {
            SCOPED_TRACE(std::string(k.storage) + ": " + d.what);
            CManipData data(1);
            k.add(data, QStringLiteral("A"), 0);
            k.add(data, QStringLiteral("B"), 0);
            const ComPtr<IStorage> storage = Testing::memoryStorage();
            ASSERT_EQ(data.WriteToStorage(storage.get()), S_OK);
            ComPtr<IStorage> sub;
            // Opened for writing because the names stream is replaced in a storage that was saved
            // correctly, which leaves the entry streams intact.
            ASSERT_EQ(storage->OpenStorage(olestr(QLatin1String(k.storage)), nullptr,
                                           STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, sub.put()),
                      S_OK);
            putStream(sub.get(), kNamesStream, d.names);

            CManipData read(1);
            CManipKind& kind = k.kind(read);
            Testing::startAllocationWatch();
            // The kind is read directly here and returns the fault itself. Read through the whole
            // settings, the same sort of damage is noted and the result stays S_OK.
            EXPECT_EQ(kind.ReadFromStorage(sub.get()), STG_E_READFAULT);
            EXPECT_LT(Testing::stopAllocationWatch(), 64u * 1024u);
            EXPECT_EQ(k.names(read), d.kept);
        }
    }
}

// A document whose content is the manipulation settings, saved onto a disk that refuses one
// element.
class SettingsDoc : public Spectrum::CBaseDoc {
public:
    CManipData settings{1};
    // Each save wraps its storage with this same fault, so a test can let one save succeed and
    // then name the element that the next one must refuse.
    std::shared_ptr<Testing::FaultyStorage::Fault> fault = std::make_shared<Testing::FaultyStorage::Fault>();

protected:
    // The settings are written only if their storage could be created, so the pointer is not used
    // when creation failed. Any write result other than S_OK makes the save fail, and
    // OnSaveDocument passes that on.
    bool SaveToStorage(IStorage* root) override
    {
        const ComPtr<IStorage> disk = Testing::FaultyStorage::wrap(root, fault);
        ComPtr<IStorage> manipulation;
        return SUCCEEDED(disk->CreateStorage(olestr(QStringLiteral("Manipulation")), kCreateMode, 0, 0,
                                             manipulation.put())) &&
               settings.WriteToStorage(manipulation.get()) == S_OK;
    }
};

TEST_F(ManipData, AnEntryStreamThatCannotBeCreatedFailsTheSaveAndKeepsTheOldFile)
{
    TevUtil::ScopedRecordingMessages messages;
    const QString path = env().root() + QStringLiteral("/settings.pho");
    // Both rounds use the same path, and the second starts by saving over the file of the first.
    // The document is new each time, so the fault named in one round does not reach the other.
    for (const ListKind& k : kListKinds) {
        SCOPED_TRACE(k.storage);
        SettingsDoc doc;
        k.add(doc.settings, QStringLiteral("A"), 0);
        k.add(doc.settings, QStringLiteral("B"), 0);
        // No element is named in the fault yet, so this save succeeds and leaves the file that
        // must survive.
        ASSERT_TRUE(doc.OnSaveDocument(path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        // Closed before the next save, so the test's own handle does not get in the way of
        // replacing the file.
        file.close();

        // The third entry makes the new content differ from the old. Without it, unchanged bytes
        // would not show that the failed save left the file alone.
        k.add(doc.settings, QStringLiteral("C"), 0);
        // B is the second of three entries, so A has been written by the time the save breaks off.
        doc.fault->name = QStringLiteral("B");
        EXPECT_FALSE(doc.OnSaveDocument(path));
        EXPECT_EQ(doc.settings.LastProblem().code, STG_E_WRITEFAULT);
        EXPECT_EQ(doc.settings.LastProblem().element, QLatin1String(k.storage) + QStringLiteral("/B"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
    }
}

TEST_F(ManipData, TheArithmeticConstantTakesTheDecimalsItNeedsInTheUsersFormat)
{
    const struct {
        double constant;
        int decimals;
        const char* op;
        const char* formula;
        bool german;
    } cases[] = {
        {-0.5, 1, "/", "(WL260.00/(-0.5))", false},           {1.0, 0, "*", "(WL260.00*1)", false},
        {1.0 / 3.0, 9, "+", "(WL260.00+0.333333333)", false}, {1.5, 1, "-", "(WL260.00-1.5)", false},
        {-0.25, 2, "*", "(WL260.00*(-0,25))", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        // The locale is not set back in this loop, so the German row has to stay last; a row after
        // it would get a decimal comma too.
        if (c.german)
            UseGermanLocale();
        EXPECT_EQ(ConstantDecimals(c.constant), c.decimals);
        EXPECT_EQ(ArithmeticFormula(QStringLiteral("WL260.00"), QLatin1String(c.op), c.constant),
                  QLatin1String(c.formula));
    }
    // Without a source column or without an operator there is nothing to build, so the result is
    // empty and not a half formula such as "(*1)".
    EXPECT_TRUE(ArithmeticFormula(QString(), QStringLiteral("*"), 1.0).isEmpty());
    EXPECT_TRUE(ArithmeticFormula(QStringLiteral("WL1"), QString(), 1.0).isEmpty());
}

} // namespace
} // namespace ManipDataTesting
