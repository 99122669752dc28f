// CUVControl's cell changer: the changer's facts from the model table's rows, moves and initialisation.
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

// ---- Cell changer -----------------------------------------------------------------------------

bool isCellChanger(int accessory)
{
    return findCellChanger(accessory) != nullptr;
}

int cellCountOf(int accessory)
{
    const CellChangerModel* changer = findCellChanger(accessory);
    return changer ? changer->cells : 0;
}

int cellMoveTimeOf(int accessory)
{
    const CellChangerModel* changer = findCellChanger(accessory);
    return changer ? changer->moveMs : NoChangerMoveMs;
}

int cellTravelTimeOf(int accessory, long cells)
{
    const CellChangerModel* changer = findCellChanger(accessory);
    if (!changer)
        return NoChangerTravelMs;
    const int value = cells >= 1 && cells <= MaxCells ? changer->travelMs[cells - 1] : 0;
    return value != 0 ? value : changer->otherTravelMs;
}

HRESULT CUVControl::commandLevel(int* level)
{
    int init = 0;
    if (!IsUVSystemInitialized(m_link, &init, level))
        return failAndDisconnect();
    return S_OK;
}

HRESULT CUVControl::changerType(int* type)
{
    if (HRESULT hr = needLinkIdle(); FAILED(hr))
        return hr;
    int level = 0;
    if (HRESULT hr = commandLevel(&level); FAILED(hr))
        return hr;
    BYTE value = 0;
    if (level < 2) {
        // The basic command set only tells whether a unit answers: a cell positioner.
        if (!GetUVCellPosition(m_link, &value))
            return failAndDisconnect();
        *type = value != 0 ? 2 : 0;
        return S_OK;
    }
    if (!GetUVMultiCellType(m_link, &value))
        return failAndDisconnect();
    *type = value;
    return S_OK;
}

HRESULT CUVControl::cellPosition(int* position)
{
    int type = 0;
    if (HRESULT hr = changerType(&type); FAILED(hr))
        return hr;
    if (type < 1)
        return INSTR_E_HARDWARE;
    BYTE value = 0;
    if (!GetUVCellPosition(m_link, &value))
        return failAndDisconnect();
    *position = value;
    return S_OK;
}

HRESULT CUVControl::stepCell(int direction)
{
    int type = 0;
    if (HRESULT hr = changerType(&type); FAILED(hr))
        return hr;
    if (type < 1)
        return INSTR_E_HARDWARE;
    return ControlUVMultiCell(m_link, BYTE(direction)) ? S_OK : failAndDisconnect();
}

HRESULT CUVControl::moveToCell(int cell)
{
    int type = 0;
    if (HRESULT hr = changerType(&type); FAILED(hr))
        return hr;
    if (type < 1)
        return INSTR_E_HARDWARE;
    const CellChangerModel* changer = findCellChangerType(type);
    if (!changer || cell < 0 || cell >= changer->cells)
        return E_INVALIDARG;
    // A unit that never reports the cell is given up after a full turn and one step more.
    for (int steps = 0;; ++steps) {
        int p = 0;
        if (HRESULT hr = cellPosition(&p); FAILED(hr))
            return hr;
        if (p == cell + 1)
            return S_OK;
        if (steps > changer->cells)
            return INSTR_E_HARDWARE;
        int direction = 0;
        if (type == 2) {
            // The positioner steps both ways; to the first cell from 5 or 6 it goes round forward.
            if (p > cell + 1 && !(cell == 0 && (p == 5 || p == 6)))
                direction = 1;
        } else if (p < 1) {
            return INSTR_E_HARDWARE;
        }
        if (HRESULT hr = stepCell(direction); FAILED(hr))
            return hr;
    }
}

HRESULT CUVControl::GetCellPosition(long* cell)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    if (!isCellChanger(m_accessory))
        return INSTR_E_NO_ACCESSORY;
    int p = 0;
    const HRESULT hr = cellPosition(&p);
    if (cell)
        *cell = SUCCEEDED(hr) ? p - 1 : -1;
    return hr;
}

HRESULT CUVControl::GetCellCount(long* count)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    const int n = cellCountOf(m_accessory);
    if (count)
        *count = n;
    return n > 0 ? S_OK : INSTR_E_NO_ACCESSORY;
}

HRESULT CUVControl::GetUsedCellCount(long* count)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    if (!isCellChanger(m_accessory))
        return INSTR_E_NO_ACCESSORY;
    if (count)
        *count = m_cellsUsed;
    return S_OK;
}

HRESULT CUVControl::MoveToCell(long cell)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (!isCellChanger(m_accessory))
        return INSTR_E_NO_ACCESSORY;
    if (cell >= 0)
        return moveToCell(int(cell));
    if (cell == -1)
        return stepCell(0);
    if (cell != -2 && cell != -3)
        return E_INVALIDARG;
    int type = 0;
    if (HRESULT hr = changerType(&type); FAILED(hr))
        return hr;
    if (type < 1)
        return INSTR_E_HARDWARE;
    if (cell == -3)
        return type == 2 ? moveToCell(0) : stepCell(1);
    if (type == 2)
        return stepCell(1);
    int p = 0;
    if (HRESULT hr = cellPosition(&p); FAILED(hr))
        return hr;
    if (p <= 0)
        return INSTR_E_HARDWARE;
    const CellChangerModel* changer = findCellChangerType(type);
    if (!changer)
        return INSTR_E_HARDWARE;
    return moveToCell(p - 2 >= 0 ? p - 2 : changer->cells - 1); // back from the first: the last
}

HRESULT CUVControl::GetCellMoveTime(long* ms)
{
    if (ms)
        *ms = cellMoveTimeOf(m_accessory);
    return isCellChanger(m_accessory) ? S_OK : INSTR_E_NO_ACCESSORY;
}

HRESULT CUVControl::GetCellTravelTime(long cells, long* ms)
{
    if (ms)
        *ms = cellTravelTimeOf(m_accessory, cells);
    return isCellChanger(m_accessory) ? S_OK : INSTR_E_NO_ACCESSORY;
}

HRESULT CUVControl::IsCellChangerAttached(BOOL* attached)
{
    if (attached)
        *attached = isCellChanger(m_accessory) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CUVControl::InitializeCellChanger()
{
    ENTER_SLOT(m_gate, NeedNothing);
    const CellChangerModel* changer = findCellChanger(m_accessory);
    if (!changer)
        return S_OK;
    if (HRESULT hr = needLinkIdle(); FAILED(hr))
        return hr;
    return initializeChangerLocked(changer->changerType);
}

HRESULT CUVControl::InitializeChanger(int changerType)
{
    ENTER_SLOT(m_gate, NeedLink | NeedIdle, changerType >= 1 && changerType <= CellChangerTypes);
    return initializeChangerLocked(changerType);
}

HRESULT CUVControl::initializeChangerLocked(int changerType)
{
    int level = 0;
    if (HRESULT hr = commandLevel(&level); FAILED(hr))
        return hr;
    if (level < 2)
        return S_OK; // the basic command set has no initialisation
    if (!InitializeUVMultiCell(m_link, BYTE(changerType)))
        return failAndDisconnect();
    BYTE position = 0;
    return GetUVCellPosition(m_link, &position) ? S_OK : INSTR_E_HARDWARE;
}

} // namespace UVCom
