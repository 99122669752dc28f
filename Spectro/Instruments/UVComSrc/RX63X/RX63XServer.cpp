// The rx63x driver library: one creatable class, the RX63X family, by class id or ProgID.
#include "Platform/Com/ComServer.h"
#include "Spectro/Instruments/UVComSrc/RX63X/RX63XControl.h"

namespace {

const Platform::Com::ServerClass rx63xClasses[] = {
    {UVCom::CRX63XControl::clsid, UVCom::CRX63XControl::progId, UVCom::CRX63XControl::progId, nullptr, nullptr,
     &Platform::Com::createFactoryFor<UVCom::CRX63XControl>},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(rx63xClasses)
