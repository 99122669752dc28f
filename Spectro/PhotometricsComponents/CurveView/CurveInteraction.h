// What the calibration-curve control makes of the user and of its graph: the key state a press
// reports to the host with its LButtonDown event (0x1 left button, 0x4 Shift, 0x8 Ctrl), the
// context menu a state of the graph offers, and what each notification of the graph asks of the
// control. No widget here: the control applies the answers.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <Qt>

class QMenu;

namespace CurveView {

LONG MouseKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// What the context menu shows checked and enabled.
struct CurveMenuState {
    bool canCopy = false;
    bool crossHairShown = false;
    bool crossHairLocked = false;
    bool legendShown = false;
};
// The context menu's commands (ID_CURVE_*) for the state: Copy, Auto Scale, the Cross Hair submenu
// (Display, Lock), Customize, Label, Legend.
void FillCurveContextMenu(QMenu& menu, const CurveMenuState& state);

// What a notification of the graph (its GraphWin::GraphEvent code) asks of the control, in the
// order the control does it.
struct GraphEventReaction {
    UINT code;
    UINT undoText;  // nonzero: the lines follow the new view and its change is recorded under it
    bool readLooks; // the standards' and reference sets' line looks are read back from the graph
    bool modified;  // the control is marked modified
    LONG event;     // fired (with its own signal); 0: none
    bool copy;      // the graph is copied to the clipboard when the rights allow it
};
// The reaction to a code; null for a code the control leaves alone.
const GraphEventReaction* GraphEventReactionOf(UINT code);

} // namespace CurveView
