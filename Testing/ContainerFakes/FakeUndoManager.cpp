#include "Testing/ContainerFakes/ContainerFakes.h"

#include <algorithm>

namespace Testing {

namespace {

// The enumerator's contract: Next hands out nothing when fewer than count are left.
class UndoEnumerator final : public ComObject<IEnumTEVUndoRedo> {
public:
    explicit UndoEnumerator(std::vector<ComPtr<ITEVUndoRedo>> tasks) : m_tasks(std::move(tasks)) {}

    HRESULT Next(ULONG count, ITEVUndoRedo** out, ULONG* fetched) override
    {
        if (!out || (!fetched && count > 1))
            return E_POINTER;
        if (m_pos + count > m_tasks.size())
            return S_FALSE;
        for (ULONG i = 0; i < count; ++i)
            out[i] = ComPtr<ITEVUndoRedo>(m_tasks[m_pos + i]).detach();
        m_pos += count;
        if (fetched)
            *fetched = count;
        return S_OK;
    }
    HRESULT Skip(ULONG count) override
    {
        if (m_pos + count >= m_tasks.size())
            return S_FALSE;
        m_pos += count;
        return S_OK;
    }
    HRESULT Reset() override
    {
        m_pos = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumTEVUndoRedo** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = ComPtr<IEnumTEVUndoRedo>(new UndoEnumerator(m_tasks)).detach();
        return S_OK;
    }

private:
    std::vector<ComPtr<ITEVUndoRedo>> m_tasks;
    size_t m_pos = 0;
};

} // namespace

LONG FakeUndoManager::implicitContext()
{
    if (!m_implicit)
        m_implicit = m_nextId++;
    return *m_implicit;
}

LONG FakeUndoManager::resolve(LONG context)
{
    return context == 0 ? implicitContext() : context;
}

const std::deque<FakeUndoManager::Entry>& FakeUndoManager::undoList(LONG context)
{
    return m_undo[resolve(context)];
}

const std::deque<FakeUndoManager::Entry>& FakeUndoManager::redoList(LONG context)
{
    return m_redo[resolve(context)];
}

HRESULT FakeUndoManager::AddTask(LONG ownerId, ITEVUndoRedo* task, LONG context)
{
    const LONG c = resolve(context);
    added.push_back({ownerId, task, c});
    m_undo[c].push_front({ownerId, ComPtr<ITEVUndoRedo>(task)});
    m_redo[c].clear();
    return S_OK;
}

HRESULT FakeUndoManager::RemoveAll(LONG ownerId, LONG context)
{
    const LONG c = resolve(context);
    for (auto* list : {&m_undo[c], &m_redo[c]})
        std::erase_if(*list, [&](const Entry& e) { return e.ownerId == ownerId; });
    return S_OK;
}

HRESULT FakeUndoManager::walk(std::deque<Entry>& from, std::deque<Entry>& to, ITEVUndoRedo* target, bool undo)
{
    if (!target)
        return E_UNEXPECTED;
    while (!from.empty()) {
        Entry front = from.front();
        const HRESULT hr = undo ? front.task->Undo() : front.task->Redo();
        if (hr != S_OK)
            return hr;
        from.pop_front();
        to.push_front(front);
        if (front.task.get() == target)
            break;
    }
    return S_OK;
}

HRESULT FakeUndoManager::UndoTo(ITEVUndoRedo* task, LONG context)
{
    const LONG c = resolve(context);
    return walk(m_undo[c], m_redo[c], task, true);
}

HRESULT FakeUndoManager::RedoTo(ITEVUndoRedo* task, LONG context)
{
    const LONG c = resolve(context);
    return walk(m_redo[c], m_undo[c], task, false);
}

HRESULT FakeUndoManager::ReleaseContext(LONG context)
{
    const LONG c = resolve(context);
    m_undo[c].clear();
    m_redo[c].clear();
    return S_OK;
}

HRESULT FakeUndoManager::enumerate(const std::deque<Entry>& list, IEnumTEVUndoRedo** out)
{
    if (!out)
        return E_POINTER;
    std::vector<ComPtr<ITEVUndoRedo>> tasks;
    for (const Entry& e : list)
        tasks.push_back(e.task);
    *out = ComPtr<IEnumTEVUndoRedo>(new UndoEnumerator(std::move(tasks))).detach();
    return S_OK;
}

HRESULT FakeUndoManager::EnumUndo(IEnumTEVUndoRedo** out, LONG context)
{
    return enumerate(m_undo[resolve(context)], out);
}

HRESULT FakeUndoManager::EnumRedo(IEnumTEVUndoRedo** out, LONG context)
{
    return enumerate(m_redo[resolve(context)], out);
}

HRESULT FakeUndoManager::describe(std::deque<Entry>& list, BSTR* text)
{
    if (list.empty() || !text)
        return S_FALSE;
    QString d;
    if (list.front().task->GetDescription(&d) != S_OK)
        return S_FALSE;
    *text = SysAllocQString(d);
    return S_OK;
}

HRESULT FakeUndoManager::GetUndoDescription(BSTR* text, LONG context)
{
    return describe(m_undo[resolve(context)], text);
}

HRESULT FakeUndoManager::GetRedoDescription(BSTR* text, LONG context)
{
    return describe(m_redo[resolve(context)], text);
}

HRESULT FakeUndoManager::NewContext(LONG* context)
{
    if (!context)
        return E_UNEXPECTED;
    *context = m_nextContext++;
    return S_OK;
}

HRESULT FakeUndoManager::NewTaskId(LONG* id)
{
    if (!id)
        return E_UNEXPECTED;
    *id = m_nextId++;
    return S_OK;
}

HRESULT FakeUndoTask::GetDescription(QString* text)
{
    if (!text)
        return E_POINTER;
    *text = description;
    return description.isEmpty() ? E_FAIL : S_OK;
}

HRESULT FakeUndoTask::Redo()
{
    ++redoCalls;
    if (m_journal)
        m_journal->push_back(QStringLiteral("redo ") + description);
    return redoResult;
}

HRESULT FakeUndoTask::Undo()
{
    ++undoCalls;
    if (m_journal)
        m_journal->push_back(QStringLiteral("undo ") + description);
    return undoResult;
}

} // namespace Testing
