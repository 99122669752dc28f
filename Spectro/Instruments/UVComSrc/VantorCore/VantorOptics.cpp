// CVantorDevice's optics: the settings block to and from the instrument, lamps, wavelength, gains,
// zero-order light, filter and mirror, the PbS detector's temperature.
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

// The instrument's data unit of a photometric mode: 1 absorbance, 2 energy, 0 the others.
int dataUnitOf(int photometricMode)
{
    return photometricMode == 1 ? 1 : photometricMode == 2 ? 2 : 0;
}

// Turns a stored gain into the value the instrument takes. Detector 0 stores an index into
// GainSteps, so 3 becomes 73; an index outside 0 to 7 and the gains of the other detectors pass
// unchanged.
int gainValue(int unitDetector, int gain)
{
    if (unitDetector != 0)
        return gain;
    return gain >= 0 && gain < 8 ? CVantorDevice::GainSteps[gain] : gain;
}

// The reverse of gainValue for detector 0: 73 gives 3. A value that is not one of the steps gives
// index 0, so reading it and sending it back would set 10.
int gainIndex(int value)
{
    for (int i = 0; i < 8; ++i)
        if (CVantorDevice::GainSteps[i] == value)
            return i;
    return 0;
}

} // namespace

using namespace VantorSteps;
using UVCom::LinkFault;

// Needs a unit of 0 to 2, as it indexes the settings unchecked. Only the returned number of
// entries is written to table.
int CVantorDevice::BuildDetectorChangeTable(int unit, WavelengthEntry table[3]) const
{
    WavelengthEntry entries[3] = {};
    int n = 0;
    for (int detector = 0; detector < 3; ++detector) {
        if (m_settings.gains[unit][detector] == -1)
            continue;
        // The change wavelengths are counted by detectors present, not by detector number. With
        // the defaults unit 2 lacks detector 1, so detector 0 starts at 10000 (100 nm) and
        // detector 2 takes the first change wavelength, 83000.
        const int wavelength = n == 0 ? 10000 : m_settings.detectorChangeWL[unit][n - 1];
        entries[n++] = {wavelength, detector};
    }
    // Built from the lowest wavelength up, then reversed: the default unit 0 gives {165000, 2},
    // {83000, 1}, {10000, 0}.
    for (int i = 0; i < n; ++i)
        table[i] = entries[n - 1 - i];
    return n;
}

// Sets the lamp mirror, then brings both lamps in line with it. The caller must have checked
// ready(), since these commands go to the handle directly. On a failure c.exchanged tells fail()
// whether the exchange itself broke, which closes the link, or the instrument answered with an
// error, which leaves it open.
UVCom::LinkStatus CVantorDevice::sendLightSource()
{
    const int source = m_settings.lightSource;
    // Setting 0 gives mirror mode -1, 2 gives 0, 3 gives 1 and any other value gives 2.
    // ReadSettings maps the first three back.
    const int mode = source == 0 ? -1 : source == 2 ? 0 : source == 3 ? 1 : 2;
    Chain c;
    if (!c(Uv3SetLampMirrorPosMode(m_link.handle(), &c.error, mode)))
        return m_link.fail(c.exchanged);
    // Mode -1 needs both lamps, mode 0 only lamp 0 and mode 1 only lamp 1. Mode 2 needs neither,
    // so both are switched off below.
    const bool needed[2] = {mode == -1 || mode == 0, mode == -1 || mode == 1};
    for (int lamp = 0; lamp < 2; ++lamp) {
        // A needed lamp is asked for its status first and gets the on command only if it is not
        // already on (status 1).
        if (needed[lamp]) {
            int status = 0;
            if (!c(Uv3GetLampStatusMode(m_link.handle(), &c.error, lamp, &status)))
                return m_link.fail(c.exchanged);
            if (status != 1 && !c(Uv3SetLampStatusMode(m_link.handle(), &c.error, lamp, 1)))
                return m_link.fail(c.exchanged);
        } else if (!c(Uv3SetLampStatusMode(m_link.handle(), &c.error, lamp, 0))) {
            return m_link.fail(c.exchanged);
        }
    }
    return {};
}

UVCom::LinkStatus CVantorDevice::sendDetectorUnit(int unit)
{
    const Settings& s = m_settings;
    const bool energy = s.photometricMode == 2;
    Chain c;
    // The automatic change is used when the unit's mode is -1, and outside energy mode also when
    // no fixed detector is set. For example, with mode 2 and fixedDetector 0, absorbance sends the
    // change table and -1, while energy sends mode 2.
    if (s.detectorModes[unit] == -1 || (!energy && s.fixedDetector[unit] == 0)) {
        WavelengthEntry table[3];
        const int n = BuildDetectorChangeTable(unit, table);
        // The table goes before mode -1, so that the automatic change starts with the new
        // wavelengths.
        if (!c(Uv3SetDetectorChangeWL(m_link.handle(), &c.error, unit, table, n)))
            return m_link.fail(c.exchanged);
        if (!c(Uv3SetDetectorMode(m_link.handle(), &c.error, unit, -1)))
            return m_link.fail(c.exchanged);
    } else if (!c(Uv3SetDetectorMode(m_link.handle(), &c.error, unit, s.detectorModes[unit]))) {
        return m_link.fail(c.exchanged);
    }
    // Gains are sent only in energy mode; in the other modes the instrument keeps those it has.
    return energy ? sendGains(unit, false) : LinkStatus();
}

UVCom::LinkStatus CVantorDevice::sendGains(int unit, bool zero)
{
    Chain c;
    for (int detector = 0; detector < 3; ++detector) {
        const int gain = m_settings.gains[unit][detector];
        if (gain == -1)
            continue;
        // Zero goes out as a plain 0 and not through gainValue, which would turn index 0 into the
        // step 10 for detector 0.
        if (!c(Uv3SetDetectorGainMode(m_link.handle(), &c.error, unit, detector,
                                      zero ? 0 : gainValue(detector, gain))))
            return m_link.fail(c.exchanged);
    }
    return {};
}

// Sends the settings block in a fixed order and stops at the first failure. What was sent before
// stays in force, so after a fault the instrument may hold a mixture of old and new settings.
UVCom::LinkStatus CVantorDevice::ApplySettings()
{
    if (const LinkStatus status = m_link.ready(); !status)
        return status;
    const Settings& s = m_settings;
    Chain c;
    if (!c(Uv3SetTimeScanParam(m_link.handle(), &c.error, 0, s.measurementTime, s.timeInterval)))
        return m_link.fail(c.exchanged);
    {
        // Has its own error variable, so that a refused sector speed neither stops the transfer
        // nor leaves its code in the chain.
        int ignored = 0;
        Uv3SetSectorSpeed(m_link.handle(), &ignored, m_measurementMode == 1 ? 1 : 0);
    }
    // The || operators stop at the first command that fails, so c.exchanged belongs to that
    // command when fail() reads it.
    if (!c(Uv3SetTimeConstant(m_link.handle(), &c.error, s.timeConstant, -1)) ||
        !c(Uv3SetDataUnit(m_link.handle(), &c.error, dataUnitOf(s.photometricMode))) ||
        !c(Uv3SetSlitProgramMode(m_link.handle(), &c.error, s.slitProgramOff ? 0 : 1)) ||
        !c(Uv3SetSlitWidthMode(m_link.handle(), &c.error, s.slitWidth)) ||
        !c(Uv3SetFilterMode(m_link.handle(), &c.error, s.filterNormal ? 0 : -1)) ||
        !c(Uv3SetMirrorProtectDisable(m_link.handle(), &c.error, s.mirrorProtectDisabled ? 1 : 0)) ||
        !c(Uv3SetAccumulationCount(m_link.handle(), &c.error, s.accumulation)) ||
        !c(Uv3SetBeamMode(m_link.handle(), &c.error, s.beamMode)) ||
        !c(Uv3SetDataSRMode(m_link.handle(), &c.error, s.sampleReferenceData ? 1 : 0)))
        return m_link.fail(c.exchanged);
    if (const LinkStatus status = sendLightSource(); !status)
        return status;
    // Highest wavelength first, like the detector table: with the default that is lamp 1 at 31000
    // (310 nm) and lamp 0 at 10000 (100 nm).
    const WavelengthEntry lamps[2] = {{s.lampChangeWL, 1}, {10000, 0}};
    if (!c(Uv3SetLampChangeWL(m_link.handle(), &c.error, lamps, 2)))
        return m_link.fail(c.exchanged);
    if (!c(Uv3SetDetectorUnit(m_link.handle(), &c.error, 0, s.sampleDetectorUnit)))
        return m_link.fail(c.exchanged);
    if (const LinkStatus status = sendDetectorUnit(s.sampleDetectorUnit); !status)
        return status;
    if (!c(Uv3SetDetectorUnit(m_link.handle(), &c.error, 1, s.referenceDetectorUnit)))
        return m_link.fail(c.exchanged);
    // When sample and reference share a unit, its mode, table and gains have already been sent
    // above.
    if (s.referenceDetectorUnit != s.sampleDetectorUnit) {
        if (const LinkStatus status = sendDetectorUnit(s.referenceDetectorUnit); !status)
            return status;
    }
    // Both gratings get the same table, so ReadSettings can take the change wavelength from
    // grating 1 alone.
    const WavelengthEntry gratings[2] = {{s.gratingChangeWL, 1}, {10000, 0}};
    for (int grating = 0; grating < 2; ++grating)
        if (!c(Uv3SetGratingChangeWL(m_link.handle(), &c.error, grating, gratings, 2)))
            return m_link.fail(c.exchanged);
    return m_stage.sequenceCleanup() ? m_stage.cleanUpSequence() : LinkStatus();
}

// Reads the instrument's settings into m_settings, one command after another. Each value is stored
// as soon as it arrives, so a failure part way leaves the earlier fields new and the later ones
// old.
UVCom::LinkStatus CVantorDevice::ReadSettings()
{
    if (const LinkStatus status = m_link.ready(); !status)
        return status;
    Settings& s = m_settings;
    Chain c;
    int a = 0, b = 0, d = 0;
    BYTE last = 0;
    if (!c(Uv3GetWLScanParam(m_link.handle(), &c.error, &a, &b, &d, &last)))
        return m_link.fail(c.exchanged);
    s.scanStart = a, s.scanEnd = b, s.samplingInterval = d;
    if (!c(Uv3GetTimeScanParam(m_link.handle(), &c.error, &a, &b, &d)))
        return m_link.fail(c.exchanged);
    // The first value read is not kept; ApplySettings sends a constant 0 in its place.
    s.measurementTime = b, s.timeInterval = d;
    if (!c(Uv3GetTimeConstant(m_link.handle(), &c.error, &a, &b)))
        return m_link.fail(c.exchanged);
    s.timeConstant = a;
    if (!c(Uv3GetDataUnit(m_link.handle(), &c.error, &a)))
        return m_link.fail(c.exchanged);
    // The reverse of dataUnitOf. Modes other than 1 and 2 all go out as unit 0, so they all come
    // back as 0.
    s.photometricMode = a == 1 ? 1 : a == 2 ? 2 : 0;
    if (!c(Uv3GetSlitProgramMode(m_link.handle(), &c.error, &a)))
        return m_link.fail(c.exchanged);
    // The instrument reports the program as on (1) while the setting stores it as off, so the
    // sense is turned round here and in ApplySettings.
    s.slitProgramOff = a != 1;
    if (!c(Uv3GetSlitWidthMode(m_link.handle(), &c.error, &a)))
        return m_link.fail(c.exchanged);
    s.slitWidth = a;
    if (!c(Uv3GetFilterMode(m_link.handle(), &c.error, &a)))
        return m_link.fail(c.exchanged);
    s.filterNormal = a != -1;
    if (!c(Uv3GetMirrorProtectDisable(m_link.handle(), &c.error, &a)))
        return m_link.fail(c.exchanged);
    s.mirrorProtectDisabled = a == 1;
    if (!c(Uv3GetAccumulationCount(m_link.handle(), &c.error, &a)))
        return m_link.fail(c.exchanged);
    s.accumulation = a;
    if (!c(Uv3GetBeamMode(m_link.handle(), &c.error, &a)))
        return m_link.fail(c.exchanged);
    s.beamMode = a;
    if (!c(Uv3GetDataSRMode(m_link.handle(), &c.error, &a)))
        return m_link.fail(c.exchanged);
    s.sampleReferenceData = a != 0;
    if (!c(Uv3GetLampMirrorPosMode(m_link.handle(), &c.error, &a)))
        return m_link.fail(c.exchanged);
    // Undoes the mapping of sendLightSource. Mirror mode 2 comes from more than one setting value,
    // so lightSource then keeps what it had.
    if (a == 0)
        s.lightSource = 2;
    else if (a == 1)
        s.lightSource = 3;
    else if (a == -1)
        s.lightSource = 0;
    WavelengthEntry table[3] = {};
    int count = 3;
    if (!c(Uv3GetLampChangeWL(m_link.handle(), &c.error, table, &count)))
        return m_link.fail(c.exchanged);
    // The first entry has the highest wavelength, which is the change point. An empty table leaves
    // the old setting.
    if (count > 0)
        s.lampChangeWL = table[0].wavelength;
    if (!c(Uv3GetDetectorUnit(m_link.handle(), &c.error, 0, &a)))
        return m_link.fail(c.exchanged);
    s.sampleDetectorUnit = a;
    if (!c(Uv3GetDetectorUnit(m_link.handle(), &c.error, 1, &a)))
        return m_link.fail(c.exchanged);
    s.referenceDetectorUnit = a;
    const int unit = s.sampleDetectorUnit;
    // The unit numbers index arrays of three below, so any other answer ends the reading here.
    if (unit < 0 || unit > 2 || s.referenceDetectorUnit < 0 || s.referenceDetectorUnit > 2)
        return LinkFault::Unexpected;
    if (!c(Uv3GetDetectorMode(m_link.handle(), &c.error, unit, &a)))
        return m_link.fail(c.exchanged);
    s.detectorModes[unit] = a;
    count = 3;
    if (!c(Uv3GetDetectorChangeWL(m_link.handle(), &c.error, unit, table, &count)))
        return m_link.fail(c.exchanged);
    // The table comes highest first and its last entry is only the start of the range. {165000,
    // 2}, {83000, 1}, {10000, 0} is stored as 83000 and 165000; a table of two stores one
    // wavelength and -1. Other counts change nothing.
    if (count == 3) {
        s.detectorChangeWL[unit][0] = table[1].wavelength;
        s.detectorChangeWL[unit][1] = table[0].wavelength;
    } else if (count == 2) {
        s.detectorChangeWL[unit][0] = table[0].wavelength;
        s.detectorChangeWL[unit][1] = -1;
    }
    auto readGains = [&](int u) {
        for (int detector = 0; detector < 3; ++detector) {
            // The -1 of a detector the unit lacks must survive the reading, because
            // BuildDetectorChangeTable and sendGains skip detectors by it.
            if (s.gains[u][detector] == -1)
                continue;
            int value = 0;
            if (!c(Uv3GetDetectorGain(m_link.handle(), &c.error, u, detector, &value)))
                return false;
            // Detector 0 answers with a gain step, kept as its index; the others are kept as read.
            s.gains[u][detector] = detector == 0 ? gainIndex(value) : value;
        }
        return true;
    };
    if (!readGains(unit))
        return m_link.fail(c.exchanged);
    if (s.referenceDetectorUnit != unit && !readGains(s.referenceDetectorUnit))
        return m_link.fail(c.exchanged);
    count = 3;
    if (!c(Uv3GetGratingChangeWL(m_link.handle(), &c.error, 1, table, &count)))
        return m_link.fail(c.exchanged);
    if (count > 0)
        s.gratingChangeWL = table[0].wavelength;
    return {};
}

UVCom::LinkResult<bool> CVantorDevice::IsLampOn(int lamp)
{
    // The lamp number is judged only on an idle link; otherwise run() answers NoLink or Busy
    // first. The other lamp methods do the same.
    if (m_link.idle() && (lamp < 0 || lamp > 1))
        return LinkFault::InvalidArgument;
    int status = 0;
    if (const LinkStatus done =
            m_link.run([&](int* e) { return Uv3GetLampStatus(m_link.handle(), e, lamp, &status); });
        !done)
        return done.fault();
    // Status 2 means overheated (see IsLampOverheated), so an overheated lamp is reported here as
    // not on.
    return status == 1;
}

UVCom::LinkStatus CVantorDevice::SetLampOn(int lamp, bool on)
{
    if (m_link.idle() && (lamp < 0 || lamp > 1))
        return LinkFault::InvalidArgument;
    return m_link.run([&](int* e) { return Uv3SetLampStatusMode(m_link.handle(), e, lamp, on ? 1 : 0); });
}

// Starts the move and returns when it has ended. The wavelength is in 0.01 nm, so 50000 is 500 nm.
UVCom::LinkStatus CVantorDevice::GoToWavelength(int wavelength)
{
    if (const LinkStatus status =
            m_link.run([&](int* e) { return Uv3SetWavelength(m_link.handle(), e, wavelength); });
        !status)
        return status;
    // Polls until the progress word is 0. Another word than the running one gives Unexpected, and
    // a move beyond the wait time-out gives Timeout; other calls answer Busy meanwhile.
    return m_link.waitOperation(
        [&](int* e, WORD* p) { return Uv3CheckSetWavelength(m_link.handle(), e, p); });
}

// Returns once the command is answered, without polling for an end as GoToWavelength does; the
// link stays Idle.
UVCom::LinkStatus CVantorDevice::AutoZero(bool mode)
{
    return m_link.run([&](int* e) { return Uv3ExecuteAutoZero(m_link.handle(), e, mode ? 1 : 0); });
}

UVCom::LinkResult<bool> CVantorDevice::IsLampOverheated(int lamp)
{
    if (m_link.idle() && (lamp < 0 || lamp > 1))
        return LinkFault::InvalidArgument;
    int status = 0;
    if (const LinkStatus done =
            m_link.run([&](int* e) { return Uv3GetLampStatus(m_link.handle(), e, lamp, &status); });
        !done)
        return done.fault();
    return status == 2;
}

UVCom::LinkResult<int> CVantorDevice::GetLampUsedTime(int lamp)
{
    if (m_link.idle() && (lamp < 0 || lamp > 1))
        return LinkFault::InvalidArgument;
    return m_link.read<int>(
        [&](int* e, int* time) { return Uv3GetLampUsedTime(m_link.handle(), e, lamp, time); });
}

UVCom::LinkStatus CVantorDevice::ResetLampUsedTime(int lamp)
{
    if (m_link.idle() && (lamp < 0 || lamp > 1))
        return LinkFault::InvalidArgument;
    return m_link.run([&](int* e) { return Uv3ResetLampUsedTime(m_link.handle(), e, lamp); });
}

UVCom::LinkStatus CVantorDevice::LockSystem()
{
    return m_link.run([&](int* e) { return Uv3ExecuteSystemLock(m_link.handle(), e); });
}

// Changes the instrument only and leaves m_settings alone, so that RestoreOpticalSettings can send
// the former values again.
UVCom::LinkStatus CVantorDevice::SetZeroOrderLight()
{
    if (const LinkStatus status = m_link.ready(); !status)
        return status;
    Chain c;
    int wi = 0;
    if (!c(Uv3SetDataUnit(m_link.handle(), &c.error, 2)) ||
        !c(Uv3GetLampStatus(m_link.handle(), &c.error, 1, &wi)))
        return m_link.fail(c.exchanged);
    // The lamp is lit before the mirror turns to it, and only if it is not on already.
    if (wi != 1 && !c(Uv3SetLampStatusMode(m_link.handle(), &c.error, 1, 1)))
        return m_link.fail(c.exchanged);
    if (!c(Uv3SetLampMirrorPosMode(m_link.handle(), &c.error, 1)))
        return m_link.fail(c.exchanged);
    // Covers all three units, not just the selected ones; RestoreOpticalSettings goes through the
    // same three.
    for (int unit = 0; unit < 3; ++unit)
        if (const LinkStatus status = sendGains(unit, true); !status)
            return status;
    if (!c(Uv3SetWavelength(m_link.handle(), &c.error, 0)))
        return m_link.fail(c.exchanged);
    return m_link.waitOperation(
        [&](int* e, WORD* p) { return Uv3CheckSetWavelength(m_link.handle(), e, p); });
}

// Undoes the gains, data unit, mirror and lamps of SetZeroOrderLight. The wavelength stays at 0,
// so the caller has to move it with GoToWavelength.
UVCom::LinkStatus CVantorDevice::RestoreOpticalSettings()
{
    if (const LinkStatus status = m_link.ready(); !status)
        return status;
    for (int unit = 0; unit < 3; ++unit)
        if (const LinkStatus status = sendGains(unit, false); !status)
            return status;
    Chain c;
    if (!c(Uv3SetDataUnit(m_link.handle(), &c.error, dataUnitOf(m_settings.photometricMode))))
        return m_link.fail(c.exchanged);
    return sendLightSource();
}

// True sends filter mode 0 and false sends -1, the values ApplySettings uses for filterNormal. The
// setting itself is not changed, so the next ApplySettings sends the stored choice again.
UVCom::LinkStatus CVantorDevice::ReleaseFilterLock(bool filter)
{
    return m_link.run([&](int* e) { return Uv3SetFilterMode(m_link.handle(), e, filter ? 0 : -1); });
}

// Leaves m_settings.mirrorProtectDisabled as it is, so a later ApplySettings overrides this call.
// linkClosing sends 0 if the link still works when it closes.
UVCom::LinkStatus CVantorDevice::SetMirrorProtectDisable(bool disable)
{
    return m_link.run(
        [&](int* e) { return Uv3SetMirrorProtectDisable(m_link.handle(), e, disable ? 1 : 0); });
}

UVCom::LinkResult<bool> CVantorDevice::GetMirrorProtectDisable()
{
    int value = 0;
    if (const LinkStatus done =
            m_link.run([&](int* e) { return Uv3GetMirrorProtectDisable(m_link.handle(), e, &value); });
        !done)
        return done.fault();
    return value != 0;
}

UVCom::LinkResult<int> CVantorDevice::GetPbSTemperatureState()
{
    // The state is returned as the instrument gives it; read() also hands it over with a Refused
    // answer.
    return m_link.read<int>(
        [&](int* e, int* state) { return Uv3PbSTempPIDCheck(m_link.handle(), e, state); });
}

UVCom::LinkStatus CVantorDevice::ResetPbSTemperatureControl()
{
    return m_link.run([&](int* e) { return Uv3PbSTempPIDExec(m_link.handle(), e); });
}
