// CTevOlePpg: the base of every control property page. A page is a QWidget (a property-sheet
// page of tevui) and a COM object behind IPropertyPage, created by class id. It builds its widgets
// with its own language library current, moves values between its widgets and the selected
// controls' properties, and brackets the writing of a batch of values with a notice to each
// selected control (PropPageHook), so that a control can treat the batch as one step.
//
// Lifetime: as controls, the COM references own the page.
#pragma once

#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUI/PropertySheet.h"
#include "Common/TevUtil/DataExchange.h"
#include "Platform/Com/PropertyPage.h"
#include "Platform/Resources/Resources.h"

#include <atomic>
#include <functional>
#include <stdexcept>
#include <vector>

namespace TevOcx {

// A property could not be written into a control; the page's data exchange ends with it.
class ORVEXA_EXPORT PropertyPutError : public std::runtime_error {
public:
    PropertyPutError(HRESULT hr, DISPID id);
    HRESULT hr;
    DISPID id;
};

class ORVEXA_EXPORT CTevOlePpg : public CPropertyPage, public IPropertyPage {
    Q_OBJECT
public:
    CTevOlePpg(UINT idTemplate, UINT idCaption);
    ~CTevOlePpg() override;

    virtual CLSID GetPageClassID() const = 0;
    // The index-th object's IDispatch (a new reference the caller releases); null past the end.
    IDispatch* GetObjectDispatch(UINT index) const;
    UINT objectCount() const { return UINT(m_objects.size()); }
    // The controls among the objects.
    QList<CTevOleControl*> controls() const;
    Platform::Resources::ResourceHandle languageLibrary() const { return m_language; }

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // IPropertyPage
    HRESULT SetPageSite(IPropertyPageSite* site) override;
    HRESULT Activate(QWidget* parent) override;
    HRESULT Deactivate() override;
    HRESULT GetPageInfo(PROPPAGEINFO* info) override;
    HRESULT SetObjects(ULONG count, IUnknown** objects) override;
    HRESULT IsPageDirty() override;
    HRESULT Apply() override;
    HRESULT Help(const QString& helpDir) override;
    QWidget* Widget() override { return this; }

    // Data exchange of a page: loading reads the property from the first object; saving queues
    // the value, written into every object by DDP_PostProcessing.
    void DDP_Property(TevUtil::CDataExchange* pDX, DISPID id, VARIANT& value);
    // Queues any write into every object (saving only).
    void DDP_Queue(TevUtil::CDataExchange* pDX, std::function<HRESULT(IUnknown*)> put);
    // Ends a page's data exchange: PropPageHook(TRUE) on every selected control, the queued values
    // written, then PropPageHook(FALSE) on every one of them, also when writing threw (the
    // exception is passed on). Nothing for a null pDX.
    void DDP_PostProcessing(TevUtil::CDataExchange* pDX);

protected:
    // Builds the page's widgets; runs once, with the page's language library current.
    virtual void OnSetPageSite() {}

private:
    std::atomic<ULONG> m_refs{0};
    ComPtr<IPropertyPageSite> m_site;
    std::vector<ComPtr<IUnknown>> m_objects;
    std::vector<std::function<HRESULT(IUnknown*)>> m_pending;
    Platform::Resources::ResourceHandle m_language = nullptr;
    bool m_built = false;
};

// The stock pages: created by class id once InitTevOcx registered them.
HRESULT RegisterStockPages();

} // namespace TevOcx
