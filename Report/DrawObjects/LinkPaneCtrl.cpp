/*
 * Keeps an object's place on the page and its print setting between a host and a property page.
 * The host pushes values in through ITEVOCXLink, which a small inner object forwards to the
 * control, and the page reads and writes them by dispatch id. Writes through the setters mark the
 * control modified and are reported back by signals, while the host's own updates are announced as
 * bound property changes only. Between the begin and end calls of PropPageHook the signals are
 * held back and merged.
 */
#include "Report/DrawObjects/LinkPaneCtrl.h"

#include "Common/TevOcx/PropExchange.h"
#include "Platform/Com/PropertyPage.h"
#include "Report/DrawObjects/DrawObjectPages.h"

#include <QPainter>

#include <utility>

namespace DrawObjects {

using Platform::Com::Variant;

namespace {

// The null entry ends the list.
const GUID* const kPanePages[] = {&CLSID_PositionPage, nullptr};

// Takes what from holds (from is left empty, as the caller expects of a link pane).
void takeVariant(Variant& to, VARIANT* from)
{
    // Frees the old value first, so a null source simply leaves the target empty.
    VariantClear(&to);
    if (!from)
        return;
    // A bitwise copy: a string or array changes owner without being duplicated.
    static_cast<VARIANT&>(to) = *from;
    // The type is reset by hand because VariantClear would free the data that the target now owns.
    from->vt = VT_EMPTY;
    from->llVal = 0;
}

} // namespace

// Gives the control its ITEVOCXLink face. It has no reference count of its own: AddRef, Release
// and QueryInterface go to the control, which owns this part, so a client holding the link pointer
// keeps the whole control alive.
class CDefaultLinkPaneCtrl::LinkPart final : public ITEVOCXLink {
public:
    explicit LinkPart(CDefaultLinkPaneCtrl* c) : m_c(c) {}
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
    HRESULT SetFieldClient(IUnknown* client) override { return m_c->SetFieldClient(client); }
    HRESULT EnableSizeMove(BOOL enabled) override { return m_c->EnableSizeMove(enabled); }

private:
    CDefaultLinkPaneCtrl* m_c;
};

CDefaultLinkPaneCtrl::CDefaultLinkPaneCtrl() : m_link(std::make_unique<LinkPart>(this))
{
    setObjectName(QStringLiteral("LinkPane"));
}

// Defined here rather than in the header because destroying m_link needs the complete LinkPart.
CDefaultLinkPaneCtrl::~CDefaultLinkPaneCtrl() = default;

void CDefaultLinkPaneCtrl::registerClass()
{
    // Later calls return at once, so callers may ask for registration as often as they like.
    static bool done = false;
    if (done)
        return;
    DWORD cookie = 0;
    TevOcx::RegisterControlClass<CDefaultLinkPaneCtrl>(CLSID_DefaultLinkPane, &cookie);
    CoRegisterClassObject(CLSID_PositionPage, new Platform::Com::ClassFactory<CPositionPage>, &cookie);
    done = true;
}

HRESULT CDefaultLinkPaneCtrl::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == ITEVOCXLink::iid) {
        // The reference is counted on the control, since the part forwards AddRef.
        m_link->AddRef();
        *ppv = m_link.get();
        return S_OK;
    }
    return CTevOleControl::QueryInterface(riid, ppv);
}

const CDefaultLinkPaneCtrl::DispatchTable& CDefaultLinkPaneCtrl::dispatchTable()
{
    using C = CDefaultLinkPaneCtrl;
    using T = DispatchTable;
    // Built on the first call and shared by all instances. The members entered with T::method have
    // no setter, which is what makes them read only.
    static const T table{
        T::property<&C::GetPrintEvery, &C::SetPrintEvery>(DISPID_PRINTEVERY, "PrintEvery"),
        T::property<&C::GetLeft, &C::SetLeft>(DISPID_LEFT, "Left"),
        T::property<&C::GetTop, &C::SetTop>(DISPID_TOP, "Top"),
        T::property<&C::GetWidth, &C::SetWidth>(DISPID_WIDTH, "Width"),
        T::property<&C::GetHeight, &C::SetHeight>(DISPID_HEIGHT, "Height"),
        T::method<&C::GetUnits>(DISPID_UNITS, "Units"),
        T::method<&C::GetSizeMoveEnabled>(DISPID_SIZEMOVEENABLED, "SizeMoveEnabled"),
        T::method<&C::GetPageWidth>(DISPID_PAGEWIDTH, "PageWidth"),
        T::method<&C::GetPageHeight>(DISPID_PAGEHEIGHT, "PageHeight"),
    };
    return table;
}

HRESULT CDefaultLinkPaneCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // Ids in the table win over the base class, which gets everything else.
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    return CTevOleControl::Invoke(member, flags, params, result);
}

HRESULT CDefaultLinkPaneCtrl::GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids)
{
    return dispatchTable().GetIDsOfNames(names, count, ids);
}

QString CDefaultLinkPaneCtrl::unitName() const
{
    // Units other than 1 read as inches, the same rule UpdateLink applies when storing them.
    return m_units == 1 ? QStringLiteral("mm") : QStringLiteral("in");
}

// ---- values and their events -------------------------------------------------------------------

void CDefaultLinkPaneCtrl::SetPrintEvery(BOOL on)
{
    // Reduced to TRUE or FALSE so that two different nonzero values compare equal and raise no
    // event.
    on = on ? TRUE : FALSE;
    if (on == m_printEvery)
        return;
    m_printEvery = on;
    SetModifiedFlag();
    emit BoundPropertyChanged(DISPID_PRINTEVERY);
    // Set outside a batch too, because raisePending sends only what is flagged.
    m_printEveryPending = true;
    if (!m_batch)
        raisePending();
}

void CDefaultLinkPaneCtrl::setPosition(double& field, double value)
{
    // An exact comparison: writing back the number just read changes nothing and raises nothing,
    // but the smallest difference counts as a move.
    if (value == field)
        return;
    field = value;
    SetModifiedFlag();
    m_sizePending = true;
    if (!m_batch)
        raisePending();
}

void CDefaultLinkPaneCtrl::PropPageHook(int begin, int saveAndValidate)
{
    CTevOleControl::PropPageHook(begin, saveAndValidate);
    // Counted rather than flagged, so nested begin calls hold the events until the outermost end.
    if (begin) {
        ++m_batch;
        return;
    }
    // An end without a begin is ignored and cannot drive the count below 0. If a page sets Left,
    // Width and PrintEvery in one batch, the last end sends one printEveryChanged and then one
    // sizeChanged with the final values. A value changed and then changed back still raises its
    // event.
    if (m_batch > 0 && --m_batch == 0)
        raisePending();
}

void CDefaultLinkPaneCtrl::raisePending()
{
    // The flag is cleared before the signal goes out, so a receiver that sets a value from its
    // handler does not cause this same change to be sent again.
    if (std::exchange(m_printEveryPending, false))
        emit printEveryChanged(m_printEvery);
    // The order is top, left, height, width, unlike the left, top, width, height of UpdateLink.
    if (std::exchange(m_sizePending, false))
        emit sizeChanged(m_top, m_left, m_height, m_width);
}

// ---- the link pane -----------------------------------------------------------------------------

HRESULT CDefaultLinkPaneCtrl::SetLinkInfo(VARIANT* identifiers, VARIANT* texts, VARIANT* selected,
                                          VARIANT* include, LONG maximum)
{
    // These three are moved, so the caller's variants are empty on return. The include variant
    // below is copied and stays the caller's; a null pointer leaves the matching member empty.
    takeVariant(m_identifiers, identifiers);
    takeVariant(m_texts, texts);
    takeVariant(m_selected, selected);
    VariantClear(&m_include);
    if (include)
        VariantCopy(&m_include, include);
    m_maximum = maximum;
    return S_OK;
}

HRESULT CDefaultLinkPaneCtrl::UpdateLink(BOOL allPages, LONG units, double left, double top, double width,
                                         double height, double pageWidth, double pageHeight)
{
    // The host's own values: no events go back to it.
    m_printEvery = allPages ? TRUE : FALSE;
    // Only 0 and 1 are kept; an unknown unit becomes inches.
    m_units = units == 1 ? 1 : 0;
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    m_pageWidth = pageWidth;
    m_pageHeight = pageHeight;
    // Announced after all the fields are stored, so a listener that reads several values on the
    // first notice sees the new set complete. The notices go out whether or not a value differs.
    for (DISPID id : {DISPID_PRINTEVERY, DISPID_UNITS, DISPID_LEFT, DISPID_TOP, DISPID_WIDTH, DISPID_HEIGHT,
                      DISPID_PAGEWIDTH, DISPID_PAGEHEIGHT})
        emit BoundPropertyChanged(id);
    return S_OK;
}

HRESULT CDefaultLinkPaneCtrl::SetFieldClient(IUnknown* client)
{
    // A reference of its own: the caller keeps and releases its own.
    m_client = client;
    return S_OK;
}

HRESULT CDefaultLinkPaneCtrl::EnableSizeMove(BOOL enabled)
{
    enabled = enabled ? TRUE : FALSE;
    if (enabled != m_sizeMoveEnabled) {
        // Stored before the notice, so a listener reading SizeMoveEnabled gets the new state.
        m_sizeMoveEnabled = enabled;
        emit BoundPropertyChanged(DISPID_SIZEMOVEENABLED);
    }
    return S_OK;
}

// ---- storage and drawing -----------------------------------------------------------------------

void CDefaultLinkPaneCtrl::DoPropExchange(TevOcx::CPropExchange* px)
{
    DWORD version = 0x10000;
    px->ExchangeVersion(version, 0x10000);
    // PrintEvery is the one value this class adds to storage; place, units and page size are not
    // saved and come from UpdateLink. Loading writes the field directly, so no event is raised.
    CTevOleControl::DoPropExchange(px);
    TevOcx::PX_Bool(px, QStringLiteral("PrintEvery"), m_printEvery, FALSE);
}

void CDefaultLinkPaneCtrl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    // Seen only while a report is designed: a plain outline.
    if (!dc.painter)
        return;
    dc.painter->save();
    dc.painter->setPen(Qt::darkGray);
    dc.painter->setBrush(Qt::NoBrush);
    // Qt draws the right and bottom lines of a one-pixel outline just beyond the rectangle's size,
    // so a 100 by 50 object passes 99 by 49 to keep them inside.
    dc.painter->drawRect(rc.adjusted(0, 0, -1, -1));
    dc.painter->restore();
}

const GUID* const* CDefaultLinkPaneCtrl::GetRawPropPageIDs() const
{
    return kPanePages;
}

} // namespace DrawObjects
