/*
 * Records the tasks handed to an undo manager before passing them on, and provides undo tasks with
 * scripted results that count their calls and can write them to a journal shared between tasks.
 */
#include "Testing/ContainerFakes/ContainerFakes.h"

namespace Testing {

HRESULT FakeUndoManager::AddTask(LONG ownerId, ITEVUndoRedo* task, LONG context)
{
    // The record holds the resolved context; the base receives it as given.
    added.push_back({ownerId, task, m_manager.resolve(context)});
    return UndoManagerFace::AddTask(ownerId, task, context);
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
