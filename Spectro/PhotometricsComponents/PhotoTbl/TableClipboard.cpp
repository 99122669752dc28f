// The table control: the clipboard operations of the control base (copy as text, paste, select
// all) and which of them are enabled.
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace PhotoTbl {

using TevGrid::CGXRange;
using TevGrid::ROWCOL;

namespace {

// The SEP table's concentration column that takes pasted values.
constexpr short kSepPasteKind = 18;

} // namespace

BOOL CPhotoTblCtrl::CacheData(QMimeData* data, int wholeTable) const
{
    if (!data)
        return FALSE;
    CTevOleControl::CacheData(data, wholeTable);
    if (!Grid())
        return TRUE;
    TevGrid::CGXRangeList ranges;
    if (wholeTable)
        ranges.push_back(CGXRange().SetRows(1, Grid()->GetRowCount()));
    else
        ranges = Grid()->GetSelection();
    QString text;
    if (!ranges.empty()) {
        // The row numbers and column names are no data.
        for (const CGXRange& range : ranges) {
            CGXRange cells = range.ExpandTo(Grid()->GetRowCount(), Grid()->GetColCount());
            cells.top = std::max<ROWCOL>(cells.top, 1);
            cells.left = std::max<ROWCOL>(cells.left, 1);
            if (cells.top <= cells.bottom && cells.left <= cells.right)
                text += Grid()->CopyText(cells);
        }
    } else if (ROWCOL row = 0, col = 0; Grid()->GetCurrentCell(row, col)) {
        text = Grid()->CopyText(CGXRange(row, col));
    }
    data->setText(text);
    return TRUE;
}

BOOL CPhotoTblCtrl::CanPaste() const
{
    if (!Grid())
        return FALSE;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !clipboard->mimeData() || !clipboard->mimeData()->hasText() ||
        clipboard->mimeData()->text().isEmpty())
        return FALSE;
    const CGXRange target = Grid()->SelectionOrCurrent();
    const ROWCOL lastRow = Grid()->GetRowCount();
    for (ROWCOL col = std::max<ROWCOL>(1, target.left); col <= target.right; ++col) {
        const CColumnNode* column = Model().FindColumnByTblPos(short(col), FALSE);
        if (!column)
            return FALSE;
        const short type = column->m_nColumnType;
        const short kind = GetTableKind();
        const bool allowed =
            type == colSampleId || type == colComments ||
            (type == colConcentration &&
             (kind == tableStandards || (kind == tableSep && column->m_nColumnKind == kSepPasteKind)));
        if (!allowed)
            return FALSE;
        for (ROWCOL row = std::max<ROWCOL>(1, target.top); row <= target.bottom && row <= lastRow; ++row) {
            if (type == colSampleId && row == lastRow)
                continue;
            const QString id = View().SampleIdAtRow(int(row));
            if (id.isEmpty())
                return FALSE;
            auto* self = const_cast<CColumnNode*>(column);
            if (self->GetCellReadStatus(id))
                return FALSE;
        }
    }
    return TRUE;
}

BOOL CPhotoTblCtrl::DoPaste()
{
    if (!Grid() || !CanPaste())
        return FALSE;
    return Grid()->Paste();
}

BOOL CPhotoTblCtrl::IsEnabled(TevOcx::OcxClipOp op) const
{
    if (!CTevOleControl::IsEnabled(op))
        return FALSE;
    switch (op) {
    case TevOcx::OcxCopy:
    case TevOcx::OcxSelectAll: {
        ROWCOL row = 0, col = 0;
        return Grid() && (!Grid()->GetSelection().empty() || Grid()->GetCurrentCell(row, col));
    }
    case TevOcx::OcxPaste:
        return CanPaste();
    default:
        return FALSE;
    }
}

BOOL CPhotoTblCtrl::DoSelectAll()
{
    if (!Grid())
        return FALSE;
    Grid()->SelectRange(CGXRange().SetRows(1, Grid()->GetRowCount()));
    return TRUE;
}

} // namespace PhotoTbl
