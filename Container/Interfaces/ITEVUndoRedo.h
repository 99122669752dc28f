// An undoable change as the undo manager sees it, and the enumerator of a list of them.
#pragma once

#include "Platform/Com/Unknown.h"

#include <QString>

struct ITEVUndoRedo : IUnknown {
    static constexpr IID iid = makeGuid("{30B7D261-2291-11D0-BE5E-0800096BBA6E}");
    // The text for the Edit menu and the drop-down lists; E_FAIL when the task has none.
    virtual HRESULT GetDescription(QString* text) = 0;
    virtual HRESULT Redo() = 0;
    virtual HRESULT Undo() = 0;
};

struct IEnumTEVUndoRedo : IUnknown {
    static constexpr IID iid = makeGuid("{CD5EBB22-C790-11D0-BFE1-080009A418EF}");
    virtual HRESULT Next(ULONG count, ITEVUndoRedo** tasks, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumTEVUndoRedo** out) = 0;
};
