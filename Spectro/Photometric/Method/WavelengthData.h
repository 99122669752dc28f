// The wavelength list of a photometric method (kind 1, "Wavelengths"): points and ranges, each a
// wavelength column of the tables.
#pragma once

#include "Spectro/Photometric/Method/MethodParams.h"

namespace Photometric {

class CWLIndividualData : public CMethodEntry {
public:
    CWLIndividualData();

    // Header; Name, TypeText; Kind; RangeText; RangeType; Wavelength, WavelengthEnd; Fresh; the last
    // change. A point is stored with WavelengthEnd equal to Wavelength.
    void Serialize(CArchive& ar) override;

    QString TypeText;             // "Point" or "Range"
    int Kind = 0;                 // 0 point, 1 range
    double Wavelength = 800.0;    // nm: the point, or the range's start
    double WavelengthEnd = 400.0; // nm: the range's end
    QString RangeText;            // "Peak", "Valley", "Max", "Min", "Area"
    int RangeType = 0;            // 0 Peak, 1 Valley, 2 Max, 3 Min, 4 Area
    int Fresh = 1;                // cleared when the user selects the entry
};

class CWLData : public CMethodParams {
public:
    CWLData();
    CWLData(const CWLData& other); // deep: every entry copied

    // The entry-list storage, the names stream led by the two acquisition modes; in standards-only
    // mode the stored sample mode is read and dropped.
    HRESULT WriteToStorage(IStorage* storage) override;
    HRESULT ReadFromStorage(IStorage* storage) override;

    CEntriesArray<CWLIndividualData> Entries;
    int StdAcquireMode = 1; // 1 instrument, 0 user entry
    int SampleAcquireMode = 1;
};

} // namespace Photometric
