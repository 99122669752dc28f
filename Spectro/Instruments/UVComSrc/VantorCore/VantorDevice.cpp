// CVantorDevice: the link and its state, the initialisation, the notices and the waits' event pump.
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

constexpr int DefaultWaitTimeoutMs = 60000;

// "Timeout" of the instrument key's command settings, in milliseconds, as cmdlink3 reads it.
int linkTimeoutMs(const char* instrumentKey)
{
    using Platform::Registry::Access;
    using Platform::Registry::Key;
    Key key;
    const QString path = QString::fromLocal8Bit(instrumentKey ? instrumentKey : "") + QStringLiteral("\\CommandDLLSettings");
    DWORD timeout = 0;
    if (Key::localMachine().open(path, key, Access::Read) == ERROR_SUCCESS &&
        key.queryDWord(QStringLiteral("Timeout"), timeout) == ERROR_SUCCESS && timeout > 0 && timeout <= 0x7FFFFFFF)
        return int(timeout);
    return DefaultWaitTimeoutMs;
}

} // namespace

using namespace VantorSteps;
using UVCom::LinkFault;
using UVCom::succeeded;

UVCom::LinkFault uv3Fault(int code)
{
    using UVCom::LinkFault;
    // Codes that cmdlink3 passes on from the protocol library, and one the serial map keeps.
    constexpr int ProtocolRetry = 2;     // the handshake or a block refused "Retry" times
    constexpr int ProtocolPortSetup = 3; // the port refuses its settings
    constexpr int InstrumentBusy = 4;
    struct Row {
        int code;
        LinkFault fault;
    };
    static constexpr Row map[] = {
        {UV3ERR_NONE, LinkFault::None},
        {UV3ERR_TIMEOUT, LinkFault::Timeout},
        {ProtocolRetry, LinkFault::Retry},
        {ProtocolPortSetup, LinkFault::Hardware},
        {InstrumentBusy, LinkFault::Busy},
        {UV3ERR_NOT_SUPPORTED, LinkFault::NotAvailable},
        {UV3ERR_ARGUMENT, LinkFault::InvalidArgument},
        {UV3ERR_NULL_HANDLE, LinkFault::NoLink},
        {UV3ERR_NO_INSTRUMENT, LinkFault::NoCommunication},
        {UV3ERR_OUT_OF_MEMORY, LinkFault::OutOfMemory},
        {UV3ERR_REFUSED, LinkFault::Refused}, // a refusal on a link that still works
        {UV3ERR_WRONG_MODEL, LinkFault::WrongModel},
    };
    for (const Row& row : map)
        if (row.code == code)
            return row.fault;
    return LinkFault::Unexpected;
}

CVantorDevice::CVantorDevice() = default;

CVantorDevice::~CVantorDevice()
{
    CloseStageStatus();
    if (m_handle)
        closeLink();
    m_scan.join();
}

UVCom::LinkStatus CVantorDevice::ready() const
{
    if (!m_handle)
        return LinkFault::NoLink;
    return idle() ? LinkStatus() : LinkFault::Busy;
}

bool CVantorDevice::idle() const
{
    return m_handle && m_state == Idle && !m_waiting;
}

UVCom::LinkFault CVantorDevice::fail(BOOL exchanged)
{
    const LinkFault fault = m_handle ? uv3Fault(GetLastUv3SystemError(m_handle, nullptr)) : LinkFault::NoLink;
    if (!exchanged && m_handle)
        closeLink();
    return fault;
}

UVCom::LinkStatus CVantorDevice::Open(const char* instrumentKey)
{
    if (m_waiting)
        return LinkFault::Busy;
    if (m_handle)
        closeLink();
    m_waitTimeoutMs = linkTimeoutMs(instrumentKey);
    int error = 0;
    m_handle = Uv3OpenCommunication(instrumentKey, &error);
    if (!m_handle)
        return uv3Fault(error);
    m_state = Idle;
    if (GetXYStageVersion().ok() && SetEmergencyStopDisable(false).ok())
        m_emergencyStopDisabled = false;
    return {};
}

UVCom::LinkStatus CVantorDevice::Close()
{
    if (!m_handle)
        return LinkFault::NoLink;
    if (m_waiting)
        return LinkFault::Busy;
    return closeLink();
}

UVCom::LinkStatus CVantorDevice::closeLink()
{
    if (m_state >= Initialising && m_state <= Baseline)
        endJob(false);
    // The worker may still use the buffer and the link: it ends before either goes away.
    m_scan.discard();
    CloseStageStatus();
    m_settings.filterNormal = 0;
    m_settings.mirrorProtectDisabled = 0;
    if (GetLastUv3SystemError(m_handle, nullptr) == 0) {
        int error = 0;
        WORD progress = 0;
        if (Uv3CheckXYStageSequence(m_handle, &error, &progress) && error == 0 && progress == ProgressRunning)
            Uv3CancelXYStageSequence(m_handle, &error);
        Uv3SetMirrorProtectDisable(m_handle, &error, 0);
        Uv3SetXYEmergencyStopDisable(m_handle, &error, 0);
        Uv3SetStartSwitchLEDStatus(m_handle, &error, FALSE);
        Uv3ChangeN85Protocol(m_handle, &error);
    }
    Uv3CloseCommunication(m_handle);
    m_handle = nullptr;
    m_state = NoLink;
    return {};
}

UVCom::LinkResult<bool> CVantorDevice::PollBusy()
{
    if (!m_handle)
        return LinkFault::NoLink;
    if (m_waiting)
        return {LinkFault::Busy, true};
    int error = 0;
    WORD progress = 0;
    switch (m_state) {
    case Idle:
        return false;
    case Initialising: {
        const BOOL exchanged = Uv3CheckInitialization(m_handle, &error, &progress);
        if (!exchanged || error != 0)
            return fail(exchanged);
        const bool busy = progress == ProgressRunning;
        if (!busy)
            m_state = Idle;
        return busy;
    }
    case Baseline: {
        const BOOL exchanged = Uv3CheckBaseline(m_handle, &error, &progress);
        if (!exchanged || error != 0)
            return fail(exchanged);
        const bool busy = progress == ProgressRunning;
        if (progress == 0xFFE8)
            m_baselineEndStatus = progress;
        if (!busy)
            m_state = Idle;
        return busy;
    }
    case WavelengthScan:
    case TimeScan: {
        if (m_scan.running())
            return true;
        m_scan.join();
        const LinkFault fault = uv3Fault(m_scan.lastError());
        if (m_scan.failed())
            closeLink();
        else
            m_state = Idle;
        return {fault, false};
    }
    default:
        return true;
    }
}

UVCom::LinkResult<std::string> CVantorDevice::GetInstrumentType(int size)
{
    if (size <= 0 && m_handle && m_state == Idle)
        return LinkFault::InvalidArgument;
    std::vector<char> text(size_t(std::max(size, 1)), '\0');
    const LinkStatus status =
        run([&](int* e) { return Uv3GetInstrumentType(m_handle, e, text.data(), size); });
    if (!succeeded(status.fault()))
        return status.fault();
    text.back() = '\0';
    return {status.fault(), std::string(text.data())};
}

UVCom::LinkResult<bool> CVantorDevice::IsInitialized()
{
    BYTE status[2048] = {};
    if (const LinkStatus done =
            run([&](int* e) { return Uv3GetInitializationStatus(m_handle, e, status, sizeof status); });
        !done)
        return {done.fault(), false};
    const int items = std::min<int>(status[0], (int(sizeof status) - 1) / 4);
    bool result = true;
    for (int i = 0; i < items; ++i) {
        const BYTE* item = status + 1 + 4 * i;
        if (((item[2] << 8) | item[3]) == 0xFFEC)
            result = false;
    }
    return result;
}

UVCom::LinkStatus CVantorDevice::CheckCommunication()
{
    // The firmware's check text with its terminating zero; it answers with its status only.
    namespace P = CmdLink3::Protocol;
    BYTE check[P::CheckText.size() + 1] = {};
    std::copy(P::CheckText.begin(), P::CheckText.end(), check);
    return run([&](int* e) { return Uv3CheckCommunication(m_handle, e, check, int(sizeof check)); });
}

UVCom::LinkResult<SystemVersionRecord> CVantorDevice::GetSystemVersion()
{
    return read<SystemVersionRecord>(
        [&](int* e, SystemVersionRecord* r) { return Uv3GetSystemVersion(m_handle, e, r); });
}

UVCom::LinkStatus CVantorDevice::StartInitialization(bool mode)
{
    const LinkStatus status = run([&](int* e) {
        return Uv3ExecuteInitialization(m_handle, e, mode ? 1 : 0, m_settings.sampleDetectorUnit);
    });
    if (status.ok())
        m_state = Initialising;
    return status;
}

UVCom::LinkResult<std::vector<BYTE>> CVantorDevice::GetInitializationStatus(int size)
{
    if (!m_handle)
        return LinkFault::NoLink;
    // The worker owns the link during an acquisition.
    if (m_waiting || m_state == WavelengthScan || m_state == TimeScan)
        return LinkFault::Busy;
    if (size <= 0)
        return LinkFault::InvalidArgument;
    std::vector<BYTE> buffer(size_t(size), BYTE(0));
    int error = 0;
    const BOOL exchanged = Uv3GetInitializationStatus(m_handle, &error, buffer.data(), size);
    if (exchanged && error == 0)
        return buffer;
    const LinkFault fault = fail(exchanged);
    return {fault, std::move(buffer)};
}

void CVantorDevice::showNotice(UINT id)
{
    if (m_noticeHandler)
        m_noticeHandler(id);
    else
        TevUtil::AfxMessageBox(id, MB_OK);
}

bool CVantorDevice::PumpWaitMessages()
{
    if (onGuiThread()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (m_quitSeen || QCoreApplication::closingDown())
            return false;
    }
    std::this_thread::sleep_for(PollPause);
    return true;
}
