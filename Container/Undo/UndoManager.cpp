/*
 * Keeps undo and redo tasks per context and moves them between the two lists as they are undone
 * and redone. Each call that takes a context goes through resolve, which turns 0 into the current
 * module's own number, and then works on that number's pair of lists. Both lists have the newest
 * task at the front, so one walk serves undo and redo with the lists swapped. Looking up a context
 * that has no lists yet creates an empty pair.
 */
#include "Container/Undo/UndoManager.h"

#include <utility>

namespace Container {

UndoManager::UndoManager(std::function<QString()> currentModule) : m_currentModule(std::move(currentModule)) {}

LONG UndoManager::resolve(LONG context)
{
    if (context != 0)
        return context;
    const QString module = m_currentModule ? m_currentModule() : QString();
    auto it = m_implicit.find(module);
    // A number is drawn only for a module seen for the first time, so later calls with 0 from the
    // same module reach the same lists.
    if (it == m_implicit.end())
        it = m_implicit.emplace(module, m_nextId++).first;
    return it->second;
}

void UndoManager::addTask(LONG ownerId, ComPtr<ITEVUndoRedo> task, LONG context)
{
    Lists& l = lists(context);
    l.undo.push_front({ownerId, std::move(task)});
    l.redo.clear();
}

void UndoManager::removeAll(LONG ownerId, LONG context)
{
    Lists& l = lists(context);
    for (List* list : {&l.undo, &l.redo})
        std::erase_if(*list, [ownerId](const Entry& e) { return e.ownerId == ownerId; });
}

UndoManager::Refusal UndoManager::walk(List& from, List& to, const ITEVUndoRedo* target, bool undo)
{
    // With undo list C, B, A and target B, C and then B are undone, leaving A to undo and B, C to
    // redo. A task moves only after it has answered S_OK; any other answer, S_FALSE included, ends
    // the walk with that task still in front.
    while (!from.empty()) {
        ITEVUndoRedo* task = from.front().task.get();
        const HRESULT answer = task ? (undo ? task->Undo() : task->Redo()) : E_POINTER;
        if (answer != S_OK)
            return answer;
        to.push_front(std::move(from.front()));
        from.pop_front();
        // The entry has been moved by now, so the target is looked for at the front of the
        // receiving list.
        if (to.front().task.get() == target)
            break;
    }
    return std::nullopt;
}

UndoManager::Refusal UndoManager::undoTo(const ITEVUndoRedo* target, LONG context)
{
    Lists& l = lists(context);
    return walk(l.undo, l.redo, target, true);
}

UndoManager::Refusal UndoManager::redoTo(const ITEVUndoRedo* target, LONG context)
{
    Lists& l = lists(context);
    return walk(l.redo, l.undo, target, false);
}

void UndoManager::releaseContext(LONG context)
{
    // A task's release may call back into the manager: the lists are emptied first.
    Lists gone = std::exchange(lists(context), {});
}

const UndoManager::List& UndoManager::undoList(LONG context)
{
    return lists(context).undo;
}

const UndoManager::List& UndoManager::redoList(LONG context)
{
    return lists(context).redo;
}

UndoManager::Tasks UndoManager::tasksOf(const List& list)
{
    Tasks tasks;
    tasks.reserve(list.size());
    for (const Entry& e : list)
        tasks.push_back(e.task);
    return tasks;
}

std::optional<QString> UndoManager::describe(const List& list)
{
    if (list.empty() || !list.front().task)
        return std::nullopt;
    QString description;
    if (list.front().task->GetDescription(&description) != S_OK)
        return std::nullopt;
    return description;
}

ComPtr<ITEVUndoRedo> UndoManager::NewestUndo()
{
    const List& l = undoList(0);
    return l.empty() ? ComPtr<ITEVUndoRedo>() : l.front().task;
}

ComPtr<ITEVUndoRedo> UndoManager::NewestRedo()
{
    const List& l = redoList(0);
    return l.empty() ? ComPtr<ITEVUndoRedo>() : l.front().task;
}

void UndoManager::ReleaseAll()
{
    // A task's release may call back into the manager: the lists go first, then the tasks.
    std::map<LONG, Lists> lists = std::exchange(m_lists, {});
    lists.clear();
}

} // namespace Container
