// regresslib: calibration curves fitted to standards or given directly, with their statistics.
//
// Numbers in, numbers out: no Qt, no I/O. Every operation answers a code of RegressCodes.h.
#pragma once

#include "Common/RegressLib/Axes.h"
#include "Common/RegressLib/DataPair.h"
#include "Common/RegressLib/EditTrans.h"
#include "Common/RegressLib/PolyTrans.h"
#include "Common/RegressLib/Polynomials.h"
#include "Common/RegressLib/RegressCodes.h"
#include "Common/RegressLib/RuntimeClass.h"
#include "Common/RegressLib/SplineTrans.h"
#include "Common/RegressLib/Statistics.h"
#include "Common/RegressLib/Templates.h"

#include <span>
#include <string_view>

namespace RegressLib {

// The library as its clients see it: the classes they may create by run-time class or by name.
class ORVEXA_EXPORT CRegressLibModule {
public:
    std::span<const CRuntimeClass* const> Classes() const;
    // The class of that name, or null.
    const CRuntimeClass* FindClass(std::string_view name) const;
};

// Called once by a client at start-up; answers the library's module record.
ORVEXA_EXPORT const CRegressLibModule* InitRegressLibDLL();

} // namespace RegressLib
