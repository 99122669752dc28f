// The clearing of the SEP table's rows.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

namespace SepGrid {

using namespace PhotoTbl;

void CSepRowOperations::ClearTableSettings(BOOL full)
{
    if (m_table.Grid() && m_table.Grid()->GetRowCount() == 0)
        m_table.SetCurrentEntryRow(1);
    CTableRowOperations::ClearTableSettings(full);
    if (full) {
        ResetTableState();
        m_table.Sep().SetSampleCount(CSepCalculation::kNewSetSize);
        m_table.Presentation().NotifyPagesChanged();
    }
}

void CSepGridCtrl::ClearTable()
{
    // Emptied before its first showing, the table makes its window first (once): it then has its
    // grid to empty, and the showing does not set it up again.
    OnCreate();
    {
        const ChangeLock lock(*this);
        TitledRows().EmptyGrid();
        Placement().DeleteAllColumns();
        SetStoredGridRows(1);
        SetCurrentEntryRow(0);
        CreateGrid(FALSE);
        Sep().SetSampleCount(CSepCalculation::kNewSetSize);
        RowOperations().ResetTable();
        Model().Calibration() = CTableCalibrationData();
        Storage().SetCalibrationDataFlag(FALSE);
        // The curve's column went with the columns: new settings are taken as the first ones.
        SetCurveColumnName(QString());
        Presentation().NotifyPagesChanged();
        RowOperations().ClearTableSettings(TRUE);
    }
    if (Grid())
        Grid()->Redraw();
}

} // namespace SepGrid
