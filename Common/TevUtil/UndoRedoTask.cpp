/*
 * Routes the undo manager's interface calls to the task that embeds the interface object.
 * XUndoRedo keeps only a pointer to its task and shares the task's reference count, so a reference
 * taken through either side keeps the whole object alive. Its GetDescription, Redo and Undo put
 * the resource handle saved at construction in force before they call the task's virtual methods.
 */
#include "Common/TevUtil/UndoRedoTask.h"

using Platform::Resources::ResourceScope;

namespace TevUtil {

const CRuntimeClass CTevUndoRedoTask::classCTevUndoRedoTask{"CTevUndoRedoTask", int(sizeof(CTevUndoRedoTask)),
                                                            0xFFFFu, nullptr, RUNTIME_CLASS(CObject)};

const CRuntimeClass* CTevUndoRedoTask::GetRuntimeClass() const
{
    return &classCTevUndoRedoTask;
}

ULONG CTevUndoRedoTask::Release()
{
    // The new count is kept in a local because m_refs is gone once the task has deleted itself.
    const ULONG refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

HRESULT CTevUndoRedoTask::GetDescription(QString& text)
{
    // An id takes precedence over the text. A missing resource clears what the caller passed in,
    // so that old text is not returned as the description.
    if (m_nDescriptionId != 0) {
        if (!Platform::Resources::loadString(m_nDescriptionId, text))
            text.clear();
    } else {
        text = m_strDescription;
    }
    return text.isEmpty() ? E_FAIL : S_OK;
}

// ---- The interface part ----------------------------------------------------------------------

HRESULT CTevUndoRedoTask::XUndoRedo::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IUnknown::iid || riid == ITEVUndoRedo::iid) {
        *ppv = static_cast<ITEVUndoRedo*>(this);
        m_task->AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CTevUndoRedoTask::XUndoRedo::AddRef()
{
    return m_task->AddRef();
}

ULONG CTevUndoRedoTask::XUndoRedo::Release()
{
    return m_task->Release();
}

HRESULT CTevUndoRedoTask::XUndoRedo::GetDescription(QString* text)
{
    if (!text)
        return E_POINTER;
    ResourceScope scope(m_task->m_resources);
    return m_task->GetDescription(*text);
}

HRESULT CTevUndoRedoTask::XUndoRedo::Redo()
{
    ResourceScope scope(m_task->m_resources);
    return m_task->Redo();
}

HRESULT CTevUndoRedoTask::XUndoRedo::Undo()
{
    ResourceScope scope(m_task->m_resources);
    return m_task->Undo();
}

} // namespace TevUtil
