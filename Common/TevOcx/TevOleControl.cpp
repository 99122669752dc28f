#include "Common/TevOcx/TevOleControl.h"
#include "Platform/Registry/Batch.h"

#include "Container/Interfaces/ActionCmdUI.h"
#include "Common/TevUI/SysColors.h"
#include "Common/TevUtil/DelimStr.h"
#include "Common/TevUtil/ObjectStorage.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Com/Activation.h"
#include "Platform/Resources/Resources.h"
#include "Platform/Storage/StorageError.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScreen>

#include <cmath>
#include <cstring>

Q_LOGGING_CATEGORY(lcTevOcx, "orvexa.tevocx")

namespace TevOcx {

using Platform::Com::ComObject;
using Platform::Com::Variant;

QString ClipboardMimeType(const QString& formatName)
{
    return QStringLiteral("application/x-orvexa-") +
           formatName.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
}

QString EmbeddedObjectMimeType()
{
    return ClipboardMimeType(QStringLiteral("Embedded Object"));
}

QPaintDevice* CDC::output() const
{
    return painter ? painter->device() : nullptr;
}

CPrintHelper::~CPrintHelper() = default;

// ---- The configuration sink -------------------------------------------------------------------

// The configuration object holds this small object, never the control: its reference cannot keep
// a control alive, and a notice arriving after the control is gone is dropped.
class CTevOleControl::ConfigSink final : public ComObject<ITevConfigSink> {
public:
    explicit ConfigSink(CTevOleControl* control) : m_control(control) {}
    void detach() { m_control = nullptr; }
    HRESULT ConfigItemChanged(UINT id) override
    {
        return m_control ? m_control->ConfigItemChanged(id) : S_OK;
    }

private:
    CTevOleControl* m_control;
};

// ---- Interface parts --------------------------------------------------------------------------

#define TEVOCX_PART_UNKNOWN                                                                                  \
    HRESULT QueryInterface(REFIID riid, void** ppv) override                                                 \
    {                                                                                                        \
        return m_c->QueryInterface(riid, ppv);                                                               \
    }                                                                                                        \
    ULONG AddRef() override                                                                                  \
    {                                                                                                        \
        return m_c->AddRef();                                                                                \
    }                                                                                                        \
    ULONG Release() override                                                                                 \
    {                                                                                                        \
        return m_c->Release();                                                                               \
    }

struct CTevOleControl::ComInterfaces {
    struct XPersist final : IPersistStorage {
        CTevOleControl* m_c;
        explicit XPersist(CTevOleControl* c) : m_c(c) {}
        TEVOCX_PART_UNKNOWN
        HRESULT GetClassID(CLSID* clsid) override
        {
            if (!clsid)
                return E_POINTER;
            *clsid = m_c->GetControlClassID();
            return S_OK;
        }
        HRESULT IsDirty() override { return m_c->m_bModified ? S_OK : m_c->IsDirty(); }
        HRESULT InitNew(IStorage* stg) override
        {
            const HRESULT hr = m_c->frameworkInitNew(stg);
            return FAILED(hr) ? hr : m_c->InitNew(stg);
        }
        HRESULT Load(IStorage* stg) override
        {
            HRESULT hr = m_c->PreLoad(stg);
            if (FAILED(hr))
                return hr;
            hr = m_c->frameworkLoad(stg);
            if (FAILED(hr))
                return hr;
            return m_c->Load(stg);
        }
        HRESULT Save(IStorage* stg, BOOL sameAsLoad) override
        {
            HRESULT hr = m_c->PreSave(stg, sameAsLoad);
            if (FAILED(hr))
                return hr;
            hr = m_c->frameworkSave(stg, sameAsLoad);
            if (FAILED(hr))
                return hr;
            return m_c->Save(stg, sameAsLoad);
        }
        HRESULT SaveCompleted(IStorage* stg) override { return m_c->SaveCompleted(stg); }
        HRESULT HandsOffStorage() override { return m_c->HandsOffStorage(); }
    };

    struct XView final : IViewObject2 {
        CTevOleControl* m_c;
        explicit XView(CTevOleControl* c) : m_c(c) {}
        TEVOCX_PART_UNKNOWN
        HRESULT Draw(DWORD aspect, LONG, QPaintDevice* target, QPainter* painter,
                     const QRect* bounds) override
        {
            if (!painter || !bounds)
                return E_INVALIDARG;
            if (aspect != DVASPECT_CONTENT && aspect != DVASPECT_DOCPRINT)
                return DV_E_DVASPECT;
            return m_c->DrawTo(painter, *bounds, target);
        }
        HRESULT GetExtent(DWORD aspect, LONG, QSize* extent) override
        {
            if (!extent)
                return E_POINTER;
            if (aspect != DVASPECT_CONTENT)
                return DV_E_DVASPECT;
            *extent = m_c->m_extent;
            return S_OK;
        }
    };

    struct XSecurity final : ISecurity {
        CTevOleControl* m_c;
        explicit XSecurity(CTevOleControl* c) : m_c(c) {}
        TEVOCX_PART_UNKNOWN
        LONG Reserved(LONG, LONG) override { return E_NOTIMPL; }
        LONG GetRights(SECURITY_TOKEN** tokens, LONG* count) override
        {
            if (!tokens || !count)
                return FALSE;
            *tokens = nullptr;
            int n = 0;
            const BOOL ok = m_c->GetRights(*tokens, n);
            *count = n;
            return ok ? TRUE : FALSE;
        }
        LONG SetRights(SECURITY_TOKEN* tokens, LONG count) override
        {
            if (!tokens || count <= 0)
                return FALSE;
            return m_c->SetRights(tokens, int(count)) ? TRUE : FALSE;
        }
        LONG GetDefaultRights(SECURITY_TOKEN**, LONG*) override { return E_NOTIMPL; }
        LONG GetClassID(CLSID* clsid) override
        {
            if (!clsid)
                return FALSE;
            *clsid = m_c->GetControlClassID();
            return TRUE;
        }
        LONG GetName(OLECHAR* buffer, UINT size) override
        {
            QString name;
            m_c->GetSecureObjectName(name);
            if (name.isEmpty() || !buffer || size == 0)
                return FALSE;
            // At most size characters, the terminator included.
            const UINT n = std::min<UINT>(UINT(name.size()), size - 1);
            std::memcpy(buffer, name.utf16(), n * sizeof(OLECHAR));
            buffer[n] = 0;
            return TRUE;
        }
        LONG IsTokenEnabled(UINT id) override { return m_c->IsTokenEnabled(id) ? TRUE : FALSE; }
    };

    struct XClipboard final : IOcxClipboard {
        CTevOleControl* m_c;
        explicit XClipboard(CTevOleControl* c) : m_c(c) {}
        TEVOCX_PART_UNKNOWN
        LONG Copy() override { return m_c->IsEnabled(OcxCopy) && m_c->DoCopy(FALSE) ? TRUE : FALSE; }
        LONG Cut() override { return m_c->IsEnabled(OcxCut) && m_c->DoCut() ? TRUE : FALSE; }
        LONG Paste() override { return m_c->IsEnabled(OcxPaste) && m_c->DoPaste() ? TRUE : FALSE; }
        LONG SelectAll() override
        {
            return m_c->IsEnabled(OcxSelectAll) && m_c->DoSelectAll() ? TRUE : FALSE;
        }
        LONG CanCopy() override { return m_c->IsEnabled(OcxCopy) ? TRUE : FALSE; }
        LONG CanCut() override { return m_c->IsEnabled(OcxCut) ? TRUE : FALSE; }
        LONG CanPaste() override { return m_c->IsEnabled(OcxPaste) ? TRUE : FALSE; }
        LONG CanSelectAll() override { return m_c->IsEnabled(OcxSelectAll) ? TRUE : FALSE; }
    };

    struct XUndo final : ITEVUndoManagerClient {
        CTevOleControl* m_c;
        explicit XUndo(CTevOleControl* c) : m_c(c) {}
        TEVOCX_PART_UNKNOWN
        HRESULT InitUndoRedo(IUnknown* manager, UINT ownerId) override
        {
            if (!manager)
                return E_NOINTERFACE;
            ComPtr<ITEVUndoManager> m;
            const HRESULT hr = manager->QueryInterface(ITEVUndoManager::iid, m.putVoid());
            if (FAILED(hr))
                return hr;
            return m_c->InitUndoRedo(m.get(), ownerId);
        }
    };

    struct XMenuSite final : ITevContextMenuSite {
        CTevOleControl* m_c;
        explicit XMenuSite(CTevOleControl* c) : m_c(c) {}
        TEVOCX_PART_UNKNOWN
        HRESULT RegisterContextMenu(ITevContextMenu* menu) override { return m_c->RegisterContextMenu(menu); }
        HRESULT RevokeContextMenu(ITevContextMenu* menu) override { return m_c->RevokeContextMenu(menu); }
    };

    struct XPrint final : ITEVPrint {
        CTevOleControl* m_c;
        explicit XPrint(CTevOleControl* c) : m_c(c) {}
        TEVOCX_PART_UNKNOWN
        static CDC dc(QPainter* painter, QPaintDevice* attrib)
        {
            CDC d;
            d.painter = painter;
            d.attrib = attrib ? attrib : (painter ? painter->device() : nullptr);
            d.printing = true;
            return d;
        }
        HRESULT SetStartRow(QPainter* painter, QPaintDevice* attrib, LONG row) override
        {
            CDC d = dc(painter, attrib);
            return m_c->SetCtrlStartRow(d, row);
        }
        HRESULT GetRemainingLength(QPainter* painter, QPaintDevice* attrib, LONG* remaining) override
        {
            CDC d = dc(painter, attrib);
            return m_c->GetCtrlRemainingLength(d, remaining);
        }
        HRESULT SetPrintRange(QPainter* painter, QPaintDevice* attrib) override
        {
            CDC d = dc(painter, attrib);
            return m_c->SetCtrlPrintRange(d);
        }
        HRESULT GetPrintRange(LONG& first, LONG& last) override
        {
            return m_c->GetCtrlPrintRange(first, last);
        }
    };

    struct XTevOcx final : ITevOleControl {
        CTevOleControl* m_c;
        explicit XTevOcx(CTevOleControl* c) : m_c(c) {}
        TEVOCX_PART_UNKNOWN
        HRESULT SetHelpFile(const char* path) override { return m_c->SetHelpFile(path); }
        HRESULT GetHelpFile(char* buffer, UINT size) override { return m_c->GetHelpFile(buffer, size); }
        HRESULT ShowFontPage(BOOL show) override
        {
            m_c->m_bShowFontPage = show != FALSE;
            return S_OK;
        }
        HRESULT IsFontPageHidden() override { return m_c->m_bShowFontPage ? 0 : 1; }
        HRESULT ContainerActivate(BOOL activate) override { return m_c->ContainerActivate(activate); }
        HRESULT SaveToRegistry(const Platform::Registry::Key& key) override
        {
            // A control saves dozens of settings: one write of the hive for all of them.
            Platform::Registry::Batch batch;
            const bool saved = m_c->SaveToRegistry(key) != FALSE;
            return saved && batch.commit() == ERROR_SUCCESS ? 1 : 0;
        }
        HRESULT LoadFromRegistry(const Platform::Registry::Key& key) override
        {
            return m_c->LoadFromRegistry(key) ? 1 : 0;
        }
        HRESULT LockExtent(BOOL lock) override
        {
            if (lock) {
                ++m_c->m_nExtentLock;
                return S_OK;
            }
            if (m_c->m_nExtentLock == 0)
                return E_UNEXPECTED;
            --m_c->m_nExtentLock;
            return S_OK;
        }
        HRESULT EnableContextMenu(BOOL enable) override
        {
            m_c->m_bContextMenu = enable;
            return S_OK;
        }
        HRESULT GetPropertyPage(GUID page, CAUUID* pages) override
        {
            return m_c->GetPropertyPage(page, pages);
        }
        HRESULT DontSerializeOnFont(BOOL dont) override { return m_c->DontSerializeOnFont(dont) ? S_OK : 1; }
    };

    struct XSpecifyPages final : ISpecifyPropertyPages {
        CTevOleControl* m_c;
        explicit XSpecifyPages(CTevOleControl* c) : m_c(c) {}
        TEVOCX_PART_UNKNOWN
        HRESULT GetPages(CAUUID* pages) override
        {
            if (!pages)
                return E_POINTER;
            pages->cElems = 0;
            pages->pElems = nullptr;
            return m_c->GetPropPageIDs(pages);
        }
    };

    struct XObject final : ITevControlObject {
        CTevOleControl* m_c;
        explicit XObject(CTevOleControl* c) : m_c(c) {}
        TEVOCX_PART_UNKNOWN
        CTevOleControl* Control() override { return m_c; }
    };

    explicit ComInterfaces(CTevOleControl* c)
        : persist(c), view(c), security(c), clipboard(c), undo(c), menuSite(c), print(c), tevOcx(c), pages(c),
          object(c)
    {
    }

    XPersist persist;
    XView view;
    XSecurity security;
    XClipboard clipboard;
    XUndo undo;
    XMenuSite menuSite;
    XPrint print;
    XTevOcx tevOcx;
    XSpecifyPages pages;
    XObject object;
};

// ---- Construction -----------------------------------------------------------------------------

CTevOleControl::CTevOleControl(QWidget* parent)
    : QWidget(parent), m_interfaces(std::make_unique<ComInterfaces>(this)), m_sink(new ConfigSink(this)),
      m_menuParent(static_cast<IDispatch*>(this)), m_font(CFontInfo().toFont())
{
    setAcceptDrops(true);
    watchParent();
    m_extent = QSize(2540 * 100 / GetLogPixels(nullptr).width(), 2540 * 50 / GetLogPixels(nullptr).height());
    applyExtent();
    // The configuration object is looked up at first use, when the derived control's handlers
    // are in place (AttachConfiguration).
}

CTevOleControl::~CTevOleControl()
{
    QObject::disconnect(m_parentWatch);
    // The last Release deletes with a count of 0; anything else pulls the control from under the
    // holders of its references, whose next call reaches freed memory.
    if (const ULONG held = m_refs.load(); held != 0) {
        qCCritical(lcTevOcx, "control \"%s\" deleted while %u COM references to it are held",
                   qUtf8Printable(objectName()), unsigned(held));
        Q_ASSERT_X(false, "CTevOleControl", "deleted while COM references are held");
    }
    // Guards Release calls made while the control dies (a manager or provider letting go).
    m_refs = 0x10000;
    m_sink->detach();
    if (m_config)
        m_config->Unadvise(m_sink.get());
    m_config.reset();
    if (m_pUndoManager)
        m_pUndoManager->RemoveAll(LONG(m_nUndoOwnerId), 0);
    m_pPrintHelper.reset();
    // The menu parent keeps a registered provider's reference until it is revoked.
    if (ITevContextMenu* provider = m_menuParent.provider())
        m_menuParent.Revoke(provider);
}

CTevOleControl* CTevOleControl::FromUnknown(IUnknown* object)
{
    if (!object)
        return nullptr;
    ComPtr<ITevControlObject> o;
    if (FAILED(object->QueryInterface(ITevControlObject::iid, o.putVoid())) || !o)
        return nullptr;
    return o->Control();
}

HRESULT CTevOleControl::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    IUnknown* p = nullptr;
    ComInterfaces& x = *m_interfaces;
    if (riid == IUnknown::iid || riid == IDispatch::iid)
        p = static_cast<IDispatch*>(this);
    else if (riid == IPersistStorage::iid || riid == IPersist::iid)
        p = &x.persist;
    else if (riid == IViewObject::iid || riid == IViewObject2::iid)
        p = &x.view;
    else if (riid == ISecurity::iid)
        p = &x.security;
    else if (riid == IOcxClipboard::iid)
        p = &x.clipboard;
    else if (riid == ITEVUndoManagerClient::iid)
        p = &x.undo;
    else if (riid == ITevContextMenuSite::iid)
        p = &x.menuSite;
    else if (riid == ITEVPrint::iid)
        p = &x.print;
    else if (riid == ITevOleControl::iid)
        p = &x.tevOcx;
    else if (riid == ISpecifyPropertyPages::iid)
        p = &x.pages;
    else if (riid == ITevControlObject::iid)
        p = &x.object;
    else if (riid == ITevConfigSink::iid) {
        *ppv = static_cast<ITevConfigSink*>(m_sink.get());
        m_sink->AddRef();
        return S_OK;
    }
    *ppv = p;
    if (!p)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG CTevOleControl::AddRef()
{
    return ++m_refs;
}

ULONG CTevOleControl::Release()
{
    const ULONG r = --m_refs;
    if (r == 0) {
        setParent(nullptr);
        delete this;
    }
    return r;
}

void CTevOleControl::watchParent()
{
    QObject::disconnect(m_parentWatch);
    if (QWidget* parent = parentWidget())
        m_parentWatch = connect(parent, &QObject::destroyed, this, [this] { parentDestroyed(); });
}

void CTevOleControl::parentDestroyed()
{
    // The parent announces its end before it deletes its children: a control that hosts still
    // hold leaves it and lives on until their last Release.
    if (m_refs == 0)
        return;
    hide();
    setParent(nullptr);
}

bool CTevOleControl::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        watchParent();
    return QWidget::event(event);
}

// ---- Dispatch ---------------------------------------------------------------------------------

HRESULT CTevOleControl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    if (flags & DISPATCH_PROPERTYGET) {
        if (!result)
            return E_POINTER;
        VariantClear(result);
        switch (member) {
        case DISPID_BACKCOLOR:
            result->vt = VT_I4;
            result->lVal = LONG(m_backColor);
            return S_OK;
        case DISPID_FORECOLOR:
            result->vt = VT_I4;
            result->lVal = LONG(m_foreColor);
            return S_OK;
        case DISPID_BORDERSTYLE:
            result->vt = VT_I2;
            result->iVal = m_borderStyle;
            return S_OK;
        case DISPID_APPEARANCE:
            result->vt = VT_I2;
            result->iVal = m_appearance;
            return S_OK;
        case DISPID_ENABLED:
            result->vt = VT_BOOL;
            result->boolVal = isEnabled() ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }
    if (flags & DISPATCH_PROPERTYPUT) {
        if (!params || params->cArgs != 1 || !params->rgvarg)
            return DISP_E_BADPARAMCOUNT;
        const VARIANT& in = params->rgvarg[0];
        Variant v;
        switch (member) {
        case DISPID_BACKCOLOR:
        case DISPID_FORECOLOR:
            if (FAILED(VariantChangeType(&v, &in, 0, VT_I4)))
                return DISP_E_TYPEMISMATCH;
            member == DISPID_BACKCOLOR ? SetBackColor(OLE_COLOR(v.lVal)) : SetForeColor(OLE_COLOR(v.lVal));
            return S_OK;
        case DISPID_BORDERSTYLE:
        case DISPID_APPEARANCE:
            if (FAILED(VariantChangeType(&v, &in, 0, VT_I2)))
                return DISP_E_TYPEMISMATCH;
            if (v.iVal != 0 && v.iVal != 1)
                return CTL_E_ILLEGALFUNCTIONCALL;
            member == DISPID_BORDERSTYLE ? SetBorderStyle(v.iVal) : SetAppearance(v.iVal);
            return S_OK;
        case DISPID_ENABLED:
            if (FAILED(VariantChangeType(&v, &in, 0, VT_BOOL)))
                return DISP_E_TYPEMISMATCH;
            SetEnabled(v.boolVal != VARIANT_FALSE);
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT CTevOleControl::PutProperty(DISPID id, const VARIANT& value)
{
    Variant arg(value);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params;
    params.rgvarg = &arg;
    params.cArgs = 1;
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
    return Invoke(id, DISPATCH_PROPERTYPUT, &params, nullptr);
}

HRESULT CTevOleControl::GetProperty(DISPID id, VARIANT* value)
{
    DISPPARAMS none;
    return Invoke(id, DISPATCH_PROPERTYGET, &none, value);
}

void CTevOleControl::SetBackColor(OLE_COLOR color)
{
    if (color == m_backColor)
        return;
    m_backColor = color;
    SetModifiedFlag();
    update();
}

void CTevOleControl::SetForeColor(OLE_COLOR color)
{
    if (color == m_foreColor)
        return;
    m_foreColor = color;
    SetModifiedFlag();
    update();
}

void CTevOleControl::SetAppearance(SHORT appearance)
{
    if (appearance == m_appearance)
        return;
    m_appearance = appearance;
    SetModifiedFlag();
    update();
}

void CTevOleControl::SetBorderStyle(SHORT style)
{
    if (style == m_borderStyle)
        return;
    m_borderStyle = style;
    SetModifiedFlag();
    update();
}

void CTevOleControl::SetEnabled(BOOL enabled)
{
    if ((enabled != FALSE) == isEnabled())
        return;
    setEnabled(enabled != FALSE);
    SetModifiedFlag();
}

void CTevOleControl::SetControlFont(const QFont& font)
{
    if (font == m_font)
        return;
    m_font = font;
    SetModifiedFlag();
    OnFontChanged();
}

void CTevOleControl::OnFontChanged()
{
    setFont(m_font);
    update();
}

void CTevOleControl::SetExtent(const QSize& proposed)
{
    QSize himetric = proposed;
    OnSetExtent(himetric);
    if (himetric.width() <= 0 || himetric.height() <= 0 || himetric == m_extent)
        return;
    m_extent = himetric;
    SetModifiedFlag();
    applyExtent();
}

void CTevOleControl::applyExtent()
{
    const QSize ppi = GetLogPixels(nullptr);
    m_applyingExtent = true;
    resize(int(std::lround(double(m_extent.width()) * ppi.width() / 2540.0)),
           int(std::lround(double(m_extent.height()) * ppi.height() / 2540.0)));
    m_applyingExtent = false;
}

void CTevOleControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_applyingExtent)
        return;
    const QSize ppi = GetLogPixels(nullptr);
    const QSize ext(int(std::lround(2540.0 * width() / ppi.width())),
                    int(std::lround(2540.0 * height() / ppi.height())));
    if (ext != m_extent) {
        m_extent = ext;
        SetModifiedFlag();
    }
}

// ---- Persistence ------------------------------------------------------------------------------

void CTevOleControl::DoPropExchange(CPropExchange* px)
{
    if (m_nExtentLock == 0) {
        LONG cx = m_extent.width(), cy = m_extent.height();
        PX_Long(px, QStringLiteral("_ExtentX"), cx, m_extent.width());
        PX_Long(px, QStringLiteral("_ExtentY"), cy, m_extent.height());
        if (px->IsLoading() && cx > 0 && cy > 0 && QSize(cx, cy) != m_extent) {
            m_extent = QSize(cx, cy);
            applyExtent();
        }
    }
    PX_Short(px, QStringLiteral("Appearance"), m_appearance, 0);
    PX_Short(px, QStringLiteral("BorderStyle"), m_borderStyle, 0);
    PX_Color(px, QStringLiteral("BackColor"), m_backColor, 0x80000005);
    PX_Color(px, QStringLiteral("ForeColor"), m_foreColor, 0x80000008);
    BOOL enabled = isEnabled();
    PX_Bool(px, QStringLiteral("Enabled"), enabled, TRUE);
    if (px->IsLoading())
        setEnabled(enabled != FALSE);
    const bool fontOk = PX_Font(px, QStringLiteral("Font"), m_font, defaultControlFont());
    if (px->IsLoading() && fontOk)
        OnFontChanged();
}

QFont CTevOleControl::defaultControlFont()
{
    CFontInfo info;
    GetDefaultFont(info);
    return info.toFont();
}

void CTevOleControl::OnResetState()
{
    CPropExchange defaults(true);
    DoPropExchange(&defaults);
    RemoveAllUndoRedoTasks();
    GetDefaultConfiguration();
}

HRESULT CTevOleControl::frameworkInitNew(IStorage*)
{
    AttachConfiguration();
    OnResetState();
    SetModifiedFlag(false);
    return S_OK;
}

HRESULT CTevOleControl::frameworkLoad(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    AttachConfiguration();
    CPropExchange px(true);
    const HRESULT hr = px.readFrom(storage);
    if (FAILED(hr)) {
        const QString text = QStringLiteral("The control's properties in \"%1\" cannot be read: %2")
                                 .arg(DescribeStorageElement(storage), StorageErrorText(hr));
        qCWarning(lcTevOcx, "%s", qUtf8Printable(text));
        return ReportError(hr, text, QStringLiteral("TevOcx"));
    }
    OnResetState();
    DoPropExchange(&px);
    SetModifiedFlag(false);
    return S_OK;
}

HRESULT CTevOleControl::frameworkSave(IStorage* storage, BOOL sameAsLoad)
{
    if (!storage)
        return E_POINTER;
    CPropExchange px(false);
    DoPropExchange(&px);
    const HRESULT hr = px.writeTo(storage);
    if (FAILED(hr))
        return ReportError(hr,
                           QStringLiteral("The control's properties cannot be written to \"%1\": %2")
                               .arg(DescribeStorageElement(storage), StorageErrorText(hr)),
                           QStringLiteral("TevOcx"));
    if (sameAsLoad)
        SetModifiedFlag(false);
    return hr;
}

HRESULT CTevOleControl::SetHelpFile(const char* path)
{
    CTevControlModule* module = GetControlModule();
    if (!module)
        return E_FAIL;
    module->helpFile = path ? QString::fromUtf8(path) : QString();
    return S_OK;
}

HRESULT CTevOleControl::GetHelpFile(char* buffer, UINT size) const
{
    const CTevControlModule* module = GetControlModule();
    if (!module)
        return E_FAIL;
    if (!buffer || size == 0)
        return E_INVALIDARG;
    const QByteArray path = module->helpFile.toUtf8();
    qsizetype n = std::min<qsizetype>(path.size(), qsizetype(size) - 1);
    // A cut path ends on a whole UTF-8 character.
    while (n > 0 && n < path.size() && (uchar(path[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buffer, path.constData(), size_t(n));
    buffer[n] = '\0';
    return n < path.size() ? S_FALSE : S_OK;
}

// ---- Drawing ----------------------------------------------------------------------------------

QSize CTevOleControl::GetLogPixels(const QPaintDevice* device)
{
    if (device)
        return QSize(device->logicalDpiX(), device->logicalDpiY());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return QSize(qRound(screen->logicalDotsPerInchX()), qRound(screen->logicalDotsPerInchY()));
    return QSize(96, 96);
}

static bool isPrinterDevice(const QPaintDevice* device)
{
    // Printers and PDF writers are paged devices.
    return dynamic_cast<const QPagedPaintDevice*>(device) != nullptr;
}

HRESULT CTevOleControl::DrawTo(QPainter* painter, const QRect& bounds, QPaintDevice* target)
{
    if (!painter || !painter->isActive())
        return E_INVALIDARG;
    CDC dc;
    dc.painter = painter;
    dc.attrib = target ? target : painter->device();
    // A given target device, or a printer as the output, marks the drawing as printing.
    dc.printing = target != nullptr || isPrinterDevice(painter->device());
    QRect rc = bounds;
    OnDrawContent(dc, rc);
    return S_OK;
}

void CTevOleControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CDC dc;
    dc.painter = &painter;
    dc.attrib = this;
    QRect rc = rect();
    OnDrawContent(dc, rc);
}

void CTevOleControl::OnDrawContent(CDC& dc, QRect& rc)
{
    dc.painter->save();
    QRegion rgn;
    try {
        ODC_DrawBorders(dc, rc);
        ODC_PrepDC(dc, rc);
        QPaintDevice* previous = ODC_SetAttribDC(dc, rc);
        if (ODC_SetupClipRgn(rgn, dc, rc))
            dc.painter->setClipRegion(rgn, Qt::IntersectClip);
        ODC_OnDraw(dc, rc);
        ODC_ResetAttribDC(previous, dc, rc);
    } catch (...) {
        dc.painter->restore();
        throw;
    }
    dc.painter->restore();
}

void CTevOleControl::ODC_DrawBorders(CDC& dc, QRect& rc)
{
    if (!dc.printing)
        DrawBorders(dc, rc);
}

void CTevOleControl::ODC_PrepDC(CDC& dc, QRect& rc)
{
    if (!dc.printing)
        return;
    if (dc.attrib == dc.output())
        PrepareToPrint(dc, rc);
    else
        PrepareToPreview(dc, rc);
}

QPaintDevice* CTevOleControl::ODC_SetAttribDC(CDC& dc, QRect&)
{
    return std::exchange(dc.attrib, dc.output());
}

void CTevOleControl::ODC_ResetAttribDC(QPaintDevice* previous, CDC& dc, QRect&)
{
    dc.attrib = previous;
}

bool CTevOleControl::ODC_SetupClipRgn(QRegion& rgn, CDC&, QRect& rc)
{
    rgn = QRegion(rc);
    return true;
}

void CTevOleControl::ODC_OnDraw(CDC& dc, QRect& rc)
{
    OnDraw(dc, rc, rc);
}

void CTevOleControl::OnDraw(CDC& dc, const QRect& rc, const QRect&)
{
    Erase(dc, rc, false);
}

// Scales the painter so that a logical unit is a screen pixel on the device, keeping rc on the
// same device area.
static void scaleToScreenUnits(CDC& dc, QRect& rc, const QSize& devicePpi)
{
    const QSize screen = CTevOleControl::GetLogPixels(nullptr);
    const QRectF device = dc.painter->worldTransform().mapRect(QRectF(rc));
    dc.painter->scale(double(devicePpi.width()) / screen.width(),
                      double(devicePpi.height()) / screen.height());
    rc = dc.painter->worldTransform().inverted().mapRect(device).toAlignedRect();
}

void CTevOleControl::PrepareToPrint(CDC& dc, QRect& rc)
{
    scaleToScreenUnits(dc, rc, GetLogPixels(dc.attrib));
}

void CTevOleControl::PrepareToPreview(CDC& dc, QRect& rc)
{
    // The output shows the printer's page at its own resolution.
    scaleToScreenUnits(dc, rc, GetLogPixels(dc.output()));
}

void CTevOleControl::DrawBorders(CDC& dc, QRect& rc)
{
    if (m_borderStyle != 1)
        return;
    QPainter& p = *dc.painter;
    const bool threeD = m_appearance == 1;
    if (threeD) {
        // A sunken edge: dark above and left, light below and right, two pixels deep.
        const QColor dark = GetSysColor(COLOR_3DSHADOW), darker = GetSysColor(COLOR_3DDKSHADOW);
        const QColor light = GetSysColor(COLOR_3DHIGHLIGHT), face = GetSysColor(COLOR_3DLIGHT);
        const QColor outer[2] = {dark, light}, inner[2] = {darker, face};
        for (const QColor* c : {outer, inner}) {
            p.setPen(c[0]);
            p.drawLine(rc.topLeft(), rc.topRight());
            p.drawLine(rc.topLeft(), rc.bottomLeft());
            p.setPen(c[1]);
            p.drawLine(rc.bottomLeft(), rc.bottomRight());
            p.drawLine(rc.topRight(), rc.bottomRight());
            rc.adjust(1, 1, -1, -1);
        }
    } else {
        p.setPen(GetSysColor(COLOR_WINDOWFRAME));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rc.adjusted(0, 0, -1, -1));
        rc.adjust(1, 1, -1, -1);
    }
}

void CTevOleControl::Erase(CDC& dc, const QRect& rc, bool outline)
{
    QPainter& p = *dc.painter;
    p.save();
    p.setPen(outline ? QPen(Qt::black) : QPen(Qt::NoPen));
    p.setBrush(TranslateColor(m_backColor));
    p.drawRect(outline ? rc.adjusted(0, 0, -1, -1) : rc);
    p.restore();
}

void CTevOleControl::OnSuperclassPaint(CDC& dc, const QRect& rc)
{
    render(dc.painter, rc.topLeft(), QRegion(), QWidget::DrawChildren);
}

void CTevOleControl::DoSuperclassPaintEx(CDC& dc, const QRect& rc)
{
    const QFont previousFont = dc.painter->font();
    dc.painter->setFont(m_font);
    // The widgets lay themselves out for rc's size while they are drawn; the extent stays.
    const QSize previous = size();
    m_applyingExtent = true;
    resize(rc.size());
    m_applyingExtent = false;
    dc.painter->save();
    OnSuperclassPaint(dc, rc);
    dc.painter->restore();
    m_applyingExtent = true;
    resize(previous);
    m_applyingExtent = false;
    dc.painter->setFont(previousFont);
}

void CTevOleControl::SetPrintHelper(std::unique_ptr<CPrintHelper> helper)
{
    m_pPrintHelper = std::move(helper);
}

LONG CTevOleControl::SetCtrlStartRow(CDC& dc, LONG row)
{
    return m_pPrintHelper ? m_pPrintHelper->SetStartRow(dc, row) : E_NOTIMPL;
}

LONG CTevOleControl::GetCtrlRemainingLength(CDC& dc, LONG* remaining)
{
    if (!m_pPrintHelper)
        return E_NOTIMPL;
    QRect rect;
    GetPrintRect(dc, rect);
    return m_pPrintHelper->GetCtrlRemainingLength(dc, rect, remaining);
}

LONG CTevOleControl::SetCtrlPrintRange(CDC& dc)
{
    if (!m_pPrintHelper)
        return E_NOTIMPL;
    QRect rect;
    GetPrintRect(dc, rect);
    // Device units of the painter to its logical units, each edge truncated toward zero.
    if (dc.painter) {
        const QTransform t = dc.painter->worldTransform();
        if (t.m11() != 0 && t.m22() != 0) {
            const double sx = 1.0 / t.m11(), sy = 1.0 / t.m22();
            const int l = int(std::trunc(rect.left() * sx)), r = int(std::trunc((rect.right() + 1) * sx));
            const int tp = int(std::trunc(rect.top() * sy)), b = int(std::trunc((rect.bottom() + 1) * sy));
            rect = QRect(QPoint(l, tp), QPoint(r - 1, b - 1));
        }
    }
    return m_pPrintHelper->SetCtrlPrintRange(dc, rect);
}

LONG CTevOleControl::GetCtrlPrintRange(LONG& first, LONG& last)
{
    return m_pPrintHelper ? m_pPrintHelper->GetCtrlPrintRange(first, last) : E_NOTIMPL;
}

BOOL CTevOleControl::GetPrintRect(CDC&, QRect& rect)
{
    rect = this->rect();
    return TRUE;
}

// ---- Undo -------------------------------------------------------------------------------------

CTevOleControl::URActive::URActive(CTevOleControl& control)
    : m_control(control), m_raised(control.ActivateUndoRedo(TRUE) != FALSE)
{
}

CTevOleControl::URActive::~URActive()
{
    if (m_raised)
        m_control.ActivateUndoRedo(FALSE);
}

BOOL CTevOleControl::ActivateUndoRedo(int activate)
{
    if (activate) {
        if (m_nUndoActive == 0xFFFFFFFFu)
            return FALSE;
        ++m_nUndoActive;
        return TRUE;
    }
    if (m_nUndoActive == 0)
        return FALSE;
    --m_nUndoActive;
    return TRUE;
}

HRESULT CTevOleControl::InitUndoRedo(ITEVUndoManager* manager, UINT ownerId)
{
    m_pUndoManager = manager;
    m_nUndoOwnerId = ownerId;
    return S_OK;
}

HRESULT CTevOleControl::GetUndoMgr(ITEVUndoManager** manager)
{
    if (!manager)
        return E_POINTER;
    *manager = nullptr;
    if (!m_pUndoManager)
        return E_NOINTERFACE;
    return m_pUndoManager->QueryInterface(ITEVUndoManager::iid, reinterpret_cast<void**>(manager));
}

HRESULT CTevOleControl::AddUndoTask(TevUtil::CTevUndoRedoTask* task)
{
    if (!task)
        return E_FAIL;
    if (!task->IsValid()) {
        task->Release();
        return E_FAIL;
    }
    // The task's own reference goes with the interface.
    return AddUndoTask(static_cast<ITEVUndoRedo*>(*task));
}

HRESULT CTevOleControl::AddUndoTask(ITEVUndoRedo* task)
{
    if (!task)
        return E_FAIL;
    const ComPtr<ITEVUndoRedo> taken = ComPtr<ITEVUndoRedo>::attach(task); // the caller's reference
    ComPtr<ITEVUndoManager> manager;
    const HRESULT hr = GetUndoMgr(manager.put());
    return SUCCEEDED(hr) ? manager->AddTask(LONG(m_nUndoOwnerId), task, 0) : hr;
}

HRESULT CTevOleControl::RemoveAllUndoRedoTasks()
{
    ComPtr<ITEVUndoManager> manager;
    const HRESULT hr = GetUndoMgr(manager.put());
    return SUCCEEDED(hr) ? manager->RemoveAll(LONG(m_nUndoOwnerId), 0) : hr;
}

// ---- Clipboard, drag and drop -----------------------------------------------------------------

BOOL CTevOleControl::IsEnabled(OcxClipOp op) const
{
    if (!IsImplemented(op))
        return FALSE;
    switch (op) {
    case OcxCopy:
    case OcxCut:
    case OcxPaste:
        return IsTokenEnabled(kClipboardRight);
    case OcxSelectAll:
        return TRUE;
    }
    return FALSE;
}

BOOL CTevOleControl::CacheData(QMimeData* data, int) const
{
    if (!data)
        return FALSE;
    auto* self = const_cast<CTevOleControl*>(this);
    ILockBytes* bytes = nullptr;
    HRESULT hr = TevUtil::SaveToLockBytes(static_cast<IDispatch*>(self), bytes, TRUE);
    if (FAILED(hr) || !bytes)
        return FALSE;
    QByteArray content;
    hr = GetHGlobalFromILockBytes(bytes, &content);
    bytes->Release();
    if (FAILED(hr))
        return FALSE;
    data->setData(EmbeddedObjectMimeType(), content);
    return TRUE;
}

BOOL CTevOleControl::DoCopy(int option)
{
    auto data = std::make_unique<QMimeData>();
    try {
        if (!CacheData(data.get(), option))
            return FALSE;
    } catch (...) {
        return FALSE;
    }
    // The data is rendered already: it outlives the control on the clipboard.
    QGuiApplication::clipboard()->setMimeData(data.release());
    return TRUE;
}

Qt::DropAction CTevOleControl::DoDragDrop(Qt::DropActions actions, int option)
{
    auto* data = new QMimeData;
    if (!CacheData(data, option)) {
        delete data;
        return Qt::IgnoreAction;
    }
    QDrag* drag = new QDrag(this);
    drag->setMimeData(data);
    return drag->exec(actions);
}

Qt::DropAction CTevOleControl::OnDragEnter(const QMimeData* data, Qt::KeyboardModifiers keys,
                                           const QPoint& pt)
{
    return OnDragOver(data, keys, pt);
}

Qt::DropAction CTevOleControl::OnDragOver(const QMimeData*, Qt::KeyboardModifiers, const QPoint&)
{
    return Qt::IgnoreAction;
}

void CTevOleControl::dragEnterEvent(QDragEnterEvent* event)
{
    const Qt::DropAction a = OnDragEnter(event->mimeData(), event->modifiers(), event->position().toPoint());
    if (a == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(a);
    event->accept();
}

void CTevOleControl::dragMoveEvent(QDragMoveEvent* event)
{
    const Qt::DropAction a = OnDragOver(event->mimeData(), event->modifiers(), event->position().toPoint());
    if (a == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(a);
    event->accept();
}

void CTevOleControl::dragLeaveEvent(QDragLeaveEvent*)
{
    OnDragLeave();
}

void CTevOleControl::dropEvent(QDropEvent* event)
{
    const QPoint pt = event->position().toPoint();
    const int r = OnDropEx(event->mimeData(), event->dropAction(), event->possibleActions(), pt);
    bool done = false;
    if (r == -1)
        done = OnDrop(event->mimeData(), event->dropAction(), pt) != FALSE;
    else
        done = r != Qt::IgnoreAction;
    event->setAccepted(done);
}

// ---- Context menu -----------------------------------------------------------------------------

HRESULT CTevOleControl::RegisterContextMenu(ITevContextMenu* provider)
{
    return m_menuParent.Register(provider);
}

HRESULT CTevOleControl::RevokeContextMenu(ITevContextMenu* provider)
{
    return m_menuParent.Revoke(provider);
}

void CTevOleControl::DoContainerCommand(UINT id)
{
    m_menuParent.InvokeCommand(id);
}

void CTevOleControl::UpdateContainerCmdUI(CCmdUI* cmdUI)
{
    m_menuParent.UpdateCmdUI(cmdUI);
}

bool CTevOleControl::LoadContextMenu(UINT, QMenu&)
{
    return false;
}

bool CTevOleControl::GetContextMenu(QMenu& menu, const QPoint& pt)
{
    const UINT id = GetContextMenuID(pt);
    if (id != 0 && m_bContextMenu) {
        bool loaded = false;
        {
            Platform::Resources::ResourceScope scope(
                m_language ? m_language : Platform::Resources::currentResourceHandle());
            loaded = LoadContextMenu(id, menu);
        }
        if (!loaded)
            return false;
        FilterContextMenu(&menu);
        m_menuParent.QueryContextMenu(&menu, UINT(-1));
        return true;
    }
    m_menuParent.QueryContextMenu(&menu, UINT(-1));
    return !menu.actions().isEmpty();
}

namespace {


void collectActions(QMenu* menu, QList<QAction*>& out)
{
    for (QAction* a : menu->actions()) {
        if (a->menu())
            collectActions(a->menu(), out);
        else if (!a->isSeparator())
            out.append(a);
    }
}

} // namespace

void CTevOleControl::DoContextMenu(QPoint& pt)
{
    if (pt == QPoint(-1, -1))
        pt = mapToGlobal(QPoint(0, 0));
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!GetContextMenu(*menu, mapFromGlobal(pt))) {
        delete menu;
        return;
    }
    QList<QAction*> actions;
    collectActions(menu, actions);
    for (QAction* a : actions) {
        const UINT id = TevUtil::ContextMenuCommandId(a);
        if (id >= kFirstProviderCommand && id <= kLastProviderCommand) {
            CActionCmdUI ui(a, id);
            UpdateContainerCmdUI(&ui);
            QString tip;
            if (GetMessageString(id, tip))
                a->setStatusTip(tip);
        }
    }
    connect(menu, &QMenu::triggered, this, [this](QAction* a) {
        const UINT id = TevUtil::ContextMenuCommandId(a);
        if (id >= kFirstProviderCommand && id <= kLastProviderCommand)
            DoContainerCommand(id);
        else if (id != 0)
            OnMenuCommand(id);
    });
    menu->popup(pt);
}

void CTevOleControl::contextMenuEvent(QContextMenuEvent* event)
{
    QPoint pt = event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : event->globalPos();
    DoContextMenu(pt);
    event->accept();
}

void CTevOleControl::OnSetClientSite(LCID ambientLocale)
{
    // Kept for the life of the process by the lookup; never freed here.
    if (Platform::Resources::ResourceHandle language =
            TevUtil::GetResourceHandle(GetControlClassID(), ambientLocale))
        m_language = language;
}

bool CTevOleControl::GetMessageString(UINT id, QString& text) const
{
    if (m_language && Platform::Resources::loadString(m_language, id, text))
        return true;
    if (id >= kFirstProviderCommand && id <= kLastProviderCommand && m_menuParent.GetCommandString(id, text))
        return true;
    return Platform::Resources::loadString(id, text);
}

bool CTevOleControl::MaybeRemoveItem(QMenu* menu, UINT command, UINT item)
{
    return MaybeRemoveItem(menu, command, item, GetMenuParent());
}

bool CTevOleControl::MaybeRemoveItem(QMenu* menu, UINT command, UINT item,
                                     TevUtil::CContextMenuParent& parent)
{
    if (!menu || parent.FilterItem(command))
        return false;
    QList<QAction*> actions;
    collectActions(menu, actions);
    for (QAction* a : actions) {
        if (TevUtil::ContextMenuCommandId(a) == item) {
            a->deleteLater();
            if (QMenu* owner = qobject_cast<QMenu*>(a->parent()))
                owner->removeAction(a);
            menu->removeAction(a);
            return true;
        }
    }
    return false;
}

// ---- Rights -----------------------------------------------------------------------------------

BOOL CTevOleControl::ReInitRights()
{
    m_tokenMap.reset();
    return InitRights();
}

BOOL CTevOleControl::GetRights(SECURITY_TOKEN*& tokens, int& count)
{
    AttachConfiguration();
    if (!m_bConfigRead)
        GetDefaultConfiguration();
    tokens = nullptr;
    count = 0;
    if (!HasSecurity())
        return FALSE;
    count = m_tokenMap.size();
    if (count == 0)
        return FALSE;
    tokens = TevUtil::CTevTokenMap::AllocateTokens(count);
    if (!tokens)
        return FALSE;
    m_tokenMap.UnmapTokens(tokens, count);
    return TRUE;
}

BOOL CTevOleControl::SetRights(SECURITY_TOKEN* tokens, int count)
{
    m_tokenMap.reset();
    if (tokens && count > 0)
        m_tokenMap.MapTokens(tokens, count);
    return TRUE;
}

BOOL CTevOleControl::IsTokenEnabled(UINT id) const
{
    const_cast<CTevOleControl*>(this)->AttachConfiguration();
    if (!HasSecurity())
        return TRUE;
    const TevUtil::CTevSecurityToken* token = m_tokenMap.Find(id);
    return token ? token->m_bEnabled : FALSE;
}

// ---- Configuration ----------------------------------------------------------------------------

CTevOleControl::CFontInfo::CFontInfo(const QString& face, UINT pointSize)
    : faceName(face.isEmpty() ? QStringLiteral("Arial") : face), points(pointSize ? pointSize : 8)
{
    Variant item;
    if (!CfgGetItem(TevUtil::TEVCFG_DEFAULTFONT, item) || item.vt != VT_BSTR)
        return;
    const TevUtil::CDelimStr list(QStringFromBSTR(item.bstrVal));
    const QString f = list[0];
    if (!f.isEmpty())
        faceName = f;
    bool ok = false;
    const uint p = list[1].trimmed().toUInt(&ok, 10);
    if (ok && p != 0)
        points = p;
}

QFont CTevOleControl::CFontInfo::toFont() const
{
    QFont f(faceName);
    f.setPointSize(int(points));
    f.setWeight(QFont::Weight(std::clamp<int>(weight, 1, 1000)));
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeThrough);
    return f;
}

bool CTevOleControl::CfgGetItem(UINT id, VARIANT& value)
{
    ComPtr<ITevConfig> config = ComPtr<ITevConfig>::attach(TevUtil::TevGetConfigObject(nullptr));
    if (!config)
        return false;
    VariantClear(&value);
    return SUCCEEDED(config->GetItem(id, &value));
}

void CTevOleControl::AttachConfiguration()
{
    if (m_config)
        return;
    ComPtr<ITevConfig> config = ComPtr<ITevConfig>::attach(TevUtil::TevGetConfigObject(nullptr));
    if (!config || FAILED(config->Advise(m_sink.get())))
        return;
    m_config = config;
    // Whatever the control ran on until now were its defaults; the object's settings count now.
    ConfigItemChanged(TevUtil::TEVCFG_SECURITY);
    ConfigItemChanged(TevUtil::TEVCFG_HELPFILE);
}

HRESULT CTevOleControl::ConfigItemChanged(UINT id)
{
    switch (id) {
    case TevUtil::TEVCFG_CHANGED:
        OnCfgUnknown();
        break;
    case TevUtil::TEVCFG_INTERNATIONAL:
        OnCfgInternational();
        break;
    case TevUtil::TEVCFG_SYSCOLORS:
        OnCfgSysColors();
        break;
    case TevUtil::TEVCFG_HELPFILE:
        OnCfgHelpfile();
        break;
    case TevUtil::TEVCFG_SECURITY:
        OnCfgSecurity();
        break;
    case TevUtil::TEVCFG_GLP:
        OnCfgGLP();
        break;
    case TevUtil::TEVCFG_DEFAULTFONT:
        OnCfgDefaultFont();
        break;
    default:
        OnCfgOther(id);
        break;
    }
    return S_OK;
}

void CTevOleControl::GetDefaultConfiguration()
{
    // Set first: a handler that reaches GetRights must not read the configuration again.
    m_bConfigRead = true;
    ConfigItemChanged(TevUtil::TEVCFG_SECURITY);
    ConfigItemChanged(TevUtil::TEVCFG_DEFAULTFONT);
    ConfigItemChanged(TevUtil::TEVCFG_HELPFILE);
}

void CTevOleControl::GetDefaultFont(CFontInfo& info)
{
    info = CFontInfo();
}

bool CTevOleControl::OnCfgSysColors()
{
    update();
    return true;
}

bool CTevOleControl::OnCfgHelpfile()
{
    Variant item;
    if (!CfgGetItem(TevUtil::TEVCFG_HELPFILE, item) || item.vt != VT_BSTR)
        return false;
    SetHelpFile(QStringFromBSTR(item.bstrVal).toUtf8().constData());
    return true;
}

bool CTevOleControl::OnCfgSecurity()
{
    Variant item;
    if (!CfgGetItem(TevUtil::TEVCFG_SECURITY, item) || item.vt != VT_BOOL)
        return false;
    if (item.boolVal != VARIANT_TRUE)
        m_bHasSecurity = FALSE;
    else if (!m_bHasSecurity)
        m_bHasSecurity = ReInitRights();
    return true;
}

bool CTevOleControl::OnCfgDefaultFont()
{
    if (!m_bDefaultFont)
        return false;
    CFontInfo info;
    GetDefaultFont(info);
    const QFont font = info.toFont();
    const bool modified = m_bModified;
    m_font = font;
    OnFontChanged();
    // A configured default is not a change of the user's.
    m_bModified = modified;
    return true;
}

void CTevOleControl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    AttachConfiguration();
}

// ---- Property pages ---------------------------------------------------------------------------

bool CTevOleControl::IncludePropPage(const GUID& page) const
{
    if (page == CLSID_StockFontPage)
        return m_bShowFontPage;
    return true;
}

HRESULT CTevOleControl::GetPropPageIDs(CAUUID* pages) const
{
    if (!pages)
        return E_POINTER;
    const GUID* const* raw = GetRawPropPageIDs();
    if (!raw)
        return S_OK;
    std::vector<GUID> kept;
    for (const GUID* const* p = raw; *p; ++p)
        if (IncludePropPage(**p))
            kept.push_back(**p);
    if (kept.empty())
        return S_OK;
    auto* out = static_cast<GUID*>(CoTaskMemAlloc(kept.size() * sizeof(GUID)));
    if (!out)
        return E_OUTOFMEMORY;
    std::copy(kept.begin(), kept.end(), out);
    pages->pElems = out;
    pages->cElems = ULONG(kept.size());
    return S_OK;
}

void CTevOleControl::PropPageHook(int, int) {}

QImage CTevOleControl::GetPictureProperty(DISPID) const
{
    return {};
}

bool CTevOleControl::SetPictureProperty(DISPID, const QImage&)
{
    return false;
}

QList<CTevOleControl::ColorProperty> CTevOleControl::GetColorProperties() const
{
    return {{DISPID_BACKCOLOR, QStringLiteral("BackColor"), tr("Background color")},
            {DISPID_FORECOLOR, QStringLiteral("ForeColor"), tr("Text color")}};
}

} // namespace TevOcx
