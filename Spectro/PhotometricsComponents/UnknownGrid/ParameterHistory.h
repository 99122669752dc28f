// The history lines of a change of calibration settings: one line per changed item, with the
// earlier and the new value, worded by the framework for the unknown-sample table; the table's
// history part sends them.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/CalibrationHistory.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableHistory.h"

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

// The unknown-sample table's history lines: its kind's, and a line per changed calibration item.
class CUnknownGridHistory : public PhotoTbl::CTitledTableHistory {
public:
    using CTitledTableHistory::CTitledTableHistory;
    void AddParameterHistory(const PhotoTbl::CHistoryItemList& earlier,
                             const PhotoTbl::CHistoryItemList& changes, int code) override
    {
        for (const QString& line : ParameterHistoryLines(earlier, changes))
            Send(code, QString(), line);
    }
};

} // namespace UnknownGrid
