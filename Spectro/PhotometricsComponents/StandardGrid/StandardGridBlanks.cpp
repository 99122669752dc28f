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

void CStandardGridCtrl::SendExcludedSampleIDToClient(const QString& sampleId, BOOL excluded)
{
    CPhotoTblCtrl::SendExcludedSampleIDToClient(sampleId, excluded);
    BlankCorrections().SchedulePendingCheck();
}

} // namespace StandardGrid
