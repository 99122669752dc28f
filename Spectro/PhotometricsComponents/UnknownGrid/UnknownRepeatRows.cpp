#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownRepeatRows.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

CUnknownRepeatRows::CUnknownRepeatRows(CUnknownGridCtrl& table, const TitledTableKind& kind)
    : CTitledRepeatRows(table, kind), m_unknown(table)
{
}

BOOL CUnknownRepeatRows::HasAllWavelengthReadings(short row)
{
    const QString id = m_unknown.View().SampleIdAtRow(row);
    if (id.isEmpty())
        return TRUE;
    const short type = m_unknown.SampleRows().GetSampleIDType(row);
    if (type == CUnknownGridCtrl::kMeanRowType || type == CUnknownGridCtrl::kSDRowType)
        return TRUE;
    CTblGrid* grid = m_unknown.Grid();
    for (const auto& c : m_unknown.Columns()) {
        if (c->m_bDeleted || c->m_nColumnType != colWavelength ||
            c->m_nColumnKind == CUnknownGridCtrl::kindExternalData)
            continue;
        // The grid's: a row may show "*****" where the model holds no text yet, and it shows the
        // blank-corrected reading where the model keeps the raw one.
        if (c->m_nTablePos < 1 || !grid ||
            grid->GetValueRowCol(ROWCOL(row), ROWCOL(c->m_nTablePos)).isEmpty())
            return FALSE;
    }
    return TRUE;
}

} // namespace UnknownGrid
