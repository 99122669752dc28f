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

HRESULT CVantorDevice::GetXYStageVersion(Uv3XYStageVersionInfo* record)
{
    if (!record && m_handle && m_state == Idle)
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3GetXYStageVersionInfo(m_handle, e, record); });
}

HRESULT CVantorDevice::SetEmergencyStopDisable(BOOL disable)
{
    return run([&](int* e) { return Uv3SetXYEmergencyStopDisable(m_handle, e, disable ? 1 : 0); });
}

HRESULT CVantorDevice::cleanUpStageSequence()
{
    Uv3XYStageSequenceStatus status{};
    Chain c;
    if (!c(Uv3GetXYStageSequenceStatus(m_handle, &c.error, &status)))
        return c.exchanged ? S_OK : fail(c.exchanged); // a stage that cannot tell keeps the flag
    if (status.word[2] != 0 && !c(Uv3DeleteXYStageSequenceData(m_handle, &c.error)))
        return fail(c.exchanged);
    m_stageSequenceCleanup = false;
    return S_OK;
}

HRESULT CVantorDevice::ShowStageStatus(int mode)
{
    if (mode != IStageStatusWindow::Moving && mode != IStageStatusWindow::OriginSearch)
        return E_INVALIDARG;
    CloseStageStatus();
    if (m_stageWindow) {
        m_stageWindow->open(mode);
        m_stageWindowOpen = true;
    }
    return S_OK;
}

void CVantorDevice::CloseStageStatus()
{
    if (m_stageWindow && m_stageWindowOpen)
        m_stageWindow->close();
    m_stageWindowOpen = false;
}

template <class CancelCommand>
HRESULT CVantorDevice::cancelIfRequested(CancelCommand cancel)
{
    if (!m_stageWindow || !m_stageWindowOpen || !m_stageWindow->cancelRequested())
        return S_FALSE;
    int error = 0;
    const BOOL exchanged = cancel(&error);
    return exchanged && error == 0 ? S_OK : fail(exchanged);
}

template <class Check, class CancelCommand>
HRESULT CVantorDevice::waitStage(int mode, Check check, CancelCommand cancel, WORD* ended, bool* cancelled)
{
    const WaitScope scope(m_waiting);
    const QuitWatch quit(&m_quitSeen);
    *cancelled = false;
    ShowStageStatus(mode);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_waitTimeoutMs);
    HRESULT hr = S_OK;
    for (;;) {
        int error = 0;
        WORD progress = 0;
        const BOOL exchanged = check(&error, &progress);
        if (!exchanged || error != 0) {
            hr = fail(exchanged);
            break;
        }
        if (progress != ProgressRunning) {
            *ended = progress;
            hr = progress == 0 ? S_OK : E_UNEXPECTED;
            break;
        }
        const HRESULT cancelHr = cancelIfRequested(cancel);
        if (cancelHr == S_OK) {
            *cancelled = true;
            break;
        }
        if (!m_handle) { // the cancel's exchange failed and took the link with it
            hr = cancelHr;
            break;
        }
        if (!PumpWaitMessages())
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            // The stage does not go on moving unattended.
            int ignored = 0;
            cancel(&ignored);
            hr = INSTR_E_TIMEOUT;
            break;
        }
    }
    CloseStageStatus();
    return hr;
}

HRESULT CVantorDevice::InitializeXYStage(BOOL* cancelled)
{
    if (idle() && !cancelled)
        return E_INVALIDARG;
    if (const HRESULT hr = ready(); hr != S_OK)
        return hr;
    *cancelled = FALSE;
    if (const HRESULT hr = run([&](int* e) { return Uv3ExecuteXYStageInitialization(m_handle, e); }); hr != S_OK)
        return hr;
    WORD ended = 0;
    bool wasCancelled = false;
    const HRESULT hr = waitStage(
        IStageStatusWindow::OriginSearch,
        [&](int* e, WORD* p) { return Uv3CheckXYStageInitialization(m_handle, e, p); },
        [&](int* e) { return Uv3CancelXYStageInitialization(m_handle, e); }, &ended, &wasCancelled);
    *cancelled = wasCancelled ? TRUE : FALSE;
    return hr;
}

HRESULT CVantorDevice::IsXYStageInitialized(BOOL* initialized)
{
    if (idle() && !initialized)
        return E_INVALIDARG;
    Uv3XYStageInitStatus status{};
    const HRESULT hr = run([&](int* e) { return Uv3GetXYStageInitializationStatus(m_handle, e, &status); });
    if (hr == S_OK)
        *initialized = status.word[0] == 0;
    return hr;
}

HRESULT CVantorDevice::MoveXYStage(int x, int y)
{
    if (const HRESULT hr = run([&](int* e) { return Uv3MoveXYStagePosition(m_handle, e, x, y); }); hr != S_OK)
        return hr;
    WORD ended = 0;
    bool cancelled = false;
    return waitStage(
        IStageStatusWindow::Moving, [&](int* e, WORD* p) { return Uv3CheckMoveXYStagePosition(m_handle, e, p); },
        [&](int* e) { return Uv3CancelMoveXYStagePosition(m_handle, e); }, &ended, &cancelled);
}

HRESULT CVantorDevice::moveStageTo(BOOL* reached, Uv3Action move, Uv3Check check, Uv3Action cancel)
{
    if (idle() && !reached)
        return E_INVALIDARG;
    if (reached)
        *reached = FALSE;
    if (const HRESULT hr = run([&](int* e) { return move(m_handle, e); }); hr != S_OK)
        return hr;
    WORD ended = ProgressRunning;
    bool cancelled = false;
    const HRESULT hr = waitStage(
        IStageStatusWindow::Moving, [&](int* e, WORD* p) { return check(m_handle, e, p); },
        [&](int* e) { return cancel(m_handle, e); }, &ended, &cancelled);
    *reached = ended == 0 ? TRUE : FALSE;
    return hr;
}

HRESULT CVantorDevice::MoveXYStageToBase(BOOL* reached)
{
    return moveStageTo(reached, Uv3MoveXYStageBasePosition, Uv3CheckMoveXYStageBasePosition,
                       Uv3CancelMoveXYStageBasePosition);
}

HRESULT CVantorDevice::MoveXYStageToDetach(BOOL* reached)
{
    return moveStageTo(reached, Uv3MoveXYStageDetachPosition, Uv3CheckMoveXYStageDetachPosition,
                       Uv3CancelMoveXYStageDetachPosition);
}

HRESULT CVantorDevice::GetXYStagePosition(int* first, int* second, int* third, int* fourth)
{
    if (idle() && (!first || !second || !third || !fourth))
        return E_INVALIDARG;
    Uv3XYStageStatus status{};
    const HRESULT hr = run([&](int* e) { return Uv3GetXYStagePositionStatus(m_handle, e, &status); });
    if (hr == S_OK) {
        *first = status.value[0];
        *second = status.value[1];
        *third = status.value[2];
        *fourth = status.value[3];
    }
    return hr;
}

HRESULT CVantorDevice::SetXYStageAxisType(int type)
{
    if (idle() && (type < 0 || type > 1))
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3SetXYStageAxisType(m_handle, e, type); });
}

HRESULT CVantorDevice::SetXYStageMeasurementMode(int mode)
{
    if (idle() && (mode < 0 || mode > 1))
        return E_INVALIDARG;
    if (const HRESULT hr = run([&](int* e) { return Uv3SetXYStageMeasurementMode(m_handle, e, mode); }); hr != S_OK)
        return hr;
    return waitOperation([&](int* e, WORD* p) { return Uv3CheckSetXYStageMeasurementMode(m_handle, e, p); });
}

HRESULT CVantorDevice::SetXYStageSequenceFlag(BOOL flag)
{
    return run([&](int* e) { return Uv3SetXYStageSequenceFlag(m_handle, e, flag ? 1 : 0); });
}

HRESULT CVantorDevice::GetXYStageSequenceFlag(BOOL* flag)
{
    if (idle() && !flag)
        return E_INVALIDARG;
    int value = 0;
    const HRESULT hr = run([&](int* e) { return Uv3GetXYStageSequenceFlag(m_handle, e, &value); });
    if (hr == S_OK)
        *flag = value != 0;
    return hr;
}

HRESULT CVantorDevice::WriteXYStageSequence(const BYTE* data, int length)
{
    if (idle() && (!data || length <= 0))
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3WriteXYStageSequenceData(m_handle, e, data, length); });
}

HRESULT CVantorDevice::DeleteXYStageSequence()
{
    return run([&](int* e) { return Uv3DeleteXYStageSequenceData(m_handle, e); });
}

HRESULT CVantorDevice::StartXYStageSequence(int mode, int value)
{
    if (idle() && (mode < 0 || mode > 1))
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3ExecuteXYStageSequence(m_handle, e, mode, value); });
}

HRESULT CVantorDevice::CheckXYStageSequence(WORD* progress)
{
    if (idle() && !progress)
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3CheckXYStageSequence(m_handle, e, progress); });
}

HRESULT CVantorDevice::CancelXYStageSequence()
{
    return run([&](int* e) { return Uv3CancelXYStageSequence(m_handle, e); });
}

HRESULT CVantorDevice::GetXYStageSequenceStatus(Uv3XYStageSequenceStatus* status)
{
    if (idle() && !status)
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3GetXYStageSequenceStatus(m_handle, e, status); });
}

HRESULT CVantorDevice::WaitXYStageSequence(BOOL* cancelled)
{
    if (idle() && !cancelled)
        return E_INVALIDARG;
    if (const HRESULT hr = ready(); hr != S_OK)
        return hr;
    *cancelled = FALSE;
    WORD ended = 0;
    bool wasCancelled = false;
    const HRESULT hr = waitStage(
        IStageStatusWindow::Moving, [&](int* e, WORD* p) { return Uv3CheckXYStageSequence(m_handle, e, p); },
        [&](int* e) { return Uv3CancelXYStageSequence(m_handle, e); }, &ended, &wasCancelled);
    *cancelled = wasCancelled ? TRUE : FALSE;
    return hr;
}

HRESULT CVantorDevice::GetXYStageEmergencyStop(BOOL* first, BOOL* second)
{
    if (idle() && (!first || !second))
        return E_INVALIDARG;
    int a = 0, b = 0;
    const HRESULT hr = run([&](int* e) { return Uv3GetXYStageEmergencyStopStatus(m_handle, e, &a, &b); });
    if (hr == S_OK) {
        *first = a != 0;
        *second = b != 0;
    }
    return hr;
}

HRESULT CVantorDevice::CancelPositionMoveIfRequested()
{
    if (const HRESULT hr = ready(); hr != S_OK)
        return hr;
    return cancelIfRequested([&](int* e) { return Uv3CancelMoveXYStagePosition(m_handle, e); });
}

HRESULT CVantorDevice::CancelDetachMoveIfRequested()
{
    if (const HRESULT hr = ready(); hr != S_OK)
        return hr;
    return cancelIfRequested([&](int* e) { return Uv3CancelMoveXYStageDetachPosition(m_handle, e); });
}

HRESULT CVantorDevice::CancelBaseMoveIfRequested()
{
    if (const HRESULT hr = ready(); hr != S_OK)
        return hr;
    return cancelIfRequested([&](int* e) { return Uv3CancelMoveXYStageBasePosition(m_handle, e); });
}

HRESULT CVantorDevice::CancelStageInitializationIfRequested()
{
    if (const HRESULT hr = ready(); hr != S_OK)
        return hr;
    return cancelIfRequested([&](int* e) { return Uv3CancelXYStageInitialization(m_handle, e); });
}

HRESULT CVantorDevice::CancelSequenceIfRequested()
{
    if (const HRESULT hr = ready(); hr != S_OK)
        return hr;
    const HRESULT hr = cancelIfRequested([&](int* e) { return Uv3CancelXYStageSequence(m_handle, e); });
    if (hr != S_FALSE && m_stageWindow)
        m_stageWindow->clearCancelRequest();
    return hr;
}

BOOL CVantorDevice::EnableMainWindow(BOOL enable)
{
    static QPointer<QWidget> focus;
    TevUI::CWinApp* app = TevUI::AfxGetApp();
    QWidget* main = app ? app->mainWindow() : nullptr;
    if (!main)
        return FALSE;
    if (!onGuiThread()) {
        // A module's worker steps the stage sequence: the window changes on its own thread, in order.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [enable] { EnableMainWindow(enable); },
                                  Qt::QueuedConnection);
        return TRUE;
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
    return TRUE;
}
