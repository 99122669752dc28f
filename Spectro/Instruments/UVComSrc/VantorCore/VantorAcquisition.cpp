// CVantorDevice's data acquisition: a run planned and started (ScanAcquisition keeps its worker and
// buffer), its points, stop and cancel, the baseline and the current value.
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

// Zero is refused for both kinds of run, since a wavelength scan divides by this interval. A
// negative interval is refused later, in StartAcquisition, and only for a wavelength scan.
UVCom::LinkStatus CVantorDevice::ValidateScanSettings()
{
    return m_settings.samplingInterval == 0 ? LinkStatus(LinkFault::InvalidArgument) : LinkStatus();
}

// Kind 0 is a wavelength scan and kind 1 a time scan. Everything that can be refused locally, the
// buffer included, is settled before the first command goes out; the state changes only once the
// instrument has accepted the start. The call returns with the worker started, not with the scan
// finished.
UVCom::LinkStatus CVantorDevice::StartAcquisition(int kind)
{
    if (const LinkStatus status = m_link.ready(); !status)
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
        // The + 1 counts the point at time zero: 600 at an interval of 100 gives 7 points. The
        // division drops a remainder, so 650 gives 7 as well.
        points = s.measurementTime / s.timeInterval + 1;
    } else {
        // Scans run downwards, so the start must not lie below the end. From 70000 to 40000 in
        // steps of 100 there are 301 points; with equal ends there is one.
        if (s.samplingInterval < 0 || s.scanStart < s.scanEnd)
            return LinkFault::InvalidArgument;
        points = (s.scanStart - s.scanEnd) / s.samplingInterval + 1;
    }
    if (!m_scan.prepare(points))
        return LinkFault::OutOfMemory;
    ScanAcquisition::Plan plan;
    plan.kind = kind;
    plan.points = points;
    plan.stairCorrection = s.stairCorrection;

    int error = 0;
    BOOL exchanged = TRUE;
    if (kind == 0) {
        exchanged = Uv3SetWLScanParam(m_link.handle(), &error, s.scanStart, s.scanEnd, s.samplingInterval);
    } else {
        // The worker owns the link during the scan: the wavelength is read now and answered then.
        int wavelength = 0;
        exchanged = Uv3GetWavelength(m_link.handle(), &error, &wavelength);
        // A refused wavelength query does not prevent a time scan: the error is cleared so that
        // the start below still goes out. Any other error skips the start and ends in the discard.
        if (exchanged && (error == 0 || error == UV3ERR_REFUSED)) {
            plan.timeScanWavelength = wavelength;
            error = 0;
        }
    }
    if (exchanged && error == 0)
        exchanged = Uv3StartDataAcquisition(m_link.handle(), &error, kind, FALSE);
    WORD progress = 0;
    // The progress is not used; the check is made for the error it may bring back.
    if (exchanged && error == 0)
        exchanged = Uv3CheckDataAcquisition(m_link.handle(), &error, &progress);
    if (!exchanged || error != 0) {
        // Gives up the buffer prepared above; the link state has not been changed yet and needs no
        // undoing.
        m_scan.discard();
        return m_link.fail(exchanged);
    }

    if (kind == 1) {
        plan.timeInterval = s.timeInterval;
        m_link.setState(TimeScan);
    } else {
        plan.start = s.scanStart;
        plan.end = s.scanEnd;
        plan.interval = s.samplingInterval;
        m_link.setState(WavelengthScan);
    }
    m_scan.start(m_link.handle(), plan);
    return {};
}

// The Busy answer needs an open handle; without one endJob reports NoLink.
UVCom::LinkStatus CVantorDevice::Stop()
{
    if (m_link.handle() && m_link.waiting())
        return LinkFault::Busy;
    return endJob(true);
}

UVCom::LinkStatus CVantorDevice::Cancel()
{
    if (m_link.handle() && m_link.waiting())
        return LinkFault::Busy;
    return endJob(false);
}

// Ends whatever job the link state names. Stop and Cancel differ when the instrument does not
// accept the end of an initialisation or a baseline: Cancel keeps the state, so the job can be
// cancelled again, while Stop goes to Idle and still reports the failure.
UVCom::LinkStatus CVantorDevice::endJob(bool stopping)
{
    if (!m_link.handle())
        return LinkFault::NoLink;
    int error = 0;
    switch (m_link.state()) {
    case Initialising:
    case Baseline: {
        const BOOL exchanged = m_link.state() == Initialising
                                   ? Uv3CancelInitialization(m_link.handle(), &error)
                                   : Uv3CancelBaseline(m_link.handle(), &error);
        if (exchanged && error == 0) {
            m_link.setState(Idle);
            return {};
        }
        if (!stopping)
            return uv3Fault(GetLastUv3SystemError(m_link.handle(), nullptr));
        m_link.setState(Idle);
        return m_link.fail(exchanged);
    }
    case WavelengthScan:
    case TimeScan: {
        // If the worker has not ended within m_stopWaitMs, the state stays at the scan, so a later
        // Stop or Cancel comes back to this branch.
        if (!m_scan.stop(std::chrono::milliseconds(m_stopWaitMs), stopping))
            return LinkFault::Timeout;
        // A failed scan keeps its state, and the caller learns the reason from the worker's last
        // error.
        if (!m_scan.failed())
            m_link.setState(Idle);
        return uv3Fault(m_scan.lastError());
    }
    default:
        return LinkFault::NotAvailable;
    }
}

// Answered from the acquisition's own count without using the link, so it can be asked while the
// worker is scanning.
UVCom::LinkResult<int> CVantorDevice::GetReceivedCount()
{
    if (m_link.waiting())
        return LinkFault::Busy;
    if (!m_scan.started())
        return LinkFault::NotAvailable;
    return m_scan.received();
}

UVCom::LinkResult<CVantorDevice::ScanPoint> CVantorDevice::GetDataPoint(int index)
{
    if (m_link.waiting())
        return LinkFault::Busy;
    const auto point = m_scan.point(index);
    if (!point)
        return LinkFault::NotAvailable;
    return *point;
}

// PollBusy decides the source. An idle instrument is asked directly; during a scan the newest
// stored point is returned, since the worker owns the link. A baseline gives 0, and an
// initialisation gives Busy.
UVCom::LinkResult<float> CVantorDevice::GetCurrentData()
{
    const LinkResult<bool> busy = PollBusy();
    if (!succeeded(busy.fault()))
        return busy.fault();
    if (!busy.valueOr(false)) {
        if (!m_link.handle())
            return LinkFault::NoLink;
        int error = 0;
        BOOL exchanged = TRUE;
        float value = 0;
        if (m_tcReading) {
            // The execute command goes out once and later calls only check for the value. The flag
            // is cleared after a success, so a failed execute is repeated at the next call.
            if (m_tcFirstPending) {
                exchanged = Uv3TcCurrentDataExec(m_link.handle(), &error);
                if (!exchanged || error != 0)
                    return m_link.fail(exchanged);
                m_tcFirstPending = false;
            }
            exchanged = Uv3TcCurrentDataCheck(m_link.handle(), &error, &value);
        } else {
            exchanged = Uv3GetCurrentData(m_link.handle(), &error, &value);
        }
        return m_link.answer(exchanged, error, value);
    }
    switch (m_link.state()) {
    case WavelengthScan:
    case TimeScan:
        return m_scan.newest();
    case Baseline:
        return 0.0f;
    default:
        return LinkFault::Busy;
    }
}

// During a scan the worker supplies the wavelength. During a baseline the switch falls through to
// the direct query below, as when the instrument is idle.
UVCom::LinkResult<int> CVantorDevice::GetCurrentWavelength()
{
    const LinkResult<bool> busy = PollBusy();
    if (!succeeded(busy.fault()))
        return busy.fault();
    if (busy.valueOr(false)) {
        switch (m_link.state()) {
        case Initialising:
            return LinkFault::Busy;
        case WavelengthScan:
        case TimeScan:
            return m_scan.wavelengthNow();
        default:
            break;
        }
    }
    if (!m_link.handle())
        return LinkFault::NoLink;
    int error = 0;
    int wavelength = 0;
    const BOOL exchanged = Uv3GetWavelength(m_link.handle(), &error, &wavelength);
    if (exchanged && error == 0)
        return wavelength;
    WORD status = 0;
    // A refusal with exactly this status still returns the wavelength as a normal result; other
    // errors go through answer().
    if (exchanged && GetLastUv3SystemError(m_link.handle(), &status) == UV3ERR_REFUSED && status == 0xFFEB)
        return wavelength;
    return m_link.answer(exchanged, error, wavelength);
}

UVCom::LinkStatus CVantorDevice::StartBaseline(int start, int end, int interval)
{
    if (const LinkStatus status = m_link.ready(); !status)
        return status;
    // The temperature check is skipped only if both detector units are 2; one unit with another
    // value is enough to require it.
    if (!(m_settings.sampleDetectorUnit == 2 && m_settings.referenceDetectorUnit == 2)) {
        int error = 0, pbs = 0;
        const BOOL exchanged = Uv3PbSTempPIDCheck(m_link.handle(), &error, &pbs);
        if (!exchanged)
            return m_link.fail(exchanged);
        // The notice does not hold the baseline back. An error reported by the check is passed
        // over too; only a failed exchange ends the call here.
        if (error == 0 && pbs == 4)
            showNotice(IDS_PBS_TOO_HOT);
    }
    Chain c;
    // The || stops at the first failure, so the baseline is not executed with parameters the
    // instrument has not accepted.
    if (!c(Uv3SetWLScanParam(m_link.handle(), &c.error, start, end, interval)) ||
        !c(Uv3ExecuteBaseline(m_link.handle(), &c.error)))
        return m_link.fail(c.exchanged);
    // Cleared before the state changes, so the end status of an earlier baseline is not taken for
    // this one's.
    m_baselineEndStatus = 0;
    m_link.setState(Baseline);
    return {};
}
