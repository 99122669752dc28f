// The rx43x driver library: one creatable class, the RX43X family, by class id or ProgID.
#include "Platform/Com/ComServer.h"
#include "Spectro/Instruments/UVComSrc/RX43X/RX43XControl.h"

namespace {

const Platform::Com::ServerClass rx43xClasses[] = {
    {UVCom::CRX43XControl::clsid, "CRX43XControl", UVCom::CRX43XControl::progId, "UVControl.RX43X", "1.0",
     &Platform::Com::createFactoryFor<UVCom::CRX43XControl>},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(rx43xClasses)
