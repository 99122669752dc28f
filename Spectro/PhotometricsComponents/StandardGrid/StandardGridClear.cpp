// Deleting one standard for the host and clearing the table's rows.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WaitCursor.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

#include <QGuiApplication>

#include <algorithm>
#include <new>
#include <set>

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

// A wait cursor for as long as it lives.
constexpr int kActionClearedAll = 6;

} // namespace

BOOL CStandardGridCtrl::DeleteRowHelper(const QString& sampleId)
{
    if (!sampleIdColumn()) {
        ReportTableFailure(QStringLiteral("StdCtl:DeleteRowHelper()."));
        return FALSE;
    }
    const short row = Model().GetRowPosBySampleIdName(sampleId);
    if (row < 1 || !Grid())
        return FALSE;
    const BOOL result = DeleteTblRows(row, TRUE, FALSE, 0);
    if (Grid()->GetEntryRowCount() < 1)
        Grid()->SetEntryRowCount(1);
    // No read row left: the table has no measurement any more (and without rows no settings).
    if (RepeatState().m_nCurrentEntryRow < 1) {
        if (View().SampleIdAtRow(1).isEmpty())
            ClearTableSettings(FALSE);
        else
            SetHaveMeasurement(FALSE);
    }
    // With repeats the row after the read ones starts the next standard: it gets its automatic ID.
    if (const short next = short(RepeatState().m_nCurrentEntryRow + 1);
        !IsSinglePointCalibration() && RepeatState().m_nCurrentEntryRow >= 1 &&
        RepeatState().m_nRepetitionCount > 1 && RowOperations().IsAutoFillSelected() &&
        ROWCOL(next) <= Grid()->GetRowCount() && View().SampleIdAtRow(next).isEmpty())
        AutoFillSampleIds(next, TRUE);
    tableModified();
    NotifyPagesChanged();
    // The row read next comes into view.
    const ROWCOL next = std::min<ROWCOL>(ROWCOL(RepeatState().m_nCurrentEntryRow + 1), Grid()->GetRowCount());
    if (const QModelIndex at = Grid()->IndexOf(next, 1); at.isValid())
        Grid()->scrollTo(at);
    Grid()->Redraw();
    return result;
}

BOOL CStandardGridCtrl::DeleteTblRows(short row, BOOL useRow, BOOL undo, long)
{
    if (!Grid())
        return FALSE;
    const CWaitCursor wait;
    std::vector<ROWCOL> listed = TitledRows().RowsToDelete(row, useRow);
    QStringList ids;
    Grid()->GetRowSampleIds(listed, ids);
    std::set<ROWCOL> gone;
    bool failed = false;
    try {
        ChangeLock lock(*this);
        try {
            if (RepeatState().m_nRepetitionCount > 1)
                deleteRowsWithRepeats(ids, undo, gone);
            else
                deletePlainRows(ids, undo, gone);
        } catch (const CTableError&) {
            failed = true;
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        // What left the columns leaves the grid too, also when the deletion stopped half-way.
        removeGridRows(std::vector<ROWCOL>(gone.begin(), gone.end()));
    } catch (const CTableError&) {
        failed = true;
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    if (failed)
        ReportTableFailure(QStringLiteral("Table: DeleteTblRows()."));
    if (failed && gone.empty())
        return FALSE;
    tableModified();
    NotifyPagesChanged();
    // The complete rows are counted again: the entry row shrinks with the rows gone.
    UpdateEntryState(TRUE);
    return failed ? FALSE : TRUE;
}

void CStandardGridCtrl::deletePlainRows(const QStringList& ids, BOOL undo, std::set<ROWCOL>& gone,
                                        bool clearingAll)
{
    for (const QString& id : ids) {
        const short at = id.isEmpty() ? short(-1) : Model().GetRowPosBySampleIdName(id);
        if (at < 1 || gone.count(ROWCOL(at)))
            continue;
        if (clearingAll) {
            // The blanks are reset with the table's settings; no row has a history line of its own.
            DeleteSample(id);
            gone.insert(ROWCOL(at));
        } else {
            deletePlainRow(id, at, undo, gone);
        }
    }
}

void CStandardGridCtrl::deletePlainRow(const QString& id, short at, BOOL undo, std::set<ROWCOL>& gone)
{
    const bool blank = IsBlankRow(at);
    if (blank) {
        ApplyBlankToFollowingRows(at, TRUE, TRUE);
        Blanks().DeleteBlank(id);
    }
    DeleteSample(id);
    // The row counts as gone from here on: its sample is.
    recordDeletedRow(id, at, rowOnceGoneRowsLeft(at, gone), undo, blank, gone);
}

void CStandardGridCtrl::recordDeletedRow(const QString& id, short at, short undoRow, BOOL undo, bool blank,
                                         std::set<ROWCOL>& gone)
{
    gone.insert(ROWCOL(at));
    if (undo) {
        EntryState().SetUndoPending(TRUE);
        RecordRowUndo(undoRow, 1, id);
        if (!blank)
            AddRowHistory(id, 1);
    }
}

short CStandardGridCtrl::rowOnceGoneRowsLeft(short at, const std::set<ROWCOL>& gone)
{
    return short(at - std::distance(gone.begin(), gone.lower_bound(ROWCOL(at))));
}

void CStandardGridCtrl::deleteRowsWithRepeats(const QStringList& ids, BOOL undo, std::set<ROWCOL>& gone)
{
    // The rows go from the grid at the end; until then a row "above" or "below" is the nearest one
    // that stays.
    const auto nextStaying = [&](short from, int step) -> short {
        for (int r = from + step; r >= 1 && ROWCOL(r) <= Grid()->GetRowCount(); r += step)
            if (!gone.count(ROWCOL(r)))
                return short(r);
        return -1;
    };
    const auto deleteWithHistory = [&](short r) {
        const QString id = View().SampleIdAtRow(r);
        DeleteSample(id);
        gone.insert(ROWCOL(r));
        AddRowHistory(id, 1);
    };
    for (const QString& id : ids) {
        const short at = id.isEmpty() ? short(-1) : Model().GetRowPosBySampleIdName(id);
        if (at < 1 || gone.count(ROWCOL(at)))
            continue;
        const short type = SampleRows().GetSampleIDType(at);
        const QString base = CTableRepeatState::BaseSampleName(id);
        if (type == sampleRepeat || type == sampleStdDev || type == sampleStdErr ||
            type == sampleBlankRepeat) {
            if (EntryState().m_nDataAcquireMode != 0 &&
                Model().GetRowPosBySampleIdName(CTableRepeatState::AverageRowName(base)) < 1) {
                // A set the instrument has not finished goes as a whole; its readings start again.
                const short first = std::min(at, std::max<short>(1, Model().GetRowPosBySampleIdName(base)));
                for (short r = first; ROWCOL(r) <= Grid()->GetRowCount(); ++r) {
                    const QString rowId = View().SampleIdAtRow(r);
                    if (gone.count(ROWCOL(r)) || rowId.isEmpty() ||
                        CTableRepeatState::BaseSampleName(rowId).compare(base, Qt::CaseInsensitive) != 0)
                        continue;
                    if (IsBlankRow(r))
                        Blanks().DeleteBlank(rowId);
                    deleteWithHistory(r);
                }
                RepeatRows().ClearRepeatData(FALSE);
                for (const auto& column : Columns())
                    if (auto* w = dynamic_cast<CWavelengthColNode*>(column.get()))
                        w->m_nRepeatsReceived = 0;
            } else {
                // A repeat of a closed set stays with its average.
                Grid()->SelectRange(TevGrid::CGXRange().SetRows(ROWCOL(at)), FALSE);
            }
            continue;
        }
        if (type == sampleAverage || type == sampleBlankAverage) {
            const short above = nextStaying(at, -1);
            const short aboveType = above >= 1 ? SampleRows().GetSampleIDType(above) : short(sampleNone);
            if (aboveType == sampleAverage || aboveType == sampleBlank || aboveType == sampleStdDev ||
                aboveType == sampleStdErr || aboveType == sampleBlankAverage) {
                deletePlainRow(id, at, undo, gone);
                continue;
            }
            const bool blank = IsBlankRow(at);
            if (blank) {
                ApplyBlankToFollowingRows(at, TRUE, TRUE);
                Blanks().DeleteBlank(id);
            }
            // Restoring the average puts its repeats back above the row recorded here.
            const short undoRow = rowOnceGoneRowsLeft(at, gone);
            std::vector<short> repeats;
            for (short r = above; r >= 1 && repeats.size() < size_t(RepeatState().m_nRepetitionCount);
                 r = nextStaying(r, -1)) {
                const short t = SampleRows().GetSampleIDType(r);
                if ((t != sampleRepeat && t != sampleBlankRepeat) ||
                    CTableRepeatState::BaseSampleName(View().SampleIdAtRow(r))
                            .compare(base, Qt::CaseInsensitive) != 0)
                    break;
                repeats.push_back(r);
            }
            std::for_each(repeats.rbegin(), repeats.rend(), deleteWithHistory);
            DeleteSample(id);
            recordDeletedRow(id, at, undoRow, undo, blank, gone);
            if (const short below = nextStaying(at, 1); below >= 1) {
                const short t = SampleRows().GetSampleIDType(below);
                if ((t == sampleStdDev || t == sampleStdErr) &&
                    CTableRepeatState::BaseSampleName(View().SampleIdAtRow(below))
                            .compare(base, Qt::CaseInsensitive) == 0)
                    deleteWithHistory(below);
            }
            continue;
        }
        if (type == sampleNone)
            deletePlainRow(id, at, undo, gone);
    }
}

void CStandardGridCtrl::removeGridRows(std::vector<ROWCOL> rows)
{
    // All at once: the grid numbers the rows again once, not once per run of neighbouring rows.
    if (!rows.empty())
        Grid()->RemoveRows(rows);
}

void CStandardGridCtrl::ClearAllData(BOOL keepBlank)
{
    if (!sampleIdColumn() || !Grid())
        return;
    const CWaitCursor wait;
    const BOOL events = EntryState().GetEventFlag();
    EntryState().SetEventFlag(FALSE);
    bool any = false;
    {
        ChangeLock lock(*this);
        QStringList names;
        Model().GetSampleIdNames(names);
        // Only a blank in row 1 stays, and only one.
        const QString kept =
            keepBlank && SampleRows().GetSampleIDType(1) == sampleBlank ? View().SampleIdAtRow(1) : QString();
        QStringList gone;
        for (const QString& id : names) {
            if (id.isEmpty() || Equations().IsSampleDeleted(id))
                continue;
            any = true;
            if (!kept.isEmpty() && id.compare(kept, Qt::CaseInsensitive) == 0)
                continue;
            gone.append(id);
        }
        std::set<ROWCOL> rows;
        deletePlainRows(gone, FALSE, rows, true);
        removeGridRows(std::vector<ROWCOL>(rows.begin(), rows.end()));
        if (RepeatState().m_nRepetitionCount > 1)
            for (const auto& column : Columns())
                if (auto* w = dynamic_cast<CWavelengthColNode*>(column.get()))
                    w->m_nRepeatsReceived = 0;
        const BOOL doingBlanks = Automation().IsDoingBlanks();
        ClearTableSettings(TRUE);
        if (!kept.isEmpty()) {
            SetHaveMeasurement(TRUE);
            // The blank kept stays the blank of the standards read after it.
            Automation().DoBlanks(doingBlanks);
            Blanks().StoreBlankSample(kept, 1);
            if (Model().IsSampleIdExcludeBitOn(kept) == 1)
                Blanks().BlankManager().ExcludeBlank(kept, TRUE);
        }
        Grid()->SetCurrentCell(1, 1);
    }
    EntryState().SetEventFlag(events);
    if (any)
        SendHistoryUpdate(kActionClearedAll, QString(), tableString(IDS_ROW_DATA));
    Grid()->Redraw();
    emit RecalibratedTable();
}

} // namespace StandardGrid
