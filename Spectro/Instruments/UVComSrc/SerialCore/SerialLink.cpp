// CSerialLink: connecting, closing, and the answers of the link's checks and failures.
#include "Spectro/Instruments/UVComSrc/SerialCore/SerialLink.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"

#include "Platform/Com/Runtime.h"
#include "Platform/Serial/SerialPort.h"

namespace UVCom {

namespace {

constexpr int ConnectAttempts = 5;

} // namespace

CSerialLink::~CSerialLink()
{
    // The driver object closes its link (with its handlers) before it goes.
    if (m_handle)
        DisconnectUVSystem(m_handle);
}

HRESULT CSerialLink::connect(int port, int familyCode)
{
    HRESULT hr = E_FAIL;
    for (int attempt = 0; attempt < ConnectAttempts; ++attempt) {
        close();
        int error = 0;
        m_handle = ConnectUVSystem(port, &error);
        if (!m_handle) {
            hr = translateLinkError(error);
            continue;
        }
        int type = -1;
        if (!GetUVSystemType(m_handle, &type)) {
            hr = fail();
            continue;
        }
        if (type != familyCode) {
            close();
            return INSTR_E_TYPE;
        }
        m_systemType = type;
        m_state = Idle;
        return S_OK;
    }
    // The port, its device and the reason, for the caller's message.
    if (hr == INSTR_E_PORT_OPEN || hr == INSTR_E_PORT_SETUP)
        SetErrorInfo(hr, Platform::Serial::SerialPort::lastOpenFailure());
    return hr;
}

void CSerialLink::close()
{
    if (!m_handle)
        return;
    if (m_beforeClose)
        m_beforeClose();
    DisconnectUVSystem(m_handle);
    m_handle = nullptr;
    m_state = NotConnected;
    m_systemType = -1;
    if (m_afterClose)
        m_afterClose();
}

HRESULT CSerialLink::needIdle() const
{
    if (!m_handle)
        return E_HANDLE;
    if (m_state != Idle)
        return INSTR_E_BUSY;
    return S_OK;
}

bool CSerialLink::idle() const
{
    return m_state == Idle;
}

HRESULT CSerialLink::commandLevel(int* level)
{
    int init = 0;
    if (!IsUVSystemInitialized(m_handle, &init, level))
        return fail();
    return S_OK;
}

HRESULT CSerialLink::fail()
{
    const HRESULT hr = translateLinkError(m_handle ? GetLastUVSystemError(m_handle) : UVERR_INVALID_HANDLE);
    close();
    return hr;
}

} // namespace UVCom
