// ITEVUndoManager over an UndoManager: the COM face that the container object and the test
// doubles share. A class lists it among its ComObject interfaces and names its manager.
#pragma once

#include "Container/Undo/UndoManager.h"
#include "Container/Interfaces/ITEVUndoManager.h"

namespace Container {

// The enumerator that EnumUndo and EnumRedo hand out: over a copy of a list, newest first. Next
// hands out nothing when fewer tasks are left than asked for; Skip that reaches the end stays
// where it is; a copy starts at the first task.
struct ORVEXA_EXPORT CEnumTEVUndoRedo {
    static ComPtr<IEnumTEVUndoRedo> create(UndoManager::Tasks tasks);
};

class ORVEXA_EXPORT UndoManagerFace : public ITEVUndoManager {
public:
    HRESULT AddTask(LONG ownerId, ITEVUndoRedo* task, LONG context) override;
    HRESULT Reserved(LONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT RemoveAll(LONG ownerId, LONG context) override;
    HRESULT UndoTo(ITEVUndoRedo* task, LONG context) override;
    HRESULT RedoTo(ITEVUndoRedo* task, LONG context) override;
    HRESULT ReleaseContext(LONG context) override;
    HRESULT EnumUndo(IEnumTEVUndoRedo** out, LONG context) override;
    HRESULT EnumRedo(IEnumTEVUndoRedo** out, LONG context) override;
    HRESULT GetUndoDescription(BSTR* text, LONG context) override;
    HRESULT GetRedoDescription(BSTR* text, LONG context) override;
    HRESULT NewContext(LONG* context) override;
    HRESULT NewTaskId(LONG* id) override;

protected:
    ~UndoManagerFace() = default;
    // The manager behind the face; null (an application that has gone): E_UNEXPECTED.
    virtual UndoManager* undoHistory() const = 0;
};

// A COM object of its own over manager, which must outlive it (tests, tools).
ORVEXA_EXPORT ComPtr<ITEVUndoManager> makeUndoManagerObject(UndoManager& manager);

} // namespace Container
