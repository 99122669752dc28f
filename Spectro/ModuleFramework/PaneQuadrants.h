// The four panes of a module window's 2 x 2 splitter, numbered rows first (0 top left, 1 top
// right, 2 bottom left, 3 bottom right): where each sits, and which of them are shown. The
// spectrum-like windows of the photometric and kinetics modules keep their panes this way.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

class QWidget;

namespace Spectrum {

class CVariableSplitterWnd;

inline constexpr int kQuadrantCount = 4;

// Puts the pane in its place; FALSE for an index outside 0 to 3 or without a splitter.
ORVEXA_EXPORT BOOL AddQuadrant(CVariableSplitterWnd* splitter, int index, QWidget* pane);
// Shows or hides the pane in its place (nothing outside 0 to 3 or without a splitter).
ORVEXA_EXPORT void ShowQuadrant(CVariableSplitterWnd* splitter, int index, QWidget* pane, BOOL show);
// Whether a pane is shown in the place; FALSE outside 0 to 3 or without a splitter.
ORVEXA_EXPORT BOOL IsQuadrantShown(const CVariableSplitterWnd* splitter, int index);
// How many of the other three places show a pane.
ORVEXA_EXPORT int CountOtherShownQuadrants(const CVariableSplitterWnd* splitter, int index);

} // namespace Spectrum
