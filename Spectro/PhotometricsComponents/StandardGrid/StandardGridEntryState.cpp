// Cells of a standard's row that follow the row above or are locked as a whole.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

BOOL CStandardGridCtrl::CopyConcAndFactorFromRowAbove(short row)
{
    if (!Grid() || row <= 1)
        return TRUE;
    const QString above = SampleIdAtRow(short(row - 1));
    const QString own = SampleIdAtRow(row);
    if (above.isEmpty() || own.isEmpty())
        return TRUE;
    if (auto* conc = dynamic_cast<CConcColNode*>(FindColumnByType(colConcentration));
        conc && conc->m_nTablePos >= 1) {
        QString mine, theirs;
        conc->GetCellText(row, mine);
        conc->GetCellText(short(row - 1), theirs);
        double value = kInvalidValue;
        if (mine.isEmpty() && !theirs.isEmpty() && ParseNumber(theirs, value)) {
            if (CCellData* to = conc->FindCellNoCase(own))
                conc->SetCellAt(to->m_nArrayPos, theirs, value);
            else
                AddColumnCell(*conc, own, row, theirs, value);
            SetCellText(row, conc->m_nTablePos, theirs);
        }
    }
    for (const auto& node : Columns()) {
        auto* factor = dynamic_cast<CFactorColNode*>(node.get());
        if (!factor || factor->m_bDeleted || factor->m_nTablePos < 1)
            continue;
        const double value = factor->GetFactorValue(above);
        if (value == factor->GetFactorValue(own))
            continue;
        CCellData* to = factor->FindCellNoCase(own);
        QString theirs;
        factor->GetCellText(short(row - 1), theirs);
        if (!to || theirs.isEmpty())
            continue;
        factor->SetCellAt(to->m_nArrayPos, theirs, value);
        SetCellText(row, factor->m_nTablePos, theirs);
    }
    return TRUE;
}

void CStandardGridCtrl::SetRowCellsLocked(const QString& sampleId, short row, BOOL readOnly)
{
    if (sampleId.isEmpty() || !Grid())
        return;
    const ChangeLock lock(*this);
    for (const auto& c : Columns()) {
        const short type = c->m_nColumnType;
        if (c->m_bDeleted || c->m_nTablePos < 1 || type == colExclude || type == colComments ||
            type == colFactor)
            continue;
        MakeCellEditable(*c, row, c->m_nTablePos, readOnly);
    }
}

} // namespace StandardGrid
