// CTableColumnPlacement: a table's columns in its grid. It inserts a new column at a free grid
// column, places the stored ones at their table positions, shows, hides, renames and deletes them,
// and keeps each column's table position with the grid's headers. The model holds the columns;
// the control holds this part (Placement()) and answers the widths and styles a table may change.
#pragma once

#include "Common/TevGrid/GridCore.h"
#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

#include <memory>
#include <vector>

namespace PhotoTbl {

class CColumnNode;
class CPhotoTblCtrl;

class ORVEXA_EXPORT CTableColumnPlacement {
public:
    explicit CTableColumnPlacement(CPhotoTblCtrl& table) : m_table(table) {}
    CTableColumnPlacement(const CTableColumnPlacement&) = delete;
    CTableColumnPlacement& operator=(const CTableColumnPlacement&) = delete;

    // Columns read before the window existed; PlacePendingColumns puts them into the new grid.
    void SetPendingColumns(std::vector<std::unique_ptr<CColumnNode>> columns);
    void PlacePendingColumns();
    // Grid columns that no column took stay hidden until a column is placed there.
    void HideUntakenColumns();
    void DeleteAllColumns();
    // The cell control a column's cells get (edit or static), by its type and the table's kind.
    DWORD GetColumnControlKind(CColumnNode& column) const;
    // A new column into the list and the grid (at a free grid column unless it keeps its stored
    // position); raises CTableError when there is no grid or no grid column for it.
    BOOL InsertColumnNode(std::unique_ptr<CColumnNode> column, const TevGrid::CGXStyle& style,
                          BOOL keepPosition);
    // Places a stored column at its table position with its cells (hidden when not shown).
    BOOL LoadColumnIntoGrid(CColumnNode& column);
    // Each column's table position from the grid's headers (a header no column has is reported).
    void ReOrderColTblPositions();
    int SyncColumnTblPositions(BOOL includeDeleted);
    BOOL ShowColumnByName(const QString& name);
    BOOL HideColumnByName(const QString& name);
    void RenameColumnsOfType(const QString& newName, short type);
    void DeleteColumnByName(const QString& name);
    // Makes the cells of every column of the type editable.
    void UpdateColumnCellsForEdit(short type);

private:
    CPhotoTblCtrl& m_table;
};

} // namespace PhotoTbl
