/*
 * Drives the multi-cell unit over the driver's serial link. Moves first ask the instrument which
 * unit type answers, because the type decides the direction codes and the number of cells.
 * Reaching a given cell is a loop of single steps, with the position read before each one. Cells
 * are counted from 0 in requests but from 1 in the positions the unit reports. A failed exchange
 * normally goes through the link's fail(), which closes the link, so later calls find no handle.
 */
#include "Spectro/Instruments/UVComSrc/SerialCore/SerialCellChanger.h"

#include "Spectro/Instruments/UVComSrc/SerialCore/FamilyModel.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"

namespace UVCom {

bool CSerialCellChanger::attached() const
{
    // Judged from the driver's accessory code alone; nothing is sent to the unit.
    return isCellChanger(m_accessory);
}

HRESULT CSerialCellChanger::changerType(int* type)
{
    // Checked before any exchange, since a run may own the port; position, step and moveTo get
    // this check by calling here first.
    if (HRESULT hr = m_link.needIdle(); FAILED(hr))
        return hr;
    int level = 0;
    if (HRESULT hr = m_link.commandLevel(&level); FAILED(hr))
        return hr;
    BYTE value = 0;
    if (level < CommandLevelAllAccessories) {
        // The basic command set only tells whether a unit answers: a cell positioner.
        if (!GetUVCellPosition(m_link.handle(), &value))
            return m_link.fail();
        *type = value != 0 ? 2 : 0;
        return S_OK;
    }
    if (!GetUVMultiCellType(m_link.handle(), &value))
        return m_link.fail();
    *type = value;
    return S_OK;
}

HRESULT CSerialCellChanger::position(int* cell)
{
    int type = 0;
    if (HRESULT hr = changerType(&type); FAILED(hr))
        return hr;
    if (type < 1)
        return INSTR_E_HARDWARE;
    BYTE value = 0;
    if (!GetUVCellPosition(m_link.handle(), &value))
        return m_link.fail();
    *cell = value;
    return S_OK;
}

HRESULT CSerialCellChanger::step(int direction)
{
    int type = 0;
    if (HRESULT hr = changerType(&type); FAILED(hr))
        return hr;
    if (type < 1)
        return INSTR_E_HARDWARE;
    return ControlUVMultiCell(m_link.handle(), BYTE(direction)) ? S_OK : m_link.fail();
}

HRESULT CSerialCellChanger::moveTo(int cell)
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
        if (HRESULT hr = position(&p); FAILED(hr))
            return hr;
        // Tested before stepping, so a unit already at the cell does not move. Cell 2 is reached
        // when the unit reports 3.
        if (p == cell + 1)
            return S_OK;
        // With 6 cells, seven steps are sent at most, and the read after the seventh ends the
        // attempt.
        if (steps > changer->cells)
            return INSTR_E_HARDWARE;
        int direction = 0;
        // Only type 2 ever goes back here: from position 5 to cell 2 it takes two steps back to 3.
        // Other types keep direction 0 and go round forward.
        if (type == 2) {
            // The positioner steps both ways; to the first cell from 5 or 6 it goes round forward.
            if (p > cell + 1 && !(cell == 0 && (p == 5 || p == 6)))
                direction = 1;
        } else if (p < 1) {
            return INSTR_E_HARDWARE;
        }
        if (HRESULT hr = step(direction); FAILED(hr))
            return hr;
    }
}

HRESULT CSerialCellChanger::move(long cell)
{
    if (cell >= 0)
        return moveTo(int(cell));
    if (cell == -1)
        return step(0);
    if (cell != -2 && cell != -3)
        return E_INVALIDARG;
    int type = 0;
    if (HRESULT hr = changerType(&type); FAILED(hr))
        return hr;
    if (type < 1)
        return INSTR_E_HARDWARE;
    // Code 1 means one step back on type 2, but takes the other types to the first cell.
    if (cell == -3)
        return type == 2 ? moveTo(0) : step(1);
    if (type == 2)
        return step(1);
    int p = 0;
    if (HRESULT hr = position(&p); FAILED(hr))
        return hr;
    if (p <= 0)
        return INSTR_E_HARDWARE;
    const CellChangerModel* changer = findCellChangerType(type);
    if (!changer)
        return INSTR_E_HARDWARE;
    // The position is 1-based and the target 0-based, hence minus 2: from position 3 the target is
    // cell 1, which reports as 2. From position 1 the result would be -1, so the last cell is
    // used.
    return moveTo(p - 2 >= 0 ? p - 2 : changer->cells - 1); // back from the first: the last
}

HRESULT CSerialCellChanger::initializeFitted()
{
    const CellChangerModel* changer = findCellChanger(m_accessory);
    // No fitted changer counts as success, so callers need not test for one first.
    if (!changer)
        return S_OK;
    if (HRESULT hr = m_link.needIdle(); FAILED(hr))
        return hr;
    return initialize(changer->changerType);
}

HRESULT CSerialCellChanger::initialize(int changerType)
{
    int level = 0;
    if (HRESULT hr = m_link.commandLevel(&level); FAILED(hr))
        return hr;
    if (level < CommandLevelAllAccessories)
        return S_OK; // the basic command set has no initialisation
    if (!InitializeUVMultiCell(m_link.handle(), BYTE(changerType)))
        return m_link.fail();
    BYTE position = 0;
    // The position is read only to see that the unit answers. A failure here reports a hardware
    // error and leaves the link open, unlike the failures above.
    return GetUVCellPosition(m_link.handle(), &position) ? S_OK : INSTR_E_HARDWARE;
}

} // namespace UVCom
