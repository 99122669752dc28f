// Drawing of the peak finder into a host's painter: its table as the window shows it (its column
// widths, from the first column shown), on white.
#pragma once

#include "Common/TevOcx/TevOleControl.h"

#include <QRect>

namespace PeakFinder {

class CTblGrid;

void PaintPeakTable(CTblGrid& table, TevOcx::CDC& dc, const QRect& rc, int leftColumn);

} // namespace PeakFinder
