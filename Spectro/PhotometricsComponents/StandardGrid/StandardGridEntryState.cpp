// Where entry stands: the leading complete rows, the next standard to read, a table just read
// from storage; cells of a standard's row that follow the row above or are locked as a whole.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

// Passes readOnly to the shown cells of one row: TRUE locks them, FALSE opens them. Exclude,
// comment and factor cells keep their state, while the sample ID cell is included.
void CStandardGridCtrl::SetRowCellsLocked(const QString& sampleId, short row, BOOL readOnly)
{
    if (sampleId.isEmpty() || !Grid())
        return;
    const ChangeLock lock(*this);
    for (const auto& c : Columns()) {
        const short type = c->m_nColumnType;
        if (c->m_bDeleted || c->m_nTablePos < 1 || type == colExclude || type == colComments ||
            type == colFactor)
            continue;
        View().MakeCellEditable(*c, row, c->m_nTablePos, readOnly);
    }
}

// Names of the equation columns that have a place in the grid. UpdateEntryState gathers them once
// and passes them to isRowComplete for each row it tests.
QStringList CStandardGridCtrl::equationColumnNames() const
{
    QStringList names;
    for (const auto& c : Columns())
        if (!c->m_bDeleted && c->m_nTablePos >= 1 && c->m_nColumnType == colEquation)
            names << c->m_strName;
    return names;
}

// The caller must have checked Grid(), which is used here without a test. An equation cell with
// any text counts as filled, even the invalid mark.
bool CStandardGridCtrl::isRowComplete(short row, const QStringList& equationColumns)
{
    if (!HasAllWavelengthReadings(row))
        return false;
    // Equation cells are not awaited here: DoCustomEquation computes nothing for a blank, and
    // under repeats only while averaging, so waiting for them could hold entry at this row.
    if (RepeatState().m_nRepetitionCount > 1 || IsBlankRow(row))
        return true;
    for (const QString& name : equationColumns)
        if (const short col = Model().GetColumnTblPos(name);
            col >= 1 && Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(col)).isEmpty())
            return false;
    return true;
}

// Moves the entry row over the unbroken run of complete rows. With rows 1 to 3 complete and row 4
// not, the entry row becomes 3 and the repeat state is set for row 4.
void CStandardGridCtrl::UpdateEntryState(BOOL fromStart)
{
    CSampleIDColNode* ids = sampleIdColumn();
    if (!ids || !Grid())
        return;
    const QStringList equations = equationColumnNames();
    // Once read, a row under automatic IDs or repeats keeps its name: the IDs that follow it and
    // its repeat rows are derived from it.
    const bool lockIds = RepeatState().m_nRepetitionCount > 1 || RowOperations().IsAutoFillSelected();
    const short rows = short(Grid()->GetRowCount());
    // Without fromStart the rows up to the stored entry row are taken as complete and not tested
    // again. The clamp covers a grid that has shrunk: a stored 6 with 4 rows gives 4, and the loop
    // does not run.
    short last = fromStart ? short(0) : std::clamp<short>(RepeatState().m_nCurrentEntryRow, 0, rows);
    for (short r = short(last + 1); r <= rows; ++r) {
        // The first row without an ID or with a missing value ends the run; complete rows below it
        // do not count.
        if (View().SampleIdAtRow(r).isEmpty() || !isRowComplete(r, equations))
            break;
        if (lockIds)
            View().MakeCellEditable(*ids, r, ids->m_nTablePos, TRUE);
        last = r;
    }
    RepeatState().m_nCurrentEntryRow = last;
    RepeatState().SetRepeatState(short(last + 1));
    // Only a full recount in acquire mode 1 moves the current sample; a continued count leaves it
    // alone.
    if (fromStart && EntryState().m_nDataAcquireMode == 1) {
        if (last < 1) {
            ids->SetCurrentSample(nullptr, 1);
        } else {
            // A single-point calibration reads its last row again.
            const short next = m_calibration.IsSinglePointCalibration() && last == rows ? last : short(last + 1);
            // With one row, complete, a single-point calibration gives next = 1; with two rows and
            // last = 1 it gives 2. If that row has no ID, the current sample stays as it was.
            if (const QString id = View().SampleIdAtRow(next); !id.isEmpty()) {
                ids->SetCurrentSample(&id, next);
                ids->ShowRowNumber(View());
                ids->MarkNextSample(View());
            }
        }
    }
    RowOperations().SetForNextSampleToRead(QString());
}

// Derives read marks and locks from the cell values of a loaded table. InitEntryState has checked
// Grid() before calling.
void CStandardGridCtrl::restoreRowStates()
{
    QStringList wavelengths;
    for (const auto& c : Columns())
        if (!c->m_bDeleted && c->m_nColumnType == colWavelength)
            wavelengths << c->m_strName;
    for (short row = 1; ROWCOL(row) <= Grid()->GetRowCount(); ++row) {
        const QString id = View().SampleIdAtRow(row);
        // A gap is skipped here, not taken as the end, so rows below it are restored too.
        if (id.isEmpty())
            continue;
        // Only what was read counts as read: an unread standard's concentration stays open to
        // typing, as before the save.
        bool read = false;
        for (const QString& name : std::as_const(wavelengths))
            if (Equations().HasValidCell(name, row, TRUE)) {
                SampleRows().SetSampleReadStatus(id, name, TRUE);
                read = true;
            }
        if (read)
            SampleRows().LockOutExistingRowData(row, row, FALSE, FALSE, FALSE);
        // Runs after the row's lock so that the choice made per column has the last word, for read
        // and unread rows alike.
        MakeCellsEditable(id, row);
    }
}

// Prepares the rows of a template: sample types go back to sampleNone and concentrations are
// opened for typing.
void CStandardGridCtrl::openTemplateRows()
{
    const short rows = short(Grid()->GetRowCount());
    SampleRows().LockOutExistingRowData(rows, 1, FALSE, FALSE, FALSE);
    for (const auto& c : Columns())
        if (!c->m_bDeleted && (c->m_nColumnType == colFactor || c->m_nColumnType == colComments))
            SampleRows().LockOutColumnExistingRowData(rows, 1, c.get(), FALSE);
    CColumnNode* conc = Model().FindColumnByType(colConcentration);
    QStringList names;
    Model().GetSampleIdNames(names);
    for (const QString& id : std::as_const(names)) {
        Model().SetSampleType(id, sampleNone);
        // Comes after the passes over the whole table, which could otherwise undo the opening.
        // Samples without a grid row are passed over.
        if (const short row = Model().GetSampleIDCurrentTblPos(id); conc && row >= 1)
            View().MakeCellEditable(*conc, row, conc->m_nTablePos, FALSE);
    }
    EntryState().m_bHasRowData = !names.isEmpty();
}

// Sets up entry according to the template mode: 0 restores rows with their data, 1 opens a
// template's rows, and 2 only clears two flags.
void CStandardGridCtrl::InitEntryState()
{
    CSampleIDColNode* ids = sampleIdColumn();
    if (ids && Grid()) {
        const ChangeLock lock(*this);
        switch (SaveState().GetTemplateMode()) {
        case 0:
            if (RepeatState().m_nRepetitionCount > 1)
                RepeatRows().ClearRepeatData(FALSE);
            // An empty first row means an empty table, so entry starts at row 1. Otherwise the
            // stored entry row is kept for the final UpdateEntryState to continue from.
            if (View().SampleIdAtRow(1).isEmpty()) {
                RepeatState().m_nCurrentEntryRow = 0;
                RepeatState().SetRepeatState(1);
                EntryState().SetRecalibrationPending(FALSE);
            } else {
                EntryState().m_bHasRowData = TRUE;
            }
            // The row states come first; the factor read status and the blanks' corrections are
            // restored on top of them.
            restoreRowStates();
            m_calibration.RestoreFactorReadStatus();
            m_blankCorrections.RestoreAfterLoad();
            m_blankCorrections.SchedulePendingCheck();
            if (EntryState().m_nDataAcquireMode == 0) {
                // Typed tables read no next sample: row 1 keeps only its number.
                const QString header = Grid()->GetValueRowCol(1, 0);
                // A header "1 x" is cut at its first space to "1"; one without a space is left
                // alone.
                if (const qsizetype blank = header.indexOf(u' '); blank >= 0)
                    View().SetRowHeaderText(1, header.left(blank));
            }
            View().StoreColumnLayout();
            break;
        case 2:
            EntryState().m_bHaveMeasurement = FALSE;
            EntryState().SetRecalibrationPending(FALSE);
            break;
        case 1:
            ids->ResetSettings();
            RepeatState().SetRepeatState(1);
            // Zero makes the closing UpdateEntryState count from the first row, although it is
            // called without fromStart.
            RepeatState().m_nCurrentEntryRow = 0;
            openTemplateRows();
            View().StoreColumnLayout();
            break;
        default:
            break;
        }
    }
    // Done even without a grid or ID column. -1 matches none of the cases above.
    SaveState().m_nTemplateMode = -1;
    UpdateEntryState(FALSE);
}

} // namespace StandardGrid
