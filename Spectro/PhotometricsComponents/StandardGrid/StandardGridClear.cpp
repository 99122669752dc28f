// Deleting one standard for the host and clearing the table's rows.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WaitCursor.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardRowDeletion.h"

#include <QGuiApplication>

#include <algorithm>
#include <new>
#include <set>

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

// The history action of clearing every row.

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
        !m_calibration.IsSinglePointCalibration() && RepeatState().m_nCurrentEntryRow >= 1 &&
        RepeatState().m_nRepetitionCount > 1 && RowOperations().IsAutoFillSelected() &&
        ROWCOL(next) <= Grid()->GetRowCount() && View().SampleIdAtRow(next).isEmpty())
        RowSequence().AutoFillSampleIds(next, TRUE);
    tableModified();
    Presentation().NotifyPagesChanged();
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
    CStandardRowDeletion deletion(*this, undo);
    bool failed = false;
    try {
        ChangeLock lock(*this);
        try {
            if (RepeatState().m_nRepetitionCount > 1)
                deletion.DeleteRowsWithRepeats(ids);
            else
                deletion.DeletePlainRows(ids);
        } catch (const CTableError&) {
            failed = true;
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        // What left the columns leaves the grid too, also when the deletion stopped half-way.
        deletion.RemoveGridRows();
    } catch (const CTableError&) {
        failed = true;
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    if (failed)
        ReportTableFailure(QStringLiteral("Table: DeleteTblRows()."));
    if (failed && !deletion.AnyGone())
        return FALSE;
    tableModified();
    Presentation().NotifyPagesChanged();
    // The complete rows are counted again: the entry row shrinks with the rows gone.
    m_entryRows.UpdateEntryState(TRUE);
    return failed ? FALSE : TRUE;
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
        CStandardRowDeletion deletion(*this, FALSE);
        deletion.DeletePlainRows(gone, true);
        deletion.RemoveGridRows();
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
        History().Send(historyClearedAll, QString(), tableString(IDS_ROW_DATA));
    Grid()->Redraw();
    emit RecalibratedTable();
}

} // namespace StandardGrid
