// The container's document manager: every module keeps its one document, so opening a file loads
// it into the document of the module whose template takes the file, and New empties the active
// module's document in place. Every file the container opens (Open, recent files, command line,
// drops, a second start's hand-over) goes through OpenDocumentFile.
#pragma once

#include "Common/TevUI/DocView.h"
#include "Platform/Base/Export.h"

#include <QString>

namespace Container {

// What the document manager needs of the application around it.
class ORVEXA_EXPORT DocManagerHost {
public:
    virtual ~DocManagerHost();
    // The product name for message 30008.
    virtual QString productName() const = 0;
    // Whether the user may see this module window (the report generator's needs its right).
    virtual bool mayShowWindow(TevUI::CMDIChildWnd* frame) const = 0;
    virtual void addRecentFile(const QString& path) = 0;
    // Releases the container's components once every document is closed.
    virtual void releaseAll() = 0;
};

class ORVEXA_EXPORT TEVDocManager {
public:
    TEVDocManager(TevUI::CWinApp& app, DocManagerHost& host);

    // The document that shows the file now, or null (a message says why, except when the user
    // cancelled, when the document is returned unchanged).
    TevUI::CDocument* OpenDocumentFile(const QString& name);
    // Closes every document (without asking again when the caller asked already) and releases the
    // container's components.
    void CloseAllDocuments(bool endSession);
    // Empties the active module's document; nothing without an active module window.
    void OnFileNew();

    // The path that the name stands for: one leading quote dropped, cut at the last quote, made
    // absolute, a symbolic link (the shell's shortcut) replaced by its target.
    static QString resolvePath(const QString& name);

private:
    TevUI::CDocument* activeDocument() const;

    TevUI::CWinApp& m_app;
    DocManagerHost& m_host;
};

// The child frame that holds the document's first view; null when it has none.
ORVEXA_EXPORT TevUI::CMDIChildWnd* firstFrameOf(const TevUI::CDocument* document);

} // namespace Container
