/*
 * Tests how a grid is split into printed pages, first through the print helper and then through a
 * control that a host prints. Each page follows the same order: set the start row, let the helper
 * work out the range that fits the page, read that range, draw, and ask how many rows remain. The
 * next page starts one row after the last. The test grid notes each row header it draws, so the
 * rows on paper can be compared with the range the helper reported.
 */
#include "GridOwner.h"

#include "Common/TevGrid/GridPrint.h"
#include "Common/TevOcx/TevOcx.h"

#include <QImage>
#include <QPainter>

using namespace TevGridTest;

namespace {

// Fixed sizes make the page arithmetic exact: 100 rows, each 20 high, with row r holding the value
// r.
class PrintGrid : public CTevGridWnd {
public:
    // Row numbers in drawing order; a test clears it before each page it wants to look at alone.
    std::vector<ROWCOL> drawn;
    void InitRows() override
    {
        SetDefaultRowHeight(20);
        SetRowCount(100);
        for (ROWCOL r = 1; r <= 100; ++r)
            SetValueRange(CGXRange(r, 1), double(r));
    }
    void InitCols() override { SetColCount(2); }
    BOOL OnDrawRowHeader(QPainter*, const QRect&, ROWCOL row) override
    {
        drawn.push_back(row);
        return FALSE;
    }
};

// Both ends are included, as in the ranges the helper reports.
std::vector<ROWCOL> range(ROWCOL first, ROWCOL last)
{
    std::vector<ROWCOL> v;
    for (ROWCOL r = first; r <= last; ++r)
        v.push_back(r);
    return v;
}

} // namespace

TEST(GridPrintTest, HundredRowsAtFortyPerPagePrintInThreeRangesAndTheScreenKeepsEveryRow)
{
    PrintGrid grid;
    grid.resize(300, 400);
    grid.Initialize();
    grid.show();
    CTevPrintHelper helper;
    TevOcx::CDC dc;
    helper.SetGrid(&grid);

    QRect page(0, 0, 300, 20 + 40 * 20); // the header row and forty rows
    std::vector<std::pair<LONG, LONG>> pages;
    std::vector<LONG> remaining;
    ASSERT_EQ(helper.SetStartRow(dc, 1), S_OK);
    // Three pages are expected; the limit of five ends the loop even if the remaining length did
    // not reach zero.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(helper.SetCtrlPrintRange(dc, page), S_OK);
        QImage image(300, 840, QImage::Format_ARGB32);
        QPainter painter(&image);
        grid.drawn.clear();
        dc.painter = &painter;
        DrawGrid(grid, dc, page);
        // The painter lives for one round only while dc outlives the loop, so the pointer is
        // cleared before the painter is destroyed.
        dc.painter = nullptr;
        LONG first = 0, last = 0, left = -1;
        ASSERT_EQ(helper.GetCtrlPrintRange(first, last), S_OK);
        EXPECT_EQ(grid.drawn, range(ROWCOL(first), ROWCOL(last)));
        ASSERT_EQ(helper.GetCtrlRemainingLength(dc, page, &left), S_OK);
        pages.emplace_back(first, last);
        remaining.push_back(left);
        // Printing a range must not leave rows hidden on screen. Both the grid's own state and
        // Qt's are checked; Qt counts rows from 0, hence r - 1.
        for (ROWCOL r = 1; r <= 100; ++r)
            ASSERT_FALSE(grid.IsRowHidden(r) || grid.isRowHidden(int(r - 1)))
                << "row " << r << " hidden on screen";
        if (left <= 0)
            break;
        helper.SetStartRow(dc, last + 1);
    }
    EXPECT_EQ(pages, (std::vector<std::pair<LONG, LONG>>{{1, 40}, {41, 80}, {81, 100}}));
    // Rows still to print after each page: 100 - 40 = 60, 100 - 80 = 20, then 0, which ends the
    // loop.
    EXPECT_EQ(remaining, (std::vector<LONG>{60, 20, 0}));
}

// A grid whose columns are wider than its page is drawn smaller when it fits its columns, every
// column inside the page, and as the rows shrink with it, more of them go on the page.
TEST(GridPrintTest, ColumnsWiderThanThePageAreDrawnSmallerWithNoneCut)
{
    class WideGrid : public PrintGrid {
    public:
        std::vector<QRectF> headers; // the row headers as the page gets them
        BOOL OnDrawRowHeader(QPainter* painter, const QRect& rect, ROWCOL row) override
        {
            // Maps the rectangle through the painter's transform, which gives the place on the
            // page after shifting and shrinking, not the grid's own coordinates.
            headers.push_back(painter->transform().mapRect(QRectF(rect)));
            return PrintGrid::OnDrawRowHeader(painter, rect, row);
        }
    } grid;
    grid.resize(300, 400);
    grid.Initialize();
    grid.SetColWidth(1, 2, 450);
    // The row header column plus two columns of 450, all of which must fit a page 300 wide.
    const int columns = grid.GetColWidth(0) + 900;
    CTevPrintHelper helper;
    TevOcx::CDC dc;
    helper.SetGrid(&grid);
    helper.SetFitColumns(true);
    QRect page(10, 10, 300, 20 + 40 * 20); // the header row and forty rows at full size
    const double scale = 300.0 / columns;
    ASSERT_EQ(helper.SetStartRow(dc, 1), S_OK);
    ASSERT_EQ(helper.SetCtrlPrintRange(dc, page), S_OK);
    LONG first = 0, last = 0;
    ASSERT_EQ(helper.GetCtrlPrintRange(first, last), S_OK);
    EXPECT_EQ(first, 1);
    // Shrinking the rows makes the page hold as many as if it were 820 / scale high. The two wide
    // columns alone keep the scale at 1/3 or less, so that is at least 2460, room for (2460 - 20)
    // / 20 = 122 rows; the limit of 100 rows applies.
    EXPECT_EQ(last, std::min(100, int((page.height() / scale - 20) / 20)));
    EXPECT_GT(last, 40);
    QImage image(320, 860, QImage::Format_ARGB32);
    QPainter painter(&image);
    dc.painter = &painter;
    helper.DrawPage(dc, page);
    dc.painter = nullptr;
    EXPECT_EQ(grid.drawn, range(1, ROWCOL(last)));
    ASSERT_FALSE(grid.headers.empty());
    const QRectF top = grid.headers.front(), bottom = grid.headers.back();
    // The page starts at 10, not 0, so a transform that scales without shifting to the page's
    // corner would fail here.
    EXPECT_NEAR(top.left(), page.left(), 0.01);
    EXPECT_NEAR(top.width(), grid.GetColWidth(0) * scale, 0.01);
    // The last column ends at the page's right edge; the last row ends inside the page.
    EXPECT_NEAR(top.left() + columns * scale, page.left() + page.width(), 0.01);
    EXPECT_LE(bottom.bottom(), page.top() + page.height() + 0.01);

    // A helper that does not fit the columns keeps them at full size: forty rows a page.
    CTevPrintHelper cut;
    cut.SetGrid(&grid);
    ASSERT_EQ(cut.SetStartRow(dc, 1), S_OK);
    ASSERT_EQ(cut.SetCtrlPrintRange(dc, page), S_OK);
    ASSERT_EQ(cut.GetCtrlPrintRange(first, last), S_OK);
    EXPECT_EQ(last, 40);
}

TEST(GridPrintTest, FrozenRowsHeadEveryPage)
{
    PrintGrid grid;
    grid.Initialize();
    grid.SetFrozenRows(2);
    CTevPrintHelper helper;
    TevOcx::CDC dc;
    helper.SetGrid(&grid);
    // Room for ten rows below the header. The two frozen rows take two of them, leaving eight: 51
    // to 58. The reported range leaves out the frozen rows, although they are drawn first.
    QRect page(0, 0, 300, 20 + 10 * 20);
    helper.SetStartRow(dc, 51);
    ASSERT_EQ(helper.SetCtrlPrintRange(dc, page), S_OK);
    LONG first = 0, last = 0;
    helper.GetCtrlPrintRange(first, last);
    EXPECT_EQ(first, 51);
    EXPECT_EQ(last, 58);
    QImage image(300, 240, QImage::Format_ARGB32);
    QPainter painter(&image);
    dc.painter = &painter;
    DrawGrid(grid, dc, page);
    dc.painter = nullptr;
    std::vector<ROWCOL> expected{1, 2};
    for (ROWCOL r = 51; r <= 58; ++r)
        expected.push_back(r);
    EXPECT_EQ(grid.drawn, expected);
}

TEST(GridPrintTest, HelperAnswersWithoutGridAndForBadStarts)
{
    CTevPrintHelper helper;
    TevOcx::CDC dc;
    LONG first = 0, last = 0;
    // Without a grid there is no range to report, while the remaining length is a valid 0. A null
    // output pointer is answered with S_FALSE.
    EXPECT_EQ(helper.GetCtrlPrintRange(first, last), S_FALSE);
    QRect page(0, 0, 100, 100);
    EXPECT_EQ(helper.GetCtrlRemainingLength(dc, page, nullptr), S_FALSE);
    LONG left = -1;
    EXPECT_EQ(helper.GetCtrlRemainingLength(dc, page, &left), S_OK);
    EXPECT_EQ(left, 0);

    PrintGrid grid;
    grid.Initialize();
    helper.SetGrid(&grid);
    // Rows run from 1 to 100, so 0 and 101 lie just outside; the bad start shows when the range is
    // set.
    helper.SetStartRow(dc, 0);
    EXPECT_EQ(helper.SetCtrlPrintRange(dc, page), S_FALSE);
    helper.SetStartRow(dc, 101);
    EXPECT_EQ(helper.SetCtrlPrintRange(dc, page), S_FALSE);
    helper.Reset();
    // The start was 101, so a value of 1 can only come from Reset().
    EXPECT_EQ(helper.m_nStartRow, 1);
}

namespace {

// A table control on the control base whose pages are its grid's.
class GridControl : public TevOcx::CTevOleControl {
public:
    GridControl()
    {
        // The grid is a member as well as a Qt child. Members are destroyed before the base class,
        // so it leaves its parent before the base deletes its remaining children.
        grid.setParent(this);
        grid.Initialize();
        auto helper = std::make_unique<CTevPrintHelper>();
        helper->SetGrid(&grid);
        // Ownership of the helper passes to the control base, so the grid has to be set before the
        // move.
        SetPrintHelper(std::move(helper));
    }
    CLSID GetControlClassID() const override { return makeGuid("{3C9D2A71-0E4B-4F18-8B6C-5D7E9F1A2B03}"); }
    void GetSecureObjectName(QString& name) const override { name = QStringLiteral("Grid Control"); }
    void OnDrawContent(TevOcx::CDC& dc, QRect& rc) override
    {
        // On screen the grid is a child widget and paints itself; only a printed page needs it
        // drawn here.
        if (dc.IsPrinting())
            DrawGrid(grid, dc, rc);
    }
    PrintGrid grid;
};

} // namespace

TEST(GridPrintTest, HostPrintsAGridControlPageByPageThroughTheControlBase)
{
    TevOcx::InitTevOcx();
    ComPtr<GridControl> control(new GridControl);
    control->resize(300, 20 + 40 * 20); // a page holds the header row and forty rows
    ComPtr<ITEVPrint> print;
    ASSERT_EQ(control->QueryInterface(ITEVPrint::iid, print.putVoid()), S_OK);

    QImage image(300, 820, QImage::Format_ARGB32);
    QPainter painter(&image);
    std::vector<std::pair<LONG, LONG>> pages;
    // The host passes its painter and device with each of these calls and follows the same order
    // as with the helper directly, so the same three pages are expected.
    ASSERT_EQ(print->SetStartRow(&painter, &image, 1), S_OK);
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(print->SetPrintRange(&painter, &image), S_OK);
        LONG first = 0, last = 0, left = -1;
        ASSERT_EQ(print->GetPrintRange(first, last), S_OK);
        ASSERT_EQ(print->GetRemainingLength(&painter, &image, &left), S_OK);
        pages.emplace_back(first, last);
        if (left <= 0)
            break;
        print->SetStartRow(&painter, &image, last + 1);
    }
    EXPECT_EQ(pages, (std::vector<std::pair<LONG, LONG>>{{1, 40}, {41, 80}, {81, 100}}));
    for (ROWCOL r = 1; r <= 100; ++r)
        ASSERT_FALSE(control->grid.IsRowHidden(r));
}
