/*
 * Translates COM calls into calls on the UndoManager that undoHistory returns. Each implemented
 * method asks for the manager anew and answers E_UNEXPECTED when there is none. Results leave as
 * HRESULTs and out parameters: task lists through an enumerator over a copy, descriptions as a
 * BSTR. UndoManagerObject is the ready-made face over a manager it only refers to and does not
 * own.
 */
#include "Container/Undo/UndoManagerFace.h"

#include "Platform/Com/Enumerator.h"

#include <new>

namespace Container {

namespace {

constexpr Platform::Com::EnumRules kUndoEnumRules{Platform::Com::EnumRules::Next::AllOrNothing,
                                                  Platform::Com::EnumRules::Skip::NotToTheEnd,
                                                  Platform::Com::EnumRules::Clone::FromTheStart, E_INVALIDARG};

HRESULT handOut(UndoManager::Tasks tasks, IEnumTEVUndoRedo** out)
{
    // On success the detached reference belongs to the caller, who has to release it.
    if (!out)
        return E_POINTER;
    *out = CEnumTEVUndoRedo::create(std::move(tasks)).detach();
    return S_OK;
}

HRESULT handOut(const std::optional<QString>& description, BSTR* text)
{
    // Without a description the answer is S_FALSE and *text stays as the caller left it. A null
    // text still gets S_OK when there is a description, so a caller can merely ask whether one
    // exists. A string that is handed out is the caller's to free.
    if (!description)
        return S_FALSE;
    if (text)
        *text = SysAllocQString(*description);
    return S_OK;
}

class UndoManagerObject final : public Platform::Com::ComObject<UndoManagerFace> {
public:
    explicit UndoManagerObject(UndoManager& manager) : m_manager(manager) {}

private:
    UndoManager* undoHistory() const override { return &m_manager; }
    UndoManager& m_manager;
};

} // namespace

ComPtr<IEnumTEVUndoRedo> CEnumTEVUndoRedo::create(UndoManager::Tasks tasks)
{
    return Platform::Com::makeEnumerator<IEnumTEVUndoRedo>(std::move(tasks), kUndoEnumRules);
}

HRESULT UndoManagerFace::AddTask(LONG ownerId, ITEVUndoRedo* task, LONG context)
{
    UndoManager* m = undoHistory();
    if (!m)
        return E_UNEXPECTED;
    // Storing the task can allocate, and a C++ exception must not cross a COM boundary, so a
    // failure becomes an error code.
    try {
        m->addTask(ownerId, ComPtr<ITEVUndoRedo>(task), context);
        return S_OK;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT UndoManagerFace::RemoveAll(LONG ownerId, LONG context)
{
    UndoManager* m = undoHistory();
    if (!m)
        return E_UNEXPECTED;
    m->removeAll(ownerId, context);
    return S_OK;
}

HRESULT UndoManagerFace::UndoTo(ITEVUndoRedo* task, LONG context)
{
    UndoManager* m = undoHistory();
    // A null task is refused here because walk would find no entry to stop at and would go on
    // through the whole list.
    if (!m || !task)
        return E_UNEXPECTED;
    // No refusal means S_OK. Otherwise the refusing task's own code goes out unchanged, and the
    // tasks handled before it stay undone.
    return m->undoTo(task, context).value_or(S_OK);
}

HRESULT UndoManagerFace::RedoTo(ITEVUndoRedo* task, LONG context)
{
    UndoManager* m = undoHistory();
    if (!m || !task)
        return E_UNEXPECTED;
    return m->redoTo(task, context).value_or(S_OK);
}

HRESULT UndoManagerFace::ReleaseContext(LONG context)
{
    UndoManager* m = undoHistory();
    if (!m)
        return E_UNEXPECTED;
    m->releaseContext(context);
    return S_OK;
}

HRESULT UndoManagerFace::EnumUndo(IEnumTEVUndoRedo** out, LONG context)
{
    UndoManager* m = undoHistory();
    if (!m)
        return E_UNEXPECTED;
    // The list is copied before it is handed out, so later changes to the history do not disturb
    // an enumeration in progress.
    try {
        return handOut(m->undoTasks(context), out);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT UndoManagerFace::EnumRedo(IEnumTEVUndoRedo** out, LONG context)
{
    UndoManager* m = undoHistory();
    if (!m)
        return E_UNEXPECTED;
    try {
        return handOut(m->redoTasks(context), out);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT UndoManagerFace::GetUndoDescription(BSTR* text, LONG context)
{
    UndoManager* m = undoHistory();
    return m ? handOut(m->undoDescription(context), text) : E_UNEXPECTED;
}

HRESULT UndoManagerFace::GetRedoDescription(BSTR* text, LONG context)
{
    UndoManager* m = undoHistory();
    return m ? handOut(m->redoDescription(context), text) : E_UNEXPECTED;
}

HRESULT UndoManagerFace::NewContext(LONG* context)
{
    UndoManager* m = undoHistory();
    if (!m || !context)
        return E_UNEXPECTED;
    *context = m->newContext();
    return S_OK;
}

HRESULT UndoManagerFace::NewTaskId(LONG* id)
{
    UndoManager* m = undoHistory();
    if (!m || !id)
        return E_UNEXPECTED;
    *id = m->newTaskId();
    return S_OK;
}

ComPtr<ITEVUndoManager> makeUndoManagerObject(UndoManager& manager)
{
    return ComPtr<ITEVUndoManager>(new UndoManagerObject(manager));
}

} // namespace Container
