/*
 * Holds what the module gets from its container: security store, output tab, registry key, report
 * maker and undo manager, each taken by its own call. HasRight depends on the security switch read
 * by TakeModuleSettings, so that call comes first. Release ends the undo tasks while the undo
 * manager is still held, then drops the interfaces.
 */
#include "Spectro/Photometric/Document/PhotoContainerLinks.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/ModuleFramework/ContainerServices.h"
#include "Spectro/ModuleFramework/ManageState.h"

namespace Photometric {

void CPhotoContainerLinks::TakeContainerServices(ITEVContainer* container)
{
    Spectrum::ContainerServices services = Spectrum::GetContainerServices(container);
    m_pSecurityStore = std::move(services.securityStore);
    m_pOutputTab = services.outputTab;
}

void CPhotoContainerLinks::TakeModuleSettings(ITEVContainer* container, const CLSID& module)
{
    // If the key cannot be had, an empty one replaces any earlier key.
    if (FAILED(container->GetModuleRegKey(module, &m_hModuleKey)))
        m_hModuleKey = Platform::Registry::Key();
    m_bSecurityEnabled = TEVAmbientSwitch(*container, TEV_AMBIENT_SECURITY_ENABLE);
    m_bGLPCompliant = TEVAmbientSwitch(*container, TEV_AMBIENT_GLP_COMPLIANT);
}

ITEVReportMaker* CPhotoContainerLinks::TakeReportMaker()
{
    m_pReportMaker = ComPtr<ITEVReportMaker>::attach(TEVGetReportMaker());
    // The pointer is borrowed; the member keeps the reference until Release.
    return m_pReportMaker.get();
}

void CPhotoContainerLinks::SetUndoManager(IUnknown* manager, UINT context)
{
    m_pUndoManager = Spectrum::QueryUndoManager(manager);
    m_nUndoContext = context;
}

void CPhotoContainerLinks::ReleaseUndoTasks()
{
    if (m_pUndoManager)
        m_pUndoManager->ReleaseContext(0);
}

void CPhotoContainerLinks::Release()
{
    ReleaseUndoTasks();
    m_pUndoManager.reset();
    m_pReportMaker.reset();
    m_pSecurityStore.reset();
}

BOOL CPhotoContainerLinks::HasRight(const QString& right) const
{
    if (!m_bSecurityEnabled)
        return TRUE;
    // With security on and no rights callback set, the right is refused.
    return m_rights && m_rights(right) ? TRUE : FALSE;
}

} // namespace Photometric
