// CVantorStage: moves and sequences under the stage wait with its status window and cancel, the
// urgency stop, the main window disabled meanwhile.
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorStage.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorDeviceSteps.h"

#include "Common/TevUI/DocView.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/Instruments/CmdLink3/Protocol.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <new>

namespace {

// Notes the application's quit request while a stage wait processes events on the GUI thread.
class QuitWatch : public QObject {
public:
    // Clears the flag at the start of each wait, so a quit seen in an earlier one does not count.
    // The filter goes in only on the application's own thread, as Qt requires a filter and the
    // object it watches to share a thread; on a worker the flag simply stays false.
    explicit QuitWatch(std::atomic<bool>* seen) : m_seen(seen)
    {
        *m_seen = false;
        QCoreApplication* app = QCoreApplication::instance();
        if (app && QThread::currentThread() == app->thread())
            app->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Quit)
            *m_seen = true;
        // The event is only noted and travels on, so the application still handles its quit.
        return false;
    }

private:
    // Not owned; it has to outlive the watch.
    std::atomic<bool>* m_seen;
};

} // namespace

using namespace VantorSteps;
using UVCom::LinkFault;

UVCom::LinkResult<Uv3XYStageVersionInfo> CVantorStage::GetXYStageVersion()
{
    return m_link.read<Uv3XYStageVersionInfo>([&](int* e, Uv3XYStageVersionInfo* record) {
        return Uv3GetXYStageVersionInfo(m_link.handle(), e, record);
    });
}

UVCom::LinkStatus CVantorStage::SetEmergencyStopDisable(bool disable)
{
    return m_link.run(
        [&](int* e) { return Uv3SetXYEmergencyStopDisable(m_link.handle(), e, disable ? 1 : 0); });
}

// Removes sequence data left in the stage. It asks for the sequence status first and deletes only
// when word[2] is not zero. m_sequenceCleanup is cleared only once the status was read and any
// deletion succeeded, so after a failure the cleanup is still due.
UVCom::LinkStatus CVantorStage::cleanUpSequence()
{
    Uv3XYStageSequenceStatus status{};
    Chain c;
    // An exchange that worked but brought an error back counts as success here; only a failed
    // exchange becomes a fault.
    if (!c(Uv3GetXYStageSequenceStatus(m_link.handle(), &c.error, &status)))
        return c.exchanged ? LinkStatus()
                           : LinkStatus(m_link.fail(c.exchanged)); // a stage that cannot tell keeps the flag
    if (status.word[2] != 0 && !c(Uv3DeleteXYStageSequenceData(m_link.handle(), &c.error)))
        return m_link.fail(c.exchanged);
    m_sequenceCleanup = false;
    return {};
}

UVCom::LinkStatus CVantorStage::ShowStatus(int mode)
{
    if (mode != IStageStatusWindow::Moving && mode != IStageStatusWindow::OriginSearch)
        return LinkFault::InvalidArgument;
    // A window still open from an earlier mode is closed first, so open() and close() stay paired.
    CloseStatus();
    if (m_window) {
        m_window->open(mode);
        m_windowOpen = true;
    }
    return {};
}

// May be called at any time: without a window, or with it already closed, it does nothing but keep
// the flag false.
void CVantorStage::CloseStatus()
{
    if (m_window && m_windowOpen)
        m_window->close();
    m_windowOpen = false;
}

// Has three outcomes: false when nobody asked or no status window is open, true when the cancel
// command was sent and accepted, and a fault when the command failed. Without a window a stage
// wait therefore cannot be cancelled by the user.
template <class CancelCommand> UVCom::LinkResult<bool> CVantorStage::cancelIfRequested(CancelCommand cancel)
{
    if (!m_window || !m_windowOpen || !m_window->cancelRequested())
        return false;
    int error = 0;
    const BOOL exchanged = cancel(&error);
    if (exchanged && error == 0)
        return true;
    return m_link.fail(exchanged);
}

// Polls check until the motion ends, the user cancels, the link is lost, the message pump asks to
// leave or the time runs out. ended is written only when check reports an end, so the caller's
// starting value survives the other exits. Each exit breaks out of the loop rather than returning,
// so that the window is closed below.
template <class Check, class CancelCommand>
UVCom::LinkStatus CVantorStage::waitStage(int mode, Check check, CancelCommand cancel, WORD* ended,
                                          bool* cancelled)
{
    const WaitScope scope(m_link.waitFlag());
    const QuitWatch quit(&m_link.quitSeen());
    *cancelled = false;
    ShowStatus(mode);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(m_link.waitTimeoutMs());
    LinkStatus status;
    for (;;) {
        int error = 0;
        WORD progress = 0;
        const BOOL exchanged = check(&error, &progress);
        if (!exchanged || error != 0) {
            status = m_link.fail(exchanged);
            break;
        }
        if (progress != ProgressRunning) {
            *ended = progress;
            // Progress 0 is a normal end; any other value that is not ProgressRunning is reported
            // as Unexpected.
            status = progress == 0 ? LinkStatus() : LinkStatus(LinkFault::Unexpected);
            break;
        }
        const LinkResult<bool> cancelSent = cancelIfRequested(cancel);
        // A cancel that failed while the link still has its handle does not end the wait: the loop
        // goes on and tries again as long as the request stands.
        if (cancelSent.ok() && *cancelSent) {
            *cancelled = true;
            break;
        }
        if (!m_link.handle()) { // the cancel's exchange failed and took the link with it
            status = cancelSent.fault();
            break;
        }
        // Leaves a good status with ended and cancelled untouched; moveTo() tells this from an
        // arrival by its starting value of ended.
        if (!m_link.pumpWaitMessages())
            break;
        // Tested after the progress, so a motion found finished in this round counts as finished
        // even past the deadline.
        if (std::chrono::steady_clock::now() > deadline) {
            // The stage does not go on moving unattended.
            int ignored = 0;
            // The timeout is what the caller hears, whether or not this cancel succeeds.
            cancel(&ignored);
            status = LinkFault::Timeout;
            break;
        }
    }
    CloseStatus();
    return status;
}

// The bool says that the user cancelled, not that the motion arrived; moveTo() returns the
// opposite sense. A good status with false covers a normal end.
template <class Check, class CancelCommand>
UVCom::LinkResult<bool> CVantorStage::waitCancellable(int mode, Check check, CancelCommand cancel)
{
    WORD ended = 0;
    bool cancelled = false;
    const LinkStatus status = waitStage(mode, check, cancel, &ended, &cancelled);
    return {status.fault(), cancelled};
}

UVCom::LinkResult<bool> CVantorStage::InitializeXYStage()
{
    // The link is tested before anything is sent, so an unready link gives its own fault and no
    // window appears.
    if (const LinkStatus status = m_link.ready(); !status)
        return status.fault();
    if (const LinkStatus status =
            m_link.run([&](int* e) { return Uv3ExecuteXYStageInitialization(m_link.handle(), e); });
        !status)
        return {status.fault(), false};
    return waitCancellable(
        IStageStatusWindow::OriginSearch,
        [&](int* e, WORD* p) { return Uv3CheckXYStageInitialization(m_link.handle(), e, p); },
        [&](int* e) { return Uv3CancelXYStageInitialization(m_link.handle(), e); });
}

UVCom::LinkResult<bool> CVantorStage::IsXYStageInitialized()
{
    Uv3XYStageInitStatus status{};
    if (const LinkStatus done = m_link.run(
            [&](int* e) { return Uv3GetXYStageInitializationStatus(m_link.handle(), e, &status); });
        !done)
        return done.fault();
    return status.word[0] == 0;
}

// Starts the move and waits under the status window. Only the status comes back: ended and
// cancelled are dropped, so a move the user cancelled returns a good status just as an arrival
// does.
UVCom::LinkStatus CVantorStage::MoveXYStage(int x, int y)
{
    if (const LinkStatus status =
            m_link.run([&](int* e) { return Uv3MoveXYStagePosition(m_link.handle(), e, x, y); });
        !status)
        return status;
    WORD ended = 0;
    bool cancelled = false;
    return waitStage(
        IStageStatusWindow::Moving,
        [&](int* e, WORD* p) { return Uv3CheckMoveXYStagePosition(m_link.handle(), e, p); },
        [&](int* e) { return Uv3CancelMoveXYStagePosition(m_link.handle(), e); }, &ended, &cancelled);
}

// Shared by the base and detach moves, which differ only in their three link functions. The bool
// is true only when the stage reported its arrival; a cancelled wait gives a good status with
// false.
UVCom::LinkResult<bool> CVantorStage::moveTo(Uv3Action move, Uv3Check check, Uv3Action cancel)
{
    if (const LinkStatus status = m_link.run([&](int* e) { return move(m_link.handle(), e); }); !status)
        return {status.fault(), false};
    // Starts as running, not 0, because waitStage() leaves it alone on a cancel or timeout and 0
    // would then read as arrived.
    WORD ended = ProgressRunning;
    bool cancelled = false;
    const LinkStatus status = waitStage(
        IStageStatusWindow::Moving, [&](int* e, WORD* p) { return check(m_link.handle(), e, p); },
        [&](int* e) { return cancel(m_link.handle(), e); }, &ended, &cancelled);
    return {status.fault(), ended == 0};
}

UVCom::LinkResult<bool> CVantorStage::MoveXYStageToBase()
{
    return moveTo(Uv3MoveXYStageBasePosition, Uv3CheckMoveXYStageBasePosition,
                  Uv3CancelMoveXYStageBasePosition);
}

UVCom::LinkResult<bool> CVantorStage::MoveXYStageToDetach()
{
    return moveTo(Uv3MoveXYStageDetachPosition, Uv3CheckMoveXYStageDetachPosition,
                  Uv3CancelMoveXYStageDetachPosition);
}

UVCom::LinkResult<CVantorStage::Position> CVantorStage::GetXYStagePosition()
{
    Uv3XYStageStatus status{};
    if (const LinkStatus done =
            m_link.run([&](int* e) { return Uv3GetXYStagePositionStatus(m_link.handle(), e, &status); });
        !done)
        return done.fault();
    Position position;
    // The four values keep the order in which the instrument reports them.
    std::copy(status.value, status.value + 4, position.value);
    return position;
}

UVCom::LinkStatus CVantorStage::SetXYStageAxisType(int type)
{
    if (m_link.idle() && (type < 0 || type > 1))
        return LinkFault::InvalidArgument;
    return m_link.run([&](int* e) { return Uv3SetXYStageAxisType(m_link.handle(), e, type); });
}

UVCom::LinkStatus CVantorStage::SetXYStageMeasurementMode(int mode)
{
    if (m_link.idle() && (mode < 0 || mode > 1))
        return LinkFault::InvalidArgument;
    if (const LinkStatus status =
            m_link.run([&](int* e) { return Uv3SetXYStageMeasurementMode(m_link.handle(), e, mode); });
        !status)
        return status;
    // The mode change takes time on the instrument, so it is followed to its end; this uses the
    // link's plain wait, without the stage's status window or its cancel.
    return m_link.waitOperation(
        [&](int* e, WORD* p) { return Uv3CheckSetXYStageMeasurementMode(m_link.handle(), e, p); });
}

UVCom::LinkStatus CVantorStage::SetXYStageSequenceFlag(bool flag)
{
    return m_link.run([&](int* e) { return Uv3SetXYStageSequenceFlag(m_link.handle(), e, flag ? 1 : 0); });
}

UVCom::LinkResult<bool> CVantorStage::GetXYStageSequenceFlag()
{
    int value = 0;
    if (const LinkStatus done =
            m_link.run([&](int* e) { return Uv3GetXYStageSequenceFlag(m_link.handle(), e, &value); });
        !done)
        return done.fault();
    return value != 0;
}

UVCom::LinkStatus CVantorStage::WriteXYStageSequence(std::span<const BYTE> data)
{
    // An empty sequence is refused while the link is idle; DeleteXYStageSequence() is the way to
    // remove one.
    if (m_link.idle() && data.empty())
        return LinkFault::InvalidArgument;
    return m_link.run([&](int* e) {
        return Uv3WriteXYStageSequenceData(m_link.handle(), e, data.data(), int(data.size()));
    });
}

UVCom::LinkStatus CVantorStage::DeleteXYStageSequence()
{
    return m_link.run([&](int* e) { return Uv3DeleteXYStageSequenceData(m_link.handle(), e); });
}

// Returns once the start is accepted. The caller then either polls with CheckXYStageSequence() and
// CancelSequenceIfRequested(), or blocks in WaitXYStageSequence().
UVCom::LinkStatus CVantorStage::StartXYStageSequence(int mode, int value)
{
    if (m_link.idle() && (mode < 0 || mode > 1))
        return LinkFault::InvalidArgument;
    return m_link.run([&](int* e) { return Uv3ExecuteXYStageSequence(m_link.handle(), e, mode, value); });
}

// One exchange that returns the raw progress word, to be read as waitStage() reads it:
// ProgressRunning while it goes on, 0 for a normal end.
UVCom::LinkResult<WORD> CVantorStage::CheckXYStageSequence()
{
    return m_link.read<WORD>(
        [&](int* e, WORD* progress) { return Uv3CheckXYStageSequence(m_link.handle(), e, progress); });
}

UVCom::LinkStatus CVantorStage::CancelXYStageSequence()
{
    return m_link.run([&](int* e) { return Uv3CancelXYStageSequence(m_link.handle(), e); });
}

UVCom::LinkResult<Uv3XYStageSequenceStatus> CVantorStage::GetXYStageSequenceStatus()
{
    return m_link.read<Uv3XYStageSequenceStatus>([&](int* e, Uv3XYStageSequenceStatus* status) {
        return Uv3GetXYStageSequenceStatus(m_link.handle(), e, status);
    });
}

// Waits for a sequence that StartXYStageSequence() has already started. True means the user
// cancelled it; on a timeout the sequence is cancelled as well and the fault is Timeout.
UVCom::LinkResult<bool> CVantorStage::WaitXYStageSequence()
{
    if (const LinkStatus status = m_link.ready(); !status)
        return status.fault();
    return waitCancellable(
        IStageStatusWindow::Moving,
        [&](int* e, WORD* p) { return Uv3CheckXYStageSequence(m_link.handle(), e, p); },
        [&](int* e) { return Uv3CancelXYStageSequence(m_link.handle(), e); });
}

UVCom::LinkResult<CVantorStage::EmergencyStop> CVantorStage::GetXYStageEmergencyStop()
{
    int a = 0, b = 0;
    if (const LinkStatus done =
            m_link.run([&](int* e) { return Uv3GetXYStageEmergencyStopStatus(m_link.handle(), e, &a, &b); });
        !done)
        return done.fault();
    return EmergencyStop{a != 0, b != 0};
}

// For callers that step a move themselves instead of using waitStage(). The status window must
// have been opened with ShowStatus(), or no request is seen. This and its siblings each send the
// cancel of one kind of motion, so the caller has to pick the one that matches what is running.
UVCom::LinkResult<bool> CVantorStage::CancelPositionMoveIfRequested()
{
    if (const LinkStatus status = m_link.ready(); !status)
        return status.fault();
    return cancelIfRequested([&](int* e) { return Uv3CancelMoveXYStagePosition(m_link.handle(), e); });
}

UVCom::LinkResult<bool> CVantorStage::CancelDetachMoveIfRequested()
{
    if (const LinkStatus status = m_link.ready(); !status)
        return status.fault();
    return cancelIfRequested([&](int* e) { return Uv3CancelMoveXYStageDetachPosition(m_link.handle(), e); });
}

UVCom::LinkResult<bool> CVantorStage::CancelBaseMoveIfRequested()
{
    if (const LinkStatus status = m_link.ready(); !status)
        return status.fault();
    return cancelIfRequested([&](int* e) { return Uv3CancelMoveXYStageBasePosition(m_link.handle(), e); });
}

UVCom::LinkResult<bool> CVantorStage::CancelStageInitializationIfRequested()
{
    if (const LinkStatus status = m_link.ready(); !status)
        return status.fault();
    return cancelIfRequested([&](int* e) { return Uv3CancelXYStageInitialization(m_link.handle(), e); });
}

UVCom::LinkResult<bool> CVantorStage::CancelSequenceIfRequested()
{
    if (const LinkStatus status = m_link.ready(); !status)
        return status.fault();
    const LinkResult<bool> cancelSent =
        cancelIfRequested([&](int* e) { return Uv3CancelXYStageSequence(m_link.handle(), e); });
    // Separates a quiet poll from a request that was acted on, whether its cancel succeeded or
    // failed.
    const bool nothingAsked = cancelSent.ok() && !*cancelSent;
    // The request is used up in both cases, so the next poll of the sequence does not send the
    // cancel again; the other cancel calls leave it standing.
    if (!nothingAsked && m_window)
        m_window->clearCancelRequest();
    return cancelSent;
}

// Disables or enables the main window around stage work and gives the keyboard focus back
// afterwards. False means there is no main window to change.
bool CVantorStage::EnableMainWindow(bool enable)
{
    // Shared between the disabling call and the later enabling one. QPointer turns null if the
    // widget is destroyed in the meantime, so the focus is then just not restored.
    static QPointer<QWidget> focus;
    TevUI::CWinApp* app = TevUI::AfxGetApp();
    QWidget* main = app ? app->mainWindow() : nullptr;
    if (!main)
        return false;
    if (!onGuiThread()) {
        // A module's worker steps the stage sequence: the window changes on its own thread, in order.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [enable] { EnableMainWindow(enable); },
                                  Qt::QueuedConnection);
        // The change is only queued at this point; true means it was asked for, not that it has
        // happened.
        return true;
    }
    if (!enable) {
        // Read before the window is disabled, because disabling takes the focus away from the
        // widget inside it.
        focus = QApplication::focusWidget();
        main->setEnabled(false);
    } else {
        // Comes before setFocus(), since a widget in a disabled window cannot take the focus.
        main->setEnabled(true);
        if (focus)
            focus->setFocus();
        focus = nullptr;
    }
    return true;
}
