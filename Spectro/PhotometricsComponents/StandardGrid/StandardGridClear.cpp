// Deleting one standard for the host and clearing the table's rows.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

#include <QGuiApplication>

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

// A wait cursor for as long as it lives.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

constexpr int kActionClearedAll = 6;

} // namespace

BOOL CStandardGridCtrl::DeleteRowHelper(const QString& sampleId)
{
    if (!sampleIdColumn()) {
        ReportTableFailure(QStringLiteral("StdCtl:DeleteRowHelper()."));
        return FALSE;
    }
    const short row = GetRowPosBySampleIdName(sampleId);
    if (row < 1 || !Grid())
        return FALSE;
    const BOOL result = DeleteTblRows(row, TRUE, FALSE, 0);
    if (Grid()->GetEntryRowCount() < 1)
        Grid()->SetEntryRowCount(1);
    if (SampleIdAtRow(1).isEmpty())
        ClearTableSettings(FALSE);
    tableModified();
    NotifyPagesChanged();
    Grid()->Redraw();
    return result;
}

BOOL CStandardGridCtrl::DeleteTblRows(short row, BOOL useRow, BOOL undo, long extra)
{
    if (!Grid())
        return FALSE;
    const WaitCursor wait;
    if (m_nRepetitionCount > 1 && m_nDataAcquireMode == 0) {
        const auto staysRow = [this](ROWCOL r) {
            const short type = GetSampleIDType(short(r));
            return type == sampleRepeat || type == sampleStdDev || type == sampleStdErr ||
                   type == sampleBlankRepeat;
        };
        if (useRow) {
            if (staysRow(ROWCOL(row))) {
                Grid()->SelectRange(TevGrid::CGXRange().SetRows(ROWCOL(row)), FALSE);
                return TRUE;
            }
        } else {
            bool left = false;
            for (ROWCOL r : Grid()->GetSelectedRows()) {
                if (r >= 1 && staysRow(r))
                    Grid()->SelectRange(TevGrid::CGXRange().SetRows(r), FALSE);
                else if (r >= 1)
                    left = true;
            }
            if (!left)
                return TRUE;
        }
    }
    return CPhotoTblCtrl::DeleteTblRows(row, useRow, undo, extra);
}

void CStandardGridCtrl::ClearAllData(BOOL keepBlank)
{
    if (!sampleIdColumn() || !Grid())
        return;
    const WaitCursor wait;
    const BOOL events = GetEventFlag();
    SetEventFlag(FALSE);
    bool any = false;
    {
        ChangeLock lock(*this);
        QStringList names;
        GetSampleIdNames(names);
        // Only a blank in row 1 stays, and only one.
        const QString kept = keepBlank && GetSampleIDType(1) == sampleBlank ? SampleIdAtRow(1) : QString();
        for (const QString& id : names) {
            if (id.isEmpty() || IsSampleDeleted(id))
                continue;
            any = true;
            if (!kept.isEmpty() && id.compare(kept, Qt::CaseInsensitive) == 0)
                continue;
            if (const short row = GetSampleIDCurrentTblPos(id); row >= 1)
                CPhotoTblCtrl::DeleteTblRows(row, TRUE, FALSE, 0);
        }
        if (m_nRepetitionCount > 1)
            for (const auto& column : Columns())
                if (auto* w = dynamic_cast<CWavelengthColNode*>(column.get()))
                    w->m_nRepeatsReceived = 0;
        ClearTableSettings(TRUE);
        if (!kept.isEmpty())
            SetHaveMeasurement(TRUE);
        Grid()->SetCurrentCell(1, 1);
    }
    SetEventFlag(events);
    if (any)
        SendHistoryUpdate(kActionClearedAll, QString(), tableString(IDS_ROW_DATA));
    Grid()->Redraw();
    emit RecalibratedTable();
}

} // namespace StandardGrid
