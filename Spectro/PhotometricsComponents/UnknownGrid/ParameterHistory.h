// The history lines of a change of calibration settings: one line per changed item, with the
// earlier and the new value, worded by the framework for the unknown-sample table.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/CalibrationHistory.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"

namespace UnknownGrid {

using PhotoTbl::CalibrationItemLabel;

// "Calib. Param." and the detail of each line, in the order the changes are listed.
inline QStringList ParameterHistoryLines(const PhotoTbl::CHistoryItemList& earlier,
                                         const PhotoTbl::CHistoryItemList& changes)
{
    QStringList lines;
    for (const QString& detail : PhotoTbl::CalibrationChangeDetails(PhotoTbl::tableUnknown, earlier, changes))
        lines << PhotoTbl::CalibrationParameterWhat() + QLatin1Char(' ') + detail;
    return lines;
}

} // namespace UnknownGrid
