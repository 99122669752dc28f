/*
 * Adds cell changer moves, connection and busy checks to the framework's instrument wrapper. Both
 * changer moves first refresh the cached cell figures from the instrument, then call MoveToCell
 * and set the cached position themselves instead of reading it back. The busy queries take a
 * failed call as not busy.
 */
#include "Spectro/Kinetics/Document/OrvexaInstrument.h"

#include "Common/TevUI/DocView.h"

#include <QMainWindow>

namespace Kinetics {

namespace {
constexpr long kNextCell = -1;
constexpr long kHomeCell = -3;
} // namespace

COrvexaInstrument::COrvexaInstrument(IUnknown* driver, const Spectrum::CInstrumentUserInfo* info)
    : CInstrument(driver, info, Texts::English)
{
}

BOOL COrvexaInstrument::RefreshCellInfo()
{
    CheckCommunication();
    long count = 0, used = 0, position = 0;
    // The fields are written only when all three queries succeed, so a partial reading never
    // reaches the cache.
    if (SUCCEEDED(Spectrum::CInstrument::GetCellCount(&count)) && SUCCEEDED(GetUsedCellCount(&used)) &&
        SUCCEEDED(GetCellPosition(&position))) {
        m_nCellCount = int(count);
        m_nUsedCells = int(used);
        m_nCurrentCell = int(position);
        return TRUE;
    }
    m_nCellCount = m_nUsedCells = m_nCurrentCell = -1;
    return FALSE;
}

BOOL COrvexaInstrument::CellUp()
{
    if (!RefreshCellInfo())
        return FALSE;
    // Positions count from 0: with 6 cells, position 5 is the last and the changer goes home to 0,
    // while position 2 moves on to 3.
    const bool last = IsLastCell();
    if (FAILED(MoveToCell(last ? kHomeCell : kNextCell)))
        return FALSE;
    m_nCurrentCell = last ? 0 : m_nCurrentCell + 1;
    return TRUE;
}

BOOL COrvexaInstrument::CellHome()
{
    // A failed refresh does not stop the move home, but it still makes the result FALSE.
    const BOOL refreshed = RefreshCellInfo();
    const HRESULT hr = MoveToCell(kHomeCell);
    m_nCurrentCell = 0;
    return refreshed && SUCCEEDED(hr) ? TRUE : FALSE;
}

BOOL COrvexaInstrument::Connect()
{
    if (CheckCommunication())
        return TRUE;
    QWidget* main = TevUI::AfxGetApp() ? TevUI::AfxGetApp()->mainWindow() : nullptr;
    const HRESULT hr = ConnectAndInitialize(main);
    if (FAILED(hr)) {
        ReportError(hr);
        return FALSE;
    }
    return TRUE;
}

BOOL COrvexaInstrument::Disconnect()
{
    CInstrument::Disconnect();
    return TRUE;
}

BOOL COrvexaInstrument::IsAnyBusy()
{
    if (!IsConnected())
        return FALSE;
    BOOL busy = FALSE;
    if (SUCCEEDED(IsBusy(&busy)) && busy)
        return TRUE;
    busy = FALSE;
    if (SUCCEEDED(IsCellChangerBusy(&busy)) && busy)
        return TRUE;
    busy = FALSE;
    return SUCCEEDED(IsSipperBusy(&busy)) && busy ? TRUE : FALSE;
}

HRESULT COrvexaInstrument::RefreshBusy()
{
    BOOL busy = FALSE;
    const HRESULT hr = IsBusy(&busy);
    m_bBusy = SUCCEEDED(hr) ? busy : FALSE;
    return hr;
}

} // namespace Kinetics
