// The exports of datalist: the data list control's classes, registration and secure object.
#include "Spectro/SpectrumComponents/DataList/DListCtrl.h"
#include "Spectro/SpectrumComponents/DataList/DataListDebugPage.h"
#include "Spectro/SpectrumComponents/DataList/DataListPages.h"
#include "Spectro/SpectrumComponents/DataList/DataListPeakPages.h"
#include "Spectro/SpectrumComponents/DataList/DataListStrings.h"
#include "Spectro/SpectrumComponents/SpectroControl/ControlLibrary.h"

namespace {

using namespace DataList;

// The control's entry comes first and also fills the fields for a second name, a version and
// status bits; the pages pass null or leave them out. CDListPPG, CColsPPG, CPeaksPPG and
// CSymbolPPG return these same ids from GetPageClassID, so an id has to change in both places.
const Platform::Com::ServerClass kClasses[] = {
    {CLSID_DataListCtrl, "Tessarin Data List Control", "Tessarin.DATALIST.DataListCtrl.1",
     "Tessarin.DATALIST.DataListCtrl", "1.0", &Platform::Com::createFactoryFor<CDListCtrl>, false,
     SpectroControl::kAnalysisControlMiscStatus},
    {CLSID_DataListPropPage, "Tessarin Data List Property Page", "DATALIST.DataListPropPage.1", nullptr,
     nullptr, &Platform::Com::createFactoryFor<CDListPPG>},
    {CLSID_ColumnsPage, "DataLst Property Page - Columns", "DataList.CColsPPG", nullptr, nullptr,
     &Platform::Com::createFactoryFor<CColsPPG>},
    {CLSID_PeaksPage, "DataLst Property Page - Peaks", "DataList.CPeaksPPG", nullptr, nullptr,
     &Platform::Com::createFactoryFor<CPeaksPPG>},
    {CLSID_SymbolPage, "DataLst Property Page - Identifiers", "DataList.CSymbolPPG", nullptr, nullptr,
     &Platform::Com::createFactoryFor<CSymbolPPG>},
    {CLSID_DebugPage, "DataLst Property Page - Debug", "DataList.CDebugPPG", nullptr, nullptr,
     &Platform::Com::createFactoryFor<CDebugPPG>},
};

// Must stay below kClasses, since the objects of one source file are initialized in the order of
// their definition.
const SpectroControl::ControlLibraryFrame kFrame{
    "datalist", kClasses, LIBID_DataList, kDataListStrings, kDataListStringCount, IDS_CAPTION, false};

} // namespace

// Stands outside the unnamed namespace, whose names have internal linkage; kFrame can still be
// named here within the same source file.
SPECTRO_CONTROL_LIBRARY_EXPORTS(kFrame)
