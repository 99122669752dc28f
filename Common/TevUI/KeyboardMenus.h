// Keys that a Windows user opens menus and sizes windows with: Shift+F10 and the Menu key open the
// focus widget's context menu (the event goes up through its parents as a right click's would),
// and inside an MDI child Ctrl+F10 maximises it, Ctrl+F5 restores it and Alt+- opens its window menu.
#pragma once

#include "Platform/Base/Export.h"

class QMdiSubWindow;
class QObject;

namespace TevUI {

// Once per application: the key presses that no widget on the way from the focus widget to its
// window took become keyboard context-menu events of the focus widget. A platform that makes
// those events itself (the Menu key on X11) is left to it. Safe to call again.
ORVEXA_EXPORT void InstallKeyboardContextMenus();
// True when the key event is one of the context-menu keys.
ORVEXA_EXPORT bool IsContextMenuKey(int key, int modifiers);

// The child's size keys and its window menu key, active while the focus is inside it.
ORVEXA_EXPORT void AddChildWindowKeys(QMdiSubWindow* child);

} // namespace TevUI
