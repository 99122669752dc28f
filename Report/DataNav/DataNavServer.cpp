// The control library's exports: the data tree and its page, served by class id.
#include "Platform/Com/ComServer.h"
#include "Report/DataNav/DataNavCtrl.h"
#include "Report/DataNav/DataNavPage.h"

namespace {

using namespace DataNav;

const Platform::Com::ServerClass kClasses[] = {
    {CLSID_DataNav, "Tessarin DataNav Control", "Tessarin.DataNav.1", "Tessarin.DataNav", "1.0",
     &Platform::Com::createFactoryFor<CDataNavCtrl>, false, kDataNavMiscStatus},
    {CLSID_DataNavPropPage, "Tessarin DataNav Property Page", "Tessarin.DataNav.PPG.1", nullptr, nullptr,
     &Platform::Com::createFactoryFor<CDataNavPpg>},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(kClasses)
