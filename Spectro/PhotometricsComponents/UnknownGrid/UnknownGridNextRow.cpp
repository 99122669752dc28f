// Where the next reading goes, after the walk to the first row not yet measured (NextRowWalk.h),
// and the factors a repeat or average row takes over from the row above it.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/NextRowWalk.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include <algorithm>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

void CUnknownGridCtrl::FindNextRowToRead(int fromStart)
{
    if (!Grid())
        return;
    if (Model().GetSampleIdNamesCnt() == 0) {
        RepeatState().m_nCurrentEntryRow = 0;
        m_walk.Forget();
        return;
    }
    RepeatState().m_nCurrentEntryRow = m_walk.Walk(fromStart != 0);
    Grid()->SetEntryRowCount(short(RepeatState().m_nCurrentEntryRow + 1));
    if (EntryState().m_nDataAcquireMode != 0 && fromStart)
        if (CSampleIDColNode* ids = sampleIdColumn()) {
            const short next = short(RepeatState().m_nCurrentEntryRow + 1);
            if (RepeatState().m_nCurrentEntryRow == 0) {
                ids->SetCurrentSample(nullptr, 1);
            } else if (const QString id = View().SampleIdAtRow(next); !id.isEmpty()) {
                ids->SetCurrentSample(&id, next);
                ids->MarkNextSample(View());
            }
        }
    RowOperations().SetForNextSampleToRead(QString());
    // A sample read already is no next sample (the host is not offered it): its row shows its
    // plain number, not the mark it had while it waited.
    if (CSampleIDColNode* ids = sampleIdColumn(); ids && RepeatState().m_nRepetitionCount <= 1)
        if (const short row = ids->GetSampleRowPos(ids->m_strNextSample);
            row >= 1 && row <= RepeatState().m_nCurrentEntryRow && HasAllWavelengthReadings(row))
            View().SetRowHeaderText(row, QString::number(row));
}

long CUnknownGridCtrl::UpdateFactorColumnsForRepeats(short row)
{
    if (!Grid() || row <= 1)
        return 1;
    const QString above = View().SampleIdAtRow(short(row - 1));
    const QString own = View().SampleIdAtRow(row);
    if (above.isEmpty() || own.isEmpty())
        return 1;
    for (const auto& node : Columns()) {
        auto* column = dynamic_cast<CFactorColNode*>(node.get());
        if (!column || column->m_bDeleted || column->m_nTablePos < 1)
            continue;
        const double factor = column->GetFactorValue(above);
        if (factor == column->GetFactorValue(own))
            continue;
        auto* from = static_cast<CFactorData*>(column->FindCellNoCase(above));
        auto* to = static_cast<CFactorData*>(column->FindCellNoCase(own));
        if (!from || !to)
            continue;
        to->SetValue(factor);
        to->SetText(from->m_strText);
        View().SetCellText(row, column->m_nTablePos, from->m_strText);
    }
    return 1;
}

} // namespace UnknownGrid
