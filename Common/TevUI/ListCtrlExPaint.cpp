// CListCtrlEx's painting (rows, cells, the custom-cell hook, the drag image) and its row drag.
#include "Common/TevUI/ListCtrlEx.h"

#include "Common/TevUI/ListCtrlExModel.h"
#include "Common/TevUI/SysColors.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

#include <algorithm>

using TevUI::detail::ListCtrlExModel;
using TevUI::detail::ListRow;

namespace {

// The offsets are twice the matching insets: text is shortened to the cell width less the offset
// (4 or 12) and then drawn in a rectangle narrowed by the inset (2 or 6) on both sides. Change
// them in pairs, or shortened text will no longer match the room it is drawn in.
constexpr int kLabelInset = 2;
constexpr int kSubItemInset = 6;
constexpr int kLabelOffset = 4;
constexpr int kSubItemOffset = 12;

Qt::Alignment alignmentOf(int format)
{
    return format == CListCtrlEx::LVCFMT_RIGHT    ? Qt::AlignRight
           : format == CListCtrlEx::LVCFMT_CENTER ? Qt::AlignHCenter
                                                  : Qt::AlignLeft;
}

} // namespace

// ---- painting

bool CListCtrlEx::isHighlighted(int row) const
{
    // A drop highlight shows whatever the focus; a mere selection shows only while the list has
    // the focus or m_bSelAlways is set.
    const UINT state = GetItemState(row, LVIS_SELECTED | LVIS_DROPHILITED);
    if (state & LVIS_DROPHILITED)
        return true;
    return (state & LVIS_SELECTED) && (hasFocus() || m_bSelAlways);
}

QRect CListCtrlEx::rowRect(int row) const
{
    if (row < 0 || row >= GetItemCount() || GetColCount() == 0)
        return {};
    const QRect first = visualRect(m_model->index(row, 0));
    if (!first.isValid())
        return {};
    const int last = GetColCount() - 1;
    // One past the last pixel, while QRect's corners are inclusive, hence the -1 below: a last
    // column at x 100 that is 80 wide gives 180 here and a right edge of 179.
    const int right = columnViewportPosition(last) + columnWidth(last);
    return QRect(QPoint(columnViewportPosition(0), first.top()), QPoint(right - 1, first.bottom()));
}

void CListCtrlEx::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    QRect rect = rowRect(index.row());
    if (rect.isEmpty())
        rect = QRect(option.rect.left(), option.rect.top(), option.rect.width(), option.rect.height());
    paintRow(painter, index.row(), rect, false);
}

// Fills the row's background, sends each visible column through the item delegate, then draws the
// focus frame on top. With plain set, highlight, widened fill and focus frame are all left out, as
// the drag image needs.
void CListCtrlEx::paintRow(QPainter* painter, int row, const QRect& rect, bool plain) const
{
    const bool highlighted = !plain && isHighlighted(row);
    QRect fill = rect;
    // Only widens: columns ending at x 199 in a viewport 300 wide are filled up to 299, while a
    // row already reaching the edge keeps its rectangle.
    if (m_bWideSelection && !plain && fill.right() < viewport()->width() - 1)
        fill.setRight(viewport()->width() - 1);
    painter->fillRect(fill, highlighted ? GetSysColor(COLOR_HIGHLIGHT) : m_clrTextBk);

    // Column positions below are viewport coordinates; dx shifts them when the row is painted
    // somewhere other than its own place, and is 0 when rect is the row's own rectangle.
    const int dx = rect.left() - (rowRect(row).isValid() ? rowRect(row).left() : rect.left());
    for (int column = 0; column < GetColCount(); ++column) {
        if (header()->isSectionHidden(column))
            continue;
        QStyleOptionViewItem cellOption;
        cellOption.rect =
            QRect(columnViewportPosition(column) + dx, rect.top(), columnWidth(column), rect.height());
        // State_Selected carries the highlight decided above, so a drop target gets it too, and a
        // selected row in an unfocused list may not.
        cellOption.state = highlighted ? QStyle::State_Selected : QStyle::State_None;
        itemDelegate()->paint(painter, cellOption, m_model->index(row, column));
    }

    if (!plain && hasFocus() && GetItemState(row, LVIS_FOCUSED)) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = fill;
        focus.backgroundColor = highlighted ? GetSysColor(COLOR_HIGHLIGHT) : m_clrTextBk;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
    }
}

// Draws the contents of one cell over the background paintRow has filled. The row must exist,
// because the model's vector is indexed unchecked. Column 0 lays out state image, icon and label
// from left to right; other columns hold text only and draw nothing when it is empty.
void CListCtrlEx::paintCell(QPainter* painter, int row, int column, const QRect& cell, bool highlighted) const
{
    const ListRow& data = m_model->rows[row];
    const QString text = GetItemText(row, column);
    painter->save();
    painter->setPen(highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT) : m_clrText);
    painter->setFont(font());
    const QFontMetrics metrics(font());
    constexpr int base = Qt::TextSingleLine | Qt::AlignVCenter;
    if (column == 0) {
        int x = cell.left();
        // The top four state bits hold a one-based image number, 0 meaning none: 0x2000 gives 2,
        // which is m_stateImages[1].
        const int state = int((data.state & LVIS_STATEIMAGEMASK) >> 12);
        if (state != 0 && state - 1 < m_stateImages.size()) {
            const QPixmap& image = m_stateImages[state - 1];
            painter->drawPixmap(x, cell.top() + (cell.height() - image.height()) / 2, image);
        }
        // The space is reserved even for a row without a state image, so that the labels of all
        // rows line up; the icon space below works the same way.
        if (!m_stateImages.isEmpty())
            x += m_nStateImageWidth;
        if (!m_smallImages.isEmpty()) {
            const int size = m_smallImages.first().width();
            if (data.image >= 0 && data.image < m_smallImages.size()) {
                // A cut or highlighted row's icon shows half the colour below it.
                const qreal opacity = (data.state & LVIS_CUT) || highlighted ? 0.5 : 1.0;
                painter->setOpacity(opacity);
                const QPixmap& image = m_smallImages[data.image];
                painter->drawPixmap(x, cell.top() + (cell.height() - image.height()) / 2, image);
                painter->setOpacity(1.0);
            }
            x += size;
        }
        // The label gets what the images leave: in a cell from 0 to 99 with x at 16 it is 84 wide,
        // of which MakeShortString lets the text use 80.
        QRect label(x, cell.top(), cell.right() - x + 1, cell.height());
        const QString shown = MakeShortString(metrics, text, label.width(), kLabelOffset);
        QRect inner = label.adjusted(kLabelInset, 0, -kLabelInset, 0);
        DrawItem(painter, row, column, shown, highlighted, inner, base | Qt::AlignLeft);
    } else if (!text.isEmpty()) {
        const QString shown = MakeShortString(metrics, text, cell.width(), kSubItemOffset);
        int format = base;
        // A shortened text starts at the left, whatever the column's alignment.
        format |= shown == text ? int(alignmentOf(GetColumnFormat(column))) : int(Qt::AlignLeft);
        QRect inner = cell.adjusted(kSubItemInset, 0, -kSubItemInset, 0);
        DrawItem(painter, row, column, shown, highlighted, inner, format);
    }
    painter->restore();
}

void CListCtrlEx::DrawItem(QPainter* painter, int row, int column, const QString& text, int highlighted,
                           QRect& rect, int format) const
{
    CColorPair colours;
    // Both hooks must agree: if CustomCell returns FALSE, or DrawCustom declines by returning
    // FALSE, the text is drawn the normal way. A CustomCell that returns TRUE should set both
    // colours, as they start out black on black.
    if (CustomCell(row, column, highlighted, colours) &&
        DrawCustom(painter, row, column, text, rect, format, colours))
        return;
    DrawNormal(painter, text, rect, format);
}

BOOL CListCtrlEx::CustomCell(int, int, int, CColorPair&) const
{
    return FALSE;
}

BOOL CListCtrlEx::DrawCustom(QPainter* painter, int, int, const QString& text, QRect& rect, int format,
                             const CColorPair& colours) const
{
    // The pen is put back because it belongs to the caller, which set it for the row's normal
    // text.
    const QPen oldPen = painter->pen();
    painter->fillRect(rect, colours.Back());
    painter->setPen(colours.Fore());
    DrawNormal(painter, text, rect, format);
    painter->setPen(oldPen);
    return TRUE;
}

void CListCtrlEx::DrawNormal(QPainter* painter, const QString& text, QRect& rect, int format) const
{
    painter->drawText(rect, format, text);
}

QString CListCtrlEx::MakeShortString(const QFontMetrics& metrics, const QString& text, int width, int offset)
{
    if (text.isEmpty() || metrics.horizontalAdvance(text) + offset <= width)
        return text;
    const QString dots = QStringLiteral("...");
    const int dotsWidth = metrics.horizontalAdvance(dots);
    QString shortened = text;
    // With letters 10 wide, dots 15, offset 4 and width 60, "ABCDEFGH" is cut to four letters (40
    // + 4 + 15 = 59) and becomes "ABCD...". The loop stops at one character, so in a very narrow
    // cell the result can still be too wide.
    while (shortened.size() > 1 && metrics.horizontalAdvance(shortened) + offset + dotsWidth > width) {
        shortened.chop(1);
        // Half of a surrogate pair must not stay at the end, so the high half goes along with the
        // low one just removed.
        if (shortened.size() > 1 && shortened.back().isHighSurrogate())
            shortened.chop(1);
    }
    return shortened + dots;
}

QPixmap CListCtrlEx::GetItemBitmap(int row, BOOL plain, QSize* size) const
{
    const QRect bounds = rowRect(row);
    if (row < 0 || row >= GetItemCount() || bounds.isEmpty())
        return {};
    QPixmap pixmap(bounds.size());
    pixmap.fill(Qt::black);
    QPainter painter(&pixmap);
    // paintRow works in viewport coordinates; the shift brings the row's corner to the pixmap's
    // origin, so a row at y 120 is drawn at 0.
    painter.translate(-bounds.topLeft());
    paintRow(&painter, row, bounds, plain);
    painter.end();
    if (size)
        *size = bounds.size();
    return pixmap;
}

void CListCtrlEx::RepaintSelectedItems()
{
    // The whole viewport is repainted, not just the selected rows. The focus handlers call this
    // because highlight and focus frame depend on hasFocus().
    viewport()->update();
}

void CListCtrlEx::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    RepaintSelectedItems();
}

void CListCtrlEx::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    RepaintSelectedItems();
}

void CListCtrlEx::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    m_nClientWidth = viewport()->width();
}

void CListCtrlEx::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    auto mark = [this](const QItemSelection& range, bool on) {
        QList<int> rows;
        for (const QModelIndex& index : range.indexes()) {
            // A selection can hold one index per column; collecting the rows first gives one
            // signal per row.
            if (!rows.contains(index.row()))
                rows.append(index.row());
        }
        for (int row : rows) {
            // The rows vector is indexed unchecked below, so indexes past its end are skipped.
            if (row >= GetItemCount())
                continue;
            // Overlay image 1 marks a selected row.
            UINT& state = m_model->rows[row].state;
            // Only the overlay bits are replaced: deselecting a row with state 0x2104 leaves
            // 0x2004, its state image and cut bit untouched.
            state = (state & ~LVIS_OVERLAYMASK) | (on ? 0x0100u : 0u);
            emit rowSelectionChanged(row, on);
        }
    };
    mark(deselected, false);
    mark(selected, true);
    // Highlight may reach beyond the last column.
    if (m_bWideSelection)
        viewport()->update();
}

void CListCtrlEx::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    // The focus frame of a wide selection also reaches past the last column, so the old and new
    // frames need a full repaint.
    if (m_bWideSelection)
        viewport()->update();
}

// ---- row drag

void CListCtrlEx::mousePressEvent(QMouseEvent* event)
{
    QTreeView::mousePressEvent(event);
    m_pressRow = -1;
    m_dragTried = false;
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) {
            m_pressRow = index.row();
            m_pressPos = event->position().toPoint();
        }
    }
}

void CListCtrlEx::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_nDragItem != -1) {
        dragMove(pos);
        event->accept();
        return;
    }
    if (m_pressRow != -1 && (event->buttons() & Qt::LeftButton)) {
        // A row drag: the list's own, or none at all (never a rubber-band selection).
        if (!m_dragTried && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            // Set before the call, so a drag that OnBeginDrag refuses is not tried again on every
            // further move, only after the next press.
            m_dragTried = true;
            // The press position is passed, not the current one, so the image stays held at the
            // point where the row was grabbed.
            OnBeginDrag(m_pressRow, m_pressPos);
            // The move that started the drag is its first step.
            if (m_nDragItem != -1)
                dragMove(pos);
        }
        event->accept();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void CListCtrlEx::dragMove(const QPoint& pos)
{
    if (m_dragImage)
        m_dragImage->move(pos - m_ptDragOffset);
    const QModelIndex index = indexAt(pos);
    const int row = index.isValid() ? index.row() : -1;
    // Work is done only when the target changes; moves within one row just shift the image.
    if (row == m_nDropItem)
        return;
    if (m_nDropItem != -1)
        HighlightDrop(m_nDropItem, FALSE);
    m_nDropItem = -1;
    if (row != -1) {
        HighlightDrop(row, TRUE);
        m_nDropItem = row;
    }
    // Runs after m_nDropItem is updated, because the hook reads it, and also when the pointer has
    // left all rows and it is -1.
    DragHook();
    viewport()->update();
}

void CListCtrlEx::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before anything else, so later moves cannot start a drag from this press.
    m_pressRow = -1;
    if (m_nDragItem != -1 && event->button() == Qt::LeftButton) {
        ButtonUp(event->position().toPoint());
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void CListCtrlEx::OnBeginDrag(int row, const QPoint& point)
{
    if (m_nDragMode == DragNone || row < 0 || row >= GetItemCount())
        return;
    selectionModel()->clearSelection();
    m_nDragItem = row;
    m_nDropItem = -1;
    QPoint corner;
    // Without an image the drag still goes on; dragMove checks the pointer before moving it.
    if (CreateDragList(corner)) {
        // The grab point within the row: a press at (40, 55) on a row whose corner is (0, 50)
        // gives (40, 5). Subtracting it from each later position keeps the image under the
        // pointer, and at first exactly over the row.
        m_ptDragOffset = point - corner;
        m_dragImage = new QLabel(viewport());
        m_dragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_dragImage->setPixmap(m_dragPixmap);
        m_dragImage->resize(m_dragPixmap.size());
        m_dragImage->move(point - m_ptDragOffset);
        m_dragImage->show();
    }
}

BOOL CListCtrlEx::CreateDragList(QPoint& corner)
{
    const QPixmap row = GetItemBitmap(m_nDragItem, TRUE);
    if (row.isNull())
        return FALSE;
    // Half transparent, so the rows below stay readable.
    m_dragPixmap = QPixmap(row.size());
    m_dragPixmap.fill(Qt::transparent);
    QPainter painter(&m_dragPixmap);
    painter.setOpacity(0.6);
    painter.drawPixmap(0, 0, row);
    painter.end();
    corner = rowRect(m_nDragItem).topLeft();
    return TRUE;
}

void CListCtrlEx::endDragImage()
{
    delete m_dragImage;
    // Must become null, since dragMove takes a non-null pointer for a live image.
    m_dragImage = nullptr;
    m_dragPixmap = QPixmap();
}

int CListCtrlEx::HighlightDrop(int row, BOOL on)
{
    // The mask names all three bits, so clearing the highlight takes selection and focus off as
    // well.
    SetItemState(row, on ? LVIS_DROPHILITED : 0, LVIS_FOCUSED | LVIS_SELECTED | LVIS_DROPHILITED);
    return row;
}

void CListCtrlEx::DragHook()
{
    if (m_nDragMode == DragSwap && m_nDropItem != -1 && m_nDropItem != m_nDragItem) {
        // SwapRows leaves the states in place, so the drop highlight stays on the target row,
        // which now holds the dragged contents. The dragged index must follow: after a move from
        // row 2 to row 3 it is 3, and the next swap starts there.
        SwapRows(m_nDragItem, m_nDropItem);
        m_nDragItem = m_nDropItem;
    }
}

void CListCtrlEx::ButtonUp(const QPoint& point)
{
    int target = m_nDropItem;
    // Copied because the members are reset before OnDropRow runs, so its handlers see a drag that
    // is already over.
    const int dragged = m_nDragItem;
    endDragImage();
    m_nDragItem = -1;
    // Done while the index still names the highlighted row; OnDropRow may move rows.
    if (target != -1)
        HighlightDrop(target, FALSE);
    m_nDropItem = -1;
    viewport()->update();
    // Released over no row: below the last row (still inside the list) is a drop at the end;
    // above or below the list is none.
    if (target == -1 && point.y() >= 0 && point.y() < viewport()->height())
        target = GetItemCount();
    OnDropRow(dragged, target);
}

void CListCtrlEx::OnDropRow(int from, int to)
{
    // The signal below is sent even when nothing moves. In DragSwap mode the rows have already
    // been exchanged on the way, so from and to are often equal here.
    if (m_nDragMode == DragMove && to != from && to != -1)
        MoveRow(from, to);
    emit rowDropped(from, to);
}
