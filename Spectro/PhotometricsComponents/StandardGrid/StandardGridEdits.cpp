// What the user types into the standards table: the checks of a typed text and what an accepted
// edit changes.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ExcludeColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdRules.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridStrings.h"

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

void CStandardEntryRows::MakeCellsEditable(const QString& sampleId, short row)
{
    if (sampleId.isEmpty())
        return;
    const short type = GetSampleIDType(row);
    // The first repeat is the standard's own row (its ID is the base name): it takes the
    // concentration that its repeat and average rows copy.
    const bool ownRow = type == sampleRepeat && CTableRepeatState::BaseSampleName(sampleId) == sampleId;
    const bool derived = (type == sampleRepeat && !ownRow) || type == sampleAverage || type == sampleStdDev ||
                         type == sampleStdErr || type == sampleStatMean || type == sampleBlankAverage;
    CColumnNode* ids = m_table.Model().FindColumnByType(colSampleId);
    const bool dataLocked = ids && ids->GetCellReadStatus(sampleId);
    LockRowCells(row, [&](CColumnNode& column) -> std::optional<BOOL> {
        BOOL locked = TRUE;
        switch (column.m_nColumnType) {
        case colSampleId:
            // Open until the row is complete (the entry state locks it then).
            return std::nullopt;
        case colComments:
            locked = FALSE;
            break;
        case colConcentration:
            locked = m_table.DataAcquireMode() == 0 && derived;
            if (double single = 0.0; m_table.Calibration().GetSinglePointConc(single)) {
                m_table.Calibration().FillSinglePointConc(column, sampleId, row, single);
                locked = TRUE;
            }
            break;
        case colWavelength:
            locked = m_table.DataAcquireMode() != 0 || type == sampleAverage || type == sampleBlankAverage;
            break;
        case colEquation:
            // A row whose data are not locked yet shows its value as soon as its operands have one.
            if (auto* equation = dynamic_cast<CEquationColNode*>(&column);
                equation && !dataLocked && m_table.Grid() &&
                m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(column.m_nTablePos)).isEmpty()) {
                double value = kInvalidValue;
                m_table.Equations().DoCustomEquation(*equation, row, value, TRUE);
            }
            break;
        case colFactor:
            if (auto* factor = dynamic_cast<CFactorColNode*>(&column);
                factor && !dataLocked && m_cellEdits.IsStatisticsRow(sampleId, row))
                m_cellEdits.ClearStatisticsFactor(*factor, sampleId, row);
            locked = dataLocked || m_cellEdits.IsStatisticsRow(sampleId, row) || type == sampleRepeat ||
                     type == sampleAverage || type == sampleStatMean || type == sampleBlankAverage;
            break;
        default:
            break;
        }
        return locked;
    });
}

BOOL CStandardCellEdits::ValidateTypedEntry(CColumnNode& column, short row, short, const QString& text)
{
    double value = 0.0;
    switch (column.m_nColumnType) {
    case colSampleId: {
        const bool autoFill = m_table.RowOperations().IsAutoFillSelected();
        // A rename under auto-fill stores the automatic form: that one must be free. A new row's ID
        // is stored as typed.
        const bool renaming = !m_table.Model().SampleIdAtRow(row).isEmpty();
        const QString id = autoFill && renaming ? AutoFillForm(text) : text;
        if (m_table.TitledRows().IsIdShownElsewhere(id, row)) {
            m_table.ShowTableMessage(IDS_STD_ID_IN_USE);
            if (m_table.DataAcquireMode() == 1)
                m_table.RowSequence().FindNextRowToRead(TRUE);
            return FALSE;
        }
        m_table.MarkModified();
        return TRUE;
    }
    case colWavelength:
        if (m_table.DataAcquireMode() != 0)
            return TRUE;
        if (m_table.RepetitionCount() > 1 && row > m_table.CurrentEntryRow() + 1) {
            m_table.ShowTableMessage(IDS_STD_COMPLETE_PREVIOUS);
            return FALSE;
        }
        // A repeated standard's readings are averaged for its concentration: it comes first.
        if (m_table.RepetitionCount() > 1 && !text.isEmpty()) {
            const short concPos = m_table.Model().GetConcColumnTblPos();
            if (concPos >= 1 && m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(concPos)).isEmpty()) {
                m_table.ShowTableMessage(IDS_STD_ENTER_CONC);
                return FALSE;
            }
        }
        [[fallthrough]];
    case colConcentration:
    case colFactor:
        if (text.isEmpty())
            return TRUE;
        if (NumberRefused(text, value, IDS_STD_NUMBERS_ONLY))
            return FALSE;
        [[fallthrough]];
    case colComments:
        m_table.MarkModified();
        return TRUE;
    default:
        return TRUE;
    }
}

void CStandardCellEdits::StoreCellEdit(CColumnNode& column, short row, short, const QString& text, double)
{
    Store(column, row, text);
}

void CStandardCellEdits::StoreSampleIdEdit(short row, const QString& text)
{
    CSampleIDColNode* ids = m_table.sampleIdColumn();
    if (!ids || text.isEmpty() || !m_table.Grid())
        return;
    const QString old = m_table.Model().SampleIdAtRow(row);
    if (old.isEmpty()) {
        // A new row's ID is taken as typed (and so are the repeat and average rows' IDs).
        const QString& name = text;
        if (m_table.TitledRows().IsIdShownElsewhere(name, row))
            return;
        if (const CCellData* held = ids->FindCellNoCase(name)) {
            // The columns hold the sample without a row: its cells come to this one.
            const QString stored = held->RowName();
            m_table.Model().MoveSampleCells(stored, row);
            m_table.Grid()->SetCellText(ROWCOL(row), 1, stored);
            m_table.RefreshSampleRow(stored);
        } else {
            AddSampleAtRow(name, row);
        }
        m_table.Model().PurgeDeletedSample(name);
        m_table.SetTableEmpty(FALSE);
        m_table.Presentation().NotifyPagesChanged();
        m_table.EntryRows().AfterSampleIdEdit(name);
        return;
    }
    if (old == text)
        return;
    const std::optional<QString> renamed =
        m_table.TitledRows().RenameTypedSample(row, old, text, IDS_STD_ID_IN_USE);
    if (!renamed)
        return;
    const QString name = *renamed;
    m_table.Model().PurgeDeletedSample(name);
    m_table.History().SendCellChange(historyModified, true, old, ids->m_strName, old, name);
    // A complete row's new name does not restart the automatic IDs.
    if (m_table.RowOperations().IsAutoFillSelected() && !m_table.Equations().IsRowComplete(row))
        ids->m_strDefaultName = CTableRepeatState::BaseSampleName(name).section(u'_', 0, 0);
    m_table.SetTableEmpty(FALSE);
    m_table.tableModified();
    m_table.EntryRows().AfterSampleIdEdit(name);
}

} // namespace StandardGrid
