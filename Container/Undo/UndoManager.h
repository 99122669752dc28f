// The container's undo history: one undo and one redo list per context for the whole process.
// Context 0 stands for the implicit context of the current module (the module whose window opened
// last); implicit contexts draw their numbers from the task-id counter. User-interface thread only.
// Plain C++: UndoManagerFace hands it out as ITEVUndoManager.
#pragma once

#include "Container/Interfaces/ITEVUndoRedo.h"
#include "Platform/Base/Export.h"

#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace Container {

class ORVEXA_EXPORT UndoManager {
public:
    struct Entry {
        LONG ownerId = 0;
        ComPtr<ITEVUndoRedo> task;
    };
    using List = std::deque<Entry>; // front: newest
    using Tasks = std::vector<ComPtr<ITEVUndoRedo>>;
    // The answer of the task that stopped an undo or redo walk (the task's own code, which the COM
    // face hands on); empty when the walk reached its target or emptied the list.
    using Refusal = std::optional<HRESULT>;

    // currentModule names the module whose implicit context 0 stands for (none: one implicit context).
    explicit UndoManager(std::function<QString()> currentModule = {});

    // Context 0 resolved to the implicit context of the current module, created on first use.
    LONG resolve(LONG context);

    // At the front of the undo list; the context's redo list is dropped.
    void addTask(LONG ownerId, ComPtr<ITEVUndoRedo> task, LONG context);
    // Every entry of the owner, from both lists (the others keep their order).
    void removeAll(LONG ownerId, LONG context);
    // Undoes (redoes) the newest tasks up to and including target; a target not in the list walks
    // the whole list. A task that refuses stops the walk and stays where it is.
    Refusal undoTo(const ITEVUndoRedo* target, LONG context);
    Refusal redoTo(const ITEVUndoRedo* target, LONG context);
    void releaseContext(LONG context);

    const List& undoList(LONG context);
    const List& redoList(LONG context);
    Tasks undoTasks(LONG context) { return tasksOf(undoList(context)); }
    Tasks redoTasks(LONG context) { return tasksOf(redoList(context)); }
    // The newest task's description; none when the list is empty or the task gives none.
    std::optional<QString> undoDescription(LONG context) { return describe(undoList(context)); }
    std::optional<QString> redoDescription(LONG context) { return describe(redoList(context)); }

    LONG newContext() { return m_nextContext++; }
    LONG newTaskId() { return m_nextId++; }

    // For the container's own Undo and Redo commands (implicit context).
    size_t UndoCount() { return undoList(0).size(); }
    size_t RedoCount() { return redoList(0).size(); }
    ComPtr<ITEVUndoRedo> NewestUndo();
    ComPtr<ITEVUndoRedo> NewestRedo();

    // Releases every task of every context (at shut-down, before the modules go).
    void ReleaseAll();

private:
    struct Lists {
        List undo, redo;
    };
    Lists& lists(LONG context) { return m_lists[resolve(context)]; }
    static Refusal walk(List& from, List& to, const ITEVUndoRedo* target, bool undo);
    static Tasks tasksOf(const List& list);
    static std::optional<QString> describe(const List& list);

    std::function<QString()> m_currentModule;
    std::map<LONG, Lists> m_lists;
    std::map<QString, LONG> m_implicit;
    LONG m_nextContext = 1;
    LONG m_nextId = 1;
};

} // namespace Container
