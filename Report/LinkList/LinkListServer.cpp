// The control library's exports: the link list and its pages, served by class id.
#include "Platform/Com/ComServer.h"
#include "Report/LinkList/LinkListCtrl.h"
#include "Report/LinkList/LinkListPages.h"

namespace {

using namespace LinkList;

// The class ids have to be those the classes themselves return from GetControlClassID() and
// GetPageClassID(). The pages leave out the last members, which then take their defaults.
const Platform::Com::ServerClass kClasses[] = {
    {CLSID_LinkListCtrl, "LinkList Control", "TESSARIN.LINKLIST.LinkListCtrl.1",
     "TESSARIN.LINKLIST.LinkListCtrl", "1.0", &Platform::Com::createFactoryFor<CLinkListCtrl>, false,
     kLinkListMiscStatus},
    {CLSID_LinksPage, "Data Links Property Page", "LinkList.COCXLinksPropPage", nullptr, nullptr,
     &Platform::Com::createFactoryFor<COCXLinksPropPage>},
    {CLSID_PrintOptionsPage, "NoLink Property Page", "NoLink.NoLinkPropPage.1", nullptr, nullptr,
     &Platform::Com::createFactoryFor<CNoLinkPropPage>},
};

} // namespace

// Stands outside the unnamed namespace because exported functions need external linkage.
ORVEXA_COM_SERVER_EXPORTS(kClasses)
