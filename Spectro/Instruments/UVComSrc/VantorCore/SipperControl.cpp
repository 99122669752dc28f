// The driver's sipper interface: the sipper and syringe sipper through the sip-and-rinse cycle
// (SipperCycle.h), the X-Y stage's sequence run (XYSequenceRun.h), the auto sample changer's
// signals, the lists the modules show, the start switch with its lamp.
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"

#include "Spectro/Instruments/UVComSrc/Shared/DriverText.h"

#include <algorithm>

namespace UVCom {

using namespace VantorIds;

// Takes the gate itself and hands the call straight to the cycle. Negative seconds run the pump in
// reverse. Unlike DrivePump, it does not clear a pending stop request.
HRESULT CVantorControl::PumpSipper(int speed, int seconds)
{
    const DriverGate::Hold hold(m_gate);
    return m_sipperCycle.pump(speed, seconds);
}

// The amount is in hundredths of a millilitre, and neither this method nor the cycle's
// driveSyringe limits it; only DrivePump's path checks the volume.
HRESULT CVantorControl::DriveSyringe(int speed, int operation, int amount)
{
    const DriverGate::Hold hold(m_gate);
    return m_sipperCycle.driveSyringe(speed, operation, amount);
}

// ---- ISpectroInstrumentSipper -----------------------------------------------------------------

HRESULT CVantorControl::ControlAutoSampleChanger(long signal)
{
    ENTER_SLOT(m_gate, NeedNothing);
    // Callers number the first two signals the other way round from the device: 0 goes out as 1, 1
    // as 0, and 2 stays 2. The cycle's own steps use the device's numbers directly.
    static constexpr int Signals[3] = {1, 0, 2};
    if (signal < 0 || signal > 2)
        return E_INVALIDARG;
    return toHResult(m_device.SetSampleChangerSignal(Signals[signal]));
}

// The amount's unit depends on the attachment: whole seconds of pumping for the sipper,
// millilitres for the syringe sipper.
HRESULT CVantorControl::DrivePump(long speed, long direction, double amount)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    return m_sipperCycle.drive(speed, direction, amount);
}

// Each call does one step of the sequence and blocks until that step is finished. The caller
// repeats the call and follows the state it gets back.
HRESULT CVantorControl::AdvanceSipperSequence(long* state, long parameter)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    if (!state)
        return E_INVALIDARG;
    // The stage must be asked first: attached() knows only the two sippers, so a stage would
    // otherwise be reported as sipped without its run moving on.
    if (m_attachment == AttachXYStage)
        return m_xyRun.Advance(state);
    if (!m_sipperCycle.attached()) {
        *state = CSipperCycle::StepSipped;
        return S_OK;
    }
    return m_sipperCycle.advance(state, parameter);
}

// Operation 1 sips, 2 sips and purges, 3 purges and 4 starts the sequence again. The flag matters
// only for operation 1 on the syringe sipper, where it leaves the key lamp off.
HRESULT CVantorControl::ExecuteSipperOperation(long operation, BOOL flag)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    return m_sipperCycle.operation(operation, flag);
}

HRESULT CVantorControl::GetSipperSequenceStatus(long* state, long* remaining)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    if (!state || !remaining)
        return E_INVALIDARG;
    *remaining = 0;
    if (m_attachment == AttachXYStage) {
        // The stage's state 0 reads as rinsing, 1 as sipped, 2 as purged. The clamp keeps the
        // index inside the table for a state beyond these.
        static constexpr long StageStates[3] = {CSipperCycle::StepRinsing, CSipperCycle::StepSipped,
                                                CSipperCycle::StepPurged};
        *state = StageStates[std::clamp(m_sequenceState, 0, 2)];
        return S_OK;
    }
    if (!m_sipperCycle.attached()) {
        *state = CSipperCycle::StepSipped;
        return S_OK;
    }
    // The cycle writes the remaining count only while rinses may be due, so the zero set above is
    // the answer in its later states.
    m_sipperCycle.status(state, remaining);
    return S_OK;
}

// The position of a text is the direction DrivePump expects: for the sipper 0 sips and 1 recovers,
// for the syringe 0 to 3 are initialize, sip, purge and recover. Reordering a list would change
// what a choice does.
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

// Meant to be polled: each call reads the key and sends a lamp command only when the lamp has to
// change, so repeated calls with the same key state cost one command.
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
        // Noted only after the command succeeded, so a failed one is tried again at the next poll.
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
    *attached = m_sipperCycle.attached() ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorControl::StopPump()
{
    // Ends a key or dwell wait of another caller first: the waits give the lock back then.
    m_sipperCycle.requestStop();
    // Entered only after the stop request: the waiting call holds the lock, and entering first
    // would mean sitting out its whole wait.
    ENTER_SLOT(m_gate, NeedNothing);
    // The interrupted wait is over once the lock is held here, so the request has done its work;
    // left standing, it could end a later wait.
    m_sipperCycle.clearStop();
    return m_sipperCycle.stopSyringe();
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
