// Where the SEP table's samples stand in its grid: the rows of a sample (its repeats and average
// row) and the rows a deletion takes together.
#pragma once

#include "Common/TevGrid/GridCore.h"

#include <QString>

#include <vector>

namespace SepGrid {

class CSepGridCtrl;

class CSepSampleRows {
public:
    explicit CSepSampleRows(CSepGridCtrl& table) : m_table(table) {}

    // The rows from `from` on whose ID, without its repeat suffix, is the sample's.
    std::vector<short> RowsOfSample(const QString& sampleId, short from) const;

    // The rows that go together, the anchor being the row an undo brings back.
    struct DeletionGroup {
        short anchor = 0;
        std::vector<short> rows;
        bool openSample = false;
    };
    // Per listed row (ascending) its group: an average with its repeats, an open sample's repeats
    // whole; an averaged repeat without its average stays (and leaves the selection).
    std::vector<DeletionGroup> DeletionGroups(const std::vector<TevGrid::ROWCOL>& listed) const;

private:
    CSepGridCtrl& m_table;
};

} // namespace SepGrid
