// CPhotoTblCtrl: the base of every sample table (the unknown-sample, standards and SEP tables
// derive from it). It holds the table model (Model(): columns with their cells and the calibration
// record, with their look-ups and cell rules, TableModel.h) and the grid window's side (View(): the
// grid that shows the model, its cells, rows and column layout, TableView.h), owns the grid's print
// helper and answers its dispatch table through the automation part.
//
// Its concerns are parts it holds, each an object with its own state and a reference back to the
// control: Automation() (the automation face, IPhotoTable.h, which the dispatch rows call),
// Placement() (making, placing, sizing and formatting columns in the grid), Presentation() (what
// the table tells its host of its pages and of becoming active), Equations() (equation passes, custom
// formulas, operand values, curve events; the IEquationHost the columns ask), Storage() (write, read
// and the questions before a save, with its CTableSaveState), UserEntry() (typed readings and edits,
// with its CTableEntryState), RepeatRows() (repeats, average and statistics rows, with its
// CTableRepeatState), RowSequence() (automatic IDs, the row of a sample's next repeat, the next row
// to read), RowOperations() (deleting, clearing, showing and resetting rows, automatic
// sample IDs), SampleRows() (one sample's row cells, type and edit locks), Undo() (undo tasks),
// Blanks() (the blank manager), ContextMenu() (the context menu, its commands and the column
// information) and Clipboard() (the text a copy takes, whether a paste fits, the paste).
// RepeatRows(), RowSequence(), Placement() and Presentation() carry the steps a derived table
// changes as their own virtual members: the table installs its subclass of the part in its
// constructor (SetRepeatRows, ...), so that a step lives in one place. The other steps
// of a part that a derived table changes are the control's virtual members below, whose framework
// form is the part's member of the same name (IsBlankRow's is IsPendingBlankRow, OperandsValid's
// OperandsHaveValues: the columns' questions of the part go to the control); the parts reach them
// through the control. The automation members a derived table answers
// otherwise are the control's virtual members too; the automation part hands them on.
//
// The extension interface for derived tables is CTableOperations (TableOperations.h: what a table
// must supply, and the neutral answers it may override) and the virtual operations below, whose
// framework form works on the control's own state or a part's. The class id of the
// base is neither registered nor creatable.
//
// Errors inside an operation travel as CTableError and are reported as "Table: <operation>()."
// by the operation that catches them, which then answers its neutral result.
//
// User-interface thread only; the control creates no threads and takes no locks.
#pragma once

#include "Common/TevGrid/GridPrint.h"
#include "Common/TevOcx/DispatchTable.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/BlankManager.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationHost.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableAutomation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableBlanks.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableClipboard.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableColumnPlacement.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableConfigRecord.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableContextMenu.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableEquations.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableModel.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableNames.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableOperations.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TablePresentation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableRepeatRows.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableRowOperations.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableRowSequence.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableSampleRows.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableStorage.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableUndo.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableUserEntry.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableView.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/VariantArrays.h"

#include <QStringList>

#include <cfloat>
#include <memory>
#include <vector>

namespace PhotoTbl {

class CTblGrid;
class CEquationColNode;
class CGridTransaction;

// An error inside a table operation (the column or row it needs is missing).
struct ORVEXA_EXPORT CTableError {};

// The base's class id; it names the framework, no creatable class.
inline constexpr CLSID CLSID_PhotoTblCtrl = makeGuid("{B4E2D84C-E46C-11CF-9B12-0800096BCA25}");

class ORVEXA_EXPORT CPhotoTblCtrl : public TevOcx::CTevOleControl, public CTableOperations {
    Q_OBJECT

public:
    static constexpr int kGridChildId = 100;
    static constexpr short kMaxColumns = CTableView::kMaxColumns;

    explicit CPhotoTblCtrl(short tableKind, QWidget* parent = nullptr);
    ~CPhotoTblCtrl() override;

    // ---- window ----
    // Creates the grid window and the columns (the stored ones when a storage was read before);
    // 0, or -1 when the grid cannot be made. Runs once; showing the control runs it too.
    int OnCreate();
    // A report's copy of the table ranges its rows before it was ever shown: the grid is made
    // first, or no row would be ranged and the page would print the first row only.
    LONG SetCtrlStartRow(TevOcx::CDC& dc, LONG row) override;
    LONG GetCtrlRemainingLength(TevOcx::CDC& dc, LONG* remaining) override;
    LONG SetCtrlPrintRange(TevOcx::CDC& dc) override;
    LONG GetCtrlPrintRange(LONG& first, LONG& last) override;
    // 0 on success, 1 on failure.
    int CreateGrid(BOOL create);

    // ---- columns: creation and placement in the grid (stored columns read before the window
    // existed are placed by OnCreate) ----
    CTableColumnPlacement& Placement() { return *m_placement; }
    // Whether OnCreate ran (a table never shown makes its grid with its first column).
    bool IsCreated() const { return m_created; }

    // ---- storage ----
    static constexpr LONG kFileFormatVersion = 0x10000;
    // Fires HaveMeasurement when the flag turns on.
    void SetHaveMeasurement(BOOL on);

    // ---- persistence state (the write, the read and their state are Storage()'s) ----
    CTableStorage& Storage() { return m_storage; }
    const CTableStorage& Storage() const { return m_storage; }
    CTableSaveState& SaveState() { return m_storage.SaveState(); }
    const CTableSaveState& SaveState() const { return m_storage.SaveState(); }
    // The write's steps a table may change: whether a column's modified data is written as a
    // second entry, and the report of a memory failure in the configuration part or column data.
    virtual BOOL WritesModifiedColumn(CColumnNode& column) { return m_storage.WritesModifiedColumn(column); }
    virtual QString WriteFailureText(BOOL columnData) const { return m_storage.WriteFailureText(columnData); }
    HRESULT IsDirty() override;
    HRESULT InitNew(IStorage* storage) override;
    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    HRESULT SaveCompleted(IStorage* storage) override;
    HRESULT HandsOffStorage() override;
    HRESULT PreLoad(IStorage*) override { return S_OK; }
    HRESULT PreSave(IStorage*, BOOL) override;
    // The table changed: the control is modified and its storage dirty.
    void MarkModified()
    {
        SetModifiedFlag();
        SaveState().m_bDirty = TRUE;
    }

    // ---- names and equations a host hands in ----
    // Result codes of the name and equation checks.
    static constexpr HRESULT kNameExists = HRESULT(0x80040200);
    static constexpr HRESULT kNameNotStorable = HRESULT(0x80040201);
    static constexpr HRESULT kNameReserved = HRESULT(0x80040202);
    static constexpr HRESULT kEquationSyntax = HRESULT(0x80040203);
    static constexpr HRESULT kEquationParentheses = HRESULT(0x80040204);
    static constexpr HRESULT kEquationUnknownName = HRESULT(0x80040205);

    // ---- automation (IPhotoTable.h describes each member) ----
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    HRESULT GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids);
    using DispatchTable = TevOcx::DispatchTable<CTableAutomation>;
    static const DispatchTable& dispatchTable();

    // What the table tells its host of its pages and of becoming the active table.
    CTablePresentation& Presentation() { return *m_presentation; }

    // The automation face: the part the dispatch rows call.
    CTableAutomation& Automation() { return m_automation; }
    // The automation members a table may answer otherwise (framework forms; IPhotoTable.h).
    virtual BOOL GetAutoFillSelected();
    virtual void SetAutoFillSelected(BOOL on);
    virtual SHORT GetStepValue();
    virtual void SetStepValue(SHORT step);
    virtual LONG AddData(const QString& column, const QString& sampleId, const VARIANT& data);
    virtual void ClearAllData(BOOL keepBlank);
    virtual Platform::Com::Variant GetWLColNames();
    virtual QString GetNextSampleIDToRead();

    // ---- automation state ----
    // The control changed: modified, with the ModifiedTable event.
    void SetTableModified(BOOL modified);
    // Sets or clears the take-over hold (the table's and the grid's switch).
    void SetTakeOverHold(BOOL on);
    // ---- rows: deletion, visibility, reset and sample IDs ----
    static constexpr UINT kCmdShowRepeats = 32789; // "S&how Repeats"

    // ---- small members ----
    BOOL DontSerializeOnFont(BOOL on) override;

    short GetTableKindMember() const { return m_nTableKind; }
    void SetTableKindMember(short kind) { m_nTableKind = kind; }
    // The raw security switch (a derived table may answer HasSecurity otherwise).
    BOOL HasSecurityFlag() const { return m_bHasSecurity; }
    void SetHasSecurity(BOOL on) { m_bHasSecurity = on; }
    BOOL IsRowDeletionAllowed() const { return IsTokenEnabled(0); }
    BOOL IsClipboardAllowed() const { return IsTokenEnabled(TevOcx::kClipboardRight); }

    // ---- context menu and commands ----
    static constexpr UINT kMenuTableColumns = 203;
    enum Command : UINT {
        cmdColumns = 32769,
        cmdProperties = 32772,
        cmdCopy = 32782,
        cmdPaste = 32785,
        cmdMethod = 32786,
        cmdWhatsThis = 32787,
        cmdShowRepeats = 32789,
        cmdBlankSubtraction = 32790,
        cmdStatistics = 32791,
        cmdManipulate = 32793,
    };
    // Remembers the cell under the point and shows the menu there; nothing on the corner cell.
    void DoContextMenu(QPoint& pt) override;
    UINT GetContextMenuID(const QPoint&) const override { return kMenuTableColumns; }
    bool LoadContextMenu(UINT id, QMenu& menu) override;
    bool FilterContextMenu(QMenu*) override { return false; }
    void OnMenuCommand(UINT id) override;
    // The menu's items, commands and column information (TableContextMenu.h).
    CTableContextMenu& ContextMenu() { return m_contextMenu; }

    // ---- clipboard (the table's side is Clipboard(), TableClipboard.h) ----
    // The control's own formats, then the whole table (option 1) or the selection as text.
    BOOL CacheData(QMimeData* data, int wholeTable) const override;
    BOOL DoPaste() override;
    BOOL IsEnabled(TevOcx::OcxClipOp op) const override;
    BOOL DoSelectAll() override;
    using CTevOleControl::DoCopy;
    CTableClipboard& Clipboard() { return m_clipboard; }

    // ---- display, language and small hooks ----
    void OnFontChanged() override;
    // Every value formatted again in the user's number format.
    bool OnCfgInternational() override;
    // The configuration's unit in the concentration column's description ("Units: mg/l").
    void UpdateConcColWithMeasurementUnits(const QString& unit);
    // Hands the changes between two calibration records to the parameter history.
    void ReportCalibrationChanges(const CTableCalibrationData& newData, const CTableCalibrationData& oldData);

    // ---- control base ----
    CLSID GetControlClassID() const override { return CLSID_PhotoTblCtrl; }
    // "Delete Rows" (0) and "Clipboard Operations" (4104), both enabled.
    BOOL InitRights() override;
    void GetSecureObjectName(QString& name) const override { name.clear(); }

    // ---- virtual operations, in the order the tables rely on ----
    virtual QString GetControlName() { return GetControlNameText(); }
    // After a value reached a row while a recalculation was pending.
    virtual void EndPendingRecalculation(short row) { EntryState().m_bRecalculationPending = FALSE; }
    // The kind the table was made with; a concrete table may answer its own.
    virtual short GetTableKind() const { return m_nTableKind; }
    // A key typed in the grid (not in a cell's editor); TRUE when the table handled it.
    virtual BOOL OnGridKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Flips a row's exclude check cell; blank, repeat and statistics rows and rows without all
    // their readings stay clear (a blank row says so).
    virtual BOOL ToggleExclude(short row, short tablePos);

    // ---- equation steps a table may change (the framework forms are Equations()'s) ----
    CTableEquations& Equations() { return m_equations; }
    const CTableEquations& Equations() const { return m_equations; }
    virtual void ComputeForCurve(const QString& sampleName, const QString& columnName, short row,
                                 double value)
    {
        m_equations.ComputeForCurve(sampleName, columnName, row, value);
    }
    // One row of an equation column (1 success, 0 failure, -1 for a locked row) and a whole column.
    virtual int DoCustomEquation(CEquationColNode& column, short row, double& value, BOOL write)
    {
        return m_equations.EvaluateRow(column, row, value, write);
    }
    virtual BOOL DoCustomEquation(CEquationColNode* column, double& value, BOOL write)
    {
        return m_equations.EvaluateColumn(column, value, write);
    }
    virtual void SendExcludedSampleIDToClient(const QString& sampleId, BOOL excluded)
    {
        m_equations.SendExcludedSampleIDToClient(sampleId, excluded);
    }
    virtual void CalculateAllEquationCols(BOOL write) { m_equations.CalculateAllEquationCols(write); }
    virtual void CalculateRowEquationCols(short row, BOOL write)
    {
        m_equations.CalculateRowEquationCols(row, write);
    }
    virtual BOOL IsRowComplete(short row) { return m_equations.IsRowComplete(row); }
    // What the equation columns ask of the table (IEquationHost).
    virtual bool IsBlankRow(int row) { return m_equations.IsPendingBlankRow(row); }
    virtual bool OperandsValid(const QStringList& columns, int row)
    {
        return m_equations.OperandsHaveValues(columns, row);
    }

    // ---- CTableUndo (the control holds it; what a table may change stays virtual here) ----
    CTableUndo& Undo() { return m_undo; }
    const CTableUndo& Undo() const { return m_undo; }
    virtual void PurgeDeletedColumn(const QString& name) { m_undo.PurgeDeletedColumn(name); }
    virtual void ResetUndoState() { m_undo.ResetUndoState(); }
    virtual void RecordRowUndo(short row, int rowDeletion, const QString& sampleId)
    {
        m_undo.RecordRowUndo(row, rowDeletion, sampleId);
    }

    // ---- CTableBlanks (the control holds it; what a table may change stays virtual here) ----
    CTableBlanks& Blanks() { return m_blanks; }
    const CTableBlanks& Blanks() const { return m_blanks; }
    // Stores a reading with its blank applied (a table may refuse or report otherwise).
    virtual BOOL StoreWavelengthReading(CWavelengthColNode& column, short row, short gridCol, double& value,
                                        const QString& sampleId, const QString& blankId)
    {
        return m_blanks.StoreWavelengthReading(column, row, gridCol, value, sampleId, blankId);
    }
    virtual BOOL ExcludeBlank(const QString& sampleId, BOOL exclude)
    {
        return m_blanks.ExcludeBlank(sampleId, exclude);
    }

    // ---- CTableUserEntry (the control holds it; what a table may change stays virtual here) ----
    CTableUserEntry& UserEntry() { return m_userEntry; }
    const CTableUserEntry& UserEntry() const { return m_userEntry; }
    CTableEntryState& EntryState() { return m_userEntry.EntryState(); }
    const CTableEntryState& EntryState() const { return m_userEntry.EntryState(); }
    virtual BOOL IsSampleAveraged(const QString& sampleId) { return m_userEntry.IsSampleAveraged(sampleId); }

    // ---- CTableRepeatRows (a table that changes its steps installs its own) ----
    CTableRepeatRows& RepeatRows() { return *m_repeatRows; }
    const CTableRepeatRows& RepeatRows() const { return *m_repeatRows; }
    CTableRepeatState& RepeatState() { return m_repeatRows->RepeatState(); }
    const CTableRepeatState& RepeatState() const { return m_repeatRows->RepeatState(); }

    // ---- CTableRowSequence (a table that orders its rows otherwise installs its own) ----
    CTableRowSequence& RowSequence() { return *m_rowSequence; }
    const CTableRowSequence& RowSequence() const { return *m_rowSequence; }

    // ---- CTableRowOperations (the control holds it; what a table may change stays virtual here) ----
    CTableRowOperations& RowOperations() { return m_rowOperations; }
    const CTableRowOperations& RowOperations() const { return m_rowOperations; }
    virtual void ClearAllRows() { m_rowOperations.ClearAllRows(); }
    virtual void AutoFillNextSample(const QString& sampleName, short row, BOOL afterAverage)
    {
        m_rowOperations.AutoFillNextSample(sampleName, row, afterAverage);
    }
    virtual void ClearTableSettings(BOOL full) { m_rowOperations.ClearTableSettings(full); }
    virtual BOOL DeleteTblRows(short row, BOOL useRow, BOOL undo, long extra)
    {
        return m_rowOperations.DeleteTblRows(row, useRow, undo, extra);
    }

    // ---- CTableSampleRows (the control holds it; what a table may change stays virtual here) ----
    CTableSampleRows& SampleRows() { return m_sampleRows; }
    const CTableSampleRows& SampleRows() const { return m_sampleRows; }
    virtual void DeleteSample(const QString& sampleId) { m_sampleRows.DeleteSample(sampleId); }
    virtual void UnDeleteSample(const QString& sampleId) { m_sampleRows.UnDeleteSample(sampleId); }
    virtual void SetRowEditability(const QString& sampleId, short row, BOOL readOnly)
    {
        m_sampleRows.SetRowEditability(sampleId, row, readOnly);
    }

signals:
    // The table's events (numbers in IPhotoTable.h, TableEvent).
    void DoBlankDlg();
    void DoStatsDlg();
    void Print();
    void AddedWavelengthCol(const QString& column);
    void AddedEquationsCol(const QString& column);
    void EquationData(short tablePos, const QString& column, double value, const QString& sampleId);
    void MethodDialog();
    void CalCurveData(short tablePos, const QString& column, double value, double weight);
    void AddedCalCurveParams(const QString& column);
    void DoProperties(IUnknown* object, const QString& caption);
    void ModifiedTable(bool modified);
    void AddedInstrumentData(short tablePos, const QString& column, double value);
    void ExcludeSampleID(const QString& sampleId, double value, bool status);
    void ModifiedWgtFactor();
    void HaveMeasurement();
    void RecalibratedTable();
    void DataPointSelected(const QString& sampleId, const QString& column, double value);
    // The grid is down to one row.
    void NoRowData();
    void DeletedRow(const QString& sampleId);
    // A blank row was deleted.
    void DeletedBlank(const QString& sampleId);
    void HistoryUpdate(const QString& text);

protected:
    // The property version first, then the control base's properties.
    void DoPropExchange(TevOcx::CPropExchange* px) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    // The height of a derived table's title strip above the grid.
    virtual int GridTopOffset() const { return 0; }
    void SetRepeatRows(std::unique_ptr<CTableRepeatRows> part) { m_repeatRows = std::move(part); }
    void SetRowSequence(std::unique_ptr<CTableRowSequence> part) { m_rowSequence = std::move(part); }
    void SetPlacement(std::unique_ptr<CTableColumnPlacement> part) { m_placement = std::move(part); }
    void SetPresentation(std::unique_ptr<CTablePresentation> part) { m_presentation = std::move(part); }

public:
    // Raises CTableError when the column is not one of the list's.
    CColumnNode& checkedColumn(CColumnNode* column) const;
    // The model: the columns with their cells, the calibration record and their rules.
    CTableModel& Model() { return m_model; }
    const CTableModel& Model() const { return m_model; }
    // The grid window's side: cells, rows, column layout (the columns write through it).
    CTableView& View() { return m_view; }
    const CTableView& View() const { return m_view; }
    // The grid window (none before the control is created).
    CTblGrid* Grid() const { return m_view.Grid(); }
    CTableModel::ColumnList& Columns() { return m_model.Columns(); }
    const CTableModel::ColumnList& Columns() const { return m_model.Columns(); }
    // Holds the grid's change lock unless the view is frozen.
    class ChangeLock {
    public:
        explicit ChangeLock(CPhotoTblCtrl& table);
        ~ChangeLock();
        ChangeLock(const ChangeLock&) = delete;
        ChangeLock& operator=(const ChangeLock&) = delete;

    private:
        CPhotoTblCtrl& m_table;
        bool m_held = false;
        BOOL m_previous = FALSE;
    };

    // Its undo tasks leave the container's list when the table resets.
    using CTevOleControl::RemoveAllUndoRedoTasks;

protected:
    // ---- members (start values as the tables expect; the entry and saved state are their own) ----
    short m_nTableKind;
    TevGrid::CTevPrintHelper* m_pPrintHelper = nullptr; // owned by the control base

private:
    bool m_created = false;
    CTableModel m_model;
    CTableView m_view{m_model};
    std::unique_ptr<CTableColumnPlacement> m_placement = std::make_unique<CTableColumnPlacement>(*this);
    CTableAutomation m_automation{*this};
    CTableEquations m_equations{*this};
    CTableSampleRows m_sampleRows{*this};
    CTableRowOperations m_rowOperations{*this};
    std::unique_ptr<CTableRepeatRows> m_repeatRows = std::make_unique<CTableRepeatRows>(*this);
    std::unique_ptr<CTableRowSequence> m_rowSequence = std::make_unique<CTableRowSequence>(*this);
    CTableUserEntry m_userEntry{*this};
    CTableBlanks m_blanks{*this};
    CTableUndo m_undo{*this};
    CTableStorage m_storage{*this};
    CTableContextMenu m_contextMenu{*this};
    CTableClipboard m_clipboard{*this};
    std::unique_ptr<CTablePresentation> m_presentation = std::make_unique<CTablePresentation>(*this);
};

// Takes the calibration record over as the table's own.
inline BOOL CopyCalibrationData(CPhotoTblCtrl& table, const CTableCalibrationData& record)
{
    table.Model().Calibration() = record;
    return TRUE;
}

} // namespace PhotoTbl
