// The control library's exports: the summary control served by class id.
#include "Platform/Com/ComServer.h"
#include "Report/Summary/SummaryCtrl.h"

namespace {

const Platform::Com::ServerClass kClasses[] = {
    {Summary::CLSID_SummaryCtrl, "Tessarin Summary Control", "Tessarin.SUMMARY.SummaryCtrl.1",
     "Tessarin.SUMMARY.SummaryCtrl", "1.0", &Platform::Com::createFactoryFor<Summary::CSummaryCtrl>, false,
     MethodView::kMethodTextMiscStatus},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(kClasses)
