/*
 * Prints a grid one page at a time. SetStartRow stores the first row, SetCtrlPrintRange opens the
 * grid's print range from there and measures where the page ends, and DrawPage sets that range
 * again before DrawGrid paints it. Measuring and painting take their scale from the same
 * WidthScale, so the rows counted for a page match the size they are drawn at.
 */
#include "Common/TevGrid/GridPrint.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace TevGrid {

namespace {

// The factor a grid's columns take to fit the width (1 when they fit).
double WidthScale(const CGXGridWnd& grid, int width)
{
    // Column 0, the row headers, counts towards the width. Columns of 800 units on a width of 600
    // give 0.75.
    long columns = 0;
    for (ROWCOL c = 0; c <= grid.GetColCount(); ++c)
        columns += std::max(0, grid.GetColWidth(c));
    return width > 0 && columns > width ? double(width) / double(columns) : 1.0;
}

} // namespace

CTevPrintHelper::~CTevPrintHelper() = default;

LONG CTevPrintHelper::SetStartRow(TevOcx::CDC&, LONG row)
{
    m_nStartRow = row;
    return S_OK;
}

LONG CTevPrintHelper::GetCtrlRemainingLength(TevOcx::CDC&, QRect&, LONG* remaining)
{
    if (!remaining)
        return S_FALSE;
    *remaining = m_pGrid ? LONG(m_pGrid->GetRowCount()) - m_nEndRow : 0;
    return S_OK;
}

LONG CTevPrintHelper::SetCtrlPrintRange(TevOcx::CDC& dc, QRect& rect)
{
    // Cleared first, so that after a failure DrawPage does not apply an outdated range.
    m_bRanged = false;
    if (!m_pGrid)
        return S_FALSE;
    m_pGrid->SetPrinting(TRUE, rect);
    const LONG n = LONG(m_pGrid->GetRowCount());
    if (m_nStartRow <= 0)
        return S_FALSE;
    // Rows above the start were printed on earlier pages: the page starts below them (the
    // screen's rows stay as they are).
    m_pGrid->SetPrintRowRange(ROWCOL(m_nStartRow), GX_INVALID);
    LONG end = 0;
    if (!TrickyGetEndRow(*m_pGrid, dc, end, m_bFitColumns))
        return S_FALSE;
    // -1 stands for no limit and becomes the last row.
    if (end == -1)
        end = n;
    // An end before the start means that not even the first row fits.
    if (n < end || end < m_nStartRow)
        return S_FALSE;
    m_nEndRow = end;
    m_pGrid->SetPrintRowRange(ROWCOL(m_nStartRow), ROWCOL(m_nEndRow));
    m_bRanged = true;
    return S_OK;
}

LONG CTevPrintHelper::GetCtrlPrintRange(LONG& first, LONG& last)
{
    if (!m_pGrid)
        return S_FALSE;
    first = m_nStartRow;
    last = m_nEndRow;
    return S_OK;
}

void CTevPrintHelper::DrawPage(TevOcx::CDC& dc, const QRect& rect)
{
    if (!m_pGrid)
        return;
    if (m_bRanged)
        m_pGrid->SetPrintRowRange(ROWCOL(m_nStartRow), ROWCOL(m_nEndRow));
    DrawGrid(*m_pGrid, dc, rect, m_bFitColumns);
}

BOOL TrickyGetEndRow(CGXGridWnd& grid, TevOcx::CDC&, LONG& endRow, bool fitColumns)
{
    // Frozen rows repeat on the page, so with two of them the count starts at row 3 at the
    // earliest.
    const ROWCOL first = std::max<ROWCOL>(grid.GetPrintFirstRow(), grid.GetFrozenRows() + 1);
    const QRect& rect = grid.GetPrintRect();
    // Rows shrink with the columns, so more of them fit.
    const double scale = fitColumns ? WidthScale(grid, rect.width()) : 1.0;
    // The height is converted to unscaled units: 600 at a scale of 0.75 holds 800 units of rows.
    endRow = LONG(grid.LastRowThatFits(first, int(rect.height() / scale)));
    return TRUE;
}

void DrawGrid(CGXGridWnd& grid, TevOcx::CDC& dc, const QRect& rect, bool fitColumns)
{
    grid.SetPrinting(TRUE, rect);
    if (!dc.painter || !grid.Initialized()) {
        grid.SetPrinting(FALSE);
        return;
    }
    dc.painter->save();
    try {
        const ROWCOL first = grid.GetPrintFirstRow(), last = grid.GetPrintLastRow();
        if (const double scale = fitColumns ? WidthScale(grid, rect.width()) : 1.0; scale < 1.0) {
            // The origin moves to the rectangle's corner before scaling, so the rows are laid out
            // from 0, 0 in enlarged, unscaled units.
            dc.painter->translate(rect.topLeft());
            dc.painter->scale(scale, scale);
            grid.DrawRows(
                dc.painter,
                QRect(0, 0, int(std::ceil(rect.width() / scale)), int(std::ceil(rect.height() / scale))),
                first, last);
        } else {
            grid.DrawRows(dc.painter, rect, first, last);
        }
    } catch (...) {
        // The painter's state and the printing mode are put back before the exception goes on.
        dc.painter->restore();
        grid.SetPrinting(FALSE);
        throw;
    }
    dc.painter->restore();
    grid.SetPrinting(FALSE);
}

} // namespace TevGrid
