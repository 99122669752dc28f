// The table's clipboard (TableClipboard.h) and the control base's clipboard members that hand
// their work to it.
#include "Spectro/PhotometricsComponents/PhotoTbl/TableClipboard.h"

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

QString CTableClipboard::CopyText(bool wholeTable) const
{
    // The grid must exist before there is anything to copy, so a table without one gives an empty
    // string.
    CTblGrid* grid = m_table.Grid();
    if (!grid)
        return {};
    TevGrid::CGXRangeList ranges;
    if (wholeTable)
        ranges.push_back(CGXRange().SetRows(1, grid->GetRowCount()));
    else
        ranges = grid->GetSelection();
    QString text;
    if (!ranges.empty()) {
        // The row numbers and column names are no data.
        for (const CGXRange& range : ranges) {
            // ExpandTo gives the range real bounds from the grid's row and column counts, and the
            // two clamps then drop row 0 and column 0. A range that covers only the header row
            // ends up with top 1 and bottom 0, so the test below skips it.
            CGXRange cells = range.ExpandTo(grid->GetRowCount(), grid->GetColCount());
            cells.top = std::max<ROWCOL>(cells.top, 1);
            cells.left = std::max<ROWCOL>(cells.left, 1);
            if (cells.top <= cells.bottom && cells.left <= cells.right)
                text += grid->CopyText(cells);
        }
    } else if (ROWCOL row = 0, col = 0; grid->GetCurrentCell(row, col)) {
        text = grid->CopyText(CGXRange(row, col));
    }
    return text;
}

BOOL CTableClipboard::CanCopy() const
{
    ROWCOL row = 0, col = 0;
    const CTblGrid* grid = m_table.Grid();
    return grid && (!grid->GetSelection().empty() || grid->GetCurrentCell(row, col));
}

// One cell that may not take the text refuses the whole paste, because every column and row of the
// target is checked before TRUE is returned.
BOOL CTableClipboard::CanPaste() const
{
    const CTblGrid* grid = m_table.Grid();
    if (!grid)
        return FALSE;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !clipboard->mimeData() || !clipboard->mimeData()->hasText() ||
        clipboard->mimeData()->text().isEmpty())
        return FALSE;
    const CGXRange target = grid->SelectionOrCurrent();
    const ROWCOL lastRow = grid->GetRowCount();
    // Passing FALSE leaves deleted columns out of the search, so a target that reaches over a grid
    // column without an undeleted column is refused.
    for (ROWCOL col = std::max<ROWCOL>(1, target.left); col <= target.right; ++col) {
        const CColumnNode* column = m_table.Model().FindColumnByTblPos(short(col), FALSE);
        if (!column)
            return FALSE;
        const short type = column->m_nColumnType;
        const short kind = m_table.GetTableKind();
        const bool allowed =
            type == colSampleId || type == colComments ||
            (type == colConcentration &&
             (kind == tableStandards || (kind == tableSep && column->m_nColumnKind == kSepPasteKind)));
        if (!allowed)
            return FALSE;
        // Rows beyond the last grid row are passed over rather than refused: with 5 rows and a
        // target of rows 4 to 8, only 4 and 5 are looked at.
        for (ROWCOL row = std::max<ROWCOL>(1, target.top); row <= target.bottom && row <= lastRow; ++row) {
            // The last row of the sample-ID column may take an ID although no sample stands there
            // yet. In the comments and concentration columns the last row needs a sample ID like
            // the other rows.
            if (type == colSampleId && row == lastRow)
                continue;
            const QString id = m_table.View().SampleIdAtRow(int(row));
            if (id.isEmpty())
                return FALSE;
            auto* self = const_cast<CColumnNode*>(column);
            if (self->GetCellReadStatus(id))
                return FALSE;
        }
    }
    return TRUE;
}

BOOL CTableClipboard::Paste()
{
    // The rules are tested again here, so a caller that did not ask IsEnabled first still cannot
    // paste into a refused cell.
    if (!m_table.Grid() || !CanPaste())
        return FALSE;
    return m_table.Grid()->Paste();
}

BOOL CTableClipboard::SelectAll()
{
    CTblGrid* grid = m_table.Grid();
    if (!grid)
        return FALSE;
    // The rows are selected as a range, so a following CopyText(false) finds a selection and does
    // not fall back to the current cell.
    grid->SelectRange(CGXRange().SetRows(1, grid->GetRowCount()));
    return TRUE;
}

// ---- the control base's clipboard members ----

BOOL CPhotoTblCtrl::CacheData(QMimeData* data, int wholeTable) const
{
    if (!data)
        return FALSE;
    // The base fills the data first; setText then replaces plain text it may have put there with
    // the table's own.
    CTevOleControl::CacheData(data, wholeTable);
    if (Grid())
        data->setText(m_clipboard.CopyText(wholeTable != 0));
    return TRUE;
}

BOOL CPhotoTblCtrl::DoPaste()
{
    return m_clipboard.Paste();
}

BOOL CPhotoTblCtrl::IsEnabled(TevOcx::OcxClipOp op) const
{
    // The base can only narrow the answer: its refusal is final, while its consent still needs the
    // table's own check below.
    if (!CTevOleControl::IsEnabled(op))
        return FALSE;
    switch (op) {
    case TevOcx::OcxCopy:
    case TevOcx::OcxSelectAll:
        return m_clipboard.CanCopy();
    case TevOcx::OcxPaste:
        return m_clipboard.CanPaste();
    // Operations other than copy, select all and paste stay disabled even when the base allows
    // them.
    default:
        return FALSE;
    }
}

BOOL CPhotoTblCtrl::DoSelectAll()
{
    return m_clipboard.SelectAll();
}

} // namespace PhotoTbl
