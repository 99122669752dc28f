// CPhotoChildFrame: the window of the photometric document. A rows-first 2 x 2 splitter holds the
// standard table (top left), the calibration curve (top right), the sample or SEP table (bottom
// left) and the sample graph (bottom right). The frame owns the photometric tool bar, the
// instrument tool bar ("Photometer Buttons") and the auto-scan window, docked in the main window
// and shown while the module is active; it runs the pane, bar and y-axis commands, hands the
// container's commands to the container, passes the messages of the reading threads to the
// document, keeps the one measurement timer (delay 503 or repeat 702) and saves the pane layout
// when it is destroyed. The user's close only hides it; a frame closed maximised comes back
// maximised.
#pragma once

#include "Spectro/ModuleFramework/ModuleChildFrame.h"
#include "Spectro/ModuleFramework/ModuleMessage.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Window/PaneLayout.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <map>

class QToolBar;

namespace Spectrum {
class CSpectrum;
class CVariableSplitterWnd;
} // namespace Spectrum

namespace Photometric {

class CInstrumentToolBar;
class CPhotoView;
class CScanBar;

// A message for the frame, as the reading threads and dialogs send it: the module framework's
// message (its code, two arguments and the answer the frame gives).
using CPhotoFrameMessage = Spectrum::CModuleMessage;

// The messages' codes.
enum FrameMessage : UINT {
    WM_SHOW_SCAN_BAR = 0x401,
    WM_UPDATE_SCAN_BAR = 0x402,
    WM_GET_SCAN_WINDOW = 0x403,
    WM_RIGHTS_NOTICE = 0x42C,
    WM_MEASUREMENT_DONE = Spectrum::kMeasurementDoneMessage,
    WM_CELL_POSITION = 0x465,
    WM_SHOW_STATUS_TEXT = 0x466,
    WM_START_READING = 0x597,
    WM_TIMING_REQUEST = 0x598,
    WM_START_AUTO_SCAN = 0x59A,
    WM_TAKE_SCAN_DATA = 0x59B,
};

class CPhotoChildFrame final : public Spectrum::CModuleChildFrame {
    Q_OBJECT
public:
    // Pane kinds, as the layout numbers them.
    enum Pane { PaneStandard = 0, PaneCurve = 1, PaneSample = 2, PaneGraph = 3, kPaneCount = 4 };
    // The two measurement timers.
    enum : UINT { kDelayTimer = 503, kRepeatTimer = 702 };
    using MessageHandler = std::function<qintptr(quintptr, qintptr)>;

    CPhotoChildFrame();
    ~CPhotoChildFrame() override;

    // The splitter and its four views for the document (the template's view); null when a view
    // cannot make its controls.
    QWidget* CreateClient(CPhotoDoc* document);
    // The frame's creation steps (module, bars, container, layout); once. FALSE when a bar could
    // not be made.
    BOOL InitialUpdateFrame();
    void ActivateFrame(int showCommand = -1) override;

    CPhotoDoc* GetPhotoDoc() const;

    // Kinds 0 to 3; others do nothing, respectively FALSE.
    void ShowPane(int kind, BOOL show);
    BOOL IsPaneShown(int kind) const;
    // Kind 0 makes the standard-table view the active one, 2 the sample-row view; the view that
    // becomes active shows its control in the pinned sheet.
    void ActivateTableView(int kind);
    // Shift+F6: the focus into the next shown pane after the active one, in reading order.
    void ActivateNextPane();
    // The registry layout under the module's "Pane Layout" key (read from a null key: defaults).
    void LoadPaneLayout(const Platform::Registry::Key* layoutKey);
    void SavePaneLayout(const Platform::Registry::Key& layoutKey) const;

    // The one measurement timer: FALSE for another id or while one runs; when it runs out it
    // stops and the frame tells delayTimerFired or repeatTimerFired.
    BOOL StartTimer(UINT id, UINT milliseconds);
    BOOL StopTimer();
    UINT GetTimer() const { return m_nTimer; }

    // The photometer status bar, the photometric tool bar and the instrument tool bar; FALSE
    // without a main window.
    BOOL ShowModuleBars(BOOL show);

    // The document's operations on a message (later parts of the module connect theirs); a
    // message without a handler answers 0.
    void SetMessageHandler(UINT message, MessageHandler handler);
    // The document's auto-save (container notice 1): FALSE makes the frame say so.
    void SetAutoSave(std::function<BOOL()> autoSave) { m_autoSave = std::move(autoSave); }

    BOOL OnCommand(UINT id) override;
    BOOL OnUpdateCommand(UINT id, CCmdUI* ui) override;

    Spectrum::CVariableSplitterWnd* splitter() const { return m_wndSplitter; }
    CPhotoView* view(int kind) const;
    CPhotoView* activeView() const { return m_pActiveView; }
    QToolBar* photometricToolBar() const { return m_wndToolBar; }
    CInstrumentToolBar* instrumentToolBar() const { return m_wndInstrumentBar; }
    CScanBar* scanBar() const { return m_wndScanBar; }

signals:
    void delayTimerFired();
    void repeatTimerFired();

protected:
    bool event(QEvent* event) override;
    // Ctrl+F4 on changed data: saved, or dropped with a new document, or the window stays.
    bool CanHideDocument() override;
    void OnFrameActivation(BOOL active) override;
    void setUpStatusPane(QLabel* pane, UINT id) override;
    void refreshStatusPanes() override;
    qintptr OnMessage(UINT message, quintptr wParam, qintptr lParam);
    void OnContainerEvent(int code);

private:
    void createBars(QMainWindow* owner);
    // "Filename: ..." of the name the document's next save takes.
    void refreshFileNamePane();
    // The shown panes, the document's pane state and the splitter's shares as they are now; the
    // panes and the pane state of a layout.
    CPaneLayout currentLayout() const;
    void applyLayout(const CPaneLayout& layout);
    void connectReading(CPhotoDoc* document);
    void SetActiveView(CPhotoView* view);
    void onFocusChanged(QWidget* now);
    int otherShownPanes(int kind) const;
    bool paneCommandAllowed(UINT id) const;
    void togglePane(UINT id);
    void switchSepMode();
    void setYAxis(int type);
    QWidget* commandBar(UINT id) const;
    void updateToolBars();
    // The document takes the current instrument (or, while it measures, has its own selected again).
    void attachInstrument(CPhotoDoc* doc);
    // F5 to F12, Ctrl+F12 and Shift+F6 on the main window while a photometric window is the active one.
    void installAccelerators();

    Spectrum::CVariableSplitterWnd* m_wndSplitter = nullptr;
    std::array<QPointer<CPhotoView>, kPaneCount> m_views;
    QPointer<CPhotoView> m_pActiveView;
    QPointer<QToolBar> m_wndToolBar;
    QPointer<CInstrumentToolBar> m_wndInstrumentBar;
    QPointer<CScanBar> m_wndScanBar;
    QPointer<CPhotoDoc> m_client;
    QTimer m_timer;
    UINT m_nTimer = 0;
    BOOL m_bSheetHidden = FALSE;
    // Active while the main window is not yet on screen: the instrument is taken when it is.
    bool m_bAttachWhenShown = false;
    std::map<UINT, MessageHandler> m_handlers;
    std::function<BOOL()> m_autoSave;
};

} // namespace Photometric
