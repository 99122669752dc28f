// Rows of the standards table: adding a standard by its ID and the acquisition mode.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridStrings.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StdSampleIds.h"

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

BOOL CStandardGridCtrl::AddSampleIdRow(const QString& sampleId)
{
    if (sampleId.isEmpty() || EntryState().IsTakeOverHeld() || !Grid() ||
        EntryState().m_bRecalibrationPending)
        return FALSE;
    if (Model().GetRowPosBySampleIdName(sampleId) >= 1)
        return FALSE;
    if (CColumnNode* ids = Model().FindColumnByType(colSampleId); !ids || ids->FindCellNoCase(sampleId))
        return FALSE;
    int empty = Grid()->FindFirstEmptyRow();
    if (empty < 1) {
        Grid()->AddEntryRow();
        empty = int(Grid()->GetRowCount());
    }
    int row = empty - 1;
    while (row >= 1 && SampleRows().GetSampleIDType(short(row)) == sampleNone)
        --row;
    row = row < 1 ? 1 : row + 1;
    if (RowOperations().IsAutoFillSelected() && row < empty) {
        // The samples behind the new row keep their cells' rows in step with the grid.
        Grid()->InsertRows(ROWCOL(row), 1);
        ++empty;
        SampleRows().RenumberRows(short(row + 1), short(Grid()->GetRowCount()), short(row + 1));
    }
    Grid()->SetCellText(ROWCOL(row), 1, sampleId);
    UserEntry().GetUserEdit(short(row), 1, sampleId, kInvalidValue);
    Grid()->AcceptRowCountToken(empty);
    NotifyPagesChanged();
    tableModified();
    Grid()->Redraw();
    return TRUE;
}

void CStandardCellEdits::AddSampleAtRow(const QString& name, short row)
{
    const QString type = m_table.Words().GetNewRowTypeText();
    m_table.TitledRows().PlaceSampleRow(name, row, m_table.Words().GetSampleTypeFromText(type), true, [&] {
        if (CColumnNode* types = m_table.Model().FindColumnByType(colType))
            if (auto* cell = dynamic_cast<CTextCellBase*>(types->FindCell(name))) {
                cell->m_strText = type;
                m_table.View().SetCellText(row, m_table.Model().GetTypeColumnTblPos(), type);
            }
        m_table.Calibration().ShowFactors(name, row);
    });
}

void CStandardGridCtrl::AutoFillSampleIds(short row, BOOL withRepeats)
{
    CSampleIDColNode* ids = sampleIdColumn();
    if (!ids || !ids->m_bAutoFill || !Grid() || row < 1)
        return;
    const int rowsPerStandard =
        RepeatState().m_nRepetitionCount + 1 + (RepeatState().GetStatisticsRowSetting() != statsNone ? 1 : 0);
    if (withRepeats &&
        !StartsStandard(RepeatState().m_nCurrentEntryRow, int(Grid()->GetRowCount()), rowsPerStandard))
        return;
    const auto inUse = [this](const QString& id) { return Model().GetRowPosBySampleIdName(id) >= 1; };
    if (row == 1) {
        if (EntryState().m_bHaveMeasurement || !View().SampleIdAtRow(1).isEmpty() ||
            ids->m_strDefaultName.isEmpty())
            return;
        const QString first = FirstAutomaticId(ids->m_strDefaultName);
        CellEdits().AddSampleAtRow(first, 1);
        if (EntryState().m_nDataAcquireMode == 1)
            RowOperations().SetForNextSampleToRead(QString());
        if (withRepeats)
            RepeatState().SetCurrentStem(first);
        return;
    }
    if (!View().SampleIdAtRow(row).isEmpty())
        return;
    QString source;
    if (m_bRenaming) {
        source = ids->m_strDefaultName;
    } else {
        source = View().SampleIdAtRow(short(row - 1));
        if (withRepeats && SampleRows().GetSampleIDType(1) != sampleBlank)
            source = CTableRepeatState::BaseSampleName(source);
    }
    if (source.isEmpty()) {
        m_bRenaming = FALSE;
        Grid()->AcceptRowCountToken(row);
        return;
    }
    const std::optional<QString> next = NextAutomaticId(source, ids->m_nStepValue, m_bRenaming, inUse);
    m_bRenaming = FALSE;
    if (!next) {
        ShowTableMessage(IDS_STD_ID_IN_USE);
        return;
    }
    CellEdits().AddSampleAtRow(*next, row);
    Grid()->AcceptRowCountToken(row);
}

BOOL CStandardCellEdits::SetDataAcquireModeHelper(BOOL fromInstrument)
{
    if (m_table.EntryState().m_bHaveMeasurement)
        return TRUE;
    CSampleIDColNode* ids = m_table.sampleIdColumn();
    if (!ids) {
        ReportTableFailure(QStringLiteral("StdCtl: SetDataAcquireModeHelper()."));
        return FALSE;
    }
    m_table.EntryState().m_nDataAcquireMode = fromInstrument ? 1 : 0;
    if (!fromInstrument && ids->m_nRepeatCount > 0)
        ids->m_bShowRepeats = TRUE;
    if (!fromInstrument && ids->GetUndeletedCellCount() > 0) {
        m_table.Placement().UpdateColumnCellsForEdit(colWavelength);
        m_table.Placement().UpdateColumnCellsForEdit(colConcentration);
    }
    emit m_table.BoundPropertyChanged(DISPID_STD_UPDATESTDPAGE);
    return TRUE;
}

} // namespace StandardGrid
