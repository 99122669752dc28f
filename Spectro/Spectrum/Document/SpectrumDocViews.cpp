/*
 * Forwards to callbacks installed from outside; the QPointer clears itself when the view is
 * destroyed, so ShowMethod then calls nothing.
 */
#include "Spectro/Spectrum/Document/SpectrumDocViews.h"

#include "Spectro/Spectrum/Document/SpectrumDoc.h"

namespace Spectrum {

void CDocumentViews::ShowMethod(CMemoryStorage* method) const
{
    if (m_pActiveView && m_showMethod)
        m_showMethod(method);
}

QString CDocumentViews::GetActiveViewName() const
{
    if (!m_doc.GetReportMaker() || !m_activeViewName)
        return QString();
    return m_activeViewName();
}

} // namespace Spectrum
