// The factors of a photometric method (kind 2, "Factors"): named numbers, each a factor column of
// the sample table.
#pragma once

#include "Spectro/Photometric/Method/MethodParams.h"

namespace Photometric {

class CFAIndividualData : public CMethodEntry {
public:
    // Header; Name; Value; the last change.
    void Serialize(CArchive& ar) override;

    double Value = 1.0;
    int Fresh = 1; // not stored
};

class CFactorsData : public CMethodParams {
public:
    HRESULT WriteToStorage(IStorage* storage) override;
    HRESULT ReadFromStorage(IStorage* storage) override;

    CEntriesArray<CFAIndividualData> Entries;
};

} // namespace Photometric
