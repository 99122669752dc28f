/*
 * Queries the container for its store, its output tab and its GLP switch independently, so a
 * failure of one of the first two leaves that member null and the rest still filled.
 */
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
    services.glpCompliant = TEVAmbientSwitch(*container, TEV_AMBIENT_GLP_COMPLIANT);
    return services;
}

} // namespace Spectrum
