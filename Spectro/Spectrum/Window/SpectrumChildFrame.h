// CSpectrumChildFrame: the window of the spectrum document. Its splitter holds the processing view
// (top left), the graph tabs (top right) and the method view (bottom left); it owns the module tool
// bar, the instrument tool bar and the legend bar (docked in the main window), shows the module's
// status panes while it is active, passes the container's events and the scan's end to the
// document, and runs the document's one-shot poll timer. The user's close only hides it: the
// frame lives as long as its document.
#pragma once

#include "Platform/Base/Export.h"
#include "Spectro/ModuleFramework/ModuleChildFrame.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/Window/InstrumentToolBar.h"
#include "Spectro/Spectrum/Window/LegendBar.h"
#include "Spectro/Spectrum/Window/SpcBaseView.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

#include <functional>

class CCmdUI;
class QLabel;
class QShortcut;

namespace Spectrum {

class CInstrumentToolBar;
class CLegendBar;
class CDTEVLegend;
class CManipView;
class CMethodView;
class CSpcBaseView;
class CSpectrumView;
class CVariableSplitterWnd;

class ORVEXA_EXPORT CSpectrumChildFrame : public CModuleChildFrame, public CScanFrameSite {
    Q_OBJECT
public:
    enum Pane { PaneGraph = 0, PaneProcessing = 1, PaneMethod = 2 };
    static constexpr UINT kPollTimerId = 702;

    CSpectrumChildFrame();
    ~CSpectrumChildFrame() override;

    // The splitter and its three views for the document (the template's view).
    QWidget* CreateClient(CSpectrumDoc* document);
    // The frame's creation steps (module, panes, bars, container) and the views' first showing;
    // once. FALSE when a bar could not be made.
    BOOL InitialUpdateFrame();
    void ActivateFrame(int showCommand = -1) override;

    // Set by the module when the frame registers.
    void SetModule(ISpcModPtr* module);
    ISpcModPtr* GetModule() const { return m_pModule.get(); }
    CSpectrumDoc* GetSpectrumDoc() const;

    void ShowPane(int pane, BOOL show);
    BOOL IsPaneShown(int pane) const;
    BOOL StartPollTimer(UINT milliseconds);
    BOOL StopPollTimer();
    BOOL IsPollTimerRunning() const { return m_nTimerId == kPollTimerId; }
    int pollInterval() const { return m_pollTimer.interval(); }
    CDTEVLegend* GetLegend() const;
    void SetStartState(int state);
    void SetStopState(int state);
    void ShowProperties(ULONG count, BOOL create);
    void SelectGraphMode(int mode);
    void ShowModuleBars(BOOL show);
    // The name under which the active view prints (empty for none).
    QString GetActiveViewName() const;

    // CScanFrameSite: what the document's measuring asks of its window.
    void SetStartButtonMode(int mode) override { SetStartState(mode); }
    void SetStopButtonMode(int mode) override { SetStopState(mode); }
    BOOL StartRepeatTimer(UINT milliseconds) override { return StartPollTimer(milliseconds); }
    BOOL StopRepeatTimer() override { return StopPollTimer(); }
    BOOL IsRepeatTimerSet() const override { return IsPollTimerRunning(); }
    void SetAccessoryButtons(int accessory) override;
    void RefreshToolBar() override;
    void ShowOverlayGraph() override;
    QObject* NotifyTarget() override { return this; }

    // Commands of the frame and of its active view; FALSE for ids it does not know.
    BOOL OnCommand(UINT id) override;
    BOOL OnUpdateCommand(UINT id, CCmdUI* ui) override;

    // The view that the user works in; the views hear of the switch.
    void SetActiveView(CSpcBaseView* view);
    CSpcBaseView* GetActiveView() const { return m_pActiveView; }

    CVariableSplitterWnd* splitter() const { return m_wndSplitter; }
    CSpectrumView* graphView() const { return m_pGraphView; }
    CManipView* manipView() const { return m_pManipView; }
    CMethodView* methodView() const { return m_pMethodView; }
    QToolBar* moduleToolBar() const { return m_wndToolBar; }
    CInstrumentToolBar* instrumentToolBar() const { return m_wndInstrumentBar; }
    CLegendBar* legendBar() const { return m_wndLegendBar; }
    // The text of the active data set's status pane.
    QString activeDataSetText() const;

signals:
    // Timer 702 ran out (the document polls its instrument).
    void pollTimerFired();
    // The scan worker's end message (wParam, lParam).
    void instrumentNotified(quintptr wParam, qintptr lParam);

protected:
    bool event(QEvent* event) override;
    void OnContainerEvent(int code, VARIANT* data);
    void OnFrameActivation(BOOL active) override;
    void afterActivationCheck() override { updateWindowKeys(); }
    void refreshStatusPanes() override;

private:
    struct Command;
    static const Command* findCommand(UINT id);
    void createBars(QWidget* owner);
    void connectMenus();
    void OnOperation(UINT id);
    void OnUpdateOperation(UINT id, CCmdUI* ui);
    void OnUpdateActiveDataSet(CCmdUI* ui);
    QWidget* paneView(int pane) const;
    void onFocusChanged(QWidget* now);
    BOOL rightEnabled(UINT right) const;
    void writePaneLayout();
    void showStatusPanes(bool show);
    void updateToolBars();
    // The accelerator keys of the module (FrameAccelerators.cpp).
    void installAccelerators();
    void updateEscapeKey();
    QPointer<QShortcut> m_escapeShortcut;

    UINT m_nTimerId = 0;
    QTimer m_pollTimer;
    BOOL m_bSheetHidden = FALSE;
    ComPtr<ISpcModPtr> m_pModule;
    QPointer<QToolBar> m_wndToolBar;
    QPointer<CInstrumentToolBar> m_wndInstrumentBar;
    CVariableSplitterWnd* m_wndSplitter = nullptr;
    QPointer<CLegendBar> m_wndLegendBar;
    CMethodView* m_pMethodView = nullptr;
    CSpectrumView* m_pGraphView = nullptr;
    CManipView* m_pManipView = nullptr;
    QPointer<CSpcBaseView> m_pActiveView;
    QPointer<CSpectrumDoc> m_client; // the document whose views the frame holds
};

} // namespace Spectrum
