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
    // Falling order puts the lowest grid rows last, and duplicates are dropped so that no row is
    // removed twice. Rows 3, 7, 4, 8 become 8, 7, 4, 3 and go as two runs: 7 and 8 first, then 3
    // and 4.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (size_t i = 0; i < rows.size();) {
        size_t j = i + 1;
        while (j < rows.size() && rows[j] + 1 == rows[j - 1])
            ++j;
        // The reverse iterators read the falling stretch from i up to j backwards, so RemoveRows
        // gets the run in rising order: 8, 7 is passed as 7, 8.
        std::vector<ROWCOL> run(rows.rend() - std::ptrdiff_t(j), rows.rend() - std::ptrdiff_t(i));
        grid.RemoveRows(run);
        i = j;
    }
}

} // namespace

// The readings are held by reference, so the user entry passed in has to stay installed as long as
// this part is used.
CSepRowOperations::CSepRowOperations(CSepGridCtrl& table, CSepReadings& readings)
    : CTableRowOperations(table), m_table(table), m_readings(readings)
{
}

void CSepRowOperations::AutoFillNextSample(const QString&, short row, BOOL)
{
    m_table.SampleIds().FillAfterRead(row);
}

// Gathers the rows into one group per sample, settles whether the result row may or must go, and
// only then changes anything. Under the lock it deletes the samples' cells, writes undo and
// history and removes the grid rows; the set's count and result follow afterwards. FALSE means the
// deletion was refused or failed, each with a message or report.
BOOL CSepRowOperations::DeleteTblRows(short row, BOOL useRow, BOOL undo, long)
{
    if (!m_table.Grid())
        return FALSE;
    try {
        std::vector<ROWCOL> listed = m_table.TitledRows().RowsToDelete(row, useRow);
        std::sort(listed.begin(), listed.end());
        std::vector<CSepSampleRows::DeletionGroup> groups = m_table.SepRows().DeletionGroups(listed);
        // A result ID that is not found becomes 0, which no grid row has, so 0 stands for "no
        // result row" in the tests below.
        const short resultRow =
            std::max<short>(0, m_table.Model().GetRowPosBySampleIdName(sepString(IDS_SEP_RESULT_ID)));
        const auto isResult = [resultRow](const CSepSampleRows::CSepSampleRows::DeletionGroup& g) {
            return g.anchor == resultRow;
        };
        const bool resultSelected = resultRow > 0 && std::any_of(groups.begin(), groups.end(), isResult);
        // The set's rows still in the table beside the result row, and those going.
        int remaining = 0;
        // Rows without a sample ID are entry rows and do not count as part of the set.
        for (ROWCOL r = 1; r <= m_table.Grid()->GetRowCount(); ++r)
            if (short(r) != resultRow && !m_table.View().SampleIdAtRow(int(r)).isEmpty())
                ++remaining;
        int going = 0;
        int samples = 0;
        for (const CSepSampleRows::CSepSampleRows::DeletionGroup& g : groups) {
            if (isResult(g))
                continue;
            // Rows and samples are counted apart: a group of three rows adds 3 to going, which is
            // compared with remaining, but 1 to samples, which SamplesDeleted takes.
            going += int(g.rows.size());
            ++samples;
        }
        bool resultGoes = resultSelected;
        if (resultSelected) {
            // The result row may go only with the whole set. With six sample rows left and four
            // selected beside it, nothing is deleted; with all six selected, or none left in the
            // table, the deletion goes on.
            if (going < remaining) {
                m_table.ShowTableMessage(IDS_SEP_RESULT_ROW_KEPT);
                m_table.Grid()->ClearSelection();
                return FALSE;
            }
        } else if (resultRow > 0 && remaining > 0 && going >= remaining) {
            // The set's last samples take the result row with them.
            groups.push_back(CSepSampleRows::DeletionGroup{resultRow, {resultRow}, false});
            resultGoes = true;
        }
        bool openSampleGone = false;
        {
            const CSepGridCtrl::ChangeLock lock(m_table);
            m_table.Grid()->ClearSelection();
            // Undo places depend on this order, because gone.size() must be the number of rows
            // removed above the group. With rows 2 to 4 anchored at 4 and rows 5 to 7 anchored at
            // 7, the places are 4 - 0 = 4 and 7 - 3 = 4.
            std::sort(groups.begin(), groups.end(),
                      [](const CSepSampleRows::CSepSampleRows::DeletionGroup& a,
                         const CSepSampleRows::CSepSampleRows::DeletionGroup& b) {
                          return a.rows.front() < b.rows.front();
                      });
            std::vector<ROWCOL> gone;
            for (const CSepSampleRows::CSepSampleRows::DeletionGroup& g : groups) {
                // Where the group's anchor stood once the groups above it had gone: there it comes back.
                const short place = short(g.anchor - short(gone.size()));
                // Read before DeleteSample runs on the group, because the undo and history entries
                // below still need the ID.
                const QString anchorId = m_table.View().SampleIdAtRow(g.anchor);
                for (short r : g.rows) {
                    const QString id = m_table.View().SampleIdAtRow(r);
                    // Only the sample's cells go here. The grid rows stay until all groups are
                    // done, so the row numbers in the later groups remain valid.
                    m_table.SampleRows().DeleteSample(id);
                    // Rows cleared along with the table leave no history of their own.
                    if (undo && r != g.anchor)
                        m_table.History().AddRowHistory(id, historyDeleted);
                }
                // A sample whose repeats are still open gets a history entry but no undo record,
                // and the repeat readings start again once the rows are gone.
                if (g.openSample) {
                    openSampleGone = true;
                    if (undo)
                        m_table.History().AddRowHistory(anchorId, historyDeleted);
                } else if (undo) {
                    m_table.SetUndoPending(TRUE);
                    m_table.Undo().RecordRowUndo(place, 1, anchorId);
                    m_table.History().AddRowHistory(anchorId, historyDeleted);
                }
                gone.insert(gone.end(), g.rows.begin(), g.rows.end());
            }
            removeRowRuns(*m_table.Grid(), std::move(gone));
            if (openSampleGone)
                m_readings.Reset();
            // The result row leaves no entry row below it, so a whole set that goes takes every
            // row: the next set starts from an entry row as in a new table.
            if (m_table.Grid()->GetRowCount() == 0) {
                m_table.Grid()->SetEntryRowCount(0);
                m_table.Grid()->AddEntryRows(0);
                m_table.SetStoredGridRows(m_table.Grid()->GetEntryRowCount());
            }
        }
        // The calculation is told after the rows have gone. If the result row stayed, it is
        // brought up to date below from the samples that are left; if it went, there is nothing to
        // update.
        m_table.Sep().SamplesDeleted(samples, resultGoes);
        m_table.tableModified();
        m_table.Presentation().NotifyPagesChanged();
        m_table.SampleIds().UpdateNextSample();
        if (!resultGoes)
            m_table.Sep().UpdateSepResult(TRUE);
        return TRUE;
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("SepGridCtl: DeleteTblRows()."));
        return FALSE;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("SepGridCtl: DeleteTblRows()."));
        return FALSE;
    }
}

// Takes the sample's rows whether or not a result row exists, and records no undo, unlike
// DeleteTblRows. The search starts at the row of the base name, or at row 1 when that name is not
// found.
void CSepGridCtrl::DeleteSampleWithRepeats(const QString& sampleId, BOOL history)
{
    const short first = Model().GetRowPosBySampleIdName(CTableRepeatState::BaseSampleName(sampleId));
    const std::vector<short> rows = m_sampleRows->RowsOfSample(sampleId, std::max<short>(first, 1));
    if (rows.empty() || !Grid())
        return;
    {
        const ChangeLock lock(*this);
        // All IDs are read from the rows before the first sample is deleted; the deletion then
        // works by ID alone.
        QStringList ids;
        for (short r : rows)
            ids.append(View().SampleIdAtRow(r));
        for (const QString& id : ids) {
            SampleRows().DeleteSample(id);
            if (history)
                History().AddRowHistory(id, historyDeleted);
        }
        removeRowRuns(*Grid(), std::vector<ROWCOL>(rows.begin(), rows.end()));
        Readings().Reset();
    }
    // However many repeat rows went, they count as one sample.
    Sep().SamplesDeleted(1, false);
}

// Deletes the sample by its ID through DeleteTblRows and then puts the table's state, automatic
// IDs and current cell in order. An unknown ID answers 0 and changes nothing.
BOOL CSepRowOperations::DeleteRowHelper(const QString& sampleId)
{
    try {
        // A missing sample-ID column, ID or grid is thrown as bad_alloc so that it ends in the
        // same report and return value as a real allocation failure.
        if (!m_table.sampleIdColumn() || sampleId.isEmpty() || !m_table.Grid())
            throw std::bad_alloc();
        const short row = m_table.Model().GetRowPosBySampleIdName(sampleId);
        if (row < 1)
            return 0;
        const BOOL result = DeleteTblRows(row, TRUE, TRUE, 0);
        // Deleted cells stay in the columns for undo: the rows still read say what is left.
        if (m_table.SepRows().CountCompletedRows() == 0) {
            // With no completed row left, an ID still in row 1 means that samples are waiting to
            // be read, so only the measurement flag is cleared; an empty first row clears the
            // table settings.
            if (!m_table.View().SampleIdAtRow(1).isEmpty())
                m_table.SetHaveMeasurement(FALSE);
            else
                ClearTableSettings(FALSE);
        }
        // DeleteTblRows was called with undo on, which also writes the history; the undo state is
        // reset here, after it has returned.
        m_table.Undo().ResetUndoState();
        if (IsAutoFillSelected() && m_table.RepetitionCount() >= 2)
            if (const int empty = m_table.Grid()->FindFirstEmptyRow(); empty >= 1)
                m_table.RowSequence().AutoFillSampleIds(short(empty), TRUE);
        m_table.tableModified();
        m_table.Presentation().NotifyPagesChanged();
        // The current cell stays at the deleted row's place or moves up to the new last row:
        // deleting row 5 of 5 shows row 4. An empty grid gives 0, and no cell is chosen.
        const ROWCOL shown = std::min<ROWCOL>(ROWCOL(row), m_table.Grid()->GetRowCount());
        if (shown >= 1)
            m_table.Grid()->SetCurrentCellView(shown, 1);
        m_table.Grid()->Redraw();
        return result;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("SepGridCtl:DeleteRowHelper()."));
    }
    return 0;
}

// Restores by the kind the deleted sample had: the result row, a single sample, or a repeat group
// brought back through its average. Nothing happens when the row already shows this ID, compared
// ignoring case.
void CSepRowOperations::UnDeleteRowWithRepeats(short row, const QString& sampleId)
{
    if (!m_table.Grid() || m_table.View().SampleIdAtRow(row).compare(sampleId, Qt::CaseInsensitive) == 0)
        return;
    const short type = m_table.Model().GetDeletedSampleIDType(sampleId);
    if (type == sampleSepResult) {
        m_table.Undo().UnDeleteRowToTable(sampleId, row, sampleSepResult);
        // Nothing follows the result row.
        const short at = m_table.Model().GetRowPosBySampleIdName(sampleId);
        std::vector<ROWCOL> after;
        // The test of at stops the loop at once when the restored ID was not found; otherwise only
        // rows without a sample ID are collected for removal.
        for (ROWCOL r = ROWCOL(at) + 1; at >= 1 && r <= m_table.Grid()->GetRowCount(); ++r)
            if (m_table.View().SampleIdAtRow(int(r)).isEmpty())
                after.push_back(r);
        if (!after.empty())
            m_table.Grid()->RemoveRows(after);
        m_table.Grid()->SetEntryRowCount(short(m_table.Grid()->GetRowCount()));
        m_table.SetHaveMeasurement(TRUE);
        m_table.SetHasRowData(TRUE);
        m_table.Sep().UpdateSepResult(TRUE);
    } else if (m_table.RepetitionCount() < 2) {
        m_table.Undo().UnDeleteRowToTable(sampleId, row, sampleValidation);
    } else {
        const CSepGridCtrl::ChangeLock lock(m_table);
        // The average stands below its repeats, so the group begins RepetitionCount() rows above
        // it. With three repeats and row 8, the base name returns to row 5, its -2 and -3 repeats
        // to rows 6 and 7, and the average to row 8. Working downwards puts each row in after
        // those above it.
        if (type == sampleAverage) {
            const QString base = CTableRepeatState::BaseSampleName(sampleId);
            const short first = short(row - m_table.RepetitionCount());
            m_table.Undo().UnDeleteRowToTable(base, first, sampleRepeat);
            for (short n = 2; n <= m_table.RepetitionCount(); ++n)
                m_table.Undo().UnDeleteRowToTable(
                    QStringLiteral("%1%2%3").arg(base, QStringLiteral("-")).arg(n), short(first + n - 1),
                    sampleRepeat);
            m_table.Undo().UnDeleteRowToTable(sampleId, row, sampleAverage);
        } else {
            m_table.Undo().UnDeleteRowToTable(sampleId, row, -1);
        }
    }
    m_table.Presentation().NotifyPagesChanged();
}

// The cells are moved to their row in the columns first, because the refresh that follows is given
// only the sample's ID and not the row.
void CSepSampleRows::ShowRestoredSampleRow(const QString& sampleId, short row)
{
    if (!m_table.Grid() || row < 1)
        return;
    m_table.Model().MoveSampleCells(sampleId, row);
    RefreshSampleRow(sampleId);
}

} // namespace SepGrid
