// The exclude check cell of a row and the row numbers in the row headers.
#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

namespace PhotoTbl {

using TevGrid::ROWCOL;

BOOL CPhotoTblCtrl::ToggleExclude(short row, short tablePos)
{
    if (!m_pGrid)
        return FALSE;
    ChangeLock lock(*this);
    const short type = GetSampleIDType(row);
    const bool blank = IsBlankRow(row);
    const bool excludable = !blank && type != sampleRepeat && type != sampleBlankRepeat &&
                            type != sampleStdDev && type != sampleStdErr && HasAllWavelengthReadings(row);
    if (!excludable) {
        m_pGrid->SetCellCheckValue(ROWCOL(row), ROWCOL(tablePos), FALSE);
        if (blank) {
            TevUtil::Message m;
            m.text = tableString(IDS_BLANK_NOT_EXCLUDED);
            m.id = IDS_BLANK_NOT_EXCLUDED;
            m.style = MB_OK | MB_ICONWARNING;
            TevUtil::messageService().show(m);
        }
        return FALSE;
    }
    const UINT control = m_pGrid->ComposeStyleRowCol(ROWCOL(row), ROWCOL(tablePos)).GetControl();
    const bool checked = control != kCellCheckBitmap; // a clear or unknown cell becomes checked
    const QString text = checked ? QStringLiteral("1") : QString();
    m_pGrid->SetCellCheckValue(ROWCOL(row), ROWCOL(tablePos), checked);
    m_pGrid->SetCellText(ROWCOL(row), ROWCOL(tablePos), text);
    GetUserEdit(row, tablePos, text, kInvalidValue);
    return TRUE;
}

void CPhotoTblCtrl::NumberRowHeaders()
{
    if (m_pGrid) {
        for (ROWCOL row = 1; row < m_pGrid->GetRowCount(); ++row)
            m_pGrid->SetValueRange(TevGrid::CGXRange(row, 0), QString::number(row));
    }
    FindNextRowToRead(TRUE);
}

} // namespace PhotoTbl
