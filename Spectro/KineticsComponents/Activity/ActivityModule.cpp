// The activity table library: its control, its two pages, its data-set class and its type library.
#include "Spectro/KineticsComponents/Activity/ActivityPages.h"
#include "Spectro/KineticsComponents/Activity/ActivityStrings.h"
#include "Spectro/KineticsComponents/Activity/ActivityTable.h"
#include "Spectro/KineticsComponents/KineticsControlModule.h"

namespace {

using namespace Activity;
using KineticsControls::Control;
using KineticsControls::Object;

// The two pages and the control share createFactoryFor; the data set takes its factory from
// createGridFactoryFor instead and gives its ProgID as its description as well.
const Platform::Com::ServerClass kClasses[] = {
    Control(CLSID_ActivityTable, "Tessarin Activity Table Control", kActivityProgId,
            &Platform::Com::createFactoryFor<CActivityTable>),
    Object(CLSID_ActivityPpg, "Tessarin Activity Table Property Page", "Tessarin.Activity.PPG.General.1",
           &Platform::Com::createFactoryFor<CActivityPpg>),
    Object(CLSID_ActivityColumnsPpg, "Tessarin Activity Table Column Properties",
           "Tessarin.Activity.PPG.Columns.1", &Platform::Com::createFactoryFor<CColumnsPpg>),
    Object(CLSID_ActivityDataset, kActivityDatasetProgId, kActivityDatasetProgId,
           &KineticsControls::createGridFactoryFor<CActivityDataset>),
};

// Holds the data-set class alone, the one whose objects LoadData creates again from their streams
// by CLSID.
const CLSID kLoadable[] = {CLSID_ActivityDataset};

// Refers to kClasses, so it stays below that table: objects in one source file are initialized in
// the order of their definitions.
const Platform::Com::ControlServer kModule{kClasses,
                                           {LIBID_ACTIVITYLib, "1.0", "Tessarin Activity Table Control"},
                                           &KineticsControls::StartControlModule};

} // namespace

// Stands after the unnamed namespace because it uses both kModule and kLoadable.
KINETICS_CONTROL_MODULE_EXPORTS(kModule, kLoadable)
