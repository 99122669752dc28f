// CUVControl's sipper and syringe sipper: sequences, pump strokes, the start key and the LED.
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

// The start key is read this often while a sip or rinse waits for its release; the wait ends after
// the link's time-out ("Timeout" of cmdlink32.ini, 60 s when missing).
constexpr DWORD KeyPollMs = 50;
constexpr int DefaultLinkTimeoutMs = 60000;

} // namespace

using namespace SerialSlots;

// ---- Sipper ---------------------------------------------------------------------------------

bool isSipper(int accessory)
{
    return accessory == Sipper || accessory == SyringeSipper;
}

int CUVControl::rinseCount() const
{
    return m_accessory == SyringeSipper ? m_syringeRinseCount : m_sipperRinseCount;
}

HRESULT CUVControl::sipperLed(bool on)
{
    if (HRESULT hr = needLinkIdle(); FAILED(hr))
        return hr;
    return ControlUVSipper2LED(m_link, on ? TRUE : FALSE) ? S_OK : failAndDisconnect();
}

HRESULT CUVControl::autoSampleSignal(int signal)
{
    if (HRESULT hr = needLinkIdle(); FAILED(hr))
        return hr;
    return ControlUVAutoSampleChanger(m_link, BYTE(signal)) ? S_OK : failAndDisconnect();
}

// One stroke of the syringe pump (mode 0 initialise, 1 sip, 2 purge, 3 return, 4 reset), checked
// against the syringe's initialised state before and after.
HRESULT CUVControl::syringeCommand(int speed, int mode, int amount)
{
    if (speed < 0 || speed > 4 || mode < 0 || mode > 4 || amount < 0 || amount > 1000)
        return E_INVALIDARG;
    if (HRESULT hr = needLinkIdle(); FAILED(hr))
        return hr;
    int level = 0;
    if (HRESULT hr = commandLevel(&level); FAILED(hr))
        return hr;
    if (level < 2)
        return INSTR_E_TYPE; // the basic command set has no syringe sipper
    int initialized = 0;
    if (!IsUVSipper2Initialized(m_link, &initialized))
        return failAndDisconnect();
    if (!initialized && mode != 0 && mode != 4)
        return E_INVALIDARG;
    if (!ControlUVSipper2(m_link, BYTE(speed), BYTE(mode), WORD(amount)) || !IsUVSipper2Initialized(m_link, &initialized))
        return failAndDisconnect();
    if (mode == 4)
        return initialized ? INSTR_E_HARDWARE : S_OK;
    return initialized ? S_OK : E_INVALIDARG;
}

HRESULT CUVControl::dwell(DWORD ms)
{
    // WaitMilliseconds in slices, so that StopPump ends it.
    const DWORD start = Platform::Timer::GetTickCount();
    for (;;) {
        if (m_pumpStop.load())
            return E_ABORT;
        const DWORD passed = DWORD(Platform::Timer::GetTickCount() - start);
        if (passed >= ms)
            return S_OK;
        WaitMilliseconds(std::min<DWORD>(KeyPollMs, ms - passed));
    }
}

HRESULT CUVControl::waitKeyRelease()
{
    const int configured = Platform::Profile::getInt(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                                     DefaultLinkTimeoutMs, QStringLiteral("cmdlink32.ini"));
    const DWORD limit = DWORD(std::max(configured, 0));
    const DWORD start = Platform::Timer::GetTickCount();
    for (;;) {
        BYTE key = 0;
        if (!GetUVSipperKeyStatus(m_link, &key))
            return failAndDisconnect();
        if (key == 0)
            return S_OK;
        if (m_pumpStop.load())
            return E_ABORT;
        if (DWORD(Platform::Timer::GetTickCount() - start) >= limit)
            return INSTR_E_TIMEOUT; // the key was never released; the link itself is fine
        WaitMilliseconds(KeyPollMs);
    }
}

HRESULT CUVControl::sip(bool autoSampler)
{
    if (autoSampler)
        if (HRESULT hr = autoSampleSignal(1); FAILED(hr))
            return hr;
    if (m_accessory == SyringeSipper) {
        if (HRESULT hr = syringeCommand(m_syringeSpeed, 1, m_syringeSipVolume); FAILED(hr))
            return hr;
        return dwell(DWORD(std::max(m_syringeDwell, 0)) * 1000);
    }
    if (!ControlUVSipper(m_link, BYTE(m_sipperSpeed), m_sipTime))
        return failAndDisconnect();
    const DWORD pumped = Platform::Timer::GetTickCount();
    const DWORD dwellMs = DWORD(std::max(m_sipperDwell, 0)) * 1000;
    if (m_sipperSampleReturn)
        return dwell(dwellMs);
    if (autoSampler) {
        if (HRESULT hr = autoSampleSignal(0); FAILED(hr))
            return hr;
        if (HRESULT hr = waitKeyRelease(); FAILED(hr))
            return hr;
    }
    const DWORD passed = DWORD(Platform::Timer::GetTickCount() - pumped);
    return passed < dwellMs ? dwell(dwellMs - passed) : S_OK;
}

HRESULT CUVControl::rinse(bool autoSampler)
{
    HRESULT hr = S_OK;
    if (m_accessory == SyringeSipper) {
        hr = syringeCommand(m_syringeSpeed, m_syringeSampleReturn ? 3 : 2, m_syringeSipVolume);
        if (SUCCEEDED(hr) && autoSampler) {
            hr = autoSampleSignal(0);
            if (SUCCEEDED(hr))
                hr = waitKeyRelease();
        }
        if (SUCCEEDED(hr) && !m_syringeSampleReturn) {
            hr = syringeCommand(m_syringeSpeed, 1, m_syringeRinseVolume);
            if (SUCCEEDED(hr))
                hr = syringeCommand(m_syringeSpeed, 2, m_syringeRinseVolume);
        }
    } else if (m_sipperSampleReturn) {
        if (!ControlUVSipper(m_link, BYTE(m_sipperSpeed), -m_rinseTime))
            return failAndDisconnect();
        if (autoSampler) {
            hr = autoSampleSignal(0);
            if (SUCCEEDED(hr))
                hr = waitKeyRelease();
        }
    } else if (!ControlUVSipper(m_link, BYTE(m_sipperSpeed), m_rinseTime)) {
        return failAndDisconnect();
    }
    if (SUCCEEDED(hr) && autoSampler)
        hr = autoSampleSignal(2);
    return hr;
}

HRESULT CUVControl::sipperOperation(long operation, bool flag)
{
    const bool syringe = m_accessory == SyringeSipper;
    if (operation == 4) {
        m_rinseCounter = 0;
        m_sequenceState = 0;
        return syringe ? sipperLed(true) : S_OK;
    }
    if (HRESULT hr = needLinkIdle(); FAILED(hr))
        return hr;
    m_pumpStop = false;
    if (syringe)
        if (HRESULT hr = sipperLed(false); FAILED(hr))
            return hr;
    HRESULT hr = S_OK;
    if (operation != 3)
        hr = sip(flag);
    if (SUCCEEDED(hr) && operation != 1)
        hr = rinse(flag);
    // The syringe's LED is lit again after the operation (a single sip for an auto sampler leaves
    // it dark), also after a failure that left the link up.
    if (syringe && m_state == Idle && !(operation == 1 && flag)) {
        const HRESULT led = sipperLed(true);
        if (SUCCEEDED(hr))
            hr = led;
    }
    return hr;
}

HRESULT CUVControl::ControlAutoSampleChanger(long signal)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (signal < 0 || signal > 2)
        return E_INVALIDARG;
    return autoSampleSignal(int(signal));
}

HRESULT CUVControl::DrivePump(long speed, long direction, double amount)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (m_accessory == SyringeSipper) {
        const double volume = std::trunc(amount * 100.0); // hundredths of a millilitre
        if (speed < 0 || speed > 4 || direction < 0 || direction > 4 || !(volume >= 0 && volume <= 1000))
            return E_INVALIDARG;
        HRESULT hr = sipperLed(false);
        if (SUCCEEDED(hr))
            hr = syringeCommand(int(speed), int(direction), int(volume));
        if (SUCCEEDED(hr))
            hr = sipperLed(true);
        return hr;
    }
    if (m_accessory == Sipper) {
        const double seconds = std::trunc(amount);
        if (speed < 0 || speed > 2 || direction < 0 || direction > 1 || !(seconds >= 0 && seconds <= 64))
            return E_INVALIDARG;
        if (HRESULT hr = needLinkIdle(); FAILED(hr))
            return hr;
        return ControlUVSipper(m_link, BYTE(speed), direction == 1 ? -int(seconds) : int(seconds))
                   ? S_OK
                   : failAndDisconnect();
    }
    return INSTR_E_NO_ACCESSORY;
}

HRESULT CUVControl::ExecuteSipperOperation(long operation, BOOL flag)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (operation < 1 || operation > 4)
        return E_INVALIDARG;
    if (!isSipper(m_accessory))
        return INSTR_E_NO_ACCESSORY;
    return sipperOperation(operation, flag != FALSE);
}

HRESULT CUVControl::AdvanceSipperSequence(long* state, long parameter)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (!state)
        return E_INVALIDARG;
    if (!isSipper(m_accessory))
        return INSTR_E_NO_ACCESSORY;
    const bool flag = parameter != 0;
    const int rinses = rinseCount();
    if (m_sequenceState == 0 && m_rinseCounter < rinses) {
        if (HRESULT hr = sipperOperation(2, flag); FAILED(hr))
            return hr;
        if (++m_rinseCounter < rinses) {
            *state = 2;
        } else {
            *state = 10;
            m_sequenceState = 1;
        }
        return S_OK;
    }
    if (m_sequenceState == 2) {
        if (HRESULT hr = sipperOperation(3, flag); FAILED(hr))
            return hr;
        *state = 4;
        return sipperOperation(4, flag);
    }
    if (HRESULT hr = sipperOperation(1, flag); FAILED(hr))
        return hr;
    m_sequenceState = 2;
    *state = 1;
    return S_OK;
}

HRESULT CUVControl::GetSipperSequenceStatus(long* state, long* remaining)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (!state || !remaining)
        return E_INVALIDARG;
    if (!isSipper(m_accessory))
        return INSTR_E_NO_ACCESSORY;
    *remaining = 0;
    const int rinses = rinseCount();
    switch (m_sequenceState) {
    case 0:
        if (m_rinseCounter < rinses) {
            *remaining = rinses - m_rinseCounter;
            *state = 2;
        } else {
            *state = 1;
        }
        break;
    case 1:
        *state = 1;
        break;
    default:
        *state = 4;
    }
    return S_OK;
}

HRESULT CUVControl::GetSipperOperationList(VARIANT* names)
{
    if (m_accessory == SyringeSipper)
        return stringArray(names, {IDS_SIPPER_INITIALIZE, IDS_SIPPER_SIP, IDS_SIPPER_PURGE, IDS_SIPPER_RECOVER, IDS_SIPPER_RESET}, m_classId);
    if (m_accessory == Sipper)
        return stringArray(names, {IDS_SIPPER_SIP, IDS_SIPPER_RECOVER}, m_classId);
    return INSTR_E_NO_ACCESSORY;
}

HRESULT CUVControl::GetPumpSpeedList(VARIANT* texts)
{
    if (m_accessory == SyringeSipper)
        return stringArray(texts, {IDS_SYRINGE_SPEED_1_2, IDS_SYRINGE_SPEED_0_6, IDS_SYRINGE_SPEED_0_3, IDS_SYRINGE_SPEED_0_2, IDS_SYRINGE_SPEED_0_1}, m_classId);
    if (m_accessory == Sipper)
        return stringArray(texts, {IDS_PUMP_SPEED_FAST, IDS_PUMP_SPEED_MEDIUM, IDS_PUMP_SPEED_SLOW}, m_classId);
    return INSTR_E_NO_ACCESSORY;
}

HRESULT CUVControl::GetStartKeyStatus(BOOL* pressed)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (!pressed)
        return E_INVALIDARG;
    if (!isSipper(m_accessory)) {
        *pressed = -1;
        return INSTR_E_NO_ACCESSORY;
    }
    if (HRESULT hr = needLinkIdle(); FAILED(hr))
        return hr;
    BYTE key = 0;
    if (!GetUVSipperKeyStatus(m_link, &key))
        return failAndDisconnect();
    *pressed = key ? TRUE : FALSE;
    return S_OK;
}

HRESULT CUVControl::IsSipperAttached(BOOL* attached)
{
    if (attached)
        *attached = isSipper(m_accessory) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CUVControl::StopPump()
{
    m_pumpStop = true; // a sip or rinse that holds the object ends its wait now
    ENTER_SLOT(m_gate, NeedNothing);
    if (m_accessory != SyringeSipper)
        return S_OK;
    HRESULT hr = sipperLed(false);
    if (SUCCEEDED(hr))
        hr = syringeCommand(0, 0, 0);
    if (SUCCEEDED(hr))
        hr = sipperLed(true);
    return hr;
}

HRESULT CUVControl::GetSipperType(long* type)
{
    const long value = m_accessory == Sipper ? 2 : m_accessory == SyringeSipper ? 1 : -1;
    if (type)
        *type = value;
    return value > 0 ? S_OK : E_FAIL;
}

} // namespace UVCom
