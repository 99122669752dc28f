// The rx22x driver library: one creatable class, the RX22X family, by class id or ProgID.
#include "Platform/Com/ComServer.h"
#include "Spectro/Instruments/UVComSrc/RX22X/RX22XControl.h"

namespace {

const Platform::Com::ServerClass rx22xClasses[] = {
    {UVCom::CRX22XControl::clsid, "CRX22XControl", UVCom::CRX22XControl::progId, "UVControl.RX22X", "1.0",
     &Platform::Com::createFactoryFor<UVCom::CRX22XControl>},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(rx22xClasses)
