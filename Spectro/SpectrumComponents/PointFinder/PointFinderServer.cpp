// The exports of pointfinder: the point finder control's classes, registration and secure object.
// A class without a factory is registered and not made yet.
#include "Spectro/SpectrumComponents/PointFinder/PointFinderCtrl.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderPropPage.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderStrings.h"
#include "Spectro/SpectrumComponents/SpectroControl/ControlLibrary.h"

namespace {

using namespace PointFinder;

const Platform::Com::ServerClass kClasses[] = {
    {CLSID_PointFinderCtrl, "Tessarin PointFinder Control", "Tessarin.POINTFINDER.PointFinderCtrl.1",
     "Tessarin.POINTFINDER.PointFinderCtrl", "1.0", &Platform::Com::createFactoryFor<CPointFinderCtrl>, false,
     SpectroControl::kAnalysisControlMiscStatus},
    {CLSID_PointFinderPropPage, "Tessarin PointFinder Property Page", "POINTFINDER.PointFinderPropPage.1",
     nullptr, nullptr, &Platform::Com::createFactoryFor<CPointFinderPropPage>},
};

const SpectroControl::ControlLibraryFrame kFrame{
    "pointfinder", kClasses, LIBID_PointFinder, kPointFinderStrings, kPointFinderStringCount,
    IDS_TYPE_NAME, true};

} // namespace

SPECTRO_CONTROL_LIBRARY_EXPORTS(kFrame)
