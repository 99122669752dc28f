// The derived result columns: creation and parameters, the statistics column's result rows and
// what deleting and restoring them does, data-set calculations, clean-ups and column placement.
#include "UnknownGridTestSupport.h"

#include "Common/TevOcx/DispatchTable.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"

#include <QSignalSpy>

#include <cfloat>
#include <cmath>

using namespace UnknownGrid;
using PhotoTbl::CEquationColNode;
using PhotoTbl::CPhotoTblCtrl;
using UnknownGridTest::Table;

namespace UnknownGridResultsTesting {

const QString kA = QStringLiteral("A");
const QString kDoubled = QStringLiteral("Dbl");
const QString kStats = QStringLiteral("Stats");
const QString kSD = QStringLiteral("SD1");
const QString kMean = QStringLiteral("Mean1");

// Packs sample IDs into the array variant that the statistics parameters take.
Platform::Com::Variant texts(const QStringList& list)
{
    Platform::Com::Variant v;
    PhotoTbl::StringArrayToVariant(&v, list);
    return v;
}

// Packs the values of an external data set into a variant. The check is an EXPECT because a fatal
// assertion cannot be used in a function that returns a value.
Platform::Com::Variant doubles(const std::vector<double>& values)
{
    Platform::Com::Variant v;
    EXPECT_EQ(TevOcx::WriteDispatchDoubles(&v, values), S_OK);
    return v;
}

// Unpacks a variant of names. When the table has no column of the kind asked for, the tests expect
// an empty list from it.
QStringList variantTexts(const VARIANT& v)
{
    QStringList list;
    PhotoTbl::VariantToStringArray(v, list);
    return list;
}

// S1..S3 read 0.1, 0.2, 0.6 into A, and Dbl = A * 2 as an arithmetic column.
void fillSamples(Table& t)
{
    t.addWavelength(kA);
    ASSERT_NO_FATAL_FAILURE(t.readSamples(kA, QStringLiteral("S"), {0.1, 0.2, 0.6}));
    // A result column is made in two steps: the first call creates it under its name, the second
    // gives it a formula or parameters. Both answer 0 on success.
    ASSERT_EQ(t->Results().AddArithmeticColumn(kDoubled, TRUE, QString(), QString(), QString()), 0);
    // The formula goes in twice, bracketed and as typed, along with its source column and scalar;
    // GetArithmeticColParams has to give back all of them.
    ASSERT_EQ(t->Results().AddArithmeticColParams(kDoubled, 1, QStringLiteral("(A*2)"), QStringLiteral("A*2"),
                                                  kA, 2.0),
              0);
}

// Needs fillSamples first, since it works on Dbl over S1 to S3. The measurement type is a pair of
// bits: 1 adds the SD row, 2 the mean row, 3 both and 0 neither.
void addStatistics(Table& t, SHORT measurementType)
{
    ASSERT_EQ(t->Results().AddStatisticsColumn(kStats, TRUE, QString()), 0);
    ASSERT_EQ(t->Results().AddStatisticsColParams(kStats, CUnknownGridCtrl::kEquationKindStatistics,
                                                  measurementType, kDoubled, kSD, kMean,
                                                  texts({"S1", "S2", "S3"})),
              0);
}

SHORT measurementType(Table& t)
{
    // Starting at -1 keeps an unfilled answer apart from 0, which is a valid type.
    SHORT calc = 0, measured = -1;
    QString averaged, sd, mean;
    Platform::Com::Variant used;
    EXPECT_EQ(t->Results().GetStatisticsColParams(kStats, &calc, &measured, &averaged, &sd, &mean, &used), 0);
    return measured;
}

TEST(UnknownGridResults, ArithmeticColumnComputesEveryRow)
{
    Table t;
    fillSamples(t);
    // The formula doubles each reading: 0.1 gives 0.200 and 0.6 gives 1.200.
    EXPECT_EQ(t.cell(QStringLiteral("S1"), kDoubled), QStringLiteral("0.200"));
    EXPECT_EQ(t.cell(QStringLiteral("S3"), kDoubled), QStringLiteral("1.200"));
    SHORT type = 0;
    QString formula, typed, source;
    double scalar = 0;
    ASSERT_EQ(t->Results().GetArithmeticColParams(kDoubled, &type, &formula, &typed, &source, &scalar), 0);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(formula, QStringLiteral("(A*2)"));
    EXPECT_EQ(typed, QStringLiteral("A*2"));
    EXPECT_EQ(source, kA);
    EXPECT_EQ(scalar, 2.0);
    // A column that does not exist is answered with 1, the same code the other result calls use
    // for a refusal.
    EXPECT_EQ(t->Results().GetArithmeticColParams(QStringLiteral("nope"), &type, &formula, &typed, &source,
                                                  &scalar),
              1);
}

TEST(UnknownGridResults, CreationSetsKindDescriptionAndHistory)
{
    struct Case {
        // The four methods share one signature, so a member pointer lets one loop run them all. A
        // non-empty fourth argument makes the call a change of an existing column instead of a
        // creation.
        LONG (CResultColumns::*add)(const QString&, BOOL, const QString&, const QString&, const QString&);
        short kind;
        const char* description;
    } cases[] = {
        {&CResultColumns::AddPassFailColumn, 10, "Performs logical operation"},
        {&CResultColumns::AddArithmeticColumn, 11, "Performs scalar operations"},
        {&CResultColumns::AddTransformsColumn, 12, "Performs function operations"},
        {&CResultColumns::AddDataCalcColumn, 14, "Performs vector operations"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Table t;
        QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
        // A change of a column that does not exist is refused and creates nothing.
        EXPECT_EQ(
            (t->Results().*c.add)(QStringLiteral("R"), TRUE, QString(), QStringLiteral("Ghost"), QString()),
            1);
        // The refused change must leave no R behind, or the creation below would meet a column
        // that already exists.
        EXPECT_EQ(t->Model().FindColumnByName(QStringLiteral("R"), TRUE), nullptr);
        ASSERT_EQ((t->Results().*c.add)(QStringLiteral("R"), TRUE, QString(), QString(), QString()), 0);
        // The cast yields null both when R is missing and when its node is of another class, so
        // the one assertion that follows covers both.
        const auto* column =
            dynamic_cast<CEquationColNode*>(t->Model().FindColumnByName(QStringLiteral("R"), FALSE));
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->m_nColumnKind, c.kind);
        EXPECT_TRUE(column->m_strDescription.startsWith(QString::fromLatin1(c.description)));
        // Creation may report more than one history entry; the text is checked on the last. The
        // assertion also keeps last() from being called on an empty list.
        ASSERT_GE(history.count(), 1);
        EXPECT_EQ(history.last()[0].toString(), QStringLiteral("Sample - Added R Column"));
        // Changing it names the change.
        ASSERT_EQ(
            (t->Results().*c.add)(QStringLiteral("R"), TRUE, QString(), QStringLiteral("R=A+1"), QString()),
            0);
        EXPECT_EQ(history.last()[0].toString(), QStringLiteral("Sample - Modified R R=A+1"));
    }
}

TEST(UnknownGridResults, ASecondStatisticsColumnReplacesTheFirst)
{
    Table t;
    ASSERT_EQ(t->Results().AddStatisticsColumn(QStringLiteral("First"), TRUE, QStringLiteral("mine")), 0);
    // A table holds one statistics column at a time, so adding Second must drop First even though
    // First came with a text of its own.
    ASSERT_EQ(t->Results().AddStatisticsColumn(QStringLiteral("Second"), TRUE, QString()), 0);
    EXPECT_EQ(variantTexts(t->Results().GetStatisticsColNames()), QStringList{QStringLiteral("Second")});
    // The name list alone could simply leave First out, so the model is asked too: the node itself
    // must be gone.
    EXPECT_EQ(t->Model().FindColumnByName(QStringLiteral("First"), FALSE), nullptr);
    EXPECT_TRUE(t->Placement().HasStatisticsColumns());
}

TEST(UnknownGridResults, MeasurementTypeChoosesTheResultRows)
{
    struct Case {
        SHORT type;
        QStringList tail; // the rows after S3, in order
    } cases[] = {
        {0, {}},
        {1, {QStringLiteral("SD1")}},
        {2, {QStringLiteral("Mean1")}},
        {3, {QStringLiteral("SD1"), QStringLiteral("Mean1")}},
    };
    // Dbl over S1..S3 is 0.2, 0.4, 1.2: mean 0.6, sample SD sqrt(0.28) = 0.529.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Table t;
        fillSamples(t);
        addStatistics(t, c.type);
        QStringList tail;
        // Row 4 is the first after the three samples, and the walk ends at the first row without
        // an ID. Type 0 therefore leaves the tail empty.
        for (int row = 4; !t.cellAt(row, 1).isEmpty(); ++row)
            tail.append(t.cellAt(row, 1));
        EXPECT_EQ(tail, c.tail);
        EXPECT_EQ(measurementType(t), c.type);
        // The type is tested bit by bit, so type 3 goes through both blocks.
        if (c.type & 1) {
            // The squared deviations from 0.6 are 0.16, 0.04 and 0.36. Their sum 0.56 divided by n
            // - 1 = 2 gives the 0.28 under the root.
            EXPECT_EQ(t.cell(kSD, kStats), QStringLiteral("0.529"));
            // The row's kind is checked apart from its name, because the name is whatever the
            // caller passed in.
            EXPECT_EQ(t->SampleRows().GetSampleIDType(t->Model().GetRowPosBySampleIdName(kSD)),
                      CUnknownGridCtrl::kSDRowType);
            EXPECT_EQ(t.cell(kSD, QStringLiteral("Type")), QStringLiteral("Std-Dev"));
        }
        if (c.type & 2) {
            EXPECT_EQ(t.cell(kMean, kStats), QStringLiteral("0.600"));
            EXPECT_EQ(t->SampleRows().GetSampleIDType(t->Model().GetRowPosBySampleIdName(kMean)),
                      CUnknownGridCtrl::kMeanRowType);
        }
    }
}

TEST(UnknownGridResults, DeletingAndRestoringResultRows)
{
    Table t;
    fillSamples(t);
    addStatistics(t, 3);
    QSignalSpy deleted(t.control, &CUnknownGridCtrl::DeletedStatsColumn);
    QSignalSpy restored(t.control, &CUnknownGridCtrl::UnDeletedStatsColumn);

    // With the mean row gone, type 3 loses its bit 2 and the column reports 1. It still has the SD
    // row, so no deletion is signalled.
    t->RowOperations().DeleteTblRowsWithUndo(t->Model().GetRowPosBySampleIdName(kMean), FALSE);
    EXPECT_EQ(measurementType(t), 1);
    EXPECT_EQ(deleted.count(), 0);
    // The deleted mean row must still be traceable to its column; that link is what a later
    // restore of the row can go by.
    EXPECT_EQ(t->StatisticsRows().StatisticsColumnOfRow(kMean), kStats);

    // This is the last result row, so the column goes with it: one signal naming the column, and
    // none left in the name list.
    t->RowOperations().DeleteTblRowsWithUndo(t->Model().GetRowPosBySampleIdName(kSD), FALSE);
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted[0][0].toString(), kStats);
    EXPECT_TRUE(variantTexts(t->Results().GetStatisticsColNames()).isEmpty());
    EXPECT_FALSE(t->Placement().HasStatisticsColumns());

    // Either row coming back brings the column back.
    t->SampleRows().UnDeleteSample(kSD);
    ASSERT_EQ(restored.count(), 1);
    EXPECT_EQ(restored[0][0].toString(), kStats);
    EXPECT_EQ(variantTexts(t->Results().GetStatisticsColNames()), QStringList{kStats});
    // Only the SD row came back, so the type is 1 and not the original 3.
    EXPECT_EQ(measurementType(t), 1);
    // Bringing the column back must not raise a further deletion signal on the way.
    EXPECT_EQ(deleted.count(), 1);
}

TEST(UnknownGridResults, RestoringEitherResultRowBringsTheColumnBack)
{
    struct Case {
        // A reference is enough here, since it is bound to the constants of this namespace, which
        // outlive the test.
        const QString& restored;
        SHORT type; // what the column then reports
    } cases[] = {{kSD, 1}, {kMean, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.restored.toStdString());
        Table t;
        fillSamples(t);
        addStatistics(t, 3);
        QSignalSpy deleted(t.control, &CUnknownGridCtrl::DeletedStatsColumn);
        QSignalSpy restored(t.control, &CUnknownGridCtrl::UnDeletedStatsColumn);
        // The SD row goes first here, the reverse of the test above, so the column must disappear
        // with whichever result row is deleted last.
        t->RowOperations().DeleteTblRowsWithUndo(t->Model().GetRowPosBySampleIdName(kSD), FALSE);
        t->RowOperations().DeleteTblRowsWithUndo(t->Model().GetRowPosBySampleIdName(kMean), FALSE);
        ASSERT_EQ(deleted.count(), 1);
        ASSERT_FALSE(t->Placement().HasStatisticsColumns());
        t->SampleRows().UnDeleteSample(c.restored);
        ASSERT_EQ(restored.count(), 1);
        EXPECT_EQ(restored[0][0].toString(), kStats);
        EXPECT_TRUE(t->Placement().HasStatisticsColumns());
        // The type is rebuilt from the row that returned: 1 for SD, 2 for the mean.
        EXPECT_EQ(measurementType(t), c.type);
        // The model knowing the column again is not enough; its grid column has to be visible as
        // well.
        EXPECT_FALSE(t->Grid()->IsColHidden(TevGrid::ROWCOL(t->Model().GetColumnTblPos(kStats))));
    }
}

TEST(UnknownGridResults, EventsOffDeleteSilently)
{
    Table t;
    fillSamples(t);
    // Type 2 gives the mean row alone, so deleting that single row already takes the column away.
    addStatistics(t, 2);
    QSignalSpy deleted(t.control, &CUnknownGridCtrl::DeletedStatsColumn);
    t->SetEventFlag(FALSE);
    t->SampleRows().DeleteSample(kMean);
    // Switched on again before the count is read, so a signal held back and sent late would be
    // caught too.
    t->SetEventFlag(TRUE);
    EXPECT_EQ(deleted.count(), 0);
    EXPECT_FALSE(t->Placement().HasStatisticsColumns());
}

TEST(UnknownGridResults, StaleStatisticsLoseTheirRows)
{
    Table t;
    fillSamples(t);
    ASSERT_EQ(t->Results().AddStatisticsColumn(kStats, TRUE, QString()), 0);
    // The statistics use S1 and S2 only. S3 stays outside, so its presence cannot keep the result
    // rows alive.
    ASSERT_EQ(t->Results().AddStatisticsColParams(kStats, CUnknownGridCtrl::kEquationKindStatistics, 3,
                                                  kDoubled, kSD, kMean, texts({"S1", "S2"})),
              0);
    QSignalSpy deleted(t.control, &CUnknownGridCtrl::DeletedStatsColumn);
    // One used sample left: nothing goes.
    t->RowOperations().DeleteTblRowsWithUndo(t->Model().GetRowPosBySampleIdName(QStringLiteral("S1")), FALSE);
    // The clean-up is called by hand after each deletion. S2 is still there at this point, and one
    // remaining used sample is enough to keep both result rows.
    t->StatisticsRows().RemoveStatisticalCols(FALSE);
    EXPECT_GE(t->Model().GetRowPosBySampleIdName(kMean), 1);
    t->RowOperations().DeleteTblRowsWithUndo(t->Model().GetRowPosBySampleIdName(QStringLiteral("S2")), FALSE);
    t->StatisticsRows().RemoveStatisticalCols(FALSE);
    // The lookup answers -1 for a missing row; anything below 1 is no valid sample row, since row
    // 0 holds the headers.
    EXPECT_LT(t->Model().GetRowPosBySampleIdName(kMean), 1);
    EXPECT_LT(t->Model().GetRowPosBySampleIdName(kSD), 1);
    // Two result rows went, yet the signal comes once, because it stands for the column and not
    // for its rows.
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_GE(t->Model().GetRowPosBySampleIdName(QStringLiteral("S3")), 1);
}

TEST(UnknownGridResults, DataSetValuesGoToEligibleRowsInOrder)
{
    struct Case {
        // Five values for three samples leave two unused; two values leave S3 without one. Neither
        // mismatch makes the call fail.
        std::vector<double> values;
        QStringList used;
        QStringList shown; // the external column's cells of S1..S3
    } cases[] = {
        {{1.5, 2.5, 3.5, 4.5, 5.5}, {"S1", "S2", "S3"}, {"1.500", "2.500", "3.500"}},
        {{1.5, 2.5}, {"S1", "S2"}, {"1.500", "2.500", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.size());
        Table t;
        t.addWavelength(kA);
        t->TitledAutomation().SetMeasuringMode(2);
        t->Automation().DoBlanks(1);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Blank1")), 0);
        // The blank reads 0.0, so correcting by it leaves the samples at 1.0 and the differences
        // below stay easy to follow.
        t.read(kA, QStringLiteral("Blank1"), 0.0, "B");
        for (const char* id : {"S1", "S2", "S3"}) {
            ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
            t.read(kA, QString::fromLatin1(id), 1.0);
        }
        ASSERT_EQ(
            t->Results().AddDataCalcColumn(QStringLiteral("Diff"), TRUE, QString(), QString(), QString()), 0);
        // This call also creates the Ext column and fills it from the values, which is why Ext can
        // appear in the formula without having been added before.
        ASSERT_EQ(t->Results().AddDataCalcColParams(QStringLiteral("Diff"), 1, QStringLiteral("(Ext-A)"),
                                                    QStringLiteral("Ext-A"), QStringLiteral("Ext"),
                                                    QStringLiteral("run7.spc"), doubles(c.values)),
                  0);
        const auto* column =
            dynamic_cast<CEquationColNode*>(t->Model().FindColumnByName(QStringLiteral("Diff"), FALSE));
        ASSERT_NE(column, nullptr);
        // The column records which samples received a value, in table order, and the blank is not
        // among them.
        EXPECT_EQ(column->m_usedSamples, c.used);
        // The blank sits in the first row but is passed over, so the first value goes to S1.
        // Counting the blank would shift every value up by one sample.
        EXPECT_EQ(t.cell(QStringLiteral("Blank1"), QStringLiteral("Ext")), QString());
        QStringList shown;
        for (const char* id : {"S1", "S2", "S3"})
            shown.append(t.cell(QString::fromLatin1(id), QStringLiteral("Ext")));
        EXPECT_EQ(shown, c.shown);
        // S2 takes the second value in both cases: 2.5 - 1.0 = 1.500.
        EXPECT_EQ(t.cell(QStringLiteral("S2"), QStringLiteral("Diff")), QStringLiteral("1.500"));
        const auto* external = t->Model().FindColumnByName(QStringLiteral("Ext"), FALSE);
        ASSERT_NE(external, nullptr);
        EXPECT_EQ(external->m_nColumnKind, CUnknownGridCtrl::kindExternalData);
        // The file name ends the external column's description, so the origin of its values can be
        // read from there.
        EXPECT_TRUE(external->m_strDescription.endsWith(QStringLiteral("FileName: run7.spc")));
        EXPECT_EQ(variantTexts(t->Results().GetDataSetCalcColNames()), QStringList{QStringLiteral("Diff")});
        // The curve never reads the external data set.
        Platform::Com::Variant sources;
        t->Equations().GetCurveSourceColumns(&sources);
        EXPECT_EQ(variantTexts(sources), QStringList{kA});
    }
}

TEST(UnknownGridResults, ADataSetWhoseSourceNameIsTakenFails)
{
    // Collects the messages the table raises, so the failure text can be checked below.
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    fillSamples(t);
    ASSERT_EQ(t->Results().AddDataCalcColumn(QStringLiteral("Diff"), TRUE, QString(), QString(), QString()),
              0);
    // The source name is A, already in use by the wavelength column, so no external column can be
    // made under it and the call answers 1.
    EXPECT_EQ(t->Results().AddDataCalcColParams(QStringLiteral("Diff"), 1, QStringLiteral("(A-A)"),
                                                QStringLiteral("A-A"), kA, QStringLiteral("f.spc"),
                                                doubles({1.0})),
              1);
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_EQ(messages.messages().last().text,
              QStringLiteral("Unable to complete Data Set Calculation process."));
    // The column Diff remains after the failure but has nothing to calculate, so its cells show
    // the stars of a missing value.
    EXPECT_EQ(t.cell(QStringLiteral("S1"), QStringLiteral("Diff")), QStringLiteral("*****"));
}

TEST(UnknownGridResults, ADataSetWithoutValuesLeftIsRemoved)
{
    Table t;
    t.addWavelength(kA);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
    t.read(kA, QStringLiteral("S1"), 1.0);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S2")), 0);
    t.read(kA, QStringLiteral("S2"), 1.0);
    ASSERT_EQ(t->Results().AddDataCalcColumn(QStringLiteral("Diff"), TRUE, QString(), QString(), QString()),
              0);
    // One value for two samples: S1 takes it and S2 gets none, so the column depends on S1 alone.
    ASSERT_EQ(t->Results().AddDataCalcColParams(QStringLiteral("Diff"), 1, QStringLiteral("(Ext-A)"),
                                                QStringLiteral("Ext-A"), QStringLiteral("Ext"),
                                                QStringLiteral("f.spc"), doubles({3.0})),
              0);
    QSignalSpy deleted(t.control, &CUnknownGridCtrl::DeletedStatsColumn);
    // S2 took no value: its going changes nothing.
    t->RowOperations().DeleteTblRowsWithUndo(t->Model().GetRowPosBySampleIdName(QStringLiteral("S2")), FALSE);
    // The undo state is reset after each deletion and before the columns are checked, so the
    // deleted row is not waiting to be restored when they are looked for.
    t->Undo().ResetUndoState();
    EXPECT_NE(t->Model().FindColumnByName(QStringLiteral("Diff"), FALSE), nullptr);
    t->RowOperations().DeleteTblRowsWithUndo(t->Model().GetRowPosBySampleIdName(QStringLiteral("S1")), FALSE);
    t->Undo().ResetUndoState();
    EXPECT_EQ(t->Model().FindColumnByName(QStringLiteral("Diff"), FALSE), nullptr);
    // The external column exists only for Diff and must go with it.
    EXPECT_EQ(t->Model().FindColumnByName(QStringLiteral("Ext"), FALSE), nullptr);
    ASSERT_EQ(deleted.count(), 1);
    // The signal is shared with the statistics columns. It comes once and names the calculated
    // column, with no second one for Ext.
    EXPECT_EQ(deleted[0][0].toString(), QStringLiteral("Diff"));
}

TEST(UnknownGridResults, NewColumnsGoBesideTheirKind)
{
    Table t;
    t.addWavelength(kA);
    ASSERT_EQ(t->Results().AddArithmeticColumn(kDoubled, TRUE, QString(), QString(), QString()), 0);
    ASSERT_EQ(t->Results().AddStatisticsColumn(kStats, TRUE, QString()), 0);
    // B, F and T arrive in mixed order after the first result columns. The expected order is A, B,
    // F, then Dbl, Stats, T, so a new column joins its own kind instead of going to the end.
    t.addWavelength(QStringLiteral("B"));
    ASSERT_EQ(t->Automation().AddFactorColumn(QStringLiteral("F"), TRUE), 0);
    ASSERT_EQ(t->Results().AddTransformsColumn(QStringLiteral("T"), TRUE, QString(), QString(), QString()),
              0);
    // Looks the position up at each use, so no position taken before an insertion can be compared
    // by mistake.
    auto pos = [&](const QString& name) { return t->Model().GetColumnTblPos(name); };
    EXPECT_EQ(pos(QStringLiteral("B")), pos(kA) + 1);
    EXPECT_EQ(pos(QStringLiteral("F")), pos(QStringLiteral("B")) + 1);
    // Only the order is required here, not adjacency, so other columns may stand between the
    // factor and the result group.
    EXPECT_LT(pos(QStringLiteral("F")), pos(kDoubled));
    // Result columns form one group, in the order they came.
    EXPECT_EQ(pos(kStats), pos(kDoubled) + 1);
    EXPECT_EQ(pos(QStringLiteral("T")), pos(kStats) + 1);
    // Every column keeps its own header.
    for (const QString& name :
         {kA, QStringLiteral("B"), QStringLiteral("F"), kDoubled, QStringLiteral("T"), kStats})
        EXPECT_EQ(t.cellAt(0, pos(name)), name);
}

TEST(UnknownGridResults, PassFailTextsThroughDispatch)
{
    using Platform::Com::Variant;
    Table t;
    fillSamples(t);
    ASSERT_EQ(t->Results().AddPassFailColumn(QStringLiteral("P"), TRUE, QString(), QString(), QString()), 0);
    // Arguments travel in reverse order.
    Variant params[] = {Variant::fromString(QStringLiteral("Fail")),
                        Variant::fromString(QStringLiteral("Pass")),
                        Variant::fromString(QStringLiteral("A>0.3")),
                        Variant::fromString(QStringLiteral("(A>0.3)")),
                        Variant::fromLong(1),
                        Variant::fromString(QStringLiteral("P"))};
    // The type argument is a short, while fromLong makes a VT_I4. The loop converts that one entry
    // in place and leaves the strings alone.
    for (Variant& v : params)
        if (v.vt == VT_I4)
            VariantChangeType(&v, &v, 0, VT_I2);
    DISPPARAMS setParams{params, nullptr, 6, 0};
    Variant answer;
    ASSERT_EQ(t->Invoke(DISPID_UNK_ADDPASSFAILCOLPARAMS, DISPATCH_METHOD, &setParams, &answer), S_OK);
    // S1 reads 0.1, which is not above 0.3, and S3 reads 0.6, which is. Each text showing in the
    // right cell also proves that Pass and Fail were not swapped by the reversed arguments.
    EXPECT_EQ(t.cell(QStringLiteral("S1"), QStringLiteral("P")), QStringLiteral("Fail"));
    EXPECT_EQ(t.cell(QStringLiteral("S3"), QStringLiteral("P")), QStringLiteral("Pass"));

    struct Case {
        const char* sample;
        const char* column;
        // An empty sample name or an unknown column is no error: the call still returns S_OK and
        // the answer is simply VT_EMPTY.
        VARTYPE vt;
        const char* text;
    } cases[] = {
        {"S3", "P", VT_BSTR, "Pass"},
        {"S1", "P", VT_BSTR, "Fail"},
        {"", "P", VT_EMPTY, ""},
        {"S1", "Nope", VT_EMPTY, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        // Reversed as well: the method takes sample, then column, so the column stands first in
        // the array.
        Variant args[] = {Variant::fromString(QString::fromLatin1(c.column)),
                          Variant::fromString(QString::fromLatin1(c.sample))};
        DISPPARAMS p{args, nullptr, 2, 0};
        Variant out;
        ASSERT_EQ(t->Invoke(DISPID_UNK_GETDATAINASCII, DISPATCH_METHOD, &p, &out), S_OK);
        EXPECT_EQ(out.vt, c.vt);
        // The string member of the variant is meaningful only for VT_BSTR, so it must not be read
        // for the empty answers.
        if (c.vt == VT_BSTR) {
            EXPECT_EQ(QStringFromBSTR(out.bstrVal), QString::fromLatin1(c.text));
        }
    }
    // A number column answers the number; a hidden column answers nothing.
    const Variant doubled = t->UnknownAutomation().GetDataInAscii(QStringLiteral("S3"), kDoubled);
    // Fatal on purpose, since dblVal may only be read once the type is known to be VT_R8.
    ASSERT_EQ(doubled.vt, VT_R8);
    // The answer is the number itself and not the displayed text 1.200; the tolerance covers
    // rounding in 0.6 * 2.
    EXPECT_NEAR(doubled.dblVal, 1.2, 1e-9);
    t->Automation().ShowColumn(kDoubled, FALSE);
    EXPECT_EQ(t->UnknownAutomation().GetDataInAscii(QStringLiteral("S3"), kDoubled).vt, VT_EMPTY);

    DISPPARAMS none{nullptr, nullptr, 0, 0};
    Variant names;
    ASSERT_EQ(t->Invoke(DISPID_UNK_GETTRANSFORMSCOLNAMES, DISPATCH_METHOD, &none, &names), S_OK);
    // Without any transforms column the answer is an empty variant, not an array of length zero.
    EXPECT_EQ(names.vt, VT_EMPTY);
}

// Members answering an SCODE through dispatch write their out arguments on 0 only; a property of
// the table's own reads back what was written and refuses a put without its value.
TEST(UnknownGridResults, ScodeMembersThroughDispatchWriteTheirOutArgumentsOnSuccessOnly)
{
    using Platform::Com::Variant;
    Table t;
    fillSamples(t);
    struct Case {
        const char* column;
        LONG answer;
        SHORT type;
        const char* formula;
        // The second case lists the values the out arguments start with, since a failed call must
        // leave them exactly as they were.
        double scalar;
    } cases[] = {{"Dbl", 0, 1, "(A*2)", 2.0}, {"nope", 1, -7, "untouched", -1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        SHORT type = -7;
        double scalar = -1.0;
        // The first string is allocated so that an untouched argument can be told from a cleared
        // one. The test owns whatever the three slots hold after the call.
        BSTR texts[3] = {SysAllocString(u"untouched"), nullptr, nullptr};
        VARIANT args[6] = {};
        args[0].vt = VT_BYREF | VT_R8;
        args[0].pdblVal = &scalar;
        // Arguments run backwards, so the strings do too: args[1] points at texts[2], the source
        // column, and args[3] at texts[0], the formula.
        for (int i = 0; i < 3; ++i) {
            args[1 + i].vt = VT_BYREF | VT_BSTR;
            args[1 + i].pbstrVal = &texts[2 - i];
        }
        args[4].vt = VT_BYREF | VT_I2;
        args[4].piVal = &type;
        const Variant name = Variant::fromString(QString::fromLatin1(c.column));
        // A plain copy that shares the string owned by name, so name has to live until the call is
        // done and args must not be cleared separately.
        args[5] = name;
        DISPPARAMS params{args, nullptr, 6, 0};
        Variant answer;
        // Dispatch itself succeeds in both cases; whether the member succeeded is found in the
        // answer, 0 or 1.
        ASSERT_EQ(t->Invoke(DISPID_UNK_GETARITHMETICCOLPARAMS, DISPATCH_METHOD, &params, &answer), S_OK);
        EXPECT_EQ(answer.lVal, c.answer);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(QStringFromBSTR(texts[0]), QString::fromLatin1(c.formula));
        EXPECT_EQ(scalar, c.scalar);
        // SysFreeString accepts null, so the slots that were never filled need no test.
        for (BSTR text : texts)
            SysFreeString(text);
    }

    ASSERT_EQ(t->Automation().AddFactorColumn(QStringLiteral("F"), TRUE), 0);
    // 2.5 is exact in binary, so the value read back can be compared for equality.
    ASSERT_EQ(t->PutProperty(DISPID_UNK_INITIALFACTORVALUE, Variant::fromDouble(2.5)), S_OK);
    Variant factor;
    ASSERT_EQ(t->GetProperty(DISPID_UNK_INITIALFACTORVALUE, &factor), S_OK);
    ASSERT_EQ(factor.vt, VT_R8);
    EXPECT_EQ(factor.dblVal, 2.5);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    Variant ignored;
    // A put without arguments has no value to store and must be refused with the parameter count
    // error, not treated as a put of zero.
    EXPECT_EQ(t->Invoke(DISPID_UNK_INITIALFACTORVALUE, DISPATCH_PROPERTYPUT, &none, &ignored),
              DISP_E_BADPARAMCOUNT);
}

TEST(UnknownGridResults, ADigitChangeLeavesPassFailTextsAlone)
{
    Table t;
    fillSamples(t);
    ASSERT_EQ(t->Results().AddPassFailColumn(QStringLiteral("P"), TRUE, QString(), QString(), QString()), 0);
    ASSERT_EQ(t->Results().AddPassFailColParams(QStringLiteral("P"), 1, QStringLiteral("(A>0.3)"),
                                                QStringLiteral("A>0.3"), QStringLiteral("Pass"),
                                                QStringLiteral("Fail")),
              0);
    // One decimal turns 0.600 into 0.6 and 1.200 into 1.2. Reformatting must skip cells that hold
    // a text and no number.
    ASSERT_EQ(t->Automation().SetDigitFormat(1), 0);
    EXPECT_EQ(t.cell(QStringLiteral("S3"), kA), QStringLiteral("0.6"));
    EXPECT_EQ(t.cell(QStringLiteral("S3"), kDoubled), QStringLiteral("1.2"));
    EXPECT_EQ(t.cell(QStringLiteral("S3"), QStringLiteral("P")), QStringLiteral("Pass"));
    EXPECT_EQ(t.cell(QStringLiteral("S1"), QStringLiteral("P")), QStringLiteral("Fail"));
    // The pass/fail column holds the digits all the same.
    EXPECT_EQ(t->Model().FindColumnByName(QStringLiteral("P"), FALSE)->m_nDecimals, 1);
    // The digit change counts as a change of the table, so the dirty flag must be set.
    EXPECT_TRUE(t->DirtyFlag());
}

// A sample without a value ("*****", a reading the instrument could not give) neither passes nor
// fails: it was marked "Fail" before.
TEST(UnknownGridResults, ASampleWithoutAValueNeitherPassesNorFails)
{
    Table t;
    fillSamples(t);
    ASSERT_EQ(t->Results().AddPassFailColumn(QStringLiteral("P"), TRUE, QString(), QString(), QString()), 0);
    ASSERT_EQ(t->Results().AddPassFailColParams(QStringLiteral("P"), 1, QStringLiteral("(A>0.3)"),
                                                QStringLiteral("A>0.3"), QStringLiteral("Pass"),
                                                QStringLiteral("Fail")),
              0);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S4")), 0);
    // DBL_MAX stands for a reading without a value. Compared as a plain number it would be above
    // 0.3, so the column has to recognise it before evaluating the formula.
    t.read(kA, QStringLiteral("S4"), DBL_MAX);
    ASSERT_EQ(t.cell(QStringLiteral("S4"), kA), QStringLiteral("*****"));
    EXPECT_EQ(t.cell(QStringLiteral("S4"), QStringLiteral("P")), QStringLiteral("*****"));
    // The samples with real readings keep their verdicts beside the one without.
    EXPECT_EQ(t.cell(QStringLiteral("S3"), QStringLiteral("P")), QStringLiteral("Pass"));
    EXPECT_EQ(t.cell(QStringLiteral("S1"), QStringLiteral("P")), QStringLiteral("Fail"));
}

TEST(UnknownGridResults, StatisticsCellsLookAlikeInEveryRow)
{
    Table t;
    fillSamples(t);
    addStatistics(t, 3);
    const auto* column = t->Model().FindColumnByName(kStats, FALSE);
    ASSERT_NE(column, nullptr);
    const auto* grid = t->Grid();
    // The sample rows, both result rows and the entry row after them.
    ASSERT_GE(grid->GetRowCount(), 6u);
    // Three samples, two result rows and the entry row make at least six. Row 0 is the header and
    // is left out.
    for (TevGrid::ROWCOL r = 1; r <= grid->GetRowCount(); ++r) {
        SCOPED_TRACE(r);
        // The composed style is the one in effect for the cell, whatever level of the grid set it,
        // so rows formatted in different ways can be compared alike.
        const auto style = grid->ComposeStyleRowCol(r, TevGrid::ROWCOL(column->m_nTablePos));
        EXPECT_EQ(style.GetControl(), TevGrid::GX_IDS_CTRL_STATIC);
        // The cells are calculated, so no row may accept typing in this column, not even the entry
        // row.
        EXPECT_TRUE(style.GetReadOnly());
        EXPECT_EQ(style.GetHorizontalAlignment(), TevGrid::CGXStyle::right);
    }
}

TEST(UnknownGridResults, ResultRowsKeepTheirNamesWithAutomaticIds)
{
    Table t;
    fillSamples(t);
    // Has to be on before the statistics are added, because the result rows are then created while
    // automatic naming is active.
    t->Automation().SetAutoFillSelected(TRUE);
    addStatistics(t, 3);
    // Automatic IDs number typed samples; the result rows are named by their column.
    EXPECT_EQ(t.cell(kSD, kStats), QStringLiteral("0.529"));
    EXPECT_EQ(t.cell(kMean, kStats), QStringLiteral("0.600"));
    EXPECT_EQ(t->SampleRows().GetSampleIDType(t->Model().GetRowPosBySampleIdName(kMean)),
              CUnknownGridCtrl::kMeanRowType);
    EXPECT_EQ(measurementType(t), 3);
    // The result rows keep their names; the row after them takes the next automatic ID.
    EXPECT_EQ(t.cellAt(4, 1), kSD);
    EXPECT_EQ(t.cellAt(5, 1), kMean);
    // S3 has no underscore number to count on from, so the next ID is S3_1. The test below uses
    // S_3, which goes on to S_4.
    EXPECT_EQ(t.cellAt(6, 1), QStringLiteral("S3_1"));
    for (TevGrid::ROWCOL r = 1; r <= 5; ++r)
        EXPECT_FALSE(t.cellAt(int(r), 1).endsWith(QStringLiteral("_1"))) << r;
}

TEST(UnknownGridResults, ResultRowsTakeTheEntryRow)
{
    // The three cases differ in what stands in row 4 when the statistics are added: nothing, an
    // automatic ID or a typed sample. The first two give up the row to SD1, and the automatic ID
    // moves down to row 6; a typed sample keeps it.
    struct Case {
        const char* name;
        bool autoFill;
        bool typedNext;   // S_4 typed (not automatic) before the statistics
        QStringList rows; // the IDs shown afterwards
        const char* next; // the next sample to read ("" none)
    } cases[] = {
        {"empty entry row", false, false, {"S_1", "S_2", "S_3", "SD1", "Mean1"}, ""},
        {"automatic ID", true, false, {"S_1", "S_2", "S_3", "SD1", "Mean1", "S_4"}, "S_4"},
        {"typed sample", false, true, {"S_1", "S_2", "S_3", "S_4", "SD1", "Mean1"}, "S_4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(kA);
        ASSERT_NO_FATAL_FAILURE(t.readSamples(kA, QStringLiteral("S_"), {0.1, 0.2, 0.6}));
        if (c.typedNext) {
            ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S_4")), 0);
        }
        // The automatic ID as the table writes it once a sample was read.
        t->Automation().SetAutoFillSelected(c.autoFill);
        if (c.autoFill) {
            // Row 4 is the entry row after three samples. The ID is written here directly and then
            // checked, so the case cannot pass without an automatic ID in place.
            t->RowSequence().AutoFillSampleIds(4, FALSE);
            ASSERT_EQ(t.cellAt(4, 1), QStringLiteral("S_4"));
        }
        ASSERT_EQ(t->Results().AddStatisticsColumn(kStats, TRUE, QString()), 0);
        ASSERT_EQ(t->Results().AddStatisticsColParams(kStats, CUnknownGridCtrl::kEquationKindStatistics, 3,
                                                      kA, kSD, kMean, texts({"S_1", "S_2", "S_3"})),
                  0);
        QStringList rows;
        // Stops at the first row without an ID, so an automatic ID below the result rows is part
        // of the list while an empty entry row is not.
        for (int row = 1; !t.cellAt(row, 1).isEmpty(); ++row)
            rows.append(t.cellAt(row, 1));
        EXPECT_EQ(rows, c.rows);
        // The next reading never lands in a result row.
        const short entry = t->CurrentEntryRow();
        // CurrentEntryRow counts from 0 and the grid's sample rows from 1, hence the + 1.
        EXPECT_EQ(t.cellAt(entry + 1, 1), QString::fromLatin1(c.next));
        // With an empty entry row there is no named sample to read, so the reading is left out.
        if (*c.next) {
            t.read(kA, QString::fromLatin1(c.next), 0.4);
            EXPECT_EQ(t.cell(QString::fromLatin1(c.next), kA), QStringLiteral("0.400"));
            // The reading must have gone to S_4 without turning the SD row into an ordinary
            // sample.
            EXPECT_EQ(t->SampleRows().GetSampleIDType(t->Model().GetRowPosBySampleIdName(kSD)),
                      CUnknownGridCtrl::kSDRowType);
        }
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST(UnknownGridResults, AHiddenStatisticsColumnComesBackInItsOwnPlace)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    fillSamples(t);
    // B goes beside A, left of Dbl and Stats, although it is added after Dbl. Deleting it later
    // therefore shifts both result columns by one place.
    t.addWavelength(QStringLiteral("B"));
    addStatistics(t, 3);
    t->RowOperations().DeleteTblRowsWithUndo(t->Model().GetRowPosBySampleIdName(kMean), FALSE);
    t->RowOperations().DeleteTblRowsWithUndo(t->Model().GetRowPosBySampleIdName(kSD), FALSE);
    ASSERT_FALSE(t->Placement().HasStatisticsColumns());
    // A column left of the hidden one leaves the grid.
    ASSERT_EQ(t->Automation().DeleteColumn(QStringLiteral("B")), 0);
    ASSERT_EQ(t->Model().FindColumnByName(QStringLiteral("B"), FALSE), nullptr);

    t->SampleRows().UnDeleteSample(kSD);
    // The position is asked for after the restore. One remembered from before B was deleted would
    // be one column too far to the right.
    const short pos = t->Model().GetColumnTblPos(kStats);
    ASSERT_GE(pos, 1);
    // The header read from the grid at that position shows whether the model and the grid mean the
    // same column.
    EXPECT_EQ(t.cellAt(0, pos), kStats);
    EXPECT_FALSE(t->Grid()->IsColHidden(TevGrid::ROWCOL(pos)));
    // Dbl is the left neighbour of Stats, so it would be the one hidden or overwritten if the
    // shift were counted wrongly.
    const short doubled = t->Model().GetColumnTblPos(kDoubled);
    EXPECT_EQ(t.cellAt(0, doubled), kDoubled);
    EXPECT_FALSE(t->Grid()->IsColHidden(TevGrid::ROWCOL(doubled)));
}

} // namespace UnknownGridResultsTesting
