// The base of every undoable change: it reverses and repeats the change, describes it for the
// Edit menu and the undo lists, and reaches the container's undo manager as ITEVUndoRedo.
#pragma once

#include "Container/Interfaces/ITEVUndoRedo.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Base/Export.h"
#include "Platform/Resources/Resources.h"

#include <QString>

#include <atomic>

namespace TevUtil {

// A new task holds one reference; the undo manager adds its own through the interface. The task
// deletes itself with the last release.
//
// The task remembers the library that created it: while any task lives, that library stays
// loaded (the constructors and the destructor are inline, so they lock the module of the library
// deriving from this class), and every interface call runs with the resource handle that was
// current when the task was made, so that descriptions come from the creator's language library
// even when the container asks for them.
class ORVEXA_EXPORT CTevUndoRedoTask : public CObject {
public:
    explicit CTevUndoRedoTask(const char* description)
        : m_strDescription(description ? QString::fromUtf8(description) : QString())
    {
        m_module->lock();
    }
    explicit CTevUndoRedoTask(UINT descriptionId) : m_nDescriptionId(descriptionId) { m_module->lock(); }
    CTevUndoRedoTask(const CTevUndoRedoTask&) = delete;
    CTevUndoRedoTask& operator=(const CTevUndoRedoTask&) = delete;

    bool IsValid() const { return m_bValid; }
    // Both forms, so that a non-const task tests its flag rather than its interface pointer.
    explicit operator bool() const { return m_bValid; }
    explicit operator bool() { return m_bValid; }
    // The task's interface, without a reference.
    operator ITEVUndoRedo*() { return &m_xUndoRedo; }

    // The reference count that the interface shares.
    ULONG AddRef() { return ++m_refs; }
    ULONG Release();
    ULONG refCount() const { return m_refs; }

    const CRuntimeClass* GetRuntimeClass() const override;
    static const CRuntimeClass classCTevUndoRedoTask;
    static const CRuntimeClass* GetThisClass() { return &classCTevUndoRedoTask; }

    virtual HRESULT Undo() = 0;
    virtual HRESULT Redo() = 0;

protected:
    ~CTevUndoRedoTask() override { m_module->unlock(); }

    // The description: the string resource when an id was given (along the resource chain, so a
    // language library applies), else the text; E_FAIL when it is empty.
    virtual HRESULT GetDescription(QString& text);

    bool m_bValid = false; // set by derived classes when the task is usable

private:
    // ITEVUndoRedo for the task: slots 3 to 5 call GetDescription, Redo and Undo.
    class ORVEXA_EXPORT XUndoRedo final : public ITEVUndoRedo {
    public:
        explicit XUndoRedo(CTevUndoRedoTask* task) : m_task(task) {}
        HRESULT QueryInterface(REFIID riid, void** ppv) override;
        ULONG AddRef() override;
        ULONG Release() override;
        HRESULT GetDescription(QString* text) override;
        HRESULT Redo() override;
        HRESULT Undo() override;

    private:
        CTevUndoRedoTask* m_task;
    };

    QString m_strDescription;
    UINT m_nDescriptionId = 0;
    XUndoRedo m_xUndoRedo{this};
    std::atomic<ULONG> m_refs{1};
    Platform::Com::ServerModule* m_module = &Platform::Com::thisModule();
    Platform::Resources::ResourceHandle m_resources = Platform::Resources::currentResourceHandle();
};

} // namespace TevUtil
