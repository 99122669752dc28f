#include "Spectro/SpectrumComponents/PeakFinder/PeakTablePainter.h"

#include "Spectro/SpectrumComponents/PeakFinder/TblGrid.h"
#include "Spectro/SpectrumComponents/SpectroControl/TableStrip.h"

#include <QPainter>

namespace PeakFinder {

void PaintPeakTable(CTblGrid& table, TevOcx::CDC& dc, const QRect& rc, int leftColumn)
{
    QPainter* p = dc.painter;
    if (!p)
        return;
    p->fillRect(rc, Qt::white);
    table.Initialize();
    // The columns scrolled out of the window are left out of the drawing too.
    SpectroControl::DrawTableFromColumn(table, dc, rc, leftColumn);
}

} // namespace PeakFinder
