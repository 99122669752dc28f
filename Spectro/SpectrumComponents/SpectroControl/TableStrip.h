// A control's table with the index strip below it: where both lie, and which column a strip action
// shows first.
#pragma once

#include "Platform/Base/Export.h"

#include <QRect>
#include <QSize>

#include <functional>

class QTableView;
namespace TevGrid {
class CGXGridWnd;
}
namespace TevOcx {
struct CDC;
}

namespace SpectroControl {

// The strip's hScroll on a table of `last` columns: the column an arrow action
// (QAbstractSlider::SliderAction) or a dragged position (0-based) asks to show first, counted from
// `first` and held within 1..last; the table is scrolled to it. Answers the column the table shows
// first now (1-based: it stops where the last column fits).
ORVEXA_EXPORT int ScrollTableToColumn(QTableView& table, int action, int position, int first, int last);

// The table above the strip, both the control's width; the strip keeps its height and the table
// takes what is left (none when the strip needs it all).
struct TableStripLayout {
    QRect table;
    QRect strip;
};
ORVEXA_EXPORT TableStripLayout LayOutTableAndStrip(const QSize& control, int stripHeight);

// Draws the table into a host's painter as the window shows it: from its column `firstColumn`
// (1-based), the columns scrolled out of the window left out, the table's updates held meanwhile
// (prepare, when given, runs first under that hold: the control's column widths).
ORVEXA_EXPORT void DrawTableFromColumn(TevGrid::CGXGridWnd& table, TevOcx::CDC& dc, const QRect& rc,
                                       int firstColumn, const std::function<void()>& prepare = {});

} // namespace SpectroControl
