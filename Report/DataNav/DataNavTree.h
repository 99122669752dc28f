// The data tree's window: a tree of files, storages and data sets with the control's images.
// Each item carries its name (the key in the control's maps); a data set's text takes its colour
// unless it is selected. Right button presses are swallowed (they neither select nor move the
// current item); a double click reports the item under the cursor (or none), Enter the current
// item, the menu key where a menu for the current item opens.
#pragma once

#include "Platform/Base/Export.h"

#include <QTreeWidget>

namespace DataNav {

class ORVEXA_EXPORT CDataNavTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit CDataNavTree(QWidget* parent = nullptr);

    // The name an item stands for, and its level (1 file, 2 storage, 3 data set).
    static constexpr int kNameRole = Qt::UserRole + 1;
    static QString nameOf(const QTreeWidgetItem* item);
    static int levelOf(const QTreeWidgetItem* item);

    // Whether the selection stays visible while the tree has no focus.
    void setShowSelectionAlways(bool always);

signals:
    // A double click: the item under the cursor, null when none is hit.
    void doubleClickedAt(QTreeWidgetItem* item);
    // Enter or Return on the current item.
    void activatedByKey(QTreeWidgetItem* item);
    // The menu key (a keyboard context menu) or Shift+F10, at a global point: the current
    // item's corner, else the tree's.
    void menuKey(QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QPoint menuPoint() const;
};

} // namespace DataNav
