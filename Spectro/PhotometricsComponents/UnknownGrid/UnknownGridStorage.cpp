// The unknown-sample table in its host's storage: the save driver (a normal save that may leave
// out unmeasured samples at the end, or a template with or without sample IDs that leaves out
// result rows and data-set columns), the differences of its write, the steps after a load, and
// the single values and default columns a host asks for.
//
// The driver takes samples and columns out of the live table only for the write; a guard puts
// them back on every way out (a refused question, a failed write, an exception), so the open
// document is never left reduced.
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStorage.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/CellPositions.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include <QScopeGuard>

#include <algorithm>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

// ---- row states ----

// ---- saving ----

HRESULT CUnknownGridCtrl::WriteToStg(IStorage* storage)
{
    m_statistics.RefreshStatisticsInputs(FALSE);
    return Storage().WriteToStg(storage);
}

// ---- the table's storage steps ----

CUnknownGridStorage::CUnknownGridStorage(CUnknownGridCtrl& table)
    : CTableStorage(table), m_unknown(table), m_postAnalysis(table)
{
}

BOOL CUnknownGridStorage::confirmUnmeasuredTail(int count, int& position, const QStringList& ids,
                                                HRESULT& result)
{
    if (count < 1 || ids.isEmpty())
        return FALSE;
    bool hasWavelength = false;
    for (const auto& c : m_unknown.Columns())
        hasWavelength = hasWavelength || (!c->m_bDeleted && c->m_nColumnType == colWavelength);
    const bool readings = m_unknown.DataAcquireMode() == 1 || hasWavelength;
    position = std::min(count, int(ids.size()));
    const int last = position;
    while (position >= 1) {
        const short row = m_unknown.Model().GetRowPosBySampleIdName(ids[position - 1]);
        const bool unmeasured = readings ? m_unknown.SampleRows().GetSampleIDType(row) == sampleNone ||
                                               !m_unknown.RepeatRows().HasAllWavelengthReadings(row)
                                         : !m_unknown.Equations().IsRowComplete(row);
        if (!unmeasured)
            break;
        --position;
    }
    if (position == last)
        return FALSE;
    const QString first = ids[position];
    return first.isEmpty() || ConfirmLeavingOut(first, ids[last - 1], result);
}

HRESULT CUnknownGridStorage::SaveToStorage(IStorage* storage, BOOL)
{
    if (!storage)
        return STG_E_INVALIDPOINTER;
    const int state = m_unknown.IsSaveAsTemplate() ? (m_unknown.IsSaveSampleIds() ? 1 : 2) : 0;
    const QStringList ids = m_unknown.tableSampleIds();
    const int count = int(ids.size());
    CColumnNode* idColumn = m_unknown.Model().FindColumnByType(colSampleId);
    const short entryRows = m_unknown.Grid() ? m_unknown.Grid()->GetEntryRowCount() : short(0);
    bool prepared = false;
    const BOOL events = m_unknown.EventFlag();
    // Only a template with IDs moves samples up into the places of the rows it leaves out.
    const CCellPositions positions(m_unknown.Columns(), state == 1 ? ids : QStringList());

    // Whatever is taken out below comes back here, on every way out of this function.
    const auto restore = qScopeGuard([&] {
        m_unknown.SetEventFlag(FALSE);
        m_postAnalysis.Restore(1, 0, {}, 0);
        m_unknown.TitledRows().RestoreAfterWrite(ids, positions, prepared, entryRows);
        m_unknown.SetEventFlag(events);
    });
    // The live table does not change, so the host hears of no deleted rows or columns.
    m_unknown.SetEventFlag(FALSE);

    if (state == 1) {
        if (m_unknown.RepetitionCount() > 1) {
            DeleteAllSampleDuplicatesFromTemplateFile(count, ids);
            // The samples left stand in the template's first rows, one after the other.
            short position = 1;
            for (const QString& id : ids)
                if (idColumn && idColumn->FindCell(id))
                    m_unknown.Model().MoveSampleCells(id, position++);
        }
        int remaining = 0;
        for (const QString& id : ids)
            remaining += idColumn && idColumn->FindCell(id) != nullptr;
        const long removed = RemovePostAnalysisRowsFromTemplateFile();
        const int rows = remaining - int(removed);
        if (m_unknown.Grid())
            m_unknown.Grid()->SetEntryRowCount(short(rows + (rows == int(removed) ? 1 : 0)));
    } else if (state == 0 && m_unknown.ChecksCompletedSamples()) {
        int kept = 0;
        HRESULT result = S_OK;
        const BOOL drop = m_unknown.RepetitionCount() < 2
                              ? confirmUnmeasuredTail(count, kept, ids, result)
                              : ConfirmUnmeasuredSamples(count, kept, ids, result);
        if (result == E_ABORT)
            return E_ABORT;
        ResetSaveState();
        m_unknown.Undo().ResetUndoState();
        if (drop) {
            if (kept == 0) {
                PrepareSaveState(0, FALSE);
                prepared = true;
            }
            for (int i = kept; i < count; ++i) {
                m_unknown.SampleRows().DeleteSample(ids[i]);
                m_unknown.History().AddRowHistory(ids[i], historyNotSaved);
            }
            if (m_unknown.Grid())
                m_unknown.Grid()->SetEntryRowCount(short(kept));
        } else {
            if (count == 0) {
                PrepareSaveState(0, FALSE);
                prepared = true;
            }
            if (m_unknown.Grid())
                m_unknown.Grid()->SetEntryRowCount(short(count));
        }
    } else if (state == 2 && m_unknown.Grid()) {
        m_unknown.Grid()->SetEntryRowCount(1);
    }
    m_unknown.SetEventFlag(events);
    const HRESULT hr = m_unknown.WriteToStg(storage);
    m_unknown.Automation().CheckForCompletedSamples(FALSE);
    return hr;
}

QString CUnknownGridStorage::WriteFailureText(BOOL columnData) const
{
    return columnData ? QStringLiteral("UnkCtl: WriteToStg().") : CTableStorage::WriteFailureText(FALSE);
}

BOOL CUnknownGridStorage::WritesModifiedColumn(CColumnNode& column)
{
    // An external data set holds the file's values as they are; it has no corrected form.
    return column.m_nColumnKind != CUnknownGridCtrl::kindExternalData &&
           CTableStorage::WritesModifiedColumn(column);
}

CTableStorage::UnreadRow CUnknownGridStorage::UnreadRowRule(short type) const
{
    if (type == sampleAverage || type == sampleBlank || type == kBlankAverageType)
        return UnreadRow::KeepWithItsRows;
    return type == CUnknownGridCtrl::kMeanRowType || type == CUnknownGridCtrl::kSDRowType ? UnreadRow::Keep
                                                                                          : UnreadRow::Drop;
}

// ---- loading ----

void CUnknownGridStorage::rebuildRepeatState()
{
    m_unknown.RepeatRows().ClearRepeatData(FALSE);
    bool hasWavelength = false;
    for (const auto& c : m_unknown.Columns())
        hasWavelength = hasWavelength || (!c->m_bDeleted && c->m_nColumnType == colWavelength);
    if (!m_unknown.Grid() || !hasWavelength)
        return;
    const auto isRepeat = [this](short row) {
        const short type = m_unknown.SampleRows().GetSampleIDType(row);
        return (type == sampleRepeat || type == sampleBlankRepeat) &&
               m_unknown.RepeatRows().HasAllWavelengthReadings(row);
    };
    // The file keeps the repeat number; the group it belongs to is the run of read repeats that
    // ends the table's readings.
    short last = 0;
    for (short row = 1; row <= m_unknown.View().LastShownRow(); ++row)
        if (!m_unknown.View().SampleIdAtRow(row).isEmpty() &&
            m_unknown.SampleRows().GetSampleIDType(row) != sampleNone &&
            m_unknown.RepeatRows().HasAllWavelengthReadings(row))
            last = row;
    if (last < 1 || !isRepeat(last))
        return;
    const QString stem = CTableRepeatState::BaseSampleName(m_unknown.View().SampleIdAtRow(last));
    QStringList names;
    for (short row = last; row >= 1 && isRepeat(row) &&
                           CTableRepeatState::BaseSampleName(m_unknown.View().SampleIdAtRow(row)) == stem;
         --row)
        names.prepend(m_unknown.View().SampleIdAtRow(row));
    if (names.size() >= m_unknown.RepetitionCount())
        return;
    m_unknown.SetCurrentRepeatStem(stem);
    m_unknown.SetCurrentRepeat(1);
    for (const QString& name : std::as_const(names))
        m_unknown.RepeatRows().RecordRepeat(name);
}

void CUnknownGridStorage::AfterLoad()
{
    const LONG kind = m_unknown.TemplateMode();
    if (m_unknown.Grid()) {
        if (kind == 1 || kind == 2)
            CloseColumnGaps(*m_unknown.Grid(), m_unknown.Model(), m_unknown.View().ColumnLayout());
        if (kind == 0) {
            m_unknown.SetRecalculationPending(TRUE);
            if (m_unknown.RepetitionCount() > 1)
                rebuildRepeatState();
            if (m_unknown.View().SampleIdAtRow(1).isEmpty()) {
                m_unknown.SetTableEmpty(TRUE);
                m_unknown.SetCurrentEntryRow(0);
            } else {
                m_unknown.SetHasRowData(TRUE);
            }
            m_unknown.RecheckExcludedBlanks();
            m_unknown.StatisticsRows().RefreshStatisticsInputs(TRUE);
            if (m_unknown.DataAcquireMode() == 0) {
                // Typed tables read no next sample: row 1 keeps only its number.
                const QString header = m_unknown.Grid()->GetValueRowCol(1, 0);
                if (const qsizetype mark = header.indexOf(tableString(IDS_NEXT_SAMPLE_MARK)); mark >= 0)
                    m_unknown.View().SetRowHeaderText(1, header.left(std::max<qsizetype>(0, mark - 1)));
            }
        } else if (kind == 2) {
            m_unknown.SetHaveMeasurementFlag(FALSE);
            m_unknown.SetCurrentEntryRow(0);
        } else if (kind == 1) {
            QStringList names;
            m_unknown.Model().GetSampleIdNames(names);
            for (const QString& id : names)
                m_unknown.Model().SetSampleType(id, sampleNone);
            m_unknown.SetHasRowData(!names.isEmpty());
            // A run of the template starts at its first sample, wherever the cursor stood.
            ROWCOL row = 0, col = 0;
            if (!m_unknown.Grid()->GetCurrentCell(row, col) || col < 1)
                col = 1;
            m_unknown.Grid()->SetCurrentCell(1, col);
        }
        m_unknown.RowSequence().FindNextRowToRead(0);
        // The grid shows the stored cells in their columns' plain styles: rows read before the
        // save are locked as they were, and a template's rows open what a run may type.
        const short lockedRows = kind == 1   ? short(m_unknown.Grid()->GetRowCount())
                                 : kind == 0 ? m_unknown.CurrentEntryRow()
                                             : 0;
        for (short row = 1; row <= lockedRows; ++row)
            if (const QString id = m_unknown.View().SampleIdAtRow(row); !id.isEmpty())
                m_unknown.SampleRows().MakeCellsEditable(id, row);
        if (kind == 0 && m_unknown.DataAcquireMode() == 1 && m_unknown.RowOperations().IsAutoFillSelected())
            m_unknown.RowSequence().AutoFillSampleIds(short(m_unknown.CurrentEntryRow() + 1),
                                                      m_unknown.RepetitionCount() > 1);
    }
    m_unknown.SetTemplateMode(-1);
}

// ---- host reads ----

} // namespace UnknownGrid
