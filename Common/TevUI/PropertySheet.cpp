#include "Common/TevUI/PropertySheet.h"
#include "Common/TevUI/TevUI.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

// Pages --------------------------------------------------------------------------------------------

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId)
    : m_nIDTemplate(templateId), m_nIDCaption(captionId)
{
}

CPropertyPage::~CPropertyPage()
{
    if (m_sheet)
        m_sheet->RemovePage(this);
}

QString CPropertyPage::caption() const
{
    if (m_nIDCaption) {
        const QString text = Platform::Resources::loadString(m_nIDCaption);
        if (!text.isEmpty())
            return text;
    }
    return windowTitle();
}

bool CPropertyPage::InitPage()
{
    if (m_bInitialized)
        return true;
    m_bInitialized = true;
    return OnInitDialog() != FALSE;
}

BOOL CPropertyPage::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CPropertyPage::DoDataExchange(TevUtil::CDataExchange*) {}

BOOL CPropertyPage::UpdateData(BOOL saveAndValidate)
{
    return TevUtil::RunDataExchange(this, saveAndValidate != FALSE,
                                    [this](TevUtil::CDataExchange* pDX) { DoDataExchange(pDX); })
               ? TRUE
               : FALSE;
}

void CPropertyPage::SetModified(BOOL changed)
{
    m_bModified = changed != FALSE;
    if (m_sheet && m_sheet->button(PSBTN_APPLYNOW))
        m_sheet->button(PSBTN_APPLYNOW)->setEnabled(m_bModified);
}

BOOL CPropertyPage::OnSetActive()
{
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

void CPropertyPage::OnOK()
{
    m_bModified = false;
}

void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

int CPropertyPage::OnWizardNext()
{
    return 0;
}

int CPropertyPage::OnWizardBack()
{
    return 0;
}

BOOL CPropertyPage::OnWizardFinish()
{
    return TRUE;
}

// Sheets -------------------------------------------------------------------------------------------

CPropertySheet::CPropertySheet(UINT captionId, QWidget* parent, UINT selectPage)
    : CPropertySheet(Platform::Resources::loadString(captionId), parent, selectPage)
{
}

CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent, UINT selectPage)
    : CDialog(0, parent), m_nSelectPage(selectPage)
{
    setWindowTitle(caption);
    build();
}

CPropertySheet::~CPropertySheet()
{
    for (CPropertyPage* page : std::as_const(m_pages)) {
        page->m_sheet = nullptr;
        // Pages belong to whoever made them: hand them back rather than delete them with the sheet.
        page->setParent(nullptr);
    }
}

void CPropertySheet::build()
{
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabBar(this);
    m_tabs->setDrawBase(true);
    m_stack = new QStackedWidget(this);
    m_stack->setFrameShape(QFrame::StyledPanel);
    m_buttons = new QDialogButtonBox(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_buttons);
    m_btn[PSBTN_BACK] = new QPushButton(tr("< &Back"));
    m_btn[PSBTN_NEXT] = new QPushButton(tr("&Next >"));
    m_btn[PSBTN_FINISH] = new QPushButton(tr("Finish"));
    m_btn[PSBTN_OK] = new QPushButton(TevUI::TevUIString(TevUI::IDS_TEVUI_OK));
    m_btn[PSBTN_CANCEL] = new QPushButton(TevUI::TevUIString(TevUI::IDS_TEVUI_CANCEL));
    m_btn[PSBTN_APPLYNOW] = new QPushButton(tr("&Apply"));
    m_btn[PSBTN_OK]->setDefault(true);
    const int ids[6] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, ID_APPLY_NOW, IDCANCEL};
    for (int i = 0; i < 6; ++i)
        TevUtil::SetControlId(m_btn[i], ids[i]);
    for (QPushButton* b : m_btn)
        m_buttons->addButton(b, QDialogButtonBox::ActionRole);
    connect(m_btn[PSBTN_OK], &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_btn[PSBTN_CANCEL], &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_btn[PSBTN_APPLYNOW], &QPushButton::clicked, this, [this] { OnApplyNow(); });
    connect(m_btn[PSBTN_BACK], &QPushButton::clicked, this, [this] { OnWizardBack(); });
    connect(m_btn[PSBTN_NEXT], &QPushButton::clicked, this, [this] { OnWizardNext(); });
    connect(m_btn[PSBTN_FINISH], &QPushButton::clicked, this, [this] { OnWizardFinish(); });
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        // The bar only follows when the active page lets itself be left.
        if (index >= 0 && index != m_nActive)
            activate(index);
    });
    m_tabs->setEnabled(true);
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    m_btn[PSBTN_BACK]->hide();
    m_btn[PSBTN_NEXT]->hide();
    m_btn[PSBTN_FINISH]->hide();
    m_btn[PSBTN_APPLYNOW]->setEnabled(false);
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page || m_pages.contains(page))
        return;
    page->m_sheet = this;
    m_pages.append(page);
    m_stack->addWidget(page);
    const QSignalBlocker block(m_tabs);
    m_tabs->addTab(page->caption());
}

void CPropertySheet::RemovePage(CPropertyPage* page)
{
    RemovePage(GetPageIndex(page));
}

void CPropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    CPropertyPage* page = m_pages.takeAt(index);
    page->m_sheet = nullptr;
    m_stack->removeWidget(page);
    page->setParent(nullptr);
    {
        const QSignalBlocker block(m_tabs);
        m_tabs->removeTab(index);
    }
    if (index == m_nActive) {
        m_nActive = -1;
        if (!m_pages.isEmpty() && isInitialized())
            activate(std::min(index, int(m_pages.size()) - 1));
    } else if (index < m_nActive) {
        --m_nActive;
    }
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return m_pages.value(index, nullptr);
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const
{
    return int(m_pages.indexOf(const_cast<CPropertyPage*>(page)));
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return GetPage(m_nActive);
}

int CPropertySheet::indexOfTemplate(UINT templateId) const
{
    for (int i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->templateId() == templateId)
            return i;
    return -1;
}

bool CPropertySheet::activate(int index)
{
    CPropertyPage* next = GetPage(index);
    if (!next)
        return false;
    if (CPropertyPage* current = GetActivePage(); current && current != next && !current->OnKillActive()) {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_nActive);
        return false;
    }
    next->InitPage();
    if (!next->OnSetActive()) {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_nActive);
        return false;
    }
    m_nActive = index;
    m_stack->setCurrentWidget(next);
    const QSignalBlocker block(m_tabs);
    m_tabs->setCurrentIndex(index);
    return true;
}

BOOL CPropertySheet::SetActivePage(int index)
{
    if (!isInitialized()) {
        if (index < 0 || index >= m_pages.size())
            return FALSE;
        m_nSelectPage = UINT(index);
        return TRUE;
    }
    return activate(index) ? TRUE : FALSE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page)
{
    return SetActivePage(GetPageIndex(page));
}

void CPropertySheet::SetTitle(const QString& title)
{
    setWindowTitle(title);
}

void CPropertySheet::SetWizardMode()
{
    m_psh.dwFlags |= PSH_WIZARD;
}

void CPropertySheet::SetWizardButtons(DWORD flags)
{
    m_dwWizButtons = flags;
    m_btn[PSBTN_BACK]->setEnabled(flags & PSWIZB_BACK);
    m_btn[PSBTN_NEXT]->setEnabled(flags & PSWIZB_NEXT);
    const bool finish = flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
    if (IsWizardMode()) {
        m_btn[PSBTN_NEXT]->setVisible(!finish);
        m_btn[PSBTN_FINISH]->setVisible(finish);
    }
    m_btn[PSBTN_FINISH]->setEnabled(flags & PSWIZB_FINISH);
}

QPushButton* CPropertySheet::button(int psbtn) const
{
    return psbtn >= 0 && psbtn < 6 ? m_btn[psbtn] : nullptr;
}

BOOL CPropertySheet::PressButton(int button)
{
    QPushButton* b = this->button(button);
    if (!b || !b->isEnabled())
        return FALSE;
    b->click();
    return TRUE;
}

BOOL CPropertySheet::OnInitDialog()
{
    const bool wizard = IsWizardMode();
    m_tabs->setVisible(!wizard);
    m_btn[PSBTN_OK]->setVisible(!wizard);
    m_btn[PSBTN_APPLYNOW]->setVisible(!wizard && !(m_psh.dwFlags & PSH_NOAPPLYNOW));
    m_btn[PSBTN_BACK]->setVisible(wizard);
    m_btn[PSBTN_NEXT]->setVisible(wizard);
    SetWizardButtons(m_dwWizButtons);
    if (!m_pages.isEmpty())
        activate(int(m_nSelectPage) < m_pages.size() ? int(m_nSelectPage) : 0);
    return TRUE;
}

void CPropertySheet::OnOK()
{
    if (CPropertyPage* page = GetActivePage(); page && !page->OnKillActive())
        return;
    for (CPropertyPage* page : std::as_const(m_pages))
        if (page->isInitialized())
            page->OnApply();
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel()
{
    for (CPropertyPage* page : std::as_const(m_pages))
        if (page->isInitialized())
            page->OnCancel();
    EndDialog(IDCANCEL);
}

void CPropertySheet::OnApplyNow()
{
    if (CPropertyPage* page = GetActivePage(); page && !page->OnKillActive())
        return;
    for (CPropertyPage* page : std::as_const(m_pages))
        if (page->isInitialized() && page->isModified())
            page->OnApply();
    m_btn[PSBTN_APPLYNOW]->setEnabled(false);
}

void CPropertySheet::OnWizardNext()
{
    CPropertyPage* page = GetActivePage();
    if (!page)
        return;
    const int to = page->OnWizardNext();
    if (to == -1)
        return;
    const int index = to == 0 ? m_nActive + 1 : indexOfTemplate(UINT(to));
    if (index >= 0 && index < m_pages.size())
        activate(index);
}

void CPropertySheet::OnWizardBack()
{
    CPropertyPage* page = GetActivePage();
    if (!page)
        return;
    const int to = page->OnWizardBack();
    if (to == -1)
        return;
    const int index = to == 0 ? m_nActive - 1 : indexOfTemplate(UINT(to));
    if (index >= 0 && index < m_pages.size())
        activate(index);
}

void CPropertySheet::OnWizardFinish()
{
    CPropertyPage* page = GetActivePage();
    if (page && !page->OnWizardFinish())
        return;
    EndDialog(ID_WIZFINISH);
}
