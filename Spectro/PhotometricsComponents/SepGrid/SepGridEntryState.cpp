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
    if (TemplateMode() == 2) {
        // A template without IDs: nothing of it was measured.
        SetHaveMeasurementFlag(FALSE);
        SetRecalibrationPending(FALSE);
    } else {
        // No repeat group survives; the rows read say where the set stands.
        if (RepetitionCount() > 1)
            RepeatRows().ClearRepeatData(FALSE);
        const bool rows = !View().SampleIdAtRow(1).isEmpty();
        if (!rows)
            SetRecalibrationPending(FALSE);
        SetHasRowData(rows);
        if (Grid() && Grid()->GetRowCount() >= 1)
            Grid()->SetCurrentCell(1, 1);
        // The rows read keep their cells as they were while read: only their own cells open.
        const short completed = m_sampleRows->CountCompletedRows();
        CSampleIDColNode* ids = sampleIdColumn();
        for (short row = 1; row <= completed; ++row)
            if (const QString id = View().SampleIdAtRow(row); !id.isEmpty()) {
                SampleRows().MakeCellsEditable(id, row);
                // An average is named after its sample: its ID is not typed over.
                if (ids && ids->m_nTablePos >= 1 && SampleRows().GetSampleIDType(row) == sampleAverage)
                    View().MakeCellEditable(*ids, row, ids->m_nTablePos, TRUE);
            }
        View().StoreColumnLayout();
    }
    SetTemplateMode(-1);
    m_sampleIds.UpdateNextSample();
}

} // namespace SepGrid
