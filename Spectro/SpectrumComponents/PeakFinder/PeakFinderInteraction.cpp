/*
 * Turns the state of the active data set into context menu entries, and the id of a chosen entry
 * back into an action. The two functions keep no changing state and meet only in the command ids,
 * so an entry added to the menu also needs a row in the id table, or choosing it does nothing.
 */
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderInteraction.h"

#include "Common/TevUtil/ContextMenu.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderIds.h"

#include <QAction>
#include <QMenu>

namespace PeakFinder {

void FillPeakContextMenu(QMenu& menu, const PeakMenuState& state,
                         const std::function<QString(unsigned)>& text)
{
    int at = 0;
    auto add = [&](unsigned command, bool checked, bool enabled = true) {
        QAction* action = TevUtil::InsertContextMenuCommand(&menu, at++, command, text(command));
        // An entry is checkable only while it is on, so a toggle that is off looks like a plain
        // command.
        action->setCheckable(checked);
        action->setChecked(checked);
        action->setEnabled(enabled);
    };
    add(ID_COPY, false, state.canCopy);
    add(ID_SELECT_ALL, false);
    // The separator takes a position too: copy is at 0, select all at 1, the separator at 2 and
    // mark peaks at 3. Past the end value gives null, which makes Qt append.
    menu.insertSeparator(menu.actions().value(at++));
    add(ID_MARK_PEAKS, state.markPeaks);
    add(ID_MARK_VALLEYS, state.markValleys);
    add(ID_LIST_PEAKS, state.listPeaks);
    add(ID_LIST_VALLEYS, state.listValleys);
}

PeakMenuCommand PeakMenuCommandOf(unsigned id)
{
    static const struct {
        unsigned id;
        PeakMenuCommand command;
    } commands[] = {
        {ID_COPY, {PeakMenuAction::Copy, false}},
        {ID_SELECT_ALL, {PeakMenuAction::SelectAll, false}},
        {ID_MARK_PEAKS, {PeakMenuAction::ToggleMarks, true}},
        {ID_MARK_VALLEYS, {PeakMenuAction::ToggleMarks, false}},
        {ID_LIST_PEAKS, {PeakMenuAction::ToggleListing, true}},
        {ID_LIST_VALLEYS, {PeakMenuAction::ToggleListing, false}},
        {ID_PRINT, {PeakMenuAction::Print, false}},
        {ID_PROPERTIES, {PeakMenuAction::Properties, false}},
    };
    for (const auto& row : commands)
        if (row.id == id)
            return row.command;
    // An unknown id gives a default command, which the caller must accept.
    return {};
}

} // namespace PeakFinder
