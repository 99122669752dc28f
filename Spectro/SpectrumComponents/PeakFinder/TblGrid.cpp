/*
 * Fills the peak table with rows and headings, and passes the user's edits and column widths back
 * to the owner given at construction. Fill replaces the rows with the view locked, and m_dataRows
 * records whether they hold data; editing depends on it. The start of an edit notes the cell's old
 * text and the owner's tab, and its end compares the texts and reports a difference under that
 * noted tab. Tab and Enter share one move routine, whether they arrive as key presses or as the
 * closing of an editor.
 */
#include "Spectro/SpectrumComponents/PeakFinder/TblGrid.h"

#include "Common/TevGrid/CellBlockText.h"
#include "Spectro/SpectrumComponents/SpectroControl/SymbolCell.h"

#include <QKeyEvent>

namespace PeakFinder {

using TevGrid::CGXRange;
using TevGrid::CGXStyle;
using TevGrid::ROWCOL;

CTblGrid::CTblGrid(QWidget* parent, TableOwner* owner) : CGXGridWnd(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("peakTable"));
    RegisterControl(SpectroControl::kPeakSymbolCell,
                    std::make_unique<SpectroControl::CBmpBtnStatic>(this, SpectroControl::kPeakSymbolCell));
    RegisterControl(SpectroControl::kValleySymbolCell,
                    std::make_unique<SpectroControl::CBmpBtnStatic>(this, SpectroControl::kValleySymbolCell));
    SetColCount(kColumns);
    SetRowCount(1);
    ApplyColumnWidths({-1, -1, -1, -1, -1});
}

void CTblGrid::SetHeadings(const std::array<QString, kColumns>& headings)
{
    for (int c = 0; c < kColumns; ++c)
        SetHeading(c + 1, headings[size_t(c)]);
}

void CTblGrid::SetHeading(int col, const QString& text)
{
    SetValueRange(CGXRange(0, ROWCOL(col)), text);
}

void CTblGrid::ApplyColumnWidths(const std::array<LONG, kColumns>& widths)
{
    for (int c = 0; c < kColumns; ++c) {
        const LONG w = widths[size_t(c)];
        SetColWidth(ROWCOL(c + 1), ROWCOL(c + 1), w == -1 ? kDefaultWidths[size_t(c)] : int(w));
    }
}

void CTblGrid::Fill(const std::vector<PeakTableRow>& rows)
{
    // The view takes the rows once, when they are all in.
    const BOOL locked = LockUpdate(TRUE);
    fillRows(rows);
    // Passes back the state the first call returned, so a lock the caller already held is not
    // released here.
    LockUpdate(locked);
}

void CTblGrid::fillRows(const std::vector<PeakTableRow>& rows)
{
    SetRowCount(0);
    m_dataRows = !rows.empty();
    if (rows.empty()) {
        // The placeholder row is read-only in all five cells, and m_dataRows is already false, so
        // OnStartEditing refuses it as well.
        SetRowCount(1);
        SetStyleRange(CGXRange(1, 1, 1, kColumns), CGXStyle().SetReadOnly(true));
        return;
    }
    SetRowCount(ROWCOL(rows.size()));
    ROWCOL r = 1;
    for (const PeakTableRow& row : rows) {
        SetStyleRange(CGXRange(r, 1), CGXStyle().SetValue(row.number).SetReadOnly(true));
        // The symbol cell gets no value: the control id alone tells a peak from a valley.
        SetStyleRange(CGXRange(r, 2), CGXStyle()
                                          .SetControl(row.peak ? SpectroControl::kPeakSymbolCell
                                                               : SpectroControl::kValleySymbolCell)
                                          .SetReadOnly(true));
        SetStyleRange(CGXRange(r, 3), CGXStyle().SetValue(row.x).SetReadOnly(true));
        SetStyleRange(CGXRange(r, 4), CGXStyle().SetValue(row.y).SetReadOnly(true));
        // Editable; whether the user may is asked when editing starts.
        SetStyleRange(CGXRange(r, 5), CGXStyle().SetValue(row.description));
        ++r;
    }
}

// ---- descriptions ----

BOOL CTblGrid::OnStartEditing(ROWCOL row, ROWCOL col)
{
    if (!m_owner || !m_owner->CanEditDescriptions() || !m_dataRows)
        return FALSE;
    if (col == kDescriptionColumn && row >= 1 && row <= GetRowCount()) {
        // The tab is noted now because another data set may be selected by the time the edit ends;
        // the description must still go to the one it was typed for.
        m_oldDescription = GetValueRowCol(row, col);
        m_editTab = m_owner->SelectedTab();
    }
    return CGXGridWnd::OnStartEditing(row, col);
}

BOOL CTblGrid::OnEndEditing(ROWCOL row, ROWCOL col)
{
    if (col != kDescriptionColumn || !m_dataRows || row < 1 || row > GetRowCount())
        return CGXGridWnd::OnEndEditing(row, col);
    // Read before the base class ends the edit, while the typed text is still pending.
    const QString text = PendingEditText();
    if (!CGXGridWnd::OnEndEditing(row, col))
        return FALSE;
    if (text != m_oldDescription && m_owner) {
        // The callback gets a local copy, since m_oldDescription already holds the new text by
        // then. An edit that leaves the text as it was reports nothing.
        const QString old = m_oldDescription;
        m_oldDescription = text;
        m_owner->DescriptionEdited(m_editTab, int(row), old, text);
    }
    return TRUE;
}

BOOL CTblGrid::OnTrackColWidthEnd(ROWCOL col, int width)
{
    CGXGridWnd::OnTrackColWidthEnd(col, width);
    if (m_owner && col >= 1 && col <= ROWCOL(kColumns))
        m_owner->ColumnWidthChanged(int(col), width);
    return TRUE;
}

// ---- keys ----

bool CTblGrid::moveFromDescription(bool tab)
{
    // With three rows, Tab in row 1 goes to row 2, column 1, and Enter to row 2, column 5. In row
    // 3 neither moves, but the result is still true, so the key is consumed and the base class
    // does not act on it.
    ROWCOL row = 0, col = 0;
    if (!GetCurrentCell(row, col) || col != kDescriptionColumn || row < 1)
        return false;
    const ROWCOL last = GetRowCount();
    if (tab) {
        if (row < last)
            setCurrentIndex(IndexOf(row + 1, 1));
    } else if (row < last) {
        setCurrentIndex(IndexOf(row + 1, col));
    }
    return true;
}

void CTblGrid::keyPressEvent(QKeyEvent* event)
{
    // Tab counts only without modifiers; Enter counts with or without them.
    const bool tab = event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if ((tab || enter) && moveFromDescription(tab)) {
        event->accept();
        return;
    }
    CGXGridWnd::keyPressEvent(event);
}

void CTblGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab and Enter in an open description editor end the edit, then move as without one.
    ROWCOL row = 0, col = 0;
    const bool description = GetCurrentCell(row, col) && col == kDescriptionColumn;
    if (description &&
        (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::SubmitModelCache)) {
        // NoHint keeps the base class from making its own move, which would come on top of the one
        // below.
        CGXGridWnd::closeEditor(editor, QAbstractItemDelegate::NoHint);
        moveFromDescription(hint == QAbstractItemDelegate::EditNextItem);
        return;
    }
    CGXGridWnd::closeEditor(editor, hint);
}

// ---- copy ----

QString CTblGrid::CopyText(bool all) const
{
    return TevGrid::CellBlockText(*this, all);
}

void CTblGrid::SelectAllRows()
{
    ClearSelection();
    SelectRange(CGXRange().SetCols(1, kColumns));
}

} // namespace PeakFinder
