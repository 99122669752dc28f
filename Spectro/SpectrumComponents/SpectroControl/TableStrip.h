// The index strip's arrows over a control's table: which column a strip action shows first.
#pragma once

#include "Platform/Base/Export.h"

class QTableView;

namespace SpectroControl {

// The strip's hScroll on a table of `last` columns: the column an arrow action
// (QAbstractSlider::SliderAction) or a dragged position (0-based) asks to show first, counted from
// `first` and held within 1..last; the table is scrolled to it. Answers the column the table shows
// first now (1-based: it stops where the last column fits).
ORVEXA_EXPORT int ScrollTableToColumn(QTableView& table, int action, int position, int first, int last);

} // namespace SpectroControl
