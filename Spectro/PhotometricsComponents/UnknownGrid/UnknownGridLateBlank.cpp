// A blank read after samples below it were already read: their readings are corrected by it.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

void CUnknownUserEntry::correctReadSamplesAfterBlank(CWavelengthColNode& column, short blankRow)
{
    if (!m_table.Grid() || column.m_nTablePos < 1)
        return;
    const QString blank = BlankNameOf(m_table.View().SampleIdAtRow(blankRow), m_table.RepetitionCount(),
                                      m_table.Blanks().BlankManager());
    // Up to the next blank, which corrects the rows after it itself.
    for (short r = short(blankRow + 1); ROWCOL(r) <= m_table.Grid()->GetRowCount(); ++r) {
        const QString sample = m_table.View().SampleIdAtRow(r);
        if (sample.isEmpty() || m_table.Equations().IsBlankRow(r))
            break;
        const short type = m_table.SampleRows().GetSampleIDType(r);
        if (type == sampleAverage || type == sampleStdDev || type == sampleStdErr ||
            !column.FindCell(sample) || m_table.Model().TextAtRow(column.m_strName, r).isEmpty())
            continue;
        double raw = column.GetCellValue(sample, nullptr);
        if (isValidValue(raw))
            m_table.Blanks().StoreWavelengthReading(column, r, column.m_nTablePos, raw, sample, blank);
    }
}

} // namespace UnknownGrid
