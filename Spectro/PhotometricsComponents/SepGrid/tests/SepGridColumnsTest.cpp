// The SEP table's columns: the set a new table shows, where wavelength and equation columns go,
// the calibration column with its three-wavelength formula, and what the table refuses.
#include "SepGridTestSupport.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

using namespace SepGrid;
using PhotoTbl::CEquationColNode;
using PhotoTbl::FormatNumber;
using SepGridTest::RecordedTable;

namespace SepGridColumnsTesting {

// Hidden columns are listed too and only flagged, so one vector lets a test check both the place
// and the visibility of a column.
struct Shown {
    QString name;
    bool hidden;
};

// Walks the grid from column 1 to the right and asks the model for the name at each position. A
// position without a name is skipped, so element i stands for column i + 1 only while no unnamed
// column lies before it.
std::vector<Shown> columnsInOrder(const SepGridTest::Table& t)
{
    std::vector<Shown> out;
    for (TevGrid::ROWCOL col = 1; col <= t->Grid()->GetColCount(); ++col) {
        const QString name = t->Model().GetColNameAtTblPos(short(col));
        if (!name.isEmpty())
            out.push_back({name, bool(t->Grid()->IsColHidden(col))});
    }
    return out;
}

// Both calls answer 0 for success. A failed ASSERT leaves only this helper, not the test that
// called it, so the column name is streamed to show which add went wrong.
void addWavelength(SepGridTest::Table& t, const QString& name, double nm)
{
    ASSERT_EQ(t->Automation().AddWavelengthColumn(name, TRUE, QString()), 0) << name.toStdString();
    ASSERT_EQ(t->Automation().AddWavelengthColParams(name, 0, 0, nm, nm), 0) << name.toStdString();
}

// An empty result means that the name is unknown, that the column is not an equation column, or
// that its formula is empty. Comparing with a non-empty text therefore also proves the kind of the
// column.
QString formulaOf(const SepGridTest::Table& t, const QString& name)
{
    // A dynamic_cast of a null pointer gives null, so an unknown name and a column of another kind
    // end in the same branch.
    auto* column = dynamic_cast<CEquationColNode*>(t->Model().FindColumnByName(name, FALSE));
    return column ? column->m_strFormula : QString();
}

TEST(SepGridColumns, NewTableShowsTheSepSetWithDateAndTimeHidden)
{
    RecordedTable r;
    auto& t = r.t;
    const std::vector<Shown> columns = columnsInOrder(t);
    // The order is the order of table positions. The names are asked of the table and its string
    // resources, so the test checks the arrangement and not the wording.
    const QStringList expected{t->Automation().GetSampleIDColName(), t->Automation().GetTypeColName(),
                               t->Automation().GetExcludeColName(),  t->Automation().GetDateColName(),
                               t->Automation().GetTimeColName(),     sepString(IDS_SEP_PREDICTED),
                               sepString(IDS_SEP_LAB_CONC),          sepString(IDS_SEP_DIFF),
                               t->Automation().GetCommentsColName()};
    // Must stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(columns.size(), size_t(expected.size()));
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].name, expected[int(i)]) << i;
        // Indexes 3 and 4 are the date and time columns of the expected list; the other seven have
        // to be visible.
        EXPECT_EQ(columns[i].hidden, i == 3 || i == 4) << columns[i].name.toStdString();
    }
    // The text is spelled out to fix the direction of the subtraction: predicted minus laboratory
    // value. A prediction of 12 against a laboratory value of 10 gives +2.
    EXPECT_EQ(formulaOf(t, sepString(IDS_SEP_DIFF)), QStringLiteral("(预测浓度-管理样浓度)"));
    // Positions count from 1 and include hidden columns: the laboratory column has index 6 in the
    // expected list, hence position 7.
    EXPECT_EQ(t->SepColumns().GetLabConcColumnTblPos(), 7);
    EXPECT_TRUE(r.messages.messages().isEmpty());
}

TEST(SepGridColumns, WavelengthAndCalibrationColumnsStandBeforeThePrediction)
{
    RecordedTable r;
    auto& t = r.t;
    addWavelength(t, QStringLiteral("A400"), 400);
    addWavelength(t, QStringLiteral("A500"), 500);
    ASSERT_EQ(t->SepAutomation().AddCalibrationColumn(QStringLiteral("Cal"), TRUE, QString()), 0);
    const std::vector<Shown> columns = columnsInOrder(t);
    // Nine columns of a new table, two wavelengths and the calibration column.
    ASSERT_EQ(columns.size(), 12u);
    const QStringList tail{QStringLiteral("A400"),
                           QStringLiteral("A500"),
                           QStringLiteral("Cal"),
                           sepString(IDS_SEP_PREDICTED),
                           sepString(IDS_SEP_LAB_CONC),
                           sepString(IDS_SEP_DIFF),
                           t->Automation().GetCommentsColName()};
    // The offset 5 steps over sample ID, type, exclude, date and time, so the seven names are
    // compared with columns[5] to columns[11], the end of the table.
    for (int i = 0; i < tail.size(); ++i)
        EXPECT_EQ(columns[size_t(5 + i)].name, tail[i]) << i;
    EXPECT_TRUE(t->SepAutomation().HaveCalibrationData());
}

TEST(SepGridColumns, CalibrationColumnCases)
{
    // Each case runs on a fresh table that already holds the wavelength column A500.
    struct Case {
        const char* name;
        // The answer alone does not tell the outcome: A500 and the empty name both answer 1, yet
        // only A500 sets the calibration flag. That is why the flag and the column count are
        // checked as well.
        LONG answer;
        bool flag;
        short addedColumns;
    };
    const Case cases[] = {
        {"A500", 1, true, 0}, // a wavelength column is the calibration column
        {"", 1, false, 0},    // no name: a failure, nothing changes
        {"Cal", 0, true, 1},  // a new equation column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedTable r;
        auto& t = r.t;
        addWavelength(t, QStringLiteral("A500"), 500);
        // Taken after A500 was added, so the difference below counts only what the calibration
        // call itself creates.
        const short before = t->Model().GetColumnListCount();
        Platform::Com::Variant out;
        // S_OK only says that the call was dispatched. The member's own answer arrives in the
        // variant, and it is 1 even for the refused empty name.
        ASSERT_EQ(t.call(DISPID_SEP_ADDCALIBRATIONCOLUMN,
                         {Platform::Com::Variant::fromString(QString::fromLatin1(c.name)),
                          Platform::Com::Variant::fromLong(1), Platform::Com::Variant::fromString(QString())},
                         &out),
                  S_OK);
        EXPECT_EQ(out.lVal, c.answer);
        EXPECT_EQ(bool(t->SepAutomation().HaveCalibrationData()), c.flag);
        EXPECT_EQ(t->Model().GetColumnListCount() - before, c.addedColumns);
    }
}

TEST(SepGridColumns, ThreeWavelengthFormulaFollowsTheWavelengths)
{
    RecordedTable r;
    auto& t = r.t;
    // Column order B, C, A: the formula still sorts by wavelength.
    addWavelength(t, QStringLiteral("B"), 500);
    addWavelength(t, QStringLiteral("C"), 600);
    addWavelength(t, QStringLiteral("A"), 400);
    ASSERT_EQ(t->SepAutomation().AddCalibrationColumn(QStringLiteral("Cal"), TRUE, QString()), 0);
    // Named by the parameters: the first equation column that is not the difference takes it.
    ASSERT_EQ(t->SepAutomation().AddCalibrationColParams(QStringLiteral("Baseline"), 5, QString(), QString(),
                                                         QString(), QString(), QString()),
              0);
    // The old name must be gone: the parameters rename the existing column and do not add a second
    // one beside it.
    EXPECT_EQ(t->Model().FindColumnByName(QStringLiteral("Cal"), FALSE), nullptr);
    // The wavelengths in the formula are written with the table's digit format, so the expected
    // text has to be built with the same setting.
    const int d = t->DigitFormat();
    // The middle wavelength less the line drawn between the outer two. With 600, 500 and 400, and
    // readings A = 0.1 and C = 0.3, the line gives (100*0.1 + 100*0.3)/200 = 0.2, so the result is
    // B - 0.2.
    const QString expected = QStringLiteral("(B-(((%1-%2)*A)+((%2-%3)*C))/(%1-%3))")
                                 .arg(FormatNumber(600, d), FormatNumber(500, d), FormatNumber(400, d));
    EXPECT_EQ(formulaOf(t, QStringLiteral("Baseline")), expected);
    auto* column =
        dynamic_cast<CEquationColNode*>(t->Model().FindColumnByName(QStringLiteral("Baseline"), FALSE));
    ASSERT_NE(column, nullptr);
    // The column keeps a second text without the outer parentheses; mid(1, size - 2) drops just
    // the first and the last character.
    EXPECT_EQ(column->m_strUnmodifiedFormula, expected.mid(1, expected.size() - 2));
    EXPECT_EQ(column->m_nEquationKind, 5);
}

TEST(SepGridColumns, ThreeWavelengthFormulaNeedsThreeColumns)
{
    // One below the needed number is the edge that matters; 0 and 1 show that smaller counts take
    // the same refusal.
    for (int count : {0, 1, 2}) {
        SCOPED_TRACE(count);
        RecordedTable r;
        auto& t = r.t;
        for (int i = 0; i < count; ++i)
            addWavelength(t, QStringLiteral("W%1").arg(i), 400 + 100 * i);
        // The column starts with a formula of its own so that an overwritten text would show. It
        // is accepted even with count 0, when no column W0 exists.
        ASSERT_EQ(
            t->SepAutomation().AddCalibrationColumn(QStringLiteral("Cal"), TRUE, QStringLiteral("(W0)")), 0);
        // Read back instead of compared with the literal, so the check holds whatever form the
        // table stores the formula in.
        const QString before = formulaOf(t, QStringLiteral("Cal"));
        // Too few wavelengths answer 1, and the formula must be as before: the refusal may not
        // leave a half-built text behind.
        EXPECT_EQ(t->SepAutomation().AddCalibrationColParams(QStringLiteral("Cal"), 5, QString(), QString(),
                                                             QString(), QString(), QString()),
                  1);
        EXPECT_EQ(formulaOf(t, QStringLiteral("Cal")), before);
    }
}

TEST(SepGridColumns, FactorColumnsAndOtherKindsAreRefused)
{
    RecordedTable r;
    auto& t = r.t;
    const short before = t->Model().GetColumnListCount();
    // CreateColumn answers 0 for a refusal and 1 for success, the reverse of the automation calls,
    // where 0 is success.
    for (short kind : {short(PhotoTbl::colFactor), short(10), short(-1), short(19)})
        EXPECT_EQ(t->Placement().CreateColumn(kind, TRUE, QStringLiteral("X"), QString()), 0) << kind;
    EXPECT_EQ(t->Model().GetColumnListCount(), before);
}

TEST(SepGridColumns, ColumnLimitWarnsAndFails)
{
    RecordedTable r;
    auto& t = r.t;
    // Loops on the model's count and not on a fixed number, because a new table already brings
    // columns that count towards the limit.
    for (int i = 0; t->Model().GetColumnListCount() < PhotoTbl::CPhotoTblCtrl::kMaxColumns; ++i)
        ASSERT_EQ(t->Placement().CreateColumn(PhotoTbl::colWavelength, TRUE, QStringLiteral("W%1").arg(i),
                                              QString()),
                  1);
    // Filling the table up to the limit must stay silent; only the column beyond it may warn.
    ASSERT_TRUE(r.messages.messages().isEmpty());
    EXPECT_EQ(t->Placement().CreateColumn(PhotoTbl::colWavelength, TRUE, QStringLiteral("Last"), QString()),
              0);
    // A refused column must not stay in the model under its name.
    EXPECT_EQ(t->Model().FindColumnByName(QStringLiteral("Last"), FALSE), nullptr);
    // Stops the test here if no message came, since front() on an empty list is undefined.
    ASSERT_EQ(r.messages.messages().size(), 1);
    EXPECT_EQ(r.messages.messages().front().text, QStringLiteral("警告!没有更多的列可用."));
}

} // namespace SepGridColumnsTesting
