// Blanks among the standards: the standards after a blank are corrected by it until it is
// excluded or deleted.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

void CStandardGridCtrl::RecomputeSampleReadings(const QString& blankId, BOOL excluded, BOOL redraw)
{
    if (!Grid() || blankId.isEmpty())
        return;
    Blanks().BlankManager().ExcludeBlank(blankId, excluded);
    if (const short row = Model().GetRowPosBySampleIdName(blankId); row >= 1)
        ApplyBlankToFollowingRows(row, excluded, FALSE);
    if (redraw)
        Grid()->Redraw();
}

void CStandardGridCtrl::ApplyBlankToFollowingRows(short row, BOOL withdraw, BOOL redraw)
{
    if (!Grid() || row < 1)
        return;
    const QString blank =
        RepeatState().m_nRepetitionCount > 1
            ? CTableRepeatState::AverageRowName(CTableRepeatState::BaseSampleName(View().SampleIdAtRow(row)))
            : View().SampleIdAtRow(row);
    bool visited = false;
    {
        ChangeLock lock(*this);
        const short start = short(row + (RepeatState().GetStatisticsRowSetting() != statsNone &&
                                                 RepeatState().m_nRepetitionCount > 1
                                             ? 2
                                             : 1));
        for (const auto& node : Columns()) {
            auto* column = dynamic_cast<CWavelengthColNode*>(node.get());
            if (!column || column->m_bDeleted || column->m_nTablePos < 1)
                continue;
            if (Blanks().ApplyBlankToColumnRows(*column, blank, start, withdraw, false).visited)
                visited = true;
        }
    }
    if (visited) {
        EntryState().SetBlankSubtractionApplied(!withdraw);
        Recalculate();
    }
    if (redraw)
        Grid()->Redraw();
}

void CStandardGridCtrl::SendExcludedSampleIDToClient(const QString& sampleId, BOOL excluded)
{
    CPhotoTblCtrl::SendExcludedSampleIDToClient(sampleId, excluded);
    m_blankCorrections.SchedulePendingCheck();
}

} // namespace StandardGrid
