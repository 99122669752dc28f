// CVantorDevice's data acquisition: the scan worker and its buffer, stop and cancel, the baseline
// and the current value.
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

constexpr int EmptyReadLimit = 10;

// The worker's message goes to the GUI thread, queued: the worker never waits for the box.
void postNoDataMessage()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app, [] { TevUtil::AfxMessageBox(IDS_NO_SCAN_DATA, MB_OK); }, Qt::QueuedConnection);
}

} // namespace

using namespace VantorSteps;
using UVCom::LinkFault;
using UVCom::succeeded;

UVCom::LinkStatus CVantorDevice::ValidateScanSettings()
{
    return m_settings.samplingInterval == 0 ? LinkStatus(LinkFault::InvalidArgument) : LinkStatus();
}

UVCom::LinkStatus CVantorDevice::StartAcquisition(int kind)
{
    if (const LinkStatus status = ready(); !status)
        return status;
    if (kind != 0 && kind != 1)
        return LinkFault::InvalidArgument;
    if (const LinkStatus status = ValidateScanSettings(); !status)
        return status;
    const Settings& s = m_settings;
    int points = 0;
    if (kind == 1) {
        if (s.timeInterval <= 0 || s.measurementTime < 0)
            return LinkFault::InvalidArgument;
        points = s.measurementTime / s.timeInterval + 1;
    } else {
        if (s.samplingInterval < 0 || s.scanStart < s.scanEnd)
            return LinkFault::InvalidArgument;
        points = (s.scanStart - s.scanEnd) / s.samplingInterval + 1;
    }
    // The last worker has ended before its buffer is replaced.
    joinWorker();
    m_buffer.reset(new (std::nothrow) float[points]());
    if (!m_buffer)
        return LinkFault::OutOfMemory;

    int error = 0;
    BOOL exchanged = TRUE;
    if (kind == 0) {
        exchanged = Uv3SetWLScanParam(m_handle, &error, s.scanStart, s.scanEnd, s.samplingInterval);
    } else {
        // The worker owns the link during the scan: the wavelength is read now and answered then.
        int wavelength = 0;
        exchanged = Uv3GetWavelength(m_handle, &error, &wavelength);
        if (exchanged && (error == 0 || error == UV3ERR_REFUSED)) {
            m_timeScanWavelength = wavelength;
            error = 0;
        }
    }
    if (exchanged && error == 0)
        exchanged = Uv3StartDataAcquisition(m_handle, &error, kind, FALSE);
    WORD progress = 0;
    if (exchanged && error == 0)
        exchanged = Uv3CheckDataAcquisition(m_handle, &error, &progress);
    if (!exchanged || error != 0) {
        m_buffer.reset();
        return fail(exchanged);
    }

    m_scanKind = kind;
    m_scanPhotometricMode = s.photometricMode;
    m_received = 0;
    if (kind == 1) {
        m_scanTimeInterval = s.timeInterval;
        m_state = TimeScan;
    } else {
        m_scanStart = s.scanStart;
        m_scanEnd = s.scanEnd;
        m_scanInterval = s.samplingInterval;
        m_state = WavelengthScan;
    }
    m_job.handle = m_handle;
    m_job.points = points;
    m_job.running = true;
    m_job.stop = false;
    m_job.stairCorrection = s.stairCorrection;
    m_job.buffer = m_buffer.get();
    m_job.received = &m_received;
    m_job.lastError = 0;
    m_job.failed = false;
    m_worker = std::thread(&CVantorDevice::ScanThreadProc, &m_job);
    return {};
}

bool CVantorDevice::FetchScanData(ScanJob* job, int* emptyReads, Pacer* pacer)
{
    const int have = job->received->load();
    int count = job->points - have;
    int state = 0, first = 0, acquired = 0, error = 0;
    pacer->pace();
    const BOOL exchanged = Uv3GetScanData(job->handle, &error, job->stairCorrection, have == 0 ? 0 : 1, &count,
                                          &state, &first, &acquired, job->buffer + have);
    if (!exchanged || error != 0) {
        job->lastError = GetLastUv3SystemError(job->handle, nullptr);
        job->failed = !exchanged;
        return false;
    }
    if (count < 0)
        count = 0;
    if (count > job->points - have)
        count = job->points - have;
    // The points are in the buffer; the count publishes them.
    job->received->fetch_add(count);
    *emptyReads = count > 0 ? 0 : *emptyReads + 1;
    return true;
}

void CVantorDevice::ScanThreadProc(ScanJob* job)
{
    int emptyReads = 0;
    Pacer pacer;
    auto endWithError = [job](BOOL exchanged) {
        job->lastError = GetLastUv3SystemError(job->handle, nullptr);
        job->failed = !exchanged;
        job->running = false;
    };
    bool cancelled = false;
    for (;;) {
        int error = 0;
        if (job->stop && !cancelled) {
            pacer.pace();
            const BOOL exchanged = Uv3CancelDataAcquisition(job->handle, &error);
            if (!exchanged || error != 0)
                return endWithError(exchanged);
            cancelled = true;
        }
        WORD progress = 0;
        pacer.pace();
        const BOOL exchanged = Uv3CheckDataAcquisition(job->handle, &error, &progress);
        if (!exchanged || error != 0)
            return endWithError(exchanged);
        if (progress == ProgressRunning && !cancelled) {
            if (*job->received < job->points && !FetchScanData(job, &emptyReads, &pacer)) {
                job->running = false;
                return;
            }
            continue;
        }
        // Complete (or cancelled): one more read at most after a stop, else all that is missing.
        while (*job->received < job->points) {
            if (!FetchScanData(job, &emptyReads, &pacer)) {
                job->running = false;
                return;
            }
            if (emptyReads >= EmptyReadLimit) {
                postNoDataMessage();
                break;
            }
            if (job->stop)
                break;
        }
        job->running = false;
        return;
    }
}

UVCom::LinkStatus CVantorDevice::Stop()
{
    if (m_handle && m_waiting)
        return LinkFault::Busy;
    return endJob(true);
}

UVCom::LinkStatus CVantorDevice::Cancel()
{
    if (m_handle && m_waiting)
        return LinkFault::Busy;
    return endJob(false);
}

UVCom::LinkStatus CVantorDevice::endJob(bool stopping)
{
    if (!m_handle)
        return LinkFault::NoLink;
    int error = 0;
    switch (m_state) {
    case Initialising:
    case Baseline: {
        const BOOL exchanged = m_state == Initialising ? Uv3CancelInitialization(m_handle, &error)
                                                       : Uv3CancelBaseline(m_handle, &error);
        if (exchanged && error == 0) {
            m_state = Idle;
            return {};
        }
        if (!stopping)
            return uv3Fault(GetLastUv3SystemError(m_handle, nullptr));
        m_state = Idle;
        return fail(exchanged);
    }
    case WavelengthScan:
    case TimeScan: {
        m_job.stop = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_stopWaitMs);
        while (m_job.running) {
            if (stopping && std::chrono::steady_clock::now() > deadline)
                return LinkFault::Timeout;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        joinWorker();
        if (!m_job.failed)
            m_state = Idle;
        return uv3Fault(m_job.lastError);
    }
    default:
        return LinkFault::NotAvailable;
    }
}

UVCom::LinkResult<int> CVantorDevice::GetReceivedCount()
{
    if (m_waiting)
        return LinkFault::Busy;
    if (m_scanKind != 0 && m_scanKind != 1)
        return LinkFault::NotAvailable;
    return m_received.load();
}

UVCom::LinkResult<CVantorDevice::ScanPoint> CVantorDevice::GetDataPoint(int index)
{
    if (m_waiting)
        return LinkFault::Busy;
    if ((m_scanKind != 0 && m_scanKind != 1) || !m_buffer || index < 0 || index >= m_received)
        return LinkFault::NotAvailable;
    ScanPoint point;
    point.y = m_buffer[index];
    point.x = m_scanKind == 0 ? (m_scanStart - double(index) * m_scanInterval) * 0.01
                              : double(index) * m_scanTimeInterval;
    return point;
}

UVCom::LinkResult<float> CVantorDevice::GetCurrentData()
{
    const LinkResult<bool> busy = PollBusy();
    if (!succeeded(busy.fault()))
        return busy.fault();
    if (!busy.valueOr(false)) {
        if (!m_handle)
            return LinkFault::NoLink;
        int error = 0;
        BOOL exchanged = TRUE;
        float value = 0;
        if (m_tcReading) {
            if (m_tcFirstPending) {
                exchanged = Uv3TcCurrentDataExec(m_handle, &error);
                if (!exchanged || error != 0)
                    return fail(exchanged);
                m_tcFirstPending = false;
            }
            exchanged = Uv3TcCurrentDataCheck(m_handle, &error, &value);
        } else {
            exchanged = Uv3GetCurrentData(m_handle, &error, &value);
        }
        return answer(exchanged, error, value);
    }
    switch (m_state) {
    case WavelengthScan:
    case TimeScan: {
        const int received = m_received;
        return received > 0 ? m_buffer[received - 1] : 0.0f;
    }
    case Baseline:
        return 0.0f;
    default:
        return LinkFault::Busy;
    }
}

UVCom::LinkResult<int> CVantorDevice::GetCurrentWavelength()
{
    const LinkResult<bool> busy = PollBusy();
    if (!succeeded(busy.fault()))
        return busy.fault();
    if (busy.valueOr(false)) {
        switch (m_state) {
        case Initialising:
            return LinkFault::Busy;
        case WavelengthScan:
            return m_scanStart - m_received * m_scanInterval;
        case TimeScan:
            return m_timeScanWavelength;
        default:
            break;
        }
    }
    if (!m_handle)
        return LinkFault::NoLink;
    int error = 0;
    int wavelength = 0;
    const BOOL exchanged = Uv3GetWavelength(m_handle, &error, &wavelength);
    if (exchanged && error == 0)
        return wavelength;
    WORD status = 0;
    if (exchanged && GetLastUv3SystemError(m_handle, &status) == UV3ERR_REFUSED && status == 0xFFEB)
        return wavelength;
    return answer(exchanged, error, wavelength);
}

UVCom::LinkStatus CVantorDevice::StartBaseline(int start, int end, int interval)
{
    if (const LinkStatus status = ready(); !status)
        return status;
    if (!(m_settings.sampleDetectorUnit == 2 && m_settings.referenceDetectorUnit == 2)) {
        int error = 0, pbs = 0;
        const BOOL exchanged = Uv3PbSTempPIDCheck(m_handle, &error, &pbs);
        if (!exchanged)
            return fail(exchanged);
        if (error == 0 && pbs == 4)
            showNotice(IDS_PBS_TOO_HOT);
    }
    Chain c;
    if (!c(Uv3SetWLScanParam(m_handle, &c.error, start, end, interval)) || !c(Uv3ExecuteBaseline(m_handle, &c.error)))
        return fail(c.exchanged);
    m_baselineEndStatus = 0;
    m_state = Baseline;
    return {};
}
