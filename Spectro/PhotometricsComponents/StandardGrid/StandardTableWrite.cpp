/*
 * Writes the standards table to storage after temporarily reducing it to what the file should
 * hold. The constructor records IDs, cell positions and entry rows; Write removes or moves samples
 * according to the kind of save; the destructor puts the recorded state back. The live table is
 * therefore reduced while WriteToStg runs, and stays so until the object is destroyed.
 */
#include "Spectro/PhotometricsComponents/StandardGrid/StandardTableWrite.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

namespace StandardGrid {

using namespace PhotoTbl;

namespace {

QStringList gridSampleIds(CStandardGridCtrl& table)
{
    QStringList ids;
    table.SampleRows().GetGridSampleIds(ids, FALSE);
    return ids;
}

} // namespace

CStandardTableWrite::CStandardTableWrite(CStandardGridCtrl& table)
    : m_table(table), m_ids(gridSampleIds(table)), m_positions(table.Columns(), m_ids),
      m_entryRows(table.Grid() ? table.Grid()->GetEntryRowCount() : short(0)),
      m_currentEntryRow(table.CurrentEntryRow())
{
}

CStandardTableWrite::~CStandardTableWrite()
{
    // The samples and entry rows come back first, so that the check for completed samples sees the
    // full table. m_prepared passes on whether the write had prepared an empty save state.
    m_table.TitledRows().RestoreAfterWrite(m_ids, m_positions, m_prepared, m_entryRows);
    m_table.SetCurrentEntryRow(m_currentEntryRow);
    m_table.Automation().CheckForCompletedSamples(FALSE);
}

void CStandardTableWrite::notSaved(const QString& sampleId)
{
    // Only the live cells go; m_ids keeps the ID for the restore.
    m_table.SampleRows().DeleteSample(sampleId);
    m_table.History().SendRow(sampleId, historyNotSaved);
}

BOOL CStandardTableWrite::confirmUnreadTail(int& kept, HRESULT& result)
{
    // A standard's row carries its type from the start: unread is a row still without readings.
    kept = int(m_ids.size());
    // Counts back from the end and stops at the first standard with readings, so an unread one
    // between read ones stays. With standards 1, 2 and 4 of five read, kept is 4 and only the
    // fifth is offered.
    while (kept >= 1 && !m_table.RepeatRows().HasAllWavelengthReadings(
                            m_table.Model().GetRowPosBySampleIdName(m_ids[kept - 1])))
        --kept;
    // When nothing is unread, or the table is empty, kept equals the size; the comparison then
    // prevents both the question and an index past the end.
    return kept < m_ids.size() && m_table.Storage().ConfirmLeavingOut(m_ids[kept], m_ids.last(), result);
}

void CStandardTableWrite::reduceTemplate()
{
    const int count = int(m_ids.size());
    CColumnNode* idColumn = m_table.Model().FindColumnByType(colSampleId);
    const bool singlePoint = m_table.Calibration().IsSinglePointCalibration();
    const short gridRows = m_table.View().GridRows();
    short rows = gridRows;
    if (m_table.RepetitionCount() > 1) {
        if (singlePoint) {
            m_table.Storage().DeleteSinglePtSampleDuplicatesFromTemplateFile(m_ids);
        } else {
            // The number removed gives the rows left: 8 IDs with 6 removed leave 2. A negative
            // result counts as none removed.
            const short removed = m_table.Storage().DeleteAllSampleDuplicatesFromTemplateFile(count, m_ids);
            rows = short(count - std::max<short>(removed, 0));
            // The standards left stand in the template's first rows, one after the other.
            short position = 1;
            for (const QString& id : m_ids)
                if (idColumn && idColumn->FindCell(id))
                    m_table.Model().MoveSampleCells(id, position++);
        }
    } else if (singlePoint && gridRows > 1 && count > 0) {
        // Without repeats the first sample is dropped and the second moves up to row 1, matching
        // the single entry row set below.
        notSaved(m_ids.first());
        if (count > 1)
            m_table.Model().MoveSampleCells(m_ids[1], 1);
    }
    if (singlePoint)
        rows = 1;
    if (m_table.Grid())
        m_table.Grid()->SetEntryRowCount(rows);
}

HRESULT CStandardTableWrite::Write(IStorage* storage)
{
    // 0 is an ordinary save, 1 a template with sample IDs and 2 a template without them.
    const int kind = m_table.IsSaveAsTemplate() ? (m_table.IsSaveSampleIds() ? 1 : 2) : 0;
    const int count = int(m_ids.size());
    if (kind == 1) {
        reduceTemplate();
    } else if (kind == 0 && m_table.ChecksCompletedSamples()) {
        int kept = 0;
        HRESULT result = S_OK;
        const BOOL drop = m_table.RepetitionCount() < 2
                              ? confirmUnreadTail(kept, result)
                              : m_table.Storage().ConfirmUnmeasuredSamples(count, kept, m_ids, result);
        // A refusal returns before any sample has been removed or the save state reset.
        if (result == E_ABORT)
            return E_ABORT;
        m_table.Storage().ResetSaveState();
        if (drop) {
            // With no standard left, the save state is prepared for an empty table, and the
            // destructor is told so.
            if (kept == 0) {
                m_table.Storage().PrepareSaveState(0, FALSE);
                m_prepared = true;
            }
            for (int i = kept; i < count; ++i)
                notSaved(m_ids[i]);
            if (m_table.Grid())
                m_table.Grid()->SetEntryRowCount(short(kept));
        }
    } else if (kind == 2) {
        if (m_table.Grid())
            m_table.Grid()->SetEntryRowCount(1);
        m_table.SetCurrentEntryRow(1);
    }
    return m_table.Storage().WriteToStg(storage);
}

} // namespace StandardGrid
