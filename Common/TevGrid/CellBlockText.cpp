/*
 * Gathers the wanted cells as row and column pairs in an ordered set, then writes their texts row
 * by row.
 */
#include "Common/TevGrid/CellBlockText.h"

#include <algorithm>
#include <set>

namespace TevGrid {

QString CellBlockText(const CGXGridCore& grid, bool all)
{
    // Sorts by row, then column, and keeps a cell once even when selected ranges overlap.
    std::set<std::pair<ROWCOL, ROWCOL>> cells;
    auto take = [&](const CGXRange& range) {
        const CGXRange r = range.ExpandTo(grid.GetRowCount(), grid.GetColCount());
        // Starts at 1 because index 0 is the header.
        for (ROWCOL row = std::max<ROWCOL>(r.top, 1); row <= r.bottom; ++row)
            for (ROWCOL col = std::max<ROWCOL>(r.left, 1); col <= r.right; ++col)
                cells.emplace(row, col);
    };
    if (all)
        take(CGXRange(1, 1, grid.GetRowCount(), grid.GetColCount()));
    else
        for (const CGXRange& range : grid.GetSelection())
            take(range);
    auto& g = const_cast<CGXGridCore&>(grid);
    if (cells.empty()) {
        ROWCOL row = 0, col = 0;
        if (!grid.GetCurrentCell(row, col) || row < 1 || col < 1)
            return {};
        return g.GetTextRowCol(row, col);
    }
    QString out;
    ROWCOL lineRow = cells.begin()->first;
    QStringList line;
    for (const auto& [row, col] : cells) {
        if (row != lineRow) {
            out += line.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
            line.clear();
            lineRow = row;
        }
        // Unselected cells leave no empty field: columns 2 and 4 of a row are joined by a single
        // tab.
        line << g.GetTextRowCol(row, col);
    }
    out += line.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    return out;
}

} // namespace TevGrid
