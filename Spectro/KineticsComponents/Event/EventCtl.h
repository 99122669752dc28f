// CEventCtl: the event table control. It keeps named lists of timed events (EventData.h), each
// with a tab in a strip along the bottom, and shows one list in a grid (EventGrid.h) above it.
// Automation members 1–15 in one dispatch table (EventDispatch.cpp), events 1–6 as signals,
// properties through the property exchange and the registry, the lists in the sub-storage "Data"
// of the control's storage.
//
// The strip is made with the control's window, when the control is first shown: until then the
// lists are held without tabs and RenameData is refused. Lists have ids from 1 in creation and
// load order, never reused within one control.
#pragma once

#include "Common/Index/IndexCtrl.h"
#include "Common/TevOcx/DispatchTable.h"
#include "Spectro/KineticsComponents/Event/EventGrid.h"
#include "Spectro/KineticsComponents/TableControl/TableControl.h"

#include <map>

namespace Event {

inline constexpr CLSID CLSID_EventCtl = makeGuid("{2670090A-1D2F-11D1-9DCC-080009EC5D5D}");
inline constexpr CLSID CLSID_EventPpg = makeGuid("{2670090B-1D2F-11D1-9DCC-080009EC5D5D}");
inline constexpr GUID LIBID_EVENTLib = makeGuid("{26700907-1D2F-11D1-9DCC-080009EC5D5D}");
inline constexpr IID DIID_DEvent = makeGuid("{26700908-1D2F-11D1-9DCC-080009EC5D5D}");
inline constexpr IID DIID_DEventEvents = makeGuid("{26700909-1D2F-11D1-9DCC-080009EC5D5D}");
inline constexpr const char* kEventProgId = "Tessarin.Event.1";

// The rights token of the control: properties and columns.
inline constexpr UINT kModifyRight = 4101;
inline constexpr UINT kTabStripId = 1001;

enum EventCommand : UINT {
    ID_EVENT_COPY = 32768,
    ID_EVENT_SAVEAS = 32769,
    ID_EVENT_PRINT = 32770,
    ID_EVENT_PROPERTIES = 32771,
};
inline constexpr UINT kEventContextMenu = 201;

// Dispatch ids: the member's place in the member list.
enum EventDispid : DISPID {
    DISPID_EVENT_COLUMNS = 1,
    DISPID_EVENT_ACTIVEDATASET,
    DISPID_EVENT_DATASETFORMAT,
    DISPID_EVENT_CREATEEVENTDATA,
    DISPID_EVENT_ADDEVENTITEM,
    DISPID_EVENT_REMOVEALLDATA,
    DISPID_EVENT_REMOVEDATA,
    DISPID_EVENT_COPYTOCLIPBOARD,
    DISPID_EVENT_SAVEASASCII,
    DISPID_EVENT_SELECTALL,
    DISPID_EVENT_GETDATASETIUNKNOWN,
    DISPID_EVENT_RENAMEDATA,
    DISPID_EVENT_SAVEASCSV,
    DISPID_EVENT_SAVESETTINGS,
    DISPID_EVENT_LOADSETTINGS, // 15
    DISPID_EVENT_CAPTION = -518,
};

class ORVEXA_EXPORT CEventCtl : public KineticsControls::CKineticsGridTable<TevGrid::CTevGridCallback> {
    Q_OBJECT
public:
    CEventCtl();
    ~CEventCtl() override;

    using DispatchTable = TevOcx::DispatchTable<CEventCtl>;
    static const DispatchTable& dispatchTable();
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;

    // ---- Automation ----
    LONG GetColumns();
    void SetColumns(LONG mask);
    QString GetActiveDataset();
    void SetActiveDataset(const QString& name);
    SHORT GetDatasetFormat() { return m_datasetFormat; }
    void SetDatasetFormat(SHORT format);
    BOOL CreateEventData(const QString& name);
    BOOL AddEventItem(const QString& name, DATE start, DATE end, const QString& description);
    void RemoveAllData();
    BOOL RemoveData(const QString& name);
    BOOL CopyToClipboard();
    BOOL SaveAsASCII(const QString& name, const QString& file, const QString& delimiter);
    void SelectAll();
    BOOL GetDatasetIUnknown(const QString& name, IUnknown** out, BOOL create);
    BOOL RenameData(const QString& oldName, const QString& newName);
    BOOL SaveAsCSV(const QString& name, const QString& file, const QString& delimiter,
                   const QString& qualifier);
    BOOL SaveSettings(IUnknown** out);
    BOOL LoadSettings(IUnknown* lockBytes);
    QString GetCaption() { return windowTitle(); }

    // ---- What hosts and tests look at ----
    CEventGrid* grid() const { return m_grid; }
    CIndexCtrl* tabs() const { return m_tabs; }
    bool windowCreated() const { return m_created; }
    // Makes the strip and the tabs as the control's window is made (once; the first show does it).
    BOOL CreateControlWindow();
    // The lists in id order, and the list of a name (without regard to case; null for none).
    std::vector<std::pair<int, CEventDataset*>> Lists() const { return {m_sets.begin(), m_sets.end()}; }
    CEventDataset* List(const QString& name) const;
    QString text(UINT id) const override;

    // ---- Control base ----
    CLSID GetControlClassID() const override { return CLSID_EventCtl; }
    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    BOOL SaveToRegistry(const Platform::Registry::Key& key) override;
    BOOL LoadFromRegistry(const Platform::Registry::Key& key) override;
    const GUID* const* GetRawPropPageIDs() const override;
    // The menu shows only when items remain after the host's filter.
    bool GetContextMenu(QMenu& menu, const QPoint& pt) override;
    // The control's own clipboard rules, not the grid's.
    BOOL IsEnabled(TevOcx::OcxClipOp op) const override { return CTevOleControl::IsEnabled(op); }
    using TevOcx::CTevOleControl::IsEnabled;

signals:
    void DatasetSelected(const QString& dataset);
    void SaveAs();
    void Copy();
    // Declared for hosts that listen to it; the event table never fires it.
    void HighlightStatusChanged(const QString& dataset, LONG row, BOOL highlight);
    void Properties(IUnknown* control, const QString& caption);
    void Print();

protected:
    void DoPropExchange(TevOcx::CPropExchange* px) override;
    void OnResetState() override;
    void OnFontChanged() override;
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    BOOL CacheData(QMimeData* data, int option) const override;
    BOOL DoSelectAll() override;
    // Properties with the modify right, the others while lists are held.
    bool IsCommandEnabled(UINT id) const override;
    void OnTableCommand(UINT id) override;
    // Ctrl+Page Up/Down step through the tabs.
    bool OnTableKey(QKeyEvent* key) override;
    bool OnCfgInternational() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int findId(const QString& name) const;
    CEventDataset* setOf(int id) const;
    int createDataset(const QString& name);
    void addTab(int id, const CEventDataset* set, bool select);
    void showDataset(CEventDataset* set);
    void selectById(int id, bool fire);
    void selectByName(const QString& name, bool fire);
    // The tab the user sees as current; before the strip exists, the list bound to the grid.
    int currentId() const;
    QString formatName(const QString& name) const;
    void layoutChildren();
    void updateScrollRange();
    // Binds the grid to set for the export and the list it showed again afterwards.
    template <class Export> BOOL exportList(const QString& name, Export&& write);

    CEventGrid* m_grid = nullptr;
    CIndexCtrl* m_tabs = nullptr;
    std::map<int, CEventDataset*> m_sets; // one reference each
    int m_nextId = 1;
    QString m_activeDataset; // the persisted name, applied when the window is made
    SHORT m_datasetFormat = 0;
    bool m_created = false;
};

} // namespace Event
