// A control's place in the container's undo: the manager and owner id the container gave it, and
// a count that is raised while undo or redo code changes the control, so that the change is not
// recorded again. CTevOleControl stands on it.
#pragma once

#include "Common/TevUtil/UndoRedoTask.h"
#include "Container/Interfaces/ITEVUndoManager.h"
#include "Platform/Base/Export.h"

namespace TevOcx {

class ORVEXA_EXPORT CControlUndo {
public:
    CControlUndo() = default;
    virtual ~CControlUndo() = default;
    CControlUndo(const CControlUndo&) = delete;
    CControlUndo& operator=(const CControlUndo&) = delete;

    // Raises (activate nonzero) or lowers the count; FALSE when it cannot move that way.
    BOOL ActivateUndoRedo(int activate);
    bool IsUndoRedoActive() const { return m_nUndoActive > 0; }
    virtual BOOL CanUndoRedo() const { return m_nUndoActive == 0; }
    virtual HRESULT InitUndoRedo(ITEVUndoManager* manager, UINT ownerId);
    // Takes over the task: an invalid one is deleted, a valid one handed to the manager.
    HRESULT AddUndoTask(TevUtil::CTevUndoRedoTask* task);
    // Releases the caller's reference in every case.
    HRESULT AddUndoTask(ITEVUndoRedo* task);

protected:
    HRESULT GetUndoMgr(ITEVUndoManager** manager);
    HRESULT RemoveAllUndoRedoTasks();
    // The control's tasks out of the manager as the control goes (no reference taken on it).
    void DropUndoTasks();

private:
    ITEVUndoManager* m_pUndoManager = nullptr; // the container's manager outlives its controls
    UINT m_nUndoOwnerId = 0;
    quint32 m_nUndoActive = 0;
};

} // namespace TevOcx
