// CTblGrid: the grid window inside every sample table. Row 0 shows the column names, column 0 the
// row numbers; each sample is a row from 1 and each table column a grid column from 1. The grid
// keeps only the map of which column type stands in which grid column, the entry rows and the
// context of the cell being edited; every decision about contents is the table's, to which the
// grid hands clicks, edits, keys and the clipboard first.
//
// User-interface thread only.
#pragma once

#include "Common/TevGrid/GridWnd.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableConfigRecord.h"

#include <QFont>

#include <vector>

class QIODevice;

namespace PhotoTbl {

class CPhotoTblCtrl;

// Registered cell controls of the table (the exclude column's pictures and the number edit).
inline constexpr UINT kCellNumberEdit = 408;

// The exclude column's pictures (13 × 14): an empty box for 406, a checked one for 407.
class ORVEXA_EXPORT CBmpBtnStatic : public TevGrid::CGXStatic {
public:
    CBmpBtnStatic(TevGrid::CGXGridCore* grid, bool checked) : CGXStatic(grid), m_checked(checked) {}
    void Draw(QPainter* painter, const QRect& rect, TevGrid::ROWCOL row, TevGrid::ROWCOL col,
              const TevGrid::CGXStyle& style, const TevGrid::CGXStyle* standard) override;
    bool OwnDrawing() const override { return true; }
    BOOL GetControlText(QString& out, TevGrid::ROWCOL, TevGrid::ROWCOL, const QString*,
                        const TevGrid::CGXStyle&) override;
    bool Checked() const { return m_checked; }

    static constexpr int kWidth = 13, kHeight = 14;

private:
    bool m_checked;
};

class ORVEXA_EXPORT CTblGrid : public TevGrid::CGXGridWnd {
    Q_OBJECT
public:
    using ROWCOL = TevGrid::ROWCOL;

    explicit CTblGrid(CPhotoTblCtrl& control, QWidget* parent = nullptr);
    ~CTblGrid() override;

    CPhotoTblCtrl& Control() const { return m_control; }

    // ---- the column-type map: one entry per grid column, -1 when free ----
    void ResetColumnTypeMap(int maxColumns);
    // The grid column for a new column (its own table position when kept); below 1 when none.
    int PlaceColumn(CColumnNode& column, BOOL keepPosition);
    // The first free grid column from 1 (unhidden); -1 and the warning when none is free.
    int FindFreeColumn();
    int GetColumnTypeAt(int col) const;
    int MapIndex(int index) const;
    int FindLastColumnOfType(int type, int from, int to) const;
    int CountColumnsOfType(int type, int from, int to) const;
    // Makes room at target for the entry moving in from source (the entries between move right).
    BOOL InsertColumnType(int target, int source);
    void RemoveColumnType(int col);
    const std::vector<int>& ColumnTypeMap() const { return m_typeMap; }
    short GetUsedColumnCount() const { return m_nUsedColumns; }
    void SetUsedColumnCount(short count) { m_nUsedColumns = count; }

    // ---- entry rows ----
    short GetEntryRowCount() const { return m_nEntryRows; }
    void SetEntryRowCount(short count) { m_nEntryRows = count; }
    void AddEntryRow();
    void AddEntryRows(int count);
    BOOL AcceptRowCountToken(int count);
    int FindFirstEmptyRow() const;
    void SetNoAutomaticEntryRows(BOOL on) { m_bNoAutoEntryRows = on; }
    BOOL NoAutomaticEntryRows() const { return m_bNoAutoEntryRows; }
    void SetRowHeightValue(short height) { m_nRowHeight = height; }
    short RowHeightValue() const { return m_nRowHeight; }
    // Removes the rows listed (in any order, neighbours or not) and numbers the rest again once;
    // FALSE for an empty list.
    BOOL RemoveRows(const std::vector<ROWCOL>& rows);
    // Closes an open cell editor without storing what was typed (the table is going away).
    void DiscardOpenEditor();

    // ---- cells ----
    // The cell's style from its column, read-only or the column's editable control.
    void MakeCellEditable(CColumnNode* column, ROWCOL row, int tablePos, BOOL readOnly);
    void SetCellCheckValue(ROWCOL row, ROWCOL col, BOOL checked);
    BOOL SetCellText(ROWCOL row, ROWCOL col, const QString& text);
    // The text into the cell and the change to the table as a user edit; 1 and no change when
    // the column's type has no column.
    int SetValueToGridUpdateCol(ROWCOL row, ROWCOL col, const QString& text, double value);
    // Whole rows selected across all columns, or the selection cleared.
    void SetRowSelectionMode(BOOL on);
    // Shows rows first to last (with their headers) again from the store.
    void RedrawRows(ROWCOL first, ROWCOL last);
    BOOL RowSelectionMode() const { return m_bSelectionMode; }
    void SetEditContext(ROWCOL row, ROWCOL col, double value);
    void ClearEditContext();
    void RegisterBitmapControls();
    void GetRowSampleIds(const std::vector<ROWCOL>& rows, QStringList& ids) const;
    BOOL DeleteTblCol(ROWCOL col);
    void SetModifiedCellFlag(BOOL on) { m_bModifiedCell = on; }
    BOOL ModifiedCellFlag() const { return m_bModifiedCell; }
    BOOL EditHandled() const { return m_bEditHandled; }
    void SetEnterDirection(int direction) { m_nEnterDirection = direction; }
    int EnterDirection() const { return m_nEnterDirection; }
    void SetKeepFontOutOfStorage(BOOL on) { m_bKeepFontOut = on; }
    BOOL KeepFontOutOfStorage() const { return m_bKeepFontOut; }

    // ---- the grid's record in the table configuration ----
    GridRecord Record() const;
    // The stored font is taken unless the table keeps its font out of storage.
    void ApplyRecord(const GridRecord& record);

    // ---- clipboard text ----
    // The range as text: cells of a row separated by tabs (or the export separator), rows by
    // CR LF; columns of no width are left out; a line break inside a cell becomes a blank.
    BOOL CopyTextToFile(QIODevice& file, const TevGrid::CGXRange& range) const;
    QString CopyText(const TevGrid::CGXRange& range) const;
    // Pasted text into the target's column from its first row on (sample-ID, comments and
    // concentration columns only).
    BOOL PasteText(const QString& text, const TevGrid::CGXRange& target);
    // The clipboard commands on the current selection (or the current cell).
    BOOL Copy();
    BOOL Cut();
    BOOL Paste();
    TevGrid::CGXRange SelectionOrCurrent() const;

    // ---- current cell and editing ----
    // Makes the cell current in the store and in the view (the view then reports the move).
    BOOL SetCurrentCellView(ROWCOL row, ROWCOL col);
    // Moves the current cell by a direction code (Enter-key moves).
    enum MoveDirection : int { moveUp = 1, moveDown = 2, moveRight = 3, moveLeft = 4, moveNextRow = 9 };
    BOOL MoveCurrentCell(int direction);
    // The text that says why the last edit was refused ("Invalid float").
    void SetWarningText(const QString& text) { m_strWarning = text; }
    const QString& WarningText() const { return m_strWarning; }

    // Whether a grid column number stands for one of the control's columns: a number above the
    // count of its column list (deleted columns included) is refused.
    BOOL CheckColumn(ROWCOL col) const;

    // ---- kit handlers ----
    using CGXGridWnd::edit;
    BOOL OnStartEditing(ROWCOL row, ROWCOL col) override;
    BOOL OnEndEditing(ROWCOL row, ROWCOL col) override;
    BOOL OnCanChangeCell(ROWCOL row, ROWCOL col) override;
    BOOL OnClickedButtonRowCol(ROWCOL row, ROWCOL col) override;
    BOOL OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, QPoint point) override;
    void OnMovedCurrentCell(ROWCOL row, ROWCOL col) override;
    BOOL OnTrackColWidthEnd(ROWCOL col, int width) override;
    // A number the cell could not read stays in its editor.
    void OnEditRefused(ROWCOL row, ROWCOL col, const QString& text) override;

protected:
    // The table's model follows the rows and sample IDs stored here.
    void StoredValuesChanged(const TevGrid::CGXRange& cells) override;
    void StoredRowsInserted(ROWCOL before, ROWCOL count) override;
    void StoredRowsRemoved(ROWCOL first, ROWCOL last) override;
    void StoredRowsMoved(ROWCOL first, ROWCOL last, ROWCOL to) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A key that opens no editor (the cell takes no input) stays in its cell: the view's search
    // through the column would take the current cell, and the keys after it, to another row.
    void keyboardSearch(const QString&) override {}
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Tab into the grid makes its table the active one, as a click does.
    void focusInEvent(QFocusEvent* event) override;

private:
    // The changed cell handed to the table; 1 when taken.
    BOOL handleModifiedCell(ROWCOL row, ROWCOL col);

    CPhotoTblCtrl& m_control;
    BOOL m_bKeepFontOut = FALSE;
    BOOL m_bSelectionMode = FALSE;
    std::vector<int> m_typeMap;
    short m_nEntryRows = 0;
    short m_nMinEntryRows = 1;
    short m_nUsedColumns = 0;
    short m_nRowHeight = 0;
    BOOL m_bModifiedCell = FALSE;
    ROWCOL m_editedRow = 0, m_editedCol = 0;
    BOOL m_bNoAutoEntryRows = FALSE;
    ROWCOL m_contextRow = ROWCOL(-1), m_contextCol = ROWCOL(-1);
    double m_contextValue = 0.0;
    BOOL m_bEditHandled = FALSE;
    int m_nEnterDirection = 4;
    GridRecord m_stored; // the stored words and flags that nothing else changes
    QString m_strWarning;
    BOOL m_bKeepEditing = FALSE; // set by a check that keeps the cell in editing
    BOOL m_bReopening = FALSE;   // a refused entry's editor is about to open again
    BOOL m_bForwardingKey = FALSE; // a key handed on to the open editor
};

} // namespace PhotoTbl
