// The exports of manipulator: the manipulation control's classes, registration and secure object.
#include "Spectro/SpectrumComponents/Manipulator/DebugPage.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorCtrl.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorStrings.h"
#include "Spectro/SpectrumComponents/SpectroControl/ControlLibrary.h"

namespace {

using namespace Manipulator;

const Platform::Com::ServerClass kClasses[] = {
    {CLSID_ManipulatorCtrl, "Tessarin Manipulation Control", "Tessarin.MANIPULATOR.ManipulatorCtrl.1",
     "Tessarin.MANIPULATOR.ManipulatorCtrl", "1.0", &Platform::Com::createFactoryFor<CManipulatorCtrl>, false,
     SpectroControl::kAnalysisControlMiscStatus},
    // Registered for hosts that ask for it by class id; the control does not list it.
    {CLSID_ManipulatorDebugPage, "Debug Property Page", "Manipulator.CDebugPropertyPage", nullptr, nullptr,
     &Platform::Com::createFactoryFor<CDebugPropertyPage>},
};

const SpectroControl::ControlLibraryFrame kFrame{
    "manipulator", kClasses, LIBID_Manipulator, kManipulatorStrings, kManipulatorStringCount,
    IDS_TYPE_NAME, false};

} // namespace

SPECTRO_CONTROL_LIBRARY_EXPORTS(kFrame)
