// The SEP table library: its control, its pages and its type library. Its texts are Chinese; the
// control is apartment-threaded and not offered by Insert Object, but reports hold it (the
// photometric module's linked SEP table).
#include "Spectro/PhotometricsComponents/PhotoTbl/TableModule.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridPages.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

namespace {

using PhotoTbl::TableControl;
using PhotoTbl::TablePage;
using Platform::Com::kRegApartment;
using Platform::Com::kRegLoadable;

const Platform::Com::ServerClass kClasses[] = {
    TableControl(SepGrid::CLSID_SepGridCtrl, SepGrid::kSepGridTypeName, SepGrid::kSepGridProgId,
                 kRegApartment | kRegLoadable, &Platform::Com::createFactoryFor<SepGrid::CSepGridCtrl>),
    TablePage(SepGrid::CLSID_SepGridPropPage, "SEP 表属性页",
              &Platform::Com::createFactoryFor<SepGrid::CSepGridPropPage>),
    TablePage(SepGrid::CLSID_SepViewColsPropPage, "SepViewColsPropPage",
              &Platform::Com::createFactoryFor<SepGrid::CSepViewColsPropPage>),
    TablePage(SepGrid::CLSID_SepViewRowsPropPage, "SepViewRowsPropPage",
              &Platform::Com::createFactoryFor<SepGrid::CSepViewRowsPropPage>),
    PhotoTbl::FrameworkColumnsPage("ViewColsPropPage"),
    PhotoTbl::FrameworkRowsPage("ViewRowsPropPage"),
};

// The tables' start, then the library's own texts.
void startModule()
{
    PhotoTbl::StartTableModule();
    SepGrid::joinResourceChain();
}

const PhotoTbl::TableModule kModule{
    kClasses, {SepGrid::LIBID_SEPGRIDLib, "1.0", "SepGrid ActiveX Control module"}, &startModule};

} // namespace

PHOTOTBL_TABLE_MODULE_EXPORTS(kModule)
