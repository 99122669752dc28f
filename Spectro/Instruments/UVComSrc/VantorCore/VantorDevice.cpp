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

HRESULT MapUv3Error(int code)
{
    // Codes that cmdlink3 passes on from the protocol library, and one the serial map keeps.
    constexpr int ProtocolRetry = 2;     // the handshake or a block refused "Retry" times
    constexpr int ProtocolPortSetup = 3; // the port refuses its settings
    constexpr int InstrumentBusy = 4;
    struct Row {
        int code;
        HRESULT hr;
    };
    static constexpr Row map[] = {
        {UV3ERR_NONE, S_OK},
        {UV3ERR_TIMEOUT, INSTR_E_TIMEOUT},
        {ProtocolRetry, INSTR_E_RETRY},
        {ProtocolPortSetup, INSTR_E_HARDWARE},
        {InstrumentBusy, INSTR_E_BUSY},
        {UV3ERR_NOT_SUPPORTED, INSTR_E_NOT_AVAILABLE},
        {UV3ERR_ARGUMENT, E_INVALIDARG},
        {UV3ERR_NULL_HANDLE, E_HANDLE},
        {UV3ERR_NO_INSTRUMENT, INSTR_E_NO_COMMUNICATION},
        {UV3ERR_OUT_OF_MEMORY, E_OUTOFMEMORY},
        {UV3ERR_REFUSED, INSTR_S_REFUSED}, // a refusal on a link that still works
        {UV3ERR_WRONG_MODEL, INSTR_E_TYPE},
    };
    for (const Row& row : map)
        if (row.code == code)
            return row.hr;
    return E_UNEXPECTED;
}

CVantorDevice::CVantorDevice() = default;

CVantorDevice::~CVantorDevice()
{
    CloseStageStatus();
    if (m_handle)
        closeLink();
    joinWorker();
}

HRESULT CVantorDevice::ready() const
{
    if (!m_handle)
        return E_HANDLE;
    return idle() ? S_OK : INSTR_E_BUSY;
}

bool CVantorDevice::idle() const
{
    return m_handle && m_state == Idle && !m_waiting;
}

HRESULT CVantorDevice::fail(BOOL exchanged)
{
    const HRESULT hr = m_handle ? MapUv3Error(GetLastUv3SystemError(m_handle, nullptr)) : E_HANDLE;
    if (!exchanged && m_handle)
        closeLink();
    return hr;
}

void CVantorDevice::joinWorker()
{
    if (m_worker.joinable()) {
        m_job.stop = true;
        m_worker.join();
    }
}

HRESULT CVantorDevice::Open(const char* instrumentKey)
{
    if (m_waiting)
        return INSTR_E_BUSY;
    if (m_handle)
        closeLink();
    m_waitTimeoutMs = linkTimeoutMs(instrumentKey);
    int error = 0;
    m_handle = Uv3OpenCommunication(instrumentKey, &error);
    if (!m_handle)
        return MapUv3Error(error);
    m_state = Idle;
    Uv3XYStageVersionInfo version{};
    if (GetXYStageVersion(&version) == S_OK && SetEmergencyStopDisable(FALSE) == S_OK)
        m_emergencyStopDisabled = false;
    return S_OK;
}

HRESULT CVantorDevice::Close()
{
    if (!m_handle)
        return E_HANDLE;
    if (m_waiting)
        return INSTR_E_BUSY;
    return closeLink();
}

HRESULT CVantorDevice::closeLink()
{
    if (m_state >= Initialising && m_state <= Baseline)
        endJob(false);
    // The worker may still use the buffer and the link: it ends before either goes away.
    joinWorker();
    m_buffer.reset();
    m_job.buffer = nullptr;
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
    return S_OK;
}

HRESULT CVantorDevice::PollBusy(BOOL* busy)
{
    if (!m_handle)
        return E_HANDLE;
    if (!busy)
        return E_INVALIDARG;
    if (m_waiting) {
        *busy = TRUE;
        return INSTR_E_BUSY;
    }
    int error = 0;
    WORD progress = 0;
    switch (m_state) {
    case Idle:
        *busy = FALSE;
        return S_OK;
    case Initialising: {
        const BOOL exchanged = Uv3CheckInitialization(m_handle, &error, &progress);
        if (!exchanged || error != 0)
            return fail(exchanged);
        *busy = progress == ProgressRunning;
        if (!*busy)
            m_state = Idle;
        return S_OK;
    }
    case Baseline: {
        const BOOL exchanged = Uv3CheckBaseline(m_handle, &error, &progress);
        if (!exchanged || error != 0)
            return fail(exchanged);
        *busy = progress == ProgressRunning;
        if (progress == 0xFFE8)
            m_baselineEndStatus = progress;
        if (!*busy)
            m_state = Idle;
        return S_OK;
    }
    case WavelengthScan:
    case TimeScan: {
        if (m_job.running) {
            *busy = TRUE;
            return S_OK;
        }
        *busy = FALSE;
        joinWorker();
        const HRESULT hr = MapUv3Error(m_job.lastError);
        if (m_job.failed)
            closeLink();
        else
            m_state = Idle;
        return hr;
    }
    default:
        *busy = TRUE;
        return S_OK;
    }
}

HRESULT CVantorDevice::GetInstrumentType(char* text, int size)
{
    if ((!text || size <= 0) && m_handle && m_state == Idle)
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3GetInstrumentType(m_handle, e, text, size); });
}

HRESULT CVantorDevice::IsInitialized(BOOL* initialized)
{
    if (idle() && !initialized)
        return E_INVALIDARG;
    BYTE status[2048] = {};
    const HRESULT hr = run([&](int* e) { return Uv3GetInitializationStatus(m_handle, e, status, sizeof status); });
    if (!initialized)
        return hr;
    *initialized = FALSE;
    if (hr != S_OK)
        return hr;
    const int items = std::min<int>(status[0], (int(sizeof status) - 1) / 4);
    BOOL result = TRUE;
    for (int i = 0; i < items; ++i) {
        const BYTE* item = status + 1 + 4 * i;
        if (((item[2] << 8) | item[3]) == 0xFFEC)
            result = FALSE;
    }
    *initialized = result;
    return S_OK;
}

HRESULT CVantorDevice::CheckCommunication()
{
    // The firmware's check text with its terminating zero; it answers with its status only.
    namespace P = CmdLink3::Protocol;
    BYTE check[P::CheckText.size() + 1] = {};
    std::copy(P::CheckText.begin(), P::CheckText.end(), check);
    return run([&](int* e) { return Uv3CheckCommunication(m_handle, e, check, int(sizeof check)); });
}

HRESULT CVantorDevice::GetSystemVersion(SystemVersionRecord* record)
{
    if (idle() && !record)
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3GetSystemVersion(m_handle, e, record); });
}

HRESULT CVantorDevice::StartInitialization(BOOL mode)
{
    const HRESULT hr = run(
        [&](int* e) { return Uv3ExecuteInitialization(m_handle, e, mode ? 1 : 0, m_settings.sampleDetectorUnit); });
    if (hr == S_OK)
        m_state = Initialising;
    return hr;
}

HRESULT CVantorDevice::GetInitializationStatus(BYTE* buffer, int size)
{
    if (!m_handle)
        return E_HANDLE;
    // The worker owns the link during an acquisition.
    if (m_waiting || m_state == WavelengthScan || m_state == TimeScan)
        return INSTR_E_BUSY;
    if (!buffer || size <= 0)
        return E_INVALIDARG;
    std::fill(buffer, buffer + size, BYTE(0));
    int error = 0;
    const BOOL exchanged = Uv3GetInitializationStatus(m_handle, &error, buffer, size);
    return exchanged && error == 0 ? S_OK : fail(exchanged);
}

void CVantorDevice::showNotice(UINT id)
{
    if (m_noticeHandler)
        m_noticeHandler(id);
    else
        TevUtil::AfxMessageBox(id, MB_OK);
}

BOOL CVantorDevice::PumpWaitMessages()
{
    if (onGuiThread()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (m_quitSeen || QCoreApplication::closingDown())
            return FALSE;
    }
    std::this_thread::sleep_for(PollPause);
    return TRUE;
}
