// CTableColumnPlacement: a table's columns in its grid. It makes a column of each type and a new
// table's default columns, inserts a new column at a free grid column, places the stored ones at
// their table positions, shows, hides, renames and deletes them, and keeps each column's table
// position with the grid's headers. The model holds the columns; the control holds this part
// (Placement()). A table that makes its own columns, places them, sizes them or shows their
// digits otherwise installs a subclass that overrides those steps.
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
    virtual ~CTableColumnPlacement() = default;
    CTableColumnPlacement(const CTableColumnPlacement&) = delete;
    CTableColumnPlacement& operator=(const CTableColumnPlacement&) = delete;

    // The configuration's unit in the concentration column's description ("Units: mg/l").
    void UpdateConcColWithMeasurementUnits(const QString& unit);

    // ---- the steps a table may change ----
    // A column of the type (0 for an unknown type or a failure, 1 when made and at the column
    // limit after its warning); a table never shown makes its grid first.
    virtual int CreateColumn(short type, BOOL show, const QString& name, const QString& text);
    // A new table's columns, sample ID to concentration.
    virtual BOOL CreateDefaultColumns();
    virtual short ComputeColumnWidth(const QString& name, short type) const;
    // Whether no undeleted column of the type that stands in the grid column has a name (the grid
    // then leaves a value alone).
    virtual BOOL IsColumnTypeMissing(short col);
    // Where a new column of the type goes; the framework takes the free grid column.
    virtual int GetColumnInsertPosition(int type, int freeColumn) { return freeColumn; }
    // The grid column of the table's own column kind; none in the framework.
    virtual short FindGridColumnOfType(short type) { return -1; }
    // The digits every column shows; the framework's columns keep theirs.
    virtual void UpdateColumnsToDigitFormat(int places) {}
    virtual BOOL HasStatisticsColumns() { return FALSE; }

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

protected:
    CPhotoTblCtrl& m_table;
};

} // namespace PhotoTbl
