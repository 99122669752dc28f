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

int CVantorDevice::MultiCellTypeOf(int attachmentType)
{
    static constexpr int types[7] = {0, 1, 5, 6, 2, 4, 3};
    return attachmentType >= 1 && attachmentType <= 6 ? types[attachmentType] : 0;
}

HRESULT CVantorDevice::InitializeMultiCell(int attachmentType)
{
    if (idle() && MultiCellTypeOf(attachmentType) == 0)
        return E_INVALIDARG;
    const int type = MultiCellTypeOf(attachmentType);
    if (const HRESULT hr = run([&](int* e) { return Uv3ExecuteMultiCellInitialization(m_handle, e, type); });
        hr != S_OK)
        return hr;
    return waitOperation([&](int* e, WORD* p) { return Uv3CheckMultiCellInitialization(m_handle, e, p); });
}

HRESULT CVantorDevice::GetMultiCellType(int* type)
{
    if (idle() && !type)
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3GetMultiCellType(m_handle, e, type); });
}

HRESULT CVantorDevice::MoveToCell(int cell)
{
    int type = 0;
    if (const HRESULT hr = GetMultiCellType(&type); hr != S_OK)
        return hr;
    if (type < 1)
        return INSTR_E_HARDWARE;
    return run([&](int* e) { return Uv3SetMultiCellPosition(m_handle, e, cell); });
}

HRESULT CVantorDevice::GetCellPosition(int* cell)
{
    if (idle() && !cell)
        return E_INVALIDARG;
    if (cell)
        *cell = 0;
    int type = 0;
    if (const HRESULT hr = GetMultiCellType(&type); hr != S_OK)
        return hr;
    if (type < 1)
        return INSTR_E_HARDWARE;
    return run([&](int* e) { return Uv3GetMultiCellPosition(m_handle, e, cell); });
}

HRESULT CVantorDevice::SetSampleChangerSignal(int signal)
{
    if (idle() && (signal < 0 || signal > 2))
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3SetASCSignalStatus(m_handle, e, signal); });
}

HRESULT CVantorDevice::ControlSipper(int speed, int time, int direction)
{
    if (idle() && (speed < 0 || time < 0 || direction < 0 || direction > 2))
        return E_INVALIDARG;
    static constexpr int directions[3] = {1, 2, 0};
    return run([&](int* e) { return Uv3ControlSipper(m_handle, e, speed, time, directions[direction]); });
}

HRESULT CVantorDevice::InitializeSyringeSipper()
{
    if (const HRESULT hr = run([&](int* e) { return Uv3ExecuteSyringeSipperInitialization(m_handle, e); });
        hr != S_OK)
        return hr;
    return waitOperation([&](int* e, WORD* p) { return Uv3CheckSyringeSipperInitialization(m_handle, e, p); });
}

HRESULT CVantorDevice::ControlSyringeSipper(int speed, int amount, int mode)
{
    if (idle() && (speed < 0 || mode < 0 || mode > 1))
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3ControlSyringeSipper(m_handle, e, speed, amount, mode); });
}

HRESULT CVantorDevice::IsSyringeSipperInitialized(BOOL* initialized)
{
    if (idle() && !initialized)
        return E_INVALIDARG;
    int status = -1;
    const HRESULT hr = run([&](int* e) { return Uv3GetSyringeSipperInitializationStatus(m_handle, e, &status); });
    if (hr == S_OK)
        *initialized = status == 0;
    return hr;
}

HRESULT CVantorDevice::SetSipperLED(BOOL on)
{
    return run([&](int* e) { return Uv3SetSipperLEDStatus(m_handle, e, on ? TRUE : FALSE); });
}

HRESULT CVantorDevice::GetSipperKey(int* pressed)
{
    if (idle() && !pressed)
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3GetSipperKeyStatus(m_handle, e, pressed); });
}

HRESULT CVantorDevice::SetStartSwitchLED(BOOL on)
{
    return run([&](int* e) { return Uv3SetStartSwitchLEDStatus(m_handle, e, on ? TRUE : FALSE); });
}
