// The unknown-sample table in its host's storage: the save driver (a normal save that may leave
// out unmeasured samples at the end, or a template with or without sample IDs that leaves out
// result rows and data-set columns), the differences of its write, the steps after a load, and
// the single values and default columns a host asks for.
//
// The driver takes samples and columns out of the live table only for the write; a guard puts
// them back on every way out (a refused question, a failed write, an exception), so the open
// document is never left reduced.
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/CellPositions.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

#include <QScopeGuard>

#include <algorithm>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

// ---- row states ----

BOOL CUnknownGridCtrl::IsRowComplete(short row)
{
    const QString id = View().SampleIdAtRow(row);
    if (id.isEmpty() || !Grid())
        return FALSE;
    bool hasWavelength = false;
    for (const auto& c : Columns())
        hasWavelength = hasWavelength || (!c->m_bDeleted && c->m_nColumnType == colWavelength);
    const bool fixedCellsCount = EntryState().GetDataAcquireMode() == 1 || hasWavelength;
    for (const auto& c : Columns()) {
        if (c->m_bDeleted || c->m_nTablePos < 1)
            continue;
        const short type = c->m_nColumnType;
        if (type == colExclude || type == colComments || c->m_nColumnKind == kindStatisticsCol)
            continue;
        // The grid's, as above: what the row shows.
        const bool empty = Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(c->m_nTablePos)).isEmpty();
        if (type == colType || type == colDate || type == colTime) {
            if (fixedCellsCount && empty)
                return FALSE;
            continue;
        }
        if (type == colConcentration) {
            if (fixedCellsCount && empty && Model().Calibration().m_nCalibrationType != 3)
                return FALSE;
            continue;
        }
        if (empty)
            return FALSE;
    }
    return TRUE;
}

void CUnknownGridCtrl::EndPendingRecalculation(short row)
{
    if (!Placement().HasStatisticsColumns()) {
        EntryState().SetRecalculationPending(FALSE);
        return;
    }
    if (row < 1)
        return;
    short statisticsRows = 0;
    for (short r = 1; r < RepeatState().m_nCurrentEntryRow; ++r) {
        const short type = SampleRows().GetSampleIDType(r);
        statisticsRows += type == kMeanRowType || type == kSDRowType;
    }
    if (row + statisticsRows == RepeatState().m_nCurrentEntryRow)
        EntryState().SetRecalculationPending(FALSE);
}

// ---- saving ----

BOOL CUnknownGridCtrl::ConfirmUnmeasuredTail(int count, int& position, const QStringList& ids,
                                             HRESULT& result)
{
    if (count < 1 || ids.isEmpty())
        return FALSE;
    bool hasWavelength = false;
    for (const auto& c : Columns())
        hasWavelength = hasWavelength || (!c->m_bDeleted && c->m_nColumnType == colWavelength);
    const bool readings = EntryState().GetDataAcquireMode() == 1 || hasWavelength;
    position = std::min(count, int(ids.size()));
    const int last = position;
    while (position >= 1) {
        const short row = Model().GetRowPosBySampleIdName(ids[position - 1]);
        const bool unmeasured = readings ? SampleRows().GetSampleIDType(row) == sampleNone ||
                                               !RepeatRows().HasAllWavelengthReadings(row)
                                         : !IsRowComplete(row);
        if (!unmeasured)
            break;
        --position;
    }
    if (position == last)
        return FALSE;
    const QString first = ids[position];
    return first.isEmpty() || Storage().ConfirmLeavingOut(first, ids[last - 1], result);
}

HRESULT CUnknownGridCtrl::SaveToStorage(IStorage* storage, BOOL)
{
    if (!storage)
        return STG_E_INVALIDPOINTER;
    const int state = SaveState().m_bSaveAsTemplate ? (SaveState().m_bSaveSampleIds ? 1 : 2) : 0;
    const QStringList ids = tableSampleIds();
    const int count = int(ids.size());
    CColumnNode* idColumn = Model().FindColumnByType(colSampleId);
    const short entryRows = Grid() ? Grid()->GetEntryRowCount() : short(0);
    bool prepared = false;
    const BOOL events = EntryState().GetEventFlag();
    // Only a template with IDs moves samples up into the places of the rows it leaves out.
    const CCellPositions positions(Columns(), state == 1 ? ids : QStringList());

    // Whatever is taken out below comes back here, on every way out of this function.
    const auto restore = qScopeGuard([&] {
        EntryState().SetEventFlag(FALSE);
        m_postAnalysis.Restore(1, 0, {}, 0);
        TitledRows().RestoreAfterWrite(ids, positions, prepared, entryRows);
        EntryState().SetEventFlag(events);
    });
    // The live table does not change, so the host hears of no deleted rows or columns.
    EntryState().SetEventFlag(FALSE);

    if (state == 1) {
        if (RepeatState().m_nRepetitionCount > 1) {
            Storage().DeleteAllSampleDuplicatesFromTemplateFile(count, ids);
            // The samples left stand in the template's first rows, one after the other.
            short position = 1;
            for (const QString& id : ids)
                if (idColumn && idColumn->FindCell(id))
                    Model().MoveSampleCells(id, position++);
        }
        int remaining = 0;
        for (const QString& id : ids)
            remaining += idColumn && idColumn->FindCell(id) != nullptr;
        const long removed = RemovePostAnalysisRowsFromTemplateFile();
        const int rows = remaining - int(removed);
        if (Grid())
            Grid()->SetEntryRowCount(short(rows + (rows == int(removed) ? 1 : 0)));
    } else if (state == 0 && EntryState().CheckCompletedSamples()) {
        int kept = 0;
        HRESULT result = S_OK;
        const BOOL drop = RepeatState().m_nRepetitionCount < 2
                              ? ConfirmUnmeasuredTail(count, kept, ids, result)
                              : Storage().ConfirmUnmeasuredSamples(count, kept, ids, result);
        if (result == E_ABORT)
            return E_ABORT;
        Storage().ResetSaveState();
        ResetUndoState();
        if (drop) {
            if (kept == 0) {
                Storage().PrepareSaveState(0, FALSE);
                prepared = true;
            }
            for (int i = kept; i < count; ++i) {
                DeleteSample(ids[i]);
                AddRowHistory(ids[i], historyNotSaved);
            }
            if (Grid())
                Grid()->SetEntryRowCount(short(kept));
        } else {
            if (count == 0) {
                Storage().PrepareSaveState(0, FALSE);
                prepared = true;
            }
            if (Grid())
                Grid()->SetEntryRowCount(short(count));
        }
    } else if (state == 2 && Grid()) {
        Grid()->SetEntryRowCount(1);
    }
    EntryState().SetEventFlag(events);
    const HRESULT hr = WriteToStg(storage);
    Automation().CheckForCompletedSamples(FALSE);
    return hr;
}

HRESULT CUnknownGridCtrl::WriteToStg(IStorage* storage)
{
    m_statistics.RefreshStatisticsInputs(FALSE);
    return Storage().WriteToStg(storage);
}

QString CUnknownGridCtrl::WriteFailureText(BOOL columnData) const
{
    return columnData ? QStringLiteral("UnkCtl: WriteToStg().") : CPhotoTblCtrl::WriteFailureText(FALSE);
}

BOOL CUnknownGridCtrl::WritesModifiedColumn(CColumnNode& column)
{
    // An external data set holds the file's values as they are; it has no corrected form.
    return column.m_nColumnKind != kindExternalData && CPhotoTblCtrl::WritesModifiedColumn(column);
}

// ---- loading ----

void CUnknownGridCtrl::rebuildRepeatState()
{
    RepeatRows().ClearRepeatData(FALSE);
    bool hasWavelength = false;
    for (const auto& c : Columns())
        hasWavelength = hasWavelength || (!c->m_bDeleted && c->m_nColumnType == colWavelength);
    if (!Grid() || !hasWavelength)
        return;
    const auto isRepeat = [this](short row) {
        const short type = SampleRows().GetSampleIDType(row);
        return (type == sampleRepeat || type == sampleBlankRepeat) &&
               RepeatRows().HasAllWavelengthReadings(row);
    };
    // The file keeps the repeat number; the group it belongs to is the run of read repeats that
    // ends the table's readings.
    short last = 0;
    for (short row = 1; row <= View().LastShownRow(); ++row)
        if (!View().SampleIdAtRow(row).isEmpty() && SampleRows().GetSampleIDType(row) != sampleNone &&
            RepeatRows().HasAllWavelengthReadings(row))
            last = row;
    if (last < 1 || !isRepeat(last))
        return;
    const QString stem = CTableRepeatState::BaseSampleName(View().SampleIdAtRow(last));
    QStringList names;
    for (short row = last;
         row >= 1 && isRepeat(row) && CTableRepeatState::BaseSampleName(View().SampleIdAtRow(row)) == stem;
         --row)
        names.prepend(View().SampleIdAtRow(row));
    if (names.size() >= RepeatState().m_nRepetitionCount)
        return;
    RepeatState().SetCurrentStem(stem);
    RepeatState().SetCurrentRepeat(1);
    for (const QString& name : std::as_const(names))
        RepeatRows().RecordRepeat(name);
}

void CUnknownGridCtrl::AfterLoad()
{
    const LONG kind = SaveState().GetTemplateMode();
    if (Grid()) {
        if (kind == 1 || kind == 2)
            CloseColumnGaps(*Grid(), Model(), View().ColumnLayout());
        if (kind == 0) {
            EntryState().SetRecalculationPending(TRUE);
            if (RepeatState().m_nRepetitionCount > 1)
                rebuildRepeatState();
            if (View().SampleIdAtRow(1).isEmpty()) {
                EntryState().m_bTableEmpty = TRUE;
                RepeatState().SetCurrentEntryRow(0);
            } else {
                EntryState().m_bHasRowData = TRUE;
            }
            RecheckExcludedBlanks();
            m_statistics.RefreshStatisticsInputs(TRUE);
            if (EntryState().GetDataAcquireMode() == 0) {
                // Typed tables read no next sample: row 1 keeps only its number.
                const QString header = Grid()->GetValueRowCol(1, 0);
                if (const qsizetype mark = header.indexOf(tableString(IDS_NEXT_SAMPLE_MARK)); mark >= 0)
                    View().SetRowHeaderText(1, header.left(std::max<qsizetype>(0, mark - 1)));
            }
        } else if (kind == 2) {
            EntryState().m_bHaveMeasurement = FALSE;
            RepeatState().SetCurrentEntryRow(0);
        } else if (kind == 1) {
            QStringList names;
            Model().GetSampleIdNames(names);
            for (const QString& id : names)
                Model().SetSampleType(id, sampleNone);
            EntryState().m_bHasRowData = !names.isEmpty();
            // A run of the template starts at its first sample, wherever the cursor stood.
            ROWCOL row = 0, col = 0;
            if (!Grid()->GetCurrentCell(row, col) || col < 1)
                col = 1;
            Grid()->SetCurrentCell(1, col);
        }
        RowSequence().FindNextRowToRead(0);
        // The grid shows the stored cells in their columns' plain styles: rows read before the
        // save are locked as they were, and a template's rows open what a run may type.
        const short lockedRows = kind == 1   ? short(Grid()->GetRowCount())
                                 : kind == 0 ? RepeatState().m_nCurrentEntryRow
                                             : 0;
        for (short row = 1; row <= lockedRows; ++row)
            if (const QString id = View().SampleIdAtRow(row); !id.isEmpty())
                MakeCellsEditable(id, row);
        if (kind == 0 && EntryState().GetDataAcquireMode() == 1 && RowOperations().IsAutoFillSelected())
            RowSequence().AutoFillSampleIds(short(RepeatState().m_nCurrentEntryRow + 1),
                                            RepeatState().m_nRepetitionCount > 1);
    }
    SaveState().m_nTemplateMode = -1;
}

// ---- host reads ----

} // namespace UnknownGrid
