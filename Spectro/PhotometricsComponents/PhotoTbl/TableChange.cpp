#include "Spectro/PhotometricsComponents/PhotoTbl/TableChange.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/TableModel.h"

namespace PhotoTbl {

bool CCellTextChange::Put(CTableModel& model, short tablePos, short row, const QString& text)
{
    CColumnNode* column = model.FindColumnByTblPos(tablePos, FALSE);
    if (!column)
        return false;
    // A column without text cells at the row keeps what it has, as a typed text does.
    column->SetCellTextAtRow(row, text);
    return true;
}

} // namespace PhotoTbl
