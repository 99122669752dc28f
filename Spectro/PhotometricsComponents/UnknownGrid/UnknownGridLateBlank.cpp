// A blank read after samples below it were already read: their readings are corrected by it.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

void CUnknownGridCtrl::correctReadSamplesAfterBlank(CWavelengthColNode& column, short blankRow)
{
    if (!Grid() || column.m_nTablePos < 1)
        return;
    const QString blank = BlankNameOf(View().SampleIdAtRow(blankRow), RepeatState().m_nRepetitionCount,
                                      Blanks().BlankManager());
    // Up to the next blank, which corrects the rows after it itself.
    for (short r = short(blankRow + 1); ROWCOL(r) <= Grid()->GetRowCount(); ++r) {
        const QString sample = View().SampleIdAtRow(r);
        if (sample.isEmpty() || Equations().IsBlankRow(r))
            break;
        const short type = SampleRows().GetSampleIDType(r);
        if (type == sampleAverage || type == sampleStdDev || type == sampleStdErr ||
            !column.FindCell(sample) || Model().TextAtRow(column.m_strName, r).isEmpty())
            continue;
        double raw = column.GetCellValue(sample, nullptr);
        if (isValidValue(raw))
            StoreWavelengthReading(column, r, column.m_nTablePos, raw, sample, blank);
    }
}

} // namespace UnknownGrid
