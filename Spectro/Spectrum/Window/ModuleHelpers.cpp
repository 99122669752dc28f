/*
 * Lets the undo manager switch the decimal places back and forth: undo and redo both go through
 * apply, with the old or the new pair, which stores the values and then updates the panes.
 */
#include "Spectro/Spectrum/Window/ModuleHelpers.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

namespace Spectrum {

// Creating the task changes nothing in the document; the settings page applies the new values
// itself.
CDecPtsTask::CDecPtsTask(CSpectrumDoc* document, int newX, int oldX, int newY, int oldY,
                         const char* description)
    : CTevUndoRedoTask(description), m_nNewXDecimals(newX), m_nOldXDecimals(oldX), m_nNewYDecimals(newY),
      m_nOldYDecimals(oldY), m_pDocument(document)
{
    m_bValid = true;
}

HRESULT CDecPtsTask::Undo()
{
    return apply(m_nOldXDecimals, m_nOldYDecimals);
}

HRESULT CDecPtsTask::Redo()
{
    return apply(m_nNewXDecimals, m_nNewYDecimals);
}

// Both axes are written even if one of them changed, since the task keeps complete pairs.
HRESULT CDecPtsTask::apply(int x, int y)
{
    // The document may have closed while the task waited in the container's lists.
    if (!m_pDocument)
        return S_OK;
    m_pDocument->SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("XDecimals"), DWORD(x));
    m_pDocument->SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("YDecimals"), DWORD(y));
    m_pDocument->GetDocumentPanes().SetDecimals(x, y);
    return S_OK;
}

} // namespace Spectrum
