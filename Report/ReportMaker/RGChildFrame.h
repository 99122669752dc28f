// CRGChildFrame: the window of the report: it holds the layout view, owns the object tool box and
// the style bar (tool bars of the main window, shown while the report window is the active one),
// shows the page and position panes in the status bar while it is active, hands the container's
// commands to its menu handler, keeps the report's undo number and the print-preview and printing
// states. The user's close only hides it: the report stays open.
#pragma once

#include "Platform/Base/Export.h"
#include "Report/ReportMaker/RGModule.h"
#include "Spectro/ModuleFramework/ModuleChildFrame.h"

#include <QPointer>

class CCmdUI;
class QLabel;
class QStackedWidget;
class QMenu;
class QToolBar;

namespace ReportMaker {

class CRGDoc;
class CRGView;
class CObjectBar;
class CObjectItem;
class CStyleBar;

enum : UINT {
    ID_TOOL_BOX = 30730,
    kRefusedUndoNumber = 30000, // the undo number when the manager gives none
};

class ORVEXA_EXPORT CRGChildFrame : public Spectrum::CModuleChildFrame, public CRGFrameSite {
    Q_OBJECT
public:
    CRGChildFrame();
    ~CRGChildFrame() override;

    // The layout view of the document (the template's view); the densities as CRGView's.
    QWidget* CreateClient(CRGDoc* document, int densityX = 0, int densityY = 0);
    // The bars, the panes and the menus; once.
    BOOL InitialUpdateFrame();
    void ActivateFrame(int showCommand = -1) override;

    CRGDoc* GetReportDoc() const;
    CRGView* GetView() const { return m_view; }
    CStyleBar* styleBar() const { return m_styleBar; }
    CObjectBar* toolBox() const { return m_toolBox; }
    // The tool-box entry of a command; null when there is none.
    const CObjectItem* GetToolBoxItem(UINT commandId) const;
    LONG undoNumber() const { return m_nUndoNumber; }
    bool reopensMaximised() const { return wasZoomed(); }

    BOOL OnCommand(UINT id) override;
    BOOL OnUpdateCommand(UINT id, CCmdUI* ui) override;
    // Runs the update handlers of the items of a pop-up (sub-menus are left enabled).
    void UpdatePopupMenu(QMenu* menu);
    // Sub-menus stay enabled; the system's own commands keep their state.
    void UpdateActions(const QList<QAction*>& actions) override;
    // The status text of a command: the part before the line break; for a tool-box command
    // without a text of its own, of its tip.
    QString GetMessageString(UINT id) const;

    // Hands the task to the undo manager under this report's number. The frame takes over the
    // caller's reference: a task the manager does not keep is destroyed. TRUE when it was kept.
    BOOL AddUndoTask(IUnknown* task);

    // Printing and preview states (set by the view while a job or preview runs).
    void SetPrinting(BOOL on) { m_bPrinting = on; }
    void SetPreviewing(BOOL on) { m_bPreview = on; }
    // Entering preview takes the main menu away and maximises; leaving puts both back.
    void SetPreviewMenus(BOOL leaving);
    // The status bar in one-pane mode: the report's panes hidden.
    void SetSimpleStatus(BOOL simple);
    void ShowStatusText(const QString& text, UINT pane);
    QString paneText(UINT pane) const;
    void ShowStyleBar(BOOL show);
    void ShowObjectBar(BOOL show);
    BOOL IsStyleBarVisible() const;
    BOOL IsObjectBarVisible() const;
    void ResetZoom();

    // CRGFrameSite
    QObject* SiteObject() override { return this; }
    void ShowReportBars(BOOL show) override;
    void SetupContainerMenus() override;
    void AddToolBoxSeparator() override;
    UINT AddToolBoxObject(const CToolBoxObject& object) override;
    BOOL GetToolBoxTip(UINT commandId, QString* tip) const override;
    BOOL IsPrinting() const override;
    BOOL IsPreviewing() const override { return m_bPreview; }
    void ClosePreview() override;
    void NoteReportShown() override;
    BOOL RunCommand(UINT id) override { return OnCommand(id); }
    void CloseFrame() override { close(); }

    // The print preview in the view's place, and the view back.
    void ShowPreview(QWidget* preview);
    void HidePreview(QWidget* preview);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnFrameActivation(BOOL active) override;
    void setUpStatusPane(QLabel* pane, UINT id) override;
    void refreshStatusPanes() override { refreshPanes(); }

private:
    void createBars(QWidget* owner);
    void showStatusPanes(bool show);
    void refreshPanes();
    // Ctrl+F6 and Ctrl+Shift+F6 walk the windows, but not while previewing.
    bool walkWindows(bool forward);

    LONG m_nUndoNumber = kRefusedUndoNumber;
    BOOL m_bObjectBarShown = TRUE;
    BOOL m_bPrinting = FALSE;
    BOOL m_bSheetHidden = FALSE;
    BOOL m_bPreview = FALSE;
    bool m_bMaximisedForPreview = false;
    bool m_bSimpleStatus = false;
    QPointer<CObjectBar> m_toolBox;
    QPointer<CStyleBar> m_styleBar;
    QPointer<QMenuBar> m_savedMenu;
    QPointer<CRGView> m_view;
    QPointer<QStackedWidget> m_client; // the view, and the preview while one is shown
};

} // namespace ReportMaker
