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

void CSepGridCtrl::AddColumnHistory(const QString& name, int kind)
{
    SendHistoryUpdate(kind, name, sepString(IDS_SEP_COLUMN));
}

void CSepGridCtrl::ClearAllSamples()
{
    if (!IsTokenEnabled(0))
        return;
    SetEventFlag(FALSE);
    {
        const ChangeLock lock(*this);
        QStringList ids;
        GetSampleIdNames(ids);
        CColumnNode* idColumn = FindColumnByType(colSampleId);
        for (const QString& id : ids) {
            if (!idColumn || idColumn->GetCellDeleteStatus(id))
                continue;
            const short row = GetRowPosBySampleIdName(id);
            if (row >= 1)
                DeleteTblRows(row, TRUE, FALSE, 0);
        }
        ClearTableSettings(TRUE);
        SendHistoryUpdate(6, sepString(IDS_SEP_ROW_DATA), QString());
    }
    if (Grid())
        Grid()->Redraw();
    SetEventFlag(TRUE);
    emit RecalibratedTable();
}

void CSepGridCtrl::ClearTableSettings(BOOL full)
{
    if (Grid() && Grid()->GetRowCount() == 0)
        SetCurrentEntryRow(1);
    CPhotoTblCtrl::ClearTableSettings(full);
    if (full) {
        ResetTableState();
        m_nSepSamplesCnt = 2;
        NotifyPagesChanged();
    }
}

} // namespace SepGrid
