// What the user types into the table: the checks before a cell takes a text, storing the text,
// sample IDs kept unique and numbered, and the history lines of changes.
#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ExcludeColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdRules.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/SampleNaming.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.h"

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

// ---- checks ----

BOOL CUnknownUserEntry::ValidateTypedEntry(CColumnNode& column, short row, short col, const QString& text)
{
    const bool repeats = m_table.RepetitionCount() > 1;
    double value = 0.0;
    switch (column.m_nColumnType) {
    case colSampleId: {
        const bool autoFill = m_table.RowOperations().IsAutoFillSelected();
        const QString id = autoFill ? NormaliseTypedSampleId(text) : text;
        if (autoFill && m_table.TitledRows().IsIdShownElsewhere(id, row)) {
            m_table.ShowTableMessage(IDS_UNK_ID_IN_USE);
            return FALSE;
        }
        m_table.MarkModified();
        return TRUE;
    }
    case colConcentration:
    case colFactor:
    case colWavelength:
        if (column.m_nColumnType == colWavelength && m_table.DataAcquireMode() != 0)
            return TRUE;
        if (column.m_nColumnType != colFactor && repeats && m_table.DataAcquireMode() == 0 &&
            row > m_table.CurrentEntryRow() + 1) {
            m_table.ShowTableMessage(IDS_UNK_COMPLETE_PREVIOUS);
            return FALSE;
        }
        if (text.isEmpty() && column.m_nColumnType == colConcentration)
            return TRUE;
        if (NumberRefused(text, value, IDS_UNK_NUMBERS_ONLY))
            return FALSE;
        // A value in the empty row has no sample to be stored with: say so rather than drop it.
        if (!text.isEmpty() && m_table.View().SampleIdAtRow(row).isEmpty()) {
            m_table.ShowTableMessage(IDS_UNK_VALUE_WITHOUT_ID);
            return FALSE;
        }
        return TRUE;
    case colComments:
        m_table.MarkModified();
        return TRUE;
    default:
        return TRUE;
    }
}

// ---- storing ----

CUnknownUserEntry::CUnknownUserEntry(CUnknownGridCtrl& table) : CTitledUserEntry(table), m_table(table) {}

void CUnknownUserEntry::GetUserEdit(short row, short col, const QString& text, double value)
{
    CTitledUserEntry::GetUserEdit(row, col, text, value);
    emit m_table.BoundPropertyChanged(DISPID_UNK_DEFAULTSAMPLEIDNAME);
}

void CUnknownUserEntry::AddSampleAtRow(const QString& name, short row)
{
    // A typed row is an unknown sample until a reading says otherwise.
    m_table.TitledRows().PlaceSampleRow(name, row, sampleUnknown, true);
}

void CUnknownUserEntry::StoreSampleIdEdit(short row, const QString& text)
{
    CSampleIDColNode* ids = m_table.sampleIdColumn();
    if (!ids)
        throw std::bad_alloc();
    const QString old = m_table.Model().SampleIdAtRow(row);
    // A statistics column names its result rows itself; they are no typed samples to number.
    const bool resultRow = m_table.StatisticsRows().IsWritingResultRow();
    const QString name =
        m_table.RowOperations().IsAutoFillSelected() && !resultRow ? NormaliseTypedSampleId(text) : text;
    if (name.isEmpty())
        return;
    // An ID another row shows is never taken: the cell gets back what it showed, so the row
    // keeps its sample and no sample leaves its row.
    if (name.compare(old, Qt::CaseInsensitive) != 0 && m_table.TitledRows().IsIdShownElsewhere(name, row)) {
        m_table.ShowTableMessage(IDS_UNK_ID_IN_USE);
        m_table.View().SetCellText(row, 1, old);
        return;
    }
    if (!old.isEmpty() && name != old) {
        m_table.View().SetCellText(row, 1, name);
        m_table.Model().RenameSampleId(name, old);
        m_table.History().SendCellChange(historyModified, true, old, ids->m_strName, old, name);
        if (m_table.RowOperations().IsAutoFillSelected() && !m_table.View().HasWavelengthReading(name))
            ids->m_strDefaultName = name;
        m_table.MarkModified();
        return;
    }
    if (!old.isEmpty())
        return;
    if (ids->FindCellNoCase(name)) {
        m_table.Model().MoveSampleCells(name, row);
        m_table.View().SetCellText(row, 1, name);
    } else {
        AddSampleAtRow(name, row);
    }
    if (m_table.RowOperations().IsAutoFillSelected() && ids->m_strDefaultName.isEmpty())
        ids->m_strDefaultName = name;
    m_table.Model().PurgeDeletedSample(name);
    // A sample typed after the last one read is the next to read, however the edit ended (Return,
    // Tab, a click elsewhere): else the next F9 aims at the sample read before.
    if (m_table.DataAcquireMode() != 0 && m_table.CurrentEntryRow() >= 1 && !resultRow &&
        (m_table.RepetitionCount() <= 1 || !name.contains(u'-')))
        m_table.RowSequence().FindNextRowToRead(TRUE);
    m_table.MarkModified();
}

void CUnknownUserEntry::StoreCellEdit(CColumnNode& column, short row, short col, const QString& text, double)
{
    const QString sample = m_table.View().SampleIdAtRow(row);
    if (sample.isEmpty())
        return;
    QString oldText;
    // A wavelength column answers GetCellText by cell index: its row's cell is asked by position.
    if (const auto* wavelength = dynamic_cast<const CWavelengthColNode*>(&column))
        oldText = wavelength->GetCellTextAtPos(row, nullptr);
    else
        column.GetCellText(row, oldText);
    switch (column.m_nColumnType) {
    case colExclude: {
        const BOOL excluded = !text.isEmpty();
        const bool changed = (m_table.Model().IsSampleIdExcludeBitOn(sample) != 0) != (excluded != FALSE);
        // The row's mark is what the host reads back (the column's data) and what is stored.
        if (auto* mark = dynamic_cast<CExcludeData*>(column.FindCell(sample)))
            mark->m_nMark = excluded ? 1 : 0;
        m_table.Model().SetSampleExcluded(sample, excluded);
        if (!changed)
            return;
        if (m_table.Equations().IsBlankRow(row)) {
            m_table.Blanks().ExcludeBlank(sample, excluded);
            // The host hears of its blank too, with the blank's reading.
            if (m_table.EventFlag())
                if (auto* w = dynamic_cast<CWavelengthColNode*>(
                        m_table.Model().FindColumnByName(m_table.CurveColumnName(), FALSE)))
                    emit m_table.ExcludeSampleID(sample, w->GetCellValue(sample, nullptr), excluded != FALSE);
        } else {
            m_table.Equations().SendExcludedSampleIDToClient(sample, excluded);
        }
        m_table.MarkModified();
        return;
    }
    case colConcentration:
    case colFactor:
    case colWavelength: {
        // A host clears a concentration it cannot compute by writing the invalid value: the cell
        // then holds none (typing never gets here with that text: it is no number).
        const bool cleared = column.m_nColumnType == colConcentration && IsInvalidText(text);
        double number = kInvalidValue;
        if (!text.isEmpty() && !cleared && !ParseNumber(text, number))
            return;
        QString shown = text;
        if (cleared)
            shown = InvalidText();
        else if (!text.isEmpty())
            shown = FormatNumber(number, m_table.DigitFormat());
        CCellData* cell = column.FindCell(sample);
        if (auto* wavelength = dynamic_cast<CWavelengthColNode*>(&column))
            wavelength->SetCellValueAtPos(row, shown, number, nullptr);
        else if (auto* conc = dynamic_cast<CConcColNode*>(&column); conc && cell)
            conc->SetCellAt(cell->m_nArrayPos, shown, number);
        else if (auto* factor = dynamic_cast<CFactorColNode*>(&column); factor && cell) {
            factor->SetCellAt(cell->m_nArrayPos, shown, number);
            // A typed factor is the row's own: the method's factor, applied again, leaves it.
            const short type = m_table.SampleRows().GetSampleIDType(row);
            if (type != sampleStdDev && type != sampleStdErr && type != sampleStatMean &&
                type != sampleStatStdDev && !m_table.StatisticsRows().IsWritingResultRow())
                factor->SetCellReadStatus(sample, TRUE);
        }
        m_table.View().SetCellText(row, col, shown);
        if (!oldText.isEmpty() && oldText.compare(shown, Qt::CaseInsensitive) != 0)
            m_table.History().SendCellChange(historyModified, column.m_nColumnType == colSampleId, sample,
                                             column.m_strName, oldText, shown);
        // The columns computed from a factor follow its edit (with repeats the averaging does).
        if (column.m_nColumnType == colFactor &&
            (m_table.RepetitionCount() <= 1 || oldText.compare(shown, Qt::CaseInsensitive) == 0))
            m_table.Equations().Recalculate();
        m_table.MarkModified();
        return;
    }
    case colType:
    case colDate:
    case colTime:
        // A deleted or read cell keeps its text; a sample without a cell gets one.
        m_table.SampleRows().KeepCellText(column, sample, row, text, true);
        m_table.MarkModified();
        return;
    default:
        column.SetCellTextAtRow(row, text);
        m_table.MarkModified();
        return;
    }
}

void CUnknownSampleRows::MakeCellsEditable(const QString& sampleId, short row)
{
    if (sampleId.isEmpty())
        return;
    const short type = GetSampleIDType(row);
    const bool resultRow = type == sampleStdDev || type == sampleStdErr || type == sampleStatMean ||
                           type == sampleStatStdDev || m_table.StatisticsRows().IsWritingResultRow();
    LockRowCells(row, [&](CColumnNode& column) -> std::optional<BOOL> {
        BOOL locked = TRUE;
        switch (column.m_nColumnType) {
        case colComments:
            locked = FALSE;
            break;
        case colWavelength:
            locked = m_table.DataAcquireMode() != 0 || type == sampleAverage;
            break;
        case colFactor:
            // A new row shows the factor its cell took from the column; a factor the row already
            // shows (typed, or taken over from its first repeat) stays. Result rows carry none.
            if (auto* cell = dynamic_cast<CFactorData*>(column.FindCell(sampleId));
                cell && !resultRow && isValidValue(cell->m_dValue) && m_table.Grid() &&
                m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(column.m_nTablePos)).isEmpty())
                m_table.View().SetCellText(row, column.m_nTablePos,
                                           FormatNumber(cell->m_dValue, m_table.DigitFormat()));
            [[fallthrough]];
        case colConcentration:
            locked = type == sampleAverage || type == sampleStdDev || type == sampleStdErr ||
                     type == sampleStatMean || type == sampleStatStdDev;
            break;
        default:
            break;
        }
        return locked;
    });
}

} // namespace UnknownGrid
