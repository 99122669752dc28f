// The repeat rows of the unknown-sample table: a row has all its readings when every wavelength
// column but the external data-set ones shows one; the statistics column's result rows need none.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TitledRepeatRows.h"

namespace UnknownGrid {

class CUnknownGridCtrl;

class CUnknownRepeatRows : public PhotoTbl::CTitledRepeatRows {
public:
    CUnknownRepeatRows(CUnknownGridCtrl& table, const PhotoTbl::TitledTableKind& kind);

    BOOL HasAllWavelengthReadings(short row) override;

private:
    CUnknownGridCtrl& m_unknown;
};

} // namespace UnknownGrid
