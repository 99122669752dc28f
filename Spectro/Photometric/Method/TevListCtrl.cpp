/*
 * Shows texts as the rows of a flat tree with a single column. The list has no column until
 * InitColumn runs; rows are then appended with AddItem and read back through the selection.
 */
#include "Spectro/Photometric/Method/TevListCtrl.h"

#include <QFontMetrics>
#include <QHeaderView>

namespace Photometric {

CTEVListCtrl::CTEVListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setColumnCount(0);
}

bool CTEVListCtrl::InitColumn(Column& column)
{
    if (m_columnInserted)
        return false;
    // The width also goes back to the caller: an 80-pixel title in a 200-pixel viewport gives 200.
    column.width = std::max(QFontMetrics(font()).horizontalAdvance(column.title), viewport()->width());
    setColumnCount(1);
    setHeaderLabels({column.title});
    static constexpr Qt::Alignment kAlignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    // A format outside 0 to 2 falls back to left, so 3 aligns like 0.
    headerItem()->setTextAlignment(
        0, kAlignments[column.format >= 0 && column.format < 3 ? column.format : 0] | Qt::AlignVCenter);
    setColumnWidth(0, column.width);
    m_columnInserted = true;
    return false;
}

int CTEVListCtrl::AddItem(const QString& text)
{
    addTopLevelItem(new QTreeWidgetItem(QStringList{text}));
    return topLevelItemCount() - 1;
}

void CTEVListCtrl::ClearSelection()
{
    clearSelection();
}

QString CTEVListCtrl::GetSelectedText(int column) const
{
    // Goes from the top row down, so with several rows selected the uppermost wins, not the one
    // clicked first.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected())
            return topLevelItem(i)->text(column);
    return {};
}

void CTEVListCtrl::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    // NoUpdate makes the first row current without selecting it, so GetSelectedText stays empty.
    if (topLevelItemCount() > 0 && !currentIndex().isValid())
        selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
}

} // namespace Photometric
