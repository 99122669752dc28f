// The SEP table library: its control, its pages and its type library. Its texts are Chinese; the
// control is apartment-threaded but not insertable.
#include "Spectro/PhotometricsComponents/PhotoTbl/TableModule.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ViewPages.h"

namespace {

using PhotoTbl::TableControl;
using PhotoTbl::TablePage;
using Platform::Com::kRegApartment;

// The two view pages of the framework carry the same class ids in every table library.
const Platform::Com::ServerClass kClasses[] = {
    TableControl(makeGuid("{644AC589-FEB2-11D0-BF7E-0800096B09FF}"), "Tessarin SEP 表控件",
                 "TESSARIN.SEPGRID.SepGridCtrl.1", kRegApartment),
    TablePage(makeGuid("{644AC58A-FEB2-11D0-BF7E-0800096B09FF}"), "SEP 表属性页"),
    TablePage(makeGuid("{8F097662-FF46-11D0-BF7E-0800096B09FF}"), "SepViewColsPropPage"),
    TablePage(makeGuid("{8F097665-FF46-11D0-BF7E-0800096B09FF}"), "SepViewRowsPropPage"),
    TablePage(PhotoTbl::CLSID_ViewColsPropPage, "ViewColsPropPage",
              &Platform::Com::createFactoryFor<PhotoTbl::CViewColsPropPage>),
    TablePage(PhotoTbl::CLSID_ViewRowsPropPage, "ViewRowsPropPage",
              &Platform::Com::createFactoryFor<PhotoTbl::CViewRowsPropPage>),
};

const PhotoTbl::TableModule kModule{
    kClasses,
    {makeGuid("{644AC586-FEB2-11D0-BF7E-0800096B09FF}"), "1.0", "SepGrid ActiveX Control module"},
    &PhotoTbl::StartTableModule};

} // namespace

PHOTOTBL_TABLE_MODULE_EXPORTS(kModule)
