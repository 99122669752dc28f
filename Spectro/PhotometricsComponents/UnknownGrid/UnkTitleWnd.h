// The title strip above the unknown-sample table's grid: the shared caption strip, whose report
// slice is a line and a quarter of the control's font.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TitleStrip.h"

namespace UnknownGrid {

class CUnkTitleWnd : public PhotoTbl::CTitleStrip {
public:
    CUnkTitleWnd() : CTitleStrip(ReportSlice::LineAndQuarter) {}
};

} // namespace UnknownGrid
