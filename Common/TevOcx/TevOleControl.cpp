// The control base: construction, COM identity, the stock properties and the extent. Its other
// concerns live beside it: TevOleControlPersist, -Draw, -Undo, -Clipboard, -Menu, -Rights, -Pages.
#include "Common/TevOcx/ControlExtent.h"
#include "Common/TevOcx/FontDispatch.h"
#include "Common/TevOcx/TevOleControlParts.h"

#include <QResizeEvent>

#include <cmath>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTevOcx, "orvexa.tevocx")

namespace TevOcx {

using Platform::Com::Variant;

// Lower-cases the name and turns blanks into hyphens: "Embedded Object" becomes
// "application/x-orvexa-embedded-object". Names that differ only in case therefore share one type.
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

// ---- Construction -----------------------------------------------------------------------------

CTevOleControl::CTevOleControl(QWidget* parent)
    : QWidget(parent), m_interfaces(std::make_unique<ComInterfaces>(this)), m_sink(new ConfigSink(this)),
      m_menuParent(static_cast<IDispatch*>(this)), m_font(CFontInfo().toFont())
{
    setAcceptDrops(true);
    // The parent given to the base constructor does not reach this class's event(), so the first
    // watch is set up by hand.
    watchParent();
    // The starting size is 100 by 50 pixels, kept in HIMETRIC with 2540 units to the inch. At 96
    // pixels per inch that is 2645 by 1322, which applyExtent rounds back to 100 by 50.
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
    // The sink is detached before the configuration lets go of it, and m_sink still holds it at
    // that point because Unadvise needs the pointer.
    m_sink->detach();
    if (m_config)
        m_config->Unadvise(m_sink.get());
    m_config.reset();
    DropUndoTasks();
    m_pPrintHelper.reset();
    // The menu parent keeps a registered provider's reference until it is revoked.
    if (ITevContextMenu* provider = m_menuParent.provider())
        m_menuParent.Revoke(provider);
}

// The pointer returned carries no reference: the one taken by the query is released on return, so
// the caller must keep object alive while using the control.
CTevOleControl* CTevOleControl::FromUnknown(IUnknown* object)
{
    if (!object)
        return nullptr;
    ComPtr<ITevControlObject> o;
    if (FAILED(object->QueryInterface(ITevControlObject::iid, o.putVoid())) || !o)
        return nullptr;
    return o->Control();
}

// The control hands out the parts of m_interfaces as its other interfaces, but the reference is
// counted on the control itself. IUnknown and IDispatch give the same pointer, as COM identity
// requires. The configuration sink is the exception: it is an object of its own with its own
// count, so its branch returns before the common AddRef.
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
    // *ppv is already null here, as COM asks of a failed query.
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
    // The count is kept in a local because the object may be gone by the return. The control
    // leaves its parent before it is deleted, while its own event() can still handle the change.
    const ULONG r = --m_refs;
    if (r == 0) {
        setParent(nullptr);
        delete this;
    }
    return r;
}

void CTevOleControl::watchParent()
{
    // The old connection goes first, so at most one parent is watched and a former parent's end no
    // longer affects the control.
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
    // A widget without a parent is a top-level window, so the control is hidden before it leaves.
    hide();
    setParent(nullptr);
}

bool CTevOleControl::event(QEvent* event)
{
    // ParentChange arrives when the new parent is already set, so watchParent connects to the
    // right one.
    if (event->type() == QEvent::ParentChange)
        watchParent();
    return QWidget::event(event);
}

// ---- Dispatch ---------------------------------------------------------------------------------

HRESULT CTevOleControl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // A get is tested before a put, so flags that combine it with a method call are answered as a
    // get.
    if (flags & DISPATCH_PROPERTYGET) {
        if (!result)
            return E_POINTER;
        // Clearing frees what the variant held, so the caller must pass an initialised one. After
        // an unknown member it is left empty.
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
        case DISPID_FONT:
            result->vt = VT_DISPATCH;
            // detach() passes the font object's reference to the caller, who has to release it.
            result->pdispVal = MakeFontDispatch(m_font).detach();
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }
    if (flags & DISPATCH_PROPERTYPUT) {
        // A put takes exactly one argument, the new value. Each case converts it first, so a value
        // of the wrong type leaves the control unchanged.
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
            // The range is checked only here; SetBorderStyle and SetAppearance store whatever they
            // are given. A 2 is refused with CTL_E_ILLEGALFUNCTIONCALL.
            if (v.iVal != 0 && v.iVal != 1)
                return CTL_E_ILLEGALFUNCTIONCALL;
            member == DISPID_BORDERSTYLE ? SetBorderStyle(v.iVal) : SetAppearance(v.iVal);
            return S_OK;
        case DISPID_ENABLED:
            if (FAILED(VariantChangeType(&v, &in, 0, VT_BOOL)))
                return DISP_E_TYPEMISMATCH;
            SetEnabled(v.boolVal != VARIANT_FALSE);
            return S_OK;
        case DISPID_FONT: {
            // Some callers pass the object inside a variant by reference, so one such level is
            // unwrapped. Either object type will do, as both pointers share the variant's union,
            // and the null test on punkVal covers both.
            const VARIANT& font = in.vt == (VT_BYREF | VT_VARIANT) && in.pvarVal ? *in.pvarVal : in;
            if ((font.vt != VT_DISPATCH && font.vt != VT_UNKNOWN) || !font.punkVal)
                return DISP_E_TYPEMISMATCH;
            ComPtr<IDispatch> object;
            if (FAILED(font.punkVal->QueryInterface(IDispatch::iid, object.putVoid())))
                return DISP_E_TYPEMISMATCH;
            // The font is read into a local first, so an object that cannot be read as a font
            // leaves the control's own in place.
            QFont chosen;
            if (!ReadFontDispatch(object.get(), chosen))
                return CTL_E_ILLEGALFUNCTIONCALL;
            SetControlFont(chosen);
            return S_OK;
        }
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }
    // Flags with neither a get nor a put, such as a plain method call, end here.
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT CTevOleControl::PutProperty(DISPID id, const VARIANT& value)
{
    // The call goes through Invoke, so a value set from code gets the same conversion and range
    // checks as one set by a host. It works on a copy, named DISPID_PROPERTYPUT as Automation
    // expects of a put.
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
    // Setting the same value again must not mark the control modified or repaint it; the setters
    // below keep the same rule.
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
    // A BOOL may be any non-zero number, so it is reduced to true or false before the comparison;
    // 5 and TRUE count as equal.
    if ((enabled != FALSE) == isEnabled())
        return;
    setEnabled(enabled != FALSE);
    SetModifiedFlag();
}

void CTevOleControl::SetControlFont(const QFont& font)
{
    if (font == m_font)
        return;
    // Stored before OnFontChanged runs, since that takes the new font from m_font.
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
    // OnSetExtent gets the size by reference and may change it. The bound is applied afterwards,
    // so its result is limited too; a side of zero or less, or the extent already held, then
    // changes nothing.
    OnSetExtent(himetric);
    himetric = BoundedExtent(himetric);
    if (himetric.width() <= 0 || himetric.height() <= 0 || himetric == m_extent)
        return;
    m_extent = himetric;
    SetModifiedFlag();
    applyExtent();
}

void CTevOleControl::applyExtent()
{
    const QSize ppi = GetLogPixels(nullptr);
    // resize() may call resizeEvent before it returns, and the flag stops that from computing the
    // extent back from whole pixels. At 96 pixels per inch 2600 becomes 98 pixels, which would
    // come back as 2593.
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
    // A resize that did not come from applyExtent sets the extent from the widget's pixels: 200
    // pixels at 96 per inch give 5292. The control is marked modified only when that differs from
    // the stored extent.
    const QSize ppi = GetLogPixels(nullptr);
    const QSize ext(int(std::lround(2540.0 * width() / ppi.width())),
                    int(std::lround(2540.0 * height() / ppi.height())));
    if (ext != m_extent) {
        m_extent = ext;
        SetModifiedFlag();
    }
}

} // namespace TevOcx
