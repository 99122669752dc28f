#include "Spectro/Kinetics/Files/Graphs/LentPropertyPage.h"

#include "Common/TevUI/PropertySheet.h"

namespace Kinetics {

CLentPropertyPage::CLentPropertyPage(CPropertyPage* page) : m_page(page) {}

CLentPropertyPage::~CLentPropertyPage()
{
    takeBack();
}

void CLentPropertyPage::takeBack()
{
    if (!m_page)
        return;
    if (m_bShown)
        m_page->OnCancel();
    m_bShown = false;
    // A sheet that goes would otherwise delete the page with its own children.
    m_page->hide();
    if (m_page->parentWidget())
        m_page->setParent(nullptr);
}

HRESULT CLentPropertyPage::SetPageSite(IPropertyPageSite*)
{
    return S_OK;
}

HRESULT CLentPropertyPage::Activate(QWidget* parent)
{
    if (!m_page)
        return E_UNEXPECTED;
    m_page->setParent(parent);
    // The page takes its snapshot (for Cancel) and loads its controls.
    if (!m_page->OnSetActive())
        return E_FAIL;
    m_bShown = true;
    m_page->show();
    return S_OK;
}

HRESULT CLentPropertyPage::Deactivate()
{
    takeBack();
    return S_OK;
}

HRESULT CLentPropertyPage::GetPageInfo(PROPPAGEINFO* info)
{
    if (!info)
        return E_POINTER;
    if (!m_page)
        return E_UNEXPECTED;
    info->title = m_page->caption();
    info->size = m_page->sizeHint();
    return S_OK;
}

// The page edits its owner's values, not the graph's.
HRESULT CLentPropertyPage::SetObjects(ULONG count, IUnknown** objects)
{
    return count && !objects ? E_POINTER : S_OK;
}

HRESULT CLentPropertyPage::IsPageDirty()
{
    return m_page && m_page->isModified() ? S_OK : S_FALSE;
}

HRESULT CLentPropertyPage::Apply()
{
    if (!m_page || !m_bShown)
        return E_UNEXPECTED;
    if (!m_page->OnKillActive() || !m_page->OnApply())
        return E_FAIL;
    m_bShown = false;
    return S_OK;
}

HRESULT CLentPropertyPage::Help(const QString&)
{
    return E_NOTIMPL;
}

QWidget* CLentPropertyPage::Widget()
{
    return m_page.data();
}

} // namespace Kinetics
