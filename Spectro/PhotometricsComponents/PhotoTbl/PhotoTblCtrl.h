// CPhotoTblCtrl: the base of every sample table (the unknown-sample, standards and SEP tables
// derive from it). It holds the table model (Model(): columns with their cells and the calibration
// record, with their look-ups and cell rules, TableModel.h) and the grid window's side (View(): the
// grid that shows the model, its cells, rows and column layout, TableView.h), owns the grid's print
// helper and answers its dispatch table through the automation part.
//
// Its concerns are parts it holds, each an object with its own state and a reference back to the
// control: Automation() (the automation face, IPhotoTable.h, which the dispatch rows call),
// Placement() (making, placing, sizing and formatting columns in the grid), Presentation() (what
// the table tells its host of its pages and of becoming active), Equations() (equation passes,
// custom formulas, operand values, curve events, the host's calibration and equation settings and
// the recalculation; the IEquationHost the columns ask), Storage() (write, read and the questions
// before a save, with its CTableSaveState; the save and the steps around a load), History() (the
// history lines a table reports), Words() (the texts of its row types and its names), UserEntry()
// (typed readings and edits, with its CTableEntryState), RepeatRows() (repeats, average and
// statistics rows, with its CTableRepeatState), RowSequence() (automatic IDs, the row of a
// sample's next repeat, the next row to read), RowOperations() (deleting, clearing, showing and
// resetting rows), SampleRows() (one sample's row cells, type and edit locks), Undo() (undo tasks),
// Blanks() (the blank manager and the blank corrections), ContextMenu() (the context menu, its
// commands and the column information) and Clipboard() (the text a copy takes, whether a paste
// fits, the paste).
//
// The extension interface for derived tables is the parts: a step a derived table changes is a
// virtual member of its part, whose framework form is the part's own body, and the table puts its
// subclass of the part in the part's place in its constructor (Parts()). A step so lives in one
// place, and a table's own state for it lives in its part. The class id of the base is neither
// registered nor creatable.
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
#include "Spectro/PhotometricsComponents/PhotoTbl/TableHistory.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableModel.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableNames.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TablePresentation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableRepeatRows.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableRowOperations.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableRowSequence.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableSampleRows.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableStorage.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableUndo.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableUserEntry.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableView.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableWords.h"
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

class ORVEXA_EXPORT CPhotoTblCtrl : public TevOcx::CTevOleControl {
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
    CTableColumnPlacement& Placement() { return *m_parts.placement; }
    // Whether OnCreate ran (a table never shown makes its grid with its first column).
    bool IsCreated() const { return m_created; }

    // ---- storage ----
    static constexpr LONG kFileFormatVersion = 0x10000;
    // Fires HaveMeasurement when the flag turns on.
    void SetHaveMeasurement(BOOL on);

    // ---- persistence state (the write, the read and their state are Storage()'s) ----
    CTableStorage& Storage() { return *m_parts.storage; }
    CTableSaveState& SaveState() { return m_parts.storage->SaveState(); }
    const CTableSaveState& SaveState() const { return m_parts.storage->SaveState(); }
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
    CTablePresentation& Presentation() { return *m_parts.presentation; }

    // The automation face: the part the dispatch rows call (a table installs its own subclass).
    CTableAutomation& Automation() { return *m_parts.automation; }

    // ---- automation state ----
    // The control changed: modified, with the ModifiedTable event.
    void SetTableModified(BOOL modified);
    // Sets or clears the take-over hold (the table's and the grid's switch).
    void SetTakeOverHold(BOOL on);
    // ---- rows: deletion, visibility, reset and sample IDs ----
    static constexpr UINT kCmdShowRepeats = 32789; // "S&how Repeats"

    // ---- small members ----
    BOOL DontSerializeOnFont(BOOL on) override;

    // The kind the table was made with (tableUnknown, tableStandards, tableSep), as its stored
    // configuration records it.
    short GetTableKind() const { return m_nTableKind; }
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

    // ---- control base ----
    CLSID GetControlClassID() const override { return CLSID_PhotoTblCtrl; }
    // FALSE but for the standards table.
    virtual BOOL IsStandardsTable() const { return FALSE; }
    // "Delete Rows" (0) and "Clipboard Operations" (4104), both enabled.
    BOOL InitRights() override;
    void GetSecureObjectName(QString& name) const override { name.clear(); }

    // ---- virtual operations, in the order the tables rely on ----

    // ---- equations, calibration settings and recalculation (the steps are the part's own) ----
    CTableEquations& Equations() { return *m_parts.equations; }
    const CTableEquations& Equations() const { return *m_parts.equations; }

    // ---- the history lines and the words a table reports (its own subclasses installed) ----
    CTableHistory& History() { return *m_parts.history; }
    CTableWords& Words() { return *m_parts.words; }

    // ---- CTableUndo (the control holds it; a table changes its steps in a subclass it installs) ----
    CTableUndo& Undo() { return *m_parts.undo; }

    // ---- CTableBlanks (the control holds it; a table installs its subclass, Parts()) ----
    CTableBlanks& Blanks() { return *m_parts.blanks; }

    // ---- CTableUserEntry (the control holds it; a table installs its subclass, Parts()) ----
    CTableUserEntry& UserEntry() { return *m_parts.userEntry; }
    CTableEntryState& EntryState() { return m_parts.userEntry->EntryState(); }
    const CTableEntryState& EntryState() const { return m_parts.userEntry->EntryState(); }

    // ---- CTableRepeatRows (a table that changes its steps installs its own) ----
    CTableRepeatRows& RepeatRows() { return *m_parts.repeatRows; }
    CTableRepeatState& RepeatState() { return m_parts.repeatRows->RepeatState(); }
    const CTableRepeatState& RepeatState() const { return m_parts.repeatRows->RepeatState(); }

    // ---- where the table stands, asked and set by the tables standing on the framework ----
    // The records behind these are the parts' own (repeat rows, user entry, storage); a table
    // asks through these operations and never holds a record.
    // Repeats: the count, the repeat under way and its sample, the row of the next reading.
    short RepetitionCount() const { return RepeatState().GetRepetitionCount(); }
    void SetRepetitionCount(short count) { RepeatState().SetRepetitionCount(count); }
    short CurrentEntryRow() const { return RepeatState().GetCurrentEntryRow(); }
    void SetCurrentEntryRow(short row) { RepeatState().SetCurrentEntryRow(row); }
    short CurrentRepeat() const { return RepeatState().GetCurrentRepeat(); }
    void SetCurrentRepeat(short repeat) { RepeatState().SetCurrentRepeat(repeat); }
    const QString& CurrentRepeatStem() const { return RepeatState().GetCurrentStem(); }
    void SetCurrentRepeatStem(const QString& stem) { RepeatState().SetCurrentStem(stem); }
    BOOL IsAveraging() const { return RepeatState().IsAveraging(); }
    void SetAveraging(BOOL on) { RepeatState().SetAveragingFlag(on); }
    void SetAverageDue(BOOL due) { RepeatState().SetAverageDue(due); }
    const QStringList& RepeatNames() const { return RepeatState().RepeatNames(); }
    int StatisticsRowSetting() const { return RepeatState().GetStatisticsRowSetting(); }
    void SetStatisticsRowSetting(int setting) { RepeatState().SetStatisticsRowSetting(setting); }
    BOOL IsStatisticsRowPending() const { return RepeatState().IsStatisticsRowPending(); }
    void SetSampleSequencePosition(short position) { RepeatState().SetRepeatState(position); }
    // Entry: how readings arrive, the decimals, the curve column, the host's events, what the
    // table holds and what waits to be done.
    int DataAcquireMode() const { return EntryState().GetDataAcquireMode(); }
    void SetDataAcquireModeValue(int mode) { EntryState().SetAcquisitionMode(mode); }
    int DigitFormat() const { return EntryState().GetDigitFormat(); }
    void SetDigitFormatValue(int places) { EntryState().SetDecimalPlaces(places); }
    const QString& CurveColumnName() const { return EntryState().GetCurveColumnName(); }
    void SetCurveColumnName(const QString& name) { EntryState().SetCurveColumnName(name); }
    BOOL EventFlag() const { return EntryState().GetEventFlag(); }
    void SetEventFlag(BOOL on) { EntryState().SetEventFlag(on); }
    BOOL HaveMeasurementFlag() const { return EntryState().HaveMeasurementFlag(); }
    void SetHaveMeasurementFlag(BOOL on) { EntryState().SetHaveMeasurementFlag(on); }
    void SetHasRowData(BOOL on) { EntryState().SetHasRowData(on); }
    void SetTableEmpty(BOOL on) { EntryState().SetTableEmptyFlag(on); }
    BOOL IsRecalibrationPending() const { return EntryState().IsRecalibrationPending(); }
    void SetRecalibrationPending(BOOL on) { EntryState().SetRecalibrationPending(on); }
    BOOL IsRecalculationPending() const { return EntryState().IsRecalculationPending(); }
    void SetRecalculationPending(BOOL on) { EntryState().SetRecalculationPending(on); }
    BOOL IsInstrumentReading() const { return EntryState().IsInstrumentReading(); }
    void SetInstrumentReading(BOOL on) { EntryState().SetInstrumentReading(on); }
    BOOL IsBlankSubtractionApplied() const { return EntryState().IsBlankSubtractionApplied(); }
    void SetBlankSubtractionApplied(BOOL on) { EntryState().SetBlankSubtractionApplied(on); }
    BOOL ChecksCompletedSamples() const { return EntryState().CheckCompletedSamples(); }
    BOOL IsGLPConfigured() const { return EntryState().IsGLPConfigured(); }
    void SetGLPConfigured(BOOL on) { EntryState().SetGLPConfigured(on); }
    BOOL IsTakeOverHeld() const { return EntryState().IsTakeOverHeld(); }
    void SetUndoPending(BOOL on) { EntryState().SetUndoPending(on); }
    // The grid rows a save records (the entry rows).
    void SetStoredGridRows(short rows) { EntryState().SetGridRows(rows); }
    // Storage: the template write under way, and whether the table changed since its save.
    LONG TemplateMode() const { return SaveState().GetTemplateMode(); }
    void SetTemplateMode(LONG mode) { SaveState().m_nTemplateMode = mode; }
    BOOL IsSaveAsTemplate() const { return SaveState().IsSaveAsTemplate(); }
    BOOL IsSaveSampleIds() const { return SaveState().IsSaveSampleIds(); }
    BOOL DirtyFlag() const { return SaveState().GetDirtyFlag(); }

    // ---- CTableRowSequence (a table that orders its rows otherwise installs its own) ----
    CTableRowSequence& RowSequence() { return *m_parts.rowSequence; }

    // ---- CTableRowOperations (the control holds it; a table changes its steps in a subclass it
    // installs) ----
    CTableRowOperations& RowOperations() { return *m_parts.rowOperations; }

    // ---- CTableSampleRows (the control holds it; a table changes its steps in a subclass it
    // installs) ----
    CTableSampleRows& SampleRows() { return *m_parts.sampleRows; }
    const CTableSampleRows& SampleRows() const { return *m_parts.sampleRows; }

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
    // The parts whose steps a derived table may change. The control makes the framework's forms; a
    // derived table puts its own subclass of a part in that part's place in its constructor, before
    // anything is read or typed (a part's state starts anew there). A titled table puts its
    // automation part and history lines in through its own setters, which keep them typed.
    struct InstallableParts {
        explicit InstallableParts(CPhotoTblCtrl& table);
        std::unique_ptr<CTableColumnPlacement> placement;
        std::unique_ptr<CTableAutomation> automation;
        std::unique_ptr<CTableEquations> equations;
        std::unique_ptr<CTableSampleRows> sampleRows;
        std::unique_ptr<CTableRowOperations> rowOperations;
        std::unique_ptr<CTableRepeatRows> repeatRows;
        std::unique_ptr<CTableRowSequence> rowSequence;
        std::unique_ptr<CTableUserEntry> userEntry;
        std::unique_ptr<CTableBlanks> blanks;
        std::unique_ptr<CTableUndo> undo;
        std::unique_ptr<CTableStorage> storage;
        std::unique_ptr<CTableHistory> history;
        std::unique_ptr<CTableWords> words;
        std::unique_ptr<CTablePresentation> presentation;
    };
    InstallableParts& Parts() { return m_parts; }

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
    InstallableParts m_parts{*this};
    CTableContextMenu m_contextMenu{*this};
    CTableClipboard m_clipboard{*this};
};

// Takes the calibration record over as the table's own.
inline BOOL CopyCalibrationData(CPhotoTblCtrl& table, const CTableCalibrationData& record)
{
    table.Model().Calibration() = record;
    return TRUE;
}

} // namespace PhotoTbl
