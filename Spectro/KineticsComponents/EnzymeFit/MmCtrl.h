// CMmCtrl: the enzyme analysis control. It holds the Michaelis-Menten, inhibitor and Hill tables
// (one shown at a time, the active table) and routes every automation member to the table of the
// given index; the tables' callbacks become its events (signals numbered as IEnzymeFit.h), its
// undo steps (at most one at a time) and its modified flag.
//
// The control is the one COM object; its parts each have one job: the settings apart from the
// tables' data (MmCtrlModel), drawing (MmCtrlPainter), the tables' reports, menu, commands, keys
// and clipboard (MmCtrlInteraction), the undo recorder (MmCtrlUndo), and the dispatch members,
// declared once as a table (MmCtrlDispatch.cpp). Properties, storage, registry and configuration
// are in MmCtrlPersist.cpp.
//
// Single-threaded: the container's user-interface thread.
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Spectro/KineticsComponents/EnzymeFit/HillTable.h"
#include "Spectro/KineticsComponents/EnzymeFit/IEnzymeFit.h"
#include "Spectro/KineticsComponents/EnzymeFit/InhTable.h"
#include "Spectro/KineticsComponents/EnzymeFit/MmCtrlInteraction.h"
#include "Spectro/KineticsComponents/EnzymeFit/MmCtrlModel.h"
#include "Spectro/KineticsComponents/EnzymeFit/MmCtrlUndo.h"
#include "Spectro/KineticsComponents/EnzymeFit/MmTable.h"

#include <optional>

namespace EnzymeFit {

// The storages of the tables inside the control's storage: constants of the file format.
inline const QString kTableStorageNames[kTableCount] = {QStringLiteral("Michaelis-Menten"),
                                                        QStringLiteral("Inhibitor"), QStringLiteral("Hill")};
// The registry's sub-keys of the tables and the value of the active table.
inline const QString kTableRegistryKeys[kTableCount] = {QStringLiteral("MM"), QStringLiteral("Inh"),
                                                        QStringLiteral("Hill")};
inline const QString kActiveTableValue = QStringLiteral("Table");

// How far a paste or drop of activity data came.
struct ActivityPaste {
    int added = 0;         // rows added
    bool complete = false; // every announced record was read and added
    bool skipped = false;  // the source left rows out
};

class ORVEXA_EXPORT CMmCtrl : public TevOcx::CTevOleControl {
    Q_OBJECT
public:
    // One record for the whole library: its help file.
    TevOcx::CTevControlModule* GetControlModule() const override
    {
        static TevOcx::CTevControlModule module;
        return &module;
    }
    CMmCtrl();
    ~CMmCtrl() override;

    using DispatchTable = TevOcx::DispatchTable<CMmCtrl>;
    static const DispatchTable& dispatchTable();
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;

    // ---- Automation ----
    SHORT GetCategoryID() { return m_model.categoryId; }
    void SetCategoryID(SHORT id) { m_model.categoryId = id; }
    LONG GetMmColumns() { return LONG(m_mm->GetColumnMask()); }
    void SetMmColumns(LONG mask) { setColumns(*m_mm, mask); }
    LONG GetHillColumns() { return LONG(m_hill->GetColumnMask()); }
    void SetHillColumns(LONG mask) { setColumns(*m_hill, mask); }
    LONG GetInhibitorColumns() { return LONG(m_inh->GetColumnMask()); }
    void SetInhibitorColumns(LONG mask) { setColumns(*m_inh, mask); }
    SHORT GetActiveTable() { return SHORT(m_model.activeTable); }
    void SetActiveTableProperty(SHORT index);
    QString GetActiveDataset();
    void SetActiveDataset(const QString& name);
    QString GetConcentrationUnit() { return m_model.concentrationUnit; }
    void SetConcentrationUnit(const QString& unit);
    SHORT GetDecimalPointsSubstrate() { return m_model.Decimals(DpSubstrate); }
    void SetDecimalPointsSubstrate(SHORT d) { setDecimals(DpSubstrate, d); }
    SHORT GetDecimalPointsInhibitor() { return m_model.Decimals(DpInhibitor); }
    void SetDecimalPointsInhibitor(SHORT d) { setDecimals(DpInhibitor, d); }
    SHORT GetDecimalPointsVelocity() { return m_model.Decimals(DpVelocity); }
    void SetDecimalPointsVelocity(SHORT d) { setDecimals(DpVelocity, d); }
    SHORT GetDecimalPointsX() { return m_model.Decimals(DpX); }
    void SetDecimalPointsX(SHORT d) { setDecimals(DpX, d); }
    SHORT GetDecimalPointsY() { return m_model.Decimals(DpY); }
    void SetDecimalPointsY(SHORT d) { setDecimals(DpY, d); }
    SHORT GetDecimalPointsVmax() { return m_model.Decimals(DpVmax); }
    void SetDecimalPointsVmax(SHORT d) { setDecimals(DpVmax, d); }
    SHORT GetDecimalPointsK() { return m_model.Decimals(DpK); }
    void SetDecimalPointsK(SHORT d) { setDecimals(DpK, d); }
    SHORT GetDecimalPointsKI() { return m_model.Decimals(DpKI); }
    void SetDecimalPointsKI(SHORT d) { setDecimals(DpKI, d); }
    SHORT GetDecimalPointsKm() { return m_model.Decimals(DpKm); }
    void SetDecimalPointsKm(SHORT d) { setDecimals(DpKm, d); }
    SHORT GetDecimalPointsSlope() { return m_model.Decimals(DpSlope); }
    void SetDecimalPointsSlope(SHORT d) { setDecimals(DpSlope, d); }
    SHORT GetDecimalPointsR2() { return m_model.Decimals(DpR2); }
    void SetDecimalPointsR2(SHORT d) { setDecimals(DpR2, d); }
    SHORT GetDatasetFormat() { return m_model.datasetFormat; }
    void SetDatasetFormat(SHORT format);
    BOOL CreateData(SHORT type, const QString& name, LONG* valids, double* vmax, double* km, double* k0,
                    double* k1, double* r2);
    BOOL AddActivityData(SHORT type, const QString& dataset, const QString& name, double substrate,
                         double inhibitor, double velocity, LONG weight);
    void RemoveAllData(SHORT type);
    BOOL RemoveData(SHORT type, const QString& dataset);
    BOOL RenameData(SHORT type, const QString& dataset, const QString& newName);
    BOOL IsLoadRowHighlighted();
    SHORT GetDatasetCount(SHORT type);
    BOOL GetDatasetName(SHORT type, SHORT key, QString* name);
    BOOL GetActivityInfo(SHORT type, const QString& dataset, SHORT index, QString* name, double* substrate,
                         double* inhibitor, double* velocity, LONG* weight);
    BOOL CopyToClipboard();
    BOOL SaveAsASCII(SHORT type, const QString& dataset, const QString& file, const QString& delimiter);
    BOOL GetDatasetIUnknown(SHORT type, const QString& dataset, IUnknown** out);
    BOOL SelectKmAndVmax(QString* dataset, LONG* import);
    BOOL GetMmOutput(SHORT type, const QString& dataset, LONG* valids, double* vmax, double* km, double* k0,
                     double* k1, double* r2);
    BOOL GetInhibitorOutput(const QString&, LONG*, double*, double*, double*, double*, double*)
    {
        return FALSE;
    }
    BOOL GetHillOutput(const QString&, LONG*, double*, double*, double*, double*, double*) { return FALSE; }
    BOOL SetCommonConcentration(const QString& dataset, double concentration);
    BOOL GetCommonConcentration(const QString& dataset, double* concentration);
    BOOL SetActiveTableInfo(SHORT table, SHORT transform, const QString& dataset);
    BOOL GetActiveTableInfo(SHORT* table, SHORT* transform, QString* dataset);
    BOOL GetActivityDataCount(SHORT type, const QString& dataset, SHORT* count);
    BOOL SaveAsCSV(SHORT type, const QString& dataset, const QString& file, const QString& delimiter,
                   const QString& qualifier);
    BOOL SaveSettings(SHORT type, IUnknown** out);
    BOOL LoadSettings(SHORT type, IUnknown* lockBytes);
    void HideLoadRow();
    QString GetCaption() { return windowTitle(); }
    void SetCaption(const QString& caption);
    void AboutBox();

    // ---- The tables ----
    // The table of an index; null outside 0 to 2.
    CTableWndBase* Table(int index) const;
    CTableWndBase* ActiveTable() const { return Table(m_model.activeTable); }
    CMmTable* MmTable() const { return m_mm; }
    CInhTable* InhTable() const { return m_inh; }
    CHillTable* HillTable() const { return m_hill; }
    // Shows the table of index (outside 0 to 2: none) and hides the one shown before.
    void SetActiveTable(int index);
    // The active (table, transform, current data set); none without an active table.
    std::optional<ActiveTableInfo> CurrentTableInfo() const;
    // Selects the data set in the table, sets its transform and makes it active, with the busy flag
    // held; FALSE when there is no active table or the data set is missing.
    BOOL ApplyActiveTableInfo(const ActiveTableInfo& info);
    bool IsBusy() const { return m_busy; }
    // The Km places as the tables read them (the settings hold every table's places).
    short GetKmDecimals() { return m_model.GetKmDecimals(); }
    // The control's text of an id: its language library's, else the built-in one.
    QString text(UINT id) const;
    // That text with its conversions filled in order.
    QString fill(UINT id, std::initializer_list<QString> values) const
    {
        return enzymeFitFill(text(id), values);
    }

    // ---- Commands, clipboard ----
    void RunCommand(UINT id) { m_interaction.RunCommand(id); }
    // Reads activity data (the transfer format) into the active table's current data set, under
    // one update guard, reporting the rows added and showing 512 or 513 where it says so.
    ActivityPaste PasteActivityData(const QMimeData* data) { return m_interaction.PasteActivityData(data); }
    // The context menu as it would open now (for a host's or a test's look).
    bool BuildContextMenu(QMenu& menu) { return GetContextMenu(menu, QPoint()); }
    // The control's cut of the selected rows (copy, delete, report).
    BOOL DeleteSelectedRows() { return m_interaction.DeleteSelectedRows(); }
    using TevOcx::CTevOleControl::IsEnabled;
    using TevOcx::CTevOleControl::IsTokenEnabled;
    BOOL IsEnabled(TevOcx::OcxClipOp op) const override;

    // ---- Control base ----
    CLSID GetControlClassID() const override { return CLSID_MmCtrl; }
    void GetSecureObjectName(QString& name) const override;
    BOOL InitRights() override;
    HRESULT InitNew(IStorage* storage) override;
    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    BOOL SaveToRegistry(const Platform::Registry::Key& key) override;
    BOOL LoadFromRegistry(const Platform::Registry::Key& key) override;
    const GUID* const* GetRawPropPageIDs() const override;
    BOOL CanUndoRedo() const override;

    // ---- Undo ----
    // Takes a record of the tables' or the grids' changes as the control's one undo step.
    void Record(const TevGrid::ur_grid& record) { m_undo.Record(record); }

signals:
    void Inhibitor();                                                               // 1
    void Hill();                                                                    // 2
    void New();                                                                     // 3
    void Print(SHORT type, const QString& dataset);                                 // 4
    void Copy();                                                                    // 5
    void HighlightStatusChanged(const QString& dataset, SHORT row, BOOL highlight); // 6
    void Properties(IUnknown* control, const QString& caption);                     // 7
    void DatasetSelected(SHORT type, SHORT transform, const QString& dataset);      // 8
    void Load(SHORT type, const QString& dataset);                                  // 9
    void DataUpdated(SHORT table, SHORT method, const QString& dataset, const QString& history,
                     SHORT categoryId);                                         // 10
    void TransTypeChanged(SHORT type, SHORT transform, const QString& dataset); // 11
    void EnzymeFit();                                                           // 12

protected:
    void DoPropExchange(TevOcx::CPropExchange* px) override;
    void OnResetState() override;
    void OnFontChanged() override;
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    BOOL GetPrintRect(TevOcx::CDC& dc, QRect& rect) override;
    BOOL CacheData(QMimeData* data, int option) const override;
    BOOL DoCut() override;
    BOOL DoPaste() override;
    BOOL DoSelectAll() override;
    Qt::DropAction OnDragOver(const QMimeData* data, Qt::KeyboardModifiers keys, const QPoint& pt) override;
    BOOL OnDrop(const QMimeData* data, Qt::DropAction action, const QPoint& pt) override;
    UINT GetContextMenuID(const QPoint&) const override { return kMmContextMenu; }
    bool LoadContextMenu(UINT id, QMenu& menu) override;
    bool FilterContextMenu(QMenu* menu) override;
    void OnMenuCommand(UINT id) override { m_interaction.RunCommand(id); }
    bool OnCfgSysColors() override;
    bool OnCfgInternational() override;
    bool OnCfgGLP() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CMmCtrlInteraction;
    friend class CMmCtrlUndo;

    // The windows of the tables as children of the control, the persisted active table and data
    // set applied (-1 gives table 0).
    void createWindows();
    void applyPersistedSelection();
    void setColumns(CTableWndBase& table, LONG mask);
    void setDecimals(int which, SHORT digits);
    void refreshTables();
    int indexOf(const CTableWndBase* table) const;

    // The parts the tables reach through their callbacks come before the tables.
    CMmCtrlModel m_model;
    CMmCtrlInteraction m_interaction{*this};
    CMmCtrlUndo m_undo{*this};
    CMmTable* m_mm = nullptr;
    CInhTable* m_inh = nullptr;
    CHillTable* m_hill = nullptr;
    bool m_busy = false;
};

} // namespace EnzymeFit
