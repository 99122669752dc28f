/*
 * Gives a property sheet a reference-counted COM face: a separate object that points back to the
 * sheet and can outlive it. Both constructors create that object through the same setup, and the
 * destructor detaches it, after which its page calls answer as for an empty sheet. A method
 * control attached before the dialog runs is handed this object, and its text is updated once the
 * dialog ends with OK.
 */
#include "Spectro/Spectrum/Framework/BasePropSheet.h"

#include "Spectro/Spectrum/Framework/Method.h"

#include <atomic>

namespace Spectrum {

class CBasePropSheet::SheetObject final : public ITEVMethodPropertySheet {
public:
    explicit SheetObject(CBasePropSheet* sheet) : m_sheet(sheet) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid != IUnknown::iid && riid != ITEVMethodPropertySheet::iid) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<ITEVMethodPropertySheet*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    int GetPageCount() override
    {
        if (!m_sheet)
            return 0;
        // Makes the handle captured at construction current for the call, since the caller may be
        // running with another one.
        Platform::Resources::ResourceScope scope(m_sheet->m_resources);
        return m_sheet->GetPageCount();
    }
    IUnknown* GetPage(int index) override
    {
        if (!m_sheet || index < 0 || index >= m_sheet->GetPageCount())
            return nullptr;
        Platform::Resources::ResourceScope scope(m_sheet->m_resources);
        CPropertyPage* page = m_sheet->CPropertySheet::GetPage(index);
        return page ? page->GetControllingUnknown() : nullptr;
    }

    CBasePropSheet* m_sheet;

private:
    ~SheetObject() = default;
    // Starts at one for the reference the sheet itself holds until its destructor.
    std::atomic<ULONG> m_refs{1};
};

CBasePropSheet::CBasePropSheet(UINT captionId, QWidget* parent, UINT selectPage)
    : CCSHelpPSheet(captionId, parent, selectPage)
{
    init();
}

CBasePropSheet::CBasePropSheet(const QString& caption, QWidget* parent, UINT selectPage)
    : CCSHelpPSheet(caption, parent, selectPage)
{
    init();
}

void CBasePropSheet::init()
{
    m_psh.dwFlags &= ~PSH_HASHELP;
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_object = new SheetObject(this);
    m_resources = Platform::Resources::currentResourceHandle();
}

CBasePropSheet::~CBasePropSheet()
{
    // The back pointer is cleared before Release, which may delete the object; other holders would
    // otherwise reach a destroyed sheet.
    m_object->m_sheet = nullptr;
    m_object->Release();
}

IUnknown* CBasePropSheet::GetControllingUnknown()
{
    return m_object;
}

BOOL CBasePropSheet::AttachMethodControl(QWidget* control)
{
    if (!control) {
        m_pMethodControl = nullptr;
        return TRUE;
    }
    // A control that is not a CMethod is refused and leaves the earlier attachment in place.
    auto* method = qobject_cast<CMethod*>(control);
    if (!method)
        return FALSE;
    m_pMethodControl = method;
    method->RegisterPropertySheet(GetControllingUnknown());
    return TRUE;
}

int CBasePropSheet::DoModal()
{
    const int answer = CCSHelpPSheet::DoModal();
    if (answer == IDOK && m_pMethodControl)
        m_pMethodControl->UpdateText();
    return answer;
}

} // namespace Spectrum
