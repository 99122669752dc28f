#include "Common/TevGrid/GridPrint.h"

#include <QPaintDevice>
#include <QPainter>

namespace TevGrid {

namespace {

// Grid sizes are screen pixels; a printer's painter gets them scaled to its resolution.
double deviceScale(QPainter* dc)
{
    if (!dc || !dc->device())
        return 1.0;
    const int dpi = dc->device()->logicalDpiY();
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

QRect toGridUnits(const QRect& rect, double scale)
{
    return QRect(int(rect.left() / scale), int(rect.top() / scale), int(rect.width() / scale),
                 int(rect.height() / scale));
}

} // namespace

CTevPrintHelper::~CTevPrintHelper() = default;

HRESULT CTevPrintHelper::SetStartRow(QPainter*, QPainter*, LONG row)
{
    m_nStartRow = row;
    return S_OK;
}

HRESULT CTevPrintHelper::GetCtrlRemainingLength(QPainter*, QPainter*, QRect&, LONG* remaining)
{
    if (!remaining)
        return S_FALSE;
    *remaining = m_pGrid ? LONG(m_pGrid->GetRowCount()) - m_nEndRow : 0;
    return S_OK;
}

HRESULT CTevPrintHelper::SetCtrlPrintRange(QPainter* dc, QPainter*, QRect& rect)
{
    if (!m_pGrid)
        return S_FALSE;
    m_pGrid->SetPrinting(TRUE, toGridUnits(rect, deviceScale(dc)));
    const LONG n = LONG(m_pGrid->GetRowCount());
    if (m_nStartRow <= 0)
        return S_FALSE;
    // Rows above the start were printed on earlier pages: the page starts below them (the
    // screen's rows stay as they are).
    m_pGrid->SetPrintRowRange(ROWCOL(m_nStartRow), GX_INVALID);
    LONG end = 0;
    if (!TrickyGetEndRow(*m_pGrid, dc, end))
        return S_FALSE;
    if (end == -1)
        end = n;
    if (n < end || end < m_nStartRow)
        return S_FALSE;
    m_nEndRow = end;
    m_pGrid->SetPrintRowRange(ROWCOL(m_nStartRow), ROWCOL(m_nEndRow));
    return S_OK;
}

HRESULT CTevPrintHelper::GetCtrlPrintRange(LONG& first, LONG& last)
{
    if (!m_pGrid)
        return S_FALSE;
    first = m_nStartRow;
    last = m_nEndRow;
    return S_OK;
}

BOOL TrickyGetEndRow(CGXGridWnd& grid, QPainter*, LONG& endRow)
{
    const ROWCOL first = std::max<ROWCOL>(grid.GetPrintFirstRow(), grid.GetFrozenRows() + 1);
    endRow = LONG(grid.LastRowThatFits(first, grid.GetPrintRect().height()));
    return TRUE;
}

void DrawGrid(CGXGridWnd& grid, QPainter* dc, const QRect& rect)
{
    if (!dc)
        return;
    const double scale = deviceScale(dc);
    const QRect units = toGridUnits(rect, scale);
    grid.SetPrinting(TRUE, units);
    if (!grid.Initialized()) {
        grid.SetPrinting(FALSE);
        return;
    }
    dc->save();
    try {
        dc->scale(scale, scale);
        grid.DrawRows(dc, units, grid.GetPrintFirstRow(), grid.GetPrintLastRow());
    } catch (...) {
        dc->restore();
        grid.SetPrinting(FALSE);
        throw;
    }
    dc->restore();
    grid.SetPrinting(FALSE);
}

} // namespace TevGrid
