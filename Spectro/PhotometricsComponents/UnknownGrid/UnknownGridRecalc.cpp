// What the host's method takes away: deleted rows (its calibration and equation settings go to the
// equations part, EquationEvaluation.h).
#include "Platform/Com/Automation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WaitCursor.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.h"

#include <QGuiApplication>

#include <algorithm>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

// These rows are parts of a sample's group. The average is not among them, so deleting it takes
// the ordinary way.
bool hidesOnlyInUserEntry(short type)
{
    return type == sampleRepeat || type == sampleStdDev || type == sampleStdErr || type == sampleBlankRepeat;
}

} // namespace

// ---- deleting rows ----

BOOL CUnknownRowOperations::DeleteTblRows(short row, BOOL useRow, BOOL undo, long extra)
{
    if (!m_table.Grid())
        return 0;
    CWaitCursor wait;
    BOOL result = 1;
    try {
        // The rows are turned into sample IDs before anything is deleted, because each removal
        // shifts the rows below it. If rows 3 and 4 are listed, the sample of row 4 stands in row
        // 3 after the first removal, but its ID still finds it.
        std::vector<ROWCOL> listed = m_table.TitledRows().RowsToDelete(row, useRow);
        QStringList ids;
        m_table.Grid()->GetRowSampleIds(listed, ids);
        for (const QString& id : ids) {
            // The row is looked up anew for each ID. An empty ID, or a sample that an earlier pass
            // has already taken along, gives a value below 1 and is skipped.
            const short at = id.isEmpty() ? short(-1) : m_table.Model().GetRowPosBySampleIdName(id);
            if (at < 1)
                continue;
            const short type = m_table.SampleRows().GetSampleIDType(at);
            // Typed repeats belong to their sample: one of them is only hidden.
            if (m_table.RepetitionCount() > 1 && m_table.DataAcquireMode() == 0 &&
                hidesOnlyInUserEntry(type)) {
                m_table.Grid()->HideRows(ROWCOL(at), ROWCOL(at), TRUE);
                continue;
            }
            // A blank read once stands alone between the groups of repeats.
            if (m_table.RepetitionCount() > 1 && type == sampleBlank) {
                // DeleteSampleRow collects the grid rows that go with the sample, and these are
                // removed from the grid afterwards. The shared deletion for groups is not used for
                // this blank.
                QStringList names{id};
                std::vector<short> rows;
                DeleteSampleRow(id, names, at, rows, undo);
                m_table.Grid()->RemoveRows(std::vector<ROWCOL>(rows.begin(), rows.end()));
                continue;
            }
            // The call stands left of the && so that it still runs after an earlier row has
            // failed; one failure is enough to make the whole result false.
            result = CTableRowOperations::DeleteTblRows(at, TRUE, undo, extra) && result;
        }
        m_table.StatisticsRows().RemoveStatisticalCols(undo);
        m_table.MarkModified();
        m_table.Presentation().NotifyPagesChanged();
        // The next row is looked for from the start, since the deletion may have taken away rows
        // above the old entry row. The equations follow once the rows are settled.
        m_table.RowSequence().FindNextRowToRead(TRUE);
        m_table.Equations().Recalculate();
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: DeleteTblRows()."));
        return 0;
    }
    return result;
}

// Deletes one sample by its ID and then puts the view in order: at least one entry row, no empty
// data set columns, and the next row in sight. Returns 0 when the ID has no row or there is no
// grid, otherwise what DeleteTblRows reports.
BOOL CUnknownRowOperations::DeleteRowHelper(const QString& sampleId)
{
    try {
        const short row = m_table.Model().GetRowPosBySampleIdName(sampleId);
        if (row < 1 || !m_table.Grid())
            return 0;
        const BOOL result = DeleteTblRows(row, TRUE, TRUE, 0);
        if (m_table.Grid()->GetEntryRowCount() < 1)
            m_table.Grid()->SetEntryRowCount(1);
        if (m_table.Placement().HasStatisticsColumns()) {
            m_table.StatisticsRows().RemoveStatisticalCols(TRUE);
            // Tested a second time because the statistics columns have been removed since the
            // first test.
            if (m_table.Grid()->GetEntryRowCount() < 1)
                m_table.Grid()->SetEntryRowCount(1);
        }
        m_table.Results().RemoveEmptyDataSetColumns();
        // With repeats and automatic IDs the row after the entry row waits with its ID.
        const short next = short(m_table.CurrentEntryRow() + 1);
        // DeleteTblRows has already set the entry row anew, so this is the row after the new one.
        // AutoFillSampleIds still leaves it empty while a group of repeats is unfinished.
        if (m_table.RepetitionCount() > 1 && IsAutoFillSelected() &&
            m_table.View().SampleIdAtRow(next).isEmpty())
            m_table.RowSequence().AutoFillSampleIds(next, TRUE);
        m_table.MarkModified();
        m_table.Presentation().NotifyPagesChanged();
        // The next row may lie past the end of the grid: with next at 8 and 6 rows, row 6 is
        // shown. An empty grid is not scrolled.
        const short shown = std::min<short>(next, short(m_table.Grid()->GetRowCount()));
        if (shown >= 1)
            m_table.Grid()->scrollTo(m_table.Grid()->IndexOf(ROWCOL(shown), 1));
        m_table.Grid()->Redraw();
        return result;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl:DeleteRowHelper()."));
    }
    return 0;
}

// ---- removing columns for good ----

void CUnknownUndo::PurgeDeletedColumn(const QString& name)
{
    if (name.isEmpty())
        return;
    try {
        // The names are gathered first: purging clears the kind that says a source goes along,
        // and a source that names its own column must not send the purge round again.
        QStringList names{name};
        // Goes one step back only: a calculated data set column of the given name adds its first
        // operand as a source, but the source's own source is not followed. Names are compared
        // without regard to case.
        for (const auto& c : m_table.Columns()) {
            const auto* column = dynamic_cast<const CEquationColNode*>(c.get());
            if (column && !column->IsPurged() && column->m_nColumnKind == CUnknownGridCtrl::kindDataSetCalc &&
                column->m_strName.compare(name, Qt::CaseInsensitive) == 0 &&
                !column->m_operands[0].isEmpty() &&
                !names.contains(column->m_operands[0], Qt::CaseInsensitive))
                names << column->m_operands[0];
        }
        for (const auto& c : m_table.Columns()) {
            // Only columns already marked as deleted are purged, so a source that is still in use
            // keeps its type and kind. The column object stays in the list; the value -1 in both
            // fields is what changes.
            if (c->m_bDeleted && !c->IsPurged() && names.contains(c->m_strName, Qt::CaseInsensitive)) {
                c->m_nColumnType = -1;
                c->m_nColumnKind = -1;
            }
        }
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl: PurgeDeletedColumn()."));
    }
}

// An empty name or a missing grid leaves nothing to remove and counts as success. FALSE comes back
// only when memory runs out.
BOOL CUnknownGridCtrl::PermanentlyDeleteColFromGrid(const QString& name, short gridColumn)
{
    if (name.isEmpty() || !Grid())
        return TRUE;
    try {
        RemoveGridColumn(*Grid(), Model(), View().ColumnLayout(), name, gridColumn);
        return TRUE;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl:PermanentlyDeleteColFromGrid()."));
    }
    return FALSE;
}

} // namespace UnknownGrid
