// The unknown-sample table's column placement: its result columns go after their own kind (else
// after the equation, wavelength or concentration columns), its time and date columns are hidden
// from the start, and its digits leave pass/fail texts and blank corrections as they are.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TableColumnPlacement.h"

namespace UnknownGrid {

class CUnknownGridCtrl;

class CUnknownColumnPlacement : public PhotoTbl::CTableColumnPlacement {
public:
    explicit CUnknownColumnPlacement(CUnknownGridCtrl& table);

    BOOL CreateDefaultColumns() override;
    BOOL HasStatisticsColumns() override;
    short FindGridColumnOfType(short kind) override;
    int GetColumnInsertPosition(int kind, int freeColumn) override;
    void UpdateColumnsToDigitFormat(int places) override;

private:
    CUnknownGridCtrl& m_unknown;
};

} // namespace UnknownGrid
