// Deleting rows of the SEP table: the result row belongs to the whole set and goes only with it.
#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include <new>

namespace SepGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

BOOL CSepGridCtrl::DeleteTblRows(short row, BOOL useRow, BOOL undo, long extra)
{
    if (!Grid())
        return FALSE;
    try {
        std::vector<ROWCOL> rows;
        if (useRow) {
            rows.push_back(ROWCOL(row));
        } else {
            for (ROWCOL r : Grid()->GetSelectedRows())
                if (r >= 1)
                    rows.push_back(r);
        }
        QStringList selected;
        Grid()->GetRowSampleIds(rows, selected);
        selected.removeAll(QString());
        const QString result = sepString(IDS_SEP_RESULT_ID);
        const short resultRow = std::max<short>(0, GetRowPosBySampleIdName(result));
        const bool resultSelected = resultRow > 0 && selected.contains(result, Qt::CaseInsensitive);
        // The set's rows still in the table beside the result row.
        int remaining = 0;
        for (ROWCOL r = 1; r <= Grid()->GetRowCount(); ++r)
            if (short(r) != resultRow && !SampleIdAtRow(int(r)).isEmpty())
                ++remaining;
        bool resultGoes = resultSelected;
        if (resultSelected) {
            if (int(selected.size()) - 1 < remaining) {
                showCellMessage(IDS_SEP_RESULT_ROW_KEPT);
                Grid()->ClearSelection();
                return FALSE;
            }
        } else if (resultRow > 0 && int(selected.size()) >= remaining && remaining > 0) {
            // The set's last samples take the result row with them.
            selected.append(result);
            resultGoes = true;
        }
        std::vector<ROWCOL> targets;
        for (const QString& id : selected) {
            const short at = GetRowPosBySampleIdName(id);
            if (at >= 1)
                targets.push_back(ROWCOL(at));
        }
        BOOL done = TRUE;
        {
            const ChangeLock lock(*this);
            if (!targets.empty()) {
                Grid()->ClearSelection();
                for (ROWCOL r : targets)
                    Grid()->SelectRange(TevGrid::CGXRange().SetRows(r));
                done = CPhotoTblCtrl::DeleteTblRows(0, FALSE, undo, extra);
            }
        }
        if (IsAutoFillSelected() && m_nSepSamplesCnt > 1) {
            const int samples = int(selected.size()) - (resultGoes ? 1 : 0);
            m_nSepSamplesCnt = SHORT(std::max(1, m_nSepSamplesCnt - samples));
        }
        tableModified();
        NotifyPagesChanged();
        if (!resultGoes)
            UpdateSepResult(TRUE);
        return done;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("SepGridCtl: DeleteTblRows()."));
        return FALSE;
    }
}

BOOL CSepGridCtrl::DeleteRowHelper(const QString& sampleId)
{
    try {
        if (!sampleIdColumn() || sampleId.isEmpty() || !Grid())
            throw std::bad_alloc();
        const short row = GetRowPosBySampleIdName(sampleId);
        if (row < 1)
            return 0;
        const BOOL result = DeleteTblRows(row, TRUE, TRUE, 0);
        if (GetSampleIdNamesCnt() == 0) {
            if (!SampleIdAtRow(1).isEmpty())
                SetHaveMeasurement(FALSE);
            else
                ClearTableSettings(FALSE);
        }
        ResetUndoState();
        tableModified();
        NotifyPagesChanged();
        const ROWCOL shown = std::min<ROWCOL>(ROWCOL(row), Grid()->GetRowCount());
        if (shown >= 1)
            Grid()->SetCurrentCellView(shown, 1);
        Grid()->Redraw();
        return result;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("SepGridCtl:DeleteRowHelper()."));
    }
    return 0;
}

} // namespace SepGrid
