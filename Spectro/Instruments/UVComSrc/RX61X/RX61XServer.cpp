// The rx61x driver library: one creatable class, the RX61X family, by class id or ProgID.
#include "Platform/Com/ComServer.h"
#include "Spectro/Instruments/UVComSrc/RX61X/RX61XControl.h"

namespace {

const Platform::Com::ServerClass rx61xClasses[] = {
    {UVCom::CRX61XControl::clsid, "CRX61XControl", UVCom::CRX61XControl::progId, "UVControl.RX61X", "1.0",
     &Platform::Com::createFactoryFor<UVCom::CRX61XControl>},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(rx61xClasses)
