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

using namespace VantorSteps;
using UVCom::LinkFault;
using UVCom::succeeded;

// Opens and closes the instrument link, starts the initialisation and reports whether a job still
// runs. Open must succeed first; after that the link state decides what a call may do, and
// m_link.run and m_link.read refuse unless it is Idle. StartInitialization moves the state to
// Initialising, and repeated PollBusy calls bring it back to Idle once the instrument stops
// answering ProgressRunning. A Close call and a failed exchange both end in linkClosing,
// registered here as the closing handler, so jobs are ended while the handle is still open.
CVantorDevice::CVantorDevice()
{
    m_link.setClosingHandler([this] { linkClosing(); });
}

CVantorDevice::~CVantorDevice()
{
    CloseStageStatus();
    // The link has to close here, while the other members still live: linkClosing uses m_scan,
    // m_stage and m_settings. m_link is declared first and so destroyed last, and its own
    // destructor closes the handle without the handler.
    if (m_link.handle())
        closeLink();
    m_scan.join();
}

UVCom::LinkStatus CVantorDevice::Open(const char* instrumentKey)
{
    // Replacing the handle under a running wait would pull it away from the loop that still polls
    // it.
    if (m_link.waiting())
        return LinkFault::Busy;
    if (m_link.handle())
        closeLink();
    if (const LinkStatus status = m_link.open(instrumentKey); !status)
        return status;
    if (GetXYStageVersion().ok() && SetEmergencyStopDisable(false).ok())
        m_stage.setEmergencyStopDisabled(false);
    return {};
}

UVCom::LinkStatus CVantorDevice::Close()
{
    if (!m_link.handle())
        return LinkFault::NoLink;
    if (m_link.waiting())
        return LinkFault::Busy;
    return closeLink();
}

UVCom::LinkStatus CVantorDevice::closeLink()
{
    m_link.close();
    return {};
}

void CVantorDevice::linkClosing()
{
    // Relies on the order of the enum: Initialising (2) to Baseline (5) are the running jobs. A
    // job state added outside that range would not be cancelled here.
    if (m_link.state() >= Initialising && m_link.state() <= Baseline)
        endJob(false);
    // The worker may still use the buffer and the link: it ends before either goes away.
    m_scan.discard();
    CloseStageStatus();
    // Without these resets the next link's ApplySettings would send filter mode 0 and the disabled
    // mirror protection again.
    m_settings.filterNormal = 0;
    m_settings.mirrorProtectDisabled = 0;
    // With any last error but 0 the reset commands are skipped and the link just closes. Their own
    // results are ignored, so one refusal does not stop the rest.
    if (GetLastUv3SystemError(m_link.handle(), nullptr) == 0) {
        int error = 0;
        WORD progress = 0;
        if (Uv3CheckXYStageSequence(m_link.handle(), &error, &progress) && error == 0 &&
            progress == ProgressRunning)
            Uv3CancelXYStageSequence(m_link.handle(), &error);
        Uv3SetMirrorProtectDisable(m_link.handle(), &error, 0);
        Uv3SetXYEmergencyStopDisable(m_link.handle(), &error, 0);
        Uv3SetStartSwitchLEDStatus(m_link.handle(), &error, FALSE);
        Uv3ChangeN85Protocol(m_link.handle(), &error);
    }
}

UVCom::LinkResult<bool> CVantorDevice::PollBusy()
{
    if (!m_link.handle())
        return LinkFault::NoLink;
    if (m_link.waiting())
        return {LinkFault::Busy, true};
    int error = 0;
    WORD progress = 0;
    switch (m_link.state()) {
    case Idle:
        return false;
    case Initialising: {
        const BOOL exchanged = Uv3CheckInitialization(m_link.handle(), &error, &progress);
        // A failed exchange closes the link. An error code on a completed exchange leaves the
        // state at Initialising, so the next poll asks again.
        if (!exchanged || error != 0)
            return m_link.fail(exchanged);
        // Any word but ProgressRunning ends the job, so false means finished, not succeeded;
        // IsInitialized looks at the items' results.
        const bool busy = progress == ProgressRunning;
        if (!busy)
            m_link.setState(Idle);
        return busy;
    }
    case Baseline: {
        const BOOL exchanged = Uv3CheckBaseline(m_link.handle(), &error, &progress);
        if (!exchanged || error != 0)
            return m_link.fail(exchanged);
        const bool busy = progress == ProgressRunning;
        // Only this end word is recorded; others leave the field as it was.
        if (progress == 0xFFE8)
            m_baselineEndStatus = progress;
        if (!busy)
            m_link.setState(Idle);
        return busy;
    }
    case WavelengthScan:
    case TimeScan: {
        if (m_scan.running())
            return true;
        // Joined first, so that lastError() and failed() are read after the worker has ended. The
        // fault is taken before closeLink, whose handler discards the scan.
        m_scan.join();
        const LinkFault fault = uv3Fault(m_scan.lastError());
        if (m_scan.failed())
            closeLink();
        else
            m_link.setState(Idle);
        return {fault, false};
    }
    default:
        return true;
    }
}

UVCom::LinkResult<std::string> CVantorDevice::GetInstrumentType(int size)
{
    // Checked only on an idle link, so that a missing link or a running job is reported by run()
    // instead. The buffer below still gets at least one byte on that path.
    if (size <= 0 && m_link.handle() && m_link.state() == Idle)
        return LinkFault::InvalidArgument;
    std::vector<char> text(size_t(std::max(size, 1)), '\0');
    const LinkStatus status =
        m_link.run([&](int* e) { return Uv3GetInstrumentType(m_link.handle(), e, text.data(), size); });
    if (!succeeded(status.fault()))
        return status.fault();
    // Ends the text even if the answer fills the whole buffer: size 64 gives at most 63
    // characters.
    text.back() = '\0';
    return {status.fault(), std::string(text.data())};
}

UVCom::LinkResult<bool> CVantorDevice::IsInitialized()
{
    BYTE status[2048] = {};
    if (const LinkStatus done = m_link.run(
            [&](int* e) { return Uv3GetInitializationStatus(m_link.handle(), e, status, sizeof status); });
        !done)
        return {done.fault(), false};
    // Byte 0 is the item count and each item takes 4 bytes, so the buffer has room for (2048 - 1)
    // / 4 = 511 items.
    const int items = std::min<int>(status[0], (int(sizeof status) - 1) / 4);
    bool result = true;
    for (int i = 0; i < items; ++i) {
        const BYTE* item = status + 1 + 4 * i;
        // The item's last two bytes form a word, high byte first: 0xFF, 0xEC gives 0xFFEC. With no
        // items the result stays true.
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
    return m_link.run(
        [&](int* e) { return Uv3CheckCommunication(m_link.handle(), e, check, int(sizeof check)); });
}

UVCom::LinkResult<SystemVersionRecord> CVantorDevice::GetSystemVersion()
{
    return m_link.read<SystemVersionRecord>(
        [&](int* e, SystemVersionRecord* r) { return Uv3GetSystemVersion(m_link.handle(), e, r); });
}

UVCom::LinkStatus CVantorDevice::StartInitialization(bool mode)
{
    const LinkStatus status = m_link.run([&](int* e) {
        return Uv3ExecuteInitialization(m_link.handle(), e, mode ? 1 : 0, m_settings.sampleDetectorUnit);
    });
    if (status.ok())
        m_link.setState(Initialising);
    return status;
}

UVCom::LinkResult<std::vector<BYTE>> CVantorDevice::GetInitializationStatus(int size)
{
    // Makes its own checks because run() would answer Busy in the Initialising state, when this
    // reading is wanted.
    if (!m_link.handle())
        return LinkFault::NoLink;
    // The worker owns the link during an acquisition.
    if (m_link.waiting() || m_link.state() == WavelengthScan || m_link.state() == TimeScan)
        return LinkFault::Busy;
    if (size <= 0)
        return LinkFault::InvalidArgument;
    std::vector<BYTE> buffer(size_t(size), BYTE(0));
    int error = 0;
    const BOOL exchanged = Uv3GetInitializationStatus(m_link.handle(), &error, buffer.data(), size);
    if (exchanged && error == 0)
        return buffer;
    const LinkFault fault = m_link.fail(exchanged);
    return {fault, std::move(buffer)};
}

void CVantorDevice::showNotice(UINT id)
{
    if (m_noticeHandler)
        m_noticeHandler(id);
    else
        TevUtil::AfxMessageBox(id, MB_OK);
}
