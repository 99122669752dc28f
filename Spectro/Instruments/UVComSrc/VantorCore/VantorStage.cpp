// CVantorDevice's X-Y stage: moves and sequences under the stage wait with its status window and
// cancel, the urgency stop, the main window disabled meanwhile.
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorDevice.h"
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
        return false;
    }

private:
    std::atomic<bool>* m_seen;
};

} // namespace

using namespace VantorSteps;
using UVCom::LinkFault;

UVCom::LinkResult<Uv3XYStageVersionInfo> CVantorDevice::GetXYStageVersion()
{
    return read<Uv3XYStageVersionInfo>(
        [&](int* e, Uv3XYStageVersionInfo* record) { return Uv3GetXYStageVersionInfo(m_handle, e, record); });
}

UVCom::LinkStatus CVantorDevice::SetEmergencyStopDisable(bool disable)
{
    return run([&](int* e) { return Uv3SetXYEmergencyStopDisable(m_handle, e, disable ? 1 : 0); });
}

UVCom::LinkStatus CVantorDevice::cleanUpStageSequence()
{
    Uv3XYStageSequenceStatus status{};
    Chain c;
    if (!c(Uv3GetXYStageSequenceStatus(m_handle, &c.error, &status)))
        return c.exchanged ? LinkStatus()
                           : LinkStatus(fail(c.exchanged)); // a stage that cannot tell keeps the flag
    if (status.word[2] != 0 && !c(Uv3DeleteXYStageSequenceData(m_handle, &c.error)))
        return fail(c.exchanged);
    m_stageSequenceCleanup = false;
    return {};
}

UVCom::LinkStatus CVantorDevice::ShowStageStatus(int mode)
{
    if (mode != IStageStatusWindow::Moving && mode != IStageStatusWindow::OriginSearch)
        return LinkFault::InvalidArgument;
    CloseStageStatus();
    if (m_stageWindow) {
        m_stageWindow->open(mode);
        m_stageWindowOpen = true;
    }
    return {};
}

void CVantorDevice::CloseStageStatus()
{
    if (m_stageWindow && m_stageWindowOpen)
        m_stageWindow->close();
    m_stageWindowOpen = false;
}

template <class CancelCommand> UVCom::LinkResult<bool> CVantorDevice::cancelIfRequested(CancelCommand cancel)
{
    if (!m_stageWindow || !m_stageWindowOpen || !m_stageWindow->cancelRequested())
        return false;
    int error = 0;
    const BOOL exchanged = cancel(&error);
    if (exchanged && error == 0)
        return true;
    return fail(exchanged);
}

template <class Check, class CancelCommand>
UVCom::LinkStatus CVantorDevice::waitStage(int mode, Check check, CancelCommand cancel, WORD* ended,
                                           bool* cancelled)
{
    const WaitScope scope(m_waiting);
    const QuitWatch quit(&m_quitSeen);
    *cancelled = false;
    ShowStageStatus(mode);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_waitTimeoutMs);
    LinkStatus status;
    for (;;) {
        int error = 0;
        WORD progress = 0;
        const BOOL exchanged = check(&error, &progress);
        if (!exchanged || error != 0) {
            status = fail(exchanged);
            break;
        }
        if (progress != ProgressRunning) {
            *ended = progress;
            status = progress == 0 ? LinkStatus() : LinkStatus(LinkFault::Unexpected);
            break;
        }
        const LinkResult<bool> cancelSent = cancelIfRequested(cancel);
        if (cancelSent.ok() && *cancelSent) {
            *cancelled = true;
            break;
        }
        if (!m_handle) { // the cancel's exchange failed and took the link with it
            status = cancelSent.fault();
            break;
        }
        if (!PumpWaitMessages())
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            // The stage does not go on moving unattended.
            int ignored = 0;
            cancel(&ignored);
            status = LinkFault::Timeout;
            break;
        }
    }
    CloseStageStatus();
    return status;
}

template <class Check, class CancelCommand>
UVCom::LinkResult<bool> CVantorDevice::waitStageCancellable(int mode, Check check, CancelCommand cancel)
{
    WORD ended = 0;
    bool cancelled = false;
    const LinkStatus status = waitStage(mode, check, cancel, &ended, &cancelled);
    return {status.fault(), cancelled};
}

UVCom::LinkResult<bool> CVantorDevice::InitializeXYStage()
{
    if (const LinkStatus status = ready(); !status)
        return status.fault();
    if (const LinkStatus status = run([&](int* e) { return Uv3ExecuteXYStageInitialization(m_handle, e); });
        !status)
        return {status.fault(), false};
    return waitStageCancellable(
        IStageStatusWindow::OriginSearch,
        [&](int* e, WORD* p) { return Uv3CheckXYStageInitialization(m_handle, e, p); },
        [&](int* e) { return Uv3CancelXYStageInitialization(m_handle, e); });
}

UVCom::LinkResult<bool> CVantorDevice::IsXYStageInitialized()
{
    Uv3XYStageInitStatus status{};
    if (const LinkStatus done =
            run([&](int* e) { return Uv3GetXYStageInitializationStatus(m_handle, e, &status); });
        !done)
        return done.fault();
    return status.word[0] == 0;
}

UVCom::LinkStatus CVantorDevice::MoveXYStage(int x, int y)
{
    if (const LinkStatus status = run([&](int* e) { return Uv3MoveXYStagePosition(m_handle, e, x, y); });
        !status)
        return status;
    WORD ended = 0;
    bool cancelled = false;
    return waitStage(
        IStageStatusWindow::Moving, [&](int* e, WORD* p) { return Uv3CheckMoveXYStagePosition(m_handle, e, p); },
        [&](int* e) { return Uv3CancelMoveXYStagePosition(m_handle, e); }, &ended, &cancelled);
}

UVCom::LinkResult<bool> CVantorDevice::moveStageTo(Uv3Action move, Uv3Check check, Uv3Action cancel)
{
    if (const LinkStatus status = run([&](int* e) { return move(m_handle, e); }); !status)
        return {status.fault(), false};
    WORD ended = ProgressRunning;
    bool cancelled = false;
    const LinkStatus status = waitStage(
        IStageStatusWindow::Moving, [&](int* e, WORD* p) { return check(m_handle, e, p); },
        [&](int* e) { return cancel(m_handle, e); }, &ended, &cancelled);
    return {status.fault(), ended == 0};
}

UVCom::LinkResult<bool> CVantorDevice::MoveXYStageToBase()
{
    return moveStageTo(Uv3MoveXYStageBasePosition, Uv3CheckMoveXYStageBasePosition,
                       Uv3CancelMoveXYStageBasePosition);
}

UVCom::LinkResult<bool> CVantorDevice::MoveXYStageToDetach()
{
    return moveStageTo(Uv3MoveXYStageDetachPosition, Uv3CheckMoveXYStageDetachPosition,
                       Uv3CancelMoveXYStageDetachPosition);
}

UVCom::LinkResult<CVantorDevice::StagePosition> CVantorDevice::GetXYStagePosition()
{
    Uv3XYStageStatus status{};
    if (const LinkStatus done =
            run([&](int* e) { return Uv3GetXYStagePositionStatus(m_handle, e, &status); });
        !done)
        return done.fault();
    StagePosition position;
    std::copy(status.value, status.value + 4, position.value);
    return position;
}

UVCom::LinkStatus CVantorDevice::SetXYStageAxisType(int type)
{
    if (idle() && (type < 0 || type > 1))
        return LinkFault::InvalidArgument;
    return run([&](int* e) { return Uv3SetXYStageAxisType(m_handle, e, type); });
}

UVCom::LinkStatus CVantorDevice::SetXYStageMeasurementMode(int mode)
{
    if (idle() && (mode < 0 || mode > 1))
        return LinkFault::InvalidArgument;
    if (const LinkStatus status =
            run([&](int* e) { return Uv3SetXYStageMeasurementMode(m_handle, e, mode); });
        !status)
        return status;
    return waitOperation([&](int* e, WORD* p) { return Uv3CheckSetXYStageMeasurementMode(m_handle, e, p); });
}

UVCom::LinkStatus CVantorDevice::SetXYStageSequenceFlag(bool flag)
{
    return run([&](int* e) { return Uv3SetXYStageSequenceFlag(m_handle, e, flag ? 1 : 0); });
}

UVCom::LinkResult<bool> CVantorDevice::GetXYStageSequenceFlag()
{
    int value = 0;
    if (const LinkStatus done = run([&](int* e) { return Uv3GetXYStageSequenceFlag(m_handle, e, &value); });
        !done)
        return done.fault();
    return value != 0;
}

UVCom::LinkStatus CVantorDevice::WriteXYStageSequence(std::span<const BYTE> data)
{
    if (idle() && data.empty())
        return LinkFault::InvalidArgument;
    return run(
        [&](int* e) { return Uv3WriteXYStageSequenceData(m_handle, e, data.data(), int(data.size())); });
}

UVCom::LinkStatus CVantorDevice::DeleteXYStageSequence()
{
    return run([&](int* e) { return Uv3DeleteXYStageSequenceData(m_handle, e); });
}

UVCom::LinkStatus CVantorDevice::StartXYStageSequence(int mode, int value)
{
    if (idle() && (mode < 0 || mode > 1))
        return LinkFault::InvalidArgument;
    return run([&](int* e) { return Uv3ExecuteXYStageSequence(m_handle, e, mode, value); });
}

UVCom::LinkResult<WORD> CVantorDevice::CheckXYStageSequence()
{
    return read<WORD>([&](int* e, WORD* progress) { return Uv3CheckXYStageSequence(m_handle, e, progress); });
}

UVCom::LinkStatus CVantorDevice::CancelXYStageSequence()
{
    return run([&](int* e) { return Uv3CancelXYStageSequence(m_handle, e); });
}

UVCom::LinkResult<Uv3XYStageSequenceStatus> CVantorDevice::GetXYStageSequenceStatus()
{
    return read<Uv3XYStageSequenceStatus>([&](int* e, Uv3XYStageSequenceStatus* status) {
        return Uv3GetXYStageSequenceStatus(m_handle, e, status);
    });
}

UVCom::LinkResult<bool> CVantorDevice::WaitXYStageSequence()
{
    if (const LinkStatus status = ready(); !status)
        return status.fault();
    return waitStageCancellable(
        IStageStatusWindow::Moving, [&](int* e, WORD* p) { return Uv3CheckXYStageSequence(m_handle, e, p); },
        [&](int* e) { return Uv3CancelXYStageSequence(m_handle, e); });
}

UVCom::LinkResult<CVantorDevice::StageEmergencyStop> CVantorDevice::GetXYStageEmergencyStop()
{
    int a = 0, b = 0;
    if (const LinkStatus done =
            run([&](int* e) { return Uv3GetXYStageEmergencyStopStatus(m_handle, e, &a, &b); });
        !done)
        return done.fault();
    return StageEmergencyStop{a != 0, b != 0};
}

UVCom::LinkResult<bool> CVantorDevice::CancelPositionMoveIfRequested()
{
    if (const LinkStatus status = ready(); !status)
        return status.fault();
    return cancelIfRequested([&](int* e) { return Uv3CancelMoveXYStagePosition(m_handle, e); });
}

UVCom::LinkResult<bool> CVantorDevice::CancelDetachMoveIfRequested()
{
    if (const LinkStatus status = ready(); !status)
        return status.fault();
    return cancelIfRequested([&](int* e) { return Uv3CancelMoveXYStageDetachPosition(m_handle, e); });
}

UVCom::LinkResult<bool> CVantorDevice::CancelBaseMoveIfRequested()
{
    if (const LinkStatus status = ready(); !status)
        return status.fault();
    return cancelIfRequested([&](int* e) { return Uv3CancelMoveXYStageBasePosition(m_handle, e); });
}

UVCom::LinkResult<bool> CVantorDevice::CancelStageInitializationIfRequested()
{
    if (const LinkStatus status = ready(); !status)
        return status.fault();
    return cancelIfRequested([&](int* e) { return Uv3CancelXYStageInitialization(m_handle, e); });
}

UVCom::LinkResult<bool> CVantorDevice::CancelSequenceIfRequested()
{
    if (const LinkStatus status = ready(); !status)
        return status.fault();
    const LinkResult<bool> cancelSent =
        cancelIfRequested([&](int* e) { return Uv3CancelXYStageSequence(m_handle, e); });
    const bool nothingAsked = cancelSent.ok() && !*cancelSent;
    if (!nothingAsked && m_stageWindow)
        m_stageWindow->clearCancelRequest();
    return cancelSent;
}

bool CVantorDevice::EnableMainWindow(bool enable)
{
    static QPointer<QWidget> focus;
    TevUI::CWinApp* app = TevUI::AfxGetApp();
    QWidget* main = app ? app->mainWindow() : nullptr;
    if (!main)
        return false;
    if (!onGuiThread()) {
        // A module's worker steps the stage sequence: the window changes on its own thread, in order.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [enable] { EnableMainWindow(enable); },
                                  Qt::QueuedConnection);
        return true;
    }
    if (!enable) {
        focus = QApplication::focusWidget();
        main->setEnabled(false);
    } else {
        main->setEnabled(true);
        if (focus)
            focus->setFocus();
        focus = nullptr;
    }
    return true;
}
