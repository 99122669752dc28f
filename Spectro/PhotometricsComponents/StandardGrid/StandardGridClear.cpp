// Deleting one standard for the host and clearing the table's rows.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

#include <QGuiApplication>

#include <algorithm>
#include <functional>
#include <new>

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
    if (m_nRepetitionCount > 1)
        return CPhotoTblCtrl::DeleteTblRows(row, useRow, undo, extra);
    std::vector<ROWCOL> listed;
    if (useRow)
        listed.push_back(ROWCOL(row));
    else
        for (ROWCOL r : Grid()->GetSelectedRows())
            if (r >= 1)
                listed.push_back(r);
    QStringList ids;
    Grid()->GetRowSampleIds(listed, ids);
    try {
        ChangeLock lock(*this);
        deletePlainRows(ids, undo);
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("Table: DeleteTblRows()."));
        return FALSE;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: DeleteTblRows()."));
        return FALSE;
    }
    tableModified();
    NotifyPagesChanged();
    return TRUE;
}

void CStandardGridCtrl::deletePlainRows(const QStringList& ids, BOOL undo)
{
    std::vector<ROWCOL> rows;
    for (const QString& id : ids) {
        const short at = id.isEmpty() ? short(-1) : GetRowPosBySampleIdName(id);
        if (at < 1 || std::find(rows.begin(), rows.end(), ROWCOL(at)) != rows.end())
            continue;
        const bool blank = IsBlankRow(at);
        if (blank) {
            ApplyBlankToFollowingRows(at, TRUE, TRUE);
            DeleteBlank(id);
        }
        DeleteSample(id);
        if (undo) {
            // The row the sample had once the rows deleted before it had gone.
            const auto above =
                std::count_if(rows.begin(), rows.end(), [at](ROWCOL r) { return r < ROWCOL(at); });
            SetUndoPending(TRUE);
            RecordRowUndo(short(at - above), 1, id);
            if (!blank)
                AddRowHistory(id, 1);
        }
        rows.push_back(ROWCOL(at));
    }
    removeGridRows(std::move(rows));
}

void CStandardGridCtrl::removeGridRows(std::vector<ROWCOL> rows)
{
    if (rows.empty())
        return;
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // From the bottom up, so the rows still to go keep their places.
    for (size_t i = 0; i < rows.size();) {
        size_t j = i + 1;
        while (j < rows.size() && rows[j] + 1 == rows[j - 1])
            ++j;
        Grid()->RemoveRows(std::vector<ROWCOL>(rows.rbegin() + std::ptrdiff_t(rows.size() - j),
                                               rows.rbegin() + std::ptrdiff_t(rows.size() - i)));
        i = j;
    }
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
        QStringList gone;
        for (const QString& id : names) {
            if (id.isEmpty() || IsSampleDeleted(id))
                continue;
            any = true;
            if (!kept.isEmpty() && id.compare(kept, Qt::CaseInsensitive) == 0)
                continue;
            gone.append(id);
        }
        deletePlainRows(gone, FALSE);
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
