// CLegendCtlCtrl: the legend beside a graph, one line per curve (sample and name, with a check
// box). Hosts fill it by data-set name and hear of double clicks and check changes. The entries
// live in a table of the control's own; the list is made when a host first parents, shows or
// draws the control, and members that need it answer as having none before.
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Report/LegendCtl/ILegendCtl.h"
#include "Report/LegendCtl/LegendData.h"

namespace LegendCtl {

class CLegend;

class ORVEXA_EXPORT CLegendCtlCtrl : public TevOcx::CTevOleControl {
    Q_OBJECT
public:
    // One record for the whole library: its help file.
    TevOcx::CTevControlModule* GetControlModule() const override
    {
        static TevOcx::CTevControlModule module;
        return &module;
    }
    CLegendCtlCtrl();
    ~CLegendCtlCtrl() override;

    // Registers the control and its page for creation by class id in this process (once).
    static void registerClass();

    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    using DispatchTable = TevOcx::DispatchTable<CLegendCtlCtrl>;
    static const DispatchTable& dispatchTable();

    // Automation members.
    SHORT GetnDataSetNameFormat() { return m_nameFormat; }
    void SetnDataSetNameFormat(SHORT format);
    BOOL RemoveItem(const char* name);
    BOOL RenameItem(const char* oldName, const char* newName);
    BOOL UpdateItem(const char* name, LONG lineColor, LONG lineType, LONG lineWidth, LONG annotation,
                    LONG backColor);
    BOOL CheckItem(const char* name, LONG state);
    LONG IsItemChecked(const char* name);
    BOOL SelectItem(const char* name);
    BOOL RemoveAllItems();
    BOOL IsItemSelected(const char* name);
    void SetContextMenuSource(BOOL source);
    BOOL AddItem(const char* name, LONG lineColor, LONG lineType, LONG lineWidth, LONG annotation,
                 LONG backColor, LONG drawOption);
    LONG AddItemTextOnly(const char* text);
    BOOL GetItem(const char* name, LONG* lineColor, LONG* lineType, LONG* lineWidth, LONG* annotation,
                 LONG* backColor, LONG* drawOption);
    QString GetCaption() { return m_caption; }
    void SetCaption(const char* caption) { m_caption = QString::fromUtf8(caption); }
    void AboutBox();

    const CMapLegendDataObject& table() const { return m_table; }
    BOOL contextMenuSource() const { return m_menuSource; }
    // The list (null before the window is made), and making it.
    CLegend* list() const { return m_list; }
    CLegend* ensureList();
    // Whether the host locked the application (no context menu at all).
    static bool applicationLocked();
    // A context menu asked for on the list at a screen position (keyboard: at the list's corner).
    void listContextMenu(QPoint globalPos, bool keyboard);

    CLSID GetControlClassID() const override { return CLSID_LegendCtlCtrl; }
    void GetSecureObjectName(QString& name) const override;
    QString text(UINT id) const;

    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    HRESULT PreLoad(IStorage* storage) override;

signals:
    void ItemDblClick(const QString& name);
    void ItemChecked(const QString& name, long state);

protected:
    void DoPropExchange(TevOcx::CPropExchange* px) override;
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    UINT GetContextMenuID(const QPoint&) const override { return 201; }
    bool LoadContextMenu(UINT id, QMenu& menu) override;
    void OnMenuCommand(UINT id) override;
    const GUID* const* GetRawPropPageIDs() const override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void checksChanged();
    void doubleClicked();
    void addListItem(const QString& name, const CLegendData& data);
    CLegendData* entry(const QString& name);

    CLegend* m_list = nullptr;
    CMapLegendDataObject m_table;
    SHORT m_nameFormat = -1;
    BOOL m_menuSource = FALSE;
    QString m_caption;
};

} // namespace LegendCtl
