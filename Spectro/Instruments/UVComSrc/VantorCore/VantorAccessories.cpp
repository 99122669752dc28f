// CVantorDevice's accessories: the multi-cell changers, the sample changer's signal, the sipper and
// the syringe sipper, the start switch.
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

// Translates the driver's attachment code into the instrument's own numbering: 3 becomes 6 and 4
// becomes 2. A result of 0 means the attachment is no multi-cell changer, which
// InitializeMultiCell refuses.
int CVantorDevice::MultiCellTypeOf(int attachmentType)
{
    static constexpr int types[7] = {0, 1, 5, 6, 2, 4, 3};
    return attachmentType >= 1 && attachmentType <= 6 ? types[attachmentType] : 0;
}

// Works in two phases: the first command starts the movement, then waitOperation repeats the check
// call to follow it to its end. A failed start returns before any waiting.
UVCom::LinkStatus CVantorDevice::InitializeMultiCell(int attachmentType)
{
    // The argument is judged only while idle() holds; otherwise the call goes on and run decides
    // the answer. The other argument checks among the accessories follow the same pattern.
    if (idle() && MultiCellTypeOf(attachmentType) == 0)
        return LinkFault::InvalidArgument;
    const int type = MultiCellTypeOf(attachmentType);
    if (const LinkStatus status =
            run([&](int* e) { return Uv3ExecuteMultiCellInitialization(m_handle, e, type); });
        !status)
        return status;
    return waitOperation([&](int* e, WORD* p) { return Uv3CheckMultiCellInitialization(m_handle, e, p); });
}

UVCom::LinkResult<int> CVantorDevice::GetMultiCellType()
{
    return read<int>([&](int* e, int* type) { return Uv3GetMultiCellType(m_handle, e, type); });
}

// Asks the instrument for its changer type on each call rather than keeping it, so a change of
// accessory is noticed. A type below 1 gives Hardware and no move is sent.
UVCom::LinkStatus CVantorDevice::MoveToCell(int cell)
{
    const LinkResult<int> type = GetMultiCellType();
    if (!type)
        return type.fault();
    if (*type < 1)
        return LinkFault::Hardware;
    return run([&](int* e) { return Uv3SetMultiCellPosition(m_handle, e, cell); });
}

UVCom::LinkResult<int> CVantorDevice::GetCellPosition()
{
    const LinkResult<int> type = GetMultiCellType();
    if (!type)
        return {type.fault(), 0};
    if (*type < 1)
        return {LinkFault::Hardware, 0};
    int cell = 0;
    const LinkStatus status = run([&](int* e) { return Uv3GetMultiCellPosition(m_handle, e, &cell); });
    // Fault and cell are returned together; the cell is 0 if the query did not write one.
    return {status.fault(), cell};
}

UVCom::LinkStatus CVantorDevice::SetSampleChangerSignal(int signal)
{
    if (idle() && (signal < 0 || signal > 2))
        return LinkFault::InvalidArgument;
    return run([&](int* e) { return Uv3SetASCSignalStatus(m_handle, e, signal); });
}

// The caller's direction is renumbered for the instrument: 0 goes out as 1, 1 as 2 and 2 as 0.
// ControlSipper(1, 4, 2) thus sends speed 1, time 4 and direction 0.
UVCom::LinkStatus CVantorDevice::ControlSipper(int speed, int time, int direction)
{
    if (idle() && (speed < 0 || time < 0 || direction < 0 || direction > 2))
        return LinkFault::InvalidArgument;
    static constexpr int directions[3] = {1, 2, 0};
    return run([&](int* e) { return Uv3ControlSipper(m_handle, e, speed, time, directions[direction]); });
}

// Starts and then waits in the same two phases as InitializeMultiCell.
UVCom::LinkStatus CVantorDevice::InitializeSyringeSipper()
{
    if (const LinkStatus status =
            run([&](int* e) { return Uv3ExecuteSyringeSipperInitialization(m_handle, e); });
        !status)
        return status;
    return waitOperation([&](int* e, WORD* p) { return Uv3CheckSyringeSipperInitialization(m_handle, e, p); });
}

UVCom::LinkStatus CVantorDevice::ControlSyringeSipper(int speed, int amount, int mode)
{
    if (idle() && (speed < 0 || mode < 0 || mode > 1))
        return LinkFault::InvalidArgument;
    return run([&](int* e) { return Uv3ControlSyringeSipper(m_handle, e, speed, amount, mode); });
}

UVCom::LinkResult<bool> CVantorDevice::IsSyringeSipperInitialized()
{
    // Starts at -1 because 0 is the value that means initialised; a status left unwritten must not
    // read as ready.
    int status = -1;
    if (const LinkStatus done =
            run([&](int* e) { return Uv3GetSyringeSipperInitializationStatus(m_handle, e, &status); });
        !done)
        return done.fault();
    return status == 0;
}

UVCom::LinkStatus CVantorDevice::SetSipperLED(bool on)
{
    return run([&](int* e) { return Uv3SetSipperLEDStatus(m_handle, e, on ? TRUE : FALSE); });
}

UVCom::LinkResult<int> CVantorDevice::GetSipperKey()
{
    return read<int>([&](int* e, int* pressed) { return Uv3GetSipperKeyStatus(m_handle, e, pressed); });
}

UVCom::LinkStatus CVantorDevice::SetStartSwitchLED(bool on)
{
    return run([&](int* e) { return Uv3SetStartSwitchLEDStatus(m_handle, e, on ? TRUE : FALSE); });
}
