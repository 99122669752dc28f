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

void CStandardGridCtrl::MakeCellsEditable(const QString& sampleId, short row)
{
    if (sampleId.isEmpty())
        return;
    const short type = SampleRows().GetSampleIDType(row);
    // The first repeat is the standard's own row (its ID is the base name): it takes the
    // concentration that its repeat and average rows copy.
    const bool ownRow = type == sampleRepeat && CTableRepeatState::BaseSampleName(sampleId) == sampleId;
    const bool derived = (type == sampleRepeat && !ownRow) || type == sampleAverage || type == sampleStdDev ||
                         type == sampleStdErr || type == sampleStatMean || type == sampleBlankAverage;
    CColumnNode* ids = Model().FindColumnByType(colSampleId);
    const bool dataLocked = ids && ids->GetCellReadStatus(sampleId);
    SampleRows().LockRowCells(row, [&](CColumnNode& column) -> std::optional<BOOL> {
        BOOL locked = TRUE;
        switch (column.m_nColumnType) {
        case colSampleId:
            // Open until the row is complete (the entry state locks it then).
            return std::nullopt;
        case colComments:
            locked = FALSE;
            break;
        case colConcentration:
            locked = EntryState().m_nDataAcquireMode == 0 && derived;
            if (double single = 0.0; m_calibration.GetSinglePointConc(single)) {
                m_calibration.FillSinglePointConc(column, sampleId, row, single);
                locked = TRUE;
            }
            break;
        case colWavelength:
            locked =
                EntryState().m_nDataAcquireMode != 0 || type == sampleAverage || type == sampleBlankAverage;
            break;
        case colEquation:
            // A row whose data are not locked yet shows its value as soon as its operands have one.
            if (auto* equation = dynamic_cast<CEquationColNode*>(&column);
                equation && !dataLocked && Grid() &&
                Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(column.m_nTablePos)).isEmpty()) {
                double value = kInvalidValue;
                DoCustomEquation(*equation, row, value, TRUE);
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

BOOL CStandardGridCtrl::ValidateTypedEntry(CColumnNode& column, short row, short, const QString& text)
{
    double value = 0.0;
    switch (column.m_nColumnType) {
    case colSampleId: {
        const bool autoFill = RowOperations().IsAutoFillSelected();
        // A rename under auto-fill stores the automatic form: that one must be free. A new row's ID
        // is stored as typed.
        const bool renaming = !Model().SampleIdAtRow(row).isEmpty();
        const QString id = autoFill && renaming ? AutoFillForm(text) : text;
        if (TitledRows().IsIdShownElsewhere(id, row)) {
            ShowTableMessage(IDS_STD_ID_IN_USE);
            if (EntryState().m_nDataAcquireMode == 1)
                RowSequence().FindNextRowToRead(TRUE);
            return FALSE;
        }
        MarkModified();
        return TRUE;
    }
    case colWavelength:
        if (EntryState().m_nDataAcquireMode != 0)
            return TRUE;
        if (RepeatState().m_nRepetitionCount > 1 && row > RepeatState().m_nCurrentEntryRow + 1) {
            ShowTableMessage(IDS_STD_COMPLETE_PREVIOUS);
            return FALSE;
        }
        // A repeated standard's readings are averaged for its concentration: it comes first.
        if (RepeatState().m_nRepetitionCount > 1 && !text.isEmpty()) {
            const short concPos = Model().GetConcColumnTblPos();
            if (concPos >= 1 && Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(concPos)).isEmpty()) {
                ShowTableMessage(IDS_STD_ENTER_CONC);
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
        MarkModified();
        return TRUE;
    default:
        return TRUE;
    }
}

void CStandardGridCtrl::StoreCellEdit(CColumnNode& column, short row, short, const QString& text, double)
{
    m_cellEdits.Store(column, row, text);
}

void CStandardGridCtrl::StoreSampleIdEdit(short row, const QString& text)
{
    CSampleIDColNode* ids = sampleIdColumn();
    if (!ids || text.isEmpty() || !Grid())
        return;
    const QString old = Model().SampleIdAtRow(row);
    if (old.isEmpty()) {
        // A new row's ID is taken as typed (and so are the repeat and average rows' IDs).
        const QString& name = text;
        if (TitledRows().IsIdShownElsewhere(name, row))
            return;
        if (const CCellData* held = ids->FindCellNoCase(name)) {
            // The columns hold the sample without a row: its cells come to this one.
            const QString stored = held->RowName();
            Model().MoveSampleCells(stored, row);
            Grid()->SetCellText(ROWCOL(row), 1, stored);
            RefreshSampleRow(stored);
        } else {
            AddSampleAtRow(name, row);
        }
        Model().PurgeDeletedSample(name);
        EntryState().m_bTableEmpty = FALSE;
        Presentation().NotifyPagesChanged();
        m_entryRows.AfterSampleIdEdit(name);
        return;
    }
    if (old == text)
        return;
    const std::optional<QString> renamed = TitledRows().RenameTypedSample(row, old, text, IDS_STD_ID_IN_USE);
    if (!renamed)
        return;
    const QString name = *renamed;
    Model().PurgeDeletedSample(name);
    History().SendCellChange(historyModified, true, old, ids->m_strName, old, name);
    // A complete row's new name does not restart the automatic IDs.
    if (RowOperations().IsAutoFillSelected() && !IsRowComplete(row))
        ids->m_strDefaultName = CTableRepeatState::BaseSampleName(name).section(u'_', 0, 0);
    EntryState().m_bTableEmpty = FALSE;
    tableModified();
    m_entryRows.AfterSampleIdEdit(name);
}

} // namespace StandardGrid
