/*
 * Names and places new rows in the standards table. Automatic naming derives an ID from the
 * default name or from the row above, lets NextAutomaticId step past IDs in use, and enters the
 * result through the cell edits. A standard supplied by ID is instead placed behind the last typed
 * row, with later samples renumbered when a row is inserted. Both paths depend on the grid's row
 * count and the model's ID lookup agreeing, so insertion, renumbering and entry must keep their
 * order.
 */
#include "Spectro/PhotometricsComponents/StandardGrid/StandardRowSequence.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridStrings.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StdSampleIds.h"

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

CStandardRowSequence::CStandardRowSequence(CStandardGridCtrl& table)
    : CTitledRowSequence(table), m_standards(table)
{
}

void CStandardRowSequence::AutoFillSampleIds(short row, BOOL withRepeats)
{
    CSampleIDColNode* ids = m_standards.sampleIdColumn();
    if (!ids || !ids->m_bAutoFill || !m_standards.Grid() || row < 1)
        return;
    // A standard takes its repeats, one average row and, if set, one statistics row: three repeats
    // with statistics make 3 + 1 + 1 = 5. StartsStandard then allows an ID after entry row 5 or
    // 10, but normally not after row 7.
    const int rowsPerStandard =
        m_standards.RepetitionCount() + 1 + (m_standards.StatisticsRowSetting() != statsNone ? 1 : 0);
    if (withRepeats && !StartsStandard(m_standards.CurrentEntryRow(), int(m_standards.Grid()->GetRowCount()),
                                       rowsPerStandard))
        return;
    const auto inUse = [this](const QString& id) {
        return m_standards.Model().GetRowPosBySampleIdName(id) >= 1;
    };
    if (row == 1) {
        // Measured data, an ID already in row 1 or an empty default name each leave the first row
        // untouched.
        if (m_standards.HaveMeasurementFlag() || !m_standards.View().SampleIdAtRow(1).isEmpty() ||
            ids->m_strDefaultName.isEmpty())
            return;
        const QString first = FirstAutomaticId(ids->m_strDefaultName);
        m_standards.CellEdits().AddSampleAtRow(first, 1);
        if (m_standards.DataAcquireMode() == 1)
            m_standards.RowOperations().SetForNextSampleToRead(QString());
        if (withRepeats)
            m_standards.SetCurrentRepeatStem(first);
        return;
    }
    // An ID already present is never overwritten. This return leaves m_bRenaming set, so the new
    // stem waits for an empty row.
    if (!m_standards.View().SampleIdAtRow(row).isEmpty())
        return;
    QString source;
    if (m_standards.m_bRenaming) {
        source = ids->m_strDefaultName;
    } else {
        source = m_standards.View().SampleIdAtRow(short(row - 1));
        // With repeats the row above can carry the name of a repeat, average or statistics row;
        // the next ID must be counted from the standard's base name.
        if (withRepeats && m_standards.SampleRows().GetSampleIDType(1) != sampleBlank)
            source = CTableRepeatState::BaseSampleName(source);
    }
    if (source.isEmpty()) {
        m_standards.m_bRenaming = FALSE;
        m_standards.Grid()->AcceptRowCountToken(row);
        return;
    }
    const std::optional<QString> next =
        NextAutomaticId(source, ids->m_nStepValue, m_standards.m_bRenaming, inUse);
    // Renaming applies to one ID only. The flag is cleared after NextAutomaticId has used it and
    // before either way out, so the following row counts on from its neighbour.
    m_standards.m_bRenaming = FALSE;
    if (!next) {
        m_standards.ShowTableMessage(IDS_STD_ID_IN_USE);
        return;
    }
    m_standards.CellEdits().AddSampleAtRow(*next, row);
    m_standards.Grid()->AcceptRowCountToken(row);
}

void CStandardRowSequence::FindNextRowToRead(int fromStart)
{
    m_standards.EntryRows().UpdateEntryState(fromStart != 0);
}

long CStandardRowSequence::UpdateFactorColumnsForRepeats(short row)
{
    return m_standards.Calibration().CopyConcAndFactorFromRowAbove(row);
}

BOOL CStandardRowSequence::AddSampleIdRow(const QString& sampleId)
{
    CTblGrid* grid = m_standards.Grid();
    if (sampleId.isEmpty() || m_standards.IsTakeOverHeld() || !grid || m_standards.IsRecalibrationPending())
        return FALSE;
    // Besides the model's lookup, the ID column is searched without regard to case, so an ID
    // differing only in case is refused too. A table without an ID column also refuses.
    if (m_standards.Model().GetRowPosBySampleIdName(sampleId) >= 1)
        return FALSE;
    if (CColumnNode* ids = m_standards.Model().FindColumnByType(colSampleId);
        !ids || ids->FindCellNoCase(sampleId))
        return FALSE;
    int empty = grid->FindFirstEmptyRow();
    if (empty < 1) {
        grid->AddEntryRow();
        empty = int(grid->GetRowCount());
    }
    // Walks up from the first empty row past rows of type sampleNone. With rows 1 and 2 typed, 3
    // and 4 of type sampleNone and 5 empty, it stops at 2 and the new standard goes to row 3; with
    // no typed row it goes to row 1.
    int row = empty - 1;
    while (row >= 1 && m_standards.SampleRows().GetSampleIDType(short(row)) == sampleNone)
        --row;
    row = row < 1 ? 1 : row + 1;
    if (m_standards.RowOperations().IsAutoFillSelected() && row < empty) {
        // The samples behind the new row keep their cells' rows in step with the grid.
        grid->InsertRows(ROWCOL(row), 1);
        ++empty;
        // In that example the insertion moves the old rows 3 and 4 to 4 and 5 and the empty row to
        // 6. The samples must be renumbered before the ID is entered, or their cells would still
        // point at the old rows.
        m_standards.SampleRows().RenumberRows(short(row + 1), short(grid->GetRowCount()), short(row + 1));
    }
    grid->SetCellText(ROWCOL(row), 1, sampleId);
    m_standards.UserEntry().GetUserEdit(short(row), 1, sampleId, kInvalidValue);
    grid->AcceptRowCountToken(empty);
    m_standards.Presentation().NotifyPagesChanged();
    m_standards.tableModified();
    grid->Redraw();
    return TRUE;
}

} // namespace StandardGrid
