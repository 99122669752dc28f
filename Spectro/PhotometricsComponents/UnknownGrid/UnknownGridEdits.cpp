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

BOOL CUnknownGridCtrl::ValidateTypedEntry(CColumnNode& column, short row, short col, const QString& text)
{
    const bool repeats = RepeatState().m_nRepetitionCount > 1;
    double value = 0.0;
    switch (column.m_nColumnType) {
    case colSampleId: {
        const bool autoFill = RowOperations().IsAutoFillSelected();
        const QString id = autoFill ? NormaliseTypedSampleId(text) : text;
        if (autoFill && TitledRows().IsIdShownElsewhere(id, row)) {
            ShowTableMessage(IDS_UNK_ID_IN_USE);
            return FALSE;
        }
        MarkModified();
        return TRUE;
    }
    case colConcentration:
    case colFactor:
    case colWavelength:
        if (column.m_nColumnType == colWavelength && EntryState().m_nDataAcquireMode != 0)
            return TRUE;
        if (column.m_nColumnType != colFactor && repeats && EntryState().m_nDataAcquireMode == 0 &&
            row > RepeatState().m_nCurrentEntryRow + 1) {
            ShowTableMessage(IDS_UNK_COMPLETE_PREVIOUS);
            return FALSE;
        }
        if (text.isEmpty() && column.m_nColumnType == colConcentration)
            return TRUE;
        if (NumberRefused(text, value, IDS_UNK_NUMBERS_ONLY))
            return FALSE;
        // A value in the empty row has no sample to be stored with: say so rather than drop it.
        if (!text.isEmpty() && View().SampleIdAtRow(row).isEmpty()) {
            ShowTableMessage(IDS_UNK_VALUE_WITHOUT_ID);
            return FALSE;
        }
        return TRUE;
    case colComments:
        MarkModified();
        return TRUE;
    default:
        return TRUE;
    }
}

// ---- storing ----

void CUnknownGridCtrl::GetUserEdit(short row, short col, const QString& text, double value)
{
    CTitledTableCtrl::GetUserEdit(row, col, text, value);
    emit BoundPropertyChanged(DISPID_UNK_DEFAULTSAMPLEIDNAME);
}

void CUnknownGridCtrl::AddSampleAtRow(const QString& name, short row)
{
    // A typed row is an unknown sample until a reading says otherwise.
    TitledRows().PlaceSampleRow(name, row, sampleUnknown, true);
}

void CUnknownGridCtrl::StoreSampleIdEdit(short row, const QString& text)
{
    CSampleIDColNode* ids = sampleIdColumn();
    if (!ids)
        throw std::bad_alloc();
    const QString old = Model().SampleIdAtRow(row);
    // A statistics column names its result rows itself; they are no typed samples to number.
    const bool resultRow = m_statistics.IsWritingResultRow();
    const QString name =
        RowOperations().IsAutoFillSelected() && !resultRow ? NormaliseTypedSampleId(text) : text;
    if (name.isEmpty())
        return;
    // An ID another row shows is never taken: the cell gets back what it showed, so the row
    // keeps its sample and no sample leaves its row.
    if (name.compare(old, Qt::CaseInsensitive) != 0 && TitledRows().IsIdShownElsewhere(name, row)) {
        ShowTableMessage(IDS_UNK_ID_IN_USE);
        View().SetCellText(row, 1, old);
        return;
    }
    if (!old.isEmpty() && name != old) {
        View().SetCellText(row, 1, name);
        Model().RenameSampleId(name, old);
        History().SendCellChange(historyModified, true, old, ids->m_strName, old, name);
        if (RowOperations().IsAutoFillSelected() && !View().HasWavelengthReading(name))
            ids->m_strDefaultName = name;
        MarkModified();
        return;
    }
    if (!old.isEmpty())
        return;
    if (ids->FindCellNoCase(name)) {
        Model().MoveSampleCells(name, row);
        View().SetCellText(row, 1, name);
    } else {
        AddSampleAtRow(name, row);
    }
    if (RowOperations().IsAutoFillSelected() && ids->m_strDefaultName.isEmpty())
        ids->m_strDefaultName = name;
    Model().PurgeDeletedSample(name);
    // A sample typed after the last one read is the next to read, however the edit ended (Return,
    // Tab, a click elsewhere): else the next F9 aims at the sample read before.
    if (EntryState().m_nDataAcquireMode != 0 && RepeatState().m_nCurrentEntryRow >= 1 && !resultRow &&
        (RepeatState().m_nRepetitionCount <= 1 || !name.contains(u'-')))
        RowSequence().FindNextRowToRead(TRUE);
    MarkModified();
}

void CUnknownGridCtrl::StoreCellEdit(CColumnNode& column, short row, short col, const QString& text, double)
{
    const QString sample = View().SampleIdAtRow(row);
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
        const bool changed = (Model().IsSampleIdExcludeBitOn(sample) != 0) != (excluded != FALSE);
        // The row's mark is what the host reads back (the column's data) and what is stored.
        if (auto* mark = dynamic_cast<CExcludeData*>(column.FindCell(sample)))
            mark->m_nMark = excluded ? 1 : 0;
        Model().SetSampleExcluded(sample, excluded);
        if (!changed)
            return;
        if (IsBlankRow(row)) {
            ExcludeBlank(sample, excluded);
            // The host hears of its blank too, with the blank's reading.
            if (EntryState().GetEventFlag())
                if (auto* w = dynamic_cast<CWavelengthColNode*>(
                        Model().FindColumnByName(EntryState().GetCurveColumnName(), FALSE)))
                    emit ExcludeSampleID(sample, w->GetCellValue(sample, nullptr), excluded != FALSE);
        } else {
            SendExcludedSampleIDToClient(sample, excluded);
        }
        MarkModified();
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
            shown = FormatNumber(number, EntryState().m_nDigitFormat);
        CCellData* cell = column.FindCell(sample);
        if (auto* wavelength = dynamic_cast<CWavelengthColNode*>(&column))
            wavelength->SetCellValueAtPos(row, shown, number, nullptr);
        else if (auto* conc = dynamic_cast<CConcColNode*>(&column); conc && cell)
            conc->SetCellAt(cell->m_nArrayPos, shown, number);
        else if (auto* factor = dynamic_cast<CFactorColNode*>(&column); factor && cell) {
            factor->SetCellAt(cell->m_nArrayPos, shown, number);
            // A typed factor is the row's own: the method's factor, applied again, leaves it.
            const short type = SampleRows().GetSampleIDType(row);
            if (type != sampleStdDev && type != sampleStdErr && type != sampleStatMean &&
                type != sampleStatStdDev && !m_statistics.IsWritingResultRow())
                factor->SetCellReadStatus(sample, TRUE);
        }
        View().SetCellText(row, col, shown);
        if (!oldText.isEmpty() && oldText.compare(shown, Qt::CaseInsensitive) != 0)
            History().SendCellChange(historyModified, column.m_nColumnType == colSampleId, sample,
                                     column.m_strName, oldText, shown);
        // The columns computed from a factor follow its edit (with repeats the averaging does).
        if (column.m_nColumnType == colFactor &&
            (RepeatState().m_nRepetitionCount <= 1 || oldText.compare(shown, Qt::CaseInsensitive) == 0))
            Recalculate();
        MarkModified();
        return;
    }
    case colType:
    case colDate:
    case colTime:
        // A deleted or read cell keeps its text; a sample without a cell gets one.
        SampleRows().KeepCellText(column, sample, row, text, true);
        MarkModified();
        return;
    default:
        column.SetCellTextAtRow(row, text);
        MarkModified();
        return;
    }
}

void CUnknownGridCtrl::MakeCellsEditable(const QString& sampleId, short row)
{
    if (sampleId.isEmpty())
        return;
    const short type = SampleRows().GetSampleIDType(row);
    const bool resultRow = type == sampleStdDev || type == sampleStdErr || type == sampleStatMean ||
                           type == sampleStatStdDev || m_statistics.IsWritingResultRow();
    SampleRows().LockRowCells(row, [&](CColumnNode& column) -> std::optional<BOOL> {
        BOOL locked = TRUE;
        switch (column.m_nColumnType) {
        case colComments:
            locked = FALSE;
            break;
        case colWavelength:
            locked = EntryState().m_nDataAcquireMode != 0 || type == sampleAverage;
            break;
        case colFactor:
            // A new row shows the factor its cell took from the column; a factor the row already
            // shows (typed, or taken over from its first repeat) stays. Result rows carry none.
            if (auto* cell = dynamic_cast<CFactorData*>(column.FindCell(sampleId));
                cell && !resultRow && isValidValue(cell->m_dValue) && Grid() &&
                Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(column.m_nTablePos)).isEmpty())
                View().SetCellText(row, column.m_nTablePos,
                                   FormatNumber(cell->m_dValue, EntryState().m_nDigitFormat));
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
