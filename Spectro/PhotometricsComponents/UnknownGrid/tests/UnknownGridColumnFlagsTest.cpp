// The grid's column check and the columns-hidden flag, with the table driven as a host drives it:
// by dispatch id.
#include "UnknownGridTestSupport.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/IPhotoTable.h"

#include <vector>

using namespace UnknownGrid;
using Platform::Com::Variant;
using TevGrid::ROWCOL;
using UnknownGridTest::Table;

namespace {

// Calls a member by id; the arguments in their declared order.
HRESULT invokeById(CUnknownGridCtrl& t, DISPID id, std::vector<Variant> args, Variant* result = nullptr)
{
    // IDispatch::Invoke expects the arguments last to first. These are plain VARIANT copies that
    // release nothing; args is held by value and keeps the contents alive until the call returns.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.data(), nullptr, UINT(reversed.size()), 0};
    return t.Invoke(id, DISPATCH_METHOD, &params, result);
}

// A result of another type becomes -1, so a missing answer cannot be taken for the success code 0.
LONG answer(const Variant& result)
{
    return result.vt == VT_I4 ? result.lVal : -1;
}

} // namespace

// Valid column numbers run from 1 to the length of the model's column list, while the grid itself
// has more columns than that. The upper limit must come from the list, not from the grid.
TEST(UnknownGridColumnFlags, TheGridRefusesColumnNumbersBeyondTheColumnList)
{
    struct Case {
        const char* what;
        QStringList added;
        QStringList deleted;
    } cases[] = {
        {"default columns", {}, {}},
        {"two wavelength columns", {QStringLiteral("A260"), QStringLiteral("A280")}, {}},
        // A deleted column keeps its place in the list, so its number still counts.
        {"one of them deleted", {QStringLiteral("A260"), QStringLiteral("A280")}, {QStringLiteral("A280")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Table t;
        for (const QString& name : c.added) {
            Variant result;
            ASSERT_EQ(invokeById(*t.control, PhotoTbl::DISPID_ADDWAVELENGTHCOLUMN,
                                 {Variant::fromString(name), Variant::fromBool(true),
                                  Variant::fromString(QString())},
                                 &result),
                      S_OK);
            // S_OK above only tells that the call was dispatched; the member's own outcome is in
            // the result and is checked separately.
            ASSERT_EQ(answer(result), 0);
        }
        for (const QString& name : c.deleted) {
            Variant result;
            ASSERT_EQ(
                invokeById(*t.control, PhotoTbl::DISPID_DELETECOLUMN, {Variant::fromString(name)}, &result),
                S_OK);
            ASSERT_EQ(answer(result), 0);
        }
        PhotoTbl::CTblGrid* grid = t->Grid();
        ASSERT_NE(grid, nullptr);
        // Read after the deletions: the case with A280 deleted has the same count as the one with
        // both columns in use.
        const auto count = ROWCOL(t->Model().GetColumnListCount());
        // There must be at least one spare grid column, or the checks on count + 1 would not
        // concern a real column.
        ASSERT_LT(count, grid->GetColCount());
        EXPECT_TRUE(grid->CheckColumn(1));
        EXPECT_TRUE(grid->CheckColumn(count));
        EXPECT_FALSE(grid->CheckColumn(count + 1));
        EXPECT_FALSE(grid->CheckColumn(grid->GetColCount()));
        // A spare grid column beyond the list takes no edit, even when it is shown.
        ASSERT_EQ(
            invokeById(*t.control, PhotoTbl::DISPID_ADDROW, {Variant::fromString(QStringLiteral("S1"))}),
            S_OK);
        // Showing the spare column and giving row 1 a sample rule out other grounds for a refusal,
        // so the column number alone has to cause it.
        grid->HideCols(count + 1, count + 1, FALSE);
        EXPECT_FALSE(grid->EditCell(1, count + 1, QStringLiteral("7")));
        // The refused text must not have reached the cell either.
        EXPECT_EQ(grid->GetValueRowCol(1, count + 1), QString());
        EXPECT_FALSE(grid->ClickButton(1, count + 1));
    }
}

// In the last case S1 is the only row and no blank exists, yet the flag still turns FALSE. The
// argument passed to the clearing decides this, not whether a blank was actually kept.
TEST(UnknownGridColumnFlags, DefaultColumnsAreHiddenUntilTheRowsAreClearedDownToTheBlank)
{
    struct Case {
        const char* what;
        bool clear;
        bool keepBlank;
        BOOL hiddenAfter;
    } cases[] = {
        {"freshly made", false, false, TRUE},
        {"cleared whole", true, false, TRUE},
        {"cleared down to the blank", true, true, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Table t;
        EXPECT_TRUE(t->View().AreColumnsHidden());
        Variant shown;
        ASSERT_EQ(invokeById(*t.control, PhotoTbl::DISPID_GETALLCOLNAMES, {Variant::fromBool(true)}, &shown),
                  S_OK);
        const QStringList fromGrid = Platform::Com::ReadBstrVector(&shown);
        for (const QString& name : {t->Automation().GetTimeColName(), t->Automation().GetDateColName()}) {
            const short pos = t->Model().GetColumnTblPos(name);
            ASSERT_GE(pos, 1);
            ASSERT_LE(pos, fromGrid.size());
            // Grid positions start at 1 and the list at 0, hence pos - 1. A hidden column returns
            // an empty name in its place instead of being left out, so the remaining names still
            // line up with their positions.
            EXPECT_EQ(fromGrid[pos - 1], QString()) << name.toStdString();
        }
        if (c.clear) {
            ASSERT_EQ(
                invokeById(*t.control, PhotoTbl::DISPID_ADDROW, {Variant::fromString(QStringLiteral("S1"))}),
                S_OK);
            ASSERT_EQ(invokeById(*t.control, PhotoTbl::DISPID_CLEARALLDATA, {Variant::fromBool(c.keepBlank)}),
                      S_OK);
        }
        EXPECT_EQ(t->View().AreColumnsHidden(), c.hiddenAfter);
    }
}
