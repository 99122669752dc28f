/*
 * Shows one linked text field and serves it over COM. A container hands in a client and a link
 * (group and field name), in either order, since LinkField looks for the client interface again
 * when it has none. Drawing and saving both ask GetText afresh, so the control keeps no current
 * text, only m_savedText from the last load as a fallback. The link members feed GetText, while
 * m_fieldNameProperty and m_groupNameProperty are separate automation copies that SetField and
 * loading bring into step. Two nested objects carry the extra interfaces and share the control's
 * reference count.
 */
#include "Report/ReportField/ReportFieldCtrl.h"

#include "Common/TevOcx/PropExchange.h"
#include "Common/TevOcx/ScreenFont.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Com/Guid.h"
#include "Platform/Com/PropertyPage.h"
#include "Report/ReportField/ReportFieldPages.h"

#include <QMenu>
#include <QPainter>

namespace ReportField {

namespace {

// The margins of the read-only text box the field's text sits in.
constexpr int kEditMargin = 2;

// GetRawPropPageIDs returns only the pointer, without a count, so the closing null entry is what
// ends the list and has to stay last.
const GUID* const kPages[] = {&CLSID_TextLinksPage, &CLSID_ReportFieldGeneralPage, &CLSID_StockFontPage,
                              &CLSID_StockColorPage, nullptr};

} // namespace

// ---- the nested interfaces ---------------------------------------------------------------------

class CReportFieldCtrl::LinkPart final : public ITEVOCXLink {
public:
    // A plain pointer without a reference: the control owns this part, and a counted reference
    // back would keep the control alive for good.
    explicit LinkPart(CReportFieldCtrl* c) : m_c(c) {}
    // The three IUnknown calls go to the control, so that a caller sees one object with one
    // identity and one count, whichever interface it holds.
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_c->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_c->AddRef(); }
    ULONG Release() override { return m_c->Release(); }
    // Succeeds without reading or changing its arguments; the field gets its link through
    // ITEVReportField::SetField or the text links page.
    HRESULT SetLinkInfo(VARIANT*, VARIANT*, VARIANT*, VARIANT*, LONG) override { return S_OK; }
    HRESULT UpdateLink(BOOL, LONG, double, double, double, double, double, double) override { return S_OK; }
    HRESULT SetFieldClient(IUnknown* client) override { return m_c->SetFieldClient(client); }
    HRESULT EnableSizeMove(BOOL) override { return E_NOTIMPL; }

private:
    CReportFieldCtrl* m_c;
};

// Carries ITEVReportField the way LinkPart carries ITEVOCXLink: no state of its own, and a
// reference taken on it is a reference on the control.
class CReportFieldCtrl::FieldPart final : public ITEVReportField {
public:
    explicit FieldPart(CReportFieldCtrl* c) : m_c(c) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_c->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_c->AddRef(); }
    ULONG Release() override { return m_c->Release(); }
    HRESULT SetField(const GUID* group, const QString* groupName, const QString* fieldName) override
    {
        return m_c->SetField(group, groupName, fieldName);
    }
    HRESULT GetField(GUID* group, QString* groupName, QString* fieldName) override
    {
        return m_c->GetField(group, groupName, fieldName);
    }

private:
    CReportFieldCtrl* m_c;
};

// ---- the control -------------------------------------------------------------------------------

CReportFieldCtrl::CReportFieldCtrl()
    : m_link(std::make_unique<LinkPart>(this)), m_field(std::make_unique<FieldPart>(this))
{
    setObjectName(QStringLiteral("ReportField"));
    setFocusPolicy(Qt::StrongFocus);
    // Copy is the one clipboard operation offered; FilterContextMenu asks about the same flag.
    m_dwClipOps = TevOcx::OcxCopy;
}

// Defaulted here and not in the header, because unique_ptr can delete LinkPart and FieldPart only
// where both classes are complete.
CReportFieldCtrl::~CReportFieldCtrl() = default;

void CReportFieldCtrl::registerClass()
{
    static bool done = false;
    if (done)
        return;
    DWORD cookie = 0;
    TevOcx::RegisterControlClass<CReportFieldCtrl>(CLSID_ReportFieldCtrl, &cookie);
    CoRegisterClassObject(CLSID_ReportFieldGeneralPage, new Platform::Com::ClassFactory<CReportFieldPropPage>,
                          &cookie);
    CoRegisterClassObject(CLSID_TextLinksPage, new Platform::Com::ClassFactory<CTextLinksPage>, &cookie);
    done = true;
}

HRESULT CReportFieldCtrl::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    IUnknown* p = nullptr;
    // Only the two interfaces carried by nested parts are resolved here; IUnknown and the rest
    // fall through to the base class, which keeps the object's identity in one place.
    if (riid == ITEVOCXLink::iid)
        p = m_link.get();
    else if (riid == ITEVReportField::iid)
        p = m_field.get();
    if (!p)
        return CTevOleControl::QueryInterface(riid, ppv);
    p->AddRef();
    *ppv = p;
    return S_OK;
}

const CReportFieldCtrl::DispatchTable& CReportFieldCtrl::dispatchTable()
{
    using C = CReportFieldCtrl;
    using T = DispatchTable;
    static const T table{
        T::property<&C::GetFieldNameProperty, &C::SetFieldNameProperty>(DISPID_FIELDNAMEPROPERTY,
                                                                        "FieldNameProperty"),
        T::property<&C::GetGroupNameProperty, &C::SetGroupNameProperty>(DISPID_GROUPNAMEPROPERTY,
                                                                        "GroupNameProperty"),
        T::property<&C::GetOpaque, &C::SetOpaque>(DISPID_OPAQUE, "bOpaque"),
        T::property<&C::GetCaption, &C::SetCaption>(DISPID_CAPTION, "Caption"),
        T::method<&C::AboutBox>(DISPID_ABOUTBOX, "AboutBox"),
    };
    return table;
}

HRESULT CReportFieldCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // The table is asked first. Caption has a stock id but stands in the table, so the base class
    // never sees it; ids outside the table go to the base.
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    return CTevOleControl::Invoke(member, flags, params, result);
}

HRESULT CReportFieldCtrl::GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids)
{
    return dispatchTable().GetIDsOfNames(names, count, ids);
}

// Changes the automation copy only. GetText and the drawing use m_fieldName, which stays as it was
// until SetField, LinkField or a load sets it.
void CReportFieldCtrl::SetFieldNameProperty(const char* name)
{
    m_fieldNameProperty = QString::fromUtf8(name);
    SetModifiedFlag();
}

void CReportFieldCtrl::SetGroupNameProperty(const char* name)
{
    m_groupNameProperty = QString::fromUtf8(name);
    SetModifiedFlag();
}

void CReportFieldCtrl::SetOpaque(BOOL opaque)
{
    // Any nonzero value is stored as TRUE, so an automation -1 and a plain 1 both read back as 1.
    m_opaque = opaque ? TRUE : FALSE;
    SetModifiedFlag();
    update();
}

void CReportFieldCtrl::AboutBox()
{
    TevUtil::Message about;
    about.caption = QStringLiteral("About ReportField Control");
    about.text = QStringLiteral("ReportField Control, Version 1.0");
    about.parent = this;
    TevUtil::messageService().show(about);
}

void CReportFieldCtrl::queryFieldClient()
{
    // Dropped before asking, so that a client without this interface, or no client at all, leaves
    // the pointer empty and GetText goes on to the saved text.
    m_fieldClient.reset();
    if (m_client)
        m_client->QueryInterface(ITEVReportFieldClient::iid, reinterpret_cast<void**>(m_fieldClient.put()));
}

HRESULT CReportFieldCtrl::SetFieldClient(IUnknown* client)
{
    m_fieldClient.reset();
    // A null client is allowed: it detaches the field, and queryFieldClient then leaves
    // m_fieldClient empty too.
    m_client = ComPtr<IUnknown>(client); // a reference of our own
    queryFieldClient();
    return S_OK;
}

void CReportFieldCtrl::LinkField(const GUID& group, const QString& groupName, const QString& fieldName)
{
    m_groupId = group;
    m_groupName = groupName;
    m_fieldName = fieldName;
    if (!m_fieldClient)
        queryFieldClient();
    SetModifiedFlag();
    update();
}

HRESULT CReportFieldCtrl::SetField(const GUID* group, const QString* groupName, const QString* fieldName)
{
    // Null pointers stand for GUID_NULL and empty names. An empty field name unlinks the control,
    // and GetText then answers "No Link".
    LinkField(group ? *group : GUID_NULL, groupName ? *groupName : QString(),
              fieldName ? *fieldName : QString());
    // Each copy is set before its signal, so that a listener reading the property back gets the
    // new value.
    m_fieldNameProperty = m_fieldName;
    emit BoundPropertyChanged(DISPID_FIELDNAMEPROPERTY);
    m_groupNameProperty = m_groupName;
    emit BoundPropertyChanged(DISPID_GROUPNAMEPROPERTY);
    return S_OK;
}

HRESULT CReportFieldCtrl::GetField(GUID* group, QString* groupName, QString* fieldName) const
{
    // Each out pointer may be null and is then skipped. The answer is the live link, not the
    // automation copies.
    if (group)
        *group = m_groupId;
    if (groupName)
        *groupName = m_groupName;
    if (fieldName)
        *fieldName = m_fieldName;
    return S_OK;
}

// Tries the client first, then the saved text, then builds a placeholder. With field F in group G,
// a client that returns S_OK and leaves state at 2 has its own text shown; one that sets state to
// 1 gets "F (G)" and true, even though it succeeded. A failing client with the saved text "old"
// shows "old", and with nothing saved "F (G)" again.
bool CReportFieldCtrl::GetText(QString& text, LONG state) const
{
    text.clear();
    // An unlinked field never reaches the client, and its "No Link" does not count as a
    // placeholder, so OnDraw puts no silver behind it.
    if (m_fieldName.isEmpty()) {
        text = reportFieldString(IDS_NO_LINK);
        return false;
    }
    bool success = false;
    // Only S_OK counts as an answer; other success codes fall back like a failure. state goes in
    // as the caller's value and may come back changed.
    if (m_fieldClient)
        success = m_fieldClient->GetFieldText(&m_groupId, &m_groupName, &m_fieldName, &text, &state) == S_OK;
    if (!success && !m_savedText.isEmpty()) {
        text = m_savedText;
        success = true;
    }
    if (state != 1 && success)
        return false;
    text = m_fieldName + QStringLiteral(" (") + m_groupName + QLatin1Char(')');
    return true;
}

void CReportFieldCtrl::DoPropExchange(TevOcx::CPropExchange* px)
{
    DWORD version = kReportFieldVersion;
    px->ExchangeVersion(version, kReportFieldVersion);
    CTevOleControl::DoPropExchange(px);
    // The id is stored as a string. It is filled in before the exchange because a save writes this
    // local, and a load overwrites it.
    QString groupId = StringFromGUID(m_groupId);
    QString text;
    // A save stores what shows now, placeholder or "No Link" included. With no client this is
    // m_savedText again, so a loaded text survives further saves.
    if (!px->IsLoading())
        GetText(text);
    TevOcx::PX_String(px, QStringLiteral("FieldName"), m_fieldName, QString());
    TevOcx::PX_String(px, QStringLiteral("GroupName"), m_groupName, QString());
    TevOcx::PX_String(px, QStringLiteral("GroupId"), groupId, StringFromGUID(GUID_NULL));
    TevOcx::PX_Bool(px, QStringLiteral("Opaque"), m_opaque, TRUE);
    TevOcx::PX_String(px, QStringLiteral("Text"), text, QString());
    if (px->IsLoading()) {
        // A stored id that is no valid GUID gives GUID_NULL instead of failing the load; the names
        // are kept.
        if (FAILED(GUIDFromString(groupId, m_groupId)))
            m_groupId = GUID_NULL;
        m_savedText = text;
        m_fieldNameProperty = m_fieldName;
        m_groupNameProperty = m_groupName;
    }
}

void CReportFieldCtrl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    QPainter* p = dc.painter;
    if (!p)
        return;
    p->save();
    // Sized in screen pixels: logical units are screen pixels also on a printer.
    p->setFont(TevOcx::ScreenPixelFont(GetControlFont()));
    p->setPen(TevOcx::TranslateColor(GetForeColor()));
    // A transparent field is filled as well while it has the focus.
    if (m_opaque || hasFocus())
        p->fillRect(rc, TevOcx::TranslateColor(GetBackColor()));
    QString text;
    // Comes after the background and before the text: the silver has to cover the first and lie
    // under the second. It is painted for a transparent field too.
    if (GetText(text))
        p->fillRect(rc, QColor(192, 192, 192));
    // Only the sides are inset: a field 200 wide has 196 for its text, from x = 2.
    const QRect inner = rc.adjusted(kEditMargin, 0, -kEditMargin, 0);
    // No mnemonics: an ampersand is shown as it is.
    p->drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs, text);
    p->restore();
}

// Changes the size in place to a square on the smaller side: 3000 x 500 becomes 500 x 500.
void CReportFieldCtrl::OnSetExtent(QSize& himetric)
{
    const int side = std::min(himetric.width(), himetric.height());
    himetric = QSize(side, side);
}

const GUID* const* CReportFieldCtrl::GetRawPropPageIDs() const
{
    return kPages;
}

bool CReportFieldCtrl::LoadContextMenu(UINT id, QMenu& menu)
{
    if (id != IDM_REPORTFIELD_MENU)
        return false;
    TevUtil::InsertContextMenuCommand(&menu, 0, ID_EDIT_COPY, QStringLiteral("Copy"));
    return true;
}

bool CReportFieldCtrl::FilterContextMenu(QMenu* menu)
{
    // Removing inside the loop is fine, as actions() returns a list of its own and not the menu's
    // live one.
    if (!IsEnabled(TevOcx::OcxCopy))
        for (QAction* a : menu->actions())
            if (TevUtil::ContextMenuCommandId(a) == ID_EDIT_COPY)
                menu->removeAction(a);
    return true;
}

void CReportFieldCtrl::OnMenuCommand(UINT id)
{
    if (id == ID_EDIT_COPY)
        DoCopy(0);
}

// ---- texts -------------------------------------------------------------------------------------

QString reportFieldString(UINT id)
{
    // Two ids share the text "General"; an id without a case, such as IDM_REPORTFIELD_MENU, gives
    // an empty string.
    switch (id) {
    case IDS_REPORTFIELD:
        return QStringLiteral("Tessarin Linked Text Control");
    case IDS_GENERAL:
    case IDS_GENERAL_CAPTION:
        return QStringLiteral("General");
    case IDS_TEXTLINKS_PAGE:
        return QStringLiteral("Linked Text Property Page");
    case IDS_NO_LINK:
        return QStringLiteral("No Link");
    case IDS_TEXT_LINKS:
        return QStringLiteral("Text Links");
    case IDS_LINKED_TEXT:
        return QStringLiteral("Linked Text");
    }
    return {};
}

} // namespace ReportField
