// Damaged table storages, seeded from a written one: the configuration record and the column list
// truncated at every length and with bits flipped over every byte, plus hand-made damage (a layout
// count of 101, a class that is no column, a listed stream that is missing, a count beyond its
// entries) and well-formed records carrying values no table holds (row counts, decimal places, a
// column whose type code belongs to another class, a column without a name). None may crash or
// allocate beyond what the bytes left can hold; a refused load names the stream and the reason and
// leaves the table as it was, also when the stored table fails only once it takes the table's place.
#include "Common/TevUtil/RecordingMessageService.h"
#include "TableTestSupport.h"
#include "TestTable.h"
#include "Testing/AllocationWatch/AllocationWatch.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/TableConfigRecord.h"

#include <climits>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <new>

using namespace PhotoTbl;
using namespace PhotoTblTest;
using TevGrid::ROWCOL;

namespace HostileTableStorageTesting {

// Enough for the grid's own rows and the records of this small table; far below what a trusted
// count of a damaged stream would ask for.
constexpr size_t kAllocationBound = 1u << 20;

struct Held {
    Held() : t(new TestTable)
    {
        t->AddRef();
        EXPECT_EQ(t->OnCreate(), 0);
    }
    ~Held() { t->Release(); }
    TestTable* operator->() const { return t; }
    TestTable* t;
};

// What a load must leave alone when it fails: the columns (deleted ones too) with their cells, the
// grid's rows with every cell's text, the settings a load replaces and the modified flags.
QStringList state(TestTable& t)
{
    QStringList s;
    t.Model().GetColNames(s, TRUE);
    for (int i = 0; i < t.Model().GetColumnListCount(); ++i) {
        const CColumnNode& c = *t.Model().GetColumnAt(i);
        QStringList cells;
        for (int n = 0; n < c.GetCellCount(); ++n)
            cells.append(c.CellAt(n)->RowName() + QLatin1Char('@') + QString::number(c.CellAt(n)->m_nCurPos));
        s.append(QStringLiteral("%1 type %2 at %3 shown %4 deleted %5: %6")
                     .arg(c.m_strName)
                     .arg(c.m_nColumnType)
                     .arg(c.m_nTablePos)
                     .arg(c.m_bShown)
                     .arg(c.m_bDeleted)
                     .arg(cells.join(QLatin1Char(','))));
    }
    s.append(QStringLiteral("rows %1 entry rows %2")
                 .arg(t.Grid()->GetRowCount())
                 .arg(t.Grid()->GetEntryRowCount()));
    for (ROWCOL r = 0; r <= t.Grid()->GetRowCount(); ++r) {
        QStringList row;
        for (ROWCOL c = 1; c <= t.Grid()->GetColCount(); ++c)
            row.append(t.Grid()->GetValueRowCol(r, c));
        s.append(row.join(QLatin1Char('|')));
    }
    s.append(QStringLiteral("repeats %1 modified %2 dirty %3")
                 .arg(t.RepeatState().GetRepetitionCount())
                 .arg(t.IsModified())
                 .arg(t.SaveState().GetDirtyFlag()));
    return s;
}

// The table a load meets: other columns, rows and settings than the seed's.
void fillHeld(TestTable& t)
{
    ASSERT_EQ(t.Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("B340"), QString()), 1);
    t.AddSample(QStringLiteral("Kept1"), sampleUnknown);
    t.AddSample(QStringLiteral("Kept2"), sampleBlank);
    t.RepeatState().SetRepetitionCount(3);
}

// The seed table; before it is written, change may set values of its live objects.
void writeSeed(IStorage* storage, const std::function<void(TestTable&)>& change = {})
{
    Held a;
    ASSERT_EQ(a->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("A260"), QString()), 1);
    a->AddSample(QStringLiteral("S1"), sampleUnknown);
    a->RepeatState().SetRepetitionCount(2);
    if (change)
        change(*a.t);
    ASSERT_EQ(a->Storage().WriteToStg(storage), S_OK);
}

ComPtr<IStorage> openRw(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> s;
    EXPECT_EQ(parent->OpenStorage(olestr(name), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                  s.put()),
              S_OK);
    return s;
}

class HostileTableStorage : public ::testing::Test {
protected:
    HostileTableStorage() { fillHeld(*table.t); }

    // Loads the storage into the held table; checks the table is unchanged when refused.
    void load(IStorage* storage, const QString& streamName, const std::string& what)
    {
        const QStringList before = state(*table.t);
        messages.clear();
        Testing::startAllocationWatch();
        const HRESULT hr = table->Storage().ReadFromStg(storage);
        EXPECT_LE(Testing::stopAllocationWatch(), kAllocationBound) << what;
        peakGrowth = Testing::peakGrowthOfLastWatch();
        if (hr == S_OK) {
            ++accepted;
            reset();
            return;
        }
        ++refused;
        EXPECT_EQ(state(*table.t), before) << what << ": a refused load changed the table";
        bool named = false;
        for (const auto& m : messages.messages())
            named = named || m.text.contains(streamName);
        EXPECT_TRUE(named) << what << ": no message names " << streamName.toStdString() << ": "
                           << (messages.messages().isEmpty() ? std::string("(none)")
                                                             : messages.messages()[0].text.toStdString());
    }
    void reset()
    {
        table.t->Release();
        table.t = new TestTable;
        table.t->AddRef();
        ASSERT_EQ(table.t->OnCreate(), 0);
        fillHeld(*table.t);
    }
    // A fresh seed with one stream replaced.
    ComPtr<IStorage> damaged(const QString& sub, const QString& stream, const QByteArray& bytes)
    {
        ComPtr<IStorage> storage = memoryStorage();
        writeSeed(storage.get());
        ComPtr<IStorage> s = openRw(storage.get(), sub);
        putStream(s.get(), stream, bytes);
        return storage;
    }
    QByteArray seedBytes(const QString& sub, const QString& stream)
    {
        ComPtr<IStorage> storage = memoryStorage();
        writeSeed(storage.get());
        return streamBytes(openRw(storage.get(), sub).get(), stream);
    }

    TevUtil::ScopedRecordingMessages messages;
    Held table;
    int accepted = 0, refused = 0;
    size_t peakGrowth = 0;
};

TEST_F(HostileTableStorage, TruncatedAndFlippedStreams)
{
    struct Target {
        const char* sub;
        const char* stream;
    } targets[] = {{"Table Configuration", "Data"}, {"Column Configuration", "#ColNodes#"}};
    for (const Target& t : targets) {
        const QString sub = QString::fromLatin1(t.sub), stream = QString::fromLatin1(t.stream);
        const QByteArray seed = seedBytes(sub, stream);
        ASSERT_GT(seed.size(), 8) << t.stream;
        for (int n = 0; n < seed.size(); ++n)
            load(damaged(sub, stream, seed.left(n)).get(), stream,
                 std::string(t.stream) + " cut at " + std::to_string(n));
        // Bit flips over every byte (one bit per byte, rotating), a bounded number of loads.
        for (int i = 0; i < seed.size(); ++i) {
            QByteArray b = seed;
            b[i] = char(uchar(b[i]) ^ (1u << (i % 8)));
            load(damaged(sub, stream, b).get(), stream,
                 std::string(t.stream) + " flip at " + std::to_string(i));
        }
    }
    EXPECT_GT(refused, 0);
}

TEST_F(HostileTableStorage, HandMadeDamage)
{
    // A layout count of 101 in the record: the count sits before the 100 entries and the grid
    // record (13 fixed fields, then the font).
    {
        QByteArray data = seedBytes(QStringLiteral("Table Configuration"), QStringLiteral("Data"));
        const QByteArray hundred = Bytes().i32(100).get();
        const int at = data.lastIndexOf(hundred, data.size() - 100 * 4 - 30);
        ASSERT_GT(at, 0);
        data.replace(at, 4, Bytes().i32(101).get());
        data.insert(at + 4, Bytes().i32(-1).get());
        load(damaged(QStringLiteral("Table Configuration"), QStringLiteral("Data"), data).get(),
             QStringLiteral("Data"), "layout count 101");
        EXPECT_EQ(refused, 1);
    }
    const QByteArray list = seedBytes(QStringLiteral("Column Configuration"), QStringLiteral("#ColNodes#"));
    // A class that is no column: the blank manager's, registered for creation by name.
    {
        QByteArray b = Bytes().i16(1).str("Sample ID").i16(-1).i16(1).i16(13).bytes("CBlankManager").get();
        load(damaged(QStringLiteral("Column Configuration"), QStringLiteral("#ColNodes#"), b).get(),
             QStringLiteral("#ColNodes#"), "no column class");
    }
    // A count beyond the entries that follow.
    {
        QByteArray b = list;
        b[0] = char(60);
        b[1] = 0;
        load(damaged(QStringLiteral("Column Configuration"), QStringLiteral("#ColNodes#"), b).get(),
             QStringLiteral("#ColNodes#"), "count beyond entries");
    }
    // A listed column whose stream is missing.
    {
        ComPtr<IStorage> storage = memoryStorage();
        writeSeed(storage.get());
        ComPtr<IStorage> columns = openRw(storage.get(), QStringLiteral("Column Configuration"));
        ASSERT_EQ(columns->DestroyElement(olestr(QStringLiteral("A260"))), S_OK);
        columns = nullptr;
        load(storage.get(), QStringLiteral("A260"), "missing listed stream");
    }
    EXPECT_EQ(refused, 4);
    EXPECT_EQ(accepted, 0);
}

} // namespace HostileTableStorageTesting

namespace HostileTableStorageTesting {

// The memory a load of the small seed, or of one with a thousand rows, may take all told.
constexpr size_t kLoadMemoryBound = 64u << 20;

// The seed with changes before and after it is written; conc is the concentration column's name.
ComPtr<IStorage> hostileSeed(const std::function<void(TestTable&)>& table,
                             const std::function<void(TableConfigRecord&)>& record,
                             const std::function<void(IStorage* columns, const QString& conc)>& streams,
                             QString& conc)
{
    ComPtr<IStorage> storage = memoryStorage();
    writeSeed(storage.get(), [&](TestTable& t) {
        conc = t.Model().FindColumnByType(colConcentration)->m_strName;
        if (table)
            table(t);
    });
    if (record) {
        ComPtr<IStorage> config = openRw(storage.get(), QStringLiteral("Table Configuration"));
        QByteArray bytes = streamBytes(config.get(), QStringLiteral("Data"));
        TableConfigRecord r;
        {
            CArchive in(&bytes, CArchive::load);
            r.Read(in);
        }
        record(r);
        QByteArray out;
        {
            CArchive ar(&out, CArchive::store);
            r.Write(ar);
            ar.Close();
        }
        putStream(config.get(), QStringLiteral("Data"), out);
    }
    if (streams)
        streams(openRw(storage.get(), QStringLiteral("Column Configuration")).get(), conc);
    return storage;
}

// A column stream whose record starts with another type code.
void retype(IStorage* columns, const QString& name, qint16 type)
{
    QByteArray bytes = streamBytes(columns, name);
    ASSERT_GT(bytes.size(), 2);
    bytes.replace(0, 2, QByteArray(reinterpret_cast<const char*>(&type), 2));
    putStream(columns, name, bytes);
}

// A column stream whose record names no column (its name, after five shorts and five longs, is
// the empty string).
void unname(IStorage* columns, const QString& name)
{
    QByteArray bytes = streamBytes(columns, name);
    const QByteArray stored = char(name.size()) + name.toLatin1();
    ASSERT_EQ(bytes.mid(30, stored.size()), stored);
    bytes.replace(30, stored.size(), QByteArray(1, '\0'));
    putStream(columns, name, bytes);
}

TEST_F(HostileTableStorage, ValuesNoTableHolds)
{
    using TableChange = std::function<void(TestTable&)>;
    using RecordChange = std::function<void(TableConfigRecord&)>;
    using StreamChange = std::function<void(IStorage*, const QString&)>;
    auto rows = [](qint16 n) -> RecordChange { return [n](TableConfigRecord& r) { r.gridRows = n; }; };
    auto entryRows = [](qint16 n) -> RecordChange {
        return [n](TableConfigRecord& r) { r.grid.entryRows = n; };
    };
    auto digits = [](qint32 n) -> RecordChange { return [n](TableConfigRecord& r) { r.digitFormat = n; }; };
    auto columnDecimals = [](int n) -> TableChange {
        return
            [n](TestTable& t) { t.Model().FindColumnByName(QStringLiteral("A260"), FALSE)->m_nDecimals = n; };
    };
    auto cellDecimals = [](int n) -> TableChange {
        return [n](TestTable& t) {
            CColumnNode* c = t.Model().FindColumnByType(colConcentration);
            ASSERT_GT(c->GetCellCount(), 0);
            c->CellAt(0)->m_nDecimals = n;
        };
    };
    struct Case {
        const char* what;
        TableChange table;
        RecordChange record;
        StreamChange streams;
        // Empty: the load is taken; otherwise the refusal names this stream ("conc": the
        // concentration column's) and this reason.
        const char* stream;
        const char* reason;
    } cases[] = {
        {"row count -1", {}, rows(-1), {}, "Data", "a row count of -1 lies"},
        {"row count -4", {}, rows(-4), {}, "Data", "a row count of -4 lies"},
        {"row count 32767", {}, rows(32767), {}, "Data", "a row count of 32767 lies"},
        {"row count 5001", {}, rows(5001), {}, "Data", "a row count of 5001 lies"},
        {"row count 1001", {}, rows(1001), {}, nullptr, nullptr},
        {"entry rows -1", {}, entryRows(-1), {}, "Data", "an entry-row count of -1"},
        {"entry rows 32767", {}, entryRows(32767), {}, "Data", "an entry-row count of 32767"},
        {"minimum entry rows 32767",
         {},
         [](TableConfigRecord& r) { r.grid.minEntryRows = 32767; },
         {},
         "Data",
         "a minimum entry-row count of 32767"},
        {"repetition count -1",
         {},
         [](TableConfigRecord& r) { r.repetitionCount = -1; },
         {},
         "Data",
         "a repetition count of -1"},
        {"table kind 3", {}, [](TableConfigRecord& r) { r.tableKind = 3; }, {}, "Data", "a table kind of 3"},
        {"font of INT_MAX tenths",
         {},
         [](TableConfigRecord& r) { r.grid.fontTenths = INT_MAX; },
         {},
         "Data",
         "a font size in tenths of a point of 2147483647"},
        {"digit format -1", {}, digits(-1), {}, "Data", "a number of decimal places of -1"},
        {"digit format 16", {}, digits(16), {}, "Data", "a number of decimal places of 16"},
        {"digit format INT_MAX", {}, digits(INT_MAX), {}, "Data", "a number of decimal places of 2147483647"},
        {"digit format 15", {}, digits(15), {}, nullptr, nullptr},
        {"column decimals -1", columnDecimals(-1), {}, {}, "A260", "a column with -1 decimal places"},
        {"column decimals 16", columnDecimals(16), {}, {}, "A260", "a column with 16 decimal places"},
        {"column decimals INT_MAX",
         columnDecimals(INT_MAX),
         {},
         {},
         "A260",
         "a column with 2147483647 decimal places"},
        {"cell decimals -1", cellDecimals(-1), {}, {}, "conc", "a cell with -1 decimal places"},
        {"cell decimals 0x05000003",
         cellDecimals(0x05000003),
         {},
         {},
         "Conc",
         "a cell with 83886083 decimal places"},
        {"cell decimals INT_MAX",
         cellDecimals(INT_MAX),
         {},
         {},
         "conc",
         "a cell with 2147483647 decimal places"},
        {"factor code on a concentration column",
         {},
         {},
         [](IStorage* columns, const QString& conc) { retype(columns, conc, colFactor); },
         "Column Configuration",
         "records type 8, which its class CConcColNode does not hold"},
        {"concentration code on a wavelength column",
         {},
         {},
         [](IStorage* columns, const QString&) { retype(columns, QStringLiteral("A260"), colConcentration); },
         "Column Configuration",
         "records type 6, which its class CWavelengthColNode does not hold"},
        {"a wavelength column without a name",
         {},
         {},
         [](IStorage* columns, const QString&) { unname(columns, QStringLiteral("A260")); },
         "Column Configuration",
         "the column \"A260\" records no name"},
    };
    for (const Case& c : cases) {
        refused = accepted = 0;
        QString conc;
        const ComPtr<IStorage> storage = hostileSeed(c.table, c.record, c.streams, conc);
        const QString stream = c.stream && QLatin1String(c.stream) == QLatin1String("conc")
                                   ? conc
                                   : QString::fromLatin1(c.stream ? c.stream : "");
        load(storage.get(), stream, c.what);
        EXPECT_LT(peakGrowth, kLoadMemoryBound) << c.what;
        if (!c.stream) {
            EXPECT_EQ(accepted, 1) << c.what;
            continue;
        }
        EXPECT_EQ(refused, 1) << c.what;
        bool told = false;
        for (const auto& m : messages.messages())
            told = told || m.text.contains(QLatin1String(c.reason));
        EXPECT_TRUE(told) << c.what << ": no message gives the reason";
    }
}

} // namespace HostileTableStorageTesting

namespace HostileTableStorageTesting {

// A stored table that reads and checks well but fails once it takes the table's place (the table's
// own step after the load raises): the table's own columns, rows and settings are back, the failure
// is reported, and the same storage loads once nothing fails.
TEST_F(HostileTableStorage, AFailureAfterTheReadPutsTheTableBack)
{
    struct Case {
        const char* what;
        std::function<void()> raise;
        const char* reason;
    } cases[] = {
        {"a table error", [] { throw CTableError(); }, "do not make a table of this kind"},
        {"memory running out", [] { throw std::bad_alloc(); }, "Not enough memory for the table."},
    };
    for (const Case& c : cases) {
        ComPtr<IStorage> storage = memoryStorage();
        writeSeed(storage.get());
        const QStringList before = state(*table.t);
        ASSERT_TRUE(before.join(QLatin1Char('\n')).contains(QLatin1String("Kept2"))) << c.what;
        int failures = 1;
        table->onAfterLoad = [&] {
            if (failures > 0) {
                --failures;
                c.raise();
            }
        };
        messages.clear();
        EXPECT_EQ(table->Storage().ReadFromStg(storage.get()), STG_E_READFAULT) << c.what;
        EXPECT_EQ(state(*table.t), before) << c.what << ": the failed load changed the table";
        bool told = false;
        for (const auto& m : messages.messages())
            told = told || m.text.contains(QLatin1String(c.reason));
        EXPECT_TRUE(told) << c.what << ": no message gives the reason";

        EXPECT_EQ(table->Storage().ReadFromStg(storage.get()), S_OK) << c.what;
        EXPECT_TRUE(table->Model().FindColumnByName(QStringLiteral("A260"), FALSE)) << c.what;
        EXPECT_FALSE(table->Model().FindColumnByName(QStringLiteral("B340"), TRUE)) << c.what;
        EXPECT_EQ(table->RepeatState().GetRepetitionCount(), 2) << c.what;
        reset();
    }
}

} // namespace HostileTableStorageTesting
