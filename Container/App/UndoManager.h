// The container's undo history: one undo and one redo list per context for the whole process.
// Context 0 stands for the implicit context of the current module (the module whose window opened
// last); implicit contexts draw their numbers from the task-id counter. User-interface thread only.
#pragma once

#include "Container/Interfaces/ITEVUndoManager.h"
#include "Platform/Base/Export.h"
#include "Platform/Com/Runtime.h"

#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace Container {

// An enumerator over a copy of a list, newest first. Next hands out nothing when fewer tasks are
// left than asked for; Skip that reaches the end stays where it is.
class ORVEXA_EXPORT CEnumTEVUndoRedo final : public IEnumTEVUndoRedo {
public:
    explicit CEnumTEVUndoRedo(std::vector<ComPtr<ITEVUndoRedo>> tasks);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Next(ULONG count, ITEVUndoRedo** tasks, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumTEVUndoRedo** out) override;

private:
    ~CEnumTEVUndoRedo() = default;
    ULONG m_refs = 0;
    size_t m_pos = 0;
    std::vector<ComPtr<ITEVUndoRedo>> m_tasks;
};

class ORVEXA_EXPORT UndoManager {
public:
    // currentModule names the module whose implicit context 0 stands for.
    explicit UndoManager(std::function<QString()> currentModule);

    HRESULT AddTask(LONG ownerId, ITEVUndoRedo* task, LONG context);
    HRESULT RemoveAll(LONG ownerId, LONG context);
    HRESULT UndoTo(ITEVUndoRedo* task, LONG context);
    HRESULT RedoTo(ITEVUndoRedo* task, LONG context);
    HRESULT ReleaseContext(LONG context);
    HRESULT EnumUndo(IEnumTEVUndoRedo** out, LONG context);
    HRESULT EnumRedo(IEnumTEVUndoRedo** out, LONG context);
    HRESULT GetUndoDescription(BSTR* text, LONG context);
    HRESULT GetRedoDescription(BSTR* text, LONG context);
    HRESULT NewContext(LONG* context);
    HRESULT NewTaskId(LONG* id);

    // For the container's own Undo and Redo commands (implicit context).
    size_t UndoCount() { return lists(0).undo.size(); }
    size_t RedoCount() { return lists(0).redo.size(); }
    ComPtr<ITEVUndoRedo> NewestUndo();
    ComPtr<ITEVUndoRedo> NewestRedo();

    // Releases every task of every context (at shut-down, before the modules go).
    void ReleaseAll();

private:
    struct Entry {
        LONG owner;
        ComPtr<ITEVUndoRedo> task;
    };
    struct Lists {
        std::deque<Entry> undo, redo; // front: newest
    };
    Lists& lists(LONG context);
    static HRESULT walk(std::deque<Entry>& from, std::deque<Entry>& to, ITEVUndoRedo* target, bool undo);
    static HRESULT enumerate(const std::deque<Entry>& list, IEnumTEVUndoRedo** out);
    static HRESULT describe(const std::deque<Entry>& list, BSTR* text);

    std::function<QString()> m_currentModule;
    std::map<LONG, Lists> m_lists;
    std::map<QString, LONG> m_implicit;
    LONG m_nextContext = 1;
    LONG m_nextId = 1;
};

} // namespace Container
