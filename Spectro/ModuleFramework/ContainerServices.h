// What every module document takes from the container when it opens: the security store and the
// output tab (null where the container has none) and whether the container runs GLP compliant.
#pragma once

#include "Container/Interfaces/ITEVContainer.h"
#include "Container/Interfaces/ITEVSecurityStore.h"
#include "Platform/Com/Unknown.h"

class QWidget;

namespace Spectrum {

struct ContainerServices {
    ComPtr<ITEVSecurityStore> securityStore;
    QWidget* outputTab = nullptr;
    BOOL glpCompliant = FALSE;
};

// Nothing (all null, GLP off) for a null container.
ORVEXA_EXPORT ContainerServices GetContainerServices(ITEVContainer* container);

} // namespace Spectrum
