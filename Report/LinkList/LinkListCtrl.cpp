/*
 * Keeps the links offered for a report object, the selection among them and the object's position,
 * size and page size. A host pushes these in through ITEVOCXLink, which LinkPart forwards to the
 * control, while automation clients go through Invoke and the property setters. The setters mark
 * the control as modified and emit signals that carry the change to the host. While UpdateLink
 * runs, m_updating holds back sizeChanged, so the host does not hear its own values as a change.
 * Of the control's own state, DoPropExchange stores PrintEvery alone.
 */
#include "Report/LinkList/LinkListCtrl.h"

#include "Common/TevOcx/PropExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Com/Activation.h"
#include "Report/LinkList/LinkListPages.h"

#include <QPainter>

namespace LinkList {

using Platform::Com::Variant;

namespace {

// The null entry ends the list. The array is static because GetRawPropPageIDs hands out a pointer
// to it.
const GUID* const kPages[] = {&CLSID_LinksPage, &CLSID_PrintOptionsPage, nullptr};

// Moves what from holds into to (from is left empty).
void moveVariant(Variant& to, VARIANT* from)
{
    // Frees the old content first, so a null source leaves the target empty.
    VariantClear(&to);
    if (!from)
        return;
    // Copies the bits and so takes over the string or array without duplicating it. The source
    // must then be marked empty, or both variants would free the same memory.
    static_cast<VARIANT&>(to) = *from;
    from->vt = VT_EMPTY;
    from->llVal = 0;
}

} // namespace

// Gives the control a second interface without a second object. References and interface queries
// go to the control, so a client holding this interface keeps the whole control alive.
class CLinkListCtrl::LinkPart final : public ITEVOCXLink {
public:
    explicit LinkPart(CLinkListCtrl* c) : m_c(c) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_c->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_c->AddRef(); }
    ULONG Release() override { return m_c->Release(); }
    HRESULT SetLinkInfo(VARIANT* ids, VARIANT* texts, VARIANT* selected, VARIANT* include,
                        LONG maximum) override
    {
        return m_c->SetLinkInfo(ids, texts, selected, include, maximum);
    }
    HRESULT UpdateLink(BOOL all, LONG units, double l, double t, double w, double h, double pw,
                       double ph) override
    {
        return m_c->UpdateLink(all, units, l, t, w, h, pw, ph);
    }
    HRESULT SetFieldClient(IUnknown*) override { return E_NOTIMPL; }
    HRESULT EnableSizeMove(BOOL enabled) override { return m_c->EnableSizeMove(enabled); }

private:
    // Not counted: the control owns this part, and a counted pointer back would keep both alive
    // for ever.
    CLinkListCtrl* m_c;
};

CLinkListCtrl::CLinkListCtrl() : m_link(std::make_unique<LinkPart>(this))
{
    setObjectName(QStringLiteral("LinkList"));
}

CLinkListCtrl::~CLinkListCtrl() = default;

void CLinkListCtrl::registerClass()
{
    // Makes repeated calls harmless, so any user of the control can call this first.
    static bool done = false;
    if (done)
        return;
    DWORD cookie = 0;
    TevOcx::RegisterControlClass<CLinkListCtrl>(CLSID_LinkListCtrl, &cookie);
    // These two class ids are the ones in kPages; without the factories the property pages listed
    // there could not be created by id.
    CoRegisterClassObject(CLSID_LinksPage, new Platform::Com::ClassFactory<COCXLinksPropPage>, &cookie);
    CoRegisterClassObject(CLSID_PrintOptionsPage, new Platform::Com::ClassFactory<CNoLinkPropPage>, &cookie);
    done = true;
}

HRESULT CLinkListCtrl::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == ITEVOCXLink::iid) {
        // This count goes to the control, so the pointer handed out is released like any other
        // interface of it.
        m_link->AddRef();
        *ppv = m_link.get();
        return S_OK;
    }
    return CTevOleControl::QueryInterface(riid, ppv);
}

// Holds the members with plain typed getters and setters. The variant-valued selection and the
// read-only members are handled in Invoke and named in GetIDsOfNames, so a new member of that kind
// needs an entry in both.
const CLinkListCtrl::DispatchTable& CLinkListCtrl::dispatchTable()
{
    using C = CLinkListCtrl;
    using T = DispatchTable;
    static const T table{
        T::property<&C::GetPrintEvery, &C::SetPrintEvery>(DISPID_PRINTEVERY, "PrintEvery"),
        T::property<&C::GetIncludeSettings, &C::SetIncludeSettings>(DISPID_INCLUDESETTINGS,
                                                                    "IncludeSettings"),
        T::property<&C::GetHeight, &C::SetHeight>(DISPID_HEIGHT, "Height"),
        T::property<&C::GetLeft, &C::SetLeft>(DISPID_LEFT, "Left"),
        T::property<&C::GetMeasMode, &C::SetMeasMode>(DISPID_MEASMODE, "MeasMode"),
        T::property<&C::GetTop, &C::SetTop>(DISPID_TOP, "Top"),
        T::property<&C::GetWidth, &C::SetWidth>(DISPID_WIDTH, "Width"),
        T::method<&C::AboutBox>(DISPID_ABOUTBOX, "AboutBox"),
    };
    return table;
}

HRESULT CLinkListCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    TevOcx::DispatchCall call(params, result);
    // Tests the bit instead of comparing, because callers often combine DISPATCH_METHOD with
    // DISPATCH_PROPERTYGET.
    const bool get = (flags & DISPATCH_PROPERTYGET) != 0;
    switch (member) {
    // Two ids for one value: SelectedList and SelList both read and write m_selected.
    case DISPID_SELECTEDLIST:
    case DISPID_SELLIST:
        if (get) {
            if (call.count() != 0)
                return DISP_E_BADPARAMCOUNT;
            // The caller gets a copy of its own to free. A null result is allowed and simply
            // returns nothing.
            return result ? VariantCopy(result, &m_selected) : S_OK;
        }
        if (call.count() != 1)
            return DISP_E_BADPARAMCOUNT;
        SetSelList(call.arg(0));
        return S_OK;
    case DISPID_SIZEMOVEENABLED:
    case DISPID_PAGEWIDTH:
    case DISPID_PAGEHEIGHT:
        if (!get)
            return DISP_E_MEMBERNOTFOUND; // read only
        if (call.count() != 0)
            return DISP_E_BADPARAMCOUNT;
        if (member == DISPID_SIZEMOVEENABLED)
            return call.answer(LONG(m_sizeMoveEnabled));
        return call.answer(member == DISPID_PAGEWIDTH ? m_pageWidth : m_pageHeight);
    }
    return CTevOleControl::Invoke(member, flags, params, result);
}

HRESULT CLinkListCtrl::GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids)
{
    static const struct {
        const char* name;
        DISPID id;
    } kOthers[] = {{"SelectedList", DISPID_SELECTEDLIST},
                   {"SelList", DISPID_SELLIST},
                   {"SizeMoveEnabled", DISPID_SIZEMOVEENABLED},
                   {"PageWidth", DISPID_PAGEWIDTH},
                   {"PageHeight", DISPID_PAGEHEIGHT}};
    // Handles a lookup of a single name, ignoring case. A request that also asks for parameter
    // names goes to the table, as does a name not found here.
    if (names && ids && count == 1)
        for (const auto& o : kOthers)
            if (QString::fromUtf16(names[0]).compare(QLatin1String(o.name), Qt::CaseInsensitive) == 0) {
                ids[0] = o.id;
                return S_OK;
            }
    return dispatchTable().GetIDsOfNames(names, count, ids);
}

// A text from the language library wins; without a library, or when it lacks the id, the built-in
// text is used.
QString CLinkListCtrl::text(UINT id) const
{
    QString t;
    if (languageLibrary() && Platform::Resources::loadString(languageLibrary(), id, t))
        return t;
    return linkListBuiltInString(id);
}

// ---- properties --------------------------------------------------------------------------------

void CLinkListCtrl::SetPrintEvery(BOOL on)
{
    // Callers may pass any nonzero value for true. Automation's VARIANT_TRUE is -1, which would
    // differ from the stored 1 and raise a change that did not happen.
    on = on ? TRUE : FALSE;
    if (on == m_printEvery)
        return;
    m_printEvery = on;
    SetModifiedFlag();
    emit BoundPropertyChanged(DISPID_PRINTEVERY);
    emit printEveryChanged(m_printEvery);
}

void CLinkListCtrl::SetIncludeSettings(BOOL on)
{
    on = on ? TRUE : FALSE;
    if (on == m_includeSettings)
        return;
    m_includeSettings = on;
    SetModifiedFlag();
    // There is no separate signal for this setting; it travels as the second argument of the
    // selection signal.
    raiseSelectionChanged();
}

void CLinkListCtrl::SetSelList(const VARIANT& value)
{
    Variant copy;
    // Follows a by-reference variant to its value, so what is kept does not point into the
    // caller's memory.
    VariantCopyInd(&copy, &value);
    m_selected = copy;
    // The new list is not compared with the old one, so setting the same selection again still
    // marks the control and raises the signal.
    SetModifiedFlag();
    raiseSelectionChanged();
}

void CLinkListCtrl::raiseSelectionChanged()
{
    // Stays empty when the last SetLinkInfo offered no include setting, which lets the receiver
    // tell "not offered" from "off".
    Variant optional;
    if (m_includeOffered) {
        optional.vt = VT_BOOL;
        optional.boolVal = m_includeSettings ? VARIANT_TRUE : VARIANT_FALSE;
    }
    // Sends a copy, because a slot may set a new selection while the signal is still being
    // delivered.
    const Variant selected(m_selected);
    emit printLinkSelectedChanged(selected, optional);
}

void CLinkListCtrl::setPosition(DISPID id, double& field, double value)
{
    field = value;
    SetModifiedFlag();
    emit BoundPropertyChanged(id);
    // The arguments are top, left, height, width, whereas UpdateLink takes left, top, width,
    // height. All are doubles, so the compiler would not notice a mix-up.
    if (!m_updating)
        emit sizeChanged(m_top, m_left, m_height, m_width);
}

void CLinkListCtrl::SetMeasMode(SHORT units)
{
    m_units = units;
    SetModifiedFlag();
    // Position and size are announced along with the unit, as their numbers mean something else in
    // another unit.
    for (DISPID id : {DISPID_MEASMODE, DISPID_TOP, DISPID_LEFT, DISPID_WIDTH, DISPID_HEIGHT})
        emit BoundPropertyChanged(id);
}

void CLinkListCtrl::AboutBox()
{
    TevUtil::Message about;
    about.caption = QStringLiteral("About LinkList Control");
    about.text = QStringLiteral("LinkList Control, Version 1.0");
    about.parent = this;
    TevUtil::messageService().show(about);
}

QStringList CLinkListCtrl::linkIdentifiers() const
{
    return Platform::Com::ReadBstrVector(&m_identifiers);
}

QStringList CLinkListCtrl::linkTexts() const
{
    return Platform::Com::ReadBstrVector(&m_texts);
}

QStringList CLinkListCtrl::selectedLinks() const
{
    return Platform::Com::ReadBstrVector(&m_selected);
}

// ---- the link pane -----------------------------------------------------------------------------

HRESULT CLinkListCtrl::SetLinkInfo(VARIANT* identifiers, VARIANT* texts, VARIANT* selected, VARIANT* include,
                                   LONG maximum)
{
    // Takes the content out of the caller's variants, which come back empty. A null pointer clears
    // the matching field.
    moveVariant(m_identifiers, identifiers);
    moveVariant(m_texts, texts);
    moveVariant(m_selected, selected);
    // The setting counts as offered only for a plain VT_BOOL. For null or any other type,
    // m_includeSettings keeps its earlier value.
    m_includeOffered = include && include->vt == VT_BOOL;
    if (m_includeOffered)
        m_includeSettings = include->boolVal ? TRUE : FALSE;
    m_maximum = maximum;
    emit BoundPropertyChanged(DISPID_INCLUDESETTINGS);
    return S_OK;
}

HRESULT CLinkListCtrl::UpdateLink(BOOL allPages, LONG units, double left, double top, double width,
                                  double height, double pageWidth, double pageHeight)
{
    // Stays set until all the values are in, or every setter could report a half-updated rectangle
    // back to the host.
    m_updating = true;
    // Set directly and not through SetPrintEvery, so printEveryChanged is not raised for a value
    // the host has just given.
    m_printEvery = allPages ? TRUE : FALSE;
    if (pageWidth != m_pageWidth) {
        m_pageWidth = pageWidth;
        emit BoundPropertyChanged(DISPID_PAGEWIDTH);
    }
    if (pageHeight != m_pageHeight) {
        m_pageHeight = pageHeight;
        emit BoundPropertyChanged(DISPID_PAGEHEIGHT);
    }
    SetLeft(left);
    SetTop(top);
    SetWidth(width);
    SetHeight(height);
    // Comes last, so its notifications for position and size go out when both the new values and
    // the new unit are in place.
    SetMeasMode(SHORT(units));
    m_updating = false;
    return S_OK;
}

HRESULT CLinkListCtrl::EnableSizeMove(BOOL enabled)
{
    enabled = enabled ? TRUE : FALSE;
    // Announced only on a real change. The control is not marked as modified, since this state is
    // not stored.
    if (enabled != m_sizeMoveEnabled) {
        m_sizeMoveEnabled = enabled;
        emit BoundPropertyChanged(DISPID_SIZEMOVEENABLED);
    }
    return S_OK;
}

// ---- storage and drawing -----------------------------------------------------------------------

void CLinkListCtrl::DoPropExchange(TevOcx::CPropExchange* px)
{
    DWORD version = 0x00010000;
    // The version (major 1 in the high word, minor 0) goes first, then the base class's
    // properties, then this control's. Loading and saving run these same lines, so their order is
    // part of the stored form.
    px->ExchangeVersion(version, 0x00010000);
    CTevOleControl::DoPropExchange(px);
    TevOcx::PX_Bool(px, QStringLiteral("PrintEvery"), m_printEvery, FALSE);
}

void CLinkListCtrl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    if (!dc.painter)
        return;
    dc.painter->save();
    dc.painter->fillRect(rc, Qt::white);
    dc.painter->setPen(Qt::black);
    dc.painter->setBrush(Qt::white);
    // A one-pixel outline reaches one pixel past the rectangle's width and height. With a width of
    // 100 the shortened rectangle keeps it on columns 0 to 99, inside the control.
    dc.painter->drawEllipse(rc.adjusted(0, 0, -1, -1));
    dc.painter->restore();
}

const GUID* const* CLinkListCtrl::GetRawPropPageIDs() const
{
    return kPages;
}

} // namespace LinkList
