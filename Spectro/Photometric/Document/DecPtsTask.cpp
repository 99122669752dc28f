/*
 * Keeps both counts of a decimal places change, so undo and redo each apply a fixed count through
 * the document. If the document has gone nothing is applied, and the step still answers S_OK.
 */
#include "Spectro/Photometric/Document/DecPtsTask.h"

#include "Spectro/Photometric/Document/PhotoDoc.h"

namespace Photometric {

CDecPtsTask::CDecPtsTask(CPhotoDoc* document, int kind, int newCount, int oldCount,
                         const QString& description)
    : CTevUndoRedoTask(description.toUtf8().constData()), m_pDocument(document), m_nKind(kind),
      m_nNewCount(newCount), m_nOldCount(oldCount)
{
    m_bValid = true;
}

HRESULT CDecPtsTask::Undo()
{
    if (m_pDocument)
        m_pDocument->ApplyDecimalPoints(m_nKind, m_nOldCount);
    return S_OK;
}

HRESULT CDecPtsTask::Redo()
{
    if (m_pDocument)
        m_pDocument->ApplyDecimalPoints(m_nKind, m_nNewCount);
    return S_OK;
}

} // namespace Photometric
