/*
 * Turns an archive exception into the closing words of an error sentence; every cause other than
 * endOfFile counts as damage.
 */
#include "Spectro/ModuleFramework/FileFault.h"

namespace Spectrum {

QString ArchiveFaultReason(const CArchiveException& e)
{
    QString why = e.m_cause == CArchiveException::endOfFile ? QStringLiteral("ends too early")
                                                            : QStringLiteral("is damaged");
    if (!e.m_strDetail.isEmpty())
        why += QStringLiteral(" (%1)").arg(e.m_strDetail);
    return why;
}

} // namespace Spectrum
