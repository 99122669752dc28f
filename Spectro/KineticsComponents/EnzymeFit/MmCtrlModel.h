// The enzyme analysis control's own settings, apart from the data its tables hold: the decimal
// places of the tables' numbers (the tables and the Km/Vmax dialog read them as CDecimal_callback),
// the concentration unit, the data-set name format, the category id its reports carry, and the
// active table with the data set the stored properties name. Plain data: the control refreshes its
// tables and marks itself modified around every change.
#pragma once

#include "Spectro/KineticsComponents/EnzymeFit/EnzymeCallbacks.h"

#include <QString>

namespace EnzymeFit {

// The decimal places by their place in the settings (the order of the stored properties' array).
enum DecimalPlace : int {
    DpSubstrate,
    DpInhibitor,
    DpVelocity,
    DpX,
    DpY,
    DpVmax,
    DpK,
    DpKI,
    DpKm,
    DpSlope,
    DpR2,
    kDecimalPlaceCount
};

class CMmCtrlModel final : public CDecimal_callback {
public:
    SHORT Decimals(int which) const { return m_dp[which]; }
    void SetDecimals(int which, SHORT digits) { m_dp[which] = digits; }
    // The place itself, for the property exchange that reads and writes it.
    SHORT& DecimalsRef(int which) { return m_dp[which]; }

    short GetSubstrateDecimals() override { return m_dp[DpSubstrate]; }
    short GetInhibitorDecimals() override { return m_dp[DpInhibitor]; }
    short GetVelocityDecimals() override { return m_dp[DpVelocity]; }
    short GetXDecimals() override { return m_dp[DpX]; }
    short GetYDecimals() override { return m_dp[DpY]; }
    short GetVmaxDecimals() override { return m_dp[DpVmax]; }
    short GetKDecimals() override { return m_dp[DpK]; }
    short GetKIDecimals() override { return m_dp[DpKI]; }
    short GetKmDecimals() override { return m_dp[DpKm]; }
    short GetSlopeDecimals() override { return m_dp[DpSlope]; }
    short GetR2Decimals() override { return m_dp[DpR2]; }

    QString concentrationUnit;
    SHORT datasetFormat = 0;
    SHORT categoryId = 1;
    // The shown table's index, -1 for none (also the stored one until the windows take it).
    int activeTable = -1;
    // Kept only from property exchange to the windows' selection.
    QString activeDataset;

private:
    SHORT m_dp[kDecimalPlaceCount] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
};

} // namespace EnzymeFit
