// The event table library: its control, its property page, its row and list classes and its
// type library.
#include "Spectro/KineticsComponents/Event/EventCtl.h"
#include "Spectro/KineticsComponents/Event/EventPpg.h"
#include "Spectro/KineticsComponents/KineticsControlModule.h"

namespace {

using namespace Event;
using KineticsControls::Control;
using KineticsControls::Object;

// Each class id must stand beside the factory of its own class. CEventData, for example, reports
// CLSID_EventData from GetClassID, so a row created under that id must be a CEventData.
const Platform::Com::ServerClass kClasses[] = {
    Control(CLSID_EventCtl, "Tessarin Event Control", kEventProgId,
            &Platform::Com::createFactoryFor<CEventCtl>),
    Object(CLSID_EventPpg, "Tessarin Event Control Properties", "Tessarin.Event.PPG.Event.1",
           &Platform::Com::createFactoryFor<CEventPpg>),
    Object(CLSID_EventData, "Tessarin.Event.Data.1", "Tessarin.Event.Data.1",
           &KineticsControls::createGridFactoryFor<CEventData>),
    Object(CLSID_EventDataset, "Tessarin.Event.Dataset.1", "Tessarin.Event.Dataset.1",
           &KineticsControls::createGridFactoryFor<CEventDataset>),
};

// Only the row and the list class are named here, not the control or its page.
const CLSID kLoadable[] = {CLSID_EventData, CLSID_EventDataset};

// Defined after kClasses because objects of one source file are initialized in the order they are
// written.
const Platform::Com::ControlServer kModule{
    kClasses, {LIBID_EVENTLib, "1.0", "Tessarin Event Control"}, &KineticsControls::StartControlModule};

} // namespace

KINETICS_CONTROL_MODULE_EXPORTS(kModule, kLoadable)
