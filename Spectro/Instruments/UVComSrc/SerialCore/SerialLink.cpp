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
    m_port = port;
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
    const int code = m_handle ? GetLastUVSystemError(m_handle) : UVERR_INVALID_HANDLE;
    const HRESULT hr = translateLinkError(code);
    // A line lost under an exchange: the port, its device and the reason, for the caller's message.
    const char* reason =
        code == UVERR_TIMEOUT || code == UVERR_RETRY ? "the instrument stopped answering"
        : code == UVERR_SYSTEM || code == UVERR_BROKEN_BLOCK || code == UVERR_CANNOT_COMMUNICATE
            ? "the line to the instrument failed (the instrument was switched off or its cable "
              "pulled)"
            : nullptr;
    if (m_handle && reason && m_port > 0)
        SetErrorInfo(hr,
                     QStringLiteral("COM%1 (%2): %3")
                         .arg(m_port)
                         .arg(Platform::Serial::SerialPort::devicePath(m_port), QString::fromLatin1(reason)));
    close();
    return hr;
}

} // namespace UVCom
