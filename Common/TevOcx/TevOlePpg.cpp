/*
 * Takes a property page from being sited to writing its values into the selected objects.
 * SetPageSite with a site or Activate, whichever comes first, builds the widgets once; SetObjects
 * replaces the selection that loading and saving work on. Apply runs the page's exchange, in which
 * DDP_Property and DDP_Queue only collect writes in m_pending, so a page's exchange has to end
 * with DDP_PostProcessing to carry them out. A refused write leaves the batch as a
 * PropertyPutError, which Apply turns back into an HRESULT.
 */
#include "Common/TevOcx/TevOlePpg.h"

#include "Common/TevUtil/TevUtil.h"

namespace TevOcx {

using Platform::Com::Variant;

PropertyPutError::PropertyPutError(HRESULT result, DISPID dispid)
    : std::runtime_error("property could not be set"), hr(result), id(dispid)
{
}

CTevOlePpg::CTevOlePpg(UINT idTemplate, UINT idCaption) : CPropertyPage(idTemplate, idCaption) {}

CTevOlePpg::~CTevOlePpg() = default;

HRESULT CTevOlePpg::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // Both ids get the pointer of the IPropertyPage base, so each query for IUnknown gives the
    // same address, as COM identity requires.
    if (riid == IUnknown::iid || riid == IPropertyPage::iid) {
        *ppv = static_cast<IPropertyPage*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CTevOlePpg::AddRef()
{
    return ++m_refs;
}

ULONG CTevOlePpg::Release()
{
    const ULONG r = --m_refs;
    if (r == 0) {
        // The count is lifted far above 0 before teardown: an AddRef and Release pair made while
        // the page is being destroyed goes to 0x10001 and back and can't delete it a second time.
        m_refs = 0x10000;
        setParent(nullptr);
        delete this;
    }
    return r;
}

IDispatch* CTevOlePpg::GetObjectDispatch(UINT index) const
{
    if (index >= m_objects.size() || !m_objects[index])
        return nullptr;
    IDispatch* d = nullptr;
    if (FAILED(m_objects[index]->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&d))))
        return nullptr;
    return d;
}

QList<CTevOleControl*> CTevOlePpg::controls() const
{
    QList<CTevOleControl*> out;
    for (const auto& o : m_objects)
        if (CTevOleControl* c = CTevOleControl::FromUnknown(o.get()))
            out.append(c);
    return out;
}

HRESULT CTevOlePpg::SetPageSite(IPropertyPageSite* site)
{
    m_site = site;
    if (!site)
        return S_OK;
    LCID locale = 0;
    if (FAILED(site->GetLocaleID(&locale)))
        locale = 0;
    m_language = TevUtil::GetResourceHandle(GetPageClassID(), locale);
    if (!m_built) {
        // Set before the call, so that a page sited or activated again, even from within
        // OnSetPageSite, isn't built twice.
        m_built = true;
        // The language library serves the page's texts only while the page is built.
        Platform::Resources::ResourceScope scope(m_language ? m_language
                                                            : Platform::Resources::currentResourceHandle());
        OnSetPageSite();
    }
    return S_OK;
}

HRESULT CTevOlePpg::Activate(QWidget* parent)
{
    if (!m_built) {
        m_built = true;
        OnSetPageSite();
    }
    setParent(parent);
    if (!isInitialized())
        InitPage();
    else
        UpdateData(FALSE);
    show();
    return S_OK;
}

HRESULT CTevOlePpg::Deactivate()
{
    hide();
    return S_OK;
}

HRESULT CTevOlePpg::GetPageInfo(PROPPAGEINFO* info)
{
    if (!info)
        return E_POINTER;
    info->title = caption();
    info->size = sizeHint();
    return S_OK;
}

HRESULT CTevOlePpg::SetObjects(ULONG count, IUnknown** objects)
{
    if (count && !objects)
        return E_POINTER;
    m_objects.clear();
    for (ULONG i = 0; i < count; ++i)
        m_objects.emplace_back(objects[i]);
    if (isInitialized())
        UpdateData(FALSE);
    return S_OK;
}

HRESULT CTevOlePpg::IsPageDirty()
{
    return isModified() ? S_OK : S_FALSE;
}

HRESULT CTevOlePpg::Apply()
{
    // A failed exchange leaves the writes it queued before the failure: they must not reach
    // the controls with the next apply.
    try {
        if (!UpdateData(TRUE)) {
            m_pending.clear();
            return E_FAIL;
        }
    } catch (const PropertyPutError& e) {
        m_pending.clear();
        return e.hr;
    } catch (...) {
        m_pending.clear();
        return E_FAIL;
    }
    // Reached only after a complete exchange; on a failure the modified mark is left as it was, so
    // the user's edits still count as unapplied.
    SetModified(FALSE);
    return S_OK;
}

HRESULT CTevOlePpg::Help(const QString&)
{
    return E_NOTIMPL;
}

void CTevOlePpg::DDP_Property(TevUtil::CDataExchange* pDX, DISPID id, VARIANT& value)
{
    if (!pDX)
        return;
    if (!pDX->m_bSaveAndValidate) {
        ComPtr<IDispatch> d = ComPtr<IDispatch>::attach(GetObjectDispatch(0));
        if (!d)
            return;
        Variant v;
        DISPPARAMS none;
        if (SUCCEEDED(d->Invoke(id, DISPATCH_PROPERTYGET, &none, &v))) {
            VariantClear(&value);
            VariantCopy(&value, &v);
        }
        return;
    }
    // The queued write runs after this call has returned, so it carries its own copy and not a
    // reference to value.
    const Variant v(value);
    DDP_Queue(pDX, [id, v](IUnknown* object) -> HRESULT {
        ComPtr<IDispatch> d;
        HRESULT hr = object->QueryInterface(IDispatch::iid, d.putVoid());
        if (FAILED(hr))
            return hr;
        Variant arg(v);
        // A property put through IDispatch must name its one argument DISPID_PROPERTYPUT.
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params;
        params.rgvarg = &arg;
        params.cArgs = 1;
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
        hr = d->Invoke(id, DISPATCH_PROPERTYPUT, &params, nullptr);
        if (FAILED(hr))
            throw PropertyPutError(hr, id);
        return hr;
    });
}

void CTevOlePpg::DDP_Queue(TevUtil::CDataExchange* pDX, std::function<HRESULT(IUnknown*)> put)
{
    if (pDX && pDX->m_bSaveAndValidate && put)
        m_pending.push_back(std::move(put));
}

void CTevOlePpg::DDP_PostProcessing(TevUtil::CDataExchange* pDX)
{
    if (!pDX)
        return;
    const int save = pDX->m_bSaveAndValidate ? TRUE : FALSE;
    // Held for the whole batch: a hook must not see a control go away under it.
    std::vector<ComPtr<IUnknown>> objects = m_objects;
    const QList<CTevOleControl*> targets = controls();
    for (CTevOleControl* c : targets)
        c->PropPageHook(TRUE, save);
    // The queue is emptied before the first write, so a write that throws leaves nothing behind
    // for the next exchange.
    auto pending = std::exchange(m_pending, {});
    try {
        // Objects are the outer loop: objects A and B with writes 1 and 2 run as A1, A2, B1, B2.
        // If B1 throws, A keeps both new values and B2 isn't run.
        for (const auto& object : objects)
            for (const auto& put : pending)
                put(object.get());
    } catch (...) {
        for (CTevOleControl* c : targets)
            c->PropPageHook(FALSE, save);
        throw;
    }
    for (CTevOleControl* c : targets)
        c->PropPageHook(FALSE, save);
}

} // namespace TevOcx
