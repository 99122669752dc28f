// The rx42x driver library: one creatable class, the RX42X family, by class id or ProgID.
#include "Platform/Com/ComServer.h"
#include "Spectro/Instruments/UVComSrc/RX42X/RX42XControl.h"

namespace {

const Platform::Com::ServerClass rx42xClasses[] = {
    {UVCom::CRX42XControl::clsid, "CRX42XControl", UVCom::CRX42XControl::progId, "UVControl.RX42X", "1.0",
     &Platform::Com::createFactoryFor<UVCom::CRX42XControl>},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(rx42xClasses)
