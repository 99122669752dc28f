/*
 * Keeps a vector of item pointers and the rows of a tree widget in step, so that once the rows are
 * built, row r shows item r. Items and columns are collected first; Init then builds the header
 * and after it the rows. Both a mouse drag and the Alt+arrow keys end in moveTo, which rotates the
 * vector and rewrites row texts instead of moving widget items. During a drag m_dragIndex follows
 * the moved item, while m_dropIndex holds the row that is reported when it ends.
 */
#include "Spectro/SpectrumComponents/DataList/OrderList.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace DataList {

COrderList::COrderList(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    // Qt's own drag and drop stays off; the mouse handlers below do the reordering.
    setDragEnabled(false);
}

BOOL COrderList::AddItem(CPropOrderItem* item)
{
    if (!item)
        return FALSE;
    // The size before the append is the new index: the first item gets 0, the third 2. Later moves
    // change m_items and leave this number alone.
    item->m_nOrder = int(m_items.size());
    m_items.push_back(item);
    return TRUE;
}

BOOL COrderList::AddColumn(const QString& title, int pixels)
{
    m_titles.push_back({0, pixels, 0.1, title});
    return TRUE;
}

BOOL COrderList::AddColumn(const QString& title, double fraction)
{
    // The argument's type picks the overload: 1 asks for one pixel, 1.0 for the full width of the
    // list.
    m_titles.push_back({1, 30, fraction, title});
    return TRUE;
}

void COrderList::SetTextProvider(std::function<QString(CPropOrderItem*, int)> provider)
{
    m_text = std::move(provider);
}

BOOL COrderList::Init()
{
    // Columns must come first, because refreshRow fills as many cells as columnCount() gives.
    return InsertColumns() && InsertItems();
}

BOOL COrderList::InsertColumns()
{
    if (m_titles.empty())
        return FALSE;
    QStringList labels;
    for (const CPropTitleItem& t : m_titles)
        labels << t.title;
    setColumnCount(int(m_titles.size()));
    setHeaderLabels(labels);
    fitColumns();
    return TRUE;
}

void COrderList::fitColumns()
{
    const int client = viewport()->width();
    // A resize can arrive after AddColumn but before InsertColumns, so the loop also stops at the
    // columns that exist. A fraction of 0.25 in a 300 pixel viewport gives 75 pixels.
    for (size_t i = 0; i < m_titles.size() && int(i) < columnCount(); ++i) {
        const CPropTitleItem& t = m_titles[i];
        setColumnWidth(int(i), t.kind == 0 ? t.width : int(client * t.fraction));
    }
}

void COrderList::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    // Fraction columns keep their share of the list's width.
    fitColumns();
}

BOOL COrderList::InsertItems()
{
    clear();
    for (size_t i = 0; i < m_items.size(); ++i) {
        addTopLevelItem(new QTreeWidgetItem);
        refreshRow(int(i));
    }
    return TRUE;
}

void COrderList::RemoveAll()
{
    // Titles and text provider stay, so new items can be added and shown with InsertItems alone.
    m_items.clear();
    clear();
}

void COrderList::refreshRow(int row)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item || row < 0 || size_t(row) >= m_items.size())
        return;
    for (int c = 0; c < columnCount(); ++c)
        item->setText(c, m_text ? m_text(m_items[size_t(row)], c) : QString());
}

void COrderList::moveTo(int drop)
{
    if (drop < 0 || size_t(drop) >= m_items.size() || drop == m_dragIndex || m_dragIndex < 0)
        return;
    // The dragged item takes the drop row; the rows in between move one place towards its old row.
    if (drop < m_dragIndex)
        std::rotate(m_items.begin() + drop, m_items.begin() + m_dragIndex, m_items.begin() + m_dragIndex + 1);
    else
        std::rotate(m_items.begin() + m_dragIndex, m_items.begin() + m_dragIndex + 1,
                    m_items.begin() + drop + 1);
    // With A B C D, moving row 3 to row 1 gives A D B C, so rows 1 to 3 need new texts and row 0
    // does not.
    for (int r = std::min(drop, m_dragIndex); r <= std::max(drop, m_dragIndex); ++r)
        refreshRow(r);
    setCurrentItem(topLevelItem(drop));
    // The next mouse move starts from where the item is now, so a long drag is a chain of such
    // moves.
    m_dragIndex = drop;
    viewport()->repaint();
}

void COrderList::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressRow = (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) && index.isValid()
                     ? index.row()
                     : -1;
    m_pressPos = event->position().toPoint();
}

void COrderList::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Until the pointer has travelled the platform's drag distance, a press with a little jitter
    // remains a plain click.
    if (!m_dragging && m_pressRow >= 0 && (event->buttons() & (Qt::LeftButton | Qt::RightButton)) &&
        (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        m_dragIndex = m_dropIndex = m_pressRow;
        emit dragStarted(m_dragIndex);
    }
    if (!m_dragging) {
        QTreeWidget::mouseMoveEvent(event);
        return;
    }
    // Outside the rows the last drop row stays.
    const QModelIndex index = indexAt(pos);
    if (index.isValid()) {
        m_dropIndex = index.row();
        moveTo(m_dropIndex);
    }
    event->accept();
}

void COrderList::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressRow = -1;
    if (!m_dragging) {
        QTreeWidget::mouseReleaseEvent(event);
        return;
    }
    // Cleared before the signal goes out, so a directly connected slot already sees dragging() as
    // false.
    m_dragging = false;
    if (QTreeWidgetItem* item = topLevelItem(m_dropIndex))
        setCurrentItem(item);
    event->accept();
    emit dropped(m_dropIndex);
}

void COrderList::keyPressEvent(QKeyEvent* event)
{
    const int row = currentIndex().row();
    if ((event->modifiers() & Qt::AltModifier) &&
        (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && row >= 0) {
        const int drop = event->key() == Qt::Key_Up ? row - 1 : row + 1;
        // At either end of the list the key is consumed without a move or a signal.
        if (drop >= 0 && size_t(drop) < m_items.size()) {
            // moveTo takes its source row from m_dragIndex, so this must be set before the call.
            m_dragIndex = m_dropIndex = row;
            emit dragStarted(row);
            moveTo(drop);
            m_dropIndex = drop;
            emit dropped(drop);
        }
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace DataList
