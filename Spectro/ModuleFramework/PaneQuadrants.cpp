/*
 * Turns a quadrant number into a row and column and passes the request to the splitter. No state
 * is kept here, so the splitter alone decides what counts as shown.
 */
#include "Spectro/ModuleFramework/PaneQuadrants.h"

#include "Spectro/ModuleFramework/VariableSplitter.h"

namespace Spectrum {

namespace {

bool inRange(int index)
{
    return index >= 0 && index < kQuadrantCount;
}
// Index 2 gives row 1 and, from columnOf, column 0.
int rowOf(int index)
{
    return index / 2;
}
int columnOf(int index)
{
    return index % 2;
}

} // namespace

BOOL AddQuadrant(CVariableSplitterWnd* splitter, int index, QWidget* pane)
{
    if (!splitter || !inRange(index))
        return FALSE;
    return splitter->AddPane(rowOf(index), columnOf(index), pane);
}

void ShowQuadrant(CVariableSplitterWnd* splitter, int index, QWidget* pane, BOOL show)
{
    if (splitter && inRange(index))
        splitter->ShowPaneWindow(rowOf(index), columnOf(index), pane, show);
}

BOOL IsQuadrantShown(const CVariableSplitterWnd* splitter, int index)
{
    if (!splitter || !inRange(index))
        return FALSE;
    return splitter->GetPane(rowOf(index), columnOf(index)) ? TRUE : FALSE;
}

// An index outside 0 to 3 leaves no place out, so all four are counted.
int CountOtherShownQuadrants(const CVariableSplitterWnd* splitter, int index)
{
    int count = 0;
    for (int i = 0; i < kQuadrantCount; ++i)
        if (i != index && IsQuadrantShown(splitter, i))
            ++count;
    return count;
}

} // namespace Spectrum
