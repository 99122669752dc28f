// The grid window of a data set: one grid row per data row, one grid column per column
// specification. It keeps the column list and its text in step with the grid, writes edited cells
// back into the row objects, records undoable changes through its owner's recorder and keeps the
// user's columns in a sub-storage ("ColumnStrage"/"ColumnStream") of the owner's storage.
#pragma once

#include "Common/TevGrid/GridCol.h"
#include "Common/TevGrid/GridData.h"
#include "Common/TevGrid/GridUndo.h"
#include "Common/TevGrid/TevGridWnd.h"

namespace TevGrid {

class ORVEXA_EXPORT CGridWnd : public CTevGridWnd {
    Q_OBJECT
public:
    static constexpr UINT allFields = 0xFFFFFFFF;

    // The default column list comes from string resource idDefaultColumns.
    CGridWnd(UINT idDefaultColumns, int coreFlag, UINT flags, CTevGridCallback* callback, ur_callback* undo,
             QWidget* parent = nullptr);
    // The same with the default column list given as text.
    CGridWnd(const QString& defaultColumns, int coreFlag, UINT flags, CTevGridCallback* callback,
             ur_callback* undo, QWidget* parent = nullptr);
    ~CGridWnd() override;

    // ---- Rows ----
    virtual BOOL AddData(CGridData* row);
    virtual BOOL GetListOfFiles(VARIANT* out, int selectedOnly) const;
    virtual void RemoveAllData();
    virtual BOOL RemoveData(DWORD row);
    virtual BOOL RemoveData(const QString& name);
    virtual void OnResetState();
    virtual void SetDataset(CGridDataset* dataset);
    virtual BOOL AddGridRow();
    virtual BOOL RemoveGridRows(DWORD first, DWORD last);
    virtual void OnAddRow(DWORD row);
    CGridDataset* GetDataset() { return m_pDataset.get(); }
    const CGridDataset* GetDataset() const { return m_pDataset.get(); }

    // ---- Columns ----
    virtual void InitColData();
    virtual void OnChangedCols(int rebuild);
    // Sets the cell styles and controls of the columns (depending on the GLP mode).
    virtual void InitColStyles(int glp) = 0;
    // Applies style to the whole column of id; FALSE when no column has that id.
    virtual BOOL SetColStyle(UINT id, const CGXStyle& style, int controlBit = 0);
    virtual void UpdateColumnString();
    virtual DWORD FindCol(UINT id) const;
    virtual DWORD FieldIdOf(DWORD col) const;
    std::vector<CGridCol>::const_iterator ColByID(UINT id) const;
    std::vector<CGridCol>::const_iterator ColByIndex(DWORD col) const;
    DWORD ColByIterator(std::vector<CGridCol>::const_iterator it) const;
    std::vector<CGridCol>::const_iterator ColEnd() const { return m_cols.end(); }
    const std::vector<CGridCol>& Columns() const { return m_cols; }
    virtual void ChangeColumnHeader(UINT id, const QString& title);
    virtual void SetColumnMask(UINT mask);
    virtual UINT GetColumnMask() const;
    virtual void SetColumnString(const QString& list);
    virtual QString GetColumnString() const { return m_strColumnString; }
    virtual void SetDefaultColumns(const QString& list) { m_strDefaultColumns = list; }
    virtual QString GetDefaultColumns() const { return m_strDefaultColumns; }

    // ---- Cells ----
    virtual void UpdateCell(UINT id, CGridData* row, DWORD gridRow, DWORD col, DWORD extra);
    virtual void UpdateRow(DWORD row, UINT idMask);
    virtual void UpdateAllRows();

    // ---- Column settings in the owner's storage ----
    virtual HRESULT SaveColumnWidthSettings(IStorage* storage);
    virtual HRESULT LoadColumnWidthSettings(IStorage* storage);
    virtual void SerializeColumnSettings(CArchive& ar);

    // ---- Overrides ----
    BOOL DoNotify() const override;
    void SetGLP(BOOL glp) override;
    void SetupGrid() override;
    void InitRows() override;
    void InitCols() override;
    BOOL OnChangedRowCol(ROWCOL row, ROWCOL col) override;
    BOOL OnDropRows(ROWCOL first, ROWCOL last, ROWCOL dest) override;
    BOOL OnDropCols(ROWCOL first, ROWCOL last, ROWCOL dest) override;
    BOOL OnTrackColWidthEnd(ROWCOL col, int width) override;

protected:
    void record(const ur_grid& step) const;

    CDatasetRef m_pDataset; // the bound set, kept alive while bound
    std::vector<CGridCol> m_cols;
    ur_callback* m_pUndoCallback;
    QString m_strDefaultColumns;
    QString m_strColumnString;
    char m_chOuter = '|';
    char m_chInner = ',';
};

} // namespace TevGrid
