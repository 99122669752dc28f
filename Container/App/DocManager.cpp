#include "Container/App/DocManager.h"

#include "Common/TevUtil/WaitCursor.h"
#include "Container/App/ContainerApp.h"
#include "Container/App/ContainerIds.h"
#include "Container/Settings/ContainerSettings.h"

#include <QApplication>
#include <QFileInfo>

#include <climits>

namespace Container {

using TevUI::CDocTemplate;
using TevUI::CDocument;
using TevUI::CMDIChildWnd;

namespace {

// Linux paths may be far longer than the 260 characters of the Windows shell.
constexpr qsizetype kMaxPath = PATH_MAX;

void activate(CMDIChildWnd* frame)
{
    frame->ActivateFrame(TevUI::SW_SHOW);
    if (TevUI::CMDIFrameWnd* main = frame->GetMDIFrame(); main && !main->isActiveWindow())
        main->activateWindow();
}

} // namespace

DocManagerHost::~DocManagerHost() = default;

CMDIChildWnd* firstFrameOf(const CDocument* document)
{
    if (!document)
        return nullptr;
    for (QWidget* w = document->GetFirstView(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CMDIChildWnd*>(w))
            return frame;
    return nullptr;
}

TEVDocManager::TEVDocManager(TevUI::CWinApp& app, DocManagerHost& host) : m_app(app), m_host(host) {}

QString TEVDocManager::resolvePath(const QString& name)
{
    QString path = name;
    if (path.startsWith(QLatin1Char('"')))
        path.remove(0, 1);
    path.truncate(kMaxPath);
    if (const qsizetype quote = path.lastIndexOf(QLatin1Char('"')); quote >= 0)
        path.truncate(quote);
    QFileInfo info(path);
    path = info.absoluteFilePath();
    if (info.isSymLink())
        path = QFileInfo(info.symLinkTarget()).absoluteFilePath();
    return path;
}

CDocument* TEVDocManager::activeDocument() const
{
    TevUI::CMDIFrameWnd* main = m_app.mdiFrame();
    CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
    return child ? child->GetActiveDocument() : nullptr;
}

CDocument* TEVDocManager::OpenDocumentFile(const QString& name)
{
    if (!QFileInfo::exists(name)) {
        showContainerMessage(IDS_FILE_DOES_NOT_EXIST, containerString(IDS_FILE_DOES_NOT_EXIST));
        return nullptr;
    }
    const QString path = resolvePath(name);

    // The active module's template is asked first; a template that would take the file only as
    // a foreign format is never chosen.
    CDocTemplate* best = nullptr;
    CDocument* open = nullptr;
    CDocTemplate::Confidence bestConfidence = CDocTemplate::noAttempt;
    auto consider = [&](CDocTemplate* t) {
        CDocument* match = nullptr;
        const CDocTemplate::Confidence c = t->MatchDocType(path, match);
        if (c > bestConfidence && c != CDocTemplate::yesAttemptForeign) {
            best = t;
            bestConfidence = c;
            open = match;
        }
    };
    CDocTemplate* first = nullptr;
    if (CDocument* active = activeDocument(); active && active->GetDocTemplate()) {
        first = active->GetDocTemplate();
        consider(first);
    }
    if (bestConfidence != CDocTemplate::yesAlreadyOpen)
        for (const auto& t : m_app.docTemplates()) {
            if (t.get() == first)
                continue;
            consider(t.get());
            if (bestConfidence == CDocTemplate::yesAlreadyOpen)
                break;
        }

    if (bestConfidence == CDocTemplate::yesAlreadyOpen) {
        CMDIChildWnd* frame = firstFrameOf(open);
        if (!frame || !m_host.mayShowWindow(frame))
            return nullptr;
        activate(frame);
        return open;
    }
    if (!best) {
        showContainerMessage(IDS_UNKNOWN_FORMAT, containerString(IDS_UNKNOWN_FORMAT).arg(m_host.productName()));
        return nullptr;
    }

    CDocument* doc = best->firstDocument();
    if (!doc)
        return nullptr;
    if (!doc->SaveModified())
        return doc;
    CMDIChildWnd* frame = firstFrameOf(doc);
    if (!frame || !m_host.mayShowWindow(frame))
        return nullptr;
    activate(frame);

    // The path and the recent-file entry change only once the file has loaded: a document left
    // with the name of a file it failed to read would overwrite that file at its next save.
    const QString previousPath = doc->GetPathName();
    const QString previousTitle = doc->GetTitle();
    bool loaded = false;
    {
        TevUtil::CWaitCursor wait;
        loaded = doc->OnOpenDocument(path);
    }
    if (!loaded) {
        // A document left with the name of the file it failed to read gets its name back; one that
        // kept its name, or gave itself another (untitled: its content no longer the previous
        // file's), is not named again, nor does that name come among the recent files.
        if (QFileInfo(doc->GetPathName()) == QFileInfo(path)) {
            doc->SetPathName(previousPath);
            doc->SetTitle(previousTitle);
        }
        return nullptr;
    }
    doc->SetPathName(path);
    m_host.addRecentFile(path);
    return doc;
}

void TEVDocManager::CloseAllDocuments(bool endSession)
{
    m_app.CloseAllDocuments(endSession);
    m_host.releaseAll();
}

void TEVDocManager::OnFileNew()
{
    TevUI::CMDIFrameWnd* main = m_app.mdiFrame();
    CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
    CDocument* doc = child ? child->GetActiveDocument() : nullptr;
    if (!doc || !doc->SaveModified())
        return;
    if (CDocTemplate* t = doc->GetDocTemplate())
        doc->SetTitle(t->docString(CDocTemplate::docName));
    doc->OnNewDocument();
    child->ActivateFrame(TevUI::SW_SHOW);
}

} // namespace Container
