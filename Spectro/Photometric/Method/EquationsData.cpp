#include "Spectro/Photometric/Method/EquationsData.h"

#include "Spectro/Photometric/Method/EntryListStorage.h"
#include "Spectro/Photometric/Method/MethodStrings.h"

namespace Photometric {

CEquIndividualData::CEquIndividualData() : Unit(methodString(IDS_DEFAULT_UNIT)) {}

void CEquIndividualData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreHeader(ar);
        ar << Name << Formula << EquationText << OperatorText << Kind << Unit << Wavelength1Name
           << Wavelength2Name << Wavelength3Name;
        StoreLastChange(ar);
        return;
    }
    ApplyHeader(LoadHeader(ar));
    ar >> Name >> Formula >> EquationText >> OperatorText >> Kind >> Unit >> Wavelength1Name >>
        Wavelength2Name >> Wavelength3Name;
    LastChange = LoadLastChange(ar);
}

HRESULT CEquationsData::WriteToStorage(IStorage* storage)
{
    m_problem.clear();
    return EntryListStorage::Write(storage, Entries, m_problem);
}

HRESULT CEquationsData::ReadFromStorage(IStorage* storage)
{
    m_problem.clear();
    return EntryListStorage::Read(storage, Entries, m_problem);
}

} // namespace Photometric
