// The cell store of the suite's grids: 1-based rows and columns with the headers at row 0 and
// column 0, a style per cell (value text, control kind, read-only, alignment, colours, user
// attributes) over column, row and table styles, covered cells, hidden and frozen rows and
// columns, selections as ranges, a redraw lock, cell controls that format, draw, edit and check
// values, and printing of a row range. The table windows read cell texts and styles as their state,
// so everything here is reachable without a window; CGXGridWnd shows the store in a QTableView.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QColor>
#include <QMap>
#include <QRect>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QPainter;
class QWidget;

namespace TevGrid {

using ROWCOL = DWORD;
constexpr ROWCOL GX_INVALID = 0xFFFFFFFF;
constexpr ROWCOL GX_MAXROWCOL = 0xFFFFFFFE;

// Control kinds of the standard cells; grids register their own from 100 up.
constexpr UINT GX_IDS_CTRL_EDIT = 1;
constexpr UINT GX_IDS_CTRL_STATIC = 2;
constexpr UINT GX_IDS_CTRL_CHECKBOX = 3;

class ORVEXA_EXPORT CGXStyle {
public:
    enum Include : UINT {
        incValue = 1u << 0,
        incControl = 1u << 1,
        incReadOnly = 1u << 2,
        incHorzAlign = 1u << 3,
        incVertAlign = 1u << 4,
        incTextColor = 1u << 5,
        incInterior = 1u << 6,
        incWrapText = 1u << 7,
        incEnabled = 1u << 8,
    };
    enum HorzAlign : BYTE { left = 0, center = 1, right = 2 };
    enum VertAlign : BYTE { top = 0, vcenter = 1, bottom = 2 };

    CGXStyle& SetValue(const QString& value)
    {
        m_value = value;
        m_include |= incValue;
        return *this;
    }
    CGXStyle& SetValue(const char* value) { return SetValue(QString::fromUtf8(value)); }
    CGXStyle& SetValue(double value);
    CGXStyle& SetValue(long value) { return SetValue(QString::number(value)); }
    CGXStyle& SetControl(UINT id)
    {
        m_control = id;
        m_include |= incControl;
        return *this;
    }
    CGXStyle& SetReadOnly(bool readOnly)
    {
        m_readOnly = readOnly;
        m_include |= incReadOnly;
        return *this;
    }
    CGXStyle& SetHorizontalAlignment(HorzAlign a)
    {
        m_horz = a;
        m_include |= incHorzAlign;
        return *this;
    }
    // The alignment a cell's kind gives when no style level sets one; not an included attribute.
    CGXStyle& SetDefaultHorizontalAlignment(HorzAlign a)
    {
        m_horz = a;
        return *this;
    }
    CGXStyle& SetVerticalAlignment(VertAlign a)
    {
        m_vert = a;
        m_include |= incVertAlign;
        return *this;
    }
    CGXStyle& SetTextColor(QColor c)
    {
        m_text = c.rgba();
        m_include |= incTextColor;
        return *this;
    }
    CGXStyle& SetInterior(QColor c)
    {
        m_interior = c.rgba();
        m_include |= incInterior;
        return *this;
    }
    CGXStyle& SetWrapText(bool wrap)
    {
        m_wrap = wrap;
        m_include |= incWrapText;
        return *this;
    }
    CGXStyle& SetEnabled(bool enabled)
    {
        m_enabled = enabled;
        m_include |= incEnabled;
        return *this;
    }
    CGXStyle& SetUserAttribute(UINT id, const QString& text)
    {
        m_user.insert(id, text);
        return *this;
    }
    CGXStyle& SetUserAttribute(UINT id, const char* text)
    {
        return SetUserAttribute(id, QString::fromUtf8(text));
    }

    const QString& GetValue() const { return m_value; }
    double GetDoubleValue() const;
    UINT GetControl() const { return m_control; }
    bool GetReadOnly() const { return m_readOnly; }
    HorzAlign GetHorizontalAlignment() const { return m_horz; }
    VertAlign GetVerticalAlignment() const { return m_vert; }
    QColor GetTextColor() const { return QColor::fromRgba(m_text); }
    QColor GetInterior() const { return QColor::fromRgba(m_interior); }
    bool GetWrapText() const { return m_wrap; }
    bool GetEnabled() const { return m_enabled; }
    QString GetUserAttribute(UINT id) const { return m_user.value(id); }
    const QMap<UINT, QString>& UserAttributes() const { return m_user; }

    bool GetIncludeValue() const { return m_include & incValue; }
    bool GetIncludeHorizontalAlignment() const { return m_include & incHorzAlign; }
    bool GetIncludeControl() const { return m_include & incControl; }
    bool GetIncludeReadOnly() const { return m_include & incReadOnly; }
    bool GetIncludeTextColor() const { return m_include & incTextColor; }
    bool GetIncludeInterior() const { return m_include & incInterior; }
    bool GetIncludeUserAttribute(UINT id) const { return m_user.contains(id); }
    UINT Included() const { return m_include; }

    CGXStyle& SetIncludeValue(bool on);
    // Takes what other includes (replacing this style's attributes of the same kinds).
    void ChangeStyle(const CGXStyle& other);
    bool IsEmpty() const { return m_include == 0 && m_user.isEmpty(); }

private:
    QString m_value;
    QMap<UINT, QString> m_user;
    UINT m_include = 0;
    UINT m_control = GX_IDS_CTRL_EDIT;
    QRgb m_text = 0xFF000000;
    QRgb m_interior = 0xFFFFFFFF;
    HorzAlign m_horz = left;
    VertAlign m_vert = vcenter;
    bool m_readOnly = false;
    bool m_wrap = false;
    bool m_enabled = true;
};

// A block of cells, whole rows, whole columns or the table. Rows and columns of a block count
// from top to bottom and left to right inclusive.
struct ORVEXA_EXPORT CGXRange {
    enum Kind { cells, rows, cols, table };
    CGXRange() = default;
    CGXRange(ROWCOL row, ROWCOL col) : top(row), left(col), bottom(row), right(col) {}
    CGXRange(ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r) : top(t), left(l), bottom(b), right(r) {}
    CGXRange& SetCells(ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r);
    CGXRange& SetRows(ROWCOL first, ROWCOL last);
    CGXRange& SetRows(ROWCOL row) { return SetRows(row, row); }
    CGXRange& SetCols(ROWCOL first, ROWCOL last);
    CGXRange& SetCols(ROWCOL col) { return SetCols(col, col); }
    CGXRange& SetTable();
    bool IsCellInRange(ROWCOL row, ROWCOL col) const;
    // The block with its whole-row or whole-column sides limited to the grid's counts.
    CGXRange ExpandTo(ROWCOL rowCount, ROWCOL colCount) const;
    bool operator==(const CGXRange&) const = default;

    Kind kind = cells;
    ROWCOL top = 0, left = 0, bottom = 0, right = 0;
};

using CGXRangeList = std::vector<CGXRange>;

class CGXGridCore;

// A kind of cell: its text for display and editing, its drawing, its editor and its check of a
// typed value. One object serves every cell of its kind.
class ORVEXA_EXPORT CGXControl {
public:
    explicit CGXControl(CGXGridCore* grid) : m_grid(grid) {}
    virtual ~CGXControl();
    CGXControl(const CGXControl&) = delete;
    CGXControl& operator=(const CGXControl&) = delete;

    // raw null: the text shown; raw given: the text to edit (raw is the value being edited).
    virtual BOOL GetControlText(QString& out, ROWCOL row, ROWCOL col, const QString* raw,
                                const CGXStyle& style);
    // Background, frame and text of the cell into rect.
    virtual void Draw(QPainter* painter, const QRect& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                      const CGXStyle* standard);
    // Whether Draw does more than the standard cell (the view then draws through it).
    virtual bool OwnDrawing() const { return false; }
    // The editor widget; null: the cell cannot be edited in place.
    virtual QWidget* CreateEditor(QWidget* parent, ROWCOL row, ROWCOL col, const CGXStyle& style);
    virtual QString GetEditorText(const QWidget* editor) const;
    virtual void SetEditorText(QWidget* editor, const QString& text) const;
    // Whether a typed text may become the cell's value.
    virtual BOOL ValidateString(const QString& text);
    virtual void OnInvalidKeyPressed(const QString& text);
    // The value stored for an accepted typed text (the text itself in the base).
    virtual QString ValueFromEditText(const QString& text) { return text; }
    virtual bool IsCheckBox() const { return false; }
    // Whether the cell is edited in place (static and check-box cells are not).
    virtual bool CanEditInPlace() const { return true; }
    // The alignment of the cell's text when neither the cell, its row, its column nor the table
    // sets one (numbers stand on the right).
    virtual CGXStyle::HorzAlign DefaultHorizontalAlignment() const { return CGXStyle::left; }

    CGXGridCore* Grid() const { return m_grid; }

protected:
    void DrawBackground(QPainter* painter, const QRect& rect, const CGXStyle& style) const;
    void DrawText(QPainter* painter, const QRect& rect, const QString& text, const CGXStyle& style) const;

private:
    CGXGridCore* m_grid;
};

class ORVEXA_EXPORT CGXStatic : public CGXControl {
public:
    using CGXControl::CGXControl;
    QWidget* CreateEditor(QWidget*, ROWCOL, ROWCOL, const CGXStyle&) override { return nullptr; }
    bool CanEditInPlace() const override { return false; }
};

class ORVEXA_EXPORT CGXCheckBox : public CGXControl {
public:
    using CGXControl::CGXControl;
    BOOL GetControlText(QString& out, ROWCOL row, ROWCOL col, const QString* raw,
                        const CGXStyle& style) override;
    QWidget* CreateEditor(QWidget*, ROWCOL, ROWCOL, const CGXStyle&) override { return nullptr; }
    void Draw(QPainter* painter, const QRect& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standard) override;
    bool IsCheckBox() const override { return true; }
    bool CanEditInPlace() const override { return false; }
};

// What a view of the store learns about changes (the grid window implements it).
class IGXGridObserver {
public:
    virtual void CellsChanged(const CGXRange& cells) = 0;
    virtual void RowsInserted(ROWCOL first, ROWCOL count) = 0;
    virtual void RowsRemoved(ROWCOL first, ROWCOL last) = 0;
    // structure: counts or order changed; otherwise hidden lines, sizes, covers or styles.
    virtual void LayoutChanged(bool structure) = 0;
    virtual void SelectionChanged() = 0;

protected:
    ~IGXGridObserver() = default;
};

class ORVEXA_EXPORT CGXGridCore {
public:
    CGXGridCore();
    virtual ~CGXGridCore();
    CGXGridCore(const CGXGridCore&) = delete;
    CGXGridCore& operator=(const CGXGridCore&) = delete;

    // ---- Counts and structure ----
    ROWCOL GetRowCount() const { return ROWCOL(m_cells.size() - 1); }
    ROWCOL GetColCount() const { return m_colCount; }
    virtual BOOL SetRowCount(ROWCOL count);
    virtual BOOL SetColCount(ROWCOL count);
    BOOL InsertRows(ROWCOL before, ROWCOL count);
    BOOL RemoveRows(ROWCOL first, ROWCOL last);
    BOOL InsertCols(ROWCOL before, ROWCOL count);
    BOOL RemoveCols(ROWCOL first, ROWCOL last);
    // Rows first to last go in front of the row numbered dest before the move (dest beyond the
    // end appends); the same rule as the data sets' MoveRows, so both stay in the same order.
    BOOL MoveRows(ROWCOL first, ROWCOL last, ROWCOL dest);
    BOOL MoveCols(ROWCOL first, ROWCOL last, ROWCOL dest);

    // ---- Styles and values ----
    BOOL SetStyleRange(const CGXRange& range, const CGXStyle& style);
    BOOL SetValueRange(const CGXRange& range, const QString& value);
    BOOL SetValueRange(const CGXRange& range, const char* value)
    {
        return SetValueRange(range, QString::fromUtf8(value));
    }
    BOOL SetValueRange(const CGXRange& range, double value);
    // The cell's own style (without column, row and table styles).
    BOOL GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style) const;
    // The style the cell is shown with: cell, then row, column and table styles.
    CGXStyle ComposeStyleRowCol(ROWCOL row, ROWCOL col) const;
    QString GetValueRowCol(ROWCOL row, ROWCOL col) const;
    // The text the cell shows (through its control).
    QString GetTextRowCol(ROWCOL row, ROWCOL col);
    // A grid that computes its cells on request answers a cell's value and control kind here
    // (TRUE), in place of the stored ones; FALSE keeps the store's. Every reader of a cell (the
    // view, drawing, copy, export) composes its style and so asks this.
    virtual BOOL GetSuppliedCell(ROWCOL row, ROWCOL col, QString& value, UINT& control) const;
    CGXStyle& StandardStyle() { return m_standard; }
    const CGXStyle& StandardStyle() const { return m_standard; }

    // ---- Controls ----
    void RegisterControl(UINT id, std::unique_ptr<CGXControl> control);
    CGXControl* GetRegisteredControl(UINT id) const;
    CGXControl* GetControl(ROWCOL row, ROWCOL col) const;

    // ---- Hidden, frozen, sizes, covered cells ----
    BOOL HideRows(ROWCOL first, ROWCOL last, BOOL hide = TRUE);
    BOOL HideCols(ROWCOL first, ROWCOL last, BOOL hide = TRUE);
    BOOL IsRowHidden(ROWCOL row) const;
    BOOL IsColHidden(ROWCOL col) const;
    BOOL SetFrozenRows(ROWCOL count);
    BOOL SetFrozenCols(ROWCOL count);
    ROWCOL GetFrozenRows() const { return m_frozenRows; }
    ROWCOL GetFrozenCols() const { return m_frozenCols; }
    BOOL SetColWidth(ROWCOL first, ROWCOL last, int width);
    int GetColWidth(ROWCOL col) const; // 0 for a hidden column
    BOOL SetRowHeight(ROWCOL first, ROWCOL last, int height);
    int GetRowHeight(ROWCOL row) const; // 0 for a hidden row
    void SetDefaultColWidth(int width) { m_defaultColWidth = width; }
    void SetDefaultRowHeight(int height) { m_defaultRowHeight = height; }
    int GetDefaultColWidth() const { return m_defaultColWidth; }
    int GetDefaultRowHeight() const { return m_defaultRowHeight; }
    // A block shown as one cell (the top-left cell's style); covers may not overlap.
    BOOL SetCoveredCellsRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right);
    BOOL GetCoveredCellsRowCol(ROWCOL row, ROWCOL col, CGXRange& cover) const;
    const CGXRangeList& CoveredCells() const { return m_covered; }

    // ---- Selection and current cell ----
    BOOL SelectRange(const CGXRange& range, BOOL select = TRUE);
    void ClearSelection();
    const CGXRangeList& GetSelection() const { return m_selection; }
    // Rows (columns) of which every cell is selected, in order.
    std::vector<ROWCOL> GetSelectedRows() const;
    std::vector<ROWCOL> GetSelectedCols() const;
    BOOL SetCurrentCell(ROWCOL row, ROWCOL col);
    BOOL GetCurrentCell(ROWCOL& row, ROWCOL& col) const;

    // ---- Redraw lock, modification, read-only, export separator ----
    // Returns the previous state. While locked nothing reaches the view; unlocking shows it all.
    BOOL LockUpdate(BOOL lock = TRUE);
    BOOL IsLockUpdate() const { return m_lockUpdate; }
    // Shows the whole store in the view now (unless locked).
    virtual void Redraw();
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_modified = modified; }
    BOOL GetModifiedFlag() const { return m_modified; }
    void SetReadOnly(BOOL readOnly) { m_readOnly = readOnly; }
    BOOL IsReadOnly() const { return m_readOnly; }
    void SetExportSeparator(const QString& separator) { m_exportSeparator = separator; }
    const QString& GetExportSeparator() const { return m_exportSeparator; }

    // ---- Printing ----
    // Printing mode: the rectangle (in grid units) that a page offers.
    void SetPrinting(BOOL printing, const QRect& rect = {});
    BOOL IsPrinting() const { return m_printing; }
    const QRect& GetPrintRect() const { return m_printRect; }
    // The rows printed: headers, then first to last (hidden rows left out). The screen's rows
    // are never hidden or changed for it.
    void SetPrintRowRange(ROWCOL first, ROWCOL last);
    ROWCOL GetPrintFirstRow() const { return m_printFirst; }
    ROWCOL GetPrintLastRow() const { return m_printLast; }
    // The last row (from first) that fits into height grid units below the header row; first - 1
    // when not even first fits.
    ROWCOL LastRowThatFits(ROWCOL first, int height) const;
    // Draws the header row and rows first to last into rect (grid units are mapped to it).
    void DrawRows(QPainter* painter, const QRect& rect, ROWCOL first, ROWCOL last);

    // ---- Custom row headers ----
    // Paints the header of row into rect; FALSE leaves it to the standard header.
    virtual BOOL OnDrawRowHeader(QPainter* painter, const QRect& rect, ROWCOL row);

    void SetObserver(IGXGridObserver* observer) { m_observer = observer; }

protected:
    void cellsChanged(const CGXRange& cells);
    void layoutChanged(bool structure);
    // What a derived grid learns of each change to the stored values and rows, at once and locked
    // or not (the view's observer hears of them only unlocked, and after a lock as a whole).
    // Values: the cells' range (whole rows or columns expanded to the store). Moved rows: first
    // to last now stand from row to.
    virtual void StoredValuesChanged(const CGXRange&) {}
    virtual void StoredRowsInserted(ROWCOL, ROWCOL) {}
    virtual void StoredRowsRemoved(ROWCOL, ROWCOL) {}
    virtual void StoredRowsMoved(ROWCOL, ROWCOL, ROWCOL) {}

private:
    struct Line {
        CGXStyle style;
        int size = 0; // 0: default
        bool hidden = false;
    };
    CGXStyle* cell(ROWCOL row, ROWCOL col);
    const CGXStyle* cell(ROWCOL row, ROWCOL col) const;
    void removeCoversIn(ROWCOL firstRow, ROWCOL lastRow, bool rows);

    std::vector<std::vector<CGXStyle>> m_cells; // [row][col], header row and column at 0
    std::vector<Line> m_rowInfo;                // per row, 0 included
    std::vector<Line> m_colInfo;                // per column, 0 included
    ROWCOL m_colCount = 0;
    CGXStyle m_standard;
    std::map<UINT, std::unique_ptr<CGXControl>> m_controls;
    CGXRangeList m_covered;
    CGXRangeList m_selection;
    ROWCOL m_currentRow = 0, m_currentCol = 0;
    ROWCOL m_frozenRows = 0, m_frozenCols = 0;
    int m_defaultColWidth = 80;
    int m_defaultRowHeight = 22;
    BOOL m_lockUpdate = FALSE;
    bool m_pendingLayout = false;
    bool m_pendingCells = false;
    bool m_pendingStructure = false;
    BOOL m_modified = FALSE;
    BOOL m_readOnly = FALSE;
    QString m_exportSeparator;
    BOOL m_printing = FALSE;
    QRect m_printRect;
    ROWCOL m_printFirst = 1, m_printLast = GX_INVALID;
    IGXGridObserver* m_observer = nullptr;
};

} // namespace TevGrid
