#include "Spectro/ModuleFramework/ContainerServices.h"

namespace Spectrum {

ContainerServices GetContainerServices(ITEVContainer* container)
{
    ContainerServices services;
    if (!container)
        return services;
    if (FAILED(container->GetSecurityStore(services.securityStore.put())))
        services.securityStore.reset();
    if (FAILED(container->GetOutputTab(&services.outputTab)))
        services.outputTab = nullptr;
    LONG glp = 0;
    container->GetAmbientProperty(TEV_AMBIENT_GLP_COMPLIANT, VT_BOOL, &glp);
    services.glpCompliant = glp ? TRUE : FALSE;
    return services;
}

} // namespace Spectrum
