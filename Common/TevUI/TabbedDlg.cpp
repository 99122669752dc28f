/*
 * Swaps page windows in and out of one rectangle as tabs are chosen. A select event that reaches
 * the holder is sent on to its parent, the dialog, which swaps the pages in OnSelectTab and
 * remembers the tab. The first data exchange creates the holder, and the page rectangle is worked
 * out from the holder and its strip, so both must exist before a page is placed. Tab numbers start
 * at 1 while m_pages starts at 0; GetPage is the one place that converts.
 */
#include "Common/TevUI/TabbedDlg.h"

#include <QCoreApplication>
#include <QResizeEvent>

// Pages --------------------------------------------------------------------------------------------

CTabPage::~CTabPage() = default;

// The new page is shown before the old one is hidden, so the area is not left bare in between.
// When both are the same page, the check keeps it from hiding itself.
void CTabPage::SwapIn(CTabPage* previous, const QRect& rect)
{
    ShowPage(this, previous, rect);
    if (previous && previous != this)
        HidePage(previous);
}

// A null page or a page without a window is ignored. The rectangle is taken in the coordinates of
// the page window's parent; CTabbedDlg passes dialog coordinates, so its page windows must be
// direct children of the dialog.
void CTabPage::ShowPage(CTabPage* page, CTabPage*, const QRect& rect)
{
    QWidget* w = page ? page->GetPageWnd() : nullptr;
    if (!w)
        return;
    w->setGeometry(rect);
    w->show();
    w->update();
}

void CTabPage::HidePage(CTabPage* page)
{
    if (QWidget* w = page ? page->GetPageWnd() : nullptr)
        w->hide();
}

// The holder ---------------------------------------------------------------------------------------

CTabHolder::CTabHolder()
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    connect(&m_tabs, &CIndexCtrl::hScroll, this, &CTabHolder::hScroll);
}

BOOL CTabHolder::Create(QWidget* parent, const QRect& rect)
{
    if (!parent)
        return FALSE;
    setParent(parent);
    TevUtil::SetControlId(this, int(ControlId));
    setGeometry(rect);
    m_bCreated = true;
    if (!Init(StripId))
        return FALSE;
    // setParent leaves a widget hidden, so the holder has to be shown explicitly.
    show();
    return TRUE;
}

// Over the placeholder, which stays where it is.
BOOL CTabHolder::Create(QWidget* placeholder)
{
    if (!placeholder || !placeholder->parentWidget())
        return FALSE;
    const BOOL created = Create(placeholder->parentWidget(), placeholder->geometry());
    raise();
    return created;
}

BOOL CTabHolder::Create(QWidget* dialog, UINT placeholderId)
{
    return dialog ? Create(TevUtil::FindControl(dialog, int(placeholderId))) : FALSE;
}

BOOL CTabHolder::Init(UINT id)
{
    return m_tabs.Create(CIndexCtrl::BottomTabs, contentsRect(), this, id);
}

void CTabHolder::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const QRect inner = contentsRect();
    // QRect::bottom() is the last row inside, hence the + 1. With inner rows 1 to 100 and a strip
    // 20 high, the strip starts at 100 + 1 - 20 = 81 and ends on row 100.
    m_tabs.setGeometry(inner.left(), inner.bottom() + 1 - m_tabs.height(), inner.width(), m_tabs.height());
}

bool CTabHolder::event(QEvent* event)
{
    if (event->type() == CIndexSelectEvent::eventType()) {
        auto* e = static_cast<CIndexSelectEvent*>(event);
        if (QWidget* parent = parentWidget()) {
            // The received event still belongs to its sender, so a copy goes to the parent.
            // sendEvent returns after delivery, which lets the copy live on the stack.
            CIndexSelectEvent passed(e->wParam, e->lParam);
            QCoreApplication::sendEvent(parent, &passed);
        }
        return true;
    }
    return QFrame::event(event);
}

// The dialog ---------------------------------------------------------------------------------------

CTabbedDlg::CTabbedDlg(UINT templateId, UINT placeholderId, QWidget* parent)
    : CSizeableDlg(templateId, parent), m_nPlaceholderId(placeholderId), m_pParent(parent)
{
    // Ctrl+Tab and Ctrl+PageDown (and back with Shift or PageUp) move through the pages from any
    // control, as the strip's own tabs do.
    AddPageStepKeys(this, [this](int step) {
        // The keys are connected in the constructor, before the holder has a strip to step
        // through.
        if (m_tabHolder.isCreated())
            m_tabHolder.Tabs().StepCurSel(step);
    });
}

CTabbedDlg::~CTabbedDlg()
{
    // Runs before QWidget's destructor deletes the dialog's children. A page that is itself a
    // child widget leaves the parent's list when deleted here, so it is not deleted a second time.
    if (m_bOwnsPages)
        for (CTabPage* page : m_pages)
            delete page;
    m_pages.clear();
}

void CTabbedDlg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CSizeableDlg::DoDataExchange(pDX);
    // Exchanges can run many times in a dialog's life; the holder is built by the first one alone.
    if (!m_tabHolder.isCreated())
        m_tabHolder.Create(this, m_nPlaceholderId);
}

BOOL CTabbedDlg::OnInitDialog()
{
    CSizeableDlg::OnInitDialog();
    // The order matters: pages first, then their tabs, then the strip setup. The first step to
    // fail skips the rest and cancels the dialog.
    if (!CreatePages() || !CreateTabs() || !InitTabs(m_tabHolder.Tabs())) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // The rectangle must be ready before the posted select event arrives, because SwapIn places
    // the page with it.
    InitializePageRect();
    // Tab 1 is shown once the dialog runs.
    QCoreApplication::postEvent(this, new CIndexSelectEvent(CTabHolder::StripId, 1));
    return TRUE;
}

CTabPage* CTabbedDlg::GetPage(int tab)
{
    // Tab 1 gives m_pages[0]. Zero, the initial -1 and numbers past the last page give null, which
    // callers take as no page.
    return tab >= 1 && tab <= int(m_pages.size()) ? m_pages[size_t(tab - 1)] : nullptr;
}

const CTabPage* CTabbedDlg::GetPage(int tab) const
{
    return tab >= 1 && tab <= int(m_pages.size()) ? m_pages[size_t(tab - 1)] : nullptr;
}

void CTabbedDlg::InitializePageRect()
{
    if (!m_tabHolder.isCreated()) {
        m_rcPage = QRect();
        return;
    }
    const QRect inner = m_tabHolder.contentsRect();
    // The holder's inner area is mapped to dialog coordinates, then shortened by the strip. An
    // area with rows 10 to 209 and a strip 20 high leaves rows 10 to 189.
    QRect r(m_tabHolder.mapTo(this, inner.topLeft()), inner.size());
    r.setBottom(r.bottom() - m_tabHolder.Tabs().height());
    m_rcPage = r;
}

bool CTabbedDlg::InitTabs(CIndexCtrl& strip)
{
    strip.EnableScrollBar(TRUE, TRUE);
    strip.SetScrollPos(1, TRUE);
    strip.show();
    return true;
}

bool CTabbedDlg::AddTab(const char* label, const char* tip, int id)
{
    return m_tabHolder.Tabs().AddItem(QString::fromUtf8(label), QString::fromUtf8(tip), &m_tabHolder,
                                      UINT(id)) >= 0;
}

void CTabbedDlg::OnSelectTab(UINT tab)
{
    // The old page is looked up before m_nCurrentTab changes. On the first selection the old tab
    // is -1, so there is nothing to hide.
    if (CTabPage* page = GetPage(int(tab)))
        page->SwapIn(GetPage(m_nCurrentTab), m_rcPage);
    m_nCurrentTab = int(tab);
}

void CTabbedDlg::LayoutTabs(int dx, int dy)
{
    LayoutTabs(0, 0, dx, dy);
}

void CTabbedDlg::LayoutTabs(int x, int y, int dx, int dy)
{
    LayoutChild(&m_tabHolder, x, y, dx, dy, true);
}

void CTabbedDlg::Layout(int dx, int dy)
{
    CSizeableDlg::Layout(dx, dy);
    // The holder moves first because the page rectangle is derived from its new geometry. The
    // current page is then placed again, with null as the previous page since none has to be
    // hidden.
    LayoutTabs(dx, dy);
    InitializePageRect();
    if (CTabPage* page = GetPage(m_nCurrentTab))
        page->SwapIn(nullptr, m_rcPage);
}

bool CTabbedDlg::event(QEvent* event)
{
    if (event->type() == CIndexSelectEvent::eventType()) {
        OnSelectTab(static_cast<CIndexSelectEvent*>(event)->lParam);
        return true;
    }
    return CSizeableDlg::event(event);
}
