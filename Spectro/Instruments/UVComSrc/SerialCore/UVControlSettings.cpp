// CUVControl's measurement settings: stored, validated and applied to the instrument.
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControlSlots.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Timer/TickClock.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/FamilyModel.h"
#include "Spectro/Instruments/UVComSrc/Shared/DriverText.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/InitializationDlg.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/AttachmentPPage.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/ConfigSheet.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/LampTimePage.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/MaintenancePage.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/InstrumentPPage.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Profile/Profile.h"
#include "Platform/Resources/Resources.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <thread>

namespace UVCom {

namespace {

// Holds the measurement settings as integers, with times and wavelengths in tenths, and moves them
// between callers and the instrument. The setters go through storeSetting(), which takes one value
// and marks the settings as changed but sends nothing. applyLocked() first has validate() check
// the settings against the connected system type, then sends them one command at a time.
// ReadSettings() goes the other way and closes the link when the instrument reports a value
// outside the known ranges. The lamp slots and AutoZero() act on the instrument directly, without
// touching the stored settings.
constexpr double MinTimeInterval = double(0.1f); // the single-precision 0.1, widened

} // namespace

using namespace SerialSlots;

// ---- Settings ---------------------------------------------------------------------------------

HRESULT CUVControl::storeSetting(int& field, int value, bool valid)
{
    ENTER_SLOT(m_gate, NeedInitialised, valid);
    field = value;
    // Set even when the new value equals the old one. Load(), or Save() when asked to, clears it
    // again.
    m_settingsChanged = true;
    return S_OK;
}

HRESULT CUVControl::validate()
{
    // The checks below depend on the system type, which is taken from the link, so stored settings
    // cannot be validated without a connection.
    if (!m_link.handle())
        return E_HANDLE;
    // These limits hold for every type. applyLocked() uses the photometric mode as a table index,
    // and StartMeasurement() divides by the time interval. The detector change must lie between
    // 750.0 and 895.0 nm.
    if (m_photometricMode < 0 || m_photometricMode > 3 || m_scanSpeed < 0 || m_scanSpeed > 3 || m_timeInterval <= 0 ||
        m_pmtGain < 0 || m_pmtGain > 7 || m_pbsGain < 0 || m_pbsGain > 3 || m_detectorChangeWavelength < 7500 ||
        m_detectorChangeWavelength > 8950 || m_detectorMode < 0 || m_detectorMode > 2 || m_slitProgram < 0 ||
        m_slitProgram > 1 || m_counterDirection < 0 || m_counterDirection > 1)
        return E_INVALIDARG;
    const int t = m_link.systemType();
    if (!typeKnown(t))
        return INSTR_E_TYPE;
    // For these types applyLocked() sends no slit width and ReadSettings() sets the slit index to
    // 0.
    const bool fixedSlit = t == 2 || t == 6 || t == 9;
    if (m_slitIndex < 0 || m_slitIndex >= slitCountOf(t))
        return E_INVALIDARG;
    if (m_samplingIndex < 0 || m_samplingIndex >= samplingCountOf(t))
        return E_INVALIDARG;
    // A reversed range is put in order rather than refused. This changes the stored settings
    // without marking them as changed.
    if (m_scanStart < m_scanEnd)
        std::swap(m_scanStart, m_scanEnd);
    if (!wavelengthInRange(m_scanStart) || !wavelengthInRange(m_scanEnd))
        return E_INVALIDARG;
    // The limits are 295.0 to 364.0 nm for the fixed-slit types and 282.0 to 393.0 nm for the
    // rest. ReadSettings() holds the instrument's own value to the same limits, so both places
    // must change together.
    const bool lampOk = fixedSlit ? (m_lampChangeWavelength >= 2950 && m_lampChangeWavelength <= 3640)
                                  : (m_lampChangeWavelength >= 2820 && m_lampChangeWavelength <= 3930);
    return lampOk ? S_OK : E_INVALIDARG;
}

bool CUVControl::wavelengthInRange(int tenths) const
{
    // The upper limit is 3200.0 nm for type 0, 900.0 nm for type 1 and 1100.0 nm for the rest.
    // Every type starts at 190.0 nm, and both ends are allowed.
    const int high = m_link.systemType() == 0 ? 32000 : m_link.systemType() == 1 ? 9000 : 11000;
    return tenths >= 1900 && tenths <= high;
}

int CUVControl::samplingCode() const
{
    // Types 2 and 6 lack the finest interval, so their list starts one code later. Index 0 is code
    // 2 there, which StartMeasurement() counts as 0.1 nm steps, and code 1, 0.05 nm steps, on the
    // other types.
    return m_samplingIndex + ((m_link.systemType() == 2 || m_link.systemType() == 6) ? 2 : 1);
}

HRESULT CUVControl::applyLocked()
{
    // Everything below relies on this: it keeps the table index for the scan mode in bounds and
    // the narrowed gains, speeds and wavelengths within their ranges.
    if (HRESULT hr = validate(); FAILED(hr))
        return hr;
    const int t = m_link.systemType();
    // Reflectance, mode 3, is sent as 0, the same as transmittance. ReadSettings() has to allow
    // for that when it reads a 0 back.
    static const BYTE scanModes[4] = {0, 1, 2, 0};
    if (!SetUVScanMode(m_link.handle(), scanModes[m_photometricMode]))
        return m_link.fail();
    // Recorded as soon as the instrument has taken the mode, even if a later command fails,
    // because GetCurrentData() scales readings by the mode the instrument is really in.
    m_appliedPhotometricMode = m_photometricMode;
    const bool fixedSlit = t == 2 || t == 6 || t == 9;
    // Gain and lamps are set for energy alone; the other modes leave them as they are.
    if (m_photometricMode == 2) { // energy
        if (t == 0 && (!SetUVDetectorChangeWavelength(m_link.handle(), WORD(m_detectorChangeWavelength)) ||
                       !SetUVDetector(m_link.handle(), BYTE(m_detector))))
            return m_link.fail();
        // One of the two gains is sent, never both: PBS for the fixed-slit types and for type 0
        // with detector 1, PMT otherwise.
        const bool pbs = fixedSlit || (t == 0 && m_detector == 1);
        if (!(pbs ? SetUVPbsGain(m_link.handle(), BYTE(m_pbsGain))
                  : SetUVPMTGain(m_link.handle(), BYTE(m_pmtGain))))
            return m_link.fail();
        int on = 0;
        switch (m_lightSourceMode) {
        case 0:
            if (!SetUVD2LampStatus(m_link.handle(), 0) || !SetUVWILampStatus(m_link.handle(), 0))
                return m_link.fail();
            // Types 0 and 1 are not sent this light source position; for them switching both lamps
            // off is all.
            if ((t == 2 || t == 3 || t == 4 || t == 6 || t == 9) && !SetUVLightSource(m_link.handle(), 2))
                return m_link.fail();
            break;
        case 1:
            if (SetUVWILampStatus(m_link.handle(), 0)) {
                if (!GetUVD2LampStatus(m_link.handle(), &on) ||
                    (!on && !SetUVD2LampStatus(m_link.handle(), 1)) || !SetUVLightSource(m_link.handle(), 1))
                    return m_link.fail();
            }
            break;
        default:
            // Any mode other than 0 and 1 lands here. The lamp is asked first and switched on just
            // when it is off, so a burning lamp gets no second command.
            if (!SetUVD2LampStatus(m_link.handle(), 0) || !GetUVWILampStatus(m_link.handle(), &on) ||
                (!on && !SetUVWILampStatus(m_link.handle(), 1)) || !SetUVLightSource(m_link.handle(), 0))
                return m_link.fail();
        }
    } else if (t == 0) {
        if (!SetUVDetectorChangeWavelength(m_link.handle(), WORD(m_detectorChangeWavelength)))
            return m_link.fail();
        // Mode 0 sends lock 0 and leaves the detector alone. Modes 1 and 2 send lock 1 and then
        // detector 0 or 1, hence the subtraction. LockPhotometer() uses the same command with
        // another value.
        if (m_detectorMode == 0 ? !SetUVSystemLock(m_link.handle(), 0)
                                : (!SetUVSystemLock(m_link.handle(), 1) ||
                                   !SetUVDetector(m_link.handle(), BYTE(m_detectorMode - 1))))
            return m_link.fail();
    }
    if (!fixedSlit) {
        // Types 3 and 4 skip codes 2 and 4, so index 2 is sent as code 3; the other types use the
        // index itself. ReadSettings() searches its own copy of this table, and the two must stay
        // alike.
        static const BYTE slitCodes34[6] = {0, 1, 3, 5, 6, 7};
        const BYTE code = (t == 3 || t == 4) ? slitCodes34[m_slitIndex] : BYTE(m_slitIndex);
        if (!SetUVSlitWidth(m_link.handle(), code))
            return m_link.fail();
    }
    // The chain stops at the first command that fails. Whatever was sent before it stays in force
    // on the instrument.
    if (!SetUVScanSpeed(m_link.handle(), BYTE(m_scanSpeed)) ||
        !SetUVCounterDirection(m_link.handle(), BYTE(m_counterDirection)) ||
        !SetUVLightChangeWavelength(m_link.handle(), WORD(m_lampChangeWavelength)))
        return m_link.fail();
    // The instrument takes the opposite value: a stored 0 is sent as 1 and a stored 1 as 0.
    if (t == 0 && !SetUVSlitProgram(m_link.handle(), BYTE(1 - m_slitProgram)))
        return m_link.fail();
    return S_OK;
}

HRESULT CUVControl::ApplySettings()
{
    ENTER_SLOT(m_gate, NeedInstrument);
    return applyLocked();
}

HRESULT CUVControl::ReadSettings()
{
    ENTER_SLOT(m_gate, NeedInstrument);
    BYTE mode = 0;
    if (!GetUVScanMode(m_link.handle(), &mode))
        return m_link.fail();
    // An unknown mode closes the link before returning, so the caller has to connect again.
    // Out-of-range slit codes and wavelengths below are handled the same way.
    if (mode > 2) {
        m_link.close();
        return E_UNEXPECTED;
    }
    // The instrument reports 0 for reflectance as well as transmittance, so a stored 3 is kept
    // when 0 is read. A stored 1 with 0 read becomes 0.
    if (!(mode == 0 && m_photometricMode == 3))
        m_photometricMode = mode == 0 ? 0 : mode;
    m_appliedPhotometricMode = m_photometricMode;
    const int t = m_link.systemType();
    if (t == 2 || t == 6 || t == 9) {
        m_slitIndex = 0;
    } else {
        BYTE code = 0;
        if (!GetUVSlitWidth(m_link.handle(), &code))
            return m_link.fail();
        static const BYTE slitCodes34[6] = {0, 1, 3, 5, 6, 7};
        int index = -1;
        // Looks the code up backwards: 3 gives index 2, while 2 is not in the table and leaves the
        // index at -1.
        if (t == 3 || t == 4) {
            for (int i = 0; i < 6; ++i)
                if (slitCodes34[i] == code)
                    index = i;
        } else if (code < (t == 0 ? 12 : 10)) {
            // Here the code is the index: 0 to 11 for type 0, 0 to 9 for the other types.
            index = code;
        }
        if (index < 0) {
            m_link.close();
            return E_UNEXPECTED;
        }
        m_slitIndex = index;
    }
    BYTE speed = 0, direction = 0;
    short lamp = 0;
    if (!GetUVScanSpeed(m_link.handle(), &speed) || !GetUVCounterDirection(m_link.handle(), &direction) ||
        !GetUVLightChangeWavelength(m_link.handle(), &lamp))
        return m_link.fail();
    // Values are taken over as they arrive, so a failure further down leaves the earlier ones
    // already replaced.
    m_scanSpeed = speed;
    m_counterDirection = direction;
    const bool fixedSlit = t == 2 || t == 6 || t == 9;
    if (fixedSlit ? (lamp < 2950 || lamp > 3640) : (lamp < 2820 || lamp > 3930)) {
        m_link.close();
        return E_UNEXPECTED;
    }
    m_lampChangeWavelength = lamp;
    if (t == 0) {
        short wl = 0;
        // If this read fails, the stored wavelength stays and the slot still succeeds.
        if (GetUVDetectorChangeWavelength(m_link.handle(), &wl)) {
            if (wl < 7500 || wl > 8950) {
                m_link.close();
                return E_UNEXPECTED;
            }
            m_detectorChangeWavelength = wl;
        }
    }
    return S_OK;
}

HRESULT CUVControl::AutoZero()
{
    ENTER_SLOT(m_gate, NeedInstrument);
    return ExecuteUVAutoZero(m_link.handle()) ? S_OK : m_link.fail();
}

HRESULT CUVControl::GetMeasurementMode(int* mode)
{
    return readStored(mode, m_measurementMode);
}

HRESULT CUVControl::GetMeasurementModeList(VARIANT* names)
{
    // The position of a name is the number that SetMeasurementMode() takes: 0 for the spectrum, 1
    // for the time scan.
    return m_initialised ? stringArray(names, {IDS_MODE_SPECTRUM_SCAN, IDS_MODE_TIME_SCAN}, m_classId) : INSTR_E_NOT_AVAILABLE;
}

HRESULT CUVControl::GetLightSourceList(VARIANT* names)
{
    // Same order as the lamp numbers of GetLampStatus() and SetLampStatus(): 0 is D2, 1 is WI.
    return m_initialised ? stringArray(names, {IDS_LAMP_D2, IDS_LAMP_WI}, m_classId) : INSTR_E_NOT_AVAILABLE;
}

HRESULT CUVControl::GetLampStatus(long lamp, BOOL* on)
{
    ENTER_SLOT(m_gate, NeedInstrument, (lamp == 0 || lamp == 1) && on);
    int value = 0;
    if (!(lamp == 0 ? GetUVD2LampStatus(m_link.handle(), &value)
                    : GetUVWILampStatus(m_link.handle(), &value)))
        return m_link.fail();
    *on = value ? TRUE : FALSE;
    return S_OK;
}

HRESULT CUVControl::SetLampStatus(long lamp, BOOL on)
{
    ENTER_SLOT(m_gate, NeedInstrument, lamp == 0 || lamp == 1);
    return (lamp == 0 ? SetUVD2LampStatus(m_link.handle(), on) : SetUVWILampStatus(m_link.handle(), on))
               ? S_OK
               : m_link.fail();
}

HRESULT CUVControl::GetPhotometricMode(int* mode)
{
    return readStored(mode, m_photometricMode);
}

HRESULT CUVControl::GetPhotometricModeList(VARIANT* names, VARIANT* units)
{
    if (!m_initialised)
        return INSTR_E_NOT_AVAILABLE;
    // Names and units run in the order of the mode numbers 0 to 3, so one index serves both
    // arrays.
    if (HRESULT hr = stringArray(names, {IDS_TRANSMITTANCE, IDS_ABSORBANCE, IDS_ENERGY, IDS_REFLECTANCE}, m_classId); FAILED(hr))
        return hr;
    return stringArray(units, {IDS_UNIT_TRANSMITTANCE, IDS_UNIT_ABSORBANCE, IDS_UNIT_ENERGY, IDS_UNIT_REFLECTANCE}, m_classId);
}

HRESULT CUVControl::HasPropertyPage(long page, BOOL* has)
{
    if (!m_initialised)
        return INSTR_E_NOT_AVAILABLE;
    const bool exists = (page == 0 && m_instrumentPage) || (page == 1 && m_attachmentPage);
    // The output is optional, since the return code gives the same answer.
    if (has)
        *has = exists ? TRUE : FALSE;
    return exists ? S_OK : E_NOTIMPL;
}

HRESULT CUVControl::GetPropertyPageNames(VARIANT* names)
{
    return m_initialised ? stringArray(names, {IDS_PAGE_INSTRUMENT, IDS_PAGE_ATTACHMENT}, m_classId) : INSTR_E_NOT_AVAILABLE;
}

HRESULT CUVControl::GetPropertyPage(long page, IUnknown** out)
{
    // Cleared first, so the caller holds null after any failure below.
    if (out)
        *out = nullptr;
    if (!m_initialised)
        return INSTR_E_NOT_AVAILABLE;
    // The driver keeps its own hold on the page; the AddRef() below gives the caller a separate
    // reference that the caller must release.
    CMethodPage* shown = page == 0 ? static_cast<CMethodPage*>(m_instrumentPage.get())
                         : page == 1 ? static_cast<CMethodPage*>(m_attachmentPage.get())
                                     : nullptr;
    if (!shown)
        return E_NOTIMPL;
    if (!out)
        return E_POINTER;
    *out = shown->unknown();
    (*out)->AddRef();
    return S_OK;
}

HRESULT CUVControl::GetSamplingInterval(int* index)
{
    return readStored(index, m_samplingIndex);
}

HRESULT CUVControl::GetSamplingIntervalList(VARIANT* texts)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (!m_initialised || m_samplingIntervals.empty())
        return INSTR_E_NOT_AVAILABLE;
    QStringList list;
    for (unsigned hundredths : m_samplingIntervals) {
        // The list holds hundredths of a nanometre: 5 is shown as 0.05 with two decimals, 10 as
        // 0.1 with one.
        const double nm = hundredths / 100.0;
        list << QString::asprintf(nm >= 0.1 ? "%.1f" : "%.2f", nm);
    }
    return textArray(texts, list);
}

HRESULT CUVControl::GetScanSpeed(int* index)
{
    return readStored(index, m_scanSpeed);
}

HRESULT CUVControl::GetScanSpeedList(VARIANT* names)
{
    return m_initialised ? stringArray(names, {IDS_SCAN_SPEED_FAST, IDS_SCAN_SPEED_MEDIUM, IDS_SCAN_SPEED_SLOW, IDS_SCAN_SPEED_VERY_SLOW}, m_classId) : INSTR_E_NOT_AVAILABLE;
}

HRESULT CUVControl::GetTimeInterval(double* seconds)
{
    return readStored(seconds, m_timeInterval * 0.1);
}

HRESULT CUVControl::GetMinTimeInterval(double* seconds)
{
    if (!m_initialised)
        return INSTR_E_NOT_AVAILABLE;
    // The widened value is a little above 0.1, so handing it back to SetTimeInterval() truncates
    // to 1 tenth and not to 0.
    if (!seconds)
        return E_POINTER;
    *seconds = MinTimeInterval;
    return S_OK;
}

HRESULT CUVControl::GetMeasurementTime(double* seconds)
{
    return readStored(seconds, m_measurementTime * 0.1);
}

HRESULT CUVControl::SetMeasurementMode(int mode)
{
    return storeSetting(m_measurementMode, mode, mode >= 0 && mode <= 1);
}

HRESULT CUVControl::SetPhotometricMode(int mode)
{
    return storeSetting(m_photometricMode, mode, mode >= 0 && mode <= 3);
}

HRESULT CUVControl::SetSamplingInterval(int index)
{
    // An index of -1 selects the first entry instead of being refused.
    if (index == -1)
        index = 0;
    // Checked against the list here; validate() checks again by the type of the connected
    // instrument.
    return storeSetting(m_samplingIndex, index, index >= 0 && index < int(m_samplingIntervals.size()));
}

HRESULT CUVControl::SetScanSpeed(int index)
{
    if (index == -1)
        index = 0;
    return storeSetting(m_scanSpeed, index, index >= 0 && index <= 3);
}

HRESULT CUVControl::SetTimeInterval(double seconds)
{
    // Truncated to tenths, so 0.25 s is stored as 2. No range is checked at this point: 0.05 s is
    // stored as 0, and validate() refuses it later.
    return storeSetting(m_timeInterval, tenths(seconds), true);
}

HRESULT CUVControl::SetMeasurementTime(double seconds)
{
    return storeSetting(m_measurementTime, tenths(seconds), true);
}

} // namespace UVCom
