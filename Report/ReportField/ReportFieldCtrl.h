// CReportFieldCtrl: the "Linked Text" object of report pages. It shows the text of one named
// field that a field client (the report generator) answers, a placeholder while the report is
// designed with field names shown, and the text it last saved when no client answers.
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Container/Interfaces/ITEVReportField.h"
#include "Report/ReportField/IReportField.h"

#include <memory>

namespace ReportField {

class ORVEXA_EXPORT CReportFieldCtrl : public TevOcx::CTevOleControl {
    Q_OBJECT
public:
    // One record for the whole library: its help file.
    TevOcx::CTevControlModule* GetControlModule() const override
    {
        static TevOcx::CTevControlModule module;
        return &module;
    }
    CReportFieldCtrl();
    ~CReportFieldCtrl() override;

    // Registers the control and its two pages for creation by class id in this process (once).
    static void registerClass();

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    HRESULT GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids);
    using DispatchTable = TevOcx::DispatchTable<CReportFieldCtrl>;
    static const DispatchTable& dispatchTable();

    // Automation members.
    QString GetFieldNameProperty() { return m_fieldNameProperty; }
    void SetFieldNameProperty(const char* name);
    QString GetGroupNameProperty() { return m_groupNameProperty; }
    void SetGroupNameProperty(const char* name);
    BOOL GetOpaque() { return m_opaque; }
    void SetOpaque(BOOL opaque);
    QString GetCaption() { return reportFieldString(IDS_LINKED_TEXT); }
    void SetCaption(const char* caption) { m_caption = QString::fromUtf8(caption); }
    void AboutBox();

    // ITEVReportField.
    HRESULT SetField(const GUID* group, const QString* groupName, const QString* fieldName);
    HRESULT GetField(GUID* group, QString* groupName, QString* fieldName) const;
    // ITEVOCXLink::SetFieldClient: keeps a reference of its own (the caller keeps its own).
    HRESULT SetFieldClient(IUnknown* client);

    // Links the control as the text links page does: SetField without the bound copies.
    void LinkField(const GUID& group, const QString& groupName, const QString& fieldName);

    // The text to show for state (2 from every drawing); true when it is a placeholder.
    virtual bool GetText(QString& text, LONG state = 2) const;

    GUID groupId() const { return m_groupId; }
    QString groupName() const { return m_groupName; }
    QString fieldName() const { return m_fieldName; }
    QString savedText() const { return m_savedText; }
    IUnknown* client() const { return m_client.get(); }
    ITEVReportFieldClient* fieldClient() const { return m_fieldClient.get(); }

    CLSID GetControlClassID() const override { return CLSID_ReportFieldCtrl; }
    void GetSecureObjectName(QString& name) const override { name = reportFieldString(IDS_REPORTFIELD); }

protected:
    void DoPropExchange(TevOcx::CPropExchange* px) override;
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    void OnSetExtent(QSize& himetric) override;
    const GUID* const* GetRawPropPageIDs() const override;
    UINT GetContextMenuID(const QPoint&) const override { return IDM_REPORTFIELD_MENU; }
    bool LoadContextMenu(UINT id, QMenu& menu) override;
    bool FilterContextMenu(QMenu* menu) override;
    void OnMenuCommand(UINT id) override;

private:
    class LinkPart;
    class FieldPart;

    void queryFieldClient();

    GUID m_groupId = GUID_NULL;
    QString m_groupName;
    QString m_fieldName;
    BOOL m_opaque = TRUE;
    ComPtr<IUnknown> m_client;
    ComPtr<ITEVReportFieldClient> m_fieldClient;
    QString m_savedText;
    QString m_fieldNameProperty;
    QString m_groupNameProperty;
    QString m_caption;
    std::unique_ptr<LinkPart> m_link;
    std::unique_ptr<FieldPart> m_field;
};

} // namespace ReportField
