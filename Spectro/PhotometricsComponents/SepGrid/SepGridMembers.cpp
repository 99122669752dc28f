// The SEP table's property members and its simple methods.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include <new>

namespace SepGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

void CSepGridCtrl::SetSepSamplesCnt(SHORT count)
{
    Sep().SetSampleCount(count);
    SetModifiedFlag();
}

} // namespace SepGrid
