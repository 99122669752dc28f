// The value rules of the numeric and type cells, and what GetColumnData and GetData give per type.
#include "TableTestSupport.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ExcludeColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"
#include "Testing/TestEnvironment.h"

using namespace PhotoTbl;
using namespace PhotoTblTest;
using Platform::Com::ReadBstrVector;

namespace CellRulesTesting {

// The tests work at two levels: some set a single cell object directly, others go through a column
// node that holds the cells. gtest builds a new fixture object for each test, so messages recorded
// in one test are gone in the next.
class CellRulesTest : public Testing::TempEnvTest {
protected:
    void TearDown() override
    {
        // The base class tears down first and the locale is refreshed after it. In the other order
        // the refresh would still read the German settings that GermanLocaleShowsADecimalComma
        // writes, and later tests could format their numbers with a comma.
        Testing::TempEnvTest::TearDown();
        Platform::Locale::refreshUserLocale();
    }
    TevUtil::ScopedRecordingMessages messages;
};

CConcColNode makeConc()
{
    return CConcColNode(colConcentration, VT_R8, 0, kAlignVCenter, kAlignRight, TRUE);
}

// A variant that holds no array of doubles gives an empty list, so a wrong type fails as a plain
// mismatch against a non-empty expected list. An empty result cannot tell a wrong type from an
// empty array, so tests that expect no data check vt itself.
std::vector<double> doubles(const VARIANT& v)
{
    std::vector<double> out;
    // The type is checked before parray is touched, because that member means something only when
    // the VT_ARRAY bit is set.
    if (v.vt != (VT_ARRAY | VT_R8))
        return out;
    double* data = nullptr;
    SafeArrayAccessData(v.parray, reinterpret_cast<void**>(&data));
    // The values are copied while the array is locked; the pointer must not be used after
    // SafeArrayUnaccessData. The first bound is the whole element count only for a one-dimensional
    // array.
    out.assign(data, data + v.parray->rgsabound[0].cElements);
    SafeArrayUnaccessData(v.parray);
    return out;
}

std::vector<short> shorts(const VARIANT& v)
{
    std::vector<short> out;
    // As in doubles, any other type gives an empty list; here the elements are the 16-bit marks of
    // the exclude column.
    if (v.vt != (VT_ARRAY | VT_I2))
        return out;
    SHORT* data = nullptr;
    SafeArrayAccessData(v.parray, reinterpret_cast<void**>(&data));
    out.assign(data, data + v.parray->rgsabound[0].cElements);
    SafeArrayUnaccessData(v.parray);
    return out;
}

TEST_F(CellRulesTest, NumericCellRules)
{
    // Each case returns the text a cell shows. A case that must also check a stored value returns
    // "?" when that value is wrong, so both checks fail through the one text comparison.
    struct Case {
        const char* what;
        std::function<QString()> run;
        QString shown;
    };
    const QString stars = QStringLiteral("*****");
    const Case cases[] = {
        {"concentration added with -DBL_MAX shows nothing",
         [] {
             CConcData c;
             return c.GetText();
         },
         QString()},
        {"concentration added with DBL_MAX shows stars",
         [] {
             auto col = makeConc();
             col.AddCell(QStringLiteral("S"), 1, QString(), kInvalidValue, FALSE, 3);
             return col.GetTextAt(0);
         },
         stars},
        {"concentration SetText(stars) makes both values invalid",
         [] {
             CConcData c;
             // A valid number is set first, so that the stars have something to overwrite: both
             // m_dValue and m_dFirstValue must go from 2.0 to kInvalidValue.
             c.SetValue(2.0);
             c.SetText(QStringLiteral("*****"));
             return c.m_dValue == kInvalidValue && c.m_dFirstValue == kInvalidValue ? c.GetText()
                                                                                    : QStringLiteral("?");
         },
         stars},
        {"factor SetText(stars) makes the value 1, first kept",
         [] {
             CFactorData c;
             // A factor treats the stars differently from a concentration: the current value
             // becomes 1, shown as "1.000", while the first value stays 3.0.
             c.SetValue(3.0);
             c.SetText(QStringLiteral("*****"));
             return c.m_dFirstValue == 3.0 ? c.GetText() : QStringLiteral("?");
         },
         QStringLiteral("1.000")},
        {"factor SetValue(DBL_MAX) is 1",
         [] {
             CFactorData c;
             // With no earlier value, the replacement 1 is also taken as the first value, unlike
             // the case above where 3.0 was already there.
             c.SetValue(kInvalidValue);
             return c.m_dFirstValue == 1.0 ? c.GetText() : QStringLiteral("?");
         },
         QStringLiteral("1.000")},
        {"factor added with 0 and text 2.5 takes 2.5",
         [] {
             CFactorColNode col(colFactor, VT_R8, 0, kAlignVCenter, kAlignRight, FALSE);
             // The number 0 gives way to the text: "2.5" is parsed and shown with the three
             // decimals passed last, as "2.500".
             col.AddCell(QStringLiteral("S"), 1, QStringLiteral("2.5"), 0.0, FALSE, 3);
             return col.GetTextAt(0);
         },
         QStringLiteral("2.500")},
        {"factor added with 0 and no text has no value",
         [] {
             CFactorColNode col(colFactor, VT_R8, 0, kAlignVCenter, kAlignRight, FALSE);
             // Without a text to fall back on, the 0 is stored as kInvalidValue. The cell then
             // shows an empty text, not the stars a concentration shows for the same stored value.
             col.AddCell(QStringLiteral("S"), 1, QString(), 0.0, FALSE, 3);
             return col.NumberCellAt(0)->m_dValue == kInvalidValue ? col.GetTextAt(0) : QStringLiteral("?");
         },
         QString()},
        {"concentration SetText parses and sets an unset first value",
         [] {
             CConcData c;
             c.SetText(QStringLiteral("1.25"));
             return c.m_dFirstValue == 1.25 ? c.GetText() : QStringLiteral("?");
         },
         QStringLiteral("1.250")},
        {"GetTextAt past the end is empty", [] { return makeConc().GetTextAt(3); }, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.run(), c.shown) << c.what;
}

TEST_F(CellRulesTest, SetCellAtWithTheInvalidValueDropsTheCellOutOfTheColumnData)
{
    auto col = makeConc();
    col.AddCell(QStringLiteral("S1"), 1, QString(), 2.0, FALSE, 3);
    col.AddCell(QStringLiteral("S2"), 2, QString(), 4.0, FALSE, 3);
    // The invalid value is a valid argument: the call succeeds and the cell stays in the column
    // showing stars, but GetColumnData below passes over it and gives only the 4.0 of S2.
    EXPECT_TRUE(col.SetCellAt(0, QStringLiteral("*****"), kInvalidValue));
    // Indexes start at 0, so with two cells 2 is one past the end and the call is refused.
    EXPECT_FALSE(col.SetCellAt(2, QString(), 1.0));
    EXPECT_EQ(col.GetTextAt(0), QStringLiteral("*****"));
    Platform::Com::Variant v;
    ASSERT_TRUE(col.GetColumnData(&v, 0));
    EXPECT_EQ(doubles(v), (std::vector<double>{4.0}));
}

TEST_F(CellRulesTest, TypeTextNamingNoSampleTypeKeepsTheOldType)
{
    CTypeColNode col(colType, VT_BSTR, 0, kAlignVCenter, kAlignCenter, TRUE);
    col.AddCell(QStringLiteral("S1"), 0, 1, QStringLiteral("Unknown"));
    ASSERT_TRUE(col.SetTypeTextAt(0, QStringLiteral("average")));
    EXPECT_EQ(col.CellAt(0)->m_nSampleType, sampleAverage);
    // "Standard" matches no sample type, yet the call succeeds: the cell takes the new text and
    // keeps sampleAverage from the step before. Text and type can therefore disagree.
    ASSERT_TRUE(col.SetTypeTextAt(0, QStringLiteral("Standard")));
    EXPECT_EQ(col.CellAt(0)->m_nSampleType, sampleAverage);
    EXPECT_EQ(col.TextCellAt(0)->m_strText, QStringLiteral("Standard"));
    // The column has one cell, so index 1 is refused even though the text itself is given
    // properly.
    EXPECT_FALSE(col.SetTypeTextAt(1, QStringLiteral("Repeat")));
}

TEST_F(CellRulesTest, GermanLocaleShowsADecimalComma)
{
    Platform::Registry::Key intl;
    ASSERT_EQ(
        Platform::Registry::Key::currentUser().create(QStringLiteral("Control Panel\\International"), intl),
        ERROR_SUCCESS);
    intl.setString(QStringLiteral("LocaleName"), QStringLiteral("de-DE"));
    intl.setString(QStringLiteral("sDecimal"), QStringLiteral(","));
    intl.setString(QStringLiteral("sThousand"), QStringLiteral("."));
    // The refresh must follow the three writes, or the cell below would be formatted with the
    // settings read earlier.
    Platform::Locale::refreshUserLocale();
    CConcData c;
    c.SetValue(2.5);
    // The comma is the decimal separator here: 2.5 with three decimals is "2,500", not two and a
    // half thousand.
    EXPECT_EQ(c.GetText(), QStringLiteral("2,500"));
    // Parsing follows the same locale as formatting, so text shown to the user can be typed back
    // in.
    c.SetText(QStringLiteral("1,75"));
    EXPECT_EQ(c.m_dValue, 1.75);
}

TEST_F(CellRulesTest, ColumnDataLeavesOutExcludedDeletedAndInvalidCells)
{
    auto conc = makeConc();
    CFactorColNode factor(colFactor, VT_R8, 0, kAlignVCenter, kAlignRight, FALSE);
    for (int i = 1; i <= 4; ++i) {
        const QString id = QStringLiteral("S%1").arg(i);
        // The fourth cell is made invalid in both columns, each by its own rule: the concentration
        // gets kInvalidValue directly, the factor gets 0 without a text, which it stores as
        // kInvalidValue.
        conc.AddCell(id, short(i), QString(), i == 4 ? kInvalidValue : double(i), FALSE, 3);
        factor.AddCell(id, short(i), QString(), i == 4 ? 0.0 : double(i), FALSE, 3);
    }
    // The casts give both pointers the base type, since a braced list in a range-for needs one
    // common element type. Of the values 1 to 4, S1 is excluded, S2 deleted and S4 invalid, which
    // leaves 3.0.
    for (CColumnNode* col : {static_cast<CColumnNode*>(&conc), static_cast<CColumnNode*>(&factor)}) {
        col->SetCellExcludeAttribute(QStringLiteral("S1"), TRUE);
        col->DeleteCell(QStringLiteral("S2"));
        Platform::Com::Variant v;
        ASSERT_TRUE(col->GetColumnData(&v, 0));
        EXPECT_EQ(doubles(v), (std::vector<double>{3.0})) << col->m_nColumnType;
    }
    Platform::Com::Variant empty;
    auto none = makeConc();
    // Having no cells is not a failure: the call returns TRUE and the variant stays VT_EMPTY
    // instead of receiving an array of length zero.
    EXPECT_TRUE(none.GetColumnData(&empty, 0));
    EXPECT_EQ(empty.vt, VT_EMPTY);

    Platform::Com::Variant value;
    // The variant goes into GetData already marked VT_R8, and the result is read from dblVal.
    value.vt = VT_R8;
    EXPECT_TRUE(conc.GetData(QStringLiteral("S3"), &value, 0));
    EXPECT_EQ(value.dblVal, 3.0);
    EXPECT_FALSE(conc.GetData(QStringLiteral("S2"), &value, 0)); // deleted: no row of that name
}

TEST_F(CellRulesTest, TextAndMarkColumnsGiveArraysSizedToTheCells)
{
    CCommentsColNode comments(colComments, VT_BSTR, 0, kAlignVCenter, kAlignLeft, FALSE);
    CExcludeColNode excl(colExclude, VT_EMPTY, 0, kAlignVCenter, kAlignCenter, TRUE);
    CSampleIDColNode ids(colSampleId, VT_BSTR, 0, kAlignVCenter, kAlignLeft, FALSE);
    Platform::Com::Variant v;
    EXPECT_TRUE(comments.GetColumnData(&v, 0));
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_TRUE(excl.GetColumnData(&v, 0));
    EXPECT_EQ(v.vt, VT_EMPTY);
    // Only S3 gets an exclude mark. Once S1 is deleted below, the remaining cells move to the
    // front of each array, but the array keeps three slots: the texts end with an empty string.
    for (int i = 1; i <= 3; ++i) {
        const QString id = QStringLiteral("S%1").arg(i);
        comments.AddCell(id, short(i), QStringLiteral("c%1").arg(i));
        excl.AddCell(id, short(i == 3), short(i), FALSE);
        ids.AddCell(id, 0, short(i), FALSE, 0);
    }
    comments.DeleteCell(QStringLiteral("S1"));
    excl.DeleteCell(QStringLiteral("S1"));
    ids.DeleteCell(QStringLiteral("S1"));
    ASSERT_TRUE(comments.GetColumnData(&v, 0));
    EXPECT_EQ(ReadBstrVector(&v), (QStringList{QStringLiteral("c2"), QStringLiteral("c3"), QString()}));
    ASSERT_TRUE(ids.GetColumnData(&v, 0));
    EXPECT_EQ(ReadBstrVector(&v), (QStringList{QStringLiteral("S2"), QStringLiteral("S3"), QString()}));
    ASSERT_TRUE(excl.GetColumnData(&v, 0));
    // S2 gives 0 and S3 gives 1; the last 0 fills the slot left by the deleted S1 and is not the
    // mark of a cell.
    EXPECT_EQ(shorts(v), (std::vector<short>{0, 1, 0}));

    // With every cell deleted the text column has nothing to give, the exclude column its zeros.
    for (const char* id : {"S2", "S3"}) {
        comments.DeleteCell(QString::fromLatin1(id));
        excl.DeleteCell(QString::fromLatin1(id));
    }
    // The variant still holds the exclude array from above, so VT_EMPTY here shows that the old
    // content was replaced and not just left alone.
    ASSERT_TRUE(comments.GetColumnData(&v, 0));
    EXPECT_EQ(v.vt, VT_EMPTY);
    ASSERT_TRUE(excl.GetColumnData(&v, 0));
    EXPECT_EQ(shorts(v), (std::vector<short>{0, 0, 0}));
}

TEST_F(CellRulesTest, FillGridWritesEachTypeIntoItsColumn)
{
    RecordingColumnGrid grid;
    auto conc = makeConc();
    // The table position is the grid column and the position given to AddCell is the row, so S1-1
    // of this column belongs in cell (2, 2).
    conc.m_nTablePos = 2;
    conc.m_nColumnKind = 17; // predicted concentration hides rows of derived types
    conc.AddCell(QStringLiteral("S1"), 1, QString(), 1.0, FALSE, 3);
    conc.AddCell(QStringLiteral("S1-1"), 2, QString(), 2.0, FALSE, 3);
    grid.rowTypes[2] = sampleRepeat;
    CExcludeColNode excl(colExclude, VT_EMPTY, 0, kAlignVCenter, kAlignCenter, TRUE);
    excl.m_nTablePos = 3;
    excl.AddCell(QStringLiteral("S1"), 1, 1, FALSE);
    excl.AddCell(QStringLiteral("S1-1"), 0, 2, FALSE);
    CFactorColNode factor(colFactor, VT_R8, 0, kAlignVCenter, kAlignRight, FALSE);
    factor.m_nTablePos = 4;
    factor.AddCell(QStringLiteral("S1"), 1, QString(), 2.0, FALSE, 3);
    factor.AddCell(QStringLiteral("S1-1"), 2, QString(), 2.0, FALSE, 3);
    // The factor cell is hidden by its own show flag, where the concentration cell in the same row
    // is hidden through the row's sample type.
    factor.SetCellShowAttribute(QStringLiteral("S1-1"), FALSE);

    EXPECT_TRUE(conc.FillGrid(grid, 0));
    EXPECT_TRUE(excl.FillGrid(grid, 0));
    EXPECT_TRUE(factor.FillGrid(grid, 0));
    EXPECT_EQ(grid.text(1, 2), QStringLiteral("1.000"));
    EXPECT_EQ(grid.text(2, 2), QString());
    EXPECT_EQ(grid.control(1, 3), kCellCheckBitmap);
    EXPECT_EQ(grid.control(2, 3), kCellBlankBitmap);
    EXPECT_EQ(grid.text(1, 4), QStringLiteral("2.000"));
    EXPECT_EQ(grid.text(2, 4), QString());

    // A cell marked as read stays read-only when the column is made editable: row 1 is locked and
    // row 2 can be typed into, keeping the right alignment given to the constructor.
    conc.SetCellReadStatus(QStringLiteral("S1"), TRUE);
    EXPECT_TRUE(conc.MakeCellsEditable(grid));
    EXPECT_EQ(grid.editableCalls, 2);
    EXPECT_TRUE(grid.core.ComposeStyleRowCol(1, 2).GetReadOnly());
    EXPECT_FALSE(grid.core.ComposeStyleRowCol(2, 2).GetReadOnly());
    EXPECT_EQ(grid.core.ComposeStyleRowCol(2, 2).GetHorizontalAlignment(), TevGrid::CGXStyle::right);

    // The column changes to one decimal, and the cell in row 2 that FillGrid left empty now shows
    // its value 2.0 as "2.0".
    conc.SetDigitFormat(grid, 1, 0);
    EXPECT_EQ(grid.text(2, 2), QStringLiteral("2.0"));
}

} // namespace CellRulesTesting
