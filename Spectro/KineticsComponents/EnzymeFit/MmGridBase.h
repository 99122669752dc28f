// The grid of an enzyme table: one data set's activity rows, then the load row (a click on its
// header asks the host for activity data; new rows go before it) and a two-row block with the
// result line of the current transform, refitted after every change of rows, values or transform.
// Its cell controls: numbers with decimals (64), data-set names (65), concentration headers with
// the control's unit (69) and the weight editor (70).
#pragma once

#include "Common/TevGrid/CellControls.h"
#include "Common/TevGrid/DatasetGrid.h"
#include "Spectro/KineticsComponents/EnzymeFit/EnzymeCallbacks.h"
#include "Spectro/KineticsComponents/EnzymeFit/EnzymeFitStrings.h"
#include "Spectro/KineticsComponents/EnzymeFit/GdsBase.h"

#include <span>

namespace EnzymeFit {

using TevGrid::ROWCOL;

// Cell controls of the enzyme grids.
inline constexpr UINT kFloatControl = 64;
inline constexpr UINT kDatasetControl = 65;
inline constexpr UINT kConcUnitControl = 69;
inline constexpr UINT kWeightControl = 70;
// The weight column's marker attribute.
inline constexpr UINT kWeightAttribute = 51011;
// The rights token that deleting rows needs.
inline constexpr UINT kDeleteRowsRight = 1;
// The question before rows are deleted (its string id).
inline constexpr UINT kDeleteRowsMessage = IDS_MM_DELETE_ROWS;

// A concentration column's header: "caption unit" with the control's concentration unit.
class ORVEXA_EXPORT CConcUnit : public TevGrid::CGXStatic {
public:
    CConcUnit(TevGrid::CGXGridCore* grid, CMmGridCallback* callback) : CGXStatic(grid), m_callback(callback)
    {
    }
    BOOL GetControlText(QString& out, ROWCOL row, ROWCOL col, const QString* raw,
                        const TevGrid::CGXStyle& style) override;

private:
    CMmGridCallback* m_callback;
};

// The weight editor: only digits, a number from 1 to the largest 32-bit weight; anything else
// beeps and is refused.
class ORVEXA_EXPORT CGXWeight : public TevGrid::CGXControl {
public:
    using CGXControl::CGXControl;
    BOOL ValidateString(const QString& text) override;
    void OnInvalidKeyPressed(const QString& text) override;
    TevGrid::CGXStyle::HorzAlign DefaultHorizontalAlignment() const override
    {
        return TevGrid::CGXStyle::right;
    }
};

// A number column of a table's grid: its kind, the control's decimals it shows, and whether the
// user edits it (outside GLP mode).
struct NumberColumn {
    UINT kind;
    short (CDecimal_callback::*decimals)();
    bool editable;
};

class ORVEXA_EXPORT CMmGridBase : public TevGrid::CGridWnd {
    Q_OBJECT
public:
    CMmGridBase(const QString& defaultColumns, CMmGridCallback* callback, TevGrid::ur_callback* undo,
                CDecimal_callback* decimals, QWidget* parent = nullptr);
    ~CMmGridBase() override;

    CGdsBase* Dataset() { return dynamic_cast<CGdsBase*>(GetDataset()); }
    CMmGridCallback* GridCallback() const { return m_callback; }
    CDecimal_callback* DecimalCallback() const { return m_decimals; }

    // The transform whose axes and result line the grid shows (-1 until set).
    virtual void SetMethod(int transform);
    int GetMethod() const { return m_nTransform; }
    // The load row (-1 while there is none).
    long LoadRow() const { return m_nLoadRow; }
    BOOL IsLoadRowHighlighted() const;
    // Hides (hide TRUE) or shows the load row.
    void ShowLoadRow(BOOL hide);
    // Refits the current transform and writes the result line (postponed while bulk changes run).
    void UpdateResultText();
    // The result line as shown (empty without one).
    QString ResultText() const;
    // The value of the cell being edited as its editing began (after an edit: the old value).
    const QString& ValueBeforeEdit() const { return m_strEditText; }
    // Selected whole activity rows, in order.
    std::vector<ROWCOL> GetSelectedDataRows() const;
    // Asks, then runs the control's cut of the selected rows (row when none is selected).
    void DeleteRowsWithConfirm(ROWCOL row);
    // Removes the selected activity rows (the current cell's row when none is selected).
    BOOL DeleteSelectedDataRows();
    // A key the grid handles itself (Delete; Enter or Space on the load row); false passes it on.
    bool ProcessKeys(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A click on a cell (column 0: the row's header).
    virtual void OnLButtonClickedRowCol(ROWCOL row, ROWCOL col);
    // The data-set name cells' display format.
    void SetDatasetFormat(int format);

    // Bulk changes (a table's update guard): no refit and no repaint until the last one ends,
    // which refits once when something asked for it.
    void BeginBulk();
    void EndBulk();
    // How many times the grid refitted (its result line written).
    int RefitCount() const { return m_refits; }

    // ---- CGridWnd ----
    void RegisterControls() override;
    void InitColStyles(int glp) override;
    void SetupGrid() override;
    void InitRows() override;
    void InitCols() override;
    void OnAddRow(DWORD row) override;
    BOOL AddGridRow() override;
    BOOL RemoveGridRows(DWORD first, DWORD last) override;
    BOOL AddData(TevGrid::CGridData* row) override;
    BOOL RemoveData(DWORD row) override;
    BOOL RemoveData(const QString& name) override;
    void RemoveAllData() override;
    void ReInitialize() override;
    void UpdateCell(UINT id, TevGrid::CGridData* row, DWORD gridRow, DWORD col, DWORD extra) override;
    void UpdateRow(DWORD row, UINT idMask) override;
    void OnChangedCols(int rebuild) override;
    BOOL OnChangedRowCol(ROWCOL row, ROWCOL col) override;
    ROWCOL GetSelRowCount() const override;
    BOOL IsEnabled(TevOcx::OcxClipOp op) const override;
    BOOL CanEdit(ROWCOL row, ROWCOL col) const override;
    void PreProcessExportedText(QString& text, ROWCOL row, ROWCOL col) const override;
    BOOL CopyTextToFile(QIODevice& file, const TevGrid::CGXRangeList& ranges) const override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Widens the file column until its title and the file names of rows first to last show whole.
    void FitFileColumn(ROWCOL first, ROWCOL last);
    // The X and Y kinds of the transform (the Michaelis-Menten grid's axes); 0: none.
    virtual unsigned XKindOf(int transform) const;
    virtual unsigned YKindOf(int transform) const;
    // The Vmax a row's cells use (none in the base).
    virtual std::optional<double> CellVmax() const { return std::nullopt; }
    // The table's own number columns after the weight and v columns of every table.
    virtual std::span<const NumberColumn> NumberColumns() const { return {}; }
    short decimals(short (CDecimal_callback::*getter)(), short fallback = 4) const;
    bool isActivityRow(ROWCOL row) const;

    int m_nTransform = -1;
    long m_nLoadRow = -1;

private:
    void writeResultBlock();

    CMmGridCallback* m_callback;
    CDecimal_callback* m_decimals;
    TevGrid::CGXDataset* m_datasetControl = nullptr;
    int m_bulk = 0;
    BOOL m_bulkFroze = FALSE;
    bool m_refitPending = false;
    bool m_rebuildPending = false;
    int m_refits = 0;
};

} // namespace EnzymeFit
