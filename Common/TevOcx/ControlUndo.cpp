/*
 * Passes a control's undo tasks to the manager given to InitUndoRedo, under the owner id stored
 * with it. Without a manager, adding or removing tasks fails with E_NOINTERFACE, while
 * DropUndoTasks does nothing. Separately, a count tells whether undo or redo is at work.
 */
#include "Common/TevOcx/ControlUndo.h"

namespace TevOcx {

BOOL CControlUndo::ActivateUndoRedo(int activate)
{
    if (activate) {
        // At the top of its range the count stays put; wrapping to 0 would make undo look
        // inactive.
        if (m_nUndoActive == 0xFFFFFFFFu)
            return FALSE;
        ++m_nUndoActive;
        return TRUE;
    }
    if (m_nUndoActive == 0)
        return FALSE;
    --m_nUndoActive;
    return TRUE;
}

HRESULT CControlUndo::InitUndoRedo(ITEVUndoManager* manager, UINT ownerId)
{
    m_pUndoManager = manager;
    m_nUndoOwnerId = ownerId;
    return S_OK;
}

HRESULT CControlUndo::GetUndoMgr(ITEVUndoManager** manager)
{
    if (!manager)
        return E_POINTER;
    *manager = nullptr;
    if (!m_pUndoManager)
        return E_NOINTERFACE;
    return m_pUndoManager->QueryInterface(ITEVUndoManager::iid, reinterpret_cast<void**>(manager));
}

HRESULT CControlUndo::AddUndoTask(TevUtil::CTevUndoRedoTask* task)
{
    if (!task)
        return E_FAIL;
    if (!task->IsValid()) {
        task->Release();
        return E_FAIL;
    }
    // The task's own reference goes with the interface.
    return AddUndoTask(static_cast<ITEVUndoRedo*>(*task));
}

HRESULT CControlUndo::AddUndoTask(ITEVUndoRedo* task)
{
    if (!task)
        return E_FAIL;
    // Attached without another AddRef, so the reference is released on return even when no manager
    // is found.
    const ComPtr<ITEVUndoRedo> taken = ComPtr<ITEVUndoRedo>::attach(task); // the caller's reference
    ComPtr<ITEVUndoManager> manager;
    const HRESULT hr = GetUndoMgr(manager.put());
    return SUCCEEDED(hr) ? manager->AddTask(LONG(m_nUndoOwnerId), task, 0) : hr;
}

HRESULT CControlUndo::RemoveAllUndoRedoTasks()
{
    ComPtr<ITEVUndoManager> manager;
    const HRESULT hr = GetUndoMgr(manager.put());
    return SUCCEEDED(hr) ? manager->RemoveAll(LONG(m_nUndoOwnerId), 0) : hr;
}

void CControlUndo::DropUndoTasks()
{
    if (m_pUndoManager)
        m_pUndoManager->RemoveAll(LONG(m_nUndoOwnerId), 0);
}

} // namespace TevOcx
