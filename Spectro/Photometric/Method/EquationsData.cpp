/*
 * Stores a method's equations and tells which names an equation depends on. The list clears its
 * last problem and leaves the streams to EntryListStorage, which calls Serialize for each entry in
 * either direction.
 */
#include "Spectro/Photometric/Method/EquationsData.h"

#include "Spectro/Photometric/Method/EntryListStorage.h"
#include "Spectro/Photometric/Method/MethodStrings.h"

namespace Photometric {

CEquIndividualData::CEquIndividualData() : Unit(methodString(IDS_DEFAULT_UNIT)) {}

QString CEquIndividualData::References(const QString& formula, const QString& pick1, const QString& pick2,
                                       const QString& pick3)
{
    if (!formula.isEmpty())
        return formula;
    QStringList names;
    // Empty picks are skipped, so A1 and A2 without a third give "A1+A2". The plus merely parts
    // the names, so that the result reads like a formula.
    for (const QString& pick : {pick1, pick2, pick3})
        if (!pick.isEmpty())
            names << pick;
    return names.join(u'+');
}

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
    // Must keep the order of the storing branch, since the fields are told apart by position
    // alone.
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
