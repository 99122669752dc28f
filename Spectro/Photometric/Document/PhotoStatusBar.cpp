// The photometer status bar's texts and controls.
#include "Spectro/Photometric/Document/PhotoStatusBar.h"

#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

// False covers two cases: no bar is attached, or SetText answered with anything but S_OK, S_FALSE
// included.
bool CPhotoStatusBar::SetStatusBarText(UINT id)
{
    if (!m_pPhotometerStatus)
        return false;
    QString text = documentString(id);
    // The document's own strings are asked first; an id they give no text for is looked up in the
    // photometric library's, so the document's text wins where both have one.
    if (text.isEmpty())
        text = photometricString(id);
    return m_pPhotometerStatus->SetText(text) == S_OK;
}

void CPhotoStatusBar::EnableStatusBarControls()
{
    if (m_pPhotometerStatus)
        m_pPhotometerStatus->EnableControls(TRUE);
}

BOOL CPhotoStatusBar::AnyTableHasMeasuredData()
{
    return (m_doc.GetStandardGrid() && m_doc.GetStandardGrid()->HaveMeasuredData()) ||
                   (m_doc.GetSampleGrid() && m_doc.GetSampleGrid()->HaveMeasuredData()) ||
                   (m_doc.GetSepGrid() && m_doc.GetSepGrid()->HaveMeasuredData())
               ? TRUE
               : FALSE;
}

void CPhotoStatusBar::UpdateStatusBarControls()
{
    // All three grids must exist before the lock is decided; with one missing, the controls keep
    // the state they had.
    if (!m_pPhotometerStatus || !m_doc.GetStandardGrid() || !m_doc.GetSampleGrid() || !m_doc.GetSepGrid())
        return;
    m_pPhotometerStatus->EnableControls(AnyTableHasMeasuredData() ? FALSE : TRUE);
}

} // namespace Photometric
