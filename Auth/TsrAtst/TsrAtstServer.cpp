// The exports of the tsratst server library.
#include "Auth/TsrAtst/AttestControl.h"

#include "Platform/Com/ComServer.h"

namespace {

const Platform::Com::ServerClass kClasses[] = {
    {CLSID_TsrAttestCtrl, "TsrAttestCtrl Control", kTsrAttestCtrlProgId, kTsrAttestCtrlVersionIndependentProgId,
     "1.0", &Platform::Com::createFactoryFor<Attest::AttestControl>},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(kClasses)
