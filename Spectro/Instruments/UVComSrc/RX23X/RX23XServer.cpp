// The rx23x driver library: one creatable class, the RX23X family, by class id or ProgID.
#include "Platform/Com/ComServer.h"
#include "Spectro/Instruments/UVComSrc/RX23X/RX23XControl.h"

namespace {

const Platform::Com::ServerClass rx23xClasses[] = {
    {UVCom::CRX23XControl::clsid, "CRX23XControl", UVCom::CRX23XControl::progId, "UVControl.RX23X", "1.0",
     &Platform::Com::createFactoryFor<UVCom::CRX23XControl>},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(rx23xClasses)
