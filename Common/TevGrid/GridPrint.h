// Page-by-page printing of a grid for the report generator: the host fixes the first row of a
// page, asks which rows fit, draws them, asks how many remain and goes on from the last one
// printed. Pages are drawn from the cell store; the rows on screen are never hidden for it.
#pragma once

#include "Common/TevGrid/TevGridWnd.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Platform/Base/WinError.h"

namespace TevGrid {

// The print helper that a grid-based control installs in its control base. Rectangles are in the
// painter's logical units, which are the grid's units.
class ORVEXA_EXPORT CTevPrintHelper : public TevOcx::CPrintHelper {
public:
    CTevPrintHelper() = default;
    CTevPrintHelper(const CTevPrintHelper&) = default;
    CTevPrintHelper& operator=(const CTevPrintHelper&) = default;
    ~CTevPrintHelper() override;

    void SetGrid(CGXGridWnd* grid) { m_pGrid = grid; }
    // Columns wider than the rectangle drawn smaller to fit it (DrawGrid) rather than cut.
    void SetFitColumns(bool fit) { m_bFitColumns = fit; }
    CGXGridWnd* Grid() const { return m_pGrid; }
    void Reset()
    {
        m_nStartRow = m_nEndRow = 1;
        m_bRanged = false;
    }

    LONG SetStartRow(TevOcx::CDC& dc, LONG row) override;
    LONG GetCtrlRemainingLength(TevOcx::CDC& dc, QRect& rect, LONG* remaining) override;
    // Fixes the rows of the page that rect offers: S_OK, or S_FALSE when no range fits.
    LONG SetCtrlPrintRange(TevOcx::CDC& dc, QRect& rect) override;
    LONG GetCtrlPrintRange(LONG& first, LONG& last) override;
    // Draws the helper's print range of its grid into rect (the grid's own print rows before a
    // range was fixed). Continuations of one table share its grid, so each page draws its own rows.
    void DrawPage(TevOcx::CDC& dc, const QRect& rect);

    LONG m_nStartRow = 1;
    LONG m_nEndRow = 1;

private:
    bool m_bRanged = false;
    bool m_bFitColumns = false;
    CGXGridWnd* m_pGrid = nullptr;
};

// Draws the grid's print rows (headers, frozen rows, then the print range) into rect. Columns
// wider than rect are cut at its edge, or with fitColumns all drawn smaller, rows and all.
ORVEXA_EXPORT void DrawGrid(CGXGridWnd& grid, TevOcx::CDC& dc, const QRect& rect, bool fitColumns = false);
// The last row that fits into the grid's print rectangle, counting from its first print row
// (rows drawn smaller with fitColumns, so more of them).
ORVEXA_EXPORT BOOL TrickyGetEndRow(CGXGridWnd& grid, TevOcx::CDC& dc, LONG& endRow, bool fitColumns = false);

} // namespace TevGrid
