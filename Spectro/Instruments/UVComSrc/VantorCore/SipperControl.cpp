// The driver's sipper interface: the sipper pump and the syringe sipper, the sip-and-rinse cycle
// that a measurement module steps, the auto sample changer's withSignals, the sipper key lamp and the
// start switch with its lamp.
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"

#include "Spectro/Instruments/UVComSrc/Shared/DriverText.h"

#include <cmath>
#include <thread>

namespace UVCom {

using namespace VantorIds;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int PumpSpeedCodes[3] = {10, 5, 2};                 // Fast, Medium, Slow
constexpr int SyringeSpeedCodes[5] = {120, 60, 30, 20, 10};   // hundredths of a ml per second
constexpr int MaxPumpSeconds = 64;
constexpr int MaxSyringeAmount = 1000; // hundredths of a millilitre
// The key is read this often while the driver waits for its release.
constexpr auto KeyPollInterval = std::chrono::milliseconds(50);
constexpr auto WaitSlice = std::chrono::milliseconds(20);

// Sequence results that the measurement modules read.
constexpr long StepRinsing = 2, StepRinsesDone = 10, StepSipped = 1, StepPurged = 4;

bool isSipper(int attachment)
{
    return attachment == AttachSipper || attachment == AttachSyringeSipper;
}

} // namespace

// ---- Steps ------------------------------------------------------------------------------------

HRESULT CVantorControl::pumpOperation(int speed, int seconds)
{
    if (speed < 0 || speed > 2)
        return E_INVALIDARG;
    return toHResult(
        m_device.ControlSipper(PumpSpeedCodes[speed], std::abs(seconds) * 10, seconds < 0 ? 1 : 0));
}

HRESULT CVantorControl::syringeOperation(int speed, int operation, int amount)
{
    if (speed < 0 || speed > 4)
        return E_INVALIDARG;
    const int code = SyringeSpeedCodes[speed];
    switch (operation) {
    case 0:
        return toHResult(m_device.InitializeSyringeSipper());
    case 1:
        return toHResult(m_device.ControlSyringeSipper(code, amount, 0)); // draw
    case 2:
        return toHResult(m_device.ControlSyringeSipper(code, -amount, 1)); // to the drain
    case 3:
        return toHResult(m_device.ControlSyringeSipper(code, -amount, 0)); // back to the sample
    default: return E_INVALIDARG;
    }
}

HRESULT CVantorControl::PumpSipper(int speed, int seconds)
{
    const DriverGate::Hold hold(m_gate);
    return pumpOperation(speed, seconds);
}

HRESULT CVantorControl::DriveSyringe(int speed, int operation, int amount)
{
    const DriverGate::Hold hold(m_gate);
    return syringeOperation(speed, operation, amount);
}

bool CVantorControl::waitUntil(Clock::time_point start, int ms)
{
    const auto end = start + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        if (m_stopPump)
            return false;
        std::this_thread::sleep_for(std::min<Clock::duration>(WaitSlice, end - Clock::now()));
    }
    return true;
}

HRESULT CVantorControl::waitKeyReleased()
{
    // Bounded by the link's time-out and ended by StopPump: a key that never reads released
    // must not hold the driver.
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_device.waitTimeoutMs());
    for (;;) {
        int pressed = 0;
        if (HRESULT hr = toHResult(m_device.GetSipperKey(), &pressed); FAILED(hr))
            return hr;
        if (pressed == 0)
            return S_OK;
        if (m_stopPump)
            return E_ABORT;
        if (Clock::now() >= deadline)
            return INSTR_E_TIMEOUT;
        std::this_thread::sleep_for(KeyPollInterval);
    }
}

HRESULT CVantorControl::sipStep(bool withSignals)
{
    if (withSignals)
        if (HRESULT hr = toHResult(m_device.SetSampleChangerSignal(0)); FAILED(hr))
            return hr;
    if (m_attachment == AttachSyringeSipper) {
        const SyringeParameters& y = m_syringe;
        if (HRESULT hr = syringeOperation(y.speed, 1, y.sipVolume); FAILED(hr))
            return hr;
        return waitUntil(Clock::now(), y.dwellTime * 1000) ? S_OK : E_ABORT;
    }
    const SipperParameters& p = m_sipper;
    if (HRESULT hr = pumpOperation(p.speed, p.sipTime); FAILED(hr))
        return hr;
    const auto pumped = Clock::now();
    if (p.sampleRecovery)
        return waitUntil(pumped, p.dwellTime * 1000) ? S_OK : E_ABORT;
    if (withSignals)
        if (HRESULT hr = toHResult(m_device.SetSampleChangerSignal(1)); FAILED(hr))
            return hr;
    if (HRESULT hr = waitKeyReleased(); FAILED(hr))
        return hr;
    return waitUntil(pumped, p.dwellTime * 1000) ? S_OK : E_ABORT;
}

HRESULT CVantorControl::purgeStep(bool withSignals)
{
    auto signalAndKey = [this, withSignals]() -> HRESULT {
        if (!withSignals)
            return S_OK;
        if (HRESULT hr = toHResult(m_device.SetSampleChangerSignal(1)); FAILED(hr))
            return hr;
        return waitKeyReleased();
    };
    HRESULT hr = S_OK;
    if (m_attachment == AttachSyringeSipper) {
        const SyringeParameters& y = m_syringe;
        hr = syringeOperation(y.speed, y.sampleRecovery ? 3 : 2, y.sipVolume);
        if (SUCCEEDED(hr))
            hr = signalAndKey();
        if (SUCCEEDED(hr) && !y.sampleRecovery) {
            hr = syringeOperation(y.speed, 1, y.purgeVolume);
            if (SUCCEEDED(hr))
                hr = syringeOperation(y.speed, 2, y.purgeVolume);
        }
    } else if (m_sipper.sampleRecovery) {
        hr = pumpOperation(m_sipper.speed, -m_sipper.purgeTime);
        if (SUCCEEDED(hr))
            hr = signalAndKey();
    } else {
        hr = pumpOperation(m_sipper.speed, m_sipper.purgeTime);
    }
    if (SUCCEEDED(hr) && withSignals)
        hr = toHResult(m_device.SetSampleChangerSignal(2));
    return hr;
}

HRESULT CVantorControl::sipperOperation(long operation, BOOL flag)
{
    const bool syringe = m_attachment == AttachSyringeSipper;
    if (operation == 4) {
        m_cycleCounter = 0;
        m_sequenceState = 0;
        return syringe ? toHResult(m_device.SetSipperLED(TRUE)) : S_OK;
    }
    if (operation < 1 || operation > 3)
        return E_INVALIDARG;
    if (!isSipper(m_attachment))
        return INSTR_E_NO_ACCESSORY;
    // The syringe's key lamp is off while it works, and stays off after a failure.
    if (syringe)
        if (HRESULT hr = toHResult(m_device.SetSipperLED(FALSE)); FAILED(hr))
            return hr;
    HRESULT hr = S_OK;
    if (operation == 1 || operation == 2)
        hr = sipStep(true);
    if (SUCCEEDED(hr) && (operation == 2 || operation == 3))
        hr = purgeStep(true);
    if (SUCCEEDED(hr) && syringe && !(operation == 1 && flag))
        hr = toHResult(m_device.SetSipperLED(TRUE));
    return hr;
}

// ---- ISpectroInstrumentSipper -----------------------------------------------------------------

HRESULT CVantorControl::ControlAutoSampleChanger(long signal)
{
    ENTER_SLOT(m_gate, NeedNothing);
    static constexpr int Signals[3] = {1, 0, 2};
    if (signal < 0 || signal > 2)
        return E_INVALIDARG;
    return toHResult(m_device.SetSampleChangerSignal(Signals[signal]));
}

HRESULT CVantorControl::DrivePump(long speed, long direction, double amount)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    m_stopPump = false;
    if (m_attachment == AttachSipper) {
        if (speed < 0 || speed > 2 || direction < 0 || direction > 1 || !(amount >= 0 && amount <= MaxPumpSeconds))
            return E_INVALIDARG;
        const int seconds = int(amount);
        return pumpOperation(int(speed), direction == 1 ? -seconds : seconds);
    }
    if (m_attachment == AttachSyringeSipper) {
        if (speed < 0 || speed > 4 || direction < 0 || direction > 3 || !(amount >= 0 && amount <= 10.0))
            return E_INVALIDARG;
        const int hundredths = std::min(int(amount * 100.0), MaxSyringeAmount);
        if (HRESULT hr = toHResult(m_device.SetSipperLED(FALSE)); FAILED(hr))
            return hr;
        const HRESULT hr = syringeOperation(int(speed), int(direction), hundredths);
        if (FAILED(hr))
            return hr;
        return toHResult(m_device.SetSipperLED(TRUE));
    }
    return INSTR_E_NO_ACCESSORY;
}

HRESULT CVantorControl::AdvanceSipperSequence(long* state, long parameter)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    if (!state)
        return E_INVALIDARG;
    if (m_attachment == AttachXYStage)
        return m_xyRun.Advance(state);
    if (!isSipper(m_attachment)) {
        *state = StepSipped;
        return S_OK;
    }
    m_stopPump = false;
    const int rinses = m_attachment == AttachSipper ? m_sipper.rinseCount : m_syringe.rinseCount;
    if (m_sequenceState == 0 && m_cycleCounter < rinses) {
        if (HRESULT hr = sipperOperation(2, FALSE); FAILED(hr))
            return hr;
        ++m_cycleCounter;
        if (m_cycleCounter < rinses) {
            *state = StepRinsing;
        } else {
            *state = StepRinsesDone;
            m_sequenceState = 1;
        }
        return S_OK;
    }
    if (m_sequenceState == 0 || m_sequenceState == 1) {
        if (HRESULT hr = sipperOperation(1, parameter ? TRUE : FALSE); FAILED(hr))
            return hr;
        *state = StepSipped;
        m_sequenceState = 2;
        return S_OK;
    }
    if (HRESULT hr = sipperOperation(3, FALSE); FAILED(hr))
        return hr;
    if (HRESULT hr = sipperOperation(4, FALSE); FAILED(hr))
        return hr;
    *state = StepPurged;
    return S_OK;
}

HRESULT CVantorControl::ExecuteSipperOperation(long operation, BOOL flag)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    m_stopPump = false;
    return sipperOperation(operation, flag);
}

HRESULT CVantorControl::GetSipperSequenceStatus(long* state, long* remaining)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    if (!state || !remaining)
        return E_INVALIDARG;
    *remaining = 0;
    if (m_attachment == AttachXYStage) {
        static constexpr long StageStates[3] = {StepRinsing, StepSipped, StepPurged};
        *state = StageStates[std::clamp(m_sequenceState, 0, 2)];
        return S_OK;
    }
    if (!isSipper(m_attachment)) {
        *state = StepSipped;
        return S_OK;
    }
    const int rinses = m_attachment == AttachSipper ? m_sipper.rinseCount : m_syringe.rinseCount;
    switch (m_sequenceState) {
    case 0:
        *remaining = rinses - m_cycleCounter;
        *state = m_cycleCounter < rinses ? StepRinsing : StepSipped;
        break;
    case 1:
        *state = StepSipped;
        break;
    default:
        *state = StepPurged;
        break;
    }
    return S_OK;
}

HRESULT CVantorControl::GetSipperOperationList(VARIANT* names)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    QStringList list;
    if (m_attachment == AttachSipper)
        list = {vantorString(IDS_SIPPER_SIP), vantorString(IDS_SIPPER_RECOVER)};
    else if (m_attachment == AttachSyringeSipper)
        list = {vantorString(IDS_SIPPER_INITIALIZE), vantorString(IDS_SIPPER_SIP), vantorString(IDS_SIPPER_PURGE), vantorString(IDS_SIPPER_RECOVER)};
    else
        return INSTR_E_NO_ACCESSORY;
    return textArray(names, list);
}

HRESULT CVantorControl::GetPumpSpeedList(VARIANT* texts)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    QStringList list;
    if (m_attachment == AttachSipper)
        list = {vantorString(IDS_PUMP_SPEED_FAST), vantorString(IDS_PUMP_SPEED_MEDIUM), vantorString(IDS_PUMP_SPEED_SLOW)};
    else if (m_attachment == AttachSyringeSipper)
        for (UINT id = IDS_SYRINGE_SPEED_1_2; id <= IDS_SYRINGE_SPEED_0_1; ++id)
            list << vantorString(id);
    else
        return INSTR_E_NO_ACCESSORY;
    return textArray(texts, list);
}

HRESULT CVantorControl::GetStartKeyStatus(BOOL* pressed)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    if (!pressed)
        return E_INVALIDARG;
    if (m_attachment == AttachXYStage)
        return m_xyRun.GetStartKeyStatus(pressed);
    int key = 0;
    if (HRESULT hr = toHResult(m_device.GetSipperKey(), &key); FAILED(hr))
        return hr;
    *pressed = key != 0 ? TRUE : FALSE;
    // The lamp is lit while the driver waits for the key and goes out at a press.
    if (key != 0 && m_startSwitchLampLit) {
        if (HRESULT hr = toHResult(m_device.SetStartSwitchLED(FALSE)); FAILED(hr))
            return hr;
        m_startSwitchLampLit = false;
    } else if (key == 0 && !m_startSwitchLampLit) {
        if (HRESULT hr = toHResult(m_device.SetStartSwitchLED(TRUE)); FAILED(hr))
            return hr;
        m_startSwitchLampLit = true;
    }
    return S_OK;
}

HRESULT CVantorControl::IsSipperAttached(BOOL* attached)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (!attached)
        return E_INVALIDARG;
    *attached = isSipper(m_attachment) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorControl::StopPump()
{
    // Ends a key or dwell wait of another caller first: the waits give the lock back then.
    m_stopPump = true;
    ENTER_SLOT(m_gate, NeedNothing);
    m_stopPump = false;
    if (m_attachment != AttachSyringeSipper)
        return S_OK;
    if (HRESULT hr = toHResult(m_device.SetSipperLED(FALSE)); FAILED(hr))
        return hr;
    if (HRESULT hr = syringeOperation(m_syringe.speed, 0, 0); FAILED(hr))
        return hr;
    return toHResult(m_device.SetSipperLED(TRUE));
}

HRESULT CVantorControl::GetSipperType(long* type)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (!type)
        return S_OK;
    switch (m_attachment) {
    case AttachSipper: *type = 2; return S_OK;
    case AttachSyringeSipper: *type = 1; return S_OK;
    default: *type = -1; return E_FAIL; // no sipper: a failure, as the modules read it
    }
}

} // namespace UVCom
