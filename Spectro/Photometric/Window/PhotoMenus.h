// The photometric window's menus (the container appends Tools, Window and Help) and the pictures
// of its tool bar and of the instrument commands' menu items.
#pragma once

class QMenuBar;

namespace Photometric {

// File, Edit, View, Operations, Graph and Instrument; each pop-up carries the property
// "photometricMenu", the instrument commands' pop-up also "instrumentCommands".
QMenuBar* CreatePhotometricMenu();
// The photometric tool bar's strip and the instrument commands' menu pictures (once).
void registerPhotometricStrips();

} // namespace Photometric
