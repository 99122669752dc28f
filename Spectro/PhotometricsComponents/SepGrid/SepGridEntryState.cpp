// Where the set stands: the rows read so far, whether another sample row may come, and the end of
// the set once the result row closes the grid.
#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include <QSet>

namespace SepGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

void CSepGridCtrl::InitEntryState()
{
    if (SaveState().m_nTemplateMode == 2) {
        // A template without IDs: nothing of it was measured.
        EntryState().m_bHaveMeasurement = FALSE;
        EntryState().SetRecalibrationPending(FALSE);
    } else {
        // No repeat group survives; the rows read say where the set stands.
        if (RepeatState().m_nRepetitionCount > 1)
            RepeatRows().ClearRepeatData(FALSE);
        const bool rows = !View().SampleIdAtRow(1).isEmpty();
        if (!rows)
            EntryState().SetRecalibrationPending(FALSE);
        EntryState().m_bHasRowData = rows;
        if (Grid() && Grid()->GetRowCount() >= 1)
            Grid()->SetCurrentCell(1, 1);
        // The rows read keep their cells as they were while read: only their own cells open.
        const short completed = m_sampleRows.CountCompletedRows();
        CSampleIDColNode* ids = sampleIdColumn();
        for (short row = 1; row <= completed; ++row)
            if (const QString id = View().SampleIdAtRow(row); !id.isEmpty()) {
                MakeCellsEditable(id, row);
                // An average is named after its sample: its ID is not typed over.
                if (ids && ids->m_nTablePos >= 1 && SampleRows().GetSampleIDType(row) == sampleAverage)
                    View().MakeCellEditable(*ids, row, ids->m_nTablePos, TRUE);
            }
        View().StoreColumnLayout();
    }
    SaveState().m_nTemplateMode = -1;
    m_sampleIds.UpdateNextSample();
}

void CSepGridCtrl::resumeOpenRepeatGroup()
{
    if (RepeatState().m_nRepetitionCount < 2 || !Grid())
        return;
    // The repeats read after the last complete sample (its average row) are the open group.
    const short completed = m_sampleRows.CountCompletedRows();
    short first = completed;
    while (first >= 1 && SampleRows().GetSampleIDType(first) != sampleAverage)
        --first;
    ++first;
    if (first > completed || completed - first + 1 >= RepeatState().m_nRepetitionCount)
        return;
    const QString base = CTableRepeatState::BaseSampleName(View().SampleIdAtRow(first));
    QStringList names;
    for (short row = first; row <= completed; ++row) {
        const QString id = View().SampleIdAtRow(row);
        if (CTableRepeatState::BaseSampleName(id).compare(base, Qt::CaseInsensitive) != 0 ||
            SampleRows().GetSampleIDType(row) == sampleAverage)
            return;
        names << id;
    }
    RepeatState().SetCurrentStem(base);
    RepeatState().SetCurrentRepeat(1);
    for (const QString& name : std::as_const(names)) {
        for (const auto& node : Columns())
            if (!node->m_bDeleted && node->m_nColumnType == colWavelength && node->m_nTablePos >= 1)
                RepeatRows().AddRepeatReading(node->m_strName, name);
        RepeatRows().RecordRepeat(name);
    }
    m_sampleIds.UpdateNextSample();
}

} // namespace SepGrid
