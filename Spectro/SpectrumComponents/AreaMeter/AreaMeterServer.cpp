// The exports of areameter: the area meter control's classes, registration and secure object.
// A class without a factory is registered and not made yet.
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterPages.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterStrings.h"
#include "Spectro/SpectrumComponents/SpectroControl/ControlLibrary.h"

namespace {

using namespace AreaMeter;

const Platform::Com::ServerClass kClasses[] = {
    {CLSID_AreameterCtrl, "Tessarin峰面积控件", "Tessarin.AREAMETER.AreameterCtrl.1",
     "Tessarin.AREAMETER.AreameterCtrl", "1.0", &Platform::Com::createFactoryFor<CAreaMeterCtrl>, false,
     SpectroControl::kAnalysisControlMiscStatus},
    {CLSID_AreameterPropPage, "AREAMETER.AreameterPropPage.1", "AREAMETER.AreameterPropPage.1", nullptr,
     nullptr, &Platform::Com::createFactoryFor<CAreaMeterPropPage>},
    {CLSID_DebugPage, "Debug Property Page", "areameter.CDebugPpg", nullptr, nullptr,
     &Platform::Com::createFactoryFor<CDebugPpg>},
};

const SpectroControl::ControlLibraryFrame kFrame{
    "areameter", kClasses, LIBID_AreaMeter, kAreaMeterStrings, kAreaMeterStringCount, IDS_TYPE_NAME, true};

} // namespace

SPECTRO_CONTROL_LIBRARY_EXPORTS(kFrame)
