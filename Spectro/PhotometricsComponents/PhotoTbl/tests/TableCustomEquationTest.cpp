// Custom equations: formulas built from a calibration's wavelength columns, operands, the rows an
// evaluation leaves alone and the computed value in its cell.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "TestTable.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace PhotoTbl;
using PhotoTblTest::TestTable;
using TevGrid::ROWCOL;

namespace TableCustomEquationTesting {

// Gives each test a fresh table inside the base fixture's environment, with helpers that build
// columns and calibration records. Tests may change the user's locale, so the teardown also has to
// undo what the process remembers of it.
class CustomEquationTest : public Testing::TempEnvTest {
protected:
    // The base sets up first, so the table is created within its environment. The pointer is set
    // and referenced before the fatal check, because googletest still runs TearDown after a failed
    // SetUp and Release needs a valid table.
    void SetUp() override
    {
        Testing::TempEnvTest::SetUp();
        t = new TestTable;
        t->AddRef();
        ASSERT_EQ(t->OnCreate(), 0);
    }
    // Reverse order of SetUp, then the locale is read again. That refresh must come last: before
    // the base teardown it could pick up the comma settings once more and pass them on to the next
    // test in the process.
    void TearDown() override
    {
        t->Release();
        Testing::TempEnvTest::TearDown();
        Platform::Locale::refreshUserLocale();
    }
    // Writes the German separators to the user's registry key, then has the locale read again.
    // Without the refresh the new values would not take effect. A failed ASSERT leaves this helper
    // only; the calling test carries on.
    void useCommaLocale()
    {
        Platform::Registry::Key intl;
        ASSERT_EQ(Platform::Registry::Key::currentUser().create(
                      QStringLiteral("Control Panel\\International"), intl),
                  ERROR_SUCCESS);
        intl.setString(QStringLiteral("LocaleName"), QStringLiteral("de-DE"));
        intl.setString(QStringLiteral("sDecimal"), QStringLiteral(","));
        intl.setString(QStringLiteral("sThousand"), QStringLiteral("."));
        Platform::Locale::refreshUserLocale();
    }
    // Creates a wavelength column and returns the table's own node. The wavelength is kept in
    // m_dRangeStart, from which the three-wavelength formula takes its numbers: 500 appears there
    // as "500.0".
    CWavelengthColNode& wavelength(const char* name, double nm)
    {
        EXPECT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QString::fromLatin1(name), QString()), 1);
        CWavelengthColNode& w = *t->Equations().GetWavelengthColumn(QString::fromLatin1(name));
        w.m_dRangeStart = nm;
        return w;
    }
    CEquationColNode& equation()
    {
        EXPECT_EQ(t->Placement().CreateColumn(colEquation, TRUE, QStringLiteral("Eq"), QString()), 1);
        return static_cast<CEquationColNode&>(*t->Model().FindColumnByName(QStringLiteral("Eq"), FALSE));
    }
    // The order of the names matters, since they become the equation's operands in that order: the
    // first is the numerator of a ratio or the minuend of a difference.
    static CTableCalibrationData record(int type, const QStringList& names)
    {
        CTableCalibrationData r;
        r.m_nCalibrationType = type;
        r.m_standardNames = names;
        return r;
    }

    // As a fixture member it is built before SetUp and destroyed after TearDown, so it also covers
    // the table's creation and release.
    TevUtil::ScopedRecordingMessages messages;
    TestTable* t = nullptr;
};

// Uses one column for both types, so the second build must replace the texts of the first. WL1 and
// WL2 are never created as columns: building needs only their names. An empty name list is
// refused.
TEST_F(CustomEquationTest, RatioAndDifference)
{
    CEquationColNode& eq = equation();
    struct Case {
        int type;
        const char* full;
        const char* shortText;
    } cases[] = {{1, "(WL1/WL2)", "WL1/WL2"}, {2, "(WL1-WL2)", "WL1-WL2"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(t->Equations().BuildCustomEquation(
            eq, record(c.type, {QStringLiteral("WL1"), QStringLiteral("WL2")})));
        EXPECT_EQ(eq.m_strFormula, QString::fromLatin1(c.full));
        EXPECT_EQ(eq.m_strUnmodifiedFormula, QString::fromLatin1(c.shortText));
        EXPECT_EQ(eq.m_nEquationKind, c.type);
    }
    EXPECT_FALSE(t->Equations().BuildCustomEquation(eq, record(1, {})));
}

// The formula subtracts a baseline drawn from A to B at the wavelength of C. Here the weights are
// 600 - 550 = 50 and 550 - 500 = 50 over 600 - 500 = 100, so the baseline is the mean of A and B.
// The names come in the order A, B, C, and the wavelengths decide that C is the middle one.
TEST_F(CustomEquationTest, ThreeWavelengthsInTheUsersLocale)
{
    wavelength("A", 500);
    wavelength("B", 600);
    wavelength("C", 550);
    CEquationColNode& eq = equation();
    // One decimal place, which is why the wavelengths read "600.0" in the text.
    t->Automation().SetDigitFormat(1);
    const QStringList names = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    ASSERT_TRUE(t->Equations().BuildCustomEquation(eq, record(5, names)));
    EXPECT_EQ(eq.m_strFormula, QStringLiteral("(C-(((600.0-550.0)*A)+((550.0-500.0)*B))/(600.0-500.0))"));
    EXPECT_EQ(eq.m_strDescription, QStringLiteral("Three Wavelength"));
    useCommaLocale();
    // The decimal separator is written into the text while it is built, so the formula has to be
    // built again after the locale changes.
    ASSERT_TRUE(t->Equations().BuildCustomEquation(eq, record(5, names)));
    EXPECT_EQ(eq.m_strFormula, QStringLiteral("(C-(((600,0-550,0)*A)+((550,0-500,0)*B))/(600,0-500,0))"));
}

TEST_F(CustomEquationTest, ThreeWavelengthsWithoutWavelengthColumnsAndOtherTypes)
{
    CEquationColNode& eq = equation();
    t->Automation().SetDigitFormat(1);
    // No columns named X, Y or Z exist, so each wavelength counts as 1.0 and the text uses the
    // first name throughout. Only the text is checked; nothing is evaluated.
    ASSERT_TRUE(t->Equations().BuildCustomEquation(
        eq, record(5, {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")})));
    EXPECT_EQ(eq.m_strFormula, QStringLiteral("(X-(((1.0-1.0)*X)+((1.0-1.0)*X))/(1.0-1.0))"));
    const QString before = eq.m_strFormula;
    // Succeeds without touching the formula, yet still stores the operand, as the last check
    // shows.
    EXPECT_TRUE(t->Equations().BuildCustomEquation(eq, record(3, {QStringLiteral("X")})));
    EXPECT_EQ(eq.m_strFormula, before); // type 3 builds no text
    EXPECT_EQ(eq.m_operands[0], QStringLiteral("X"));
}

// The sort returns positions, not values: for {3, 1, 2} the largest is at 0, the next at 2 and the
// smallest at 1. The cases are all six orders of three distinct values.
TEST_F(CustomEquationTest, SortAndOperands)
{
    struct Case {
        double v[3];
        int order[3];
    } cases[] = {{{3, 2, 1}, {0, 1, 2}}, {{3, 1, 2}, {0, 2, 1}}, {{2, 1, 3}, {2, 0, 1}},
                 {{1, 2, 3}, {2, 1, 0}}, {{1, 3, 2}, {1, 2, 0}}, {{2, 3, 1}, {1, 0, 2}}};
    for (const Case& c : cases) {
        // -1 is no valid position, so an output left unwritten would show up.
        int a = -1, b = -1, d = -1;
        CTableEquations::SortThreeDescending(c.v, a, b, d);
        EXPECT_EQ(a, c.order[0]);
        EXPECT_EQ(b, c.order[1]);
        EXPECT_EQ(d, c.order[2]);
    }
    QStringList names;
    // Operands come out in order of appearance. The number 2 and the function name sqrt are
    // dropped, while A260 stays whole despite its digits.
    CTableEquations::GetEquationOperands(QStringLiteral("(A260*2)/sqrt(Conc)+B"), names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("A260"), QStringLiteral("Conc"), QStringLiteral("B")}));
}

// The result of the row form tells the cases apart: 1 for an evaluated row, 0 for a skipped type
// and -1 for a blank row.
TEST_F(CustomEquationTest, RowsAreEvaluatedUnlessTheirTypeIsSkipped)
{
    CWavelengthColNode& w = wavelength("W", 500);
    CEquationColNode& eq = equation();
    eq.SetFormulas(QStringLiteral("(W*2)"), QStringLiteral("W*2"));
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    t->AddSample(QStringLiteral("S1-SD"), sampleStdDev);
    const short col = t->Model().GetColumnTblPos(QStringLiteral("W"));
    // Both rows get the same reading, so the SD row is later skipped for its type and not for want
    // of data.
    for (short row = 1; row <= 2; ++row) {
        double v = 1.5;
        t->Blanks().StoreWavelengthReading(w, row, col, v, t->View().SampleIdAtRow(row), QString());
    }
    double value = 0;
    EXPECT_EQ(t->Equations().DoCustomEquation(eq, 1, value, TRUE), 1);
    EXPECT_DOUBLE_EQ(value, 3.0);
    EXPECT_EQ(t->Grid()->GetValueRowCol(1, ROWCOL(eq.m_nTablePos)), FormatNumber(3.0, 3));
    // An SD row is never evaluated by the general evaluation.
    value = -1;
    EXPECT_EQ(t->Equations().DoCustomEquation(eq, 2, value, TRUE), 0);
    EXPECT_EQ(t->Grid()->GetValueRowCol(2, ROWCOL(eq.m_nTablePos)), QString());
    // A skipped row leaves the caller's value alone; the -1 set before the call is still there.
    EXPECT_DOUBLE_EQ(value, -1);
    // The column form walks the rows the same way.
    t->Grid()->SetCellText(1, ROWCOL(eq.m_nTablePos), QString());
    // This overload takes the column by pointer and no row. The cell of row 1 was cleared first,
    // so its text must come from this walk.
    EXPECT_TRUE(t->Equations().DoCustomEquation(&eq, value, TRUE));
    EXPECT_EQ(t->Grid()->GetValueRowCol(1, ROWCOL(eq.m_nTablePos)), FormatNumber(3.0, 3));
    EXPECT_EQ(t->Grid()->GetValueRowCol(2, ROWCOL(eq.m_nTablePos)), QString());
    // A blank row is locked.
    ASSERT_TRUE(t->Blanks().StoreBlankSample(QStringLiteral("S1"), 1));
    EXPECT_EQ(t->Equations().DoCustomEquation(eq, 1, value, TRUE), -1);
}

// Follows what PutCellValue returns against what the cell shows. A pass/fail column turns 0 into
// the second operand and 2 into the first, but the caller still gets the number back.
TEST_F(CustomEquationTest, PassFailTextsAndRawWrites)
{
    CEquationColNode& eq = equation();
    eq.m_nColumnKind = CEquationColNode::kindPassFail;
    eq.m_operands[0] = QStringLiteral("Pass");
    eq.m_operands[1] = QStringLiteral("Fail");
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    const short col = eq.m_nTablePos;
    EXPECT_DOUBLE_EQ(t->Equations().PutCellValue(eq, 1, col, FormatNumber(0.0, 3), 0.0, TRUE), 0.0);
    EXPECT_EQ(t->Grid()->GetValueRowCol(1, ROWCOL(col)), QStringLiteral("Fail"));
    EXPECT_DOUBLE_EQ(t->Equations().PutCellValue(eq, 1, col, FormatNumber(2.0, 3), 2.0, TRUE), 2.0);
    EXPECT_EQ(t->Grid()->GetValueRowCol(1, ROWCOL(col)), QStringLiteral("Pass"));
    // Not writing: the text alone, DBL_MAX stays DBL_MAX.
    EXPECT_EQ(t->Equations().PutCellValue(eq, 1, col, QStringLiteral("*****"), kInvalidValue, FALSE),
              kInvalidValue);
    EXPECT_EQ(t->Grid()->GetValueRowCol(1, ROWCOL(col)), QStringLiteral("*****"));
    // A raw write takes the text as it is, once.
    t->EntryState().SetRawWrite(TRUE);
    // A raw write returns 0.0 and not the 7.0 passed in, and it uses up the flag: the next write
    // shows "Fail" again without the flag being cleared here.
    EXPECT_DOUBLE_EQ(t->Equations().PutCellValue(eq, 1, col, QStringLiteral("7"), 7.0, TRUE), 0.0);
    EXPECT_EQ(t->Grid()->GetValueRowCol(1, ROWCOL(col)), QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(t->Equations().PutCellValue(eq, 1, col, FormatNumber(0.0, 3), 0.0, TRUE), 0.0);
    EXPECT_EQ(t->Grid()->GetValueRowCol(1, ROWCOL(col)), QStringLiteral("Fail"));
}

// Reads the same operand four times while only the blank settings change. The reading is 1.0 and
// its blank 0.25, so applying the blank gives 1.0 - 0.25 = 0.75.
TEST_F(CustomEquationTest, OperandValueAppliesTheRowsBlank)
{
    CWavelengthColNode& w = wavelength("W", 500);
    t->AddSample(QStringLiteral("B1"), sampleBlank);
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    t->Blanks().StoreBlankSample(QStringLiteral("B1"), 1);
    t->UseMeasuringMode(modeAbsorbance);
    const short col = t->Model().GetColumnTblPos(QStringLiteral("W"));
    double b = 0.25, v = 1.0;
    t->Blanks().StoreWavelengthReading(w, 1, col, b, QStringLiteral("B1"), QString());
    w.SetBlankCellValue(w.FindCell(QStringLiteral("B1"))->m_nArrayPos, QString(), 0.25);
    // The last argument ties S1's reading to blank B1; this link tells which blank value belongs
    // to the row.
    t->Blanks().StoreWavelengthReading(w, 2, col, v, QStringLiteral("S1"), QStringLiteral("B1"));
    double got = 0;
    // Blank mode off: the raw value.
    ASSERT_TRUE(t->Equations().GetOperandValue(short(2), QStringLiteral("W"), got));
    EXPECT_DOUBLE_EQ(got, 1.0);
    t->Blanks().SetDoingBlanks(1);
    ASSERT_TRUE(t->Equations().GetOperandValue(short(2), QStringLiteral("W"), got));
    EXPECT_DOUBLE_EQ(got, 0.75);
    // Excluding the blank brings back the raw 1.0 although blank mode is still on.
    t->Blanks().ExcludeBlank(QStringLiteral("B1"), TRUE);
    ASSERT_TRUE(t->Equations().GetOperandValue(short(2), QStringLiteral("W"), got));
    EXPECT_DOUBLE_EQ(got, 1.0);
    // Fails for a row that does not exist, and below for a column that holds no numbers.
    EXPECT_FALSE(t->Equations().GetOperandValue(short(9), QStringLiteral("W"), got));
    EXPECT_FALSE(t->Equations().GetOperandValue(short(2), QStringLiteral("Type"), got));
}

} // namespace TableCustomEquationTesting
