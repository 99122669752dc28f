// What a reading sends to the host: curve points with their weights and the equation values of
// its row, and when it sends nothing.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "TestTable.h"

#include <QSignalSpy>

#include <cfloat>
#include <gtest/gtest.h>

using namespace PhotoTbl;
using PhotoTblTest::TestTable;
using TevGrid::ROWCOL;

namespace TableCurveEventsTesting {

// Keeps one reference to a TestTable for as long as a test needs it: the constructor takes it and
// creates the control, the destructor gives it back. An implicit copy would not call AddRef but
// would still call Release, so build it in place, as ReadTable does with its member.
struct Held {
    explicit Held(short kind = tableUnknown) : t(new TestTable(kind))
    {
        // Taken before OnCreate, so the destructor's Release has a matching reference whatever
        // creation returns.
        t->AddRef();
        // EXPECT rather than ASSERT: the fatal macros return from the function, which a
        // constructor cannot do. A failed creation is reported and the test runs on.
        EXPECT_EQ(t->OnCreate(), 0);
    }
    ~Held() { t->Release(); }
    TestTable* operator->() const { return t; }
    TestTable* t;
};

// A table with a reading column W and the equation column Eq = W*2, sample S1 read with 1.5.
struct ReadTable {
    // Builds the columns first and the sample after them, so row 1 belongs to S1 and has a cell in
    // both. With the default reading of 1.5 the equation gives 1.5 * 2 = 3, shown as "3.000".
    // Passing kInvalidValue gives a row whose equation has no valid result.
    explicit ReadTable(short kind, double reading = 1.5) : held(kind)
    {
        TestTable& t = *held.t;
        EXPECT_EQ(t.Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("W"), QString()), 1);
        EXPECT_EQ(t.Placement().CreateColumn(colEquation, TRUE, QStringLiteral("Eq"), QString()), 1);
        // The cast is unchecked; it holds because the column named Eq was created as colEquation
        // just above.
        eq = static_cast<CEquationColNode*>(t.Model().FindColumnByName(QStringLiteral("Eq"), FALSE));
        // The first text, with its outer parentheses, goes to m_strFormula, the member that later
        // checks read.
        eq->SetFormulas(QStringLiteral("(W*2)"), QStringLiteral("W*2"));
        t.AddSample(QStringLiteral("S1"), sampleUnknown);
        auto* w = t.Equations().GetWavelengthColumn(QStringLiteral("W"));
        // The reading goes to two places: the column's stored data here and the text of the grid
        // cell below. Set both when changing the reading, or the row shows one value and holds
        // another.
        t.Blanks().StoreWavelengthReading(*w, 1, w->m_nTablePos, reading, QStringLiteral("S1"), QString());
        // An invalid reading is shown as the invalid text instead of being formatted as a number;
        // 1.5 becomes "1.500".
        t.Grid()->SetCellText(1, ROWCOL(w->m_nTablePos),
                              reading == kInvalidValue ? InvalidText() : FormatNumber(reading, 3));
    }
    QString equationCell() const { return held->Grid()->GetValueRowCol(1, ROWCOL(eq->m_nTablePos)); }
    Held held;
    // Points into the table kept by held and owns nothing, so it must not be used after the
    // ReadTable is gone.
    CEquationColNode* eq = nullptr;
};

// Sends one point per case directly and checks the weight that travels with it. Without a factor
// column the table kind decides: DBL_MAX for standards, 1.0 for unknowns. With one, its column
// kind decides: kind 19 passes on the cell's 2.5, while kind 8 gives 1.0 although its cell holds
// the same 2.5.
TEST(CurveEvents, TheWeightOfACurvePoint)
{
    TevUtil::ScopedRecordingMessages messages;
    struct Case {
        const char* what;
        short kind;
        bool factorColumn;
        short factorKind;
        double weight;
    } cases[] = {{"standards without factor", tableStandards, false, -1, DBL_MAX},
                 {"unknown without factor", tableUnknown, false, -1, 1.0},
                 {"weighting factor", tableStandards, true, 19, 2.5},
                 {"other factor", tableStandards, true, 8, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Held t(c.kind);
        t->AddSample(QStringLiteral("S1"), sampleUnknown);
        if (c.factorColumn) {
            ASSERT_EQ(t->Placement().CreateColumn(colFactor, TRUE, QStringLiteral("F"), QString()), 1);
            CColumnNode* f = t->Model().FindColumnByName(QStringLiteral("F"), FALSE);
            f->m_nColumnKind = c.factorKind;
            // S1 was added before column F existed, so its row is added to the columns again. This
            // gives F a cell for S1, which the next line uses without a null check.
            t->SampleRows().AddRowToColumns(QStringLiteral("S1"), 1, QString(), kNoValue);
            static_cast<CFactorData*>(f->FindCell(QStringLiteral("S1")))->m_dValue = 2.5;
        }
        QSignalSpy curve(t.t, &CPhotoTblCtrl::CalCurveData);
        t->Equations().SendCalCurveDataEvent(QStringLiteral("S1"), QStringLiteral("W"), 0.5);
        // Fatal on purpose: indexing curve[0] on an empty spy would be out of bounds.
        ASSERT_EQ(curve.count(), 1);
        EXPECT_EQ(curve[0][0].toInt(), 1);
        EXPECT_DOUBLE_EQ(curve[0][2].toDouble(), 0.5);
        // Compared exactly, since the weight is handed on and not computed; DBL_MAX, 2.5 and 1.0
        // all have exact binary values.
        EXPECT_EQ(curve[0][3].toDouble(), c.weight);
    }
}

// Separates evaluating the row from telling the host. The equation cell is filled in every case,
// but with the event flag off, in a SEP table or with an invalid result no signal follows. A curve
// event also needs a curve column, and it comes once whether that column is the equation Eq or the
// reading W.
TEST(CurveEvents, AReadingEvaluatesItsRowAndTellsTheHost)
{
    TevUtil::ScopedRecordingMessages messages;
    struct Case {
        const char* what;
        short kind;
        bool eventFlag;
        double reading;
        const char* curveColumn;
        int equationEvents;
        int curveEvents;
        const char* shown;
    } cases[] = {
        {"unknown table", tableUnknown, true, 1.5, "", 1, 0, "3.000"},
        {"curve on the equation", tableStandards, true, 1.5, "Eq", 1, 1, "3.000"},
        {"curve on the reading", tableStandards, true, 1.5, "W", 1, 1, "3.000"},
        {"event flag off", tableStandards, false, 1.5, "Eq", 0, 0, "3.000"},
        {"SEP table", tableSep, true, 1.5, "", 0, 0, "3.000"},
        {"invalid result", tableUnknown, true, kInvalidValue, "", 0, 0, "*****"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadTable r(c.kind, c.reading);
        TestTable& t = *r.held.t;
        // Flag and curve column are set before the spies exist, so the spies count only what
        // ComputeForCurve sends. An empty name means that no curve column is chosen.
        t.EntryState().SetCurveColumnName(QString::fromLatin1(c.curveColumn));
        t.EntryState().SetEventFlag(c.eventFlag);
        QSignalSpy equation(&t, &CPhotoTblCtrl::EquationData);
        QSignalSpy curve(&t, &CPhotoTblCtrl::CalCurveData);
        t.Equations().ComputeForCurve(QStringLiteral("S1"), QStringLiteral("W"), 1, c.reading);
        EXPECT_EQ(r.equationCell(), QString::fromLatin1(c.shown));
        // Fatal, because the block below reads the first recorded signal.
        ASSERT_EQ(equation.count(), c.equationEvents);
        if (c.equationEvents) {
            EXPECT_EQ(equation[0][1].toString(), QStringLiteral("Eq"));
            EXPECT_DOUBLE_EQ(equation[0][2].toDouble(), 3.0);
            EXPECT_EQ(equation[0][3].toString(), QStringLiteral("S1"));
        }
        EXPECT_EQ(curve.count(), c.curveEvents);
    }
    // No case may raise a message to the user, not even the invalid result.
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Turns S1 into a blank after its reading is stored, then tries both ways of sending. The direct
// call matters most: in the weight test it sends a point for an ordinary sample without any flag
// being set, so here the blank row itself must stop it.
TEST(CurveEvents, ABlankRowSendsNothing)
{
    TevUtil::ScopedRecordingMessages messages;
    ReadTable r(tableStandards);
    TestTable& t = *r.held.t;
    ASSERT_TRUE(t.Blanks().StoreBlankSample(QStringLiteral("S1"), 1));
    t.EntryState().SetCurveColumnName(QStringLiteral("W"));
    QSignalSpy equation(&t, &CPhotoTblCtrl::EquationData);
    QSignalSpy curve(&t, &CPhotoTblCtrl::CalCurveData);
    t.Equations().ComputeForCurve(QStringLiteral("S1"), QStringLiteral("W"), 1, 1.5);
    t.Equations().SendCalCurveDataEvent(QStringLiteral("S1"), QStringLiteral("W"), 1.5);
    EXPECT_EQ(equation.count(), 0);
    EXPECT_EQ(curve.count(), 0);
}

TEST(CurveEvents, WithRepeatsTheAverageBecomesDueOnceTheLastRepeatIsIn)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("W"), QString()), 1);
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    // Only the grid text is set; unlike ReadTable, no reading is stored in the column's data.
    t->Grid()->SetCellText(1, ROWCOL(t->Model().GetColumnTblPos(QStringLiteral("W"))),
                           QStringLiteral("1.000"));
    // With two repetitions, repeat 1 leaves the average open and repeat 2 completes it.
    t->Automation().SetSampleRepetitionsCnt(2);
    t->EntryState().SetCurveColumnName(QStringLiteral("W"));
    QSignalSpy curve(t.t, &CPhotoTblCtrl::CalCurveData);
    struct Case {
        short repeat;
        bool due;
    } cases[] = {{1, false}, {2, true}};
    for (const Case& c : cases) {
        t->RepeatState().SetCurrentRepeat(c.repeat);
        // Preset to the opposite of the expected value, so the check passes only if
        // ComputeForCurve writes the flag: repeat 1 must clear it and repeat 2 must set it.
        t->RepeatState().SetAverageDue(!c.due);
        t->Equations().ComputeForCurve(QStringLiteral("S1"), QStringLiteral("W"), 1, 1.0);
        EXPECT_EQ(bool(t->RepeatState().IsAverageDue()), c.due) << c.repeat;
    }
    // Repeats send their curve point with the average, not one by one.
    EXPECT_EQ(curve.count(), 0);
}

// Clears the equation cell before each pass, so a "3.000" found afterwards must come from that
// pass. The FALSE pass runs first, while the cell is empty, to show that it writes nothing.
TEST(CurveEvents, RecalculationPasses)
{
    TevUtil::ScopedRecordingMessages messages;
    ReadTable r(tableUnknown);
    TestTable& t = *r.held.t;
    // The whole table; without writing the cell stays as it was.
    t.Grid()->SetCellText(1, ROWCOL(r.eq->m_nTablePos), QString());
    t.Equations().CalculateAllEquationCols(FALSE);
    EXPECT_EQ(r.equationCell(), QString());
    t.Equations().CalculateAllEquationCols(TRUE);
    EXPECT_EQ(r.equationCell(), QStringLiteral("3.000"));
    // An average row is evaluated only as one.
    t.Grid()->SetCellText(1, ROWCOL(r.eq->m_nTablePos), QString());
    t.Equations().CalculateAllAvgEquationCols(1, TRUE);
    EXPECT_EQ(r.equationCell(), QString());
    // Only the sample type changes between the two calls with the same arguments, so the type
    // alone decides whether the row is evaluated.
    t.Model().SetSampleType(QStringLiteral("S1"), sampleAverage);
    t.Equations().CalculateAllAvgEquationCols(1, TRUE);
    EXPECT_EQ(r.equationCell(), QStringLiteral("3.000"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

// The equations part as the framework installs it, for a table that changes none of its steps:
// a reading takes the curve step, and the settings and recalculation that only a concrete table
// knows are refused or leave the table as it was.
TEST(CurveEvents, TheFrameworkPartTakesTheCurveStepAndRefusesTheTablesOwnSettings)
{
    TevUtil::ScopedRecordingMessages messages;
    ReadTable r(tableUnknown);
    TestTable& t = *r.held.t;
    // A second equations part on the same table, called directly instead of through t.Equations().
    // Both work on the same model, grid and entry state, so its effects are read back from t.
    CTableEquations framework(t);
    t.EntryState().SetEventFlag(TRUE);

    // A formula changed without a recalculation: the cell keeps what it showed.
    const QString shown = r.equationCell();
    r.eq->SetFormulas(QStringLiteral("(W*3)"), QStringLiteral("W*3"));
    framework.Recalculate();
    EXPECT_EQ(r.equationCell(), shown);
    CTableCalibrationData record;
    record.m_nCalibrationType = CTableCalibrationData::kRawDataType;
    record.m_strName = QStringLiteral("W");
    // Refusal means two things here: the call returns FALSE, and the table's calibration type has
    // not become the raw type of the record.
    EXPECT_FALSE(framework.SetCalibrationParameters(record));
    EXPECT_NE(t.Model().Calibration().m_nCalibrationType, CTableCalibrationData::kRawDataType);
    EXPECT_FALSE(framework.SetEquationParams(QStringLiteral("Eq"), 6, QStringLiteral("(W*4)"),
                                             QStringLiteral("W*4"), QString(), QString(), QString(),
                                             QString()));
    // Still the W*3 set directly above; the refused W*4 has left no trace.
    EXPECT_EQ(r.eq->m_strFormula, QStringLiteral("(W*3)"));
    VARIANT sources;
    // Starts as something other than VT_EMPTY, so the check shows that the call resets it. VT_I4
    // owns no memory, so nothing is lost when the type is overwritten.
    sources.vt = VT_I4;
    framework.GetCurveSourceColumns(&sources);
    EXPECT_EQ(sources.vt, VT_EMPTY);
    // A null pointer must be accepted and do nothing.
    framework.GetCurveSourceColumns(nullptr);
    t.EntryState().SetRecalculationPending(TRUE);
    framework.EndPendingRecalculation(1);
    EXPECT_FALSE(t.EntryState().IsRecalculationPending());

    QSignalSpy equation(&t, &CPhotoTblCtrl::EquationData);
    // The first evaluation since the formula changed, so the cell moves from "3.000" to 1.5 * 3 =
    // "4.500". The spy is created just before it and therefore sees this one signal only.
    framework.ComputeForCurveAll(QStringLiteral("S1"), QStringLiteral("W"), 1, 1.5);
    EXPECT_EQ(r.equationCell(), QStringLiteral("4.500"));
    ASSERT_EQ(equation.count(), 1);
    EXPECT_DOUBLE_EQ(equation[0][2].toDouble(), 4.5);
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace TableCurveEventsTesting
