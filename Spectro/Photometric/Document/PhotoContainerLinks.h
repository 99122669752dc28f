// CPhotoContainerLinks: what the photometric document holds of the container that runs it: the
// security store and the output tab (taken when the document is made), the module's settings key,
// the security option and GLP compliance (taken with every new document), the report generator,
// the undo manager with the document's undo context, and the module's rights as the module object
// answers them. Without a container everything stays empty and every right is held.
#pragma once

#include "Container/Interfaces/ITEVContainer.h"
#include "Container/Interfaces/ITEVReportMaker.h"
#include "Container/Interfaces/ITEVSecurityStore.h"
#include "Container/Interfaces/ITEVUndoManager.h"
#include "Platform/Com/Unknown.h"
#include "Platform/Registry/Registry.h"

#include <QString>

#include <functional>

class QWidget;

namespace Photometric {

class CPhotoContainerLinks {
public:
    // The container's security store and output tab.
    void TakeContainerServices(ITEVContainer* container);
    // The module's settings key and the container's security option and GLP compliance.
    void TakeModuleSettings(ITEVContainer* container, const CLSID& module);
    // The container's report generator in place of the one held; null without one.
    ITEVReportMaker* TakeReportMaker();
    void ReleaseReportMaker() { m_pReportMaker.reset(); }
    // The container hands over its undo manager (null: none) and the document's context.
    void SetUndoManager(IUnknown* manager, UINT context);
    // The document's undo tasks go (the manager stays).
    void ReleaseUndoTasks();
    // Everything held goes back; the undo tasks first.
    void Release();

    BOOL IsSecurityEnabled() const { return m_bSecurityEnabled; }
    BOOL IsGLPCompliant() const { return m_bGLPCompliant; }
    ITEVSecurityStore* GetSecurityStore() const { return m_pSecurityStore.get(); }
    ITEVUndoManager* GetUndoManager() const { return m_pUndoManager.get(); }
    UINT GetUndoContext() const { return m_nUndoContext; }
    ITEVReportMaker* GetReportMaker() const { return m_pReportMaker.get(); }
    const Platform::Registry::Key& GetModuleKey() const { return m_hModuleKey; }
    QWidget* GetOutputTab() const { return m_pOutputTab; }

    // The module's rights as the module object answers them (by right name); without an answer a
    // right counts as withheld.
    void SetRightsSource(std::function<BOOL(const QString&)> rights) { m_rights = std::move(rights); }
    // Whether the module's right is held: always with the security option off.
    BOOL HasRight(const QString& right) const;

private:
    ComPtr<ITEVSecurityStore> m_pSecurityStore;
    ComPtr<ITEVUndoManager> m_pUndoManager;
    UINT m_nUndoContext = 0;
    QWidget* m_pOutputTab = nullptr;
    ComPtr<ITEVReportMaker> m_pReportMaker;
    Platform::Registry::Key m_hModuleKey; // the container's; never closed here
    BOOL m_bSecurityEnabled = FALSE;
    BOOL m_bGLPCompliant = TRUE;
    std::function<BOOL(const QString&)> m_rights;
};

} // namespace Photometric
