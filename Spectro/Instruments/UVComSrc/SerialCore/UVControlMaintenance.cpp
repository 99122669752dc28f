// Maintenance operations of the driver object for the maintenance page: zero-order light and the
// way back from it, and the photometer lock for transport.
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"

#include <mutex>

namespace UVCom {

HRESULT CUVControl::GetScanWavelength(int* tenths)
{
    ENTER_SLOT(m_gate, NeedInstrument, tenths != nullptr);
    short wavelength = 0;
    if (!GetUVScanWavelength(m_link.handle(), &wavelength))
        return m_link.fail();
    *tenths = wavelength;
    return S_OK;
}

HRESULT CUVControl::SetZeroOrderLight()
{
    ENTER_SLOT(m_gate, NeedInstrument);
    const int t = m_link.systemType();
    // The gains that the zero-order beam must not overdrive, by system type.
    const bool pbs = t == 0 || t == 2 || t == 6 || t == 9;
    const bool pmt = t == 0 || t == 1 || t == 3 || t == 4;
    if (!pbs && !pmt)
        return INSTR_E_TYPE;
    int wiOn = 0;
    if (!SetUVScanMode(m_link.handle(), 2) || !GetUVWILampStatus(m_link.handle(), &wiOn) ||
        (!wiOn && !SetUVWILampStatus(m_link.handle(), 1)) || !SetUVLightSource(m_link.handle(), 0) ||
        (pbs && !SetUVPbsGain(m_link.handle(), 0)) || (pmt && !SetUVPMTGain(m_link.handle(), 0)) ||
        !SetUVScanWavelength(m_link.handle(), 0))
        return m_link.fail();
    return S_OK;
}

HRESULT CUVControl::LeaveZeroOrderLight(int returnTenths)
{
    if (HRESULT hr = CheckCommunication(); FAILED(hr))
        return hr;
    if (HRESULT hr = GoToWavelength(returnTenths / 10.0); FAILED(hr))
        return hr;
    return ApplySettings();
}

HRESULT CUVControl::LockPhotometer()
{
    ENTER_SLOT(m_gate, NeedInstrument);
    const bool locked = SetUVSystemLock(m_link.handle(), 0x80);
    const HRESULT hr = locked ? S_OK : translateLinkError(GetLastUVSystemError(m_link.handle()));
    m_link.close(); // a locked bench answers nothing more until it is switched off
    return hr;
}

HRESULT CUVControl::PumpSipper(int speed, int seconds)
{
    const DriverGate::Hold hold(m_gate);
    return m_sipper.pump(speed, seconds);
}

HRESULT CUVControl::SetSipperLed(bool on)
{
    const DriverGate::Hold hold(m_gate);
    return m_sipper.led(on);
}

HRESULT CUVControl::DriveSyringe(int speed, int mode, int amount)
{
    const DriverGate::Hold hold(m_gate);
    return m_sipper.syringeStroke(speed, mode, amount);
}

HRESULT CUVControl::IsSyringeInitialized(BOOL* initialized)
{
    const DriverGate::Hold hold(m_gate);
    return m_sipper.syringeInitialized(initialized);
}

} // namespace UVCom
