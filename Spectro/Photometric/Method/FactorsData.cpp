/*
 * Stores a method's factors through EntryListStorage, each as a name and a value between a header
 * and its last change.
 */
#include "Spectro/Photometric/Method/FactorsData.h"

#include "Spectro/Photometric/Method/EntryListStorage.h"

namespace Photometric {

void CFAIndividualData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreHeader(ar);
        ar << Name << Value;
        StoreLastChange(ar);
        return;
    }
    ApplyHeader(LoadHeader(ar));
    // The order must match the storing branch, as the archive tells fields apart by position.
    ar >> Name >> Value;
    LastChange = LoadLastChange(ar);
}

HRESULT CFactorsData::WriteToStorage(IStorage* storage)
{
    m_problem.clear();
    return EntryListStorage::Write(storage, Entries, m_problem);
}

HRESULT CFactorsData::ReadFromStorage(IStorage* storage)
{
    m_problem.clear();
    return EntryListStorage::Read(storage, Entries, m_problem);
}

} // namespace Photometric
