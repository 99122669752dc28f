#pragma once

#include "Platform/Com/Automation.h"

namespace Photometric {

// An argument a hosted control's member writes back through: the caller keeps the storage.
inline Platform::Com::Variant byRef(VARTYPE type, void* target)
{
    Platform::Com::Variant v;
    v.vt = VT_BYREF | type;
    v.byref = target;
    return v;
}

} // namespace Photometric
