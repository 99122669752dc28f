// COrvexaInstrument: the kinetics document's instrument wrapper. Besides the framework's
// wrapper it caches the cell changer's state (positions, cells in use, current cell), moves the
// changer a cell on or home, connects, and tells whether the instrument or an accessory is busy.
// The cached fields are the user-interface thread's.
#pragma once

#include "Spectro/ModuleFramework/Instrument.h"

namespace Kinetics {

class COrvexaInstrument : public Spectrum::CInstrument {
public:
    COrvexaInstrument(IUnknown* driver, const Spectrum::CInstrumentUserInfo* info);

    // Reads the changer's cell count, cells in use and position; FALSE, all three -1, when a
    // query fails.
    BOOL RefreshCellInfo();
    BOOL IsLastCell() const { return m_nCurrentCell >= m_nCellCount - 1; }
    // The next cell, or home from the last one.
    BOOL CellUp();
    BOOL CellHome();
    // Connects and initialises unless the instrument answers already; a failure is shown.
    BOOL Connect();
    BOOL Disconnect();
    // FALSE while disconnected; a failing query counts as not busy.
    BOOL IsAnyBusy();
    HRESULT RefreshBusy();

    using CInstrument::GetCellCount;
    int GetCellCount() const { return m_nCellCount; }
    int GetUsedCells() const { return m_nUsedCells; }
    int GetCurrentCell() const { return m_nCurrentCell; }
    void SetCurrentCell(int cell) { m_nCurrentCell = cell; }
    BOOL GetBusy() const { return m_bBusy; }

private:
    int m_nCellCount = -1;
    int m_nUsedCells = -1;
    int m_nCurrentCell = -1;
    BOOL m_bBusy = TRUE;
};

} // namespace Kinetics
