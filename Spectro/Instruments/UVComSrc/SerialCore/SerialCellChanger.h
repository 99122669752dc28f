// The serial generation's multi-cell units (six-cell, cell positioner, 8- and 16-microcell,
// 12-cell): the cells a method uses, the position, moves and the initialisation. The changer's
// facts (cells, move times, type code) are rows of the model table (FamilyModel.h).
#pragma once

#include "Spectro/Instruments/UVComSrc/SerialCore/SerialLinkAccess.h"

namespace UVCom {

class CSerialCellChanger {
public:
    // accessory: the driver's accessory code (which unit is fitted, if any).
    CSerialCellChanger(SerialLinkAccess& link, const int& accessory) : m_link(link), m_accessory(accessory) {}

    bool attached() const;
    // Cells the method uses (stored with the settings).
    int usedCells() const { return m_usedCells; }
    int& usedCells() { return m_usedCells; }

    // The cell the unit stands at, 1-based (INSTR_E_HARDWARE when no unit answers).
    HRESULT position(int* cell);
    // MoveToCell: a cell from 0, or -1 one forward, -2 one back, -3 to the first.
    HRESULT move(long cell);
    // The fitted unit's initialisation (nothing without one).
    HRESULT initializeFitted();
    // The initialisation of a unit type 1..5; nothing is sent below command level 2.
    HRESULT initialize(int changerType);

private:
    HRESULT changerType(int* type); // 0 none, 1..5
    HRESULT step(int direction);    // 0 forward, 1 back
    HRESULT moveTo(int cell);       // 0-based

    SerialLinkAccess& m_link;
    const int& m_accessory;
    int m_usedCells = 0;
};

} // namespace UVCom
