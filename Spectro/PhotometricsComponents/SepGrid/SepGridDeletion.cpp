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

void CSepGridCtrl::UnDeleteRowWithRepeats(short row, const QString& sampleId)
{
    if (!Grid() || SampleIdAtRow(row).compare(sampleId, Qt::CaseInsensitive) == 0)
        return;
    const short type = GetDeletedSampleIDType(sampleId);
    if (type == sampleSepResult) {
        UnDeleteRowToTable(sampleId, row, sampleSepResult);
        // Nothing follows the result row.
        const short at = GetRowPosBySampleIdName(sampleId);
        std::vector<ROWCOL> after;
        for (ROWCOL r = ROWCOL(at) + 1; at >= 1 && r <= Grid()->GetRowCount(); ++r)
            if (SampleIdAtRow(int(r)).isEmpty())
                after.push_back(r);
        if (!after.empty())
            Grid()->RemoveRows(after);
        Grid()->SetEntryRowCount(short(Grid()->GetRowCount()));
        SetHaveMeasurement(TRUE);
        m_bHasRowData = TRUE;
        UpdateSepResult(TRUE);
    } else if (m_nRepetitionCount < 2) {
        UnDeleteRowToTable(sampleId, row, sampleValidation);
    } else {
        const ChangeLock lock(*this);
        if (type == sampleAverage) {
            const QString base = BaseSampleName(sampleId);
            const short first = short(row - m_nRepetitionCount);
            UnDeleteRowToTable(base, first, sampleRepeat);
            for (short n = 2; n <= m_nRepetitionCount; ++n)
                UnDeleteRowToTable(QStringLiteral("%1%2%3").arg(base, QStringLiteral("-")).arg(n),
                                   short(first + n - 1), sampleRepeat);
            UnDeleteRowToTable(sampleId, row, sampleAverage);
        } else {
            UnDeleteRowToTable(sampleId, row, -1);
        }
    }
    NotifyPagesChanged();
}

void CSepGridCtrl::ShowRestoredSampleRow(const QString& sampleId, short row)
{
    if (!Grid() || row < 1)
        return;
    MoveSampleCells(sampleId, row);
    for (const auto& node : Columns()) {
        CColumnNode& column = *node;
        if (column.m_bDeleted || column.m_nTablePos < 1 || !column.HasActiveCell(sampleId))
            continue;
        QString text;
        column.GetCellText(row, text);
        if (column.m_nColumnType == colSampleId)
            text = sampleId;
        SetCellText(row, column.m_nTablePos, text);
        if (column.m_nColumnType == colExclude)
            Grid()->SetCellCheckValue(ROWCOL(row), ROWCOL(column.m_nTablePos), !text.isEmpty());
    }
    if (!IsSepResultRow(row))
        UpdateSepResult(TRUE);
}

} // namespace SepGrid
