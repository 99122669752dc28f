#include "Spectro/PhotometricsComponents/CurveView/CurveInteraction.h"

namespace CurveView {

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

} // namespace CurveView
