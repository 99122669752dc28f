// The identity probe speaks cmdlink32's framed protocol through its link code, which is built
// into cmdlink3; it lives apart from cmdlink3's exports, whose names cmdlink32 uses as well.
#include "Spectro/Instruments/CmdLink3/Probe.h"
#include "Spectro/Instruments/CmdLink3/Protocol.h"

#include "Platform/Registry/Registry.h"
#include "Spectro/Instruments/CmdLink32/Link.h"

#include <chrono>
#include <thread>

using Platform::Registry::Access;
using Platform::Registry::Key;
namespace P = CmdLink3::Protocol;

namespace CmdLink3 {

int ProbeInstrumentIdentity(const QString& settingsKey)
{
    DWORD port = 1;
    Key key;
    if (Key::localMachine().open(settingsKey + QStringLiteral("\\RSSettings"), key, Access::Read) == ERROR_SUCCESS)
        key.queryDWord(QStringLiteral("Port"), port);

    int code = 0;
    const CmdLink32::OwnedLink owned = CmdLink32::OpenLink(int(port), &code);
    LinkRecord* link = owned.get();
    if (!link)
        return code;
    char reply[32] = {};
    int length = int(sizeof reply) - 1;
    if (!CmdLink32::ExchangeCommand(link, "A", P::IdentityQuery, reply, &length, nullptr, true)) {
        code = CmdLink32::LinkError(link);
    } else if (std::string_view(reply, size_t(std::max(length, 0))) != P::ModelIdentity) {
        code = WrongModel;
    } else if (!CmdLink32::ExchangeCommand(link, std::string_view(&P::SwitchCharacter, 1), {}, nullptr, nullptr,
                                           nullptr, false)) {
        code = CmdLink32::LinkError(link);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(SwitchSettleMs));
        code = 0;
    }
    return code;
}

} // namespace CmdLink3
