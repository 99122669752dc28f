// The standards table library: its control (made here), its pages and its type library. The
// control is insertable but not apartment-threaded.
#include "Spectro/PhotometricsComponents/PhotoTbl/TableModule.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridPages.h"

namespace {

using PhotoTbl::TableControl;
using PhotoTbl::TablePage;
using Platform::Com::kRegInsertable;

// Each entry ties a class ID to the factory that creates its object, and only the control is
// registered as insertable. The last two pages come from the framework, so no factory is named for
// them here. A new page of this library needs its own entry in this table.
const Platform::Com::ServerClass kClasses[] = {
    TableControl(StandardGrid::CLSID_StandardGridCtrl, StandardGrid::kStandardGridTypeName,
                 StandardGrid::kStandardGridProgId, kRegInsertable,
                 &Platform::Com::createFactoryFor<StandardGrid::CStandardGridCtrl>),
    TablePage(StandardGrid::CLSID_StandardGridPropPage, "StandardGrid Property Page",
              &Platform::Com::createFactoryFor<StandardGrid::CStandardGridPropPage>),
    TablePage(StandardGrid::CLSID_FactorPropPage, "StandardFactorPropPage",
              &Platform::Com::createFactoryFor<StandardGrid::CFactorPropPage>),
    TablePage(StandardGrid::CLSID_StdViewColsPropPage, "StandardViewColsPropPage ",
              &Platform::Com::createFactoryFor<StandardGrid::CStdViewColsPropPage>),
    TablePage(StandardGrid::CLSID_StdViewRowsPropPage, "StandardViewRowsPropPage",
              &Platform::Com::createFactoryFor<StandardGrid::CStdViewRowsPropPage>),
    PhotoTbl::FrameworkColumnsPage(" "),
    PhotoTbl::FrameworkRowsPage(" "),
};

// Stays below kClasses: objects in one source file are initialised from top to bottom, and this
// one is built from that table.
const PhotoTbl::TableModule kModule{
    kClasses,
    {StandardGrid::LIBID_STANDARDGRIDLib, "1.0", "StandardGrid OLE Control module"},
    &PhotoTbl::StartTableModule};

} // namespace

// The exports work on kModule, so it must be defined before this line.
PHOTOTBL_TABLE_MODULE_EXPORTS(kModule)
