/*
 * Holds a control in its undo/redo-active state for one scope; the destructor ends that state only
 * if the constructor's ActivateUndoRedo(TRUE) succeeded.
 */
#include "Common/TevOcx/TevOleControl.h"

namespace TevOcx {

// ---- Undo -------------------------------------------------------------------------------------

CTevOleControl::URActive::URActive(CTevOleControl& control)
    : m_control(control), m_raised(control.ActivateUndoRedo(TRUE) != FALSE)
{
}

CTevOleControl::URActive::~URActive()
{
    if (m_raised)
        m_control.ActivateUndoRedo(FALSE);
}

} // namespace TevOcx
