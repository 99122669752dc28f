// The table's sample IDs in table order and the plain equation columns' parameters.
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableClock.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/ResultColumnTexts.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.h"

#include <new>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

QStringList CUnknownGridCtrl::tableSampleIds() const
{
    QStringList ids;
    if (!Grid())
        return ids;
    for (short row = 1; ROWCOL(row) <= Grid()->GetRowCount(); ++row) {
        // The grid's: a repetition layout names its repeat rows there first.
        const QString id = View().GridIdAtRow(row);
        if (id.isEmpty())
            continue;
        if (RepetitionCount() <= 1 && SampleRows().GetSampleIDTypeOf(id) == sampleRepeat)
            continue;
        ids.append(id);
    }
    return ids;
}

// ---- reports ----
} // namespace UnknownGrid
