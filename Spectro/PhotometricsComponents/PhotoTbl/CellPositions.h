// The grid positions of samples' cells in every column, kept while a save takes rows out of the
// live table and put back after the write moved them.
#pragma once

#include "Platform/Base/Export.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace PhotoTbl {

class CColumnNode;

class ORVEXA_EXPORT CCellPositions {
public:
    // The positions of the samples' cells in the columns that are not deleted.
    CCellPositions(const std::vector<std::unique_ptr<CColumnNode>>& columns, const QStringList& ids);
    // Each kept cell that is still there takes its positions back.
    void Restore() const;

private:
    struct Entry {
        CColumnNode* column;
        QString id;
        short init;
        short current;
    };
    std::vector<Entry> m_entries;
};

} // namespace PhotoTbl
