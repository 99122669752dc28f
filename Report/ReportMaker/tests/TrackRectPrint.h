// Rectangles in test messages as (left, top, right, bottom).
#pragma once

#include "Report/ReportMaker/RGRectTracker.h"

#include <ostream>

namespace ReportMaker {

inline std::ostream& operator<<(std::ostream& os, const CTrackRect& r)
{
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

} // namespace ReportMaker
