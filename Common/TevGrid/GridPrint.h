// Page-by-page printing of a grid for the report generator: the host fixes the first row of a
// page, asks which rows fit, draws them, asks how many remain and goes on from the last one
// printed. Pages are drawn from the cell store; the rows on screen are never hidden for it.
#pragma once

#include "Common/TevGrid/TevGridWnd.h"
#include "Platform/Base/WinError.h"

class QPainter;

namespace TevGrid {

class ORVEXA_EXPORT CTevPrintHelper {
public:
    CTevPrintHelper() = default;
    CTevPrintHelper(const CTevPrintHelper&) = default;
    CTevPrintHelper& operator=(const CTevPrintHelper&) = default;
    virtual ~CTevPrintHelper();

    void SetGrid(CGXGridWnd* grid) { m_pGrid = grid; }
    CGXGridWnd* Grid() const { return m_pGrid; }
    void Reset() { m_nStartRow = m_nEndRow = 1; }

    // dc is the page's painter (null: grid units), attrib the device whose metrics count.
    virtual HRESULT SetStartRow(QPainter* dc, QPainter* attrib, LONG row);
    virtual HRESULT GetCtrlRemainingLength(QPainter* dc, QPainter* attrib, QRect& rect, LONG* remaining);
    // Fixes the rows of the page that rect offers: S_OK, or S_FALSE when no range fits.
    virtual HRESULT SetCtrlPrintRange(QPainter* dc, QPainter* attrib, QRect& rect);
    virtual HRESULT GetCtrlPrintRange(LONG& first, LONG& last);

    LONG m_nStartRow = 1;
    LONG m_nEndRow = 1;

private:
    CGXGridWnd* m_pGrid = nullptr;
};

// Draws the grid's print rows (headers, frozen rows, then the print range) into rect.
ORVEXA_EXPORT void DrawGrid(CGXGridWnd& grid, QPainter* dc, const QRect& rect);
// The last row that fits into the grid's print rectangle, counting from its first print row.
ORVEXA_EXPORT BOOL TrickyGetEndRow(CGXGridWnd& grid, QPainter* dc, LONG& endRow);

} // namespace TevGrid
