// The exports of peakfinder: the peak finder control's classes, registration and secure object.
// A class without a factory is registered and not made yet.
#include "Spectro/SpectrumComponents/PeakFinder/DebugPage.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderCtrl.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderPages.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderStrings.h"
#include "Spectro/SpectrumComponents/SpectroControl/ControlLibrary.h"

namespace {

using namespace PeakFinder;

// The control's row is the one that also fills the second program id, the version and the status
// flags. Rows that stop earlier leave the remaining fields to their defaults, so a new field has
// to be added at the end or in each row.
const Platform::Com::ServerClass kClasses[] = {
    {CLSID_PeakFinderCtrl, "Tessarin峰值检测控件", "Tessarin.PEAKFINDER.PeakFinderCtrl.1",
     "Tessarin.PEAKFINDER.PeakFinderCtrl", "1.0", &Platform::Com::createFactoryFor<CPeakFinderCtrl>, false,
     SpectroControl::kAnalysisControlMiscStatus},
    {CLSID_PeakFinderPropPage, "PEAKFINDER.PeakFinderPropPage.1", "PEAKFINDER.PeakFinderPropPage.1", nullptr,
     nullptr, &Platform::Com::createFactoryFor<CPeakFinderPPG>},
    {CLSID_PeaksPage, "PeakFinder.CPeaksPPG", "PeakFinder.CPeaksPPG", nullptr, nullptr,
     &Platform::Com::createFactoryFor<CPeaksPPG>},
    {CLSID_ValleysPage, "PeakFinder.CValleysPPG", "PeakFinder.CValleysPPG", nullptr, nullptr,
     &Platform::Com::createFactoryFor<CValleysPPG>},
    {CLSID_DebugPage, "Peak Finder Property Page - Debug", "PeakFinder.CDebugPPG", nullptr, nullptr,
     &Platform::Com::createFactoryFor<CDebugPPG>},
    {CLSID_DataSetObj, "PeakFinder.DataSetObj", "PeakFinder.DataSetObj", nullptr, nullptr, nullptr},
};

// The string table is visible here only as an array of unknown bound, so its length has to be
// passed beside it; kClasses is defined above and carries its own.
const SpectroControl::ControlLibraryFrame kFrame{
    "peakfinder", kClasses, LIBID_PeakFinder, kPeakFinderStrings, kPeakFinderStringCount, IDS_CAPTION, true};

} // namespace

// Stands outside the unnamed namespace, whose members have internal linkage and could not be
// exported.
SPECTRO_CONTROL_LIBRARY_EXPORTS(kFrame)
