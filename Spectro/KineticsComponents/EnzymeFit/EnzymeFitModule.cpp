// The enzyme analysis library: its control, the control's concentration page, the tables' column
// pages, the activity row and data-set classes, and its type library.
#include "Common/Index/Index.h"
#include "Spectro/KineticsComponents/EnzymeData/EnzymeData.h"
#include "Spectro/KineticsComponents/EnzymeFit/ConcPropPage.h"
#include "Spectro/KineticsComponents/EnzymeFit/EnzymeFitStrings.h"
#include "Spectro/KineticsComponents/EnzymeFit/MmColumnPpg.h"
#include "Spectro/KineticsComponents/EnzymeFit/MmCtrl.h"
#include "Spectro/KineticsComponents/KineticsControlModule.h"

namespace {

using namespace EnzymeFit;
using KineticsControls::Control;
using KineticsControls::Object;

// The classes the server can create, each tied to its names and its factory. The control and the
// property pages use the general factory; the activity row and the three data sets use the grid
// one.
const Platform::Com::ServerClass kClasses[] = {
    Control(CLSID_MmCtrl, "Tessarin EnzymeFit Control", kMmCtrlProgId,
            &Platform::Com::createFactoryFor<CMmCtrl>),
    Object(CLSID_MmGds, "Tessarin.EnzymeFit.MmGridDataset.1", "Tessarin.EnzymeFit.MmGridDataset.1",
           &KineticsControls::createGridFactoryFor<CMmGds>),
    Object(CLSID_InhGds, "Tessarin.EnzymeFit.InhGridDataset.1", "Tessarin.EnzymeFit.InhGridDataset.1",
           &KineticsControls::createGridFactoryFor<CInhGds>),
    Object(CLSID_HillGds, "Tessarin.EnzymeFit.HillGridDataset.1", "Tessarin.EnzymeFit.HillGridDataset.1",
           &KineticsControls::createGridFactoryFor<CHillGds>),
    Object(CLSID_MmData, "Tessarin.EnzymeFit.Data.1", "Tessarin.EnzymeFit.Data.1",
           &KineticsControls::createGridFactoryFor<CMmData>),
    Object(CLSID_MmPropPage, "Michaelis Menten MM Properties", "Tessarin.EnzymeFit.PPG.EnzymeFit.1",
           &Platform::Com::createFactoryFor<CMmPropPage>),
    Object(CLSID_InhPropPage, "Michaelis-Menten Inhibitor Properties", "Tessarin.EnzymeFit.PPG.Inhibitor.1",
           &Platform::Com::createFactoryFor<CInhPropPage>),
    Object(CLSID_HillPropPage, "Michaelis-Menten Hill Properties", "Tessarin.EnzymeFit.PPG.Hill.1",
           &Platform::Com::createFactoryFor<CHillPropPage>),
    Object(CLSID_ConcPropPage, "Michaelis-Menten Concentration Properties",
           "Tessarin.EnzymeFit.PPG.Concentration.1", &Platform::Com::createFactoryFor<CConcPropPage>),
};

// The same four classes that have the grid factory in kClasses; the control and the pages are not
// among them.
const CLSID kLoadable[] = {CLSID_MmGds, CLSID_InhGds, CLSID_HillGds, CLSID_MmData};

// The index strip, the enzyme data sets, then tevutil and tevocx, then the library's own texts.
void startModule()
{
    InitializeIndexDLL();
    InitEnzymeData();
    KineticsControls::StartControlModule();
    // Comes last because it fetches the control's language library through TevUtil, which the call
    // before it starts.
    EnzymeFit::joinResourceChain();
}

// Joins the class table, the type library and the start function in one description. startModule
// is handed over as a pointer, not called here. kClasses stands above it in the same unit and so
// is initialized first.
const Platform::Com::ControlServer kModule{
    kClasses, {LIBID_ENZYMEFITLib, "1.0", "Tessarin EnzymeFit Control"}, &startModule};

} // namespace

// Expanded outside the unnamed namespace, whose names have internal linkage, yet still in the same
// unit, so it can use kModule and kLoadable.
KINETICS_CONTROL_MODULE_EXPORTS(kModule, kLoadable)
