// The arithmetic columns of the data manipulation settings: each combines one wavelength column of
// the sample table with a constant by one of the four operators (WL260.00*1.5). The kind stores
// them as an entry list in the sub-storage "Arithmetic".
#pragma once

#include "Spectro/Photometric/Method/ManipEntryList.h"

namespace Photometric {

class CArithIndividualData : public CManipColumnEntry {
public:
    // Header; Name, SourceColumn, Operator ("+", "-", "*" or "/"); Constant; Fresh; Formula,
    // Equation; the last change.
    void Serialize(CArchive& ar) override;

    double Constant = 0.0;
};

class CArithData : public CManipEntryList<CArithIndividualData> {};

// The digits after the point that a constant needs (from its 16-digit form, trailing zeros
// dropped), at most 9.
int ConstantDecimals(double constant);
// The equation of source, operator and constant ("(WL260.00/(-0.5))"): the constant in the user's
// number format with its decimals, a negative one in parentheses. Empty when one part is empty.
QString ArithmeticFormula(const QString& source, const QString& op, double constant);

} // namespace Photometric
