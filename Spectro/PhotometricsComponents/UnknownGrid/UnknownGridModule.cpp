// The unknown-sample table library: its control (made here), its pages and its type library.
#include "Spectro/PhotometricsComponents/PhotoTbl/TableModule.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridPages.h"

namespace {

using PhotoTbl::TableControl;
using PhotoTbl::TablePage;
using Platform::Com::kRegApartment;
using Platform::Com::kRegInsertable;

// Each row pairs a class id with a factory for one C++ type. Nothing here checks that the two
// belong together, so a new row must name the class whose id it carries. The control's row alone
// spells out registration flags; the others leave them to their helper functions.
const Platform::Com::ServerClass kClasses[] = {
    TableControl(UnknownGrid::CLSID_UnknownGridCtrl, UnknownGrid::kUnknownGridTypeName,
                 "TESSARIN.UNKNOWNGRID.UnknownGridCtrl.1", kRegInsertable | kRegApartment,
                 &Platform::Com::createFactoryFor<UnknownGrid::CUnknownGridCtrl>),
    TablePage(UnknownGrid::CLSID_UnknownGridPropPage, "UnknownGrid Property Page",
              &Platform::Com::createFactoryFor<UnknownGrid::CUnknownGridPropPage>),
    TablePage(UnknownGrid::CLSID_UnkViewColsPropPage, "UnknownViewColsPropPage",
              &Platform::Com::createFactoryFor<UnknownGrid::CUnkViewColsPropPage>),
    TablePage(UnknownGrid::CLSID_UnkViewRowsPropPage, "UnknownViewRowsPropPage",
              &Platform::Com::createFactoryFor<UnknownGrid::CUnkViewRowsPropPage>),
    PhotoTbl::FrameworkColumnsPage(" "),
    PhotoTbl::FrameworkRowsPage(" "),
};

// Bundles the class list, the type library's id and version, and the start function into the one
// object handed to the export macro.
const PhotoTbl::TableModule kModule{
    kClasses,
    {UnknownGrid::LIBID_UNKNOWNGRIDLib, "1.0", "UnknownGrid OLE Control module"},
    &PhotoTbl::StartTableModule};

} // namespace

// Stands outside the unnamed namespace, where names would have internal linkage.
PHOTOTBL_TABLE_MODULE_EXPORTS(kModule)
