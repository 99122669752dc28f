// CVantorSipper: the sipper, the syringe sipper, the sample changer's signal and the start switch.
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorSipper.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorDeviceSteps.h"

using UVCom::LinkFault;

// Drives the sipper units, the sample changer's signal and the start switch's LED, one instrument
// command per exchange through the shared link. Argument ranges are checked here only while the
// link is idle; otherwise the call goes on to the link, whose answer the caller gets. Only the
// syringe sipper's initialization is followed to its end.
UVCom::LinkStatus CVantorSipper::SetSampleChangerSignal(int signal)
{
    if (m_link.idle() && (signal < 0 || signal > 2))
        return LinkFault::InvalidArgument;
    return m_link.run([&](int* e) { return Uv3SetASCSignalStatus(m_link.handle(), e, signal); });
}

UVCom::LinkStatus CVantorSipper::ControlSipper(int speed, int time, int direction)
{
    if (m_link.idle() && (speed < 0 || time < 0 || direction < 0 || direction > 2))
        return LinkFault::InvalidArgument;
    // Callers count directions differently from the instrument: 0 is sent as 1, 1 as 2 and 2 as 0.
    static constexpr int directions[3] = {1, 2, 0};
    return m_link.run(
        [&](int* e) { return Uv3ControlSipper(m_link.handle(), e, speed, time, directions[direction]); });
}

UVCom::LinkStatus CVantorSipper::InitializeSyringeSipper()
{
    // The command only starts the initialization; if it is refused there is nothing to wait for,
    // and its fault is returned.
    if (const LinkStatus status =
            m_link.run([&](int* e) { return Uv3ExecuteSyringeSipperInitialization(m_link.handle(), e); });
        !status)
        return status;
    return m_link.waitOperation(
        [&](int* e, WORD* p) { return Uv3CheckSyringeSipperInitialization(m_link.handle(), e, p); });
}

UVCom::LinkStatus CVantorSipper::ControlSyringeSipper(int speed, int amount, int mode)
{
    // Only speed and mode have limits here; amount is passed on as given.
    if (m_link.idle() && (speed < 0 || mode < 0 || mode > 1))
        return LinkFault::InvalidArgument;
    return m_link.run(
        [&](int* e) { return Uv3ControlSyringeSipper(m_link.handle(), e, speed, amount, mode); });
}

UVCom::LinkResult<bool> CVantorSipper::IsSyringeSipperInitialized()
{
    // Starts at -1 so that an unwritten status reads as not initialized; 0 alone means
    // initialized.
    int status = -1;
    if (const LinkStatus done = m_link.run(
            [&](int* e) { return Uv3GetSyringeSipperInitializationStatus(m_link.handle(), e, &status); });
        !done)
        return done.fault();
    return status == 0;
}

UVCom::LinkStatus CVantorSipper::SetSipperLED(bool on)
{
    return m_link.run([&](int* e) { return Uv3SetSipperLEDStatus(m_link.handle(), e, on ? TRUE : FALSE); });
}

UVCom::LinkResult<int> CVantorSipper::GetSipperKey()
{
    return m_link.read<int>(
        [&](int* e, int* pressed) { return Uv3GetSipperKeyStatus(m_link.handle(), e, pressed); });
}

UVCom::LinkStatus CVantorSipper::SetStartSwitchLED(bool on)
{
    return m_link.run(
        [&](int* e) { return Uv3SetStartSwitchLEDStatus(m_link.handle(), e, on ? TRUE : FALSE); });
}
