// The data-set calculation columns of the data manipulation settings: each combines a wavelength
// column of the sample table (source A) with a column copied from another photometric or sample
// file (source B) by one of the four operators. The copied values live in the sample table only;
// the kind stores the entries as an entry list in the sub-storage "Data Set Calculation".
#pragma once

#include "Spectro/Photometric/Method/ManipEntryList.h"

namespace Photometric {

// Source A is the base's source column.
class CDataCalcIndividualData : public CManipColumnEntry {
public:
    // Header; Name, SourceColumn, SourceB, Operator ("+", "-", "*" or "/"), Formula
    // ("(WL260.00-Blank®1)"), Equation; Fresh; the last change.
    void Serialize(CArchive& ar) override;

    QString SourceB; // the copied column's name in the sample table
};

class CDataCalcData : public CManipEntryList<CDataCalcIndividualData> {};

} // namespace Photometric
