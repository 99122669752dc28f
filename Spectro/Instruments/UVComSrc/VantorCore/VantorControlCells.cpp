// CVantorControl's cell changer slots (the changer's facts are rows of the family's attachments).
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

// ---- ISpectroInstrumentCellChanger ------------------------------------------------------------

HRESULT CVantorControl::GetCellPosition(long* cell)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    // Without a cell changer the slot ends here: the device is not asked and *cell stays as the
    // caller left it.
    if (!isVantorCellChanger(m_attachment))
        return INSTR_E_NO_ACCESSORY;
    const auto position = m_device.GetCellPosition();
    const HRESULT hr = toHResult(position);
    // A failed read leaves *cell unwritten. A null cell is allowed, and the caller then gets only
    // the result of the read.
    if (SUCCEEDED(hr) && cell)
        *cell = position.valueOr(0);
    return hr;
}

HRESULT CVantorControl::GetCellCount(long* count)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    const int n = vantorCellCount(m_attachment);
    // The count is written before the result is chosen, so an attachment without cells gives the
    // caller both a 0 and INSTR_E_NO_ACCESSORY.
    if (count)
        *count = n;
    return n > 0 ? S_OK : INSTR_E_NO_ACCESSORY;
}

HRESULT CVantorControl::GetUsedCellCount(long* count)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    if (!isVantorCellChanger(m_attachment))
        return INSTR_E_NO_ACCESSORY;
    // This is the number the driver holds in m_usedCells, not the changer's capacity, which
    // GetCellCount takes from the attachment.
    if (count)
        *count = m_usedCells;
    return S_OK;
}

HRESULT CVantorControl::MoveToCell(long cell)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (!isVantorCellChanger(m_attachment))
        return INSTR_E_NO_ACCESSORY;
    // -3 is accepted as another way of asking for cell 0. Every other number goes to the device as
    // it is, and the device's result goes back to the caller.
    if (cell == -3)
        cell = 0;
    return toHResult(m_device.MoveToCell(int(cell)));
}

HRESULT CVantorControl::IsCellChangerAttached(BOOL* attached)
{
    ENTER_SLOT(m_gate, NeedNothing);
    // The flag is the whole answer of this slot, so a null pointer is an error here, unlike in the
    // count slots above.
    if (!attached)
        return E_INVALIDARG;
    *attached = isVantorCellChanger(m_attachment) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorControl::InitializeCellChanger()
{
    ENTER_SLOT(m_gate, NeedNothing);
    // The attachment decides which code the device is initialised with; with code 0 nothing is
    // sent.
    const int code = vantorMultiCellCode(m_attachment);
    if (code == 0)
        return INSTR_S_INIT_STEP_FAILED; // no such attachment
    return toHResult(m_device.InitializeMultiCell(code));
}

} // namespace UVCom
