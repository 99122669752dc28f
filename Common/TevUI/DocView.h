// The class library's document/view layer: the process-wide application object to which modules
// add their document templates, the multiple-document template, the document and the frames.
//
// A template owns its documents; a document knows its views (widgets) and each view lives in a
// child frame of the application's main MDI frame. Everything here runs on the UI thread.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QMdiArea;
class CCmdUI;
#include <QMenuBar>

namespace TevUI {

class CDocTemplate;
class CDocument;
class CMDIChildWnd;
class CMDIFrameWnd;

// Show commands of ActivateFrame.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;

// A document: data that one or more views show. Owned by its template.
class ORVEXA_EXPORT CDocument : public QObject {
    Q_OBJECT
public:
    CDocument();
    ~CDocument() override;

    CDocTemplate* GetDocTemplate() const { return m_template; }
    const QString& GetTitle() const { return m_title; }
    virtual void SetTitle(const QString& title);
    const QString& GetPathName() const { return m_path; }
    virtual void SetPathName(const QString& path);
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    void AddView(QWidget* view);
    void RemoveView(QWidget* view);
    QList<QWidget*> views() const;
    QWidget* GetFirstView() const;

    // A fresh document; false leaves the document unused (the template destroys it).
    virtual bool OnNewDocument();
    // Loads the file; false when it cannot be read.
    virtual bool OnOpenDocument(const QString& path);
    // Asks to save changes; false when closing must not go on.
    virtual bool SaveModified();
    // Closes the frames of the views and destroys the document.
    virtual void OnCloseDocument();

signals:
    void titleChanged(const QString& title);

private:
    friend class CDocTemplate;
    CDocTemplate* m_template = nullptr;
    QString m_title;
    QString m_path;
    bool m_modified = false;
    QList<QPointer<QWidget>> m_views;
};

// A child frame in the main frame's MDI area, holding one view of a document.
class ORVEXA_EXPORT CMDIChildWnd : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit CMDIChildWnd(QWidget* parent = nullptr);
    ~CMDIChildWnd() override;

    // SW_HIDE hides the frame; any other command shows it and makes it the active child.
    virtual void ActivateFrame(int showCommand = -1);
    CDocument* GetActiveDocument() const { return m_document; }
    void SetActiveDocument(CDocument* document) { m_document = document; }
    // The document template's shared menu that the main frame shows while this frame is active.
    QMenuBar* sharedMenu() const;
    CMDIFrameWnd* GetMDIFrame() const;
    // A command of the main frame's own bars (New, Save, Cut, Print ...) goes to the active child
    // first: true when the child, its views or its document answer for it (and then ran it, or
    // updated its item); the plain frame answers for none.
    virtual bool RouteCommand(UINT id);
    virtual bool RouteUpdateCommand(UINT id, CCmdUI* ui);

protected:
    // The plain frame closes its document (after asking to save it).
    void closeEvent(QCloseEvent* event) override;
    // A hidden active frame hands the activation to the frame that was active before it.
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<CDocument> m_document;
};

// A document template: the strings, the document, frame and view kinds and the shared menu of one
// document type, and the documents open of it.
class ORVEXA_EXPORT CDocTemplate : public QObject {
    Q_OBJECT
public:
    // Indices into the newline-separated template strings.
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen,
    };

    using DocumentFactory = std::function<CDocument*()>;
    using FrameFactory = std::function<CMDIChildWnd*()>;
    // Makes the document's view inside the frame (the frame becomes its parent).
    using ViewFactory = std::function<QWidget*(CDocument* document, CMDIChildWnd* frame)>;

    // strings: "window title\ndocument name\nfile-new name\nfilter name\nfilter extension\n
    // file type id\nfile type name"; missing parts are empty. The template keeps the shared menu.
    CDocTemplate(const QString& strings, DocumentFactory document, FrameFactory frame, ViewFactory view,
                 QMenuBar* sharedMenu = nullptr);
    ~CDocTemplate() override;

    // False, with the text emptied, when the part is empty.
    bool GetDocString(QString& text, DocStringIndex index) const;
    QString docString(DocStringIndex index) const;
    QMenuBar* sharedMenu() const { return m_menu; }

    QList<CDocument*> documents() const;
    CDocument* firstDocument() const;

    virtual Confidence MatchDocType(const QString& path, CDocument*& match) const;
    // An empty path makes a new document, else the file is opened. Null when the document could
    // not be made; exceptions of the factories and the document pass to the caller.
    virtual CDocument* OpenDocumentFile(const QString& path, bool makeVisible = true);
    // Closes every document without asking (endSession) or after SaveModified of each.
    virtual bool CloseAllDocuments(bool endSession);
    bool SaveAllModified();

    void AddDocument(CDocument* document);
    void RemoveDocument(CDocument* document);

private:
    QStringList m_strings;
    DocumentFactory m_makeDocument;
    FrameFactory m_makeFrame;
    ViewFactory m_makeView;
    QPointer<QMenuBar> m_menu;
    std::vector<CDocument*> m_documents;
    int m_untitledCount = 0;
};

// The main frame of an MDI application: a main window with an MDI area. It shows the shared menu
// of the active child's template, or its own default menu while no child is active.
class ORVEXA_EXPORT CMDIFrameWnd : public QMainWindow {
    Q_OBJECT
public:
    // The frame takes the MDI area over (a plain one when null).
    explicit CMDIFrameWnd(QWidget* parent = nullptr, QMdiArea* area = nullptr);
    ~CMDIFrameWnd() override;

    QMdiArea* mdiArea() const { return m_mdiArea; }
    // The active child frame when it is shown (in the frame, even while the frame is hidden);
    // null otherwise.
    CMDIChildWnd* MDIGetActive() const;
    QList<CMDIChildWnd*> childFrames() const;

    // The frame's title (the application part of the window text).
    const QString& GetTitle() const { return m_title; }
    void SetTitle(const QString& title);
    // The menu shown while no child is active; the frame keeps it.
    void setDefaultMenu(QMenuBar* menu);
    QMenuBar* defaultMenu() const { return m_defaultMenu; }
    // The menu that the visible bar mirrors now.
    QMenuBar* currentMenu() const { return m_currentMenu; }
    // Shows the active child's menu (or the default one) in the frame's bar.
    void OnUpdateFrameMenu();
    // Rebuilds the window text from the title and the active document.
    virtual void OnUpdateFrameTitle(bool addToTitle);
    // A command that the active child frame leaves unhandled goes on to the main frame, which
    // runs it (or updates its item) when it is one of its own; false otherwise.
    virtual bool OnCommand(UINT id);
    virtual bool OnUpdateCommand(UINT id, CCmdUI* cmdUI);

protected:
    // Another child became active (null: none); the menu and the title follow it.
    virtual void OnChildActivated(CMDIChildWnd* child);
    // The frame made active again with no widget holding the keys (a question closed after the
    // control that had them went) gives them back to the current child.
    void changeEvent(QEvent* event) override;

private:
    void keysBackToCurrentChild();

    QMdiArea* m_mdiArea = nullptr;
    QString m_title;
    QPointer<QMenuBar> m_defaultMenu;
    QPointer<QMenuBar> m_currentMenu;
};

// The process-wide application object: its document templates and its main window.
class ORVEXA_EXPORT CWinApp : public QObject {
    Q_OBJECT
public:
    CWinApp();
    ~CWinApp() override;

    // True when the application started; the event loop then runs.
    virtual BOOL InitInstance();
    // The program's exit code.
    virtual int ExitInstance();
    // InitInstance, the event loop when it started, then ExitInstance.
    virtual int Run();

    // The application takes the template over.
    void AddDocTemplate(CDocTemplate* docTemplate);
    const std::vector<std::unique_ptr<CDocTemplate>>& docTemplates() const { return m_templates; }
    // Every document of every template, template by template.
    QList<CDocument*> documents() const;

    // Opens the file through the template that matches it best (a document already open of that
    // file is activated instead). Null when no template takes it or it does not open.
    virtual CDocument* OpenDocumentFile(const QString& path);
    virtual bool SaveAllModified();
    virtual void CloseAllDocuments(bool endSession);
    // Deletes the templates (and their documents).
    void DeleteDocTemplates();

    QWidget* mainWindow() const { return m_mainWindow; }
    void setMainWindow(QWidget* window) { m_mainWindow = window; }
    CMDIFrameWnd* mdiFrame() const;

    // The exit code that the event loop returned (0 before it ran).
    int exitCode() const { return m_exitCode; }

protected:
    int m_exitCode = 0;

private:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    QPointer<QWidget> m_mainWindow;
};

// The application object, or null when none exists.
ORVEXA_EXPORT CWinApp* AfxGetApp();

} // namespace TevUI
