// The data manipulation settings and their "Manipulation" storage: the kinds' slots, the data-set
// calculation left out on request, the source columns, the transform entries' streams and history,
// and storages that cannot be written or are damaged.
#include "Spectro/Photometric/Method/tests/MethodTestSupport.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/Photometric/Method/TransformData.h"
#include "Testing/AllocationWatch/AllocationWatch.h"
#include "Testing/FaultyStorage.h"
#include "Testing/Printers.h"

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
        if (writeFailure != S_OK)
            return m_problem.set(writeFailure, QStringLiteral("Data"));
        return WriteMethodStream(
            storage, kDataStream, [this](CArchive& ar) { ar << text; }, m_problem);
    }
    HRESULT ReadFromStorage(IStorage* storage) override
    {
        ++reads;
        return ReadMethodStream(
            storage, kDataStream, [this](CArchive& ar) { ar >> text; }, m_problem);
    }
    QStringList* SourceColumnList() override { return &sources; }
    int CollectHistory(std::vector<CHistoryData>& out) override
    {
        out.insert(out.end(), historyEntries.begin(), historyEntries.end());
        return 1;
    }

    QString text;
    QStringList sources;
    std::vector<CHistoryData> historyEntries;
    HRESULT writeFailure = S_OK;
    int reads = 0;
};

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
        ASSERT_EQ(read.Transforms().Entries.size(), 2u);
        EXPECT_EQ(read.Transforms().Entries[1]->Equation, QStringLiteral("abs(WL2)"));
        EXPECT_EQ(standIn(read, 2)->text, QString::fromLatin1(c.calcText));
        EXPECT_EQ(read.ColumnNames->Names().size(), c.columnNames);
        if (c.read != S_OK) {
            EXPECT_EQ(read.LastProblem().element, QStringLiteral("Data Set Calculation"));
        }
    }
}

TEST_F(ManipData, EmptySlotsAreNeitherWrittenNorRead)
{
    CManipData data(1); // the transforms alone
    data.Transforms().Entries.push_back(transform(QStringLiteral("T1"), QStringLiteral("WL1"), 1));
    const ComPtr<IStorage> storage = Testing::memoryStorage();
    ASSERT_EQ(data.WriteToStorage(storage.get()), S_OK);
    EXPECT_EQ(elementsOf(storage.get()), QStringList({"Column Names", "Transforms"}));
    CManipData read(1);
    EXPECT_EQ(read.ReadFromStorage(storage.get()), S_OK);
    EXPECT_EQ(read.Transforms().Entries.size(), 1u);
    EXPECT_EQ(data.WriteToStorage(nullptr), STG_E_INVALIDPOINTER);
    EXPECT_EQ(data.ReadFromStorage(nullptr), STG_E_INVALIDPOINTER);
}

TEST_F(ManipData, HistoryIsCollectedInSlotOrderInPlaceOfThePreviousOne)
{
    CManipData data(1);
    data.Params[CManipData::SlotDataSetCalculation] =
        std::make_unique<StandInKind>(QString(), QStringLiteral("calc"));
    data.Params[CManipData::SlotArithmetic] =
        std::make_unique<StandInKind>(QString(), QStringLiteral("arith"));
    data.Transforms().AddHistory(QStringLiteral("02/02/26  02:02:02"), QStringLiteral("transform"));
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
    for (const auto& [name, deleted] : {std::pair{"WL1", 0}, {"WL2", 1}, {"WL3", 0}}) {
        auto entry = std::make_unique<CWLIndividualData>();
        entry->Name = QString::fromLatin1(name);
        entry->Deleted = deleted;
        wavelengths.Entries.push_back(std::move(entry));
    }
    CManipData data(1);
    data.Params[CManipData::SlotArithmetic] = std::make_unique<StandInKind>();
    data.Params[CManipData::SlotDataSetCalculation] = std::make_unique<StandInKind>();
    standIn(data, 0)->sources = QStringList{"old"};
    data.Transforms().SourceColumns = QStringList{"old", "older"};
    EXPECT_EQ(data.SetSourceColumns(&wavelengths), 2);
    const QStringList expected{"WL1", "WL3"};
    EXPECT_EQ(standIn(data, 0)->sources, expected);
    EXPECT_EQ(data.Transforms().SourceColumns, expected);
    EXPECT_EQ(standIn(data, 2)->sources, expected);

    EXPECT_EQ(data.SetSourceColumns(nullptr), 0);
    EXPECT_EQ(data.Transforms().SourceColumns, expected);
}

TEST_F(ManipData, ATransformEntryStreamHoldsItsFieldsAndFresh)
{
    auto entry = transform(QStringLiteral("TRANSFORM_1"), QStringLiteral("WL1"), 1);
    entry->ReferenceCount = 2;
    entry->Text1 = QStringLiteral("not stored");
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
    EXPECT_EQ(stored(read), expected);
    EXPECT_TRUE(read.Text1.isEmpty());
    EXPECT_EQ(read.ReferenceCount, 2);
    EXPECT_FALSE(load(read, expected.left(expected.size() - 3)));
}

TEST_F(ManipData, LoadedTransformsKeepFreshAndEachAddsItsLastChangeToTheHistory)
{
    setSecurity(true); // history entries made now carry the user logged in
    auto data = filledSettings();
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
    for (size_t i = 0; i < history.size(); ++i) {
        EXPECT_EQ(history[i].GetDescription(), entries[i]->Name + QStringLiteral(" created"));
        EXPECT_EQ(history[i].GetDateTime(), QStringLiteral("05/06/26  07:08:09"));
        EXPECT_EQ(history[i].GetUser(), QStringLiteral("Ada Lovelace"));
    }
    EXPECT_EQ(read.Transforms().Pending, 1);
    EXPECT_EQ(read.CollectHistory().size(), 2u);
}

TEST_F(ManipData, AnyFailedWriteFailsTheWholeWriteWithoutAMessage)
{
    TevUtil::ScopedRecordingMessages messages;
    auto fault = std::make_shared<Testing::FaultyStorage::Fault>();
    {
        auto data = filledSettings();
        const ComPtr<IStorage> memory = Testing::memoryStorage();
        ASSERT_EQ(data->WriteToStorage(Testing::FaultyStorage::wrap(memory.get(), fault).get()), S_OK);
    }
    const int creations = fault->created;
    EXPECT_EQ(creations, 10); // 4 storages, 6 streams
    for (int n = 1; n <= creations; ++n) {
        auto data = filledSettings();
        fault->failAt = n;
        fault->created = 0;
        const ComPtr<IStorage> memory = Testing::memoryStorage();
        EXPECT_TRUE(FAILED(data->WriteToStorage(Testing::FaultyStorage::wrap(memory.get(), fault).get())))
            << "creation " << n;
        EXPECT_EQ(fault->created, n) << "nothing is created after the failure, creation " << n;
        EXPECT_FALSE(data->LastProblem().element.isEmpty()) << "creation " << n;
    }
    // A kind that fails on its own stops the walk with its failure.
    auto data = filledSettings();
    standIn(*data, 0)->writeFailure = STG_E_MEDIUMFULL;
    const ComPtr<IStorage> memory = Testing::memoryStorage();
    EXPECT_EQ(data->WriteToStorage(memory.get()), STG_E_MEDIUMFULL);
    EXPECT_EQ(data->LastProblem().element, QStringLiteral("Arithmetic/Data"));
    EXPECT_EQ(elementsOf(memory.get()), QStringList({"Arithmetic"}));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ManipData, DamagedStreamsKeepWhatWasReadAndHugeCountsAllocateNothing)
{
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
        const QString path = QString::fromLatin1(c.element);
        {
            ComPtr<IStorage> sub = subStorage(storage.get(), path.section(u'/', 0, 0));
            ASSERT_TRUE(sub);
            putStream(sub.get(), path.section(u'/', 1), c.bytes);
        }
        CManipData read(1);
        read.Params[CManipData::SlotArithmetic] = std::make_unique<StandInKind>();
        read.Params[CManipData::SlotDataSetCalculation] = std::make_unique<StandInKind>();
        Testing::startAllocationWatch();
        const HRESULT hr = read.ReadFromStorage(storage.get());
        const std::size_t largest = Testing::stopAllocationWatch();
        // The walk goes on past a damaged kind; the first damaged place is noted.
        EXPECT_EQ(hr, S_OK);
        EXPECT_EQ(read.LastProblem().code, STG_E_READFAULT);
        EXPECT_EQ(read.LastProblem().element, path);
        EXPECT_LT(largest, 64u * 1024u);
        EXPECT_EQ(read.Transforms().Entries.size(), c.transformsKept);
        EXPECT_EQ(standIn(read, 2)->reads, 1);
        EXPECT_EQ(read.ColumnNames->Names().size(), c.columnNames);
    }
}

} // namespace
} // namespace ManipDataTesting
