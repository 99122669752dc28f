// The container's undo and redo lists per context, and the client side that receives the manager.
#pragma once

#include "Container/Interfaces/ITEVUndoRedo.h"
#include "Platform/Com/Automation.h"

// Context 0 in every call means the implicit context of the module whose window opened last.
struct ITEVUndoManager : IUnknown {
    static constexpr IID iid = makeGuid("{CD5EBB21-C790-11D0-BFE1-080009A418EF}");
    virtual HRESULT AddTask(LONG ownerId, ITEVUndoRedo* task, LONG context) = 0;
    virtual HRESULT Reserved(LONG, LONG, LONG) = 0;
    virtual HRESULT RemoveAll(LONG ownerId, LONG context) = 0;
    virtual HRESULT UndoTo(ITEVUndoRedo* task, LONG context) = 0;
    virtual HRESULT RedoTo(ITEVUndoRedo* task, LONG context) = 0;
    virtual HRESULT ReleaseContext(LONG context) = 0;
    virtual HRESULT EnumUndo(IEnumTEVUndoRedo** out, LONG context) = 0;
    virtual HRESULT EnumRedo(IEnumTEVUndoRedo** out, LONG context) = 0;
    virtual HRESULT GetUndoDescription(BSTR* text, LONG context) = 0;
    virtual HRESULT GetRedoDescription(BSTR* text, LONG context) = 0;
    virtual HRESULT NewContext(LONG* context) = 0;
    virtual HRESULT NewTaskId(LONG* id) = 0;
};

// Implemented by controls and documents; the manager is handed over without a reference.
struct ITEVUndoManagerClient : IUnknown {
    static constexpr IID iid = makeGuid("{FFA06710-0918-11D1-A31F-080009EECCDE}");
    virtual HRESULT InitUndoRedo(IUnknown* manager, UINT ownerId) = 0;
};
