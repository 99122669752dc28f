/*
 * Wraps the framework's state copy between two controls in a pair of temporary settings, switched
 * on for both before the copy and off after it.
 */
#include "Spectro/Photometric/Controls/ControlState.h"

#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Spectro/ModuleFramework/ControlHelpers.h"

namespace Photometric {

BOOL CopyControlData(IUnknown* source, IUnknown* target)
{
    if (!source || !target)
        return FALSE;
    // Both interfaces are fetched before any setting changes, so the early return has nothing to
    // undo.
    ComPtr<ITevOleControl> from, to;
    if (FAILED(source->QueryInterface(ITevOleControl::iid, from.putVoid())) || !from ||
        FAILED(target->QueryInterface(ITevOleControl::iid, to.putVoid())) || !to)
        return FALSE;
    from->LockExtent(TRUE);
    to->LockExtent(TRUE);
    from->DontSerializeOnFont(TRUE);
    to->DontSerializeOnFont(TRUE);
    const BOOL copied = Spectrum::CopyControlState(source, target);
    from->LockExtent(FALSE);
    from->DontSerializeOnFont(FALSE);
    to->LockExtent(FALSE);
    to->DontSerializeOnFont(FALSE);
    return copied;
}

} // namespace Photometric
