// The levels of a data tree that a module's dialogs show: a file at the top, its storages below
// it, their data sets below those.
#pragma once

#include <QTreeWidgetItem>

namespace Spectrum {

enum DataTreeLevel : int { FileLevel = 0, StorageLevel = 1, DataSetLevel = 2 };

// How deep the item stands (0 for a top item or none).
inline int DataTreeItemLevel(const QTreeWidgetItem* item)
{
    int level = 0;
    for (const QTreeWidgetItem* up = item ? item->parent() : nullptr; up; up = up->parent())
        ++level;
    return level;
}

} // namespace Spectrum
