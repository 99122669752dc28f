// The history lines of the standards table: those of its kind, and one "Calib. Param." line per
// changed calibration item with a label.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TableHistory.h"

namespace StandardGrid {

class CStandardGridHistory : public PhotoTbl::CTitledTableHistory {
public:
    using CTitledTableHistory::CTitledTableHistory;
    void AddParameterHistory(const PhotoTbl::CHistoryItemList& earlier,
                             const PhotoTbl::CHistoryItemList& changes, int code) override;
};

} // namespace StandardGrid
