// How the unknown-sample table computes its equation-like columns: after a reading, in a
// recalculation by equation kind, statistics over averages, and the row states they ask about.
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "UnknownGridTestSupport.h"

#include <QSignalSpy>

using namespace UnknownGrid;
using PhotoTbl::CEquationColNode;
using PhotoTbl::CPhotoTblCtrl;
using UnknownGridTest::Table;

namespace UnknownGridEvaluationTesting {

// A takes the readings and E is computed from them. The formulas below spell A out in their text,
// as in "A*2", so a new name for kA has to be carried into those strings too.
const QString kA = QStringLiteral("A");
const QString kE = QStringLiteral("E");

// Adds the column, then addresses it by name to give it its formula, which is passed twice: in
// parentheses and bare. The checks are EXPECT because googletest's ASSERT macros need a function
// returning void. The result is null when no column has the name or it is no equation column, so
// callers check it before use.
CEquationColNode* addEquation(Table& t, const QString& name, const QString& formula)
{
    EXPECT_EQ(t->Automation().AddEquationColumn(name, TRUE, QString(), QString(), QString()), 0);
    EXPECT_EQ(t->Automation().AddEquationsColParams(name, 0, QStringLiteral("(%1)").arg(formula), formula,
                                                    QString(), QString(), QString(), QString()),
              0);
    return dynamic_cast<CEquationColNode*>(t->Model().FindColumnByName(name, FALSE));
}

// Gives the column the same value for both wavelength arguments. A failed ASSERT in here leaves
// just this helper: the test is marked as failed, but its body goes on after the call.
void addWavelengthAt(Table& t, const QString& name, double wavelength)
{
    ASSERT_EQ(t->Automation().AddWavelengthColumn(name, TRUE, QString()), 0);
    ASSERT_EQ(t->Automation().AddWavelengthColParams(name, 0, 0, wavelength, wavelength), 0);
}

// Dbl = A * 2, the column statistics average.
void addDoubled(Table& t)
{
    ASSERT_EQ(t->Results().AddArithmeticColumn(QStringLiteral("Dbl"), TRUE, QString(), QString(), QString()),
              0);
    // The formula text and the operand with its factor (kA, 2.0) describe the same calculation
    // twice, so a different factor has to be changed in both texts and in the number.
    ASSERT_EQ(t->Results().AddArithmeticColParams(QStringLiteral("Dbl"), 1, QStringLiteral("(A*2)"),
                                                  QStringLiteral("A*2"), kA, 2.0),
              0);
}

// Packs sample IDs into the Variant in which AddStatisticsColParams takes the rows to average.
Platform::Com::Variant texts(const QStringList& list)
{
    Platform::Com::Variant v;
    PhotoTbl::StringArrayToVariant(&v, list);
    return v;
}

TEST(UnknownGridEvaluation, AReadingFillsTheRowsEquationsAndTellsTheHost)
{
    // The curve column decides what CalCurveData carries. With A it is the reading itself, 0.5;
    // with E it is the equation's result, 0.5 * 2 = 1.0; without a curve column no such signal is
    // expected, while EquationData is sent in all three cases.
    struct Case {
        const char* curve;       // the curve column ("" none)
        const char* curveColumn; // CalCurveData's column ("" none sent)
        double curveValue;
    } cases[] = {
        {"", "", 0.0},
        {"A", "A", 0.5},
        {"E", "E", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.curve);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(kA);
        ASSERT_NE(addEquation(t, kE, QStringLiteral("A*2")), nullptr);
        t->SetCurveColumnName(QString::fromLatin1(c.curve));
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
        // The spies are attached after the row is added, so their counts cover the reading alone.
        // In the checks below the first index is the signal and the second its argument: 1 is the
        // column, 2 the value, 3 the sample ID.
        QSignalSpy equation(t.control, &CPhotoTblCtrl::EquationData);
        QSignalSpy curve(t.control, &CPhotoTblCtrl::CalCurveData);
        t.read(kA, QStringLiteral("S1"), 0.5);
        EXPECT_EQ(t.cell(QStringLiteral("S1"), kE), QStringLiteral("1.000"));
        ASSERT_EQ(equation.count(), 1);
        EXPECT_EQ(equation[0][1].toString(), kE);
        EXPECT_DOUBLE_EQ(equation[0][2].toDouble(), 1.0);
        EXPECT_EQ(equation[0][3].toString(), QStringLiteral("S1"));
        // Tests the first character: an empty name means that the signal must stay away.
        if (*c.curveColumn) {
            ASSERT_EQ(curve.count(), 1);
            EXPECT_EQ(curve[0][1].toString(), QString::fromLatin1(c.curveColumn));
            EXPECT_DOUBLE_EQ(curve[0][2].toDouble(), c.curveValue);
        } else {
            EXPECT_EQ(curve.count(), 0);
        }
        EXPECT_TRUE(t->Automation().IsTableWithRowData());
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST(UnknownGridEvaluation, ABlankReadingSendsNoEquationData)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(kA);
    ASSERT_NE(addEquation(t, kE, QStringLiteral("A*2")), nullptr);
    // The mode and the one blank are set up before the rows are added, so that B can be read as
    // the blank ahead of S1.
    t->TitledAutomation().SetMeasuringMode(PhotoTbl::modeAbsorbance);
    t->Automation().DoBlanks(1);
    for (const char* id : {"B", "S1"})
        ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
    QSignalSpy equation(t.control, &CPhotoTblCtrl::EquationData);
    t.read(kA, QStringLiteral("B"), 0.1, "B");
    EXPECT_EQ(equation.count(), 0);
    EXPECT_TRUE(t.cell(QStringLiteral("B"), kE).isEmpty());
    t.read(kA, QStringLiteral("S1"), 0.5);
    // The spy was not cleared after the blank, so a count of 1 covers both readings: none from B
    // and one from S1.
    ASSERT_EQ(equation.count(), 1);
    EXPECT_EQ(equation[0][3].toString(), QStringLiteral("S1"));
    // The blank's reading is taken off first.
    EXPECT_EQ(t.cell(QStringLiteral("S1"), kE), QStringLiteral("0.800"));
}

TEST(UnknownGridEvaluation, RecalculationByEquationKind)
{
    // A at 500 nm, B at 600 nm, C at 550 nm read 0.2, 0.4 and 0.5: the three-wavelength peak
    // over the baseline is C - (A + B) / 2 = 0.2.
    struct Case {
        // Kind 0 evaluates the formula, 0.2 * 2 = 0.4, and kind 4 leaves the cell as it was. Kind
        // 5 takes the first two operands as the baseline and the third as the peak. Kind 3 wants
        // an area under its first operand, and tells a source with a value but no curve ("*****")
        // from a source without a value (empty).
        short kind;
        QString operands[3];
        QString formula;
        QString expected; // E of S1 after the recalculation; it showed "7.000" before
    } cases[] = {
        {0, {}, QStringLiteral("(A*2)"), QStringLiteral("0.400")},
        {4, {}, QStringLiteral("(A*2)"), QStringLiteral("7.000")},
        {5, {kA, QStringLiteral("B"), QStringLiteral("C")}, QString(), QStringLiteral("0.200")},
        // An operand without a value: the cell is emptied.
        {5, {kA, QStringLiteral("B"), QStringLiteral("Conc")}, QString(), QString()},
        // A point reading is no curve: no area, but its source holds a value.
        {3, {kA}, QString(), QStringLiteral("*****")},
        {3, {QStringLiteral("Conc")}, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.operands[2].toStdString());
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        // C lies midway between A and B, which is why the baseline under it is their plain mean:
        // (0.2 + 0.4) / 2 = 0.3, and 0.5 - 0.3 = 0.2.
        addWavelengthAt(t, kA, 500.0);
        addWavelengthAt(t, QStringLiteral("B"), 600.0);
        addWavelengthAt(t, QStringLiteral("C"), 550.0);
        ASSERT_EQ(t->Automation().AddEquationColumn(kE, TRUE, QString(), QString(), QString()), 0);
        auto* e = dynamic_cast<CEquationColNode*>(t->Model().FindColumnByName(kE, FALSE));
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
        t.read(kA, QStringLiteral("S1"), 0.2);
        t.read(QStringLiteral("B"), QStringLiteral("S1"), 0.4);
        t.read(QStringLiteral("C"), QStringLiteral("S1"), 0.5);
        // Kind, formula and operands are set on the node after the readings, so the readings
        // cannot have used them and the result comes from Recalculate alone.
        e->m_nEquationKind = c.kind;
        e->m_strFormula = c.formula;
        for (int i = 0; i < 3; ++i)
            e->m_operands[i] = c.operands[i];
        // S1 is row 1. The old text differs from every expected result except that of kind 4, so a
        // cell that was left alone can be told from one that was computed or emptied.
        t->Grid()->SetCellText(1, TevGrid::ROWCOL(e->m_nTablePos), QStringLiteral("7.000"));
        t->Equations().Recalculate();
        EXPECT_EQ(t.cell(QStringLiteral("S1"), kE), c.expected);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST(UnknownGridEvaluation, WholeColumnsSkipResultAndBlankRows)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(kA);
    t->TitledAutomation().SetMeasuringMode(PhotoTbl::modeAbsorbance);
    t->Automation().DoBlanks(1);
    // With two repeats, S is read twice under its bare ID and the mean goes to the row S-Avg.
    t->UnknownAutomation().SetRepeatCount(2);
    t->TitledAutomation().SetStandardDistribution(0);
    for (const char* id : {"B", "S"})
        ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
    t.read(kA, QStringLiteral("B"), 0.1, "B");
    for (double v : {0.4, 0.6})
        t.read(kA, QStringLiteral("S"), v);
    // The equation is added after the readings, so none of them could fill its cells along the
    // way.
    CEquationColNode* e = addEquation(t, kE, QStringLiteral("A*2"));
    ASSERT_NE(e, nullptr);
    double value = 0.0;
    // This call takes the node by pointer and no row: it works through the whole column and has to
    // choose the rows itself.
    t->Equations().DoCustomEquation(e, value, TRUE);
    // Only the average carries the equation: the blank, the repeats and the spread row do not.
    for (short row = 1; !t.cellAt(row, 1).isEmpty(); ++row) {
        const short type = t->SampleRows().GetSampleIDType(row);
        SCOPED_TRACE(t.cellAt(row, 1).toStdString());
        // Checks both directions at once: an average must hold a value, and a row of another type
        // must be empty.
        EXPECT_EQ(t.cellAt(row, e->m_nTablePos).isEmpty(), type != PhotoTbl::sampleAverage);
    }
    // The blank's 0.1 is taken off both repeats: (0.3 + 0.5) / 2 = 0.4, doubled 0.8.
    EXPECT_EQ(t.cell(QStringLiteral("S-Avg"), kE), QStringLiteral("0.800"));
}

TEST(UnknownGridEvaluation, TypedValuesOfUsedSamplesRecalculateTheStatistics)
{
    // Before the typing, Dbl is 0.2, 0.4 and 1.2 for S1 to S3. Typing 0.4 turns the Dbl of the
    // chosen sample into 0.8. For S1 that changes the mean; for S3 the mean stays (0.2 + 0.4) / 2
    // = 0.3.
    struct Case {
        const char* sample;
        const char* mean; // the mean of Dbl after A = 0.4 was typed
    } cases[] = {
        {"S1", "0.800"}, // used: (0.8 + 0.4 + 1.2) / 3
        {"S3", "0.300"}, // not used: the mean of S1 and S2 stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(kA);
        // A fatal failure inside a helper ends just the helper; the macro ends the test as well,
        // since nothing below makes sense without the three samples.
        ASSERT_NO_FATAL_FAILURE(t.readSamples(kA, QStringLiteral("S"), {0.1, 0.2, 0.6}));
        addDoubled(t);
        ASSERT_EQ(t->Results().AddStatisticsColumn(QStringLiteral("Stats"), TRUE, QString()), 0);
        // S3 is part of the statistics when S1 is typed and left out when S3 itself is typed, so
        // the second case edits a row on which no mean depends.
        const QStringList used =
            QString::fromLatin1(c.sample) == QStringLiteral("S1")
                ? QStringList{QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")}
                : QStringList{QStringLiteral("S1"), QStringLiteral("S2")};
        ASSERT_EQ(t->Results().AddStatisticsColParams(
                      QStringLiteral("Stats"), CUnknownGridCtrl::kEquationKindStatistics, 2,
                      QStringLiteral("Dbl"), QStringLiteral("SD1"), QStringLiteral("Mean1"), texts(used)),
                  0);
        // Three used samples occur only in the S1 case, so the size stands for "the typed sample
        // is used". The comparison with FALSE turns the BOOL into a bool before the two are
        // compared.
        EXPECT_EQ(t->SampleRows().HasDependentRows(QString::fromLatin1(c.sample)) != FALSE, used.size() == 3);
        // The type tag has to name the member that is filled: VT_R8 goes with dblVal.
        Platform::Com::Variant typed;
        typed.vt = VT_R8;
        typed.dblVal = 0.4;
        ASSERT_EQ(t->Automation().AddData(kA, QString::fromLatin1(c.sample), typed), 0);
        // The typed value has to pass through two columns to get here: A changes Dbl, and Dbl
        // changes the mean. Statistics rows are found by the names given above, so Mean1 is looked
        // up like a sample ID.
        EXPECT_EQ(t.cell(QStringLiteral("Mean1"), QStringLiteral("Stats")), QString::fromLatin1(c.mean));
    }
}

TEST(UnknownGridEvaluation, StatisticsOverAveragesFollowExclusions)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(kA);
    // Two repeats give each sample an average row, S-Avg and T-Avg, and these are what the
    // statistics take as their samples.
    t->UnknownAutomation().SetRepeatCount(2);
    for (const char* id : {"S", "T"})
        ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
    for (double v : {0.1, 0.3})
        t.read(kA, QStringLiteral("S"), v);
    for (double v : {0.5, 0.7})
        t.read(kA, QStringLiteral("T"), v);
    addDoubled(t);
    ASSERT_EQ(t->Results().AddStatisticsColumn(QStringLiteral("Stats"), TRUE, QString()), 0);
    ASSERT_EQ(t->Results().AddStatisticsColParams(QStringLiteral("Stats"),
                                                  CUnknownGridCtrl::kEquationKindStatistics, 2,
                                                  QStringLiteral("Dbl"), QStringLiteral("SD1"),
                                                  QStringLiteral("Mean1"), texts({"S-Avg", "T-Avg"})),
              0);
    // The averages of A are 0.2 and 0.6, so Dbl is 0.4 and 1.2 and their mean is 0.8. No
    // Recalculate was needed up to here: the parameters alone bring the value in.
    EXPECT_EQ(t.cell(QStringLiteral("Mean1"), QStringLiteral("Stats")), QStringLiteral("0.800"));
    // An excluded average leaves the statistics at the next recalculation.
    ASSERT_TRUE(t->Model().SetSampleExcluded(QStringLiteral("S-Avg"), TRUE));
    t->Equations().Recalculate();
    // T-Avg alone is left: 0.6 * 2 = 1.2.
    EXPECT_EQ(t.cell(QStringLiteral("Mean1"), QStringLiteral("Stats")), QStringLiteral("1.200"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(UnknownGridEvaluation, RowStates)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(kA);
    // Ext is added as a wavelength column like A and turned into external data on its node. It
    // gets no reading in this test, so its cells stay empty.
    t.addWavelength(QStringLiteral("Ext"));
    t->Model().FindColumnByName(QStringLiteral("Ext"), FALSE)->m_nColumnKind =
        CUnknownGridCtrl::kindExternalData;
    t->UnknownAutomation().SetRepeatCount(2);
    for (const char* id : {"S", "T"})
        ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
    for (double v : {0.1, 0.3})
        t.read(kA, QStringLiteral("S"), v);
    // One of T's two repeats, which leaves T without its average, while S has both.
    t.read(kA, QStringLiteral("T"), 0.5);
    // An external data set is never read, so it does not hold a sample back.
    EXPECT_TRUE(t->UserEntry().IsSampleAveraged(QStringLiteral("S")));
    EXPECT_FALSE(t->UserEntry().IsSampleAveraged(QStringLiteral("T")));

    // Row 1 is the first repeat of S. An operand fails the check when its cell there is empty; an
    // empty operand list and a row outside the grid pass, as there is no cell to object to.
    struct OperandCase {
        QStringList operands;
        short row;
        BOOL acceptMarker;
        bool valid;
    } operandCases[] = {
        {{kA}, 1, FALSE, true},
        {{kA, QStringLiteral("Ext")}, 1, FALSE, false}, // Ext shows nothing
        {{kA}, 99, FALSE, true},                        // beyond the grid
        {{}, 1, FALSE, true},
    };
    for (const OperandCase& c : operandCases) {
        SCOPED_TRACE(c.operands.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(t->OperandsValid(c.operands, c.row, c.acceptMarker) != FALSE, c.valid);
    }
    // Overwrites the reading in row 1, so it has to come after the cases above, which need a
    // number there. The marker counts as a value only when the caller accepts it.
    t->Grid()->SetCellText(1, TevGrid::ROWCOL(t->Model().GetColumnTblPos(kA)), QStringLiteral("*****"));
    EXPECT_FALSE(t->OperandsValid({kA}, 1, FALSE));
    EXPECT_TRUE(t->OperandsValid({kA}, 1, TRUE));
}

TEST(UnknownGridEvaluation, ACompleteRowIsLockedOutsideARecalculation)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(kA);
    // Raw data: the concentration cell may stay empty in a complete row.
    t->Model().Calibration().m_nCalibrationType = 3;
    CEquationColNode* e = addEquation(t, kE, QStringLiteral("A*2"));
    ASSERT_NE(e, nullptr);
    for (const char* id : {"S1", "S2"})
        ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
    t.read(kA, QStringLiteral("S1"), 0.5);
    // Every cell of S1 holds a text; S2 has no reading yet.
    EXPECT_TRUE(t->SampleRows().IsPostAnalysisRow(1));
    EXPECT_FALSE(t->SampleRows().IsPostAnalysisRow(2));
    double value = 0.0;
    // The qualified name picks the version of CTableEquations for a single row, which takes the
    // node by reference and a row number. Row 1 is complete and no recalculation is running, so
    // the call answers -1.
    EXPECT_EQ(t->Equations().CTableEquations::DoCustomEquation(*e, 1, value, TRUE), -1);
}

TEST(UnknownGridEvaluation, ARowWhoseEquationCannotBeComputedIsStillRead)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(kA);
    // A - A is 0 whatever is read, so the division fails for every reading.
    ASSERT_NE(addEquation(t, kE, QStringLiteral("1/(A-A)")), nullptr);
    for (const char* id : {"S1", "S2"})
        ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
    t.read(kA, QStringLiteral("S1"), 0.5);
    // An ASSERT, because the rest of the test is about a row that shows this marker.
    ASSERT_EQ(t.cell(QStringLiteral("S1"), kE), QStringLiteral("*****"));
    // "*****" is the row's result: the next reading goes to S2, not to S1 again.
    t->RowSequence().FindNextRowToRead(TRUE);
    // Still the two rows that were added: the search moved on to S2 and did not append a row.
    EXPECT_EQ(t->Grid()->GetEntryRowCount(), 2);
    EXPECT_EQ(t->Automation().GetNextSampleIDToRead(), QStringLiteral("S2"));
}

} // namespace UnknownGridEvaluationTesting
