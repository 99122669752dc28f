// The rx62x driver library: one creatable class, the RX62X family, by class id or ProgID.
#include "Platform/Com/ComServer.h"
#include "Spectro/Instruments/UVComSrc/RX62X/RX62XControl.h"

namespace {

const Platform::Com::ServerClass rx62xClasses[] = {
    {UVCom::CRX62XControl::clsid, UVCom::CRX62XControl::progId, UVCom::CRX62XControl::progId, nullptr, nullptr,
     &Platform::Com::createFactoryFor<UVCom::CRX62XControl>},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(rx62xClasses)
