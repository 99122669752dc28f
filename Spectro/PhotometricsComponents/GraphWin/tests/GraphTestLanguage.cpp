// An English language library for the graph library's tests.
#include "Platform/Resources/Resources.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphMessages.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphStrings.h"

namespace {
using GraphWin::menuTextId;
// Menu texts get their number from menuTextId(), which combines the menu with the command, so the
// two must match the menu that asks for the text. An ampersand marks the letter used as the
// keyboard shortcut.
const OrvexaStringEntry kStrings[] = {
    {14500, "Loc&k"},
    {14501, "Unloc&k"},
    {14502, "Line %d"},
    {14513, "Text"},
    {14514, "DejaVu Sans"},
    {menuTextId(GraphWin::IDR_GRAPH_MENU, GraphWin::ID_GRAPH_COPY), "C&opy"},
    {menuTextId(GraphWin::IDR_GRAPH_MENU, GraphWin::ID_GRAPH_PROPERTIES), "P&roperties"},
    {menuTextId(GraphWin::IDR_LABEL_EDIT_MENU, GraphWin::ID_LABEL_CUT), "Cu&t"},
};
} // namespace

ORVEXA_LANGUAGE_LIBRARY(kStrings)
