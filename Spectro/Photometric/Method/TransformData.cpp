#include "Spectro/Photometric/Method/TransformData.h"

#include "Spectro/Photometric/Method/EntryListStorage.h"

namespace Photometric {

void CTransfmIndividualData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreHeader(ar);
        ar << Name << SourceColumn << Operator << Formula << Equation << qint32(Fresh);
        StoreLastChange(ar);
        return;
    }
    const Header header = LoadHeader(ar);
    qint32 fresh = 1;
    ar >> Name >> SourceColumn >> Operator >> Formula >> Equation >> fresh;
    LastChange = LoadLastChange(ar);
    ApplyHeader(header);
    Fresh = fresh;
}

HRESULT CTransformData::WriteToStorage(IStorage* storage)
{
    m_problem.clear();
    return EntryListStorage::Write(storage, Entries, m_problem);
}

HRESULT CTransformData::ReadFromStorage(IStorage* storage)
{
    m_problem.clear();
    const size_t before = Entries.size();
    const HRESULT hr = EntryListStorage::Read(storage, Entries, m_problem);
    for (size_t i = before; i < Entries.size(); ++i)
        AddHistory(Entries[i]->LastChange.GetDateTime(), Entries[i]->LastChange.GetDescription());
    return hr;
}

int CTransformData::CollectHistory(std::vector<CHistoryData>& history)
{
    history.insert(history.end(), History.begin(), History.end());
    return 1;
}

void CTransformData::AddHistoryEntry(const QString& description)
{
    CHistoryData entry;
    entry.SetDescription(description);
    entry.SetDateTimeNow();
    History.push_back(entry);
    Pending = 1;
}

void CTransformData::AddHistory(const QString& dateTime, const QString& description)
{
    CHistoryData entry;
    entry.SetDescription(description);
    entry.SetDateTime(dateTime);
    History.push_back(entry);
    Pending = 1;
}

} // namespace Photometric
