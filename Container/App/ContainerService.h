// The container's own COM object: the service that modules, extensions, controls and the report
// generator use (ITEVContainer), the instrument bar's sink, and the enumerator it hands out.
#pragma once

#include "Container/Interfaces/ITEVContainer.h"
#include "Platform/Base/Export.h"
#include "Platform/Com/Runtime.h"

#include <vector>

namespace Container {

class CContainerApp;

// The enumerator that EnumExtensions and EnumModules hand out, over interface pointers that it
// holds. Skip past the end stays on the last element (S_FALSE); on an empty enumerator it stays at
// 0 (S_FALSE); a copy starts at the first element.
struct ORVEXA_EXPORT CEnumUnknowns {
    // Hands the new enumerator out as IEnumUnknown.
    static HRESULT Create(std::vector<ComPtr<IUnknown>> items, IEnumUnknown** out);
};

// The container object of the application (ITEVContainer and ITEVInstrumentBarSink, one identity).
ORVEXA_EXPORT ComPtr<IUnknown> makeContainerObject(CContainerApp* app);
// Cuts the object off from the application (callers keeping a reference get E_UNEXPECTED).
ORVEXA_EXPORT void detachContainerObject(IUnknown* object);

} // namespace Container
