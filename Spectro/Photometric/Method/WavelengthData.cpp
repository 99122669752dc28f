/*
 * Stores and loads the wavelength list with its two acquisition modes. Both directions hand
 * EntryListStorage the entries, the problem record (cleared first) and a callback for the modes.
 * The storing and loading branches have to name the fields in the same order.
 */
#include "Spectro/Photometric/Method/WavelengthData.h"

#include "Spectro/Photometric/Method/EntryListStorage.h"

namespace Photometric {

CWLIndividualData::CWLIndividualData() = default;

void CWLIndividualData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // This changes the object too: a point at 500 whose end is still 400 leaves here with 500
        // in both fields.
        if (Kind == 0)
            WavelengthEnd = Wavelength;
        StoreHeader(ar);
        ar << Name << TypeText << qint32(Kind) << RangeText << qint32(RangeType) << Wavelength
           << WavelengthEnd << qint32(Fresh);
        StoreLastChange(ar);
        return;
    }
    ApplyHeader(LoadHeader(ar));
    qint32 kind, rangeType, fresh;
    ar >> Name >> TypeText >> kind >> RangeText >> rangeType >> Wavelength >> WavelengthEnd >> fresh;
    Kind = kind;
    RangeType = rangeType;
    Fresh = fresh;
    LastChange = LoadLastChange(ar);
}

CWLData::CWLData() = default;

CWLData::CWLData(const CWLData& other)
    : CMethodParams(other), StdAcquireMode(other.StdAcquireMode), SampleAcquireMode(other.SampleAcquireMode)
{
    for (const auto& entry : other.Entries)
        Entries.push_back(std::make_unique<CWLIndividualData>(*entry));
}

HRESULT CWLData::WriteToStorage(IStorage* storage)
{
    m_problem.clear();
    return EntryListStorage::Write(storage, Entries, m_problem, [this](CArchive& ar) {
        ar << qint32(StdAcquireMode) << qint32(SampleAcquireMode);
    });
}

HRESULT CWLData::ReadFromStorage(IStorage* storage)
{
    m_problem.clear();
    return EntryListStorage::Read(storage, Entries, m_problem, [this](CArchive& ar) {
        qint32 standards, samples;
        ar >> standards >> samples;
        StdAcquireMode = standards;
        // The stored sample mode is taken from the archive even when it is dropped, so whatever is
        // read next starts at the right place.
        if (!StandardsOnly)
            SampleAcquireMode = samples;
    });
}

} // namespace Photometric
