/*
 * Keeps done and undone tasks in two deques per context and moves them from one to the other as
 * they are undone or redone. Calls that take a context go through lists(), which turns 0 into the
 * current module's own number and creates the lists on first use. Enumerators get their own copy
 * of the task pointers, so later changes to the history do not reach them. Failures, exceptions in
 * AddTask and describe among them, come back as HRESULTs.
 */
#include "Container/App/UndoManager.h"

#include <new>

namespace Container {

// ---- CEnumTEVUndoRedo ----------------------------------------------------------------------------

CEnumTEVUndoRedo::CEnumTEVUndoRedo(std::vector<ComPtr<ITEVUndoRedo>> tasks) : m_tasks(std::move(tasks)) {}

HRESULT CEnumTEVUndoRedo::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IUnknown::iid || riid == IEnumTEVUndoRedo::iid) {
        *ppv = static_cast<IEnumTEVUndoRedo*>(this);
        // The count starts at 0, so this call gives a new enumerator its first reference; whoever
        // creates one has to hand it out through QueryInterface.
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CEnumTEVUndoRedo::AddRef()
{
    return ++m_refs;
}

ULONG CEnumTEVUndoRedo::Release()
{
    const ULONG r = --m_refs;
    if (r == 0)
        delete this;
    return r;
}

HRESULT CEnumTEVUndoRedo::Next(ULONG count, ITEVUndoRedo** tasks, ULONG* fetched)
{
    if (!tasks || (count > 1 && !fetched))
        return E_POINTER;
    // All or nothing: at position 3 of 5 a request for 3 gets S_FALSE, and the position, tasks and
    // fetched stay as they were.
    if (m_pos + count > m_tasks.size())
        return S_FALSE;
    for (ULONG i = 0; i < count; ++i) {
        tasks[i] = m_tasks[m_pos + i].get();
        tasks[i]->AddRef();
    }
    m_pos += count;
    if (fetched)
        *fetched = count;
    return S_OK;
}

HRESULT CEnumTEVUndoRedo::Skip(ULONG count)
{
    // At position 2 of 5, skipping 2 moves to 4, while skipping 3 would reach the end and is
    // refused.
    if (m_pos + count >= m_tasks.size())
        return S_FALSE;
    m_pos += count;
    return S_OK;
}

HRESULT CEnumTEVUndoRedo::Reset()
{
    m_pos = 0;
    return S_OK;
}

HRESULT CEnumTEVUndoRedo::Clone(IEnumTEVUndoRedo** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    auto* copy = new (std::nothrow) CEnumTEVUndoRedo(m_tasks);
    if (!copy)
        return E_OUTOFMEMORY;
    return copy->QueryInterface(IEnumTEVUndoRedo::iid, reinterpret_cast<void**>(out));
}

// ---- UndoManager ---------------------------------------------------------------------------------

UndoManager::UndoManager(std::function<QString()> currentModule) : m_currentModule(std::move(currentModule)) {}

UndoManager::Lists& UndoManager::lists(LONG context)
{
    if (context == 0) {
        const QString module = m_currentModule ? m_currentModule() : QString();
        // A module gets its number when context 0 is first used for it and keeps it, so it finds
        // the same lists when it becomes current again.
        auto it = m_implicit.find(module);
        if (it == m_implicit.end())
            it = m_implicit.emplace(module, m_nextId++).first;
        context = it->second;
    }
    return m_lists[context];
}

HRESULT UndoManager::AddTask(LONG ownerId, ITEVUndoRedo* task, LONG context)
{
    try {
        Lists& l = lists(context);
        l.undo.push_front({ownerId, ComPtr<ITEVUndoRedo>(task)});
        // Once something new has been done, the undone tasks no longer follow from the present
        // state and cannot be redone.
        l.redo.clear();
        return S_OK;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT UndoManager::RemoveAll(LONG ownerId, LONG context)
{
    Lists& l = lists(context);
    for (std::deque<Entry>* list : {&l.undo, &l.redo})
        std::erase_if(*list, [ownerId](const Entry& e) { return e.owner == ownerId; });
    return S_OK;
}

// Runs tasks from the newest on, up to and including the target. With undo list C, B, A (newest
// first) and target B, C and then B are undone; the redo list becomes B, C, so a redo starts with
// B. A target that is not in the list lets the whole list run.
HRESULT UndoManager::walk(std::deque<Entry>& from, std::deque<Entry>& to, ITEVUndoRedo* target, bool undo)
{
    if (!target)
        return E_UNEXPECTED;
    while (!from.empty()) {
        ITEVUndoRedo* task = from.front().task.get();
        const HRESULT hr = task ? (undo ? task->Undo() : task->Redo()) : E_POINTER;
        // S_FALSE stops the walk too. Tasks that already ran stay in the other list, and this one
        // stays at the front of its own for another try.
        if (hr != S_OK)
            return hr;
        to.push_front(std::move(from.front()));
        from.pop_front();
        if (to.front().task.get() == target)
            break;
    }
    return S_OK;
}

HRESULT UndoManager::UndoTo(ITEVUndoRedo* task, LONG context)
{
    Lists& l = lists(context);
    return walk(l.undo, l.redo, task, true);
}

HRESULT UndoManager::RedoTo(ITEVUndoRedo* task, LONG context)
{
    Lists& l = lists(context);
    return walk(l.redo, l.undo, task, false);
}

HRESULT UndoManager::ReleaseContext(LONG context)
{
    Lists& l = lists(context);
    l.undo.clear();
    l.redo.clear();
    return S_OK;
}

HRESULT UndoManager::enumerate(const std::deque<Entry>& list, IEnumTEVUndoRedo** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    try {
        std::vector<ComPtr<ITEVUndoRedo>> tasks;
        tasks.reserve(list.size());
        for (const Entry& e : list)
            tasks.push_back(e.task);
        auto* e = new CEnumTEVUndoRedo(std::move(tasks));
        return e->QueryInterface(IEnumTEVUndoRedo::iid, reinterpret_cast<void**>(out));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT UndoManager::EnumUndo(IEnumTEVUndoRedo** out, LONG context)
{
    return enumerate(lists(context).undo, out);
}

HRESULT UndoManager::EnumRedo(IEnumTEVUndoRedo** out, LONG context)
{
    return enumerate(lists(context).redo, out);
}

HRESULT UndoManager::describe(const std::deque<Entry>& list, BSTR* text)
{
    if (list.empty() || !list.front().task)
        return S_FALSE;
    try {
        QString description;
        if (list.front().task->GetDescription(&description) != S_OK)
            return S_FALSE;
        // A null text only asks whether there is something to describe; otherwise the caller owns
        // the new string and frees it with SysFreeString.
        if (text)
            *text = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(description.utf16()), UINT(description.size()));
        return S_OK;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT UndoManager::GetUndoDescription(BSTR* text, LONG context)
{
    return describe(lists(context).undo, text);
}

HRESULT UndoManager::GetRedoDescription(BSTR* text, LONG context)
{
    return describe(lists(context).redo, text);
}

// Numbers start at 1, which leaves 0 to mean the implicit context.
HRESULT UndoManager::NewContext(LONG* context)
{
    if (!context)
        return E_UNEXPECTED;
    *context = m_nextContext++;
    return S_OK;
}

HRESULT UndoManager::NewTaskId(LONG* id)
{
    if (!id)
        return E_UNEXPECTED;
    *id = m_nextId++;
    return S_OK;
}

// The result holds a reference of its own, so the task stays alive even if the list changes while
// the caller uses it.
ComPtr<ITEVUndoRedo> UndoManager::NewestUndo()
{
    const Lists& l = lists(0);
    return l.undo.empty() ? ComPtr<ITEVUndoRedo>() : l.undo.front().task;
}

ComPtr<ITEVUndoRedo> UndoManager::NewestRedo()
{
    const Lists& l = lists(0);
    return l.redo.empty() ? ComPtr<ITEVUndoRedo>() : l.redo.front().task;
}

// The table of implicit contexts is kept, so a module that uses context 0 afterwards gets its old
// number with empty lists.
void UndoManager::ReleaseAll()
{
    // A task's release may call back into the manager: the lists go first, then the tasks.
    std::map<LONG, Lists> lists = std::exchange(m_lists, {});
    lists.clear();
}

} // namespace Container
