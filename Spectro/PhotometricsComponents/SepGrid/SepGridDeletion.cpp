// Deleting rows of the SEP table: the result row belongs to the whole set and goes only with it.
#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include <algorithm>
#include <functional>
#include <new>
#include <optional>

namespace SepGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

// Grid rows removed bottom-up, one removal per run of neighbouring rows, so that the rows still to
// go keep their places and the rows below are renumbered once per run.
void removeRowRuns(CTblGrid& grid, std::vector<ROWCOL> rows)
{
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (size_t i = 0; i < rows.size();) {
        size_t j = i + 1;
        while (j < rows.size() && rows[j] + 1 == rows[j - 1])
            ++j;
        std::vector<ROWCOL> run(rows.rend() - std::ptrdiff_t(j), rows.rend() - std::ptrdiff_t(i));
        grid.RemoveRows(run);
        i = j;
    }
}

} // namespace

BOOL CSepGridCtrl::DeleteTblRows(short row, BOOL useRow, BOOL undo, long)
{
    if (!Grid())
        return FALSE;
    try {
        std::vector<ROWCOL> listed = TitledRows().RowsToDelete(row, useRow);
        std::sort(listed.begin(), listed.end());
        std::vector<CSepSampleRows::DeletionGroup> groups = m_sampleRows.DeletionGroups(listed);
        const short resultRow =
            std::max<short>(0, Model().GetRowPosBySampleIdName(sepString(IDS_SEP_RESULT_ID)));
        const auto isResult = [resultRow](const CSepSampleRows::CSepSampleRows::DeletionGroup& g) {
            return g.anchor == resultRow;
        };
        const bool resultSelected = resultRow > 0 && std::any_of(groups.begin(), groups.end(), isResult);
        // The set's rows still in the table beside the result row, and those going.
        int remaining = 0;
        for (ROWCOL r = 1; r <= Grid()->GetRowCount(); ++r)
            if (short(r) != resultRow && !View().SampleIdAtRow(int(r)).isEmpty())
                ++remaining;
        int going = 0;
        int samples = 0;
        for (const CSepSampleRows::CSepSampleRows::DeletionGroup& g : groups) {
            if (isResult(g))
                continue;
            going += int(g.rows.size());
            ++samples;
        }
        bool resultGoes = resultSelected;
        if (resultSelected) {
            if (going < remaining) {
                ShowTableMessage(IDS_SEP_RESULT_ROW_KEPT);
                Grid()->ClearSelection();
                return FALSE;
            }
        } else if (resultRow > 0 && remaining > 0 && going >= remaining) {
            // The set's last samples take the result row with them.
            groups.push_back(CSepSampleRows::DeletionGroup{resultRow, {resultRow}, false});
            resultGoes = true;
        }
        bool openSampleGone = false;
        {
            const ChangeLock lock(*this);
            Grid()->ClearSelection();
            std::sort(groups.begin(), groups.end(),
                      [](const CSepSampleRows::CSepSampleRows::DeletionGroup& a,
                         const CSepSampleRows::CSepSampleRows::DeletionGroup& b) {
                          return a.rows.front() < b.rows.front();
                      });
            std::vector<ROWCOL> gone;
            for (const CSepSampleRows::CSepSampleRows::DeletionGroup& g : groups) {
                // Where the group's anchor stood once the groups above it had gone: there it comes back.
                const short place = short(g.anchor - short(gone.size()));
                const QString anchorId = View().SampleIdAtRow(g.anchor);
                for (short r : g.rows) {
                    const QString id = View().SampleIdAtRow(r);
                    DeleteSample(id);
                    // Rows cleared along with the table leave no history of their own.
                    if (undo && r != g.anchor)
                        AddRowHistory(id, historyDeleted);
                }
                if (g.openSample) {
                    openSampleGone = true;
                    if (undo)
                        AddRowHistory(anchorId, historyDeleted);
                } else if (undo) {
                    EntryState().SetUndoPending(TRUE);
                    RecordRowUndo(place, 1, anchorId);
                    AddRowHistory(anchorId, historyDeleted);
                }
                gone.insert(gone.end(), g.rows.begin(), g.rows.end());
            }
            removeRowRuns(*Grid(), std::move(gone));
            if (openSampleGone)
                m_readings.Reset();
            // The result row leaves no entry row below it, so a whole set that goes takes every
            // row: the next set starts from an entry row as in a new table.
            if (Grid()->GetRowCount() == 0) {
                Grid()->SetEntryRowCount(0);
                Grid()->AddEntryRows(0);
                EntryState().SetGridRows(Grid()->GetEntryRowCount());
            }
        }
        m_sep.SamplesDeleted(samples, resultGoes);
        tableModified();
        Presentation().NotifyPagesChanged();
        m_sampleIds.UpdateNextSample();
        if (!resultGoes)
            m_sep.UpdateSepResult(TRUE);
        return TRUE;
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("SepGridCtl: DeleteTblRows()."));
        return FALSE;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("SepGridCtl: DeleteTblRows()."));
        return FALSE;
    }
}

void CSepGridCtrl::DeleteSampleWithRepeats(const QString& sampleId, BOOL history)
{
    const short first = Model().GetRowPosBySampleIdName(CTableRepeatState::BaseSampleName(sampleId));
    const std::vector<short> rows = m_sampleRows.RowsOfSample(sampleId, std::max<short>(first, 1));
    if (rows.empty() || !Grid())
        return;
    {
        const ChangeLock lock(*this);
        QStringList ids;
        for (short r : rows)
            ids.append(View().SampleIdAtRow(r));
        for (const QString& id : ids) {
            DeleteSample(id);
            if (history)
                AddRowHistory(id, historyDeleted);
        }
        removeRowRuns(*Grid(), std::vector<ROWCOL>(rows.begin(), rows.end()));
        m_readings.Reset();
    }
    m_sep.SamplesDeleted(1, false);
}

BOOL CSepGridCtrl::DeleteRowHelper(const QString& sampleId)
{
    try {
        if (!sampleIdColumn() || sampleId.isEmpty() || !Grid())
            throw std::bad_alloc();
        const short row = Model().GetRowPosBySampleIdName(sampleId);
        if (row < 1)
            return 0;
        const BOOL result = DeleteTblRows(row, TRUE, TRUE, 0);
        // Deleted cells stay in the columns for undo: the rows still read say what is left.
        if (m_sampleRows.CountCompletedRows() == 0) {
            if (!View().SampleIdAtRow(1).isEmpty())
                SetHaveMeasurement(FALSE);
            else
                ClearTableSettings(FALSE);
        }
        ResetUndoState();
        if (RowOperations().IsAutoFillSelected() && RepeatState().m_nRepetitionCount >= 2)
            if (const int empty = Grid()->FindFirstEmptyRow(); empty >= 1)
                RowSequence().AutoFillSampleIds(short(empty), TRUE);
        tableModified();
        Presentation().NotifyPagesChanged();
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
    if (!Grid() || View().SampleIdAtRow(row).compare(sampleId, Qt::CaseInsensitive) == 0)
        return;
    const short type = Model().GetDeletedSampleIDType(sampleId);
    if (type == sampleSepResult) {
        Undo().UnDeleteRowToTable(sampleId, row, sampleSepResult);
        // Nothing follows the result row.
        const short at = Model().GetRowPosBySampleIdName(sampleId);
        std::vector<ROWCOL> after;
        for (ROWCOL r = ROWCOL(at) + 1; at >= 1 && r <= Grid()->GetRowCount(); ++r)
            if (View().SampleIdAtRow(int(r)).isEmpty())
                after.push_back(r);
        if (!after.empty())
            Grid()->RemoveRows(after);
        Grid()->SetEntryRowCount(short(Grid()->GetRowCount()));
        SetHaveMeasurement(TRUE);
        EntryState().m_bHasRowData = TRUE;
        m_sep.UpdateSepResult(TRUE);
    } else if (RepeatState().m_nRepetitionCount < 2) {
        Undo().UnDeleteRowToTable(sampleId, row, sampleValidation);
    } else {
        const ChangeLock lock(*this);
        if (type == sampleAverage) {
            const QString base = CTableRepeatState::BaseSampleName(sampleId);
            const short first = short(row - RepeatState().m_nRepetitionCount);
            Undo().UnDeleteRowToTable(base, first, sampleRepeat);
            for (short n = 2; n <= RepeatState().m_nRepetitionCount; ++n)
                Undo().UnDeleteRowToTable(QStringLiteral("%1%2%3").arg(base, QStringLiteral("-")).arg(n),
                                          short(first + n - 1), sampleRepeat);
            Undo().UnDeleteRowToTable(sampleId, row, sampleAverage);
        } else {
            Undo().UnDeleteRowToTable(sampleId, row, -1);
        }
    }
    Presentation().NotifyPagesChanged();
}

void CSepGridCtrl::ShowRestoredSampleRow(const QString& sampleId, short row)
{
    if (!Grid() || row < 1)
        return;
    Model().MoveSampleCells(sampleId, row);
    m_sampleRows.RefreshSampleRow(sampleId);
}

} // namespace SepGrid
