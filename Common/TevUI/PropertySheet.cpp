/*
 * Runs a dialog of several pages, either with tabs or as a wizard with Back, Next and Finish. The
 * page list, the tab bar and the widget stack hold the pages in the same order, and m_nActive is
 * the index into all three, or -1 when no page is active. Tab clicks, page keys, wizard buttons
 * and SetActivePage all end in activate, which asks the old page to let go, initialises the new
 * one on its first showing and then switches. Pages are linked to their sheet by m_sheet but not
 * owned by it, so either may be destroyed first. Wizard mode has to be chosen before the sheet
 * opens, because OnInitDialog decides then which controls show.
 */
#include "Common/TevUI/PropertySheet.h"
#include "Common/TevUI/TevUI.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

// Pages --------------------------------------------------------------------------------------------

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId)
    : m_nIDTemplate(templateId), m_nIDCaption(captionId)
{
}

// Works in both orders of destruction: a sheet that died first has cleared m_sheet, and a page
// that dies first takes itself out of the list, so the sheet keeps no dangling pointer.
CPropertyPage::~CPropertyPage()
{
    // A page that goes away activates no other: its sheet is being taken down with the objects
    // the other pages show, which may be gone already.
    if (m_sheet)
        m_sheet->removePage(m_sheet->GetPageIndex(this), false);
}

QString CPropertyPage::caption() const
{
    // The string resource wins over the window title, which serves pages without a caption id or
    // with an empty string. AddPage copies the result into the tab, so a later change of title
    // does not reach the tab.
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
    // Set before the call, so OnInitDialog runs once even if it leads back here or returns FALSE.
    m_bInitialized = true;
    return OnInitDialog() != FALSE;
}

BOOL CPropertyPage::OnInitDialog()
{
    // FALSE moves the values from the members to the controls, so members set before the first
    // showing appear in the page.
    UpdateData(FALSE);
    return TRUE;
}

void CPropertyPage::DoDataExchange(TevUtil::CDataExchange*) {}

BOOL CPropertyPage::UpdateData(BOOL saveAndValidate)
{
    // The page's DoDataExchange override lists the fields; the same list serves both directions,
    // and the result tells whether the exchange succeeded.
    return TevUtil::RunDataExchange(this, saveAndValidate != FALSE,
                                    [this](TevUtil::CDataExchange* pDX) { DoDataExchange(pDX); })
               ? TRUE
               : FALSE;
}

void CPropertyPage::SetModified(BOOL changed)
{
    // The flag is what OnApplyNow looks at to choose the pages to apply. A page that is in no
    // sheet yet only records it.
    m_bModified = changed != FALSE;
    if (m_sheet && m_sheet->button(PSBTN_APPLYNOW))
        m_sheet->button(PSBTN_APPLYNOW)->setEnabled(m_bModified);
}

BOOL CPropertyPage::OnSetActive()
{
    // An override that returns FALSE keeps the sheet on the page it was on.
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    // Stores the controls into the members and validates them. FALSE keeps this page in front and
    // also stops OK and Apply, so an override should keep this call if the page exchanges data.
    return UpdateData(TRUE);
}

void CPropertyPage::OnOK()
{
    // Reached from both OK and Apply through OnApply. An override that leaves out this base call
    // stays marked as modified and is applied again at the next Apply.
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
    // The answer steers the sheet: 0 goes to the following page, -1 stays, and any other value is
    // the template id of the page to go to.
    return 0;
}

int CPropertyPage::OnWizardBack()
{
    return 0;
}

BOOL CPropertyPage::OnWizardFinish()
{
    // FALSE keeps the wizard open. On this way out the sheet calls neither OnKillActive nor
    // OnApply, so a page that must store its controls at Finish has to do it in an override.
    return TRUE;
}

// Sheets -------------------------------------------------------------------------------------------

CPropertySheet::CPropertySheet(UINT captionId, QWidget* parent, UINT selectPage)
    : CPropertySheet(Platform::Resources::loadString(captionId), parent, selectPage)
{
}

// The dialog template is 0 because build makes the controls in code. selectPage is only kept here;
// OnInitDialog uses it once the pages have been added.
CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent, UINT selectPage)
    : CDialog(0, parent), m_nSelectPage(selectPage)
{
    setWindowTitle(caption);
    build();
}

CPropertySheet::~CPropertySheet()
{
    for (CPropertyPage* page : std::as_const(m_pages)) {
        // A page may outlive the sheet, and its destructor would otherwise call into an object
        // that is gone.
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
    m_tabs->setFocusPolicy(Qt::TabFocus);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("pageTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    // Only a wizard shows this label, which stands in for the tab that would name the page.
    m_title->hide();
    m_stack = new QStackedWidget(this);
    m_stack->setFrameShape(QFrame::StyledPanel);
    m_buttons = new QDialogButtonBox(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_title);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_buttons);
    // The platform's own button texts (translated with Qt's own texts); OK and Cancel are the
    // library's.
    m_btn[PSBTN_BACK] = new QPushButton(QCoreApplication::translate("QWizard", "< &Back"));
    m_btn[PSBTN_NEXT] = new QPushButton(QCoreApplication::translate("QWizard", "&Next >"));
    m_btn[PSBTN_FINISH] = new QPushButton(QCoreApplication::translate("QWizard", "&Finish"));
    m_btn[PSBTN_OK] = new QPushButton(TevUI::TevUIString(TevUI::IDS_TEVUI_OK));
    m_btn[PSBTN_CANCEL] = new QPushButton(TevUI::TevUIString(TevUI::IDS_TEVUI_CANCEL));
    m_btn[PSBTN_APPLYNOW] = new QPushButton(QCoreApplication::translate("QPlatformTheme", "Apply"));
    // Indexed by the PSBTN_ values, like m_btn, so this order must follow those constants and not
    // the order in which the buttons stand.
    const int ids[6] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, ID_APPLY_NOW, IDCANCEL};
    for (int i = 0; i < 6; ++i)
        TevUtil::SetControlId(m_btn[i], ids[i]);
    // In the order the buttons stand and Tab reaches them: OK, Cancel, Apply; Back, Next or
    // Finish, Cancel.
    for (int i : {PSBTN_OK, PSBTN_BACK, PSBTN_NEXT, PSBTN_FINISH, PSBTN_CANCEL, PSBTN_APPLYNOW})
        m_buttons->addButton(m_btn[i], QDialogButtonBox::ActionRole);
    // All buttons share one role, so the box keeps them in the order they were added instead of
    // arranging them by platform custom.
    m_buttons->setCenterButtons(false);
    connect(m_btn[PSBTN_OK], &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_btn[PSBTN_CANCEL], &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_btn[PSBTN_APPLYNOW], &QPushButton::clicked, this, [this] { OnApplyNow(); });
    connect(m_btn[PSBTN_BACK], &QPushButton::clicked, this, [this] { OnWizardBack(); });
    connect(m_btn[PSBTN_NEXT], &QPushButton::clicked, this, [this] { OnWizardNext(); });
    connect(m_btn[PSBTN_FINISH], &QPushButton::clicked, this, [this] { OnWizardFinish(); });
    // Every way the bar changes (click, arrow keys, wheel) changes the page as a click does; the
    // page being left may refuse, and the bar then goes back to it.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // The index is -1 when the bar runs empty, and equals m_nActive when the bar merely
        // returns to the page already shown; neither is a page change.
        if (index >= 0 && index != m_nActive && !activate(index)) {
            const QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(m_nActive);
        }
    });
    // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp step through the pages from any
    // control of the sheet.
    AddPageStepKeys(this, [this](int step) { stepPage(step); });
    // SetWizardMode cannot have been called yet inside the constructor, so this stores the flags
    // and enables the buttons; OnInitDialog passes the flags on again once the mode is known.
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    m_btn[PSBTN_OK]->setDefault(true);
    m_btn[PSBTN_BACK]->hide();
    m_btn[PSBTN_NEXT]->hide();
    m_btn[PSBTN_FINISH]->hide();
    m_btn[PSBTN_APPLYNOW]->setEnabled(false);
}

void CPropertySheet::stepPage(int step)
{
    const int count = int(m_pages.size());
    if (IsWizardMode() || count < 2 || m_nActive < 0)
        return;
    // The remainder of a negative number is negative in C++, hence the added count: from page 0 of
    // 3, step -1 gives (-1 + 3) % 3 = 2.
    const int index = ((m_nActive + step) % count + count) % count;
    // Through the bar, so that the change is the one a click makes.
    m_tabs->setCurrentIndex(index);
}

// Tab and Shift+Tab go round the active page's controls, the tab bar and the buttons that show,
// in the order they stand.
QList<QWidget*> CPropertySheet::focusCycle() const
{
    QList<QWidget*> cycle;
    // isVisibleTo asks whether the widget would show if the sheet did. isVisible would reject
    // everything while the sheet is still opening, and activate needs the cycle then.
    auto takes = [this](QWidget* w) {
        return w && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this);
    };
    if (CPropertyPage* page = GetActivePage()) {
        // The page's own controls in the page's focus order.
        for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
            // The focus chain is one ring through the whole window, so it also passes the tab bar,
            // the buttons and the other pages.
            if (!page->isAncestorOf(w))
                continue;
            // Ends the walk if the chain comes round without passing the page itself.
            if (cycle.contains(w))
                break;
            // A widget with a focus proxy hands the focus on, as the editor inside a spin box
            // does; listing it too would make Tab stop twice at one control.
            if (takes(w) && !w->focusProxy())
                cycle.append(w);
        }
    }
    if (takes(m_tabs))
        cycle.append(m_tabs);
    const int order[] = {PSBTN_OK, PSBTN_BACK, PSBTN_NEXT, PSBTN_FINISH, PSBTN_CANCEL, PSBTN_APPLYNOW};
    for (int i : order)
        if (takes(m_btn[i]))
            cycle.append(m_btn[i]);
    return cycle;
}

bool CPropertySheet::focusNextPrevChild(bool next)
{
    const QList<QWidget*> cycle = focusCycle();
    if (cycle.isEmpty())
        return CDialog::focusNextPrevChild(next);
    QWidget* current = focusWidget();
    // The page controls in the cycle have no proxy, so the focused widget is followed to the one
    // that stands for it there.
    while (current && current->focusProxy())
        current = current->focusProxy();
    int at = int(cycle.indexOf(current));
    if (at < 0) {
        // A control inside a compound widget: its nearest listed ancestor.
        for (int i = 0; i < cycle.size() && at < 0; ++i)
            if (current && cycle[i]->isAncestorOf(current))
                at = i;
    }
    const int n = int(cycle.size());
    // Wraps at both ends: with 5 entries, Shift+Tab from 0 goes to 4. If the focus is on nothing
    // listed, Tab starts at the first entry and Shift+Tab at the last.
    const int to = at < 0 ? (next ? 0 : n - 1) : ((at + (next ? 1 : -1)) % n + n) % n;
    cycle[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    // A null page or one already in this sheet is ignored, since a second entry would put list,
    // bar and stack out of step.
    if (!page || m_pages.contains(page))
        return;
    page->m_sheet = this;
    m_pages.append(page);
    m_stack->addWidget(page);
    // The first tab added becomes current and would signal it, which would activate and initialise
    // the page before the sheet opens.
    const QSignalBlocker block(m_tabs);
    m_tabs->addTab(page->caption());
}

void CPropertySheet::RemovePage(CPropertyPage* page)
{
    RemovePage(GetPageIndex(page));
}

void CPropertySheet::RemovePage(int index)
{
    removePage(index, true);
}

// Takes the page out of list, stack and bar without destroying it, then corrects m_nActive.
// activateNext is false where no other page may be woken, as in a page's destructor.
void CPropertySheet::removePage(int index, bool activateNext)
{
    if (index < 0 || index >= m_pages.size())
        return;
    CPropertyPage* page = m_pages.takeAt(index);
    page->m_sheet = nullptr;
    m_stack->removeWidget(page);
    page->setParent(nullptr);
    {
        // The bar selects a neighbour by itself when its current tab goes; unblocked, that would
        // activate a page even when activateNext is false.
        const QSignalBlocker block(m_tabs);
        m_tabs->removeTab(index);
    }
    if (index == m_nActive) {
        // Cleared first, because the index now names a different page, and activate would ask that
        // one to give up a focus it never had. After the last of three pages is removed, min(2, 1)
        // picks page 1.
        m_nActive = -1;
        if (activateNext && !m_pages.isEmpty() && isInitialized())
            activate(std::min(index, int(m_pages.size()) - 1));
    } else if (index < m_nActive) {
        // The pages behind the gap move up by one: with page 2 active, removing page 0 makes it
        // page 1.
        --m_nActive;
    }
}

void CPropertySheet::RemoveAllPages()
{
    // Goes from the end and activates nothing, so no page is initialised or shown just to be
    // removed next.
    while (!m_pages.isEmpty())
        removePage(int(m_pages.size()) - 1, false);
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    // An index outside the list gives null, and GetActivePage relies on this while m_nActive is
    // -1.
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

// Switches to a page in a fixed order: OnKillActive of the old page, InitPage, default wizard
// buttons, OnSetActive, then the visible change. Either page can refuse; m_nActive then keeps its
// value and the bar is put back with its signals blocked. During OnSetActive, GetActivePage still
// returns the old page. Activating the current page again skips OnKillActive but repeats
// OnSetActive.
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
    if (IsWizardMode()) {
        // What a page that sets no buttons gets: no Back on the first page, Finish on the last.
        DWORD buttons = PSWIZB_NEXT;
        // In a wizard of three pages, the first gets Next, the second Back and Next, the third
        // Back and Finish; a single page gets Finish alone. This comes before OnSetActive so that
        // a page can replace the choice there.
        if (index > 0)
            buttons |= PSWIZB_BACK;
        if (index == m_pages.size() - 1)
            buttons = (buttons & ~PSWIZB_NEXT) | PSWIZB_FINISH;
        SetWizardButtons(buttons);
    }
    if (!next->OnSetActive()) {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_nActive);
        return false;
    }
    // Has to be read before the stack changes, since hiding the old page moves the focus away from
    // it.
    const bool hadFocus = m_stack->isAncestorOf(focusWidget());
    // A sheet that opens starts in its page's first control (unless the page chose one), not on
    // the default button or nowhere.
    const bool opening = !isVisible() && !(focusWidget() && next->isAncestorOf(focusWidget()));
    // Must precede focusCycle below, which finds the page's controls through m_nActive.
    m_nActive = index;
    m_stack->setCurrentWidget(next);
    m_title->setText(next->caption());
    {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(index);
    }
    // The focus leaves a page that is hidden for the first control of the new one.
    if (hadFocus || opening || (IsWizardMode() && isVisible())) {
        const QList<QWidget*> cycle = focusCycle();
        // If the page has no control that takes the focus, the cycle begins with the tab bar or a
        // button, and the focus is left where it is.
        if (!cycle.isEmpty() && next->isAncestorOf(cycle.first()))
            cycle.first()->setFocus(Qt::TabFocusReason);
    }
    return true;
}

BOOL CPropertySheet::SetActivePage(int index)
{
    // Before the sheet opens the index is only remembered for OnInitDialog, so TRUE means that the
    // page exists, not that it agreed to be shown.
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
    // Sets the flag and changes no control; the tabs, title and buttons follow it in OnInitDialog.
    m_psh.dwFlags |= PSH_WIZARD;
}

void CPropertySheet::SetWizardButtons(DWORD flags)
{
    m_dwWizButtons = flags;
    m_btn[PSBTN_BACK]->setEnabled(flags & PSWIZB_BACK);
    m_btn[PSBTN_NEXT]->setEnabled(flags & PSWIZB_NEXT);
    // Next and Finish share one place in a wizard. PSWIZB_DISABLEDFINISH shows Finish there but
    // greyed, because only PSWIZB_FINISH enables it below.
    const bool finish = flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
    if (IsWizardMode()) {
        m_btn[PSBTN_NEXT]->setVisible(!finish);
        m_btn[PSBTN_FINISH]->setVisible(finish);
    }
    m_btn[PSBTN_FINISH]->setEnabled(flags & PSWIZB_FINISH);
    if (IsWizardMode()) {
        // Enter presses Next, or Finish where it stands instead.
        QPushButton* main = finish ? m_btn[PSBTN_FINISH] : m_btn[PSBTN_NEXT];
        main->setDefault(true);
    }
}

QPushButton* CPropertySheet::button(int psbtn) const
{
    return psbtn >= 0 && psbtn < 6 ? m_btn[psbtn] : nullptr;
}

BOOL CPropertySheet::PressButton(int button)
{
    QPushButton* b = this->button(button);
    // A disabled button refuses as it would for the mouse. TRUE says that the click was made, not
    // that the page change behind it succeeded.
    if (!b || !b->isEnabled())
        return FALSE;
    b->click();
    return TRUE;
}

BOOL CPropertySheet::OnInitDialog()
{
    const bool wizard = IsWizardMode();
    m_tabs->setVisible(!wizard);
    m_title->setVisible(wizard);
    if (wizard)
        m_btn[PSBTN_OK]->setDefault(false);
    m_btn[PSBTN_OK]->setVisible(!wizard);
    m_btn[PSBTN_APPLYNOW]->setVisible(!wizard && !(m_psh.dwFlags & PSH_NOAPPLYNOW));
    m_btn[PSBTN_BACK]->setVisible(wizard);
    m_btn[PSBTN_NEXT]->setVisible(wizard);
    // Repeated after the lines above, which show Next in any wizard, so that the stored flags can
    // put Finish in its place.
    SetWizardButtons(m_dwWizButtons);
    // A start page beyond the list falls back to the first one.
    if (!m_pages.isEmpty())
        activate(int(m_nSelectPage) < m_pages.size() ? int(m_nSelectPage) : 0);
    return TRUE;
}

void CPropertySheet::OnOK()
{
    // Only the active page is asked here, because the others passed OnKillActive when they were
    // left.
    if (CPropertyPage* page = GetActivePage(); page && !page->OnKillActive())
        return;
    // Pages that were never shown are skipped, since their controls were never filled. Unlike
    // Apply, OK also applies pages that are not marked as modified.
    for (CPropertyPage* page : std::as_const(m_pages))
        if (page->isInitialized())
            page->OnApply();
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel()
{
    // No page is validated or asked, so Cancel works even with invalid input in the controls.
    for (CPropertyPage* page : std::as_const(m_pages))
        if (page->isInitialized())
            page->OnCancel();
    EndDialog(IDCANCEL);
}

void CPropertySheet::OnApplyNow()
{
    if (CPropertyPage* page = GetActivePage(); page && !page->OnKillActive())
        return;
    // Just the pages marked through SetModified take part, and the sheet stays open.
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
    // With page 1 active, 0 leads to page 2. From the last page, or with a template id that no
    // page has, the index falls outside the list and the wizard stays put.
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
    // activate also runs OnKillActive on the way back, so by default a page with invalid input
    // cannot be left by Back either.
    if (index >= 0 && index < m_pages.size())
        activate(index);
}

void CPropertySheet::OnWizardFinish()
{
    CPropertyPage* page = GetActivePage();
    if (page && !page->OnWizardFinish())
        return;
    // The dialog ends with ID_WIZFINISH, not IDOK, so a caller must test for that value to
    // recognise a completed wizard.
    EndDialog(ID_WIZFINISH);
}
