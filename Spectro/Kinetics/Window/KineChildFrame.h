// CKineChildFrame: the window of the kinetics document. A 2 x 2 splitter holds the Operation pane
// (top left), the time-course graph (top right), the information pane (bottom left) and the
// enzyme graph (bottom right); which panes show and the splitter's proportions are kept in the
// module's settings. The frame owns the kinetics tool bar, the instrument tool bar ("Photometer
// Buttons") and the legend bar, docked in the main window and shown while the module is active,
// passes the workers' and the container's messages to the document, and keeps its accelerator
// keys to the commands the instrument tool bar shows. The user's close only hides it: the frame
// lives as long as its document.
#pragma once

#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/Measurement/KineWorkerEvent.h"
#include "Spectro/Kinetics/Window/KineAcceleratorTable.h"
#include "Spectro/ModuleFramework/ModuleChildFrame.h"

#include <QEvent>
#include <QPointer>

#include <array>
#include <memory>

class CCmdUI;
class QLabel;
class QToolBar;
struct tagVARIANT;

namespace Spectrum {
class CLegendBar;
class CVariableSplitterWnd;
} // namespace Spectrum

namespace Kinetics {

class CInstrumentToolBar;
class CKineBaseView;

class CKineChildFrame : public Spectrum::CModuleChildFrame, public CKineFrameSite, public CKineSettingsViews {
    Q_OBJECT
public:
    enum Pane {
        PaneOperation = 0,
        PaneMainGraph = 1,
        PaneInformation = 2,
        PaneEnzymeGraph = 3,
        kPaneCount = 4
    };

    CKineChildFrame();
    ~CKineChildFrame() override;

    // The splitter and its four views for the document (the template's view).
    QWidget* CreateClient(CKineticsDoc* document);
    // The frame's creation steps (module, panes, bars, container, keys); once.
    BOOL InitialUpdateFrame();
    void ActivateFrame(int showCommand = -1) override;

    // Set by the module when the frame announces itself.
    void SetModule(IKineModPtr* module);
    IKineModPtr* GetModule() const { return m_pModule.get(); }
    CKineticsDoc* GetKineticsDoc() const;

    // Index above 3 does nothing.
    void ShowPane(int index, BOOL show);
    BOOL IsPaneVisible(int index) const;
    // Whether the information pane is shown with the tab on top (its commands' check marks).
    BOOL IsInformationTab(int tab) const;
    // The visible panes, not counting index.
    int CountOtherVisiblePanes(int index) const;
    void ShowModuleBars(BOOL show);
    // The tool bar's state and buttons, the Instrument menu and the keys of the shown commands.
    void SetInstrumentState(int state, int subState, int mode) override;
    void GetInstrumentState(int& state, int& subState, int& mode) const override;
    // The views' answers ANDed (TRUE without views); the name format also reaches the legend.
    BOOL ApplyDecimalsToViews() override;
    BOOL ApplyMiscSettingsToViews() override;
    BOOL ApplyMethodToViews() override;
    // The printable item of the active view (CKineFrameSite).
    QString PrintItemKey(const CKinePanes& panes) const override;
    QWidget* FrameWindow() override { return this; }

    // Commands of the frame and of its active view; FALSE for ids it does not know.
    BOOL OnCommand(UINT id) override;
    BOOL OnUpdateCommand(UINT id, CCmdUI* ui) override;
    // The command a key runs now (0 for none).
    UINT CommandOfKey(QKeyCombination key) const;

    // The pane the user works in; the views hear of the switch.
    void SetActiveView(CKineBaseView* view);
    CKineBaseView* GetActiveView() const { return m_pActiveView; }
    // The focus to the next visible pane (Shift+F6).
    void ActivateNextPane();

    // The active data set's status pane: its text width, limited on a narrow status bar to the
    // bar's width less the cell pane, pane 0's text and 30; never below 0.
    static int ActiveDataSetPaneWidth(int textWidth, int barWidth, int cellPaneWidth, int firstPaneTextWidth);
    QString activeDataSetText() const;

    Spectrum::CVariableSplitterWnd* splitter() const { return m_wndSplitter; }
    CKineBaseView* view(int index) const;
    QToolBar* kineticsToolBar() const { return m_wndToolBar; }
    CInstrumentToolBar* instrumentToolBar() const { return m_wndInstrumentBar; }
    Spectrum::CLegendBar* legendBar() const { return m_wndLegendBar; }
    const CKineAcceleratorTable& accelerators() const { return m_accelerators; }

signals:
    // WM_USER+100: a measurement ended (kind, outcome); WM_USER+103: the run paused.
    void measurementDone(quintptr kind, qintptr outcome);
    void acquisitionPaused();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnContainerEvent(int code);
    void OnWorkerMessage(const Spectrum::CModuleMessage& message);
    void OnFrameActivation(BOOL active) override;
    void afterActivationCheck() override { updateWindowKeys(); }
    UINT commandOfWindowKey(QKeyCombination key) const override;
    void refreshStatusPanes() override;
    void fitStatusPanes() override;

private:
    void createBars(QWidget* owner);
    void connectMenus();
    void installKeys();
    void onFocusChanged(QWidget* now);
    BOOL rightEnabled(UINT right) const;
    BOOL IsOperationAllowed(UINT id) const;
    void OnOperation(UINT id);
    void OnUpdateOperation(UINT id, CCmdUI* ui);
    void writePaneLayout();
    void showStatusPanes(bool show);
    void refreshCellPane();
    void updateToolBars();
    // The user's choice of the legend bar, kept across maximising, activation and restarts.
    void keepLegendShown(bool shown);
    void restartStatusBar();

    ComPtr<IKineModPtr> m_pModule;
    QPointer<QToolBar> m_wndToolBar;
    QPointer<CInstrumentToolBar> m_wndInstrumentBar;
    Spectrum::CVariableSplitterWnd* m_wndSplitter = nullptr;
    QPointer<Spectrum::CLegendBar> m_wndLegendBar;
    CKineAcceleratorTable m_accelerators;
    std::array<QPointer<CKineBaseView>, kPaneCount> m_views;
    std::unique_ptr<CKineModuleRegKey> m_regKey;
    BOOL m_bSheetHidden = FALSE;
    bool m_bLegendShown = true;
    QPointer<CKineBaseView> m_pActiveView;
    QPointer<CKineticsDoc> m_client;
};

} // namespace Kinetics
