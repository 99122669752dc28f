// The transform columns of the data manipulation settings: each applies one conversion (the
// reciprocal, the decimal logarithm, T% to Abs, Abs to T% or Kubelka-Munk) to one wavelength column
// of the sample table. The kind stores them as an entry list in the sub-storage "Transforms".
#pragma once

#include "Spectro/Photometric/Method/ManipEntryList.h"

namespace Photometric {

class CTransfmIndividualData : public CManipColumnEntry {
public:
    // Header; Name, SourceColumn, Operator ("1/Y", "T%->Abs"), Formula, Equation (inv(WL1)); Fresh;
    // the last change.
    void Serialize(CArchive& ar) override;
};

class CTransformData : public CManipEntryList<CTransfmIndividualData> {};

} // namespace Photometric
