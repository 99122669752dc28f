// What the calibration-curve control makes of the mouse: the key state a press reports to the host
// with its LButtonDown event (0x1 left button, 0x4 Shift, 0x8 Ctrl). No widget here.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <Qt>

namespace CurveView {

LONG MouseKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

} // namespace CurveView
