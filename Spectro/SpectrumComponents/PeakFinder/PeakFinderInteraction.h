// What the peak finder makes of the user: the context menu a data set's state offers and what each
// of its commands does. No widget here: the control applies the answers.
#pragma once

#include <QString>

#include <functional>

class QMenu;

namespace PeakFinder {

// What the context menu shows checked and enabled (all unchecked without an active data set).
struct PeakMenuState {
    bool canCopy = false;
    bool markPeaks = false;
    bool markValleys = false;
    bool listPeaks = false;
    bool listValleys = false;
};
// Copy, Select All, a separator, then Mark Peaks, Mark Valleys, List Peaks, List Valleys, each
// named by text(command).
void FillPeakContextMenu(QMenu& menu, const PeakMenuState& state,
                         const std::function<QString(unsigned)>& text);

// What a command of the menu does: peaks tells the toggles' side (peaks or valleys).
enum class PeakMenuAction { None, Copy, SelectAll, ToggleMarks, ToggleListing, Print, Properties };
struct PeakMenuCommand {
    PeakMenuAction action = PeakMenuAction::None;
    bool peaks = false;
};
PeakMenuCommand PeakMenuCommandOf(unsigned id);

} // namespace PeakFinder
