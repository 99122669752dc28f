// The glue's getters with the reference held for the caller: what the project's own code uses.
// The TEVGet forms of TEVContainerUtl.h hand out a reference of the caller's own instead.
#pragma once

#include "Container/Glue/TEVContainerUtl.h"

// The registered services (null when there is none). A service not registered on its own is asked
// of the container object.
namespace Glue {
ORVEXA_EXPORT ComPtr<ITEVContainer> container();
ORVEXA_EXPORT ComPtr<ITEVContainerMenuHandler> menuHandler();
ORVEXA_EXPORT ComPtr<ITEVUndoManager> undoManager();
ORVEXA_EXPORT ComPtr<ITEVProgressMeter> progressMeter();
// Null without report generator, security store or instrument bar.
ORVEXA_EXPORT ComPtr<ITEVReportMaker> reportMaker();
ORVEXA_EXPORT ComPtr<ITEVSecurityStore> securityStore();
ORVEXA_EXPORT ComPtr<ITEVInstrumentBar> instrumentBar();
} // namespace Glue

// The current instrument's driver, held for the caller; the results as the TEVGet forms give them.
ORVEXA_EXPORT HRESULT TEVGetCurrentInstrument(ComPtr<IUnknown>& driver, QString& name);
ORVEXA_EXPORT HRESULT TEVGetCurrentInstrumentWithLock(DWORD cookie, ComPtr<IUnknown>& driver, QString& name);
