/*
 * Holds a run's events as separately owned items and moves them to and from an archive. The array
 * writes its count and then lets each item serialize itself; reading checks the count first, then
 * builds the items in a local list that replaces the old one at the end.
 */
#include "Spectro/Kinetics/Files/Data/EventList.h"

#include "Spectro/Kinetics/Files/Data/StorageSteps.h"

namespace Kinetics {

IMPLEMENT_SERIAL(CEventItem, CObject, 1)

namespace {

// Two date-times (status and date each) and an empty description.
constexpr quint64 kEventMinBytes = 2 * (4 + 8) + 1;

} // namespace

// Both branches must keep the same field order, since the archive stores no field names.
void CEventItem::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_start << m_end << m_strDescription;
    else
        ar >> m_start >> m_end >> m_strDescription;
}

CEventArray& CEventArray::operator=(const CEventArray& other)
{
    // Without this check, clearing m_events would destroy the very items about to be copied.
    if (this == &other)
        return *this;
    m_events.clear();
    // Each item is duplicated, so the two arrays never share an event.
    for (const auto& e : other.m_events)
        m_events.push_back(std::make_unique<CEventItem>(*e));
    return *this;
}

BOOL CEventArray::AddEvent(const TevUtil::CIntlDateTime& start, const TevUtil::CIntlDateTime& end,
                           const QString& description)
{
    m_events.push_back(std::make_unique<CEventItem>(start, end, description));
    return TRUE;
}

BOOL CEventArray::GetEvent(int index, TevUtil::CIntlDateTime& start, TevUtil::CIntlDateTime& end,
                           QString& description) const
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    const CEventItem& e = *m_events[size_t(index)];
    start = e.GetStartTime();
    end = e.GetEndTime();
    description = e.GetDescription();
    return TRUE;
}

void CEventArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << qint32(m_events.size());
        for (const auto& e : m_events)
            e->Serialize(ar);
        return;
    }
    // An event takes at least 25 bytes, so a count of 4 needs 100 bytes left. Checking this first
    // keeps a damaged count from driving the reserve below.
    const qint32 count = Steps::ReadCheckedCount(ar, kEventMinBytes, "events");
    std::vector<std::unique_ptr<CEventItem>> read;
    read.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        auto item = std::make_unique<CEventItem>();
        item->Serialize(ar);
        read.push_back(std::move(item));
    }
    m_events = std::move(read);
}

} // namespace Kinetics
