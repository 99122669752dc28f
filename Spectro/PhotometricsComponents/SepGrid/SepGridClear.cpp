// The SEP table's history texts and the clearing of its rows.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

namespace SepGrid {

using namespace PhotoTbl;

void CSepGridCtrl::SendHistoryUpdate(int action, const QString& target, const QString& detail)
{
    const QString verb = sepHistoryVerb(action);
    const QString text = target.isEmpty() ? sepString(IDS_SEP_HISTORY).arg(verb, detail)
                                          : sepString(IDS_SEP_HISTORY_NAMED).arg(verb, target, detail);
    emit HistoryUpdate(text);
}

void CSepGridCtrl::AddRowHistory(const QString& sampleId, int kind)
{
    SendHistoryUpdate(kind, sampleId, sepString(IDS_SEP_ROW));
}

void CSepGridCtrl::AddCellChangeHistory(int action, short kind, const QString& sampleId,
                                        const QString& columnName, const QString& before,
                                        const QString& after)
{
    QString detail;
    if (kind == 0)
        detail = QStringLiteral("%1 %2").arg(sepString(IDS_SEP_ROW),
                                             sepString(IDS_SEP_ID_CHANGE).arg(before, after));
    else if (kind >= 6 && kind <= 8)
        detail = QStringLiteral("%1(%2)/%3(%4) %5")
                     .arg(sampleId, sepString(IDS_SEP_ROW), columnName, sepString(IDS_SEP_CELL_COLUMN),
                          sepString(IDS_SEP_DATA_CHANGE).arg(before, after));
    SendHistoryUpdate(action, QString(), detail);
}

void CSepGridCtrl::AddColumnHistory(const QString& name, int kind)
{
    SendHistoryUpdate(kind, name, sepString(IDS_SEP_COLUMN));
}

void CSepGridCtrl::ClearAllSamples()
{
    if (!IsTokenEnabled(0))
        return;
    EntryState().SetEventFlag(FALSE);
    {
        const ChangeLock lock(*this);
        Model().ForEachUndeletedSampleRow(
            [this](const QString&, short row) { DeleteTblRows(row, TRUE, FALSE, 0); });
        ClearTableSettings(TRUE);
        SendHistoryUpdate(6, sepString(IDS_SEP_ROW_DATA), QString());
    }
    if (Grid())
        Grid()->Redraw();
    EntryState().SetEventFlag(TRUE);
    emit RecalibratedTable();
}

void CSepGridCtrl::ClearTableSettings(BOOL full)
{
    if (Grid() && Grid()->GetRowCount() == 0)
        RepeatState().SetCurrentEntryRow(1);
    CPhotoTblCtrl::ClearTableSettings(full);
    if (full) {
        ResetTableState();
        m_nSepSamplesCnt = 2;
        NotifyPagesChanged();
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
        EntryState().SetGridRows(1);
        RepeatState().SetCurrentEntryRow(0);
        CreateGrid(FALSE);
        m_nSepSamplesCnt = 2;
        ResetTable();
        Model().Calibration() = CTableCalibrationData();
        Storage().SetCalibrationDataFlag(FALSE);
        // The curve's column went with the columns: new settings are taken as the first ones.
        EntryState().SetCurveColumnName(QString());
        NotifyPagesChanged();
        ClearTableSettings(TRUE);
    }
    if (Grid())
        Grid()->Redraw();
}

} // namespace SepGrid
