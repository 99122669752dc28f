// The exports of splicer: the splicer control's classes, registration and secure object.
#include "Spectro/SpectrumComponents/SpectroControl/ControlLibrary.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerCtrl.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerDebugPage.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerPropPage.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerStrings.h"

namespace {

using namespace Splicer;

const Platform::Com::ServerClass kClasses[] = {
    {CLSID_SplicerCtrl, "Tessarin Splicer Control", "Tessarin.SPLICER.SplicerCtrl.1",
     "Tessarin.SPLICER.SplicerCtrl", "1.0", &Platform::Com::createFactoryFor<CSplicerCtrl>, false,
     SpectroControl::kAnalysisControlMiscStatus},
    {CLSID_SplicerPropPage, "Splicer Property Page", "Splicer.CSplicerPPG", nullptr, nullptr,
     &Platform::Com::createFactoryFor<CSplicerPPG>},
    // Registered for hosts that ask for it by class id; the control does not list it.
    {CLSID_SplicerDebugPage, "Debug Property Page", "Splicer.CDebugPPG", nullptr, nullptr,
     &Platform::Com::createFactoryFor<CDebugPPG>},
};

const SpectroControl::ControlLibraryFrame kFrame{
    "splicer", kClasses, LIBID_Splicer, kSplicerStrings, kSplicerStringCount, IDS_TYPE_NAME, false};

} // namespace

SPECTRO_CONTROL_LIBRARY_EXPORTS(kFrame)
