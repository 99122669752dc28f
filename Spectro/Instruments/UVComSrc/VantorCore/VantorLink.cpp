// CVantorLink: the link handle, its opening and closing, the answer of a failed exchange and the
// waits' event pump.
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorLink.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorDeviceSteps.h"

#include "Platform/Registry/Registry.h"

#include <QCoreApplication>

#include <thread>

namespace {

constexpr int DefaultWaitTimeoutMs = 60000;

// "Timeout" of the instrument key's command settings, in milliseconds, as cmdlink3 reads it.
int linkTimeoutMs(const char* instrumentKey)
{
    using Platform::Registry::Access;
    using Platform::Registry::Key;
    Key key;
    const QString path =
        QString::fromLocal8Bit(instrumentKey ? instrumentKey : "") + QStringLiteral("\\CommandDLLSettings");
    DWORD timeout = 0;
    if (Key::localMachine().open(path, key, Access::Read) == ERROR_SUCCESS &&
        key.queryDWord(QStringLiteral("Timeout"), timeout) == ERROR_SUCCESS && timeout > 0 &&
        timeout <= 0x7FFFFFFF)
        return int(timeout);
    return DefaultWaitTimeoutMs;
}

} // namespace

using UVCom::LinkFault;

UVCom::LinkFault uv3Fault(int code)
{
    using UVCom::LinkFault;
    // Codes that cmdlink3 passes on from the protocol library, and one the serial map keeps.
    constexpr int ProtocolRetry = 2;     // the handshake or a block refused "Retry" times
    constexpr int ProtocolPortSetup = 3; // the port refuses its settings
    constexpr int InstrumentBusy = 4;
    struct Row {
        int code;
        LinkFault fault;
    };
    static constexpr Row map[] = {
        {UV3ERR_NONE, LinkFault::None},
        {UV3ERR_TIMEOUT, LinkFault::Timeout},
        {ProtocolRetry, LinkFault::Retry},
        {ProtocolPortSetup, LinkFault::Hardware},
        {InstrumentBusy, LinkFault::Busy},
        {UV3ERR_NOT_SUPPORTED, LinkFault::NotAvailable},
        {UV3ERR_ARGUMENT, LinkFault::InvalidArgument},
        {UV3ERR_NULL_HANDLE, LinkFault::NoLink},
        {UV3ERR_NO_INSTRUMENT, LinkFault::NoCommunication},
        {UV3ERR_OUT_OF_MEMORY, LinkFault::OutOfMemory},
        {UV3ERR_REFUSED, LinkFault::Refused}, // a refusal on a link that still works
        {UV3ERR_WRONG_MODEL, LinkFault::WrongModel},
    };
    for (const Row& row : map)
        if (row.code == code)
            return row.fault;
    return LinkFault::Unexpected;
}

CVantorLink::~CVantorLink()
{
    // The link object closes its link (with the closing handler) before its collaborators go.
    if (m_handle)
        Uv3CloseCommunication(m_handle);
}

UVCom::LinkStatus CVantorLink::open(const char* instrumentKey)
{
    m_waitTimeoutMs = linkTimeoutMs(instrumentKey);
    int error = 0;
    m_handle = Uv3OpenCommunication(instrumentKey, &error);
    if (!m_handle)
        return uv3Fault(error);
    m_state = Idle;
    return {};
}

void CVantorLink::close()
{
    if (m_closing)
        m_closing();
    Uv3CloseCommunication(m_handle);
    m_handle = nullptr;
    m_state = NoLink;
}

UVCom::LinkStatus CVantorLink::ready() const
{
    if (!m_handle)
        return LinkFault::NoLink;
    return idle() ? LinkStatus() : LinkFault::Busy;
}

bool CVantorLink::idle() const
{
    return m_handle && m_state == Idle && !m_waiting;
}

UVCom::LinkFault CVantorLink::fail(BOOL exchanged)
{
    const LinkFault fault = m_handle ? uv3Fault(GetLastUv3SystemError(m_handle, nullptr)) : LinkFault::NoLink;
    if (!exchanged && m_handle)
        close();
    return fault;
}

bool CVantorLink::pumpWaitMessages()
{
    if (VantorSteps::onGuiThread()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (m_quitSeen || QCoreApplication::closingDown())
            return false;
    }
    std::this_thread::sleep_for(VantorSteps::PollPause);
    return true;
}
