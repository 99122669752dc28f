// Calibration settings of the standards table and its history texts.
#include "Spectro/PhotometricsComponents/PhotoTbl/CalibrationHistory.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardHistory.h"

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

// ---- history ----

void CStandardGridHistory::AddParameterHistory(const CHistoryItemList& earlier,
                                               const CHistoryItemList& changes, int)
{
    // One HistoryUpdate goes out for each detail, so three changed settings give three lines and
    // no difference gives none. The two-argument arg() fills both places in one pass, so a "%2"
    // within the first text would not be replaced.
    for (const QString& detail : CalibrationChangeDetails(tableStandards, earlier, changes))
        emit m_table.HistoryUpdate(
            QStringLiteral("%1 - Modified %2").arg(CalibrationParameterWhat(), detail));
}

} // namespace StandardGrid
