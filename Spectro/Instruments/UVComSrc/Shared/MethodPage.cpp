/*
 * Presents a property page to COM hosts and decides when the page has to be filled. The inner
 * object forwards title, text, editable flag and widget requests to the page that created it. On
 * the page's side, OnInitDialog opens it at once, and OnSetActive opens it again when the sheet
 * around it is no longer the one recorded at the last opening.
 */
#include "Spectro/Instruments/UVComSrc/Shared/MethodPage.h"

#include <atomic>

namespace UVCom {

// The page's COM face. Its count is kept for hosts; the driver object deletes the page.
class CMethodPage::PageObject final : public ITEVMethodText,
                                      public ISpectroInstrumentPage,
                                      public ISpectroInstrumentPageWidget {
public:
    explicit PageObject(CMethodPage* page) : m_page(page) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IUnknown::iid || riid == ITEVMethodText::iid)
            *ppv = static_cast<ITEVMethodText*>(this);
        else if (riid == ISpectroInstrumentPage::iid)
            *ppv = static_cast<ISpectroInstrumentPage*>(this);
        else if (riid == ISpectroInstrumentPageWidget::iid)
            *ppv = static_cast<ISpectroInstrumentPageWidget*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    // Zero deletes nothing here, so a host must drop its pointers before the driver object
    // destroys the page.
    ULONG Release() override { return --m_refs; }
    HRESULT GetTitle(char* buffer, int size) override { return m_page->GetTitle(buffer, size); }
    HRESULT GetText(VARIANT* table) override { return m_page->GetText(table); }
    HRESULT GetEditable(BOOL* editable) override
    {
        if (!editable)
            return E_POINTER;
        *editable = m_page->editable() ? TRUE : FALSE;
        return S_OK;
    }
    HRESULT SetEditable(BOOL editable) override
    {
        m_page->setEditable(editable != FALSE);
        return S_OK;
    }
    QWidget* PageWidget() override { return m_page; }

private:
    CMethodPage* m_page;
    std::atomic<ULONG> m_refs{0};
};

CMethodPage::CMethodPage(UINT templateId) : CCSHelpPPG(templateId), m_object(new PageObject(this))
{
}

CMethodPage::~CMethodPage()
{
    delete m_object;
}

IUnknown* CMethodPage::unknown()
{
    // PageObject inherits IUnknown three times, so the cast has to name one base. This one matches
    // what QueryInterface returns for IUnknown, which keeps COM identity intact.
    return static_cast<ITEVMethodText*>(m_object);
}

HRESULT CMethodPage::GetTitle(char* buffer, int size)
{
    return MethodText::copyTitle(title(), buffer, size);
}

HRESULT CMethodPage::GetText(VARIANT* table)
{
    return MethodText::makeTable(textRows(), table);
}

BOOL CMethodPage::OnInitDialog()
{
    open();
    return TRUE;
}

BOOL CMethodPage::OnSetActive()
{
    if (!openedHere())
        open();
    return CCSHelpPPG::OnSetActive();
}

bool CMethodPage::openedHere() const
{
    return m_opened && m_openedIn == static_cast<QWidget*>(sheet());
}

void CMethodPage::open()
{
    m_opened = true;
    // Both marks are set before OpenPage, so openedHere already answers true while the page is
    // being filled. The QPointer turns null when the sheet is destroyed, so a new sheet at the
    // same address is not mistaken for the old one.
    m_openedIn = sheet();
    OpenPage();
}

} // namespace UVCom
