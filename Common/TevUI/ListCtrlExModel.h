// The rows and columns behind CListCtrlEx (private to tevui).
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace TevUI::detail {

struct ListRow {
    QStringList texts; // cell texts from column 0; missing ones are empty
    std::uintptr_t data = 0;
    int image = -1;
    UINT state = 0; // cut, drop highlight, overlay and state-image bits
};

struct ListColumn {
    QString title;
    int format = 0; // LVCFMT_*
};

class ListCtrlExModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QString text(int row, int column) const;
    void setText(int row, int column, const QString& text);
    int insertColumn(int column, const ListColumn& info);
    void setColumnFormat(int column, int format);
    int insertRow(int row, ListRow value);
    void removeRow(int row);
    void clear();
    void rowChanged(int row);
    // Puts the rows in this order (order[i]: the row that goes to place i), keeping selections.
    void reorder(const std::vector<int>& order);

    std::vector<ListRow> rows;
    std::vector<ListColumn> columns;
};

} // namespace TevUI::detail
