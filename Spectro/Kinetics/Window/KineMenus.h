// The kinetics window's shared menu (the container appends its own popups to it).
#pragma once

class QMenuBar;

namespace Kinetics {

// Each item carries its command id in the property "commandId"; a key after "\t" is shown.
QMenuBar* CreateKineticsMenu();

} // namespace Kinetics
