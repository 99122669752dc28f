// CVantorControl's measurement settings: stored, validated and sent to the instrument.
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"

#include "Spectro/Instruments/UVComSrc/VantorCore/AttachmentPpg.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/CommConfigPpg.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/InstrumentPpg.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/ConfigPps.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/MaintenancePages.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageConfig.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/SystemInitDlg.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageStatusDlg.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/Instruments/UVComSrc/Shared/DriverText.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace UVCom {

using namespace VantorIds;

namespace {


// Indexed by m_scanSpeed, from fast to very slow: a slower speed accumulates more. The switch in
// ReadSettings is the reverse of this table, so the two must be changed together.
constexpr int AccumulationOfSpeed[4] = {1, 2, 4, 8};
// Widening keeps the rounding of the float, so this is about 0.1000000015 and does not compare
// equal to the double 0.1.
constexpr double MinTimeInterval = double(0.1f); // the single-precision 0.1, widened

// The texts keep the order of the ids, and callers use a text's position as the index for the
// matching setter, so the order of each list is part of the interface.
HRESULT stringArray(VARIANT* out, std::initializer_list<UINT> ids)
{
    QStringList texts;
    for (UINT id : ids)
        texts << vantorString(id);
    return textArray(out, texts);
}

} // namespace

// ---- ISpectroInstrumentSettings ---------------------------------------------------------------

HRESULT CVantorControl::AutoZero()
{
    ENTER_SLOT(m_gate, NeedInitialised);
    return UVCom::toHResult(m_device.AutoZero(false));
}

HRESULT CVantorControl::GetMeasurementMode(int* mode)
{
    return readStored(mode, m_measurementMode);
}

HRESULT CVantorControl::GetMeasurementModeList(VARIANT* names)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    // The positions match modes 0 and 1 of SetMeasurementMode.
    return stringArray(names, {IDS_MODE_SPECTRUM_SCAN, IDS_MODE_TIME_SCAN});
}

HRESULT CVantorControl::GetDataPoint(double* x, double* y, long index, long* state)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    // The state tells the caller how to go on: 0 means more points are waiting, 1 that this is the
    // newest one received, 2 that there is no point. The count is asked anew in each call, so 1
    // does not by itself mean that the run has ended.
    const auto received = m_device.GetReceivedCount();
    if (HRESULT hr = UVCom::toHResult(received); FAILED(hr)) {
        if (state)
            *state = 2;
        return hr;
    }
    const int count = received.valueOr(0);
    // Asking beyond the received points is not an error: the result is S_OK with state 2, and x
    // and y stay unwritten. With three points, indexes 0 and 1 give state 0, index 2 gives 1 and
    // index 3 gives 2.
    if (index >= count) {
        if (state)
            *state = 2;
        return S_OK;
    }
    const auto point = m_device.GetDataPoint(int(index));
    if (HRESULT hr = UVCom::toHResult(point); FAILED(hr)) {
        if (state)
            *state = 2;
        return hr;
    }
    const double px = point->x, py = point->y;
    // The kind of run decides the unit, not the mode selected in m_measurementMode; a raw time of
    // 25 becomes 2.5 s.
    if (x)
        *x = m_runKind == 1 ? px * 0.1 : px; // a time scan's times: tenths of a second to seconds
    if (y)
        *y = py;
    if (state)
        *state = index == count - 1 ? 1 : 0;
    return S_OK;
}

HRESULT CVantorControl::GetLightSourceList(VARIANT* names)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    return stringArray(names, {IDS_LAMP_D2, IDS_LAMP_WI});
}

HRESULT CVantorControl::GetLampStatus(long lamp, BOOL* on)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    const auto lit = m_device.IsLampOn(int(lamp));
    const HRESULT hr = UVCom::toHResult(lit);
    // *on is written only after a successful query, so a failure cannot be mistaken for a lamp
    // that is off.
    if (SUCCEEDED(hr) && on)
        *on = lit.valueOr(false) ? TRUE : FALSE;
    return hr;
}

HRESULT CVantorControl::Reserved2(void*, void*)
{
    return Reserved(nullptr);
}

HRESULT CVantorControl::GetPhotometricMode(int* mode)
{
    return readStored(mode, m_device.settings().photometricMode);
}

HRESULT CVantorControl::GetPhotometricModeList(VARIANT* names, VARIANT* units)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    // A missing output pointer is passed on as E_POINTER; any other failure becomes E_OUTOFMEMORY.
    if (HRESULT hr = stringArray(names, {IDS_TRANSMITTANCE, IDS_ABSORBANCE, IDS_ENERGY, IDS_REFLECTANCE}); FAILED(hr))
        return hr == E_POINTER ? hr : E_OUTOFMEMORY;
    if (HRESULT hr = stringArray(units, {IDS_UNIT_TRANSMITTANCE, IDS_UNIT_ABSORBANCE, IDS_UNIT_ENERGY, IDS_UNIT_REFLECTANCE}); FAILED(hr)) {
        // The names are already filled when the units fail, so they are released here; the caller
        // gets both lists or neither.
        VariantClear(names);
        return hr == E_POINTER ? hr : E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CVantorControl::HasPropertyPage(long page, BOOL* has)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    // The same page numbers as in GetPropertyPageNames and GetPropertyPage. *has is written even
    // when the result is E_NOTIMPL.
    const bool exists = page == 0 || page == 1;
    if (has)
        *has = exists ? TRUE : FALSE;
    return exists ? S_OK : E_NOTIMPL;
}

HRESULT CVantorControl::ReadSettings()
{
    ENTER_SLOT(m_gate, NeedInitialised);
    // A failed read returns before any of the driver's own choices is touched.
    if (HRESULT hr = UVCom::toHResult(m_device.ReadSettings()); FAILED(hr))
        return hr;
    const CVantorDevice::Settings& s = m_device.settings();
    HRESULT hr = S_OK;
    // The instrument reports the interval itself while the driver works with its place in the
    // list, so it is looked up by exact match. Without a match m_samplingIndex keeps its former
    // value.
    const auto it = std::find(m_samplingIntervals.begin(), m_samplingIntervals.end(), unsigned(s.samplingInterval));
    if (it == m_samplingIntervals.end())
        hr = E_UNEXPECTED; // the rest is still taken over
    else
        m_samplingIndex = int(it - m_samplingIntervals.begin());
    // The reverse of deriveSettings: beam modes 1 and 2 both count as single beam, and the inverse
    // flag is taken from sampleReferenceData.
    m_singleBeam = s.beamMode != 0;
    m_srInverse = s.sampleReferenceData != 0;
    // An accumulation of 1, or one that is not in AccumulationOfSpeed, is taken as the fastest
    // speed.
    switch (s.accumulation) {
    case 2: m_scanSpeed = 1; break;
    case 4: m_scanSpeed = 2; break;
    case 8: m_scanSpeed = 3; break;
    default: m_scanSpeed = 0; break;
    }
    return hr;
}

HRESULT CVantorControl::GetPropertyPageNames(VARIANT* names)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    return stringArray(names, {IDS_PAGE_INSTRUMENT, IDS_PAGE_ATTACHMENT});
}

HRESULT CVantorControl::GetPropertyPage(long page, IUnknown** out)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // An unknown page number and a page object that does not exist end alike, in E_NOTIMPL with
    // *out null. No reference is added for the caller.
    IUnknown* object = page == 0 ? m_instrumentPage : page == 1 ? m_attachmentPage : nullptr;
    if (!object)
        return E_NOTIMPL;
    *out = object; // the driver keeps ownership
    return S_OK;
}

HRESULT CVantorControl::GetSamplingInterval(int* index)
{
    return readStored(index, m_samplingIndex);
}

HRESULT CVantorControl::GetSamplingIntervalList(VARIANT* texts)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    QStringList list;
    // Entries are hundredths, and those below 0.1 need the second decimal: 5 gives "0.05", while
    // 50 gives "0.5".
    for (unsigned entry : m_samplingIntervals)
        list << QString::asprintf(entry <= 9 ? "%.2f" : "%.1f", entry * 0.01);
    return textArray(texts, list);
}

HRESULT CVantorControl::GetScanSpeed(int* index)
{
    return readStored(index, m_scanSpeed);
}

HRESULT CVantorControl::GetScanSpeedList(VARIANT* names)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    return stringArray(names, {IDS_SCAN_SPEED_FAST, IDS_SCAN_SPEED_MEDIUM, IDS_SCAN_SPEED_SLOW, IDS_SCAN_SPEED_VERY_SLOW});
}

HRESULT CVantorControl::GetTimeInterval(double* seconds)
{
    // Times are stored as whole tenths of a second, so 25 is returned as 2.5.
    return readStored(seconds, m_device.settings().timeInterval * 0.1);
}

HRESULT CVantorControl::GetMinTimeInterval(double* seconds)
{
    return readStored(seconds, MinTimeInterval);
}

HRESULT CVantorControl::GetMeasurementTime(double* seconds)
{
    return readStored(seconds, m_device.settings().measurementTime * 0.1);
}

HRESULT CVantorControl::SetMeasurementMode(int mode)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    switch (mode) {
    case 0:
    case 1:
        // Choosing a real mode ends Tc reading. The mode is kept both here and in the device, and
        // the two must stay equal.
        m_device.setTcReading(false);
        m_measurementMode = mode;
        m_device.setMeasurementMode(mode);
        markChanged();
        return S_OK;
    // Modes 2 and -1 only switch the device's Tc reading on and off. The measurement mode stays as
    // it was, and both return E_INVALIDARG although the switch has taken effect.
    case 2:
        m_device.setTcReading(true);
        return E_INVALIDARG;
    case -1:
        m_device.setTcReading(false);
        return E_INVALIDARG;
    default:
        return E_INVALIDARG;
    }
}

HRESULT CVantorControl::SetLampStatus(long lamp, BOOL on)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    return UVCom::toHResult(m_device.SetLampOn(int(lamp), on != FALSE));
}

HRESULT CVantorControl::Reserved3(void*, void*, void*)
{
    return Reserved(nullptr);
}

HRESULT CVantorControl::SetPhotometricMode(int mode)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    // The four modes follow the order of GetPhotometricModeList.
    if (mode < 0 || mode > 3)
        return E_INVALIDARG;
    m_device.settings().photometricMode = mode;
    markChanged();
    return S_OK;
}

HRESULT CVantorControl::ApplySettings()
{
    ENTER_SLOT(m_gate, NeedInitialised);
    return sendSettingsLocked();
}

// For callers that are not inside a slot: it takes the gate itself, where ApplySettings has
// already entered through ENTER_SLOT.
HRESULT CVantorControl::sendSettings()
{
    const DriverGate::Hold hold(m_gate);
    return sendSettingsLocked();
}

// The caller must hold the gate. Deriving comes first because some choices, such as the scan
// speed, live only in the driver's members until then; without it the device would be sent the old
// values.
HRESULT CVantorControl::sendSettingsLocked()
{
    deriveSettings();
    return UVCom::toHResult(m_device.ApplySettings());
}

void CVantorControl::deriveSettings()
{
    CVantorDevice::Settings& s = m_device.settings();
    // With an index outside the list, or an empty list, the interval already in the settings is
    // kept.
    if (m_samplingIndex >= 0 && m_samplingIndex < int(m_samplingIntervals.size()))
        s.samplingInterval = int(m_samplingIntervals[size_t(m_samplingIndex)]);
    // The inverse flag matters for the beam mode only in single beam: 0 without single beam, 1
    // with it, 2 with it and the inverse. sampleReferenceData follows the flag in either case.
    s.beamMode = !m_singleBeam ? 0 : m_srInverse ? 2 : 1;
    s.sampleReferenceData = m_srInverse ? 1 : 0;
    if (m_scanSpeed >= 0 && m_scanSpeed < int(std::size(AccumulationOfSpeed)))
        s.accumulation = AccumulationOfSpeed[m_scanSpeed];
}

CVantorDevice::Settings CVantorControl::settingsCopy() const
{
    // The copy is made under the gate, so the caller can read it at leisure without seeing a
    // half-made change.
    const DriverGate::Hold hold(m_gate);
    return m_device.settings();
}

void CVantorControl::takeInstrumentSettings(const std::function<void(CVantorDevice::Settings&)>& change,
                                            bool singleBeam, bool srInverse)
{
    const DriverGate::Hold hold(m_gate);
    // The callback edits the live settings with the gate held. deriveSettings runs after it, so
    // beamMode and sampleReferenceData come from the two flags, and the interval and accumulation
    // from valid stored indexes, whatever the callback wrote there.
    change(m_device.settings());
    m_singleBeam = singleBeam;
    m_srInverse = srInverse;
    deriveSettings();
    markChanged();
}

void CVantorControl::setReferenceDetectorUnit(int unit)
{
    const DriverGate::Hold hold(m_gate);
    m_device.settings().referenceDetectorUnit = unit;
    markChanged();
}

HRESULT CVantorControl::SetSamplingInterval(int index)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    // The default is put in before the range test, so a default that does not fit the list is
    // refused like any other index.
    if (index == -1)
        index = m_defaultSamplingIndex;
    if (index < 0 || index >= int(m_samplingIntervals.size()))
        return E_INVALIDARG;
    m_samplingIndex = index;
    // The interval is stored along with its index because StartBaselineCorrection reads its step
    // straight from the settings, without deriving them first.
    m_device.settings().samplingInterval = int(m_samplingIntervals[size_t(index)]);
    markChanged();
    return S_OK;
}

HRESULT CVantorControl::SetScanSpeed(int index)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    if (index == -1)
        index = m_defaultScanSpeed;
    if (index < 0 || index > 3)
        return E_INVALIDARG;
    // Only the index changes here; the accumulation in the settings follows at the next
    // deriveSettings.
    m_scanSpeed = index;
    markChanged();
    return S_OK;
}

HRESULT CVantorControl::SetTimeInterval(double seconds)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    // The cast cuts off anything finer than a tenth: 2.57 s is stored as 25 and read back as 2.5.
    m_device.settings().timeInterval = int(seconds * 10.0);
    markChanged();
    return S_OK;
}

HRESULT CVantorControl::SetMeasurementTime(double seconds)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    // Stored in tenths like the interval, so 60 s becomes 600.
    m_device.settings().measurementTime = int(seconds * 10.0);
    markChanged();
    return S_OK;
}

} // namespace UVCom
