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

BOOL CSepReadings::ValidateTypedEntry(CColumnNode& column, short row, short col, const QString& text)
{
    switch (column.m_nColumnType) {
    case colSampleId: {
        const bool autoFill = m_table.RowOperations().IsAutoFillSelected();
        if (m_table.Sep().SampleCount() == 0) {
            m_table.ShowTableMessage(IDS_SEP_SAMPLE_COUNT);
            return FALSE;
        }
        // Under automatic fill the ID stored is the automatic form: that one must be free, and the
        // edit stays open so that the row keeps its sample.
        const QString id = autoFill ? AutoFillForm(text) : text;
        if (m_table.Model().GetSampleIdNamesCnt() > 0 && m_table.TitledRows().IsIdShownElsewhere(id, row)) {
            m_table.ShowTableMessage(IDS_SEP_ID_IN_USE);
            return FALSE;
        }
        // A row not read yet (empty, or an automatic ID): the set's limit, and under automatic fill
        // the stem the typed ID follows.
        if ((m_table.View().SampleIdAtRow(row).isEmpty() || row > m_table.SepRows().CountCompletedRows()) &&
            m_table.SampleIds().Entered(row, col, text))
            return FALSE;
        m_table.tableModified();
        return TRUE;
    }
    case colConcentration: {
        if (text.isEmpty() || !m_table.SampleRows().CanEditCell(row, col))
            return TRUE;
        double value = 0.0;
        if (NumberRefused(text, value, IDS_SEP_NUMBERS_ONLY))
            return FALSE;
        m_table.tableModified();
        return TRUE;
    }
    case colComments:
        m_table.tableModified();
        return TRUE;
    default:
        return TRUE;
    }
}

void CSepReadings::StoreCellEdit(CColumnNode& column, short row, short, const QString& text, double value)
{
    if (!m_table.Grid())
        return;
    const QString sample = m_table.View().SampleIdAtRow(row);
    switch (column.m_nColumnType) {
    case colType:
    case colDate:
    case colTime:
    case colComments:
        if (!sample.isEmpty()) {
            if (column.FindCell(sample))
                column.SetCellTextAtRow(row, text);
            else
                m_table.SampleRows().AddColumnCell(column, sample, row, text, kInvalidValue);
        }
        break;
    case colExclude:
        if (!sample.isEmpty() && !m_table.Sep().IsSepResultRow(row)) {
            const BOOL excluded = text.isEmpty() ? FALSE : TRUE;
            const BOOL before = column.GetCellExcludeAttribute(sample);
            // The exclude cell keeps its mark (drawn and stored), every column the attribute.
            if (auto* cell = dynamic_cast<CExcludeData*>(column.FindCell(sample)))
                cell->m_nMark = excluded ? 1 : 0;
            m_table.Model().SetSampleExcluded(sample, excluded);
            if (before != excluded)
                m_table.Equations().SendExcludedSampleIDToClient(sample, excluded);
            if (m_table.Sep().HasResultRow())
                m_table.Sep().UpdateSepResult(TRUE);
        }
        break;
    case colConcentration:
        m_table.Sep().StoreConcentration(column, row, text, value);
        break;
    case colWavelength:
        // The mean of a sample's repeats that the framework writes into its average row: the
        // column keeps it, for the average's equations and for the file.
        if (m_table.IsAveraging() && !sample.isEmpty())
            if (auto* wavelength = dynamic_cast<CWavelengthColNode*>(&column);
                wavelength && wavelength->HasActiveCell(sample))
                wavelength->SetCellValueAtPos(
                    row, isValidValue(value) ? FormatNumber(value, m_table.DigitFormat()) : InvalidText(),
                    isValidValue(value) ? value : kInvalidValue, nullptr);
        break;
    default:
        break;
    }
    emit m_table.BoundPropertyChanged(DISPID_SEP_DEFAULTSAMPLEIDNAME);
}

void CSepReadings::StoreSampleIdEdit(short row, const QString& text)
{
    CSampleIDColNode* ids = m_table.sampleIdColumn();
    if (!m_table.Grid())
        return;
    if (ids && !text.isEmpty())
        storeSampleId(*ids, row, text);
    emit m_table.BoundPropertyChanged(DISPID_SEP_DEFAULTSAMPLEIDNAME);
}

void CSepReadings::storeSampleId(CSampleIDColNode& ids, short row, const QString& text)
{
    const QString old = m_table.Model().SampleIdAtRow(row);
    if (old.isEmpty() || old == text) {
        if (old.isEmpty() && !ids.FindCellNoCase(text) &&
            !m_table.TitledRows().IsIdShownElsewhere(text, row)) {
            AddSampleAtRow(text, row);
            // A deleted row of the same ID would stand in the way of deleting this one.
            m_table.Model().PurgeDeletedSample(text);
            m_table.SampleRows().MakeCellsEditable(text, row);
            m_table.SetTableEmpty(FALSE);
            m_table.tableModified();
        }
        return;
    }
    const std::optional<QString> renamed =
        m_table.TitledRows().RenameTypedSample(row, old, text, IDS_SEP_ID_IN_USE);
    if (!renamed)
        return;
    const QString name = *renamed;
    m_table.History().SendCellChange(historyModified, true, name, QString(), old, name);
    m_table.SetTableEmpty(FALSE);
    m_table.tableModified();
}

void CSepSampleRows::MakeCellsEditable(const QString& sampleId, short row)
{
    if (sampleId.isEmpty() || m_table.Sep().IsSepResultRow(row))
        return;
    for (const auto& column : m_table.Columns()) {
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
            locked = column->m_nColumnKind != CSepGridCtrl::kindLabConc;
            break;
        case colWavelength:
            locked = m_table.DataAcquireMode() != 0;
            break;
        default:
            break;
        }
        m_table.View().MakeCellEditable(*column, row, column->m_nTablePos, locked);
    }
}

BOOL CSepReadings::ToggleExclude(short row, short tablePos)
{
    if (!m_table.Grid())
        return FALSE;
    if (m_table.View().SampleIdAtRow(row).isEmpty() || m_table.Sep().IsSepResultRow(row)) {
        m_table.Grid()->SetCellCheckValue(ROWCOL(row), ROWCOL(tablePos), FALSE);
        return FALSE;
    }
    const UINT control = m_table.Grid()->ComposeStyleRowCol(ROWCOL(row), ROWCOL(tablePos)).GetControl();
    const bool checked = control != kCellCheckBitmap;
    const QString text = checked ? QStringLiteral("1") : QString();
    m_table.Grid()->SetCellCheckValue(ROWCOL(row), ROWCOL(tablePos), checked);
    m_table.Grid()->SetCellText(ROWCOL(row), ROWCOL(tablePos), text);
    GetUserEdit(row, tablePos, text, kInvalidValue);
    return TRUE;
}

BOOL CSepReadings::OnGridKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    ROWCOL row = 0, col = 0;
    if (!m_table.Grid() || !m_table.Grid()->GetCurrentCell(row, col) || row == 0)
        return CTitledUserEntry::OnGridKeyDown(key, modifiers);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (col == 1) {
            m_table.Grid()->SetCurrentCellView(row, 1);
            return TRUE;
        }
        if (m_table.RowOperations().IsAutoFillSelected()) {
            m_table.RowSequence().AutoFillSampleIds(short(row + 1), m_table.RepetitionCount() >= 2);
            if (row < m_table.Grid()->GetRowCount())
                m_table.Grid()->SetCurrentCellView(row + 1, 1);
            return TRUE;
        }
        m_table.Grid()->MoveCurrentCell(CTblGrid::moveDown);
        return TRUE;
    case Qt::Key_Space: {
        const CColumnNode* column = m_table.Model().FindColumnByTblPos(short(col), FALSE);
        if (!column || column->m_nColumnType != colExclude)
            return FALSE;
        if (!m_table.Sep().IsSepResultRow(short(row)))
            ToggleExclude(short(row), short(col));
        return TRUE;
    }
    case Qt::Key_Down:
        // A set with all its rows asks the host for a recalibration; beyond the set's rows there
        // is nothing to go down to.
        if (col == 1 && !m_table.SepRows().CanAddSampleRow())
            m_table.SetRecalibrationPending(TRUE);
        if (col == 1 && int(row) >= m_table.Sep().RowsOfSet())
            return TRUE;
        return CTitledUserEntry::OnGridKeyDown(key, modifiers);
    case Qt::Key_Delete:
        // Locked data, or no right to delete: the selection goes, the rows stay.
        if (m_table.IsGLPConfigured() ||
            (m_table.Automation().GetSecurityStatus() && !m_table.IsRowDeletionAllowed())) {
            m_table.Grid()->ClearSelection();
            return TRUE;
        }
        if (m_table.DataAcquireMode() != 0 && m_table.IsInstrumentReading())
            return TRUE;
        m_table.RowOperations().DeleteTblRows(0, FALSE, TRUE, 0);
        m_table.RowSequence().NumberRowHeaders();
        if (!m_table.RowOperations().IsAutoFillSelected() && m_table.Grid()->GetRowCount() >= 1)
            m_table.Grid()->SetCurrentCellView(m_table.Grid()->GetRowCount(), 1);
        return TRUE;
    default:
        return CTitledUserEntry::OnGridKeyDown(key, modifiers);
    }
}

} // namespace SepGrid
