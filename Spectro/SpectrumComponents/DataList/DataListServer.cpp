// The exports of datalist: the data list control's classes, registration and secure object.
// A class without a factory is registered and not made yet.
#include "Spectro/SpectrumComponents/DataList/DListCtrl.h"
#include "Spectro/SpectrumComponents/DataList/DataListStrings.h"
#include "Spectro/SpectrumComponents/SpectroControl/ControlLibrary.h"

namespace {

using namespace DataList;

const Platform::Com::ServerClass kClasses[] = {
    {CLSID_DataListCtrl, "Tessarin Data List Control", "Tessarin.DATALIST.DataListCtrl.1",
     "Tessarin.DATALIST.DataListCtrl", "1.0", &Platform::Com::createFactoryFor<CDListCtrl>, false,
     SpectroControl::kAnalysisControlMiscStatus},
    {CLSID_DataListPropPage, "Tessarin Data List Property Page", "DATALIST.DataListPropPage.1", nullptr,
     nullptr, nullptr},
    {CLSID_ColumnsPage, "DataLst Property Page - Columns", "DataList.CColsPPG", nullptr, nullptr, nullptr},
    {CLSID_PeaksPage, "DataLst Property Page - Peaks", "DataList.CPeaksPPG", nullptr, nullptr, nullptr},
    {CLSID_SymbolPage, "DataLst Property Page - Identifiers", "DataList.CSymbolPPG", nullptr, nullptr,
     nullptr},
    {CLSID_DebugPage, "DataLst Property Page - Debug", "DataList.CDebugPPG", nullptr, nullptr, nullptr},
};

const SpectroControl::ControlLibraryFrame kFrame{
    "datalist", kClasses, LIBID_DataList, kDataListStrings, kDataListStringCount, IDS_CAPTION, false};

} // namespace

SPECTRO_CONTROL_LIBRARY_EXPORTS(kFrame)
