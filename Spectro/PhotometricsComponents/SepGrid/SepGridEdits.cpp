// What the user types into the SEP table and the keys its grid handles: the checks of a typed
// text, what an accepted edit changes, and the exclude mark.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ExcludeColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdRules.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include <algorithm>
#include <cfloat>
#include <new>

namespace SepGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

BOOL CSepGridCtrl::ValidateTypedEntry(CColumnNode& column, short row, short col, const QString& text)
{
    switch (column.m_nColumnType) {
    case colSampleId: {
        const bool autoFill = RowOperations().IsAutoFillSelected();
        if (m_sep.SampleCount() == 0) {
            ShowTableMessage(IDS_SEP_SAMPLE_COUNT);
            return FALSE;
        }
        // Under automatic fill the ID stored is the automatic form: that one must be free, and the
        // edit stays open so that the row keeps its sample.
        const QString id = autoFill ? AutoFillForm(text) : text;
        if (Model().GetSampleIdNamesCnt() > 0 && TitledRows().IsIdShownElsewhere(id, row)) {
            ShowTableMessage(IDS_SEP_ID_IN_USE);
            return FALSE;
        }
        // A row not read yet (empty, or an automatic ID): the set's limit, and under automatic fill
        // the stem the typed ID follows.
        if ((View().SampleIdAtRow(row).isEmpty() || row > m_sampleRows.CountCompletedRows()) &&
            m_sampleIds.Entered(row, col, text))
            return FALSE;
        tableModified();
        return TRUE;
    }
    case colConcentration: {
        if (text.isEmpty() || !SampleRows().CanEditCell(row, col))
            return TRUE;
        double value = 0.0;
        if (NumberRefused(text, value, IDS_SEP_NUMBERS_ONLY))
            return FALSE;
        tableModified();
        return TRUE;
    }
    case colComments:
        tableModified();
        return TRUE;
    default:
        return TRUE;
    }
}

void CSepGridCtrl::StoreCellEdit(CColumnNode& column, short row, short, const QString& text, double value)
{
    if (!Grid())
        return;
    const QString sample = View().SampleIdAtRow(row);
    switch (column.m_nColumnType) {
    case colType:
    case colDate:
    case colTime:
    case colComments:
        if (!sample.isEmpty()) {
            if (column.FindCell(sample))
                column.SetCellTextAtRow(row, text);
            else
                SampleRows().AddColumnCell(column, sample, row, text, kInvalidValue);
        }
        break;
    case colExclude:
        if (!sample.isEmpty() && !m_sep.IsSepResultRow(row)) {
            const BOOL excluded = text.isEmpty() ? FALSE : TRUE;
            const BOOL before = column.GetCellExcludeAttribute(sample);
            // The exclude cell keeps its mark (drawn and stored), every column the attribute.
            if (auto* cell = dynamic_cast<CExcludeData*>(column.FindCell(sample)))
                cell->m_nMark = excluded ? 1 : 0;
            Model().SetSampleExcluded(sample, excluded);
            if (before != excluded)
                SendExcludedSampleIDToClient(sample, excluded);
            if (m_sep.HasResultRow())
                m_sep.UpdateSepResult(TRUE);
        }
        break;
    case colConcentration:
        m_sep.StoreConcentration(column, row, text, value);
        break;
    case colWavelength:
        // The mean of a sample's repeats that the framework writes into its average row: the
        // column keeps it, for the average's equations and for the file.
        if (RepeatState().m_bAveraging && !sample.isEmpty())
            if (auto* wavelength = dynamic_cast<CWavelengthColNode*>(&column);
                wavelength && wavelength->HasActiveCell(sample))
                wavelength->SetCellValueAtPos(
                    row,
                    isValidValue(value) ? FormatNumber(value, EntryState().m_nDigitFormat) : InvalidText(),
                    isValidValue(value) ? value : kInvalidValue, nullptr);
        break;
    default:
        break;
    }
    emit BoundPropertyChanged(DISPID_SEP_DEFAULTSAMPLEIDNAME);
}

void CSepGridCtrl::StoreSampleIdEdit(short row, const QString& text)
{
    CSampleIDColNode* ids = sampleIdColumn();
    if (!Grid())
        return;
    if (ids && !text.isEmpty())
        storeSampleId(*ids, row, text);
    emit BoundPropertyChanged(DISPID_SEP_DEFAULTSAMPLEIDNAME);
}

void CSepGridCtrl::storeSampleId(CSampleIDColNode& ids, short row, const QString& text)
{
    const QString old = Model().SampleIdAtRow(row);
    if (old.isEmpty() || old == text) {
        if (old.isEmpty() && !ids.FindCellNoCase(text) && !TitledRows().IsIdShownElsewhere(text, row)) {
            AddSampleAtRow(text, row);
            // A deleted row of the same ID would stand in the way of deleting this one.
            Model().PurgeDeletedSample(text);
            MakeCellsEditable(text, row);
            EntryState().m_bTableEmpty = FALSE;
            tableModified();
        }
        return;
    }
    const std::optional<QString> renamed = TitledRows().RenameTypedSample(row, old, text, IDS_SEP_ID_IN_USE);
    if (!renamed)
        return;
    const QString name = *renamed;
    History().SendCellChange(historyModified, true, name, QString(), old, name);
    EntryState().m_bTableEmpty = FALSE;
    tableModified();
}

void CSepGridCtrl::MakeCellsEditable(const QString& sampleId, short row)
{
    if (sampleId.isEmpty() || m_sep.IsSepResultRow(row))
        return;
    for (const auto& column : Columns()) {
        // The sample-ID cell keeps its own state.
        if (column->m_bDeleted || column->m_nTablePos < 1 || column->m_nColumnType == colSampleId)
            continue;
        BOOL locked = TRUE;
        switch (column->m_nColumnType) {
        case colExclude:
        case colComments:
            locked = FALSE;
            break;
        case colConcentration:
            locked = column->m_nColumnKind != kindLabConc;
            break;
        case colWavelength:
            locked = EntryState().m_nDataAcquireMode != 0;
            break;
        default:
            break;
        }
        View().MakeCellEditable(*column, row, column->m_nTablePos, locked);
    }
}

BOOL CSepGridCtrl::ToggleExclude(short row, short tablePos)
{
    if (!Grid())
        return FALSE;
    if (View().SampleIdAtRow(row).isEmpty() || m_sep.IsSepResultRow(row)) {
        Grid()->SetCellCheckValue(ROWCOL(row), ROWCOL(tablePos), FALSE);
        return FALSE;
    }
    const UINT control = Grid()->ComposeStyleRowCol(ROWCOL(row), ROWCOL(tablePos)).GetControl();
    const bool checked = control != kCellCheckBitmap;
    const QString text = checked ? QStringLiteral("1") : QString();
    Grid()->SetCellCheckValue(ROWCOL(row), ROWCOL(tablePos), checked);
    Grid()->SetCellText(ROWCOL(row), ROWCOL(tablePos), text);
    GetUserEdit(row, tablePos, text, kInvalidValue);
    return TRUE;
}

void CSepGridCtrl::SendExcludedSampleIDToClient(const QString& sampleId, BOOL excluded)
{
    if (EntryState().GetEventFlag())
        emit ExcludeSampleID(sampleId, DBL_MAX, excluded != FALSE);
}

BOOL CSepGridCtrl::OnGridKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    ROWCOL row = 0, col = 0;
    if (!Grid() || !Grid()->GetCurrentCell(row, col) || row == 0)
        return CPhotoTblCtrl::OnGridKeyDown(key, modifiers);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (col == 1) {
            Grid()->SetCurrentCellView(row, 1);
            return TRUE;
        }
        if (RowOperations().IsAutoFillSelected()) {
            RowSequence().AutoFillSampleIds(short(row + 1), RepeatState().m_nRepetitionCount >= 2);
            if (row < Grid()->GetRowCount())
                Grid()->SetCurrentCellView(row + 1, 1);
            return TRUE;
        }
        Grid()->MoveCurrentCell(CTblGrid::moveDown);
        return TRUE;
    case Qt::Key_Space: {
        const CColumnNode* column = Model().FindColumnByTblPos(short(col), FALSE);
        if (!column || column->m_nColumnType != colExclude)
            return FALSE;
        if (!m_sep.IsSepResultRow(short(row)))
            ToggleExclude(short(row), short(col));
        return TRUE;
    }
    case Qt::Key_Down:
        // A set with all its rows asks the host for a recalibration; beyond the set's rows there
        // is nothing to go down to.
        if (col == 1 && !m_sampleRows.CanAddSampleRow())
            EntryState().SetRecalibrationPending(TRUE);
        if (col == 1 && int(row) >= m_sep.RowsOfSet())
            return TRUE;
        return CPhotoTblCtrl::OnGridKeyDown(key, modifiers);
    case Qt::Key_Delete:
        // Locked data, or no right to delete: the selection goes, the rows stay.
        if (EntryState().IsGLPConfigured() || (Automation().GetSecurityStatus() && !IsRowDeletionAllowed())) {
            Grid()->ClearSelection();
            return TRUE;
        }
        if (EntryState().m_nDataAcquireMode != 0 && EntryState().IsInstrumentReading())
            return TRUE;
        DeleteTblRows(0, FALSE, TRUE, 0);
        RowSequence().NumberRowHeaders();
        if (!RowOperations().IsAutoFillSelected() && Grid()->GetRowCount() >= 1)
            Grid()->SetCurrentCellView(Grid()->GetRowCount(), 1);
        return TRUE;
    default:
        return CPhotoTblCtrl::OnGridKeyDown(key, modifiers);
    }
}

} // namespace SepGrid
