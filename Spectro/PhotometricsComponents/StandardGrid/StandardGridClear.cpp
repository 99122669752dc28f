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

BOOL CStandardRowOperations::DeleteRowHelper(const QString& sampleId)
{
    if (!m_table.sampleIdColumn()) {
        ReportTableFailure(QStringLiteral("StdCtl:DeleteRowHelper()."));
        return FALSE;
    }
    const short row = m_table.Model().GetRowPosBySampleIdName(sampleId);
    if (row < 1 || !m_table.Grid())
        return FALSE;
    const BOOL result = DeleteTblRows(row, TRUE, FALSE, 0);
    if (m_table.Grid()->GetEntryRowCount() < 1)
        m_table.Grid()->SetEntryRowCount(1);
    // No read row left: the table has no measurement any more (and without rows no settings).
    if (m_table.CurrentEntryRow() < 1) {
        if (m_table.View().SampleIdAtRow(1).isEmpty())
            ClearTableSettings(FALSE);
        else
            m_table.SetHaveMeasurement(FALSE);
    }
    // With repeats the row after the read ones starts the next standard: it gets its automatic ID.
    if (const short next = short(m_table.CurrentEntryRow() + 1);
        !m_table.Calibration().IsSinglePointCalibration() && m_table.CurrentEntryRow() >= 1 &&
        m_table.RepetitionCount() > 1 && IsAutoFillSelected() &&
        ROWCOL(next) <= m_table.Grid()->GetRowCount() && m_table.View().SampleIdAtRow(next).isEmpty())
        m_table.RowSequence().AutoFillSampleIds(next, TRUE);
    m_table.tableModified();
    m_table.Presentation().NotifyPagesChanged();
    // The row read next comes into view.
    const ROWCOL next =
        std::min<ROWCOL>(ROWCOL(m_table.CurrentEntryRow() + 1), m_table.Grid()->GetRowCount());
    if (const QModelIndex at = m_table.Grid()->IndexOf(next, 1); at.isValid())
        m_table.Grid()->scrollTo(at);
    m_table.Grid()->Redraw();
    return result;
}

BOOL CStandardRowOperations::DeleteTblRows(short row, BOOL useRow, BOOL undo, long)
{
    if (!m_table.Grid())
        return FALSE;
    const CWaitCursor wait;
    std::vector<ROWCOL> listed = m_table.TitledRows().RowsToDelete(row, useRow);
    QStringList ids;
    m_table.Grid()->GetRowSampleIds(listed, ids);
    CStandardRowDeletion deletion(m_table, undo);
    bool failed = false;
    try {
        CStandardGridCtrl::ChangeLock lock(m_table);
        try {
            if (m_table.RepetitionCount() > 1)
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
    m_table.tableModified();
    m_table.Presentation().NotifyPagesChanged();
    // The complete rows are counted again: the entry row shrinks with the rows gone.
    m_table.EntryRows().UpdateEntryState(TRUE);
    return failed ? FALSE : TRUE;
}

void CStandardGridAutomation::ClearAllData(BOOL keepBlank)
{
    if (!m_table.sampleIdColumn() || !m_table.Grid())
        return;
    const CWaitCursor wait;
    const BOOL events = m_table.EventFlag();
    m_table.SetEventFlag(FALSE);
    bool any = false;
    {
        CStandardGridCtrl::ChangeLock lock(m_table);
        QStringList names;
        m_table.Model().GetSampleIdNames(names);
        // Only a blank in row 1 stays, and only one.
        const QString kept = keepBlank && m_table.SampleRows().GetSampleIDType(1) == sampleBlank
                                 ? m_table.View().SampleIdAtRow(1)
                                 : QString();
        QStringList gone;
        for (const QString& id : names) {
            if (id.isEmpty() || m_table.Equations().IsSampleDeleted(id))
                continue;
            any = true;
            if (!kept.isEmpty() && id.compare(kept, Qt::CaseInsensitive) == 0)
                continue;
            gone.append(id);
        }
        CStandardRowDeletion deletion(m_table, FALSE);
        deletion.DeletePlainRows(gone, true);
        deletion.RemoveGridRows();
        if (m_table.RepetitionCount() > 1)
            for (const auto& column : m_table.Columns())
                if (auto* w = dynamic_cast<CWavelengthColNode*>(column.get()))
                    w->m_nRepeatsReceived = 0;
        const BOOL doingBlanks = IsDoingBlanks();
        m_table.RowOperations().ClearTableSettings(TRUE);
        if (!kept.isEmpty()) {
            m_table.SetHaveMeasurement(TRUE);
            // The blank kept stays the blank of the standards read after it.
            DoBlanks(doingBlanks);
            m_table.Blanks().StoreBlankSample(kept, 1);
            if (m_table.Model().IsSampleIdExcludeBitOn(kept) == 1)
                m_table.Blanks().BlankManager().ExcludeBlank(kept, TRUE);
        }
        m_table.Grid()->SetCurrentCell(1, 1);
    }
    m_table.SetEventFlag(events);
    if (any)
        m_table.History().Send(historyClearedAll, QString(), tableString(IDS_ROW_DATA));
    m_table.Grid()->Redraw();
    emit m_table.RecalibratedTable();
}

} // namespace StandardGrid
