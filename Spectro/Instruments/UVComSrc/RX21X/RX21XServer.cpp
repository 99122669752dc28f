// The rx21x driver library: one creatable class, the RX21X family, by class id or ProgID.
#include "Platform/Com/ComServer.h"
#include "Spectro/Instruments/UVComSrc/RX21X/RX21XControl.h"

namespace {

const Platform::Com::ServerClass rx21xClasses[] = {
    {UVCom::CRX21XControl::clsid, "CRX21XControl", UVCom::CRX21XControl::progId, "UVControl.RX21X", "1.0",
     &Platform::Com::createFactoryFor<UVCom::CRX21XControl>},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(rx21xClasses)
