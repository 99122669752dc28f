/*
 * Turns user input and graph notifications into plain values that the control acts on, keeping no
 * state of its own between calls. A press becomes a key mask, a menu state becomes the entries of
 * a context menu, and a graph event code becomes a table row to carry out. The three functions do
 * not call each other.
 */
#include "Spectro/PhotometricsComponents/CurveView/CurveInteraction.h"

#include "Common/TevUtil/ContextMenu.h"
#include "Spectro/PhotometricsComponents/CurveView/CalCrvBaseCtrl.h"
#include "Spectro/PhotometricsComponents/CurveView/CurveViewStrings.h"
#include "Spectro/PhotometricsComponents/CurveView/ICurveView.h"

#include <QAction>
#include <QMenu>

namespace CurveView {

// The bits add up: a left press with Ctrl held gives 0x1 | 0x8 = 0x9. Other buttons and modifiers
// leave no trace in the mask.
LONG MouseKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    LONG keys = 0;
    if (buttons & Qt::LeftButton)
        keys |= 0x1;
    if (modifiers & Qt::ShiftModifier)
        keys |= 0x4;
    if (modifiers & Qt::ControlModifier)
        keys |= 0x8;
    return keys;
}

void FillCurveContextMenu(QMenu& menu, const CurveMenuState& state)
{
    QAction* copy = TevUtil::InsertContextMenuCommand(&menu, 99, ID_CURVE_COPY, QStringLiteral("&Copy"));
    copy->setEnabled(state.canCopy);
    menu.addSeparator();
    TevUtil::InsertContextMenuCommand(&menu, 99, ID_CURVE_AUTOSCALE, QStringLiteral("&Auto Scale"));
    QMenu* crossHair = menu.addMenu(QStringLiteral("Cross &Hair"));
    QAction* display =
        TevUtil::InsertContextMenuCommand(crossHair, 0, ID_CURVE_CROSSHAIR, QStringLiteral("&Display"));
    QAction* lock =
        TevUtil::InsertContextMenuCommand(crossHair, 1, ID_CURVE_CROSSHAIR_LOCK, QStringLiteral("Loc&k"));
    display->setCheckable(true);
    display->setChecked(state.crossHairShown);
    // Lock can be used only while the cross hair is shown, but its tick follows the stored state,
    // so a hidden, locked cross hair gives a greyed, ticked entry.
    lock->setEnabled(state.crossHairShown);
    lock->setCheckable(true);
    lock->setChecked(state.crossHairLocked);
    TevUtil::InsertContextMenuCommand(&menu, 99, ID_CURVE_CUSTOMIZE, QStringLiteral("C&ustomize..."));
    TevUtil::InsertContextMenuCommand(&menu, 99, ID_CURVE_LABEL, QStringLiteral("&Label"));
    QAction* legend =
        TevUtil::InsertContextMenuCommand(&menu, 99, ID_CURVE_LEGEND, QStringLiteral("L&egend"));
    legend->setCheckable(true);
    legend->setChecked(state.legendShown);
}

const GraphEventReaction* GraphEventReactionOf(UINT code)
{
    static const GraphEventReaction reactions[] = {
        {0x1, IDS_UNDO_SET_LIMITS, false, false, EVENT_LIMITS, false},
        {0x40, IDS_UNDO_RADAR, false, false, EVENT_RADAR, false},
        {0x80, IDS_UNDO_ZOOM, false, false, EVENT_ZOOM, false},
        {0x100, 0, true, true, EVENT_LINECOLORSCHANGED, false},
        {0x200, 0, false, true, EVENT_APPEARANCECHANGED, false},
        {0x400, 0, false, true, EVENT_SETTINGSCHANGED, false},
        // The rights token decides, as for the menu's Copy.
        {0x800, 0, false, false, 0, true},
    };
    // Codes are compared whole, not as bit masks: 0x41 matches neither 0x1 nor 0x40 and yields
    // null. The row returned is static, so it stays valid and is not the caller's to free.
    for (const GraphEventReaction& reaction : reactions)
        if (reaction.code == code)
            return &reaction;
    return nullptr;
}

} // namespace CurveView
