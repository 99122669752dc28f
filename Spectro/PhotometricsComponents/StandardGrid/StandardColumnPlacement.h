// The standards table's column placement.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TableColumnPlacement.h"

namespace StandardGrid {

class CStandardGridCtrl;

class CStandardColumnPlacement : public PhotoTbl::CTableColumnPlacement {
public:
    explicit CStandardColumnPlacement(CStandardGridCtrl& table);

    // The sample-ID ... concentration columns, then the weight-factor column "Wgt.Factor"; date and
    // time hidden.
    BOOL CreateDefaultColumns() override;
    // Fixed columns once each at the free place; concentration at its place (else 6); wavelength
    // columns after the last wavelength (else concentration) column; factor and equation columns
    // after their own kind, else after the wavelength, else the concentration columns.
    int GetColumnInsertPosition(int kind, int freeColumn) override;
    // While blanks are measured the readings keep the correction of blanks not excluded.
    void UpdateColumnsToDigitFormat(int places) override;

private:
    CStandardGridCtrl& m_standards;
};

} // namespace StandardGrid
