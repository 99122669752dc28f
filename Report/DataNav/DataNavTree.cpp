/*
 * Sets up a one-column, single-selection tree that cannot be edited or dragged, and turns mouse
 * and key input into three signals for its owner. Double clicks, Enter and the menu keys are
 * reported with an item or a global point. Right button presses and releases stop here, while left
 * clicks and other keys go on to QTreeWidget.
 */
#include "Report/DataNav/DataNavTree.h"

#include "Report/DataNav/DataNavImages.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace DataNav {

CDataNavTree::CDataNavTree(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("DataNavTree"));
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
    setUniformRowHeights(true);
    setIconSize(QSize(kImageWidth, kImageHeight));
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

QString CDataNavTree::nameOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kNameRole).toString() : QString();
}

int CDataNavTree::levelOf(const QTreeWidgetItem* item)
{
    int level = 0;
    // Counts the item itself and its parents: a data set below a storage below a file gives 3,
    // null gives 0.
    for (; item; item = item->parent())
        ++level;
    return level;
}

void CDataNavTree::setShowSelectionAlways(bool always)
{
    QPalette pal = palette();
    // The brushes come from the default palette, not this widget's, so repeated calls do not build
    // on each other. When always is false, an inactive selection takes Base and Text and looks
    // like an unselected row.
    const QPalette active = QPalette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
        const QPalette::ColorRole shown = role == QPalette::Highlight ? QPalette::Base : QPalette::Text;
        pal.setBrush(QPalette::Inactive, role, active.brush(QPalette::Active, always ? role : shown));
    }
    setPalette(pal);
    viewport()->update();
}

QPoint CDataNavTree::menuPoint() const
{
    // An item under a collapsed parent has no valid rectangle; the tree's own corner is used then.
    const QRect at = currentItem() ? visualItemRect(currentItem()) : QRect();
    return at.isValid() ? viewport()->mapToGlobal(at.bottomLeft()) : mapToGlobal(QPoint(0, 0));
}

void CDataNavTree::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu key's menu belongs to the current item; a mouse's goes to the control as it is.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        event->ignore();
        return;
    }
    emit menuKey(menuPoint());
    event->accept();
}

void CDataNavTree::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void CDataNavTree::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void CDataNavTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // Looked up before the base class acts, since expanding or collapsing can move the rows under
    // the cursor.
    QTreeWidgetItem* hit = itemAt(event->position().toPoint());
    QTreeWidget::mouseDoubleClickEvent(event);
    emit doubleClickedAt(hit);
}

void CDataNavTree::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter carries KeypadModifier, so that bit is masked out; Enter with Ctrl, Shift
    // or Alt goes to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        emit activatedByKey(currentItem());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        emit menuKey(menuPoint());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace DataNav
