// Deleting standards' rows: the samples leave the columns, their grid rows leave together.
#include "Spectro/PhotometricsComponents/StandardGrid/StandardRowDeletion.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

#include <algorithm>

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

// Each ID is looked up again on its turn, so an empty ID, one without a row, or a row already
// gathered is skipped, and a list naming a sample twice does no harm. No grid row leaves here: the
// numbers the lookups return stay valid through the loop, and RemoveGridRows takes the gathered
// rows out afterwards.
void CStandardRowDeletion::DeletePlainRows(const QStringList& ids, bool clearingAll)
{
    for (const QString& id : ids) {
        const short at = id.isEmpty() ? short(-1) : m_table.Model().GetRowPosBySampleIdName(id);
        if (at < 1 || m_gone.count(ROWCOL(at)))
            continue;
        if (clearingAll) {
            // The blanks are reset with the table's settings; no row has a history line of its own.
            m_table.SampleRows().DeleteSample(id);
            m_gone.insert(ROWCOL(at));
        } else {
            deletePlainRow(id, at);
        }
    }
}

void CStandardRowDeletion::deletePlainRow(const QString& id, short at)
{
    // Whether the row is a blank has to be asked while its sample still exists. The answer is
    // kept, because recordDeletedRow needs it after DeleteSample.
    const bool blank = m_table.Equations().IsBlankRow(at);
    if (blank) {
        m_table.Blanks().ApplyBlankToFollowingRows(at, TRUE, TRUE);
        m_table.Blanks().DeleteBlank(id);
    }
    m_table.SampleRows().DeleteSample(id);
    // The row counts as gone from here on: its sample is.
    recordDeletedRow(id, at, rowOnceGoneRowsLeft(at), blank);
}

void CStandardRowDeletion::recordDeletedRow(const QString& id, short at, short undoRow, bool blank)
{
    m_gone.insert(ROWCOL(at));
    // Without undo the row is only gathered. With undo, undoRow can be smaller than the grid row,
    // since it allows for the gathered rows above.
    if (m_undo) {
        m_table.SetUndoPending(TRUE);
        m_table.Undo().RecordRowUndo(undoRow, 1, id);
        if (!blank)
            m_table.History().AddRowHistory(id, historyDeleted);
    }
}

short CStandardRowDeletion::rowOnceGoneRowsLeft(short at) const
{
    // Subtracts the gathered rows that lie above this one. With rows 2 and 3 gathered, row 5 gives
    // 5 - 2 = 3. lower_bound stops at the row itself, so the result is the same whether or not it
    // has been gathered already.
    return short(at - std::distance(m_gone.begin(), m_gone.lower_bound(ROWCOL(at))));
}

void CStandardRowDeletion::DeleteRowsWithRepeats(const QStringList& ids)
{
    // The rows go from the grid at the end; until then a row "above" or "below" is the nearest one
    // that stays.
    const auto nextStaying = [&](short from, int step) -> short {
        // Row 0 and rows past the grid's end are never returned; -1 means that no staying row lies
        // in that direction.
        for (int r = from + step; r >= 1 && ROWCOL(r) <= m_table.Grid()->GetRowCount(); r += step)
            if (!m_gone.count(ROWCOL(r)))
                return short(r);
        return -1;
    };
    const auto deleteWithHistory = [&](short r) {
        // The ID is read from the grid, which still shows the row, before the sample goes. Rows
        // deleted this way get a history line but no undo task of their own.
        const QString id = m_table.View().SampleIdAtRow(r);
        m_table.SampleRows().DeleteSample(id);
        m_gone.insert(ROWCOL(r));
        m_table.History().AddRowHistory(id, historyDeleted);
    };
    for (const QString& id : ids) {
        const short at = id.isEmpty() ? short(-1) : m_table.Model().GetRowPosBySampleIdName(id);
        // Also passes over a repeat that went with its average earlier in the same list.
        if (at < 1 || m_gone.count(ROWCOL(at)))
            continue;
        const short type = m_table.SampleRows().GetSampleIDType(at);
        const QString base = CTableRepeatState::BaseSampleName(id);
        if (type == sampleRepeat || type == sampleStdDev || type == sampleStdErr ||
            type == sampleBlankRepeat) {
            // Only a set still being acquired, with no average row under its base name yet, may go
            // as a whole. Once the average exists, removing single repeats would leave it standing
            // for readings that are no longer there.
            if (m_table.DataAcquireMode() != 0 &&
                m_table.Model().GetRowPosBySampleIdName(CTableRepeatState::AverageRowName(base)) < 1) {
                // A set the instrument has not finished goes as a whole; its readings start again.
                const short first =
                    std::min(at, std::max<short>(1, m_table.Model().GetRowPosBySampleIdName(base)));
                // The scan starts at the row named by the bare base name, or at the requested row
                // if that is higher up: base in row 4 and request in row 6 start at 4. When no row
                // bears the base name, it starts at row 1. Rows of other samples are skipped
                // rather than ending the scan, so the whole set is found.
                for (short r = first; ROWCOL(r) <= m_table.Grid()->GetRowCount(); ++r) {
                    const QString rowId = m_table.View().SampleIdAtRow(r);
                    if (m_gone.count(ROWCOL(r)) || rowId.isEmpty() ||
                        CTableRepeatState::BaseSampleName(rowId).compare(base, Qt::CaseInsensitive) != 0)
                        continue;
                    if (m_table.Equations().IsBlankRow(r))
                        m_table.Blanks().DeleteBlank(rowId);
                    deleteWithHistory(r);
                }
                // The repeat state and the count in each wavelength column are reset together; a
                // count left over would place the next reading after repeats that no longer exist.
                m_table.RepeatRows().ClearRepeatData(FALSE);
                for (const auto& column : m_table.Columns())
                    if (auto* w = dynamic_cast<CWavelengthColNode*>(column.get()))
                        w->m_nRepeatsReceived = 0;
            } else {
                // A repeat of a closed set stays with its average.
                m_table.Grid()->SelectRange(TevGrid::CGXRange().SetRows(ROWCOL(at)), FALSE);
            }
            continue;
        }
        if (type == sampleAverage || type == sampleBlankAverage) {
            const short above = nextStaying(at, -1);
            const short aboveType =
                above >= 1 ? m_table.SampleRows().GetSampleIDType(above) : short(sampleNone);
            // One of these types directly above means that the average has no repeats of its own
            // there, so it goes as a single row.
            if (aboveType == sampleAverage || aboveType == sampleBlank || aboveType == sampleStdDev ||
                aboveType == sampleStdErr || aboveType == sampleBlankAverage) {
                deletePlainRow(id, at);
                continue;
            }
            const bool blank = m_table.Equations().IsBlankRow(at);
            if (blank) {
                m_table.Blanks().ApplyBlankToFollowingRows(at, TRUE, TRUE);
                m_table.Blanks().DeleteBlank(id);
            }
            // Restoring the average puts its repeats back above the row recorded here.
            const short undoRow = rowOnceGoneRowsLeft(at);
            std::vector<short> repeats;
            // Gathers upwards from the average, at most RepetitionCount rows, and stops at the
            // first row of another type or base name, so a short set never reaches into the
            // standard above.
            for (short r = above; r >= 1 && repeats.size() < size_t(m_table.RepetitionCount());
                 r = nextStaying(r, -1)) {
                const short t = m_table.SampleRows().GetSampleIDType(r);
                if ((t != sampleRepeat && t != sampleBlankRepeat) ||
                    CTableRepeatState::BaseSampleName(m_table.View().SampleIdAtRow(r))
                            .compare(base, Qt::CaseInsensitive) != 0)
                    break;
                repeats.push_back(r);
            }
            // The list was gathered from the bottom up and is walked backwards, so history lines
            // follow table order. With three repeats and the average in row 4 it holds 3, 2, 1 and
            // is deleted as 1, 2, 3. undoRow was taken beforehand and stays 4; counted after this
            // step it would be 1.
            std::for_each(repeats.rbegin(), repeats.rend(), deleteWithHistory);
            m_table.SampleRows().DeleteSample(id);
            recordDeletedRow(id, at, undoRow, blank);
            // The average is already gathered, so this finds the next staying row. Both type and
            // base name must match, or the following standard could lose a row.
            if (const short below = nextStaying(at, 1); below >= 1) {
                const short t = m_table.SampleRows().GetSampleIDType(below);
                if ((t == sampleStdDev || t == sampleStdErr) &&
                    CTableRepeatState::BaseSampleName(m_table.View().SampleIdAtRow(below))
                            .compare(base, Qt::CaseInsensitive) == 0)
                    deleteWithHistory(below);
            }
            continue;
        }
        if (type == sampleNone)
            deletePlainRow(id, at);
    }
}

void CStandardRowDeletion::RemoveGridRows()
{
    // All at once: the grid numbers the rows again once, not once per run of neighbouring rows.
    if (!m_gone.empty())
        m_table.Grid()->RemoveRows(std::vector<ROWCOL>(m_gone.begin(), m_gone.end()));
}

} // namespace StandardGrid
