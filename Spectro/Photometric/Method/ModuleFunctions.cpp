/*
 * Queries an object for its control interface and asks the container and the security store who is
 * logged in.
 */
#include "Spectro/Photometric/Method/ModuleFunctions.h"

#include "Container/Glue/TEVContainerUtl.h"

namespace Photometric {

ITevOleControl* QueryTevOleControl(IUnknown* object)
{
    ITevOleControl* control = nullptr;
    if (!object || FAILED(object->QueryInterface(ITevOleControl::iid, reinterpret_cast<void**>(&control))))
        return nullptr;
    return control;
}

bool GetSecurityUserInfo(QString& user, QString& fullName, QString& group)
{
    const auto container = ComPtr<ITEVContainer>::attach(TEVGetContainer());
    LONG enabled = 0;
    // A missing container and a failed property read both count as security off, so the store is
    // not asked in either case.
    if (!container || FAILED(container->GetAmbientProperty(TEV_AMBIENT_SECURITY_ENABLE, 11, &enabled)) ||
        enabled == 0)
        return false;
    if (const auto store = ComPtr<ITEVSecurityStore>::attach(TEVGetSecurityStore()))
        store->GetCurrentUser(&user, &fullName, &group);
    return true;
}

} // namespace Photometric
