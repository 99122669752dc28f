#include "Common/TevGrid/GridPrint.h"

#include <QPainter>

namespace TevGrid {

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
    if (!TrickyGetEndRow(*m_pGrid, dc, end))
        return S_FALSE;
    if (end == -1)
        end = n;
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
    DrawGrid(*m_pGrid, dc, rect);
}

BOOL TrickyGetEndRow(CGXGridWnd& grid, TevOcx::CDC&, LONG& endRow)
{
    const ROWCOL first = std::max<ROWCOL>(grid.GetPrintFirstRow(), grid.GetFrozenRows() + 1);
    endRow = LONG(grid.LastRowThatFits(first, grid.GetPrintRect().height()));
    return TRUE;
}

void DrawGrid(CGXGridWnd& grid, TevOcx::CDC& dc, const QRect& rect)
{
    grid.SetPrinting(TRUE, rect);
    if (!dc.painter || !grid.Initialized()) {
        grid.SetPrinting(FALSE);
        return;
    }
    dc.painter->save();
    try {
        grid.DrawRows(dc.painter, rect, grid.GetPrintFirstRow(), grid.GetPrintLastRow());
    } catch (...) {
        dc.painter->restore();
        grid.SetPrinting(FALSE);
        throw;
    }
    dc.painter->restore();
    grid.SetPrinting(FALSE);
}

} // namespace TevGrid
