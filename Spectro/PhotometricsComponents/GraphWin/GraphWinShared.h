// Names the graph library's own sources share (kept here once, as the sources are compiled in
// batches); not part of the library's interface.
#pragma once

#include <Qt>

namespace GraphWin {

// The graph's settings in the machine's registry.
inline constexpr char kGraphKey[] = "SOFTWARE\\Tessarin\\Graph";

// A line type (0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none) as Qt draws it;
// any other value draws solid.
inline Qt::PenStyle LinePenStyle(int lineType)
{
    static const Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                          Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
    return lineType >= 0 && lineType < 6 ? styles[lineType] : Qt::SolidLine;
}

// The item data of a list of series lines (the legend and the line-colour list).
enum LineItemRole : int { ColorRole = Qt::UserRole + 1, PenStyleRole, WidthRole, MarkerRole, BackgroundRole };

} // namespace GraphWin
