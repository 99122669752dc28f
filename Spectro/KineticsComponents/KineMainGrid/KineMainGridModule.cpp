// The kinetics main table library: its control, its pages, its row and row-set classes and its
// type library.
#include "Spectro/KineticsComponents/KineMainGrid/KineMainGridPages.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineMainGridStrings.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineticsTable.h"
#include "Spectro/KineticsComponents/KineticsControlModule.h"

namespace {

using namespace KineMainGrid;
using KineticsControls::Control;
using KineticsControls::Object;

// The control and the pages are made by the platform's createFactoryFor, the row and row-set
// classes by createGridFactoryFor, so an entry copied for a new class must keep the factory
// template of its own kind.
const Platform::Com::ServerClass kClasses[] = {
    Control(CLSID_KineticsTable, "Tessarin ｶｲﾈﾃｨｸｽ ﾒｲﾝ ﾃｰﾌﾞﾙ ｺﾝﾄﾛｰﾙ", kKineticsTableProgId,
            &Platform::Com::createFactoryFor<CKineticsTable>),
    Object(CLSID_ColumnsPpg, "Tessarin Kinetics MainTable Control Property Page - Columns",
           "Tessarin.KineticsMainTable.PPG.Columns.1", &Platform::Com::createFactoryFor<CColumnsPpg>),
    Object(CLSID_TimeUnitPpg, "Tessarin Kinetics MainTable Control Property Page - Time Unit",
           "Tessarin.KineticsMainTable.PPG.TimeUnit.1", &Platform::Com::createFactoryFor<CTimeUnitPpg>),
    Object(CLSID_KineticsData, "Tessarin.KineticsMainTable.Data.1", "Tessarin.KineticsMainTable.Data.1",
           &KineticsControls::createGridFactoryFor<CKineticsData>),
    Object(CLSID_KineticsDataset, "Tessarin.KineticsMainTable.Dataset.1",
           "Tessarin.KineticsMainTable.Dataset.1", &KineticsControls::createGridFactoryFor<CKineticsDataset>),
};

// These are the two class ids built with createGridFactoryFor above; the control and the pages are
// not listed here.
const CLSID kLoadable[] = {CLSID_KineticsData, CLSID_KineticsDataset};

// Tevutil and tevocx, then the library's own texts.
void startModule()
{
    KineticsControls::StartControlModule();
    // The thread's locale is read once, inside this call, so a locale set on the thread later does
    // not change which language library joined.
    joinResourceChain();
}

// startModule is only handed over as a pointer here; building this constant does not yet join the
// texts to the chain.
const Platform::Com::ControlServer kModule{
    kClasses, {LIBID_KINEMAINGRIDLib, "1.0", "Tessarin Kinetics Main Table"}, &startModule};

} // namespace

KINETICS_CONTROL_MODULE_EXPORTS(kModule, kLoadable)
