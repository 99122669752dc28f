// The base of every undoable change: it reverses and repeats the change, describes it for the
// Edit menu and the undo lists, and reaches the container's undo manager as ITEVUndoRedo.
#pragma once

#include "Container/Interfaces/ITEVUndoRedo.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Base/Export.h"

#include <QString>

namespace TevUtil {

// A new task holds one reference; the undo manager adds its own. The task deletes itself with the
// last release. While any task lives, the library that created it stays loaded: the constructors
// and the destructor are inline so that they lock the module of the library deriving from it.
class ORVEXA_EXPORT CTevUndoRedoTask : public Platform::Com::ComObject<ITEVUndoRedo>, public CObject {
public:
    explicit CTevUndoRedoTask(const char* description)
        : m_strDescription(description ? QString::fromUtf8(description) : QString()),
          m_module(&Platform::Com::thisModule())
    {
        m_module->lock();
        AddRef();
    }
    explicit CTevUndoRedoTask(UINT descriptionId)
        : m_nDescriptionId(descriptionId), m_module(&Platform::Com::thisModule())
    {
        m_module->lock();
        AddRef();
    }

    bool IsValid() const { return m_bValid; }
    // Both forms, so that a non-const task tests its flag rather than its interface pointer.
    explicit operator bool() const { return m_bValid; }
    explicit operator bool() { return m_bValid; }
    // The task's interface, without a reference.
    operator ITEVUndoRedo*() { return this; }

    const CRuntimeClass* GetRuntimeClass() const override;
    static const CRuntimeClass classCTevUndoRedoTask;
    static const CRuntimeClass* GetThisClass() { return &classCTevUndoRedoTask; }

    // ITEVUndoRedo: slots 3 to 5 call the task's own operations.
    HRESULT GetDescription(QString* text) final;
    HRESULT Redo() override = 0;
    HRESULT Undo() override = 0;

protected:
    ~CTevUndoRedoTask() override { m_module->unlock(); }

    // The description: the string resource when an id was given (along the resource chain, so a
    // language library applies), else the text; E_FAIL when it is empty.
    virtual HRESULT GetDescription(QString& text);

    bool m_bValid = false; // set by derived classes when the task is usable

private:
    QString m_strDescription;
    UINT m_nDescriptionId = 0;
    Platform::Com::ServerModule* m_module;
};

} // namespace TevUtil
