// COrderList: a report-style list of ordered items (one row per item, texts supplied on request)
// whose rows the user reorders by dragging: the dragged row slides live to the row under the mouse
// while the rows in between move one place back. It signals the start of a drag (the row) and its
// end (the drop row). Alt+Up and Alt+Down move the current row by keyboard the same way.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Spectro/SpectrumComponents/DataList/OrderItem.h"

#include <QTreeWidget>

#include <functional>
#include <vector>

namespace DataList {

// A list column: a fixed width in pixels (kind 0) or a fraction of the list's width (kind 1).
struct CPropTitleItem {
    int kind = 0;
    int width = 30;
    double fraction = 0.5;
    QString title;
};

class ORVEXA_EXPORT COrderList : public QTreeWidget {
    Q_OBJECT
public:
    explicit COrderList(QWidget* parent = nullptr);

    // Appends an item (not owned); its order becomes its place. FALSE for none.
    BOOL AddItem(CPropOrderItem* item);
    BOOL AddColumn(const QString& title, int pixels);
    BOOL AddColumn(const QString& title, double fraction);
    // The texts of an item's columns.
    void SetTextProvider(std::function<QString(CPropOrderItem*, int column)> provider);
    // Columns, then rows; FALSE without columns.
    BOOL Init();
    BOOL InsertColumns();
    BOOL InsertItems();
    // Forgets the items (they are not deleted) and removes the rows.
    void RemoveAll();

    // The items in the order the rows show them now.
    const std::vector<CPropOrderItem*>& items() const { return m_items; }
    bool dragging() const { return m_dragging; }

signals:
    void dragStarted(int index);
    void dropped(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void moveTo(int drop);
    void refreshRow(int row);
    void fitColumns();

    std::vector<CPropOrderItem*> m_items;
    std::vector<CPropTitleItem> m_titles;
    std::function<QString(CPropOrderItem*, int)> m_text;
    bool m_dragging = false;
    int m_pressRow = -1;
    QPoint m_pressPos;
    int m_dragIndex = -1, m_dropIndex = -1;
};

} // namespace DataList
