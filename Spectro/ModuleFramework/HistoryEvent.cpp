/*
 * Builds, archives and compares history records; both branches of Serialize must name the fields
 * in the same order, because the archive holds nothing that tells them apart.
 */
#include "Spectro/ModuleFramework/HistoryEvent.h"

namespace Spectrum {

IMPLEMENT_SERIAL(CHistoryEvent, CObject, 0)

CHistoryEvent::CHistoryEvent(int number, DATE time, int source, const QString& user,
                             const QString& description)
    : m_nNumber(number), m_time(time), m_nSource(source), m_strUser(user), m_strDescription(description)
{
}

void CHistoryEvent::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_nNumber << m_time << m_nSource << m_strUser << m_strDescription;
    else
        ar >> m_nNumber >> m_time >> m_nSource >> m_strUser >> m_strDescription;
}

bool CHistoryEvent::operator==(const CHistoryEvent& o) const
{
    // The raw date and its status both count, so a null and an invalid time differ.
    return m_nNumber == o.m_nNumber && m_time.m_dt == o.m_time.m_dt && m_time.m_status == o.m_time.m_status &&
           m_nSource == o.m_nSource && m_strUser == o.m_strUser && m_strDescription == o.m_strDescription;
}

} // namespace Spectrum
