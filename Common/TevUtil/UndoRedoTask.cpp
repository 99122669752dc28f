#include "Common/TevUtil/UndoRedoTask.h"

#include "Platform/Resources/Resources.h"

namespace TevUtil {

const CRuntimeClass CTevUndoRedoTask::classCTevUndoRedoTask{"CTevUndoRedoTask", int(sizeof(CTevUndoRedoTask)),
                                                            0xFFFFu, nullptr, RUNTIME_CLASS(CObject)};

const CRuntimeClass* CTevUndoRedoTask::GetRuntimeClass() const
{
    return &classCTevUndoRedoTask;
}

HRESULT CTevUndoRedoTask::GetDescription(QString* text)
{
    if (!text)
        return E_POINTER;
    return GetDescription(*text);
}

HRESULT CTevUndoRedoTask::GetDescription(QString& text)
{
    if (m_nDescriptionId != 0) {
        if (!Platform::Resources::loadString(m_nDescriptionId, text))
            text.clear();
    } else {
        text = m_strDescription;
    }
    return text.isEmpty() ? E_FAIL : S_OK;
}

} // namespace TevUtil
