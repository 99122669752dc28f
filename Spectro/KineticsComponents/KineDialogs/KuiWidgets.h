// What the library's dialogs share in building their windows: labels with their buddies, the
// date and time buttons, and the filling of a data tree from a caller.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/DateTimeToolBar.h"

#include <QList>

class CKuiCB;
class QLabel;
class QWidget;

namespace Spectrum {
class CDataNav;
}

namespace KineDialogs {

// A label with the library's text textId, control id labelId, whose mnemonic focuses buddy.
QLabel* makeLabel(QWidget* parent, UINT textId, int labelId, QWidget* buddy);
// The Date (32771) and Time (32772) buttons with their tips; Ctrl+Shift+D and Ctrl+Shift+T.
QList<Spectrum::DateTimeButton> kuiDateTimeButtons();
// The tree names items canonically, shows file names as the caller wants and is filled from a
// new enumerator of the caller's (released afterwards; a failed request leaves it empty).
void fillTree(Spectrum::CDataNav& tree, CKuiCB& callback);

} // namespace KineDialogs
