// Small functions of the photometric module: releasing a held interface, a control's own
// interface, and the logged-in user while security is on.
#pragma once

#include "Common/TevOcx/TevOcxInterfaces.h"

#include <QString>

namespace Photometric {

// Releases the held interface, if any, and forgets it.
template <class Interface> void ReleaseInterface(Interface*& held)
{
    if (held) {
        held->Release();
        held = nullptr;
    }
}

// The object's ITevOleControl (the caller releases it); null for a null object or one without it.
ITevOleControl* QueryTevOleControl(IUnknown* object);

// While the container's security option is on: the security store's current user (the store's
// answer is taken as it comes, nothing when there is no store) and true. Otherwise false, the
// texts untouched.
bool GetSecurityUserInfo(QString& user, QString& fullName, QString& group);

} // namespace Photometric
