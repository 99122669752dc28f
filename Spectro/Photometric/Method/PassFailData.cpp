/*
 * Stores one pass/fail criterion field by field and passes the whole list of criteria to
 * EntryListStorage, which reports trouble through m_problem.
 */
#include "Spectro/Photometric/Method/PassFailData.h"

#include "Spectro/Photometric/Method/EntryListStorage.h"

namespace Photometric {

void CPFIndividualData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreHeader(ar);
        // The stream carries no field names, so this order must match the loading branch below
        // exactly; a field added to one side only would shift everything after it.
        ar << Name << SelectedColumn << SelectedOperator << Formula << Equation << PassText << FailText;
        StoreTexts(ar, ReferencedColumns);
        StoreLastChange(ar);
        return;
    }
    ApplyHeader(LoadHeader(ar));
    ar >> Name >> SelectedColumn >> SelectedOperator >> Formula >> Equation >> PassText >> FailText;
    ReferencedColumns.append(LoadTexts(ar));
    LastChange = LoadLastChange(ar);
}

HRESULT CPassFailData::WriteToStorage(IStorage* storage)
{
    m_problem.clear();
    return EntryListStorage::Write(storage, Entries, m_problem);
}

HRESULT CPassFailData::ReadFromStorage(IStorage* storage)
{
    m_problem.clear();
    return EntryListStorage::Read(storage, Entries, m_problem);
}

} // namespace Photometric
