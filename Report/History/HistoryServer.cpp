// The control library's exports: the history control, served by class id.
#include "Platform/Com/ComServer.h"
#include "Report/History/HistoryCtrl.h"

namespace {

using namespace History;

const Platform::Com::ServerClass kClasses[] = {
    {CLSID_HistoryCtrl, "Tessarin History Control", "Tessarin.HISTORY.HistoryCtrl.1",
     "Tessarin.HISTORY.HistoryCtrl", "1.0", &Platform::Com::createFactoryFor<CHistoryCtrl>, false,
     kHistoryMiscStatus},
    // Registered for hosts that name it; the control offers only the font page.
    {CLSID_HistoryPropPage, "Tessarin History Property Page", "HISTORY.HistoryPropPage.1", nullptr, nullptr,
     nullptr},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(kClasses)
