// The control library's exports: the linked text field and its pages, served by class id.
#include "Platform/Com/ComServer.h"
#include "Report/ReportField/ReportFieldCtrl.h"
#include "Report/ReportField/ReportFieldPages.h"

namespace {

using namespace ReportField;

// Lists the same three classes that CReportFieldCtrl::registerClass registers inside a process.
// Each entry pairs a class id with the factory for its class, so a new page needs an entry in both
// places. Only the control gives a misc status; the pages leave the trailing members at their
// defaults.
const Platform::Com::ServerClass kClasses[] = {
    {CLSID_ReportFieldCtrl, "Tessarin Linked Text Control", "Tessarin.ReportFieldCtrl.1",
     "Tessarin.ReportFieldCtrl", "1.0", &Platform::Com::createFactoryFor<CReportFieldCtrl>, false,
     kReportFieldMiscStatus},
    {CLSID_ReportFieldGeneralPage, "General", "REPORTFIELD.ReportFieldPropPage.1", nullptr, nullptr,
     &Platform::Com::createFactoryFor<CReportFieldPropPage>},
    {CLSID_TextLinksPage, "Linked Text Property Page", "ReportLabel.CTextLinksPage", nullptr, nullptr,
     &Platform::Com::createFactoryFor<CTextLinksPage>},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(kClasses)
