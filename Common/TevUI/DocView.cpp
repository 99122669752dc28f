/*
 * Implements a document/view framework on Qt's MDI classes: the application picks a template for a
 * path, and the template builds a document, its child frame and its view. Documents track their
 * views through guarded pointers, while each frame points to its document. Closing can start at
 * either end, so each path cuts the link between frame and document before it goes on. The main
 * frame follows the active child, showing its template's menu and its document's title. Keyboard
 * focus that gets lost is handed back to the current child.
 */
#include "Common/TevUI/DocView.h"
#include "Common/TevUI/KeyboardMenus.h"

#include <QMenu>

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHideEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>

namespace TevUI {

namespace {
// The one application object: set by the CWinApp constructor, cleared by its destructor, and null
// outside that span.
CWinApp* g_app = nullptr;
} // namespace

CWinApp* AfxGetApp()
{
    return g_app;
}

// ---- CDocument --------------------------------------------------------------------------------

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // A document destroyed on its own takes itself off the template's list. Code that has already
    // unlinked it clears m_template first, so this step is then skipped.
    if (m_template)
        m_template->RemoveDocument(this);
}

void CDocument::SetTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged(title);
}

void CDocument::SetPathName(const QString& path)
{
    m_path = path;
    // The title becomes the file name without its folder: "/data/run7.dat" gives "run7.dat".
    // SetTitle emits titleChanged only when the text differs.
    SetTitle(QFileInfo(path).fileName());
}

void CDocument::AddView(QWidget* view)
{
    if (view && !m_views.contains(view))
        m_views.append(view);
}

void CDocument::RemoveView(QWidget* view)
{
    m_views.removeAll(view);
}

QList<QWidget*> CDocument::views() const
{
    // A view destroyed without RemoveView leaves a null entry behind. Skipping those here keeps
    // the view counts in closeEvent right.
    QList<QWidget*> out;
    for (const QPointer<QWidget>& v : m_views)
        if (v)
            out.append(v);
    return out;
}

QWidget* CDocument::GetFirstView() const
{
    const QList<QWidget*> v = views();
    return v.isEmpty() ? nullptr : v.first();
}

bool CDocument::OnNewDocument()
{
    m_path.clear();
    m_modified = false;
    return true;
}

bool CDocument::OnOpenDocument(const QString& path)
{
    // The base version loads nothing; it only refuses a path that cannot be read.
    return QFileInfo(path).isReadable();
}

bool CDocument::SaveModified()
{
    return true;
}

void CDocument::OnCloseDocument()
{
    // The frames are collected before the view list is cleared, since they are found only by
    // walking up from each view to its nearest CMDIChildWnd.
    const QList<QWidget*> frames = [this] {
        QList<QWidget*> out;
        for (QWidget* v : views())
            for (QWidget* w = v; w; w = w->parentWidget())
                if (auto* f = qobject_cast<CMDIChildWnd*>(w)) {
                    out.append(f);
                    break;
                }
        return out;
    }();
    m_views.clear();
    for (QWidget* f : frames) {
        auto* frame = static_cast<CMDIChildWnd*>(f);
        // A frame without a document closes through the plain branch of closeEvent, so it neither
        // asks about saving nor calls back into this method.
        frame->SetActiveDocument(nullptr);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->close();
    }
    // The template may be gone before the deferred delete runs: the document forgets it now.
    if (m_template)
        m_template->RemoveDocument(this);
    m_template = nullptr;
    // Deletion waits for the event loop because callers, such as a frame's closeEvent, may still
    // be running with this document.
    deleteLater();
}

// ---- CMDIChildWnd -----------------------------------------------------------------------------

CMDIChildWnd::CMDIChildWnd(QWidget* parent) : QMdiSubWindow(parent)
{
    // Ctrl+F4 belongs to the main frame's Window > Close. The frame's own system menu claims the
    // same key (and Ctrl+W): with the focus inside the frame the key would then have two owners
    // and act for neither.
    if (QMenu* menu = systemMenu())
        for (QAction* action : menu->actions())
            action->setShortcuts({});
    AddChildWindowKeys(this);
}

CMDIChildWnd::~CMDIChildWnd() = default;

void CMDIChildWnd::ActivateFrame(int showCommand)
{
    if (showCommand == SW_HIDE) {
        hide();
        return;
    }
    if (showCommand == SW_SHOWMAXIMIZED)
        showMaximized();
    else if (showCommand == SW_SHOWMINIMIZED)
        showMinimized();
    else
        show();
    // The frame is shown first and then made active, which also brings it forward among its
    // siblings. A frame that is not in an MDI area just takes the focus.
    if (QMdiArea* area = mdiArea())
        area->setActiveSubWindow(this);
    setFocus();
}

QMenuBar* CMDIChildWnd::sharedMenu() const
{
    // Null tells the main frame to fall back to its default menu.
    if (m_document && m_document->GetDocTemplate())
        return m_document->GetDocTemplate()->sharedMenu();
    return nullptr;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* f = qobject_cast<CMDIFrameWnd*>(w))
            return f;
    return nullptr;
}

bool CMDIChildWnd::RouteCommand(UINT)
{
    return false;
}

bool CMDIChildWnd::RouteUpdateCommand(UINT, CCmdUI*)
{
    return false;
}

void CMDIChildWnd::closeEvent(QCloseEvent* event)
{
    CDocument* doc = m_document;
    if (!doc) {
        QMdiSubWindow::closeEvent(event);
        return;
    }
    // Only the last view's frame asks about saving. With two views open, closing one leaves the
    // document alive in the other, so no question is needed.
    if (doc->views().size() <= 1 && !doc->SaveModified()) {
        event->ignore();
        return;
    }
    if (QWidget* view = widget())
        doc->RemoveView(view);
    // The link is cut before the base class handles the close, and the attribute makes Qt delete
    // the frame; without it a closed frame would only be hidden. From here on the local doc is
    // used.
    m_document = nullptr;
    setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow::closeEvent(event);
    // When this was the last view, the document closes too. Its view list is empty by now, so
    // OnCloseDocument finds no frames to close again.
    if (doc->views().isEmpty())
        doc->OnCloseDocument();
}

void CMDIChildWnd::hideEvent(QHideEvent* event)
{
    QMdiSubWindow::hideEvent(event);
    QMdiArea* area = mdiArea();
    // Only a frame hidden itself hands on; one that disappears with its parent does not.
    if (event->spontaneous() || !isHidden() || !area || area->activeSubWindow() != this)
        return;
    const QList<QMdiSubWindow*> history = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    // The history runs from the oldest activation to the latest, so walking it backwards finds the
    // most recently used frame that is still visible.
    for (auto it = history.rbegin(); it != history.rend(); ++it)
        if (*it != this && (*it)->isVisible()) {
            area->setActiveSubWindow(*it);
            return;
        }
    area->setActiveSubWindow(nullptr);
}

// ---- CDocTemplate -----------------------------------------------------------------------------

CDocTemplate::CDocTemplate(const QString& strings, DocumentFactory document, FrameFactory frame, ViewFactory view,
                           QMenuBar* sharedMenu)
    : m_strings(strings.split(QLatin1Char('\n'))),
      m_makeDocument(std::move(document)),
      m_makeFrame(std::move(frame)),
      m_makeView(std::move(view)),
      m_menu(sharedMenu)
{
}

CDocTemplate::~CDocTemplate()
{
    // The list is copied and emptied, and each m_template cleared, so that the document
    // destructors do not call RemoveDocument on a template that is being destroyed.
    const std::vector<CDocument*> docs = m_documents;
    m_documents.clear();
    for (CDocument* d : docs) {
        d->m_template = nullptr;
        for (QWidget* v : d->views())
            for (QWidget* w = v; w; w = w->parentWidget())
                if (auto* f = qobject_cast<CMDIChildWnd*>(w)) {
                    // The frame and the view inside it go before the document, so a view can still
                    // reach its document while it is destroyed.
                    f->SetActiveDocument(nullptr);
                    delete f;
                    break;
                }
        delete d;
    }
    delete m_menu;
}

bool CDocTemplate::GetDocString(QString& text, DocStringIndex index) const
{
    // An index past the end of the newline-separated strings counts as an empty string, and both
    // return false.
    text = index < m_strings.size() ? m_strings[index] : QString();
    return !text.isEmpty();
}

QString CDocTemplate::docString(DocStringIndex index) const
{
    QString text;
    GetDocString(text, index);
    return text;
}

QList<CDocument*> CDocTemplate::documents() const
{
    return QList<CDocument*>(m_documents.begin(), m_documents.end());
}

CDocument* CDocTemplate::firstDocument() const
{
    return m_documents.empty() ? nullptr : m_documents.front();
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(const QString& path, CDocument*& match) const
{
    match = nullptr;
    const QString canonical = QFileInfo(path).absoluteFilePath();
    // An open document wins over any extension match. Untitled documents have no path and are
    // passed over.
    for (CDocument* d : m_documents)
        if (!d->GetPathName().isEmpty() && QFileInfo(d->GetPathName()).absoluteFilePath() == canonical) {
            match = d;
            return yesAlreadyOpen;
        }
    const QString ext = docString(filterExt);
    if (!ext.isEmpty()) {
        for (const QString& e : ext.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // A filter of "*.txt;*.log" is tried as the suffixes ".txt" and ".log" without regard
            // to case, so "Notes.TXT" matches. A bare "*" leaves an empty suffix and is ignored.
            const QString suffix = e.trimmed().remove(QLatin1Char('*'));
            if (!suffix.isEmpty() && path.endsWith(suffix, Qt::CaseInsensitive))
                return yesAttemptNative;
        }
    }
    // Without a matching suffix the template still offers itself, at a lower confidence, so a path
    // with an unknown extension can be opened.
    return yesAttemptForeign;
}

CDocument* CDocTemplate::OpenDocumentFile(const QString& path, bool makeVisible)
{
    std::unique_ptr<CDocument> doc(m_makeDocument ? m_makeDocument() : new CDocument);
    if (!doc)
        return nullptr;
    // The document is registered before its frame and view are made, so they can already reach the
    // template through it. If a later step fails, the document's destructor takes it off the list
    // again.
    AddDocument(doc.get());

    CMDIChildWnd* frame = m_makeFrame ? m_makeFrame() : new CMDIChildWnd;
    if (!frame)
        return nullptr;
    frame->SetActiveDocument(doc.get());
    CMDIFrameWnd* main = AfxGetApp() ? AfxGetApp()->mdiFrame() : nullptr;
    if (main)
        main->mdiArea()->addSubWindow(frame);
    // Declared after doc, so on an early return the frame is destroyed first and the document
    // second. Both guards are released only once opening has succeeded.
    std::unique_ptr<CMDIChildWnd> frameGuard(frame);
    if (m_makeView) {
        QWidget* view = m_makeView(doc.get(), frame);
        if (view) {
            frame->setWidget(view);
            doc->AddView(view);
        }
    }

    if (path.isEmpty()) {
        QString base = docString(fileNewName);
        if (base.isEmpty())
            base = docString(docName);
        if (base.isEmpty())
            base = QStringLiteral("Untitled");
        // The counter advances before OnNewDocument runs, so a failed attempt uses up its number.
        // With the base "Untitled" and a count of 2, the new title is "Untitled3".
        doc->SetTitle(base + QString::number(++m_untitledCount));
        if (!doc->OnNewDocument())
            return nullptr;
    } else {
        if (!doc->OnOpenDocument(path))
            return nullptr;
        doc->SetPathName(path);
    }
    // The title was set before the signal was connected, so it is copied once by hand; later
    // changes arrive through titleChanged.
    frame->setWindowTitle(doc->GetTitle());
    connect(doc.get(), &CDocument::titleChanged, frame, &QWidget::setWindowTitle);
    frameGuard.release();
    if (makeVisible)
        frame->ActivateFrame();
    return doc.release();
}

bool CDocTemplate::SaveAllModified()
{
    for (CDocument* d : documents())
        if (!d->SaveModified())
            return false;
    return true;
}

bool CDocTemplate::CloseAllDocuments(bool endSession)
{
    // Every document is asked before the first one closes, so one refusal leaves them all open. At
    // the end of a session nobody is asked.
    if (!endSession && !SaveAllModified())
        return false;
    // documents() returns a copy, which matters because OnCloseDocument removes the document from
    // m_documents during the loop.
    for (CDocument* d : documents())
        d->OnCloseDocument();
    return true;
}

void CDocTemplate::AddDocument(CDocument* document)
{
    document->m_template = this;
    m_documents.push_back(document);
}

void CDocTemplate::RemoveDocument(CDocument* document)
{
    std::erase(m_documents, document);
}

// ---- CMDIFrameWnd -----------------------------------------------------------------------------

CMDIFrameWnd::CMDIFrameWnd(QWidget* parent, QMdiArea* area) : QMainWindow(parent)
{
    InstallKeyboardContextMenus();
    m_mdiArea = area ? area : new QMdiArea;
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        OnChildActivated(qobject_cast<CMDIChildWnd*>(w));
    });
    // A focused control that goes (a pane rebuilt after a question, a view replaced) leaves no
    // widget with the keys, and with none the MDI area lets its child go inactive: the module's
    // commands and keys then reach nothing until a click. The keys go back to the current child.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus passes through null on its way between widgets too. Waiting for the next turn of
        // the event loop lets a normal move finish, and the slot then finds a focus widget and
        // does nothing.
        if (!now)
            QTimer::singleShot(0, this, &CMDIFrameWnd::keysBackToCurrentChild);
    });
}

void CMDIFrameWnd::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Covers the window becoming active with no focus widget at all, when focusChanged may have
    // nothing to report.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !QApplication::focusWidget())
        QTimer::singleShot(0, this, &CMDIFrameWnd::keysBackToCurrentChild);
}

void CMDIFrameWnd::keysBackToCurrentChild()
{
    // Focus is left alone when some widget already has it, when another window is active, or while
    // a dialog or popup is in charge of the keys.
    if (QApplication::focusWidget() || !isActiveWindow() || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget())
        return;
    QMdiSubWindow* child = m_mdiArea->currentSubWindow();
    if (!child || !child->isVisible())
        return;
    m_mdiArea->setActiveSubWindow(child);
    if (QApplication::focusWidget())
        return;
    // The first control of the child that takes the keys by Tab, else the child itself.
    QWidget* target = child;
    // The focus chain is a ring through the whole window, so the walk ends when it comes back to
    // the child, and widgets outside the child are filtered out.
    for (QWidget* w = child->nextInFocusChain(); w && w != child; w = w->nextInFocusChain())
        if (child->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            target = w;
            break;
        }
    target->setFocus(Qt::OtherFocusReason);
}

CMDIFrameWnd::~CMDIFrameWnd()
{
    // The children go after this part of the frame: their activations must not reach it.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    delete m_defaultMenu;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const
{
    auto* child = qobject_cast<CMDIChildWnd*>(m_mdiArea->activeSubWindow());
    // Shown within the frame, whether or not the frame itself is shown yet (start-up).
    return child && child->isVisibleTo(this) ? child : nullptr;
}

QList<CMDIChildWnd*> CMDIFrameWnd::childFrames() const
{
    QList<CMDIChildWnd*> out;
    for (QMdiSubWindow* w : m_mdiArea->subWindowList())
        if (auto* c = qobject_cast<CMDIChildWnd*>(w))
            out.append(c);
    return out;
}

void CMDIFrameWnd::SetTitle(const QString& title)
{
    m_title = title;
    OnUpdateFrameTitle(true);
}

void CMDIFrameWnd::setDefaultMenu(QMenuBar* menu)
{
    if (m_defaultMenu && m_defaultMenu != menu)
        delete m_defaultMenu;
    m_defaultMenu = menu;
    if (menu)
        menu->hide();
    // Forgetting the current menu forces OnUpdateFrameMenu to rebuild the bar even if the new menu
    // has the same address as the deleted one.
    m_currentMenu = nullptr;
    OnUpdateFrameMenu();
}

void CMDIFrameWnd::OnUpdateFrameMenu()
{
    QMenuBar* target = nullptr;
    if (CMDIChildWnd* child = MDIGetActive())
        target = child->sharedMenu();
    if (!target)
        target = m_defaultMenu;
    if (target == m_currentMenu)
        return;
    m_currentMenu = target;
    QMenuBar* bar = menuBar();
    bar->clear();
    // The actions are only lent to the visible bar; they still belong to the template's or the
    // default menu, which must outlive their use here.
    if (target)
        bar->addActions(target->actions());
}

void CMDIFrameWnd::OnUpdateFrameTitle(bool addToTitle)
{
    QString text = m_title;
    // With the title "Suite" and an active document "run7.dat" the window reads "Suite -
    // run7.dat"; without an active child or a document title it stays "Suite".
    if (addToTitle)
        if (CMDIChildWnd* child = MDIGetActive())
            if (CDocument* doc = child->GetActiveDocument(); doc && !doc->GetTitle().isEmpty())
                text = m_title + QStringLiteral(" - ") + doc->GetTitle();
    setWindowTitle(text);
}

bool CMDIFrameWnd::OnCommand(UINT)
{
    return false;
}

bool CMDIFrameWnd::OnUpdateCommand(UINT, CCmdUI*)
{
    return false;
}

void CMDIFrameWnd::OnChildActivated(CMDIChildWnd*)
{
    OnUpdateFrameMenu();
    OnUpdateFrameTitle(true);
}

// ---- CWinApp ----------------------------------------------------------------------------------

CWinApp::CWinApp()
{
    Q_ASSERT(!g_app);
    g_app = this;
}

CWinApp::~CWinApp()
{
    // Templates and their documents are destroyed while AfxGetApp still returns this object, so
    // their destructors can use it.
    DeleteDocTemplates();
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return m_exitCode;
}

int CWinApp::Run()
{
    // When InitInstance fails the event loop is never entered, but ExitInstance still runs and
    // supplies the return value.
    if (InitInstance())
        m_exitCode = QApplication::exec();
    return ExitInstance();
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate)
{
    // The application takes ownership of the template. The order of adding counts, as
    // OpenDocumentFile prefers the earlier of two equal matches.
    if (docTemplate)
        m_templates.emplace_back(docTemplate);
}

QList<CDocument*> CWinApp::documents() const
{
    QList<CDocument*> out;
    for (const auto& t : m_templates)
        out += t->documents();
    return out;
}

CDocument* CWinApp::OpenDocumentFile(const QString& path)
{
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestConfidence = CDocTemplate::noAttempt;
    CDocument* open = nullptr;
    for (const auto& t : m_templates) {
        CDocument* match = nullptr;
        const CDocTemplate::Confidence c = t->MatchDocType(path, match);
        // The comparison is strict, so the first template with the highest confidence wins. This
        // relies on the Confidence values rising from noAttempt to yesAlreadyOpen.
        if (c > bestConfidence) {
            bestConfidence = c;
            best = t.get();
            open = match;
        }
        if (c == CDocTemplate::yesAlreadyOpen)
            break;
    }
    if (!best)
        return nullptr;
    if (bestConfidence == CDocTemplate::yesAlreadyOpen && open) {
        // A file that is already open is not loaded twice: the frame around its first view is
        // brought forward and the existing document returned.
        if (QWidget* v = open->GetFirstView())
            for (QWidget* w = v; w; w = w->parentWidget())
                if (auto* f = qobject_cast<CMDIChildWnd*>(w)) {
                    f->ActivateFrame();
                    break;
                }
        return open;
    }
    return best->OpenDocumentFile(path);
}

bool CWinApp::SaveAllModified()
{
    for (const auto& t : m_templates)
        if (!t->SaveAllModified())
            return false;
    return true;
}

void CWinApp::CloseAllDocuments(bool endSession)
{
    for (const auto& t : m_templates)
        t->CloseAllDocuments(endSession);
}

void CWinApp::DeleteDocTemplates()
{
    // Later templates may hold documents that refer to earlier ones: delete in reverse.
    while (!m_templates.empty())
        m_templates.pop_back();
}

CMDIFrameWnd* CWinApp::mdiFrame() const
{
    // Null when the main window is not a CMDIFrameWnd; OpenDocumentFile then leaves the new child
    // frame outside any MDI area.
    return qobject_cast<CMDIFrameWnd*>(m_mainWindow.data());
}

} // namespace TevUI
