// The exclude check cell of a row, the row numbers in the row headers and the row that takes a
// sample's next repeat or average.
#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

namespace PhotoTbl {

using TevGrid::ROWCOL;

BOOL CTableUserEntry::ToggleExclude(short row, short tablePos)
{
    if (!m_table.Grid())
        return FALSE;
    CPhotoTblCtrl::ChangeLock lock(m_table);
    const short type = m_table.SampleRows().GetSampleIDType(row);
    const bool blank = m_table.Equations().IsBlankRow(row);
    const bool excludable = !blank && type != sampleRepeat && type != sampleBlankRepeat &&
                            type != sampleStdDev && type != sampleStdErr &&
                            m_table.HasAllWavelengthReadings(row);
    if (!excludable) {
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
    GetUserEdit(row, tablePos, text, kInvalidValue);
    return TRUE;
}

void CPhotoTblCtrl::NumberRowHeaders()
{
    if (Grid()) {
        for (ROWCOL row = 1; row < Grid()->GetRowCount(); ++row)
            Grid()->SetValueRange(TevGrid::CGXRange(row, 0), QString::number(row));
    }
    FindNextRowToRead(TRUE);
}

short CPhotoTblCtrl::InsertRowAfter(const QString& sampleName)
{
    if (!Grid())
        return 0;
    const short rows = short(Grid()->GetRowCount());
    short r = Model().GetRowPosBySampleIdName(sampleName);
    const QString separator = tableString(IDS_REPEAT_SEPARATOR);
    const int dash = sampleName.indexOf(separator);
    const QString stem = dash < 0 ? sampleName : sampleName.left(dash);
    QString name;
    short target = 0;
    if (RepeatState().m_nRepetitionCount < 2) {
        if (r != 0 && r <= rows) {
            name = sampleName;
            target = short(r + 1);
        }
    } else if (RepeatState().m_nCurrentRepeat == RepeatState().m_nRepetitionCount &&
               RepeatState().m_bAverageDue) {
        name = CTableRepeatState::AverageRowName(stem);
        if (r == -1)
            r = short(RepeatState().m_nCurrentEntryRow + 1);
        target = r;
    } else {
        name = stem + separator + QString::number(RepeatState().m_nCurrentRepeat);
        target = short(r + 1);
    }
    if (target <= 0 || target > rows)
        target = rows;
    if (r == -1)
        return rows;
    if (r == rows) {
        Grid()->AcceptRowCountToken(r);
        return r;
    }
    const QString shown = View().SampleIdAtRow(target);
    if (shown.compare(name, Qt::CaseInsensitive) == 0)
        return target;
    if (shown.isEmpty() && target == r)
        return r;
    Grid()->InsertRows(ROWCOL(target), 1);
    Grid()->AddEntryRow();
    if (EntryState().m_nDataAcquireMode == 0)
        NumberRowHeaders();
    SampleRows().RenumberRows(short(target + 1), short(Grid()->GetRowCount()), short(target + 1));
    return target;
}

} // namespace PhotoTbl
