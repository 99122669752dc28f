/*
 * Keeps track of how far a standards table has been filled in and which cells may still be typed
 * into. The centre is a walk down the rows that stops at the first one without an ID or with
 * values missing; the row before it becomes the current entry row and the one after it the next to
 * read. After a load, the saved template mode decides whether rows are restored as read or opened
 * for a new reading, and the same walk then runs once more. The entry row, sequence position and
 * template mode live in the table, not here, so the calls depend on what earlier ones left there.
 */
#include "Spectro/PhotometricsComponents/StandardGrid/StandardEntryRows.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

CStandardEntryRows::CStandardEntryRows(CStandardGridCtrl& table, CStandardCellEdits& cellEdits)
    : CTableSampleRows(table), m_table(table), m_cellEdits(cellEdits)
{
}

void CStandardEntryRows::SetRowCellsLocked(const QString& sampleId, short row, BOOL readOnly)
{
    // The ID serves only as a guard against unnamed rows; the cells themselves are found by row
    // number and column place.
    if (sampleId.isEmpty() || !m_table.Grid())
        return;
    const CPhotoTblCtrl::ChangeLock lock(m_table);
    for (const auto& c : m_table.Columns()) {
        const short type = c->m_nColumnType;
        // A place below 1 means the column has no cell in the grid to change. The exclude,
        // comments and factor cells keep whatever state they had.
        if (c->m_bDeleted || c->m_nTablePos < 1 || type == colExclude || type == colComments ||
            type == colFactor)
            continue;
        m_table.View().MakeCellEditable(*c, row, c->m_nTablePos, readOnly);
    }
}

// Gathered once per walk and handed to isRowComplete, so that the columns are not searched again
// for each row.
QStringList CStandardEntryRows::equationColumnNames() const
{
    QStringList names;
    for (const auto& c : m_table.Columns())
        if (!c->m_bDeleted && c->m_nTablePos >= 1 && c->m_nColumnType == colEquation)
            names << c->m_strName;
    return names;
}

bool CStandardEntryRows::isRowComplete(short row, const QStringList& equationColumns)
{
    if (!m_table.RepeatRows().HasAllWavelengthReadings(row))
        return false;
    // With repeats, or on a blank row, the readings alone complete the row, and the equation cells
    // below are not looked at.
    if (m_table.RepetitionCount() > 1 || m_table.Equations().IsBlankRow(row))
        return true;
    // One empty equation cell makes the row incomplete; a name whose column has no place in the
    // grid is passed over.
    for (const QString& name : equationColumns)
        if (const short col = m_table.Model().GetColumnTblPos(name);
            col >= 1 && m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(col)).isEmpty())
            return false;
    return true;
}

void CStandardEntryRows::UpdateEntryState(BOOL fromStart)
{
    CSampleIDColNode* ids = m_table.sampleIdColumn();
    if (!ids || !m_table.Grid())
        return;
    // Names are fixed before the walk, since the loop below only locks ID cells and leaves the
    // columns as they are.
    const QStringList equations = equationColumnNames();
    // Once read, a row under automatic IDs or repeats keeps its name: the IDs that follow it and
    // its repeat rows are derived from it.
    const bool lockIds = m_table.RepetitionCount() > 1 || m_table.RowOperations().IsAutoFillSelected();
    const short rows = short(m_table.Grid()->GetRowCount());
    // Without fromStart the rows up to the remembered one are taken as complete unchecked. The
    // clamp keeps that row within the grid: with 5 remembered and 3 rows left, last becomes 3 and
    // the loop does not run.
    short last = fromStart ? short(0) : std::clamp<short>(m_table.CurrentEntryRow(), 0, rows);
    // Only an unbroken run from the top counts. If rows 1 to 3 are complete, row 4 lacks a reading
    // and row 5 is complete, last ends at 3 and the next position is 4.
    for (short r = short(last + 1); r <= rows; ++r) {
        if (m_table.View().SampleIdAtRow(r).isEmpty() || !isRowComplete(r, equations))
            break;
        if (lockIds)
            m_table.View().MakeCellEditable(*ids, r, ids->m_nTablePos, TRUE);
        last = r;
    }
    m_table.SetCurrentEntryRow(last);
    m_table.SetSampleSequencePosition(short(last + 1));
    if (fromStart && m_table.DataAcquireMode() == 1) {
        if (last < 1) {
            // No row is complete yet, so reading starts at row 1 with no sample named.
            ids->SetCurrentSample(nullptr, 1);
        } else {
            // A single-point calibration reads its last row again.
            const short next =
                m_table.Calibration().IsSinglePointCalibration() && last == rows ? last : short(last + 1);
            // With 4 rows, all complete, next is 4 for a single-point calibration and 5 otherwise.
            // If that row has no ID, the current sample is left unchanged.
            if (const QString id = m_table.View().SampleIdAtRow(next); !id.isEmpty()) {
                ids->SetCurrentSample(&id, next);
                ids->ShowRowNumber(m_table.View());
                ids->MarkNextSample(m_table.View());
            }
        }
    }
    m_table.RowOperations().SetForNextSampleToRead(QString());
}

void CStandardEntryRows::restoreRowStates()
{
    QStringList wavelengths;
    for (const auto& c : m_table.Columns())
        if (!c->m_bDeleted && c->m_nColumnType == colWavelength)
            wavelengths << c->m_strName;
    for (short row = 1; ROWCOL(row) <= m_table.Grid()->GetRowCount(); ++row) {
        const QString id = m_table.View().SampleIdAtRow(row);
        if (id.isEmpty())
            continue;
        // Only what was read counts as read: an unread standard's concentration stays open to
        // typing, as before the save.
        bool read = false;
        for (const QString& name : std::as_const(wavelengths))
            if (m_table.Equations().HasValidCell(name, row, TRUE)) {
                // Each wavelength is marked by itself, so a half-read row has marks only where a
                // valid value was stored; one such value is enough to have the row locked below.
                m_table.SampleRows().SetSampleReadStatus(id, name, TRUE);
                read = true;
            }
        if (read)
            m_table.SampleRows().LockOutExistingRowData(row, row, FALSE, FALSE, FALSE);
        // Runs for read and unread rows alike, and after the locking, because the rule for the
        // weight-factor cell depends on whether the row's data are locked.
        MakeCellsEditable(id, row);
    }
}

void CStandardEntryRows::openTemplateRows()
{
    const short rows = short(m_table.Grid()->GetRowCount());
    // This call covers all rows from the last to the first and comes before the concentration
    // cells are opened, so that it cannot override them.
    m_table.SampleRows().LockOutExistingRowData(rows, 1, FALSE, FALSE, FALSE);
    for (const auto& c : m_table.Columns())
        if (!c->m_bDeleted && (c->m_nColumnType == colFactor || c->m_nColumnType == colComments))
            m_table.SampleRows().LockOutColumnExistingRowData(rows, 1, c.get(), FALSE);
    CColumnNode* conc = m_table.Model().FindColumnByType(colConcentration);
    QStringList names;
    m_table.Model().GetSampleIdNames(names);
    for (const QString& id : std::as_const(names)) {
        m_table.Model().SetSampleType(id, sampleNone);
        // The concentration column is tested inside the loop so that the sample types are reset
        // even when the table has no such column.
        if (const short row = m_table.Model().GetSampleIDCurrentTblPos(id); conc && row >= 1)
            m_table.View().MakeCellEditable(*conc, row, conc->m_nTablePos, FALSE);
    }
    m_table.SetHasRowData(!names.isEmpty());
}

// Mode 0 restores saved data, 1 opens a template's rows and 2 clears only the measurement and
// re-calibration flags. Modes 0 and 1 need the grid and the sample-ID column, and so does mode 2,
// because the whole switch is skipped without them.
void CStandardEntryRows::InitEntryState()
{
    CSampleIDColNode* ids = m_table.sampleIdColumn();
    if (ids && m_table.Grid()) {
        const CPhotoTblCtrl::ChangeLock lock(m_table);
        switch (m_table.TemplateMode()) {
        case 0:
            if (m_table.RepetitionCount() > 1)
                m_table.RepeatRows().ClearRepeatData(FALSE);
            if (m_table.View().SampleIdAtRow(1).isEmpty()) {
                m_table.SetCurrentEntryRow(0);
                m_table.SetSampleSequencePosition(1);
                m_table.SetRecalibrationPending(FALSE);
            } else {
                m_table.SetHasRowData(TRUE);
            }
            // The read marks of the rows are set first; the factor state and the blank corrections
            // are restored on top of them.
            restoreRowStates();
            m_table.Calibration().RestoreFactorReadStatus();
            m_table.BlankCorrections().RestoreAfterLoad();
            m_table.BlankCorrections().SchedulePendingCheck();
            if (m_table.DataAcquireMode() == 0) {
                // Typed tables read no next sample: row 1 keeps only its number.
                const QString header = m_table.Grid()->GetValueRowCol(1, 0);
                // The header is cut at its first space, so "1 next" becomes "1"; a header without
                // a space stays as it is.
                if (const qsizetype blank = header.indexOf(u' '); blank >= 0)
                    m_table.View().SetRowHeaderText(1, header.left(blank));
            }
            m_table.View().StoreColumnLayout();
            break;
        case 2:
            m_table.SetHaveMeasurementFlag(FALSE);
            m_table.SetRecalibrationPending(FALSE);
            break;
        case 1:
            ids->ResetSettings();
            m_table.SetSampleSequencePosition(1);
            m_table.SetCurrentEntryRow(0);
            openTemplateRows();
            m_table.View().StoreColumnLayout();
            break;
        default:
            break;
        }
    }
    // The mode is used up here: a second call finds -1, falls to the default case and only
    // continues the walk below.
    m_table.SetTemplateMode(-1);
    UpdateEntryState(FALSE);
}

// The walk starts again at row 1 because the new name may belong to a row above the entry row.
void CStandardEntryRows::AfterSampleIdEdit(const QString& name)
{
    // A repeat row named while its standard is read belongs to the reading under way.
    if (m_table.DataAcquireMode() == 1 &&
        !(m_table.RepetitionCount() > 1 && name.contains(tableString(IDS_REPEAT_SEPARATOR))))
        UpdateEntryState(TRUE);
}

} // namespace StandardGrid
