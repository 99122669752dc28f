// The standards table in its host's storage: a template keeps one row per standard (or the single
// standard of a single-point calibration), an ordinary save may leave out unmeasured standards,
// a template without rows writes none.
//
// The save takes samples out of the live table only for the write; a guard puts them back on
// every way out (a refused question, a failed write, an exception), so the open document is never
// left reduced.
#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/CellPositions.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

#include <QScopeGuard>

namespace StandardGrid {

using namespace PhotoTbl;

void CStandardGridCtrl::notSaved(const QString& sampleId)
{
    DeleteSample(sampleId);
    History().SendRow(sampleId, 5);
}

BOOL CStandardGridCtrl::confirmUnreadTail(const QStringList& ids, int& kept, HRESULT& result)
{
    // A standard's row carries its type from the start: unread is a row still without readings.
    kept = int(ids.size());
    while (kept >= 1 && !HasAllWavelengthReadings(Model().GetRowPosBySampleIdName(ids[kept - 1])))
        --kept;
    return kept < ids.size() && Storage().ConfirmLeavingOut(ids[kept], ids.last(), result);
}

HRESULT CStandardGridCtrl::SaveToStorage(IStorage* storage, BOOL)
{
    if (!storage)
        return STG_E_INVALIDPOINTER;
    const int kind = SaveState().m_bSaveAsTemplate ? (SaveState().m_bSaveSampleIds ? 1 : 2) : 0;
    QStringList ids;
    SampleRows().GetGridSampleIds(ids, FALSE);
    const int count = int(ids.size());
    CColumnNode* idColumn = Model().FindColumnByType(colSampleId);
    const short entryRows = Grid() ? Grid()->GetEntryRowCount() : short(0);
    const short currentEntryRow = RepeatState().m_nCurrentEntryRow;
    bool prepared = false;
    const CCellPositions positions(Columns(), ids);

    // Whatever is taken out below comes back here, on every way out of this function.
    const auto restore = qScopeGuard([&] {
        TitledRows().RestoreAfterWrite(ids, positions, prepared, entryRows);
        RepeatState().m_nCurrentEntryRow = currentEntryRow;
        Automation().CheckForCompletedSamples(FALSE);
    });

    const bool singlePoint = m_calibration.IsSinglePointCalibration();
    const short gridRows = Grid() ? short(Grid()->GetRowCount()) : short(0);
    if (kind == 1) {
        short rows = gridRows;
        if (RepeatState().m_nRepetitionCount > 1) {
            if (singlePoint) {
                Storage().DeleteSinglePtSampleDuplicatesFromTemplateFile(ids);
            } else {
                const short removed = Storage().DeleteAllSampleDuplicatesFromTemplateFile(count, ids);
                rows = short(count - std::max<short>(removed, 0));
                // The standards left stand in the template's first rows, one after the other.
                short position = 1;
                for (const QString& id : ids)
                    if (idColumn && idColumn->FindCell(id))
                        Model().MoveSampleCells(id, position++);
            }
        } else if (singlePoint && gridRows > 1 && count > 0) {
            notSaved(ids.first());
            if (count > 1)
                Model().MoveSampleCells(ids[1], 1);
        }
        if (singlePoint)
            rows = 1;
        if (Grid())
            Grid()->SetEntryRowCount(rows);
    } else if (kind == 0 && EntryState().CheckCompletedSamples()) {
        int kept = 0;
        HRESULT result = S_OK;
        const BOOL drop = RepeatState().m_nRepetitionCount < 2
                              ? confirmUnreadTail(ids, kept, result)
                              : Storage().ConfirmUnmeasuredSamples(count, kept, ids, result);
        if (result == E_ABORT)
            return E_ABORT;
        Storage().ResetSaveState();
        if (drop) {
            if (kept == 0) {
                Storage().PrepareSaveState(0, FALSE);
                prepared = true;
            }
            for (int i = kept; i < count; ++i)
                notSaved(ids[i]);
            if (Grid())
                Grid()->SetEntryRowCount(short(kept));
        }
    } else if (kind == 2) {
        if (Grid())
            Grid()->SetEntryRowCount(1);
        RepeatState().m_nCurrentEntryRow = 1;
    }
    return Storage().WriteToStg(storage);
}

QString CStandardGridCtrl::WriteFailureText(BOOL columnData) const
{
    return columnData ? QStringLiteral("StdCtl: WriteToStg().") : CPhotoTblCtrl::WriteFailureText(FALSE);
}

} // namespace StandardGrid
