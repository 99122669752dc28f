// The control library's exports: the method text control and its page, served by class id, and
// its registration as a secure object.
#include "Common/TevUtil/SecureObject.h"
#include "Platform/Com/ComServer.h"
#include "Report/MethodView/MethodViewCtrl.h"
#include "Report/MethodView/MethodViewPPG.h"

namespace {

using namespace MethodView;

const Platform::Com::ServerClass kClasses[] = {
    {CLSID_MethodViewCtrl, "Tessarin Method Control", "Tessarin.METHODVIEW.MethodViewCtrl.1",
     "Tessarin.METHODVIEW.MethodViewCtrl", "1.0", &Platform::Com::createFactoryFor<CMethodViewCtrl>, false,
     kMethodTextMiscStatus},
    {CLSID_MethodViewPPG, "Tessarin Method Property Page", "METHODVIEW.MethodViewPropPage.1", nullptr,
     nullptr, &Platform::Com::createFactoryFor<CMethodViewPPG>},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(kClasses)
TEV_SECURE_OBJECT_EXPORTS(CLSID_MethodViewCtrl)
