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

void CStandardGridCtrl::ApplyBlankToFollowingRows(short row, BOOL withdraw, BOOL redraw)
{
    m_blankCorrections.ApplyToFollowingRows(row, withdraw, redraw);
}

} // namespace StandardGrid
