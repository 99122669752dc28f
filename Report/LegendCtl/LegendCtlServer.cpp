// The control library's exports: the legend and its page, served by class id.
#include "Platform/Com/ComServer.h"
#include "Report/LegendCtl/LegendCtlCtrl.h"
#include "Report/LegendCtl/LegendCtlPage.h"

namespace {

using namespace LegendCtl;

const Platform::Com::ServerClass kClasses[] = {
    {CLSID_LegendCtlCtrl, "Tessarin Legend Control", "Tessarin.LEGENDCTL.LegendCtlCtrl.2",
     "Tessarin.LEGENDCTL.LegendCtlCtrl", "2.0", &Platform::Com::createFactoryFor<CLegendCtlCtrl>, false,
     kLegendMiscStatus},
    {CLSID_LegendCtlPropPage, "Tessarin Legend Property Page", "LEGENDCTL.LegendCtlPropPage.1", nullptr,
     nullptr, &Platform::Com::createFactoryFor<CLegendCtlPropPage>},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(kClasses)
