// CUVControl's cell-changer slots and the changers' facts from the model table's rows; the moves
// and the initialisation are CSerialCellChanger's.
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControlSlots.h"

#include "Spectro/Instruments/UVComSrc/SerialCore/FamilyModel.h"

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

HRESULT CUVControl::GetCellPosition(long* cell)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    if (!m_cells.attached())
        return INSTR_E_NO_ACCESSORY;
    int p = 0;
    const HRESULT hr = m_cells.position(&p);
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
    if (!m_cells.attached())
        return INSTR_E_NO_ACCESSORY;
    if (count)
        *count = m_cells.usedCells();
    return S_OK;
}

HRESULT CUVControl::MoveToCell(long cell)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (!m_cells.attached())
        return INSTR_E_NO_ACCESSORY;
    return m_cells.move(cell);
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
    return m_cells.initializeFitted();
}

HRESULT CUVControl::InitializeChanger(int changerType)
{
    ENTER_SLOT(m_gate, NeedLink | NeedIdle, changerType >= 1 && changerType <= CellChangerTypes);
    return m_cells.initialize(changerType);
}

} // namespace UVCom
