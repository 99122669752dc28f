// Calling a hosted control's member by dispatch id, as the control wrappers do.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Com/Automation.h"

#include <initializer_list>

namespace TevOcx {

// Calls a member of an object by dispatch id with its arguments in their declared order (they are
// handed over shallow: the caller owns them for the call's length). E_FAIL without an object.
ORVEXA_EXPORT HRESULT InvokeMember(IDispatch* object, DISPID member, WORD flags,
                                   std::initializer_list<const VARIANT*> args, VARIANT* result);

} // namespace TevOcx
