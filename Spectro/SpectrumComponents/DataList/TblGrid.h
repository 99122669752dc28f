// CTblGrid: the data list's table window. Column 1 lists the X positions, every further column
// belongs to one data set; row 0 holds the headings. The grid keeps no cell texts of its own: it
// asks its owner for each cell's value and symbol kind when a view, a drawing or a copy reads it.
// It reports header clicks (choose a data set, reverse the order), the right click, column widths
// the user drags, and column moves, which it renumbers and records for undo.
#pragma once

#include "Common/TevGrid/GridWnd.h"

#include <QFont>
#include <QIODevice>

#include <vector>

namespace DataList {

// What the table needs of its control.
class GridOwner {
public:
    virtual ~GridOwner() = default;
    // The value and kind of a cell of a listed row (row >= 1); FALSE for none.
    virtual bool SupplyCell(TevGrid::ROWCOL row, TevGrid::ROWCOL col, QString& value, UINT& kind) const = 0;
    // The header of a data-set column was clicked (first click after another column's cell).
    virtual void DataSetHeaderClicked(TevGrid::ROWCOL col) = 0;
    virtual void XHeaderClicked() = 0;
    virtual void ColumnWidthTracked(TevGrid::ROWCOL col, int width) = 0;
    // Data-set columns: current column of each data set, and new numbers for them.
    virtual std::vector<int> DataSetColumns() const = 0;
    virtual void RenumberDataSets(const std::vector<int>& newColumns) = 0;
    virtual bool ReplayingColumnMove() const = 0;
    virtual void RecordColumnMove(int from, int dest, int newFirst, int count) = 0;
    // The right click: the control's context menu at a point of the grid.
    virtual void ContextMenuAt(const QPoint& gridPoint) = 0;
};

// A data column's new number after columns from..to moved so that from lands at newFirst.
int MovedColumnNumber(int c, int from, int to, int newFirst, int count);

class ORVEXA_EXPORT CTblGrid : public TevGrid::CGXGridWnd {
    Q_OBJECT
public:
    explicit CTblGrid(QWidget* parent = nullptr, GridOwner* owner = nullptr);

    // Registers the symbol cells 111, 112, 113.
    void RegisterCellControls();

    BOOL GetSuppliedCell(TevGrid::ROWCOL row, TevGrid::ROWCOL col, QString& value,
                         UINT& control) const override;

    // A click on a cell as the user makes it (row 0: a header).
    void ClickCell(TevGrid::ROWCOL row, TevGrid::ROWCOL col);
    TevGrid::ROWCOL lastClickedColumn() const { return m_lastClicked; }

    TevGrid::ROWCOL GetMenuColumn() const { return m_menuCol; }
    TevGrid::ROWCOL GetMenuRow() const { return m_menuRow; }
    const std::vector<TevGrid::ROWCOL>& GetMenuColumns() const { return m_menuCols; }
    BOOL HasSelectedRows() const;

    // Columns from..to moved so that from sits at newFirst: the data sets' new numbers; FALSE when
    // nothing moves (the X column never moves, nothing goes in front of it).
    BOOL RenumberMovedColumns(int from, int to, int newFirst, int count);
    // Moves columns first..last in front of column dest as the user's drop does, with renumbering
    // and (unless a column move replays) one undo task.
    BOOL OnDropCols(TevGrid::ROWCOL first, TevGrid::ROWCOL last, TevGrid::ROWCOL dest) override;
    BOOL OnDropRows(TevGrid::ROWCOL, TevGrid::ROWCOL, TevGrid::ROWCOL) override { return FALSE; }
    BOOL OnTrackColWidthEnd(TevGrid::ROWCOL col, int width) override;
    BOOL OnRButtonClickedRowCol(TevGrid::ROWCOL row, TevGrid::ROWCOL col, UINT flags, QPoint point) override;

    // The text form of cells (copy, clipboard): rows in the ranges' order with CR LF between them;
    // hidden columns left out, the separator (a tab unless set) before every column but a row's
    // first, even when that one is hidden; a line break inside a cell becomes one blank; a final
    // CR LF when more than one row or column was written. A long copy shows its progress and can
    // be cancelled. FALSE when cancelled, not written, or no cell had text.
    BOOL CopyTextToFile(QIODevice& file, const TevGrid::CGXRangeList& ranges) const;
    BOOL WriteRangeText(QIODevice& file, const TevGrid::CGXRange& range) const;
    // A cell's text as the copy takes it.
    QString CellText(TevGrid::ROWCOL row, TevGrid::ROWCOL col) const;

    QFont tableFont;
    QString copySeparator;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    GridOwner* m_owner;
    TevGrid::ROWCOL m_lastClicked = 0;
    TevGrid::ROWCOL m_menuCol = 0, m_menuRow = TevGrid::GX_INVALID;
    std::vector<TevGrid::ROWCOL> m_menuCols;
};

} // namespace DataList
