// CUVControl's sipper slots: the checks of the interface; the sipper itself is CSerialSipper.
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControlSlots.h"

namespace UVCom {

using namespace SerialSlots;

// Checks the arguments of the sipper slots and passes the work to m_sipper, which does the
// driving. Where a slot checks both, a bad argument is reported before a missing accessory. The
// lists, the type and the attached flag come from the stored accessory setting alone, without
// asking the instrument. StopPump() differs in order: it signals the stop before entering the
// slot.
bool isSipper(int accessory)
{
    return accessory == Sipper || accessory == SyringeSipper;
}

HRESULT CUVControl::ControlAutoSampleChanger(long signal)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (signal < 0 || signal > 2)
        return E_INVALIDARG;
    return m_sipper.autoSampleSignal(int(signal));
}

HRESULT CUVControl::DrivePump(long speed, long direction, double amount)
{
    ENTER_SLOT(m_gate, NeedNothing);
    return m_sipper.drive(speed, direction, amount);
}

HRESULT CUVControl::ExecuteSipperOperation(long operation, BOOL flag)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (operation < 1 || operation > 4)
        return E_INVALIDARG;
    if (!m_sipper.attached())
        return INSTR_E_NO_ACCESSORY;
    // Any non-zero flag counts as true.
    return m_sipper.operation(operation, flag != FALSE);
}

HRESULT CUVControl::AdvanceSipperSequence(long* state, long parameter)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (!state)
        return E_INVALIDARG;
    if (!m_sipper.attached())
        return INSTR_E_NO_ACCESSORY;
    return m_sipper.advance(state, parameter);
}

HRESULT CUVControl::GetSipperSequenceStatus(long* state, long* remaining)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (!state || !remaining)
        return E_INVALIDARG;
    if (!m_sipper.attached())
        return INSTR_E_NO_ACCESSORY;
    m_sipper.status(state, remaining);
    return S_OK;
}

HRESULT CUVControl::GetSipperOperationList(VARIANT* names)
{
    // The syringe sipper offers five operations and the plain sipper two, so the same position can
    // mean different things: position 1 is Sip for the first and Recover for the second.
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
    // Without a sipper the output is set to -1, which is neither TRUE nor FALSE, so a caller that
    // ignores the return code can still tell.
    if (!m_sipper.attached()) {
        *pressed = -1;
        return INSTR_E_NO_ACCESSORY;
    }
    return m_sipper.startKey(pressed);
}

HRESULT CUVControl::IsSipperAttached(BOOL* attached)
{
    // Tells what is configured, not what is plugged in.
    if (attached)
        *attached = isSipper(m_accessory) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CUVControl::StopPump()
{
    m_sipper.requestStop(); // a sip or rinse that holds the object ends its wait now
    ENTER_SLOT(m_gate, NeedNothing);
    return m_sipper.stopSyringe();
}

HRESULT CUVControl::GetSipperType(long* type)
{
    // The output is written, as -1, even when the result is E_FAIL for an accessory that is not a
    // sipper.
    const long value = m_accessory == Sipper ? 2 : m_accessory == SyringeSipper ? 1 : -1;
    if (type)
        *type = value;
    return value > 0 ? S_OK : E_FAIL;
}

} // namespace UVCom
