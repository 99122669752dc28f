// Deleting from the unknown-sample table: columns given up for good, result rows and data-set
// columns that go with the samples they stood on, and a blank among groups of repeats.
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "UnknownGridTestSupport.h"

#include "Common/TevOcx/DispatchTable.h"

#include <QSignalSpy>
#include <QTest>

using namespace UnknownGrid;
using PhotoTbl::CColumnNode;
using PhotoTbl::CEquationColNode;
using PhotoTbl::CPhotoTblCtrl;
using UnknownGridTest::Table;

namespace UnknownGridDeletionTesting {

const QString kA = QStringLiteral("A");

// Packs sample IDs into the array variant that AddStatisticsColParams takes.
Platform::Com::Variant texts(const QStringList& list)
{
    Platform::Com::Variant v;
    PhotoTbl::StringArrayToVariant(&v, list);
    return v;
}

// S1..S3 read into A, Dbl = A * 2, statistics over S1 and S2 with an SD and a mean row.
void fillWithStatistics(Table& t)
{
    // The order matters because each stage names the one before: Dbl computes from A, and Stats
    // works on Dbl. The readings 0.1, 0.2 and 0.6 give 0.2, 0.4 and 1.2 in Dbl, so the mean over
    // S1 and S2 is 0.3. S3 stays outside the statistics.
    t.addWavelength(kA);
    // A fatal failure inside a helper only leaves that helper; the wrapper makes it end this
    // function too.
    ASSERT_NO_FATAL_FAILURE(t.readSamples(kA, QStringLiteral("S"), {0.1, 0.2, 0.6}));
    ASSERT_EQ(t->Results().AddArithmeticColumn(QStringLiteral("Dbl"), TRUE, QString(), QString(), QString()),
              0);
    ASSERT_EQ(t->Results().AddArithmeticColParams(QStringLiteral("Dbl"), 1, QStringLiteral("(A*2)"),
                                                  QStringLiteral("A*2"), kA, 2.0),
              0);
    ASSERT_EQ(t->Results().AddStatisticsColumn(QStringLiteral("Stats"), TRUE, QString()), 0);
    ASSERT_EQ(t->Results().AddStatisticsColParams(
                  QStringLiteral("Stats"), CUnknownGridCtrl::kEquationKindStatistics, 3,
                  QStringLiteral("Dbl"), QStringLiteral("SD1"), QStringLiteral("Mean1"), texts({"S1", "S2"})),
              0);
}

// Every column object of the name, deleted and purged ones included.
std::vector<CColumnNode*> columnsNamed(Table& t, const QString& name)
{
    // Walks the whole list because a lookup by name gives a single column, while several can share
    // one name. The comparison is case-sensitive, and empty places in the list are skipped.
    std::vector<CColumnNode*> found;
    for (short i = 0; i < t->Model().GetColumnListCount(); ++i)
        if (CColumnNode* c = t->Model().GetColumnAt(i); c && c->m_strName == name)
            found.push_back(c);
    return found;
}

// Reads the header texts from grid row 0 and skips empty ones, so spare columns do not appear. A
// hidden column that still has its header is included, which lets the tests tell hidden from
// removed.
QStringList gridHeaders(Table& t)
{
    QStringList headers;
    for (TevGrid::ROWCOL c = 1; c <= t->Grid()->GetColCount(); ++c)
        if (const QString h = t.cellAt(0, int(c)); !h.isEmpty())
            headers << h;
    return headers;
}

// A purge acts on a column only once it has been deleted. Its source column goes with it only if
// that was deleted too.
TEST(UnknownGridDeletion, PurgingGivesDeletedColumnsUpForGood)
{
    struct Case {
        const char* name;
        bool deleted;       // the column is deleted before the purge
        const char* source; // a data-set calculation's source column ("" none)
        bool sourceDeleted;
        bool purged;       // the column is purged afterwards
        bool sourcePurged; // and its source
    } cases[] = {
        {"W", true, "", false, true, false},
        {"W", false, "", false, false, false},
        {"DS", true, "Ext", true, true, true},
        {"DS", true, "Ext", false, true, false}, // a source still in use stays
        {"DS", true, "DS", false, true, false},  // a source naming its own column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.source << " " << c.deleted);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        const QString name = QString::fromLatin1(c.name);
        const QString source = QString::fromLatin1(c.source);
        // In the case where DS names itself as source there is no second column to create.
        if (!source.isEmpty() && source != name)
            t.addWavelength(source);
        ASSERT_EQ(t->Automation().AddEquationColumn(name, TRUE, QString(), QString(), QString()), 0);
        // The pointer is taken while the column is in use and read again after the purge. A purged
        // column stays in the model's list as an object, so the pointer remains valid.
        auto* column = dynamic_cast<CEquationColNode*>(t->Model().FindColumnByName(name, FALSE));
        ASSERT_NE(column, nullptr);
        if (!source.isEmpty()) {
            // The kind and the first operand are set by hand to make a plain equation column act
            // as a data-set calculation with this source.
            column->m_nColumnKind = CUnknownGridCtrl::kindDataSetCalc;
            column->m_operands[0] = source;
        }
        if (c.deleted)
            t->Placement().DeleteColumnByName(name);
        if (c.sourceDeleted)
            t->Placement().DeleteColumnByName(source);
        t->Undo().PurgeDeletedColumn(name);
        EXPECT_EQ(column->IsPurged() != FALSE, c.purged);
        EXPECT_EQ(t->Model().FindColumnByName(name, TRUE) == nullptr, c.purged);
        if (!source.isEmpty() && source != name) {
            // The source is fetched from the column list because a purged column can no longer be
            // found by name.
            const CColumnNode* s = columnsNamed(t, source).front();
            EXPECT_EQ(s->IsPurged() != FALSE, c.sourcePurged);
        }
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST(UnknownGridDeletion, PurgingTakesEveryDeletedColumnOfTheName)
{
    Table t;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(
            t->Automation().AddEquationColumn(QStringLiteral("W"), TRUE, QString(), QString(), QString()), 0);
        t->Placement().DeleteColumnByName(QStringLiteral("W"));
    }
    std::vector<CColumnNode*> named = columnsNamed(t, QStringLiteral("W"));
    // Creating the second one already gave the first name up.
    ASSERT_EQ(named.size(), 2u);
    // Without this step the first column would already count as purged before the call, and the
    // loop below would prove nothing about it.
    named[0]->m_nColumnType = PhotoTbl::colEquation; // a deleted column that still holds its name
    // The lower-case name must reach the columns called W, so the purge ignores case.
    t->Undo().PurgeDeletedColumn(QStringLiteral("w"));
    for (const CColumnNode* c : named)
        EXPECT_TRUE(c->IsPurged());
}

// B is taken out from between A and C. C must move into its place together with its layout value,
// although C itself is deleted and hidden at that moment.
TEST(UnknownGridDeletion, AColumnLeavesTheGridForGood)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    for (const char* name : {"A", "B", "C"})
        t.addWavelength(QString::fromLatin1(name));
    CColumnNode* b = t->Model().FindColumnByName(QStringLiteral("B"), FALSE);
    CColumnNode* c = t->Model().FindColumnByName(QStringLiteral("C"), FALSE);
    const short at = b->m_nTablePos;
    const short cAt = c->m_nTablePos;
    // The later checks expect C to land exactly where B was, which holds only if the two start
    // side by side.
    ASSERT_EQ(cAt, at + 1);
    // 77 is a marker on C's place; it shows whether the layout values move along with the columns.
    t->View().SetColumnLayoutValue(cAt, 77);
    const TevGrid::ROWCOL gridColumns = t->Grid()->GetColCount();
    const short used = t->Grid()->GetUsedColumnCount();
    // C is deleted but kept hidden; it moves with the others.
    t->Placement().DeleteColumnByName(QStringLiteral("C"));

    // An empty name is answered with TRUE but removes nothing, so B is still in place.
    EXPECT_TRUE(t->PermanentlyDeleteColFromGrid(QString(), at));
    EXPECT_EQ(t.cellAt(0, at), QStringLiteral("B"));

    EXPECT_TRUE(t->PermanentlyDeleteColFromGrid(QStringLiteral("B"), at));
    EXPECT_EQ(t.cellAt(0, at), QStringLiteral("C"));
    EXPECT_EQ(c->m_nTablePos, at);
    // A column that has left the grid holds -1 as its position, while its node still exists.
    EXPECT_EQ(b->m_nTablePos, -1);
    EXPECT_EQ(t->View().ColumnLayout()[size_t(at)], 77);
    // The grid keeps its total number of columns; only the number in use drops by one.
    EXPECT_EQ(t->Grid()->GetColCount(), gridColumns);
    EXPECT_EQ(t->Grid()->GetUsedColumnCount(), used - 1);
    EXPECT_FALSE(gridHeaders(t).contains(QStringLiteral("B")));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(UnknownGridDeletion, ANewStatisticsColumnTakesAHiddenOneOutOfTheGrid)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    fillWithStatistics(t);
    // Both result rows gone: the column stays hidden in the grid.
    for (const char* row : {"Mean1", "SD1"})
        t->SampleRows().DeleteSample(QString::fromLatin1(row));
    // Makes sure the column is merely hidden at this point. If it had already left the grid, the
    // check after adding Stats2 would pass without testing anything.
    ASSERT_TRUE(gridHeaders(t).contains(QStringLiteral("Stats")));
    ASSERT_EQ(t->Results().AddStatisticsColumn(QStringLiteral("Stats2"), TRUE, QString()), 0);
    const QStringList headers = gridHeaders(t);
    EXPECT_FALSE(headers.contains(QStringLiteral("Stats")));
    // Exactly one header, so taking the old column out while the new one goes in leaves no
    // duplicate behind.
    EXPECT_EQ(headers.count(QStringLiteral("Stats2")), 1);
    EXPECT_EQ(t->Model().FindColumnByName(QStringLiteral("Stats"), TRUE), nullptr);
    const CColumnNode* added = t->Model().FindColumnByName(QStringLiteral("Stats2"), FALSE);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(t.cellAt(0, added->m_nTablePos), QStringLiteral("Stats2"));
}

// The statistics stand on S1 and S2. Deleting one of them keeps the result rows, deleting the
// second removes them and the column. Both ways of deleting a row must behave alike.
TEST(UnknownGridDeletion, ResultRowsGoWithTheLastSampleTheyStoodOn)
{
    struct Case {
        bool helper; // through the host's DeleteRow
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.helper);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        fillWithStatistics(t);
        QSignalSpy deleted(t.control, &CUnknownGridCtrl::DeletedStatsColumn);
        // DeleteTblRowsWithUndo works by row position, so the position is looked up at each call;
        // the one S2 had at first is out of date once S1 is gone.
        const auto remove = [&](const char* id) {
            if (c.helper)
                EXPECT_EQ(t->Automation().DeleteRow(QString::fromLatin1(id)), 0);
            else
                t->RowOperations().DeleteTblRowsWithUndo(
                    t->Model().GetRowPosBySampleIdName(QString::fromLatin1(id)), FALSE);
        };
        remove("S1");
        EXPECT_GE(t->Model().GetRowPosBySampleIdName(QStringLiteral("Mean1")), 1);
        EXPECT_EQ(deleted.count(), 0);
        remove("S2");
        EXPECT_LT(t->Model().GetRowPosBySampleIdName(QStringLiteral("Mean1")), 1);
        EXPECT_LT(t->Model().GetRowPosBySampleIdName(QStringLiteral("SD1")), 1);
        // Two result rows disappear, but the host is told once, for the column.
        EXPECT_EQ(deleted.count(), 1);
        EXPECT_FALSE(t->Placement().HasStatisticsColumns());
        // S3 was never part of the statistics, so it stays and moves up to row 1.
        EXPECT_EQ(t.cellAt(1, 1), QStringLiteral("S3"));
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST(UnknownGridDeletion, TheHostsDeleteRowRemovesADataSetWithoutValues)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(kA);
    for (const char* id : {"S1", "S2"}) {
        ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
        t.read(kA, QString::fromLatin1(id), 1.0);
    }
    ASSERT_EQ(t->Results().AddDataCalcColumn(QStringLiteral("Diff"), TRUE, QString(), QString(), QString()),
              0);
    Platform::Com::Variant values;
    // The external data holds one value against two samples, so the data set stands on S1 alone.
    // Deleting S1 leaves it without values even though S2 still has its reading.
    ASSERT_EQ(TevOcx::WriteDispatchDoubles(&values, {3.0}), S_OK);
    ASSERT_EQ(t->Results().AddDataCalcColParams(QStringLiteral("Diff"), 1, QStringLiteral("(Ext-A)"),
                                                QStringLiteral("Ext-A"), QStringLiteral("Ext"),
                                                QStringLiteral("f.spc"), values),
              0);
    QSignalSpy deleted(t.control, &CUnknownGridCtrl::DeletedStatsColumn);
    EXPECT_EQ(t->Automation().DeleteRow(QStringLiteral("S1")), 0);
    EXPECT_EQ(t->Model().FindColumnByName(QStringLiteral("Diff"), FALSE), nullptr);
    // The external column that came with the data set goes too, but the single signal names only
    // Diff.
    EXPECT_EQ(t->Model().FindColumnByName(QStringLiteral("Ext"), FALSE), nullptr);
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted[0][0].toString(), QStringLiteral("Diff"));
}

TEST(UnknownGridDeletion, ABlankAmongRepeatsIsDeletedAlone)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(kA);
    t->TitledAutomation().SetMeasuringMode(PhotoTbl::modeAbsorbance);
    t->Automation().DoBlanks(1);
    t->UnknownAutomation().SetRepeatCount(2);
    for (const char* id : {"B", "S"})
        ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
    // The blank is read once although the repeat count is 2, so its row forms no group of its own.
    t.read(kA, QStringLiteral("B"), 0.1, "B");
    for (double v : {0.4, 0.6})
        t.read(kA, QStringLiteral("S"), v);
    ASSERT_EQ(t->SampleRows().GetSampleIDType(1), PhotoTbl::sampleBlank);
    // The average of 0.4 and 0.6 is 0.5, less the blank's 0.1, which gives 0.400. Once the blank
    // is deleted the same readings show 0.500.
    ASSERT_EQ(t.cell(QStringLiteral("S-Avg"), kA), QStringLiteral("0.400"));
    // With a repeat count of 2, deleting row 1 could take the following row along as part of a
    // group; S has to be in row 1 afterwards.
    ASSERT_TRUE(t->RowOperations().DeleteTblRowsWithUndo(1, FALSE));
    EXPECT_LT(t->Model().GetRowPosBySampleIdName(QStringLiteral("B")), 1);
    EXPECT_EQ(t.cellAt(1, 1), QStringLiteral("S"));
    // The readings after it lose its correction.
    EXPECT_EQ(t.cell(QStringLiteral("S-Avg"), kA), QStringLiteral("0.500"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Runs both ways of deleting against a row at the top of the table and one further down, each time
// with S2 and S3 still waiting to be read.
TEST(UnknownGridDeletion, TheHostAddsSamplesAfterADeletionAboveUnreadOnes)
{
    // S2 and S3 listed but not read yet below the deleted rows, then the empty entry row.
    struct Case {
        const char* deleted;
        bool byKey; // the Delete key, else the host's DeleteRow
    } cases[] = {{"Blank1", false}, {"S1-Avg", false}, {"Blank1", true}, {"S1-Avg", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 by %2").arg(c.deleted, c.byKey ? "key" : "host").toStdString());
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.fillShowcase();
        for (const char* id : {"S2", "S3"})
            ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
        const QString id = QString::fromLatin1(c.deleted);
        if (c.byKey) {
            // The key press has to arrive through the grid, so the table must be shown, the grid
            // focused and the whole row selected first.
            t->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(t.control));
            const auto row = TevGrid::ROWCOL(t->Model().GetRowPosBySampleIdName(id));
            t->Grid()->SelectRange(TevGrid::CGXRange().SetRows(row));
            t->Grid()->setFocus();
            t->Grid()->SetCurrentCell(row, 1);
            QTest::keyClick(t->Grid(), Qt::Key_Delete);
        } else {
            EXPECT_EQ(t->Automation().DeleteRow(id), 0);
        }
        ASSERT_EQ(t->Model().GetRowPosBySampleIdName(id), -1);
        // Taken after the deletion, because the rows below the deleted ones have moved up. S4 must
        // then land directly under S3.
        const short s3 = t->Model().GetRowPosBySampleIdName(QStringLiteral("S3"));
        ASSERT_GE(s3, 1);
        // Remembered before S4 is added, to compare with the answer afterwards.
        const QString next = t->Automation().GetNextSampleIDToRead();
        EXPECT_EQ(t->Automation().AddRow(QStringLiteral("S4")), 0);
        EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("S4")), s3 + 1);
        EXPECT_EQ(t.cellAt(int(t->Grid()->GetRowCount()), 1), QString()) << "an empty entry row stays last";
        EXPECT_EQ(t->Automation().GetNextSampleIDToRead(), next)
            << "a listed sample does not change what is read next";
    }
}

} // namespace UnknownGridDeletionTesting
