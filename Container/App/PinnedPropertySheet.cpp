/*
 * Keeps a single process-wide window that hosts COM property pages as tabs and writes their edits
 * back without an OK button. Callers go through the manager class at the end, which finds or
 * creates the window and passes it objects or page classes; ShowObject asks an object for its page
 * classes and ShowPages creates, activates and lays them out. Edits come back through the page
 * site, tab switches or the mouse hook, and all of these end in Apply, whose failure keeps the
 * user where they are. Teardown goes through DestroySheet, which unregisters the window at once
 * but leaves its deletion to the event loop.
 */
#include "Container/App/PinnedPropertySheet.h"

#include "Common/TevUtil/MessageService.h"
#include "Container/App/ContainerIds.h"
#include "Container/App/MouseHook.h"
#include "Container/Settings/ContainerSettings.h"
#include "Platform/Com/Activation.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace Container {

namespace {

const QString kSection = QStringLiteral("OLE Pinned Property Sheet");
// The frame around the pages; a page sits inside it by this margin.
constexpr int kInset = 3;
// The empty sheet's frame (264 by 90 dialog units less the tool bar's row).
constexpr QSize kEmptyFrame(392, 118);

// The state lives outside the window because it must outlast it: show keeps its value when a sheet
// is destroyed, so a sheet created after Hide stays hidden until Show is called. The QPointer
// turns null by itself if Qt deletes the window along with its owner.
struct ProcessState {
    QPointer<COlePinnedPropertySheet> current;
    bool restoredHidden = false;
    int show = 1;
    COlePinnedPropertySheet::Environment environment;
};

// The function-local static is built on first use, so the order in which static objects are
// initialised does not matter.
ProcessState& state()
{
    static ProcessState s;
    return s;
}

// The tool bar's images, 15 by 14: the pin out (unpinned), the pin in (pinned), help.
QIcon pinImage(int index)
{
    QPixmap pm(15, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    if (index == 0) { // lying: the needle points left
        p.setBrush(QColor(220, 40, 40));
        p.drawRect(QRectF(8.5, 3.5, 4, 6));
        p.drawLine(QPointF(7.5, 2.5), QPointF(7.5, 10.5));
        p.drawLine(QPointF(1.5, 6.5), QPointF(7.5, 6.5));
    } else if (index == 1) { // stuck in: seen from above
        p.setBrush(QColor(220, 40, 40));
        p.drawRect(QRectF(4.5, 1.5, 6, 4));
        p.drawLine(QPointF(3.5, 6.5), QPointF(11.5, 6.5));
        p.drawLine(QPointF(7.5, 6.5), QPointF(7.5, 12.5));
    } else {
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(QColor(0, 0, 160));
        p.drawText(QRect(0, 0, 15, 14), Qt::AlignCenter, QStringLiteral("?"));
    }
    return QIcon(pm);
}

bool isEditBox(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

// Both types are posted to the sheet itself and handled in event(). They put work off until the
// mouse press or page callback now running has returned.
const QEvent::Type kApplyEvent = QEvent::Type(QEvent::registerEventType());
const QEvent::Type kDestroyEvent = QEvent::Type(QEvent::registerEventType());

} // namespace

// ---- Page records and the page site ---------------------------------------------------------------

struct COlePinnedPropertySheet::PageRecord {
    ComPtr<IPropertyPage> page;
    PROPPAGEINFO info;
    std::vector<ComPtr<IUnknown>> objects;

    // Deactivating comes first, while the page still has its site and m_frame, the parent of its
    // widget, still exists. A record whose page was never set, as when GetPageInfo fails, does
    // nothing here.
    ~PageRecord()
    {
        if (page) {
            page->Deactivate();
            page->SetPageSite(nullptr);
        }
    }
};

class COlePinnedPropertySheet::PageSite final : public Platform::Com::ComObject<IPropertyPageSite> {
public:
    // The site is a COM object of its own, so a page that keeps a reference can outlive the sheet.
    // Once detached it still answers, but passes nothing on.
    explicit PageSite(COlePinnedPropertySheet* sheet) : m_sheet(sheet) {}
    void detach() { m_sheet = nullptr; }

    HRESULT OnStatusChange(DWORD flags) override
    {
        if (m_sheet)
            m_sheet->OnStatusChange(flags);
        return S_OK;
    }
    HRESULT GetLocaleID(LCID* locale) override
    {
        if (!locale)
            return E_POINTER;
        *locale = m_sheet ? m_sheet->m_locale : 0x400;
        return S_OK;
    }
    HRESULT GetPageContainer(IUnknown** container) override
    {
        // An out pointer must be null when a COM call fails, so it is cleared before the refusal.
        if (container)
            *container = nullptr;
        return E_NOTIMPL;
    }

private:
    QPointer<COlePinnedPropertySheet> m_sheet;
};

// ---- Process-wide state -----------------------------------------------------------------------------

void COlePinnedPropertySheet::setEnvironment(const Environment& environment)
{
    state().environment = environment;
}

COlePinnedPropertySheet::Environment& COlePinnedPropertySheet::environment()
{
    return state().environment;
}

COlePinnedPropertySheet* COlePinnedPropertySheet::current()
{
    return state().current;
}

bool COlePinnedPropertySheet::restoredHidden()
{
    return state().restoredHidden;
}

int COlePinnedPropertySheet::showFlag()
{
    return state().show;
}

void COlePinnedPropertySheet::setShowFlag(int show)
{
    state().show = show;
}

COlePinnedPropertySheet* COlePinnedPropertySheet::CreateSheet(bool pinned, QWidget* owner)
{
    // A second sheet is refused, not swapped in; callers that want to reuse the sheet ask
    // current() first.
    if (state().current)
        return nullptr;
    auto* sheet = new COlePinnedPropertySheet(owner);
    state().current = sheet;
    // The callback may hold the bare pointer because the sheet owns the hook: DestroySheet resets
    // it, and otherwise it goes with the members.
    sheet->m_hook = std::make_unique<CMouseHook>([sheet](const CMouseHook::Press& press) {
        return sheet->onHookedPress(press.widget, press.globalPos);
    });
    sheet->ShowEmpty();
    sheet->SetPinned(pinned);
    return sheet;
}

bool COlePinnedPropertySheet::RestorePinnedSheet()
{
    ProcessState& s = state();
    s.restoredHidden = false;
    if (s.environment.profile.GetMachineProfileInt(kSection, QStringLiteral("show"), 0) != 0)
        if (COlePinnedPropertySheet* sheet = CreateSheet(true, nullptr)) {
            // CreateSheet has already shown the window if the show flag is 1, so it is hidden
            // again here. From then on restoredHidden makes showIfWanted and TakeFocus hold it
            // back, even if pages are put into it during start-up.
            sheet->hide();
            s.restoredHidden = true;
        }
    return s.restoredHidden;
}

void COlePinnedPropertySheet::ShowRestoredPinnedSheet()
{
    ProcessState& s = state();
    if (!s.restoredHidden || !s.current)
        return;
    // The flag has to fall before showIfWanted, which refuses to show while it is set. After a
    // Hide during start-up the flag still falls, but the sheet stays hidden until Show.
    s.restoredHidden = false;
    if (s.show == 1)
        s.current->showIfWanted();
}

void COlePinnedPropertySheet::SaveAndDestroy()
{
    ProcessState& s = state();
    // Written before the sheet goes, because DestroySheet clears current and the value would then
    // be 0 every time.
    s.environment.profile.WriteMachineProfileInt(kSection, QStringLiteral("show"), s.current ? 1 : 0);
    if (s.current)
        s.current->DestroySheet();
}

// ---- The window ---------------------------------------------------------------------------------------

COlePinnedPropertySheet::COlePinnedPropertySheet(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint),
      m_site(new PageSite(this))
{
    setObjectName(QStringLiteral("PinnedPropertySheet"));
    setModal(false);
    setAttribute(Qt::WA_ShowWithoutActivating);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("1005"));
    m_toolBar->setIconSize(QSize(15, 14));
    m_pin = m_toolBar->addAction(pinImage(0), tr("Pin"));
    m_pin->setCheckable(true);
    m_pin->setProperty("commandId", 30067u);
    m_pin->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));
    m_pin->setToolTip(tr("Keep the properties open (Alt+P)"));
    // The signal is triggered, not toggled: setChecked in SetPinned does not emit triggered, so
    // setting the pin from code does not come back here.
    connect(m_pin, &QAction::triggered, this, [this](bool on) { SetPinned(on); });
    m_help = m_toolBar->addAction(pinImage(2), tr("Help"));
    m_help->setProperty("commandId", 30068u);
    m_help->setShortcut(QKeySequence::HelpContents);
    connect(m_help, &QAction::triggered, this, &COlePinnedPropertySheet::OnHelp);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("1000"));
    m_tabs->setDrawBase(false);
    m_tabs->setFocusPolicy(Qt::StrongFocus);
    connect(m_tabs, &QTabBar::currentChanged, this, &COlePinnedPropertySheet::onTabChanged);

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("1009"));
    m_frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    m_empty = new QLabel(this);
    m_empty->setObjectName(QStringLiteral("1011"));
    m_empty->setText(tr("No properties available."));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setParent(m_frame);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(2);
    top->addWidget(m_toolBar);
    top->addWidget(m_tabs, 0, Qt::AlignBottom);
    top->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(3, 2, 3, 3);
    column->setSpacing(0);
    column->addLayout(top);
    column->addWidget(m_frame);
    // The window follows the layout's size hint and the user cannot resize it. Changing the fixed
    // size of m_frame is therefore the way to resize the whole sheet.
    column->setSizeConstraint(QLayout::SetFixedSize);

    m_initialFrame = kEmptyFrame;
    m_frame->setFixedSize(m_initialFrame);
    m_empty->setGeometry(m_frame->rect());

    const int x = state().environment.profile.GetMachineProfileInt(kSection, QStringLiteral("x"), -1);
    const int y = state().environment.profile.GetMachineProfileInt(kSection, QStringLiteral("y"), -1);
    // -1 is the default for a value that is not stored. The position is used only when both
    // coordinates are there; otherwise the window manager places the sheet.
    if (x != -1 && y != -1)
        move(x, y);
}

COlePinnedPropertySheet::~COlePinnedPropertySheet()
{
    // Detached by hand because the site's QPointer turns null only in the base class destructor,
    // when the members of this class are already gone. The pages follow while m_frame, the parent
    // of their widgets, is still alive.
    m_site->detach();
    m_pages.clear();
    if (state().current == this)
        state().current = nullptr;
}

QWidget* COlePinnedPropertySheet::pageFrame() const
{
    return m_frame;
}

IPropertyPage* COlePinnedPropertySheet::page(int index) const
{
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)]->page.get() : nullptr;
}

// Keeps the flag, the button and its image in step, whether the call comes from the button or from
// CreateSheet.
void COlePinnedPropertySheet::SetPinned(bool pinned)
{
    m_pinned = pinned;
    m_pin->setChecked(pinned);
    m_pin->setIcon(pinImage(pinned ? 1 : 0));
}

bool COlePinnedPropertySheet::TakeFocus()
{
    if (m_destroyed || state().restoredHidden || state().show != 1)
        return false;
    // Shown for the selection it stays out of the user's way; asked for, it takes the keys, which a
    // window shown without activation never gets from the window manager by itself.
    show();
    raise();
    activateWindow();
    return true;
}

void COlePinnedPropertySheet::showIfWanted()
{
    if (!state().restoredHidden && state().show == 1 && !isVisible())
        show(); // without activation (WA_ShowWithoutActivating)
}

// Expects that no pages are left: it hides the tab bar but removes neither tabs nor page widgets.
// The callers check m_pages or have just created the sheet.
void COlePinnedPropertySheet::ShowEmpty()
{
    setUpdatesEnabled(false);
    m_frame->setFixedSize(m_initialFrame);
    m_empty->setGeometry(m_frame->rect());
    m_empty->show();
    m_tabs->hide();
    setWindowTitle(containerString(IDS_PROPERTIES));
    setUpdatesEnabled(true);
    adjustSize();
    showIfWanted();
}

void COlePinnedPropertySheet::RemoveAllPages()
{
    {
        // Removing the current tab emits currentChanged, and onTabChanged would then apply pages
        // and move m_shownTab in the middle of the clean-up.
        const QSignalBlocker quiet(m_tabs);
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
    }
    // Each page gives up its objects before any record is destroyed; clearing the vector then
    // deactivates the pages and takes away their site.
    for (auto& record : m_pages)
        record->page->SetObjects(0, nullptr);
    m_pages.clear();
    m_shownTab = -1;
    m_largest = QSize(0, 0);
}

// Null with replace empties the sheet, null without replace leaves existing pages alone. An object
// that cannot name its pages gives false, yet with replace the old pages are gone by then and the
// empty text shows.
bool COlePinnedPropertySheet::ShowObject(IUnknown* object, const QString& caption, bool replace,
                                         const GUID* only)
{
    if (replace && !m_pages.empty())
        RemoveAllPages();
    if (!object) {
        if (m_pages.empty())
            ShowEmpty();
        return true;
    }
    ComPtr<ISpecifyPropertyPages> specify;
    CAUUID pages;
    if (object->QueryInterface(ISpecifyPropertyPages::iid, specify.putVoid()) != S_OK || !specify ||
        FAILED(specify->GetPages(&pages))) {
        if (m_pages.empty())
            ShowEmpty();
        return false;
    }
    // The caller of GetPages owns the array, so the ids are copied and the memory is returned
    // before any page is created.
    std::vector<CLSID> classes(pages.pElems, pages.pElems + pages.cElems);
    CoTaskMemFree(pages.pElems);
    IUnknown* objects[1] = {object};
    // The old pages are already removed, so replace goes on as false. As a result an empty caption
    // leaves the window title as it is.
    return ShowPages(classes, objects, 1, caption, false, only);
}

bool COlePinnedPropertySheet::ShowPages(const std::vector<CLSID>& pages, IUnknown** objects, ULONG count,
                                        const QString& caption, bool replace, const GUID* only)
{
    if (replace && !m_pages.empty())
        RemoveAllPages();
    // Index of the first new page. Tabs and m_pages share their indices, so with two pages already
    // there the first new one becomes tab 2, and the selected page stays selected.
    const size_t before = m_pages.size();
    for (const CLSID& clsid : pages) {
        if (only && clsid != *only)
            continue;
        ComPtr<IPropertyPage> page;
        // A class that cannot be created is passed over, so one missing page does not keep the
        // others from showing.
        if (FAILED(CoCreateInstance(clsid, page)) || !page)
            continue;
        page->SetPageSite(m_site.get());
        page->SetObjects(count, objects);
        auto record = std::make_unique<PageRecord>();
        if (FAILED(page->GetPageInfo(&record->info))) {
            // The record does not hold the page yet, so its destructor would not take the site
            // away.
            page->SetPageSite(nullptr);
            continue;
        }
        if (clsid == CLSID_StockFontPage)
            record->info.helpContext = 1017;
        else if (clsid == CLSID_StockColorPage)
            record->info.helpContext = 1018;
        else if (clsid == CLSID_StockPicturePage)
            record->info.helpContext = 1019;
        record->page = page;
        for (ULONG i = 0; i < count; ++i)
            record->objects.emplace_back(objects[i]);
        m_pages.push_back(std::move(record));
    }

    setUpdatesEnabled(false);
    // The new pages come in as tabs; those that do not activate are dropped.
    for (size_t i = before; i < m_pages.size();) {
        PageRecord& r = *m_pages[i];
        if (FAILED(r.page->Activate(m_frame)) || !r.page->Widget()) {
            // Erased before a tab is added, which keeps tabs and records aligned. The index is not
            // advanced, because the next record has moved into this place.
            m_pages.erase(m_pages.begin() + qsizetype(i));
            continue;
        }
        QWidget* w = r.page->Widget();
        const QSize size = r.info.size.isValid() && !r.info.size.isEmpty() ? r.info.size : w->sizeHint();
        // Grows to the largest width and the largest height seen: pages of 300 by 200 and 250 by
        // 260 give 300 by 260. RemoveAllPages sets it back to zero.
        m_largest = m_largest.expandedTo(size);
        w->hide();
        // QTabBar selects the first tab added to it and emits currentChanged, before m_shownTab is
        // set. The block below makes that first selection by hand.
        const QSignalBlocker quiet(m_tabs);
        m_tabs->addTab(r.info.title);
        ++i;
    }
    if (m_pages.empty()) {
        setUpdatesEnabled(true);
        ShowEmpty();
        return true;
    }
    layoutForLargestPage();
    m_empty->hide();
    m_tabs->show();
    if (before == 0) {
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(0);
        m_shownTab = 0;
        m_pages[0]->page->Widget()->show();
    }
    if (replace || !caption.isEmpty())
        setWindowTitle(caption);
    setUpdatesEnabled(true);
    update();
    showIfWanted();
    return true;
}

void COlePinnedPropertySheet::layoutForLargestPage()
{
    // Taken before adjustSize so that the corner can be compared and kept after the size has
    // changed.
    const QRect old = frameGeometry();
    const QSize frame = m_largest + QSize(2 * kInset, 2 * kInset);
    // The frame is the largest page plus the margin on both sides, 306 by 266 for a 300 by 260
    // page. It is widened if the tab bar needs more room; the height of 0 sets no lower limit.
    m_frame->setFixedSize(frame.expandedTo(QSize(m_tabs->sizeHint().width(), 0)));
    for (auto& r : m_pages)
        r->page->Widget()->setGeometry(QRect(QPoint(kInset, kInset), m_largest));
    adjustSize();
    // Keep the left and top edges unless the sheet would leave the screen.
    if (const QScreen* screen = this->screen()) {
        const QRect avail = screen->availableGeometry();
        QPoint topLeft = old.topLeft();
        const QSize now = frameGeometry().size();
        // On a screen whose right edge is 1919, a sheet at x 1700 that grows to 400 wide would end
        // at 2100, so it moves to 1519. The max keeps a sheet wider than the screen at the left
        // edge.
        if (topLeft.x() + now.width() > avail.right())
            topLeft.setX(std::max(avail.left(), avail.right() - now.width()));
        if (topLeft.y() + now.height() > avail.bottom())
            topLeft.setY(std::max(avail.top(), avail.bottom() - now.height()));
        if (isVisible() && topLeft != old.topLeft())
            move(topLeft);
    }
}

BOOL COlePinnedPropertySheet::Apply(int index)
{
    // A page may report a status change from inside its own Apply, which leads back here through
    // the site. The guard stops that recursion and answers FALSE.
    if (m_applying)
        return FALSE;
    m_applying = true;
    BOOL ok = TRUE;
    // No page at this index, or a page that is not dirty, counts as success, so callers can go on
    // to switch tabs or close.
    if (IPropertyPage* p = page(index < 0 ? m_shownTab : index))
        if (p->IsPageDirty() == S_OK && FAILED(p->Apply()))
            ok = FALSE;
    m_applying = false;
    return ok;
}

void COlePinnedPropertySheet::onTabChanged(int index)
{
    // The tab bar has changed already: a page that refuses its values takes its tab back.
    const int previous = m_shownTab;
    if (previous == index)
        return;
    if (!Apply(previous)) {
        // Putting the old tab back would emit currentChanged again; m_shownTab has not moved, so
        // page and tab agree once more.
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(previous);
        return;
    }
    if (IPropertyPage* old = page(previous))
        old->Widget()->hide();
    m_shownTab = index;
    if (IPropertyPage* now = page(index))
        now->Widget()->show();
    update();
}

bool COlePinnedPropertySheet::SelectTab(int index)
{
    if (index < 0 || index >= m_tabs->count())
        return false;
    // The signal runs onTabChanged before this call returns, so m_shownTab already tells whether
    // the old page let go. Selecting the tab already shown gives true without an apply.
    m_tabs->setCurrentIndex(index);
    return m_shownTab == index;
}

void COlePinnedPropertySheet::OnStatusChange(DWORD flags)
{
    // After a cancel, notices that pages send while they are torn down must not write the
    // abandoned values.
    if (m_cancelled)
        return;
    QWidget* focus = QApplication::focusWidget();
    const bool inEdit = focus && isEditBox(focus);
    if (inEdit && qobject_cast<QComboBox*>(focus->parentWidget()) && (flags & PROPPAGESTATUS_VALIDATE)) {
        // For an edit box inside a combo box the apply is queued, so it runs after the event now
        // being handled instead of in the middle of it.
        QCoreApplication::postEvent(this, new QEvent(kApplyEvent));
        return;
    }
    // A dirty notice applies at once unless the focus is in an edit box, where half-typed values
    // would be written at every keystroke. There the page has to ask for validation before its
    // values are applied.
    if (((flags & PROPPAGESTATUS_DIRTY) && !inEdit) || (flags & PROPPAGESTATUS_VALIDATE))
        Apply();
}

// Returning true swallows the press, false lets it go on to its target. Presses are ignored unless
// the sheet is the active window, so an inactive sheet does not react to work done elsewhere.
bool COlePinnedPropertySheet::onHookedPress(QWidget* widget, const QPoint& globalPos)
{
    if (m_destroyed || !isVisible() || !isActiveWindow())
        return false;
    // The list of a combo box is a window of its own and may reach beyond the frame, so it is
    // tested separately; otherwise choosing an entry would count as a click elsewhere.
    const bool inside = frameGeometry().contains(globalPos) || (widget && widget->window() == this) ||
                        CMouseHook::isComboDropDown(widget);
    if (inside)
        return false;
    if (!Apply())
        return true; // the page keeps the user
    if (!m_pinned)
        QCoreApplication::postEvent(this, new QEvent(kDestroyEvent));
    return false;
}

bool COlePinnedPropertySheet::event(QEvent* event)
{
    if (event->type() == kApplyEvent) {
        Apply();
        return true;
    }
    if (event->type() == kDestroyEvent) {
        DestroySheet();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        if (ctrl && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && m_tabs->count() > 0) {
            const int n = m_tabs->count();
            const int step = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier) ? -1 : 1;
            // Adding n before the remainder keeps the index from going negative: with three tabs,
            // going back from tab 0 gives (0 - 1 + 3) % 3 = 2.
            SelectTab((m_tabs->currentIndex() + step + n) % n);
            return true;
        }
    }
    return QDialog::event(event);
}

// Pinned, the sheet applies and stays open; a failed apply keeps it open in either case.
void COlePinnedPropertySheet::accept()
{
    if (Apply() && !m_pinned)
        DestroySheet();
}

void COlePinnedPropertySheet::reject()
{
    // Escape reaches this slot through QDialog. The flag is set first because DestroySheet makes
    // calls into the pages that may send notices.
    m_cancelled = true;
    DestroySheet();
}

void COlePinnedPropertySheet::closeEvent(QCloseEvent* event)
{
    // The close request is refused even when the sheet is going away: DestroySheet does the hiding
    // and deletion itself, and a page that fails to apply leaves the window open.
    event->ignore();
    if (!m_destroyed && Apply())
        DestroySheet();
}

void COlePinnedPropertySheet::DestroySheet()
{
    // Close, cancel, a queued click and program exit can all lead here, so a second call must do
    // nothing before deleteLater has run.
    if (m_destroyed)
        return;
    m_destroyed = true;
    const QRect frame = frameGeometry();
    state().environment.profile.WriteMachineProfileInt(kSection, QStringLiteral("x"), frame.left());
    state().environment.profile.WriteMachineProfileInt(kSection, QStringLiteral("y"), frame.top());
    m_hook.reset();
    // Cleared now and not on deletion, so that a new sheet can be created while this one still
    // waits for the event loop.
    if (state().current == this)
        state().current = nullptr;
    RemoveAllPages();
    hide();
    // The call may come from a handler of this very window, so the object must stay valid until
    // that handler has returned.
    deleteLater();
}

void COlePinnedPropertySheet::OnHelp()
{
    const IPropertyPage* p = page(m_shownTab);
    const QString pageFile = p ? m_pages[size_t(m_shownTab)]->info.helpFile : QString();
    const QString appFile = state().environment.helpFilePath;
    if (pageFile.isEmpty() && appFile.isEmpty()) {
        TevUtil::Message m;
        m.text = containerString(IDS_NO_PAGE_HELP);
        m.id = IDS_NO_PAGE_HELP;
        m.parent = this;
        TevUtil::messageService().show(m);
        return;
    }
    // The application's help opens at the page's topic.
    const QString file = routeHelp(appFile, HELP_CONTEXT).path.section(QLatin1Char('>'), 0, 0);
    if (QFileInfo::exists(file))
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

// ---- The service ------------------------------------------------------------------------------------------

ComPtr<CPinnedOlePropertySheetMgr> CPinnedOlePropertySheetMgr::create()
{
    return ComPtr<CPinnedOlePropertySheetMgr>(new CPinnedOlePropertySheetMgr);
}

HRESULT CPinnedOlePropertySheetMgr::IsOpen()
{
    return COlePinnedPropertySheet::current() ? S_OK : S_FALSE;
}

// S_FALSE means there is no sheet and none was asked for, which is not an error. A sheet made here
// starts unpinned, owned by the environment's window.
HRESULT CPinnedOlePropertySheetMgr::showObject(IUnknown* object, const QString& caption, BOOL replace,
                                               BOOL create, const GUID* only)
{
    COlePinnedPropertySheet* sheet = COlePinnedPropertySheet::current();
    if (!sheet && create) {
        sheet = COlePinnedPropertySheet::CreateSheet(false, COlePinnedPropertySheet::environment().owner);
        if (!sheet)
            return E_UNEXPECTED;
    }
    if (!sheet)
        return S_FALSE;
    return sheet->ShowObject(object, caption, replace != FALSE, only) ? S_OK : E_UNEXPECTED;
}

HRESULT CPinnedOlePropertySheetMgr::SetObjects(IUnknown* object, const QString& caption, BOOL replace,
                                               BOOL create)
{
    return showObject(object, caption, replace, create, nullptr);
}

HRESULT CPinnedOlePropertySheetMgr::UpdateObjects(IUnknown* object, const QString& caption, BOOL replace,
                                                  BOOL create)
{
    // Limits the object's pages to the stock font page. With replace set, its other pages leave
    // the sheet too.
    return showObject(object, caption, replace, create, &CLSID_StockFontPage);
}

HRESULT CPinnedOlePropertySheetMgr::SetPages(const CAUUID* pages, IUnknown** objects, ULONG count,
                                             const QString& caption, BOOL onlyIfOpen)
{
    COlePinnedPropertySheet* sheet = COlePinnedPropertySheet::current();
    // The flag works the other way round from create in SetObjects: nonzero means an absent sheet
    // is not made.
    if (!sheet && !onlyIfOpen) {
        sheet = COlePinnedPropertySheet::CreateSheet(false, COlePinnedPropertySheet::environment().owner);
        if (!sheet)
            return E_UNEXPECTED;
    }
    if (!sheet)
        return S_FALSE;
    std::vector<CLSID> classes;
    // A null list leaves classes empty, and since the old pages are replaced the sheet then shows
    // its empty text.
    if (pages && pages->pElems)
        classes.assign(pages->pElems, pages->pElems + pages->cElems);
    return sheet->ShowPages(classes, objects, count, caption, true) ? S_OK : E_UNEXPECTED;
}

HRESULT CPinnedOlePropertySheetMgr::Clear()
{
    COlePinnedPropertySheet* sheet = COlePinnedPropertySheet::current();
    if (!sheet)
        return S_FALSE;
    return sheet->ShowObject(nullptr, QString(), true) ? S_OK : E_UNEXPECTED;
}

HRESULT CPinnedOlePropertySheetMgr::IsVisible()
{
    COlePinnedPropertySheet* sheet = COlePinnedPropertySheet::current();
    // The result is a number, not a status: 1 is visible, 0 is hidden or no sheet. SUCCEEDED holds
    // for both, so callers have to compare the value.
    return sheet && sheet->isVisible() ? 1 : 0;
}

HRESULT CPinnedOlePropertySheetMgr::Hide()
{
    COlePinnedPropertySheet* sheet = COlePinnedPropertySheet::current();
    if (!sheet)
        return E_FAIL;
    // The request is recorded even while the restored sheet waits for the end of start-up;
    // ShowRestoredPinnedSheet reads it then. Without a sheet the call fails and the flag keeps its
    // value.
    COlePinnedPropertySheet::setShowFlag(0);
    if (!COlePinnedPropertySheet::restoredHidden())
        sheet->hide();
    return S_OK;
}

HRESULT CPinnedOlePropertySheetMgr::Activate()
{
    COlePinnedPropertySheet* sheet = COlePinnedPropertySheet::current();
    if (!sheet)
        return E_FAIL;
    return sheet->TakeFocus() ? S_OK : S_FALSE;
}

HRESULT CPinnedOlePropertySheetMgr::Show()
{
    COlePinnedPropertySheet* sheet = COlePinnedPropertySheet::current();
    if (!sheet)
        return E_FAIL;
    COlePinnedPropertySheet::setShowFlag(1);
    // While the restored sheet is held back only the flag changes, and S_OK does not mean that the
    // window is on screen yet.
    if (!COlePinnedPropertySheet::restoredHidden())
        sheet->show();
    return S_OK;
}

} // namespace Container
