// What test doubles of controls answer through IDispatch::Invoke.
#pragma once

#include "Platform/Com/Automation.h"

namespace Testing {

// A BOOL result; a caller that wants no result passes none.
inline HRESULT answerBool(VARIANT* result, bool value)
{
    if (result) {
        VariantClear(result);
        result->vt = VT_BOOL;
        result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return S_OK;
}

} // namespace Testing
