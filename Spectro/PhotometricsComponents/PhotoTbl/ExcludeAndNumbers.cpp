// The exclude check cell of a row.
#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

namespace PhotoTbl {

using TevGrid::ROWCOL;

// Returns TRUE when the mark was flipped and passed on, FALSE when the row refuses it or there is
// no grid.
BOOL CTableUserEntry::ToggleExclude(short row, short tablePos)
{
    if (!m_table.Grid())
        return FALSE;
    CPhotoTblCtrl::ChangeLock lock(m_table);
    const short type = m_table.SampleRows().GetSampleIDType(row);
    const bool blank = m_table.Equations().IsBlankRow(row);
    // Repeat, SD and standard error rows, blanks and rows still lacking a wavelength reading
    // cannot be excluded. An average row is not ruled out by its type.
    const bool excludable = !blank && type != sampleRepeat && type != sampleBlankRepeat &&
                            type != sampleStdDev && type != sampleStdErr &&
                            m_table.RepeatRows().HasAllWavelengthReadings(row);
    if (!excludable) {
        // Clears the box so that a refused row is left unchecked; the message appears for blanks
        // only.
        m_table.Grid()->SetCellCheckValue(ROWCOL(row), ROWCOL(tablePos), FALSE);
        if (blank) {
            TevUtil::Message m;
            m.text = tableString(IDS_BLANK_NOT_EXCLUDED);
            m.id = IDS_BLANK_NOT_EXCLUDED;
            m.style = MB_OK | MB_ICONWARNING;
            TevUtil::messageService().show(m);
        }
        return FALSE;
    }
    const UINT control = m_table.Grid()->ComposeStyleRowCol(ROWCOL(row), ROWCOL(tablePos)).GetControl();
    const bool checked = control != kCellCheckBitmap; // a clear or unknown cell becomes checked
    const QString text = checked ? QStringLiteral("1") : QString();
    m_table.Grid()->SetCellCheckValue(ROWCOL(row), ROWCOL(tablePos), checked);
    m_table.Grid()->SetCellText(ROWCOL(row), ROWCOL(tablePos), text);
    // The grid already shows the new state; the same text, "1" or empty, is now handed on as a
    // user edit with no number.
    GetUserEdit(row, tablePos, text, kInvalidValue);
    return TRUE;
}

} // namespace PhotoTbl
