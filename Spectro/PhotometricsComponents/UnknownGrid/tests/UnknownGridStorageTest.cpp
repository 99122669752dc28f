// Saving the unknown-sample table: the question about unmeasured samples at the end, templates
// that leave out result rows and data-set columns, a failed write that leaves the open table as it
// was, the column list of the write, and the state after a load.
#include "UnknownGridTestSupport.h"

#include "Common/TevOcx/DispatchTable.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableClock.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

#include <QSignalSpy>

#include <memory>

using namespace UnknownGrid;
using PhotoTbl::CColumnNode;
using PhotoTbl::CPhotoTblCtrl;
using UnknownGridTest::Table;

namespace UnknownGridStorageTesting {

// Checks what a save of the unknown-sample table puts into a storage and what it leaves behind in
// the open table. The usual path fills a Table, takes a snapshot, saves into a compound file held
// in memory, compares the snapshot again, then loads the storage into a second control and looks
// at its rows, columns, headers or styles. Save options such as the template mode and the
// completed-samples check are set on the control before SaveToStorage. Questions and error texts
// land in a recording message object, whose answers have to be queued before the save that asks.
const QString kA = QStringLiteral("A");
const QString kDoubled = QStringLiteral("Dbl");
const QString kStats = QStringLiteral("Stats");

// Builds a compound file on a growing block of global memory, so no test touches the disk. TRUE
// hands the memory to the byte array, which frees it on its last release, and the storage holds
// its own reference to that array, so returning the storage alone keeps the data alive. A failure
// here is recorded but does not stop the caller.
ComPtr<IStorage> memoryStorage()
{
    ComPtr<ILockBytes> bytes;
    EXPECT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
    ComPtr<IStorage> storage;
    EXPECT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                           0, storage.put()),
              S_OK);
    return storage;
}

// Opens the name as a sub-storage, so a stream of that name counts as absent. The opened element
// is released on return and does not keep its exclusive lock.
bool hasElement(IStorage* storage, const QString& name)
{
    ComPtr<IStorage> sub;
    return SUCCEEDED(
        storage->OpenStorage(olestr(name), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, sub.put()));
}

// Everything a user could see of the table, and what the columns hold.
QStringList snapshot(Table& t)
{
    QStringList out;
    const auto* grid = t->Grid();
    out << QStringLiteral("rows %1 entry %2").arg(grid->GetRowCount()).arg(grid->GetEntryRowCount());
    // Row 0 holds the column headers and is compared too. Columns start at 1, so the row headers,
    // with their numbers and the next-sample mark, are not part of a snapshot; the tests that care
    // about them read column 0 themselves. A hidden column's text gets a "#" behind it.
    for (TevGrid::ROWCOL r = 0; r <= grid->GetRowCount(); ++r) {
        QStringList row;
        for (TevGrid::ROWCOL c = 1; c <= grid->GetColCount(); ++c)
            row << grid->GetValueRowCol(r, c) + (grid->IsColHidden(c) ? QStringLiteral("#") : QString());
        out << row.join(QLatin1Char('|')) +
                   QStringLiteral(" type %1").arg(t->SampleRows().GetSampleIDType(short(r)));
    }
    // This walks the model's own list, deleted columns included. A deleted flag or a table
    // position that a save changed and did not put back shows up here even if the grid still looks
    // the same.
    for (int i = 0; i < t->Model().GetColumnListCount(); ++i) {
        const CColumnNode* c = t->Model().GetColumnAt(i);
        out << QStringLiteral("%1 del %2 kind %3 pos %4 cells %5")
                   .arg(c->m_strName)
                   .arg(c->m_bDeleted)
                   .arg(c->m_nColumnKind)
                   .arg(c->m_nTablePos)
                   .arg(c->GetUndeletedCellCount());
        // Equation columns also remember which result rows they own and which samples they were
        // calculated from. Other kinds of column give a null pointer here and add no second line.
        if (const auto* e = dynamic_cast<const PhotoTbl::CEquationColNode*>(c))
            out << QStringLiteral("  mean %1 sd %2 used %3")
                       .arg(e->m_bHasMeanRow)
                       .arg(e->m_bHasSDRow)
                       .arg(e->m_usedSamples.join(QLatin1Char(',')));
    }
    return out;
}

// Packs the names into the variant form in which AddStatisticsColParams takes its samples.
Platform::Com::Variant texts(const QStringList& list)
{
    Platform::Com::Variant v;
    PhotoTbl::StringArrayToVariant(&v, list);
    return v;
}

// S1, S2 read into A; Dbl = A * 2; statistics of Dbl over both; a data-set calculation with its
// external data set.
void fillResults(Table& t)
{
    t.addWavelength(kA);
    for (const char* id : {"S1", "S2"}) {
        // A failed ASSERT leaves this helper alone, not the test that called it, and it needs a
        // function that returns void.
        ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
        // The digit in the name picks the reading: S1 gets 0.1 and S2 gets 0.3, so A * 2 comes to
        // 0.2 and 0.6.
        t.read(kA, QString::fromLatin1(id), id[1] == '1' ? 0.1 : 0.3);
    }
    ASSERT_EQ(t->Results().AddArithmeticColumn(kDoubled, TRUE, QString(), QString(), QString()), 0);
    ASSERT_EQ(t->Results().AddArithmeticColParams(kDoubled, 1, QStringLiteral("(A*2)"), QStringLiteral("A*2"),
                                                  kA, 2.0),
              0);
    ASSERT_EQ(t->Results().AddDataCalcColumn(QStringLiteral("Diff"), TRUE, QString(), QString(), QString()),
              0);
    Platform::Com::Variant values;
    ASSERT_EQ(TevOcx::WriteDispatchDoubles(&values, {1.0, 2.0}), S_OK);
    // Besides the parameters of Diff this call brings in the external data set Ext, which the
    // model then lists as a column of its own. Tests of the template save therefore look for both
    // names.
    ASSERT_EQ(t->Results().AddDataCalcColParams(QStringLiteral("Diff"), 1, QStringLiteral("(Ext-A)"),
                                                QStringLiteral("Ext-A"), QStringLiteral("Ext"),
                                                QStringLiteral("f.spc"), values),
              0);
    // The statistics add their result rows behind the samples: after S1 and S2 in rows 1 and 2,
    // Mean1 stands in row 4, and the next sample added goes to row 5.
    ASSERT_EQ(t->Results().AddStatisticsColumn(kStats, TRUE, QString()), 0);
    ASSERT_EQ(t->Results().AddStatisticsColParams(kStats, CUnknownGridCtrl::kEquationKindStatistics, 3,
                                                  kDoubled, QStringLiteral("SD1"), QStringLiteral("Mean1"),
                                                  texts({"S1", "S2"})),
              0);
}

// The names come from the sample-id column and include result rows: a table with repeats and
// statistics lists S1-Avg and Mean1 next to its samples.
QStringList sampleIds(Table& t)
{
    QStringList ids;
    t->Model().GetSampleIdNames(ids);
    return ids;
}

// Only S1 of the three samples is read, so the question names the unread tail as the range "S2 -
// S3". Answering no gives E_ABORT, with no table configuration written and no history. Answering
// yes saves S1 alone. In both cases the open table keeps its three samples, because the tail is
// left out of the file and not out of the table.
TEST(UnknownGridStorage, UnmeasuredSamplesAtTheEndAskFirst)
{
    struct Case {
        int answer;
        HRESULT result;
        QStringList stored;
    } cases[] = {
        {IDNO, E_ABORT, {}},
        {IDYES, S_OK, {QStringLiteral("S1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(kA);
        for (const char* id : {"S1", "S2", "S3"})
            ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
        t.read(kA, QStringLiteral("S1"), 0.5);
        const QStringList before = snapshot(t);
        // The spy starts after the table is filled, so the entries that filling may cause are not
        // counted with those of the save.
        QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
        t->Automation().CheckForCompletedSamples(TRUE);
        // SaveToStorage asks in the middle of its work, so the answer has to be waiting before the
        // call.
        messages.queueAnswer(c.answer);
        ComPtr<IStorage> storage = memoryStorage();
        EXPECT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), c.result);
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("S2 - S3")));
        EXPECT_EQ(snapshot(t), before);
        if (c.result == E_ABORT) {
            // The refusal has to come before the first element is created; otherwise the caller
            // would be left with a storage that looks like a saved table.
            EXPECT_FALSE(hasElement(storage.get(), QStringLiteral("Table Configuration")));
            EXPECT_EQ(history.count(), 0);
            continue;
        }
        // The two unsaved samples are recorded as such.
        ASSERT_EQ(history.count(), 2);
        EXPECT_EQ(history[0][0].toString(), QStringLiteral("Sample - Not saved S2 Row"));
        Table back;
        ASSERT_EQ(back->Storage().ReadFromStg(storage.get()), S_OK);
        // The file is judged by loading it into a second table: S2 and S3 are gone there, although
        // the snapshot above still finds them in the open one.
        EXPECT_EQ(sampleIds(back), c.stored);
    }
}

// With the last sample read there is no unmeasured tail, so the check asks nothing. No answer is
// queued, and the empty message list proves that no question came up.
TEST(UnknownGridStorage, MeasuredTablesSaveWithoutAsking)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(kA);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
    t.read(kA, QStringLiteral("S1"), 0.5);
    t->Automation().CheckForCompletedSamples(TRUE);
    ComPtr<IStorage> storage = memoryStorage();
    EXPECT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);
    EXPECT_TRUE(messages.messages().isEmpty());
    // The request holds for one save. The save switches it off, so a host that wants the question
    // again has to call CheckForCompletedSamples before the next save.
    EXPECT_FALSE(t->ChecksCompletedSamples());
}

// A template with sample ids leaves out the statistics and the data-set calculation together with
// its external data, and keeps the arithmetic column. The leaving out concerns the file: the open
// table must compare equal before and after the save.
TEST(UnknownGridStorage, TemplateWithIdsLeavesResultsOutOfTheFileOnly)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    fillResults(t);
    const QStringList before = snapshot(t);
    QSignalSpy deleted(t.control, &CUnknownGridCtrl::DeletedStatsColumn);
    t->Automation().SaveAsTemplate(TRUE, TRUE);
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);
    EXPECT_EQ(snapshot(t), before);
    // A host that hears DeletedStatsColumn would take the column as gone from the open table, so
    // leaving it out of a template must not send the signal.
    EXPECT_EQ(deleted.count(), 0);

    Table back;
    ASSERT_EQ(back->Storage().ReadFromStg(storage.get()), S_OK);
    EXPECT_EQ(sampleIds(back), (QStringList{QStringLiteral("S1"), QStringLiteral("S2")}));
    for (const char* gone : {"Diff", "Ext", "Stats"})
        EXPECT_EQ(back->Model().FindColumnByName(QString::fromLatin1(gone), FALSE), nullptr) << gone;
    // Dbl needs nothing but the readings of its own row, which a run of the template supplies
    // again, and so it stays.
    EXPECT_NE(back->Model().FindColumnByName(kDoubled, FALSE), nullptr);
    // A template's samples are not measured yet.
    EXPECT_EQ(back->SampleRows().GetSampleIDType(1), PhotoTbl::sampleNone);
}

// The open table holds S1, S2, two result rows and S3, which puts S3 in row 5. The template drops
// rows 3 and 4, so S3 has to be stored for row 3; with its old number the loaded table would have
// a hole of two rows.
TEST(UnknownGridStorage, ATemplateClosesTheGapOfItsResultRows)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    fillResults(t);
    // A sample read after the statistics rows.
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S3")), 0);
    t.read(kA, QStringLiteral("S3"), 0.5);
    ASSERT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("S3")), 5);
    const QStringList before = snapshot(t);
    // The second save starts from whatever the first one left. Row numbers that were closed up for
    // the file and not put back would show as a difference in the first pass or add up in the
    // second.
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        t->Automation().SaveAsTemplate(TRUE, TRUE);
        ComPtr<IStorage> storage = memoryStorage();
        ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);
        EXPECT_EQ(snapshot(t), before);
        EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("S3")), 5);
        EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("Mean1")), 4);

        Table back;
        ASSERT_EQ(back->Storage().ReadFromStg(storage.get()), S_OK);
        EXPECT_EQ(sampleIds(back),
                  (QStringList{QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")}));
        EXPECT_EQ(back->Model().GetRowPosBySampleIdName(QStringLiteral("S3")), 3);
        // The model's row number and the text in the grid are checked apart, since either could be
        // right without the other.
        EXPECT_EQ(back.cellAt(3, 1), QStringLiteral("S3"));
    }
}

// A write that breaks off halfway must undo what the save had prepared in the open table, in three
// modes: a template with ids, a data file whose unmeasured tail is left out, and a template
// without ids. The failure comes from a column name of 40 letters, more than the 31 characters
// that an element name in a compound file can have. Since other parts are written first, the save
// has already done some of its work when it fails.
TEST(UnknownGridStorage, AFailedWriteLeavesTheOpenTableAsItWas)
{
    struct Case {
        BOOL asTemplate, withIds, checkCompleted;
    } cases[] = {
        {TRUE, TRUE, FALSE},
        {FALSE, FALSE, TRUE},
        {TRUE, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asTemplate << c.withIds << c.checkCompleted);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        fillResults(t);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S9")), 0); // unmeasured, at the end
        // A column no stream can carry makes the write fail after others were written.
        ASSERT_EQ(
            t->Placement().CreateColumn(PhotoTbl::colFactor, TRUE, QString(40, QLatin1Char('n')), QString()),
            1);
        // The case that checks for completed samples is the one that asks about S9; yes lets the
        // save go on to the write that fails. The other two cases leave the answer in the queue.
        messages.queueAnswer(IDYES);
        const QStringList before = snapshot(t);
        t->Automation().CheckForCompletedSamples(c.checkCompleted);
        t->Automation().SaveAsTemplate(c.asTemplate, c.withIds);
        ComPtr<IStorage> storage = memoryStorage();
        EXPECT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), STG_E_WRITEFAULT);
        // The snapshot was taken after S9 and the unwritable column were added, so both have to be
        // present here, along with the result rows and data-set columns that a template leaves
        // out.
        EXPECT_EQ(snapshot(t), before);
        t->Automation().SaveAsTemplate(FALSE, FALSE);
    }
}

// The count at the head of the column list tells a reader how many entries follow, so it has to
// match what is written and not just the number of columns. A reading column with corrected data
// has a second entry, but the external data set does not. With n undeleted columns, A adds one and
// Ext adds none, which gives n + 1.
TEST(UnknownGridStorage, TheColumnListCountsTheEntriesWritten)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    fillResults(t);
    // Both reading columns hold corrected data; the external data set writes it no second time.
    for (const char* name : {"A", "Ext"})
        static_cast<PhotoTbl::CWavelengthColNode*>(
            t->Model().FindColumnByName(QString::fromLatin1(name), FALSE))
            ->m_bModified = 1;
    t->Blanks().BlankManager().m_bBlankActive = TRUE;
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);

    ComPtr<IStorage> columns;
    ASSERT_EQ(storage->OpenStorage(olestr(QStringLiteral("Column Configuration")), nullptr,
                                   STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, columns.put()),
              S_OK);
    ComPtr<IStream> list;
    ASSERT_EQ(columns->OpenStream(olestr(QStringLiteral("#ColNodes#")), nullptr,
                                  STGM_READ | STGM_SHARE_EXCLUSIVE, 0, list.put()),
              S_OK);
    CArchive ar(list.get(), CArchive::load, QStringLiteral("list"));
    // The count is the first value in the stream and is 16 bits wide; reading it into a wider type
    // would take in bytes of the first entry.
    qint16 count = 0;
    ar >> count;
    EXPECT_EQ(count, t->Model().GetUndeletedColumnCount() + 1);
    // GetColumnCount has to work out the same number as the stream holds, so a change to the rule
    // for second entries must reach both places.
    EXPECT_EQ(count, t->Storage().GetColumnCount(TRUE));
    Table back;
    ASSERT_EQ(back->Storage().ReadFromStg(storage.get()), S_OK);
    EXPECT_NE(back->Model().FindColumnByName(QStringLiteral("Ext"), FALSE), nullptr);
}

// Loading a data file does not recalculate it at once but leaves the work pending. The first value
// entered ends the wait, and even a text in the comments column counts as one.
TEST(UnknownGridStorage, ALoadedDataFileWaitsForATypedValue)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(kA);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
    t.read(kA, QStringLiteral("S1"), 0.5);
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);

    Table back;
    ASSERT_EQ(back->Storage().ReadFromStg(storage.get()), S_OK);
    EXPECT_TRUE(back->IsRecalculationPending());
    EXPECT_TRUE(back->Automation().IsTableWithRowData());
    // A data file leaves the template mode at -1, so the loaded table is not treated as a template
    // although it came from a storage.
    EXPECT_EQ(back->TemplateMode(), -1);
    Platform::Com::Variant value = Platform::Com::Variant::fromString(QStringLiteral("note"));
    EXPECT_EQ(
        back->Automation().AddData(back->Automation().GetCommentsColName(), QStringLiteral("S1"), value), 0);
    EXPECT_FALSE(back->IsRecalculationPending());
}

// The flags are asked of a fresh table with no rows, so they are the starting state and not the
// result of a load or of a reading.
TEST(UnknownGridStorage, DefaultColumnsHideTimeAndDate)
{
    Table t;
    EXPECT_FALSE(t->Model().GetColumnShownFlag(t->Automation().GetTimeColName()));
    EXPECT_FALSE(t->Model().GetColumnShownFlag(t->Automation().GetDateColName()));
    EXPECT_TRUE(t->Model().GetColumnShownFlag(t->Automation().GetSampleIDColName()));
    EXPECT_TRUE(t->Model().GetColumnShownFlag(t->Automation().GetConcColName()));
}

// Two of three repeats are read before the save and the third after the load. The second table is
// not told the repeat count, so it has to take both the count and the place in the series from the
// file. The average row appears with the third reading: (0.4 + 0.5 + 0.9) / 3 = 0.6.
TEST(UnknownGridStorage, RepeatsGoOnAfterALoad)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(kA);
    t->UnknownAutomation().SetRepeatCount(3);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
    t.read(kA, QStringLiteral("S1"), 0.4);
    t.read(kA, QStringLiteral("S1"), 0.5);
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);

    Table back;
    ASSERT_EQ(back->Storage().ReadFromStg(storage.get()), S_OK);
    // The sample still being repeated is known again right after the load. That is what lets a
    // reading addressed to S1 become the row S1-3.
    EXPECT_EQ(back->Automation().GetCurrentSampleRepeatName(), QStringLiteral("S1"));
    back.read(kA, QStringLiteral("S1"), 0.9);
    QStringList rows;
    // The list ends at the first row without a sample name, so an empty entry row is not part of
    // it.
    for (int row = 1; !back.cellAt(row, 1).isEmpty(); ++row)
        rows << back.cellAt(row, 1);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("S1"), QStringLiteral("S1-2"), QStringLiteral("S1-3"),
                                 QStringLiteral("S1-Avg")}));
    EXPECT_EQ(back.cell(QStringLiteral("S1-3"), kA), QStringLiteral("0.900"));
    EXPECT_EQ(back.cell(QStringLiteral("S1-Avg"), kA), QStringLiteral("0.600"));
}

// The type, date and time texts of every row a reading, an average or an SD row wrote.
QStringList fixedTexts(Table& t)
{
    QStringList out;
    QStringList ids;
    t->Model().GetSampleIdNames(ids);
    for (const QString& id : ids)
        out << id + QLatin1Char('|') + t.cell(id, t->Automation().GetTypeColName()) + QLatin1Char('|') +
                   t.cell(id, t->Automation().GetDateColName()) + QLatin1Char('|') +
                   t.cell(id, t->Automation().GetTimeColName());
    return out;
}

// The rows get their times from two sources. Readings carry 10:00:00 from the measurement, while
// the average and SD rows are stamped by the table clock, fixed at 10:05, in another text format.
// A load has to bring back the stored texts of both kinds instead of making new ones.
TEST(UnknownGridStorage, ALoadedTableShowsTheTypesDatesAndTimesItWasSavedWith)
{
    struct Case {
        const char* name;
        short repeats;
        QStringList expected; // sample|type|date|time, the rows of the saved table
    } cases[] = {
        {"read once", 1, {"Blank1|Blank|2026-12-14|10:00:00", "S1|Unknown|2026-12-14|10:00:00"}},
        {"repeats with their average and SD row",
         3,
         {"Blank1|Blank|2026-12-14|10:00:00", "S1|Unk-Repeat|2026-12-14|10:00:00",
          "S1-2|Unk-Repeat|2026-12-14|10:00:00", "S1-3|Unk-Repeat|2026-12-14|10:00:00",
          "S1-Avg|Average|12/14/26|10:05 AM", "S1-SD|Std-Dev|12/14/26|10:05 AM"}},
    };
    // The clock stays fixed through the load as well. A load that stamped the rows anew would turn
    // the 10:00:00 of a reading into 10:05 and fail the comparison.
    const PhotoTbl::ScopedTableClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 5)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(kA);
        t->TitledAutomation().SetMeasuringMode(2);
        t->Automation().DoBlanks(1);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Blank1")), 0);
        t.read(kA, QStringLiteral("Blank1"), 0.05, "B");
        // The repeat count is raised after the blank is read, so Blank1 has a single row in both
        // cases and S1 alone is repeated.
        t->UnknownAutomation().SetRepeatCount(c.repeats);
        t->TitledAutomation().SetStandardDistribution(c.repeats > 1 ? 1 : -1);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
        // With three repeats the readings are 0.4, 0.45 and 0.5; they differ, so the SD row has a
        // spread to work on.
        for (short i = 0; i < c.repeats; ++i)
            t.read(kA, QStringLiteral("S1"), 0.4 + 0.05 * i);
        // The open table is held against the expected texts before it is saved, so a difference
        // after the load can come only from the save or the load.
        ASSERT_EQ(fixedTexts(t), c.expected);
        ComPtr<IStorage> storage = memoryStorage();
        ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);

        Table back;
        ASSERT_EQ(back->Storage().ReadFromStg(storage.get()), S_OK);
        EXPECT_EQ(fixedTexts(back), c.expected);
    }
}

// The star in the row header marks the sample the instrument reads next. A table filled by typing
// has no such sample, so its first row loads as "1", while the instrument's table loads as "1 *".
TEST(UnknownGridStorage, ATypedTableLoadsWithoutTheNextSampleMark)
{
    struct Case {
        BOOL fromInstrument;
        const char* header;
    } cases[] = {{TRUE, "1 *"}, {FALSE, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromInstrument);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(kA);
        ASSERT_TRUE(t->UserEntry().SetDataAcquireModeHelper(c.fromInstrument));
        for (const char* id : {"S1", "S2"})
            ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
        if (auto* ids = dynamic_cast<PhotoTbl::CSampleIDColNode*>(
                t->Model().FindColumnByType(PhotoTbl::colSampleId))) {
            const QString first = QStringLiteral("S1");
            // The mark is set directly in the sample-id column and in both cases, so the
            // acquisition mode is the one difference between the two files. The call takes an
            // array and its length, here a single name.
            ids->SetCurrentSample(&first, 1);
        }
        ComPtr<IStorage> storage = memoryStorage();
        ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);
        Table back;
        ASSERT_EQ(back->Storage().ReadFromStg(storage.get()), S_OK);
        EXPECT_EQ(back.cellAt(1, 0), QString::fromLatin1(c.header));
    }
}

// With automatic filling on, a loaded data file offers the name after its last one: S_1 leads to
// S_2 in row 2. The second table is not told to fill, so the choice has to come from the file.
TEST(UnknownGridStorage, ALoadedDataFileNamesItsNextSample)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(kA);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S_1")), 0);
    t->Automation().SetAutoFillSelected(TRUE);
    t.read(kA, QStringLiteral("S_1"), 0.5);
    // In the open table the row after S_1 is still empty, which shows that the name found later
    // was made by the load and not saved with the rows.
    ASSERT_TRUE(t.cellAt(2, 1).isEmpty());
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);

    Table back;
    ASSERT_EQ(back->Storage().ReadFromStg(storage.get()), S_OK);
    EXPECT_EQ(back.cellAt(2, 1), QStringLiteral("S_2"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

// A factor column that runs out of memory in one part of the write.
class OutOfMemoryColumn : public PhotoTbl::CFactorColNode {
public:
    // The flag picks the part of the write that throws: true for the column's data, false for the
    // column's own entry. Type and name are set by hand because the column goes straight into the
    // control's list.
    explicit OutOfMemoryColumn(bool inData) : m_inData(inData)
    {
        m_nColumnType = PhotoTbl::colFactor;
        m_strName = QStringLiteral("Scarce");
    }
    // With the flag set, the normal factor column does this part, so the write gets as far as the
    // data.
    HRESULT WriteColToStg(IStorage* storage, BOOL configOnly) override
    {
        if (!m_inData)
            throw std::bad_alloc();
        return CFactorColNode::WriteColToStg(storage, configOnly);
    }
    // Without the flag this part reports success and writes nothing, so the exception can come
    // from one place alone in each case.
    HRESULT WriteColDataToStg(IStorage*) override
    {
        if (m_inData)
            throw std::bad_alloc();
        return S_OK;
    }

private:
    bool m_inData;
};

// The control with its column list in reach, held as a host holds it.
class ExposedTable : public CUnknownGridCtrl {
public:
    using CPhotoTblCtrl::Columns;
};

// An allocation failure during the write must not leave SaveToStorage as an exception. It becomes
// STG_E_WRITEFAULT and exactly one message, whose text tells which part was being written:
// "UnkCtl" for the column data, "TableIO" for the column's entry. A maintainer who moves a catch
// block from one level to the other changes that text.
TEST(UnknownGridStorage, AWriteOutOfMemoryNamesItsPart)
{
    struct Case {
        bool inData;
        const char* text;
    } cases[] = {{true, "UnkCtl: WriteToStg()."}, {false, "TableIO: WriteToStg()."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TevUtil::ScopedRecordingMessages messages;
        auto* control = new ExposedTable;
        // The control counts its references. This one stands for the host's and is given back by
        // the Release at the end of the loop.
        control->AddRef();
        control->resize(760, 300);
        ASSERT_EQ(control->OnCreate(), 0);
        ASSERT_EQ(control->Automation().AddRow(QStringLiteral("S1")), 0);
        // The control's list takes ownership of the column. Pushing it in directly goes round the
        // usual placement, which could not create this test's own class.
        control->Columns().push_back(std::make_unique<OutOfMemoryColumn>(c.inData));
        ComPtr<IStorage> storage = memoryStorage();
        EXPECT_EQ(control->Storage().SaveToStorage(storage.get(), TRUE), STG_E_WRITEFAULT);
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages()[0].text, QString::fromLatin1(c.text));
        // The sample must still have its row after the exception broke the save off.
        EXPECT_GE(control->Model().GetRowPosBySampleIdName(QStringLiteral("S1")), 1);
        control->Release();
    }
}

// Average and mean rows hold no reading of their own, yet at the end of the table they must not be
// taken for unmeasured samples. Without a further sample the save asks nothing. With S2 added and
// not read it asks once, and a tail of one sample is named as the range "S2 - S2". The stored rows
// are the same in both cases, because S2 is left out.
TEST(UnknownGridStorage, WithRepeatsResultRowsCountAsMeasured)
{
    struct Case {
        bool unreadAfter;
        int questions;
        QStringList stored;
    } cases[] = {
        {false, 0, {"S1", "S1-2", "S1-Avg", "Mean1"}},
        {true, 1, {"S1", "S1-2", "S1-Avg", "Mean1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unreadAfter);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(kA);
        t->UnknownAutomation().SetRepeatCount(2);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
        t.read(kA, QStringLiteral("S1"), 0.4);
        t.read(kA, QStringLiteral("S1"), 0.6);
        ASSERT_EQ(t->Results().AddStatisticsColumn(kStats, TRUE, QString()), 0);
        // The statistics run over the single row S1-Avg. One value gives a mean but no deviation,
        // and the expected rows have Mean1 and no SD1.
        ASSERT_EQ(t->Results().AddStatisticsColParams(kStats, CUnknownGridCtrl::kEquationKindStatistics, 2,
                                                      kA, QStringLiteral("SD1"), QStringLiteral("Mean1"),
                                                      texts({"S1-Avg"})),
                  0);
        if (c.unreadAfter) {
            ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S2")), 0);
        }
        t->Automation().CheckForCompletedSamples(TRUE);
        // The answer is queued in both cases but used only when S2 is there; the message count
        // below tells the two apart.
        messages.queueAnswer(IDYES);
        ComPtr<IStorage> storage = memoryStorage();
        ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);
        ASSERT_EQ(messages.messages().size(), c.questions);
        if (c.questions) {
            EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("S2 - S2")));
        }
        Table back;
        ASSERT_EQ(back->Storage().ReadFromStg(storage.get()), S_OK);
        EXPECT_EQ(sampleIds(back), c.stored);
    }
}

// How the cells of a grid row look: control and lock of each column.
QString rowStyles(const Table& t, int row)
{
    QStringList styles;
    // The walk ends at the first column without a header text, so unused grid columns behind the
    // last real one are not compared.
    for (int c = 1; c <= int(t->Grid()->GetColCount()) && !t.cellAt(0, c).isEmpty(); ++c) {
        const auto style = t->Grid()->ComposeStyleRowCol(TevGrid::ROWCOL(row), TevGrid::ROWCOL(c));
        styles
            << QStringLiteral("%1:%2%3").arg(t.cellAt(0, c)).arg(style.GetControl()).arg(style.GetReadOnly());
    }
    return styles.join(QLatin1Char(' '));
}

// The loaded rows are compared with those of the open table and not with fixed values, so the test
// follows a change in the locking rules as long as the load applies the same ones. Both ways of
// filling a row are covered, a reading from the instrument and a value entered as text, since the
// acquisition mode differs between them.
TEST(UnknownGridStorage, RowsReadBeforeASaveStayLockedAfterTheLoad)
{
    for (BOOL fromInstrument : {TRUE, FALSE}) {
        SCOPED_TRACE(fromInstrument);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(kA);
        ASSERT_TRUE(t->UserEntry().SetDataAcquireModeHelper(fromInstrument));
        for (const char* id : {"S1", "S2"}) {
            const QString name = QString::fromLatin1(id);
            ASSERT_EQ(t->Automation().AddRow(name), 0);
            if (fromInstrument)
                t.read(kA, name, 0.5);
            else
                ASSERT_EQ(t->Automation().AddData(kA, name,
                                                  Platform::Com::Variant::fromString(QStringLiteral("0.5"))),
                          0);
        }
        ComPtr<IStorage> storage = memoryStorage();
        ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);
        Table back;
        ASSERT_EQ(back->Storage().ReadFromStg(storage.get()), S_OK);
        for (int row : {1, 2})
            EXPECT_EQ(rowStyles(back, row), rowStyles(t, row)) << row;
    }
}

// A loaded table numbers its rows as the open one did, and shows an exclude box only where a
// sample is excluded: not on the other samples' rows, nor on a typed row not read, nor on the empty
// row that takes the next sample.
TEST(UnknownGridStorage, ALoadedTableNumbersItsRowsAndBoxesOnlyItsExcludedSamples)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(kA);
    ASSERT_TRUE(t->UserEntry().SetDataAcquireModeHelper(TRUE));
    // The prefix and the two values give the read samples S1 and S2; S3 is then added without a
    // reading.
    t.readSamples(kA, QStringLiteral("S"), {0.1, 0.2});
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S3")), 0);
    // The position is taken from the open table and used on the loaded one as well, so the exclude
    // column has to keep its place through the save.
    const short excludePos = t->Model().GetColumnTblPos(t->Automation().GetExcludeColName());
    ASSERT_TRUE(
        t->UserEntry().ToggleExclude(t->Model().GetRowPosBySampleIdName(QStringLiteral("S2")), excludePos));
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);
    Table back;
    ASSERT_EQ(back->Storage().ReadFromStg(storage.get()), S_OK);
    const auto control = [&](int row) {
        return back->Grid()
            ->ComposeStyleRowCol(TevGrid::ROWCOL(row), TevGrid::ROWCOL(excludePos))
            .GetControl();
    };
    // The rows stand for four situations: a read sample, the excluded S2, the typed but unread S3,
    // and the empty row for the next sample.
    const struct {
        int row;
        bool box;
    } rows[] = {{1, false}, {2, true}, {3, false}, {4, false}};
    ASSERT_EQ(back->Grid()->GetRowCount(), 4u);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        if (r.row < 4) {
            // A header may carry the next-sample mark after its number, as in "3 *"; cutting at
            // the first blank leaves the number alone.
            EXPECT_EQ(back.cellAt(r.row, 0).section(QLatin1Char(' '), 0, 0), QString::number(r.row));
        }
        // The check box has to be there exactly where the case says. The line after it also rules
        // out the blank picture, so a row without a box must not get that control in its place.
        EXPECT_EQ(control(r.row) == PhotoTbl::kCellCheckBitmap, r.box);
        EXPECT_NE(control(r.row), PhotoTbl::kCellBlankBitmap);
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

// The row headers of every row, the entry row's included.
QStringList rowHeaders(const CUnknownGridCtrl& t)
{
    QStringList headers;
    for (TevGrid::ROWCOL row = 1; row <= t.Grid()->GetRowCount(); ++row)
        headers << t.Grid()->GetValueRowCol(row, 0);
    return headers;
}

// The row headers have to come out the same whether the control gets its window before the load or
// after it. In the second order the load runs without a window, and OnCreate then has to show the
// rows that are already there. Both orders are tried with an empty entry row and with S3 waiting
// to be read.
TEST(UnknownGridStorage, ATableReadBackNumbersItsRowsAsTheTableItWasWrittenFrom)
{
    struct Case {
        const char* name;
        bool nextSampleTyped; // a third sample waits in the entry row
        bool windowFirst;     // else the table is read before its window is made, as a report's copy is
    } cases[] = {{"read samples, then the entry row", false, true},
                 {"read samples, then a sample to read", true, true},
                 {"a copy made before its window: the entry row", false, false},
                 {"a copy made before its window: a sample to read", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(kA);
        ASSERT_TRUE(t->UserEntry().SetDataAcquireModeHelper(TRUE));
        t.readSamples(kA, QStringLiteral("S"), {0.1, 0.2});
        if (c.nextSampleTyped) {
            ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S3")), 0);
        }
        const QStringList written = rowHeaders(*t);
        ASSERT_GE(written.size(), 2);
        // The first two headers are checked against plain numbers, so two tables with equally
        // empty headers could not pass the comparison below.
        EXPECT_EQ(written.mid(0, 2), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        ComPtr<IStorage> storage = memoryStorage();
        ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);

        // The control is built by hand here so that the case can decide when OnCreate runs. The
        // deleter calls Release to match the AddRef below, which also covers an ASSERT that leaves
        // the test early.
        const std::unique_ptr<CUnknownGridCtrl, void (*)(CUnknownGridCtrl*)> back(
            new CUnknownGridCtrl, [](CUnknownGridCtrl* c) { c->Release(); });
        back->AddRef();
        back->resize(760, 300);
        if (c.windowFirst) {
            ASSERT_EQ(back->OnCreate(), 0);
        }
        ASSERT_EQ(back->Storage().ReadFromStg(storage.get()), S_OK);
        if (!c.windowFirst) {
            ASSERT_EQ(back->OnCreate(), 0);
        }
        EXPECT_EQ(rowHeaders(*back), written);
    }
}

// The samples were read, and so locked, when the template was written. In the loaded template the
// cells for concentration and comments have to be open again, while the reading and the sample
// name stay locked. Row 2 is looked at, so the opening is not limited to the first sample.
TEST(UnknownGridStorage, ATemplatesRowsOpenWhatARunTypes)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(kA);
    for (const char* id : {"S1", "S2"}) {
        ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
        t.read(kA, QString::fromLatin1(id), 0.5);
    }
    t->Automation().SaveAsTemplate(TRUE, TRUE);
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);
    Table back;
    ASSERT_EQ(back->Storage().ReadFromStg(storage.get()), S_OK);
    const auto style = [&](const QString& column) {
        return back->Grid()->ComposeStyleRowCol(2, TevGrid::ROWCOL(back->Model().GetColumnTblPos(column)));
    };
    // Readings come from the instrument; a concentration and a comment may be typed.
    EXPECT_TRUE(style(kA).GetReadOnly());
    EXPECT_TRUE(style(back->Automation().GetSampleIDColName()).GetReadOnly());
    EXPECT_FALSE(style(back->Automation().GetConcColName()).GetReadOnly());
    EXPECT_FALSE(style(back->Automation().GetCommentsColName()).GetReadOnly());
}

// A template names what is to be measured, so repeats and averages are dropped and the samples
// close up. Six rows become two: S2 moves from row 4 to row 2 in the file and stays in row 4 of
// the open table.
TEST(UnknownGridStorage, ATemplateWithRepeatsHoldsEachSampleOnceInItsFirstRows)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(kA);
    t->UnknownAutomation().SetRepeatCount(2);
    for (const char* id : {"S1", "S2"}) {
        ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
        t.read(kA, QString::fromLatin1(id), 0.5);
        t.read(kA, QString::fromLatin1(id), 0.7);
    }
    // S1, S1-2, S1-Avg, S2, S2-2, S2-Avg
    ASSERT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("S2")), 4);
    const QStringList before = snapshot(t);
    t->Automation().SaveAsTemplate(TRUE, TRUE);
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);
    EXPECT_EQ(snapshot(t), before);
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("S2")), 4);

    Table back;
    ASSERT_EQ(back->Storage().ReadFromStg(storage.get()), S_OK);
    EXPECT_EQ(sampleIds(back), (QStringList{QStringLiteral("S1"), QStringLiteral("S2")}));
    EXPECT_EQ(back.cellAt(1, 1), QStringLiteral("S1"));
    EXPECT_EQ(back.cellAt(2, 1), QStringLiteral("S2"));
}

// A template is loaded to be run from its start, although its samples had been read when it was
// saved. The next sample has to be S1 in row 1, and the name, the row number, the star in the
// header and the current cell must agree on that.
TEST(UnknownGridStorage, ATemplateWithIdsStartsAtItsFirstSample)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(kA);
    for (const char* id : {"S1", "S2", "S3"}) {
        ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
        t.read(kA, QString::fromLatin1(id), 0.5);
    }
    t->Automation().SaveAsTemplate(TRUE, TRUE);
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);

    Table back;
    back.addWavelength(kA);
    ASSERT_EQ(back->Automation().AddRow(QStringLiteral("X1")), 0);
    ASSERT_EQ(back->Automation().AddRow(QStringLiteral("X2")), 0);
    // The receiving table already has two samples and its current cell in row 2, so the test shows
    // that the load replaces the old rows and moves the cell to row 1 itself.
    back->Grid()->SetCurrentCell(2, 1);
    ASSERT_EQ(back->Storage().ReadFromStg(storage.get()), S_OK);
    TevGrid::ROWCOL row = 0, col = 0;
    ASSERT_TRUE(back->Grid()->GetCurrentCell(row, col));
    EXPECT_EQ(row, 1u);
    const auto* ids =
        static_cast<PhotoTbl::CSampleIDColNode*>(back->Model().FindColumnByType(PhotoTbl::colSampleId));
    EXPECT_EQ(ids->m_strNextSample, QStringLiteral("S1"));
    EXPECT_EQ(ids->m_nNextSampleRow, 1);
    EXPECT_EQ(back->CurrentEntryRow(), 0);
    EXPECT_TRUE(back->Grid()->GetValueRowCol(1, 0).contains(QLatin1Char('*')));
}

// Leaving out Diff, Ext and Stats must not leave empty columns where they stood. The check goes on
// to add a column after the load, because positions that were not closed up would then put it in
// the wrong place: New belongs between Dbl and Comments.
TEST(UnknownGridStorage, ATemplateKeepsNoPlaceForTheColumnsItLeftOut)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    fillResults(t);
    t->Automation().SaveAsTemplate(TRUE, TRUE);
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);
    Table back;
    ASSERT_EQ(back->Storage().ReadFromStg(storage.get()), S_OK);
    // The headers up to the last column; an empty place shows as "-".
    const auto headers = [&] {
        QStringList shown;
        const auto last =
            TevGrid::ROWCOL(back->Model().GetColumnTblPos(back->Automation().GetCommentsColName()));
        // The walk goes as far as the comments column, the last one expected, so a gap before it
        // appears in the list as "-".
        for (TevGrid::ROWCOL c = 1; c <= last; ++c) {
            const QString h = back->Grid()->GetValueRowCol(0, c);
            shown << (h.isEmpty() ? QStringLiteral("-") : h);
        }
        return shown;
    };
    const QString ids = back->Automation().GetSampleIDColName();
    EXPECT_EQ(headers(), (QStringList{ids, "Type", "Ex", "Date", "Time", "Conc", kA, kDoubled, "Comments"}));
    // A new arithmetic column goes beside its kind.
    ASSERT_EQ(
        back->Results().AddArithmeticColumn(QStringLiteral("New"), TRUE, QString(), QString(), QString()), 0);
    EXPECT_EQ(headers(),
              (QStringList{ids, "Type", "Ex", "Date", "Time", "Conc", kA, kDoubled, "New", "Comments"}));
    // After the insertion the model's position of a column has to lead to the grid column with the
    // same header. Comments, which New pushed one place to the right, is the one most easily
    // missed.
    for (const char* name : {"Type", "Conc", "Dbl", "Comments"}) {
        const short pos = back->Model().GetColumnTblPos(QString::fromLatin1(name));
        EXPECT_EQ(back->Grid()->GetValueRowCol(0, TevGrid::ROWCOL(pos)), QString::fromLatin1(name));
        EXPECT_FALSE(back->Grid()->IsColHidden(TevGrid::ROWCOL(pos))) << name;
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

// The snapshot used by the other tests holds texts and column data but no styles, so a save that
// reset a lock or an alignment would go unnoticed there. This test composes the style of the cells
// in rows and columns from 1 up, before and after a template save, and compares the two lists.
TEST(UnknownGridStorage, ATemplateSaveLeavesTheCellStylesOfTheOpenTable)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    fillResults(t);
    // Control, lock and alignment of every cell, the result rows and left-out columns included.
    const auto styles = [&] {
        QStringList out;
        for (TevGrid::ROWCOL r = 1; r <= t->Grid()->GetRowCount(); ++r)
            for (TevGrid::ROWCOL c = 1; c <= t->Grid()->GetColCount(); ++c) {
                const auto style = t->Grid()->ComposeStyleRowCol(r, c);
                out << QStringLiteral("%1,%2:%3/%4/%5")
                           .arg(r)
                           .arg(c)
                           .arg(style.GetControl())
                           .arg(style.GetReadOnly())
                           .arg(int(style.GetHorizontalAlignment()));
            }
        return out;
    };
    const QStringList before = styles();
    t->Automation().SaveAsTemplate(TRUE, TRUE);
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);
    EXPECT_EQ(styles(), before);
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace UnknownGridStorageTesting
