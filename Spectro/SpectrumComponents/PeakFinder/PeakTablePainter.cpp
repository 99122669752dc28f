#include "Spectro/SpectrumComponents/PeakFinder/PeakTablePainter.h"

#include "Common/TevGrid/GridPrint.h"
#include "Spectro/SpectrumComponents/PeakFinder/TblGrid.h"

#include <QPainter>

namespace PeakFinder {

void PaintPeakTable(CTblGrid& table, TevOcx::CDC& dc, const QRect& rc, int leftColumn)
{
    QPainter* p = dc.painter;
    if (!p)
        return;
    p->fillRect(rc, Qt::white);
    table.Initialize();
    const BOOL locked = table.LockUpdate(TRUE);
    // The columns scrolled out of the window are left out of the drawing too.
    const auto hidden = TevGrid::ROWCOL(leftColumn - 1);
    if (hidden > 0)
        table.HideCols(1, hidden);
    TevGrid::DrawGrid(table, dc, rc);
    if (hidden > 0)
        table.HideCols(1, hidden, FALSE);
    table.LockUpdate(locked);
}

} // namespace PeakFinder
