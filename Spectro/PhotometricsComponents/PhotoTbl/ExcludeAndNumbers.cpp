// The exclude check cell of a row.
#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

namespace PhotoTbl {

using TevGrid::ROWCOL;

BOOL CPhotoTblCtrl::ToggleExclude(short row, short tablePos)
{
    if (!Grid())
        return FALSE;
    ChangeLock lock(*this);
    const short type = SampleRows().GetSampleIDType(row);
    const bool blank = IsBlankRow(row);
    const bool excludable = !blank && type != sampleRepeat && type != sampleBlankRepeat &&
                            type != sampleStdDev && type != sampleStdErr &&
                            RepeatRows().HasAllWavelengthReadings(row);
    if (!excludable) {
        Grid()->SetCellCheckValue(ROWCOL(row), ROWCOL(tablePos), FALSE);
        if (blank) {
            TevUtil::Message m;
            m.text = tableString(IDS_BLANK_NOT_EXCLUDED);
            m.id = IDS_BLANK_NOT_EXCLUDED;
            m.style = MB_OK | MB_ICONWARNING;
            TevUtil::messageService().show(m);
        }
        return FALSE;
    }
    const UINT control = Grid()->ComposeStyleRowCol(ROWCOL(row), ROWCOL(tablePos)).GetControl();
    const bool checked = control != kCellCheckBitmap; // a clear or unknown cell becomes checked
    const QString text = checked ? QStringLiteral("1") : QString();
    Grid()->SetCellCheckValue(ROWCOL(row), ROWCOL(tablePos), checked);
    Grid()->SetCellText(ROWCOL(row), ROWCOL(tablePos), text);
    GetUserEdit(row, tablePos, text, kInvalidValue);
    return TRUE;
}

} // namespace PhotoTbl
