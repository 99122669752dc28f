// The spectrum graph's dispatch members: one row per dispatch id, in id order. The argument types
// follow from each member's parameters (Common/TevOcx/DispatchTable.h). 56 and 57 (SaveSettings,
// LoadSettings) take an open registry key, which travels typed through ISpectrumGraph only.
#include "Spectro/SpectrumGraph/SpectrumGraph.h"

namespace SpectrumGraph {

// Builds the table that ties each dispatch id and name to a member function of the control, and
// hands out a reference to it. A property row takes a getter and a setter under one id, a method
// row a single member. The members are given as template arguments, so a row whose member no
// longer exists fails to compile instead of failing at a call. The table belongs to the class and
// not to a control: its rows name members, never an object, and every control can use the same
// one.
const CSpectrumGraph::DispatchTable& CSpectrumGraph::dispatchTable()
{
    using G = CSpectrumGraph;
    using T = DispatchTable;
    // A function-local static is built on the first call, once even when several threads arrive
    // together. The id and the string of a row are what outside callers depend on: ids may be
    // compiled into them, so a renamed C++ member can keep its row's id and string, while a
    // changed id breaks existing callers. Method rows use the C++ member's name as the string; the
    // two properties drop the Get and Set. Some members are reached by a second way: LivePart
    // forwards BeginLiveData, EndLiveData and AddPoint to these same functions, so a change in
    // them shows on both. AddData differs, as OcxDataPart calls AddDataByReference instead.
    static const T table{
        T::property<&G::GetNameFormatEnabled, &G::SetNameFormatEnabled>(DISPID_NAMEFORMATENABLED,
                                                                        "NameFormatEnabled"),
        T::property<&G::GetTimeCourseReset, &G::SetTimeCourseReset>(DISPID_TIMECOURSERESET,
                                                                    "TimeCourseReset"),
        T::method<&G::RemoveData>(DISPID_REMOVEDATA, "RemoveData"),
        T::method<&G::SetTitle>(DISPID_SETTITLE, "SetTitle"),
        T::method<&G::SetXLabel>(DISPID_SETXLABEL, "SetXLabel"),
        T::method<&G::SetYLabel>(DISPID_SETYLABEL, "SetYLabel"),
        T::method<&G::RemoveAllData>(DISPID_REMOVEALLDATA, "RemoveAllData"),
        T::method<&G::SetXRange>(DISPID_SETXRANGE, "SetXRange"),
        T::method<&G::SetYRange>(DISPID_SETYRANGE, "SetYRange"),
        T::method<&G::SetGraphType>(DISPID_SETGRAPHTYPE, "SetGraphType"),
        T::method<&G::GetDataAttributes>(DISPID_GETDATAATTRIBUTES, "GetDataAttributes"),
        T::method<&G::AddArea>(DISPID_ADDAREA, "AddArea"),
        T::method<&G::ResetGraph>(DISPID_RESETGRAPH, "ResetGraph"),
        T::method<&G::RemoveArea>(DISPID_REMOVEAREA, "RemoveArea"),
        T::method<&G::HighlightData>(DISPID_HIGHLIGHTDATA, "HighlightData"),
        T::method<&G::ClearHighlight>(DISPID_CLEARHIGHLIGHT, "ClearHighlight"),
        T::method<&G::SetRegion>(DISPID_SETREGION, "SetRegion"),
        T::method<&G::UpdateArea>(DISPID_UPDATEAREA, "UpdateArea"),
        T::method<&G::SetDisplayMode>(DISPID_SETDISPLAYMODE, "SetDisplayMode"),
        T::method<&G::SetDataAttributes>(DISPID_SETDATAATTRIBUTES, "SetDataAttributes"),
        T::method<&G::AddData>(DISPID_ADDDATA, "AddData"),
        T::method<&G::GetDataArrays>(DISPID_GETDATAARRAYS, "GetDataArrays"),
        T::method<&G::RemovePointLabel>(DISPID_REMOVEPOINTLABEL, "RemovePointLabel"),
        T::method<&G::MarkLoadedData>(DISPID_MARKLOADED, "MarkLoadedData"),
        T::method<&G::GetBackgroundColour>(DISPID_BACKGROUNDCOLOR, "GetBackgroundColour"),
        T::method<&G::AddPoint>(DISPID_ADDPOINT, "AddPoint"),
        T::method<&G::BeginLiveData>(DISPID_BEGINLIVEDATA, "BeginLiveData"),
        T::method<&G::EndLiveData>(DISPID_ENDLIVEDATA, "EndLiveData"),
        T::method<&G::AddPointLabel>(DISPID_ADDPOINTLABEL, "AddPointLabel"),
        T::method<&G::HighlightPoint>(DISPID_HIGHLIGHTPOINT, "HighlightPoint"),
        T::method<&G::UnhighlightPoint>(DISPID_UNHIGHLIGHTPOINT, "UnhighlightPoint"),
        T::method<&G::ShowDataSet>(DISPID_SHOWDATASET, "ShowDataSet"),
        T::method<&G::IsDataSetShown>(DISPID_ISDATASETSHOWN, "IsDataSetShown"),
        T::method<&G::RenameData>(DISPID_RENAMEDATA, "RenameData"),
        T::method<&G::GetDataSetNames>(DISPID_GETDATASETNAMES, "GetDataSetNames"),
        T::method<&G::SetRangeMarker>(DISPID_SETRANGEMARKER, "SetRangeMarker"),
        T::method<&G::RemoveRangeMarker>(DISPID_REMOVERANGEMARKER, "RemoveRangeMarker"),
        T::method<&G::AddPropertyPage>(DISPID_ADDPROPERTYPAGE, "AddPropertyPage"),
        T::method<&G::RemovePropertyPage>(DISPID_REMOVEPROPERTYPAGE, "RemovePropertyPage"),
        T::method<&G::GetXRange>(DISPID_GETXRANGE, "GetXRange"),
        T::method<&G::GetYRange>(DISPID_GETYRANGE, "GetYRange"),
        T::method<&G::AutoScale>(DISPID_AUTOSCALE, "AutoScale"),
        T::method<&G::SetXDecimals>(DISPID_SETXDECIMALS, "SetXDecimals"),
        T::method<&G::SetYDecimals>(DISPID_SETYDECIMALS, "SetYDecimals"),
        T::method<&G::SetDataGroup>(DISPID_SETDATAGROUP, "SetDataGroup"),
        T::method<&G::SetShowInformation>(DISPID_SHOWINFORMATION, "SetShowInformation"),
        T::method<&G::SetAxisMode>(DISPID_SETAXISMODE, "SetAxisMode"),
        T::method<&G::GetDataXExtent>(DISPID_GETDATAXEXTENT, "GetDataXExtent"),
        T::method<&G::GetSettingsObject>(DISPID_GETSETTINGSOBJECT, "GetSettingsObject"),
        T::method<&G::ApplySettingsObject>(DISPID_APPLYSETTINGSOBJECT, "ApplySettingsObject"),
        T::method<&G::Customize>(DISPID_CUSTOMIZE, "Customize"),
        T::method<&G::CompareDataSets>(DISPID_COMPAREDATASETS, "CompareDataSets"),
        T::method<&G::SetStyleValue>(DISPID_SETSTYLEVALUE, "SetStyleValue"),
        T::method<&G::GetDataXRange>(DISPID_GETDATAXRANGE, "GetDataXRange"),
        T::method<&G::GetDataYRange>(DISPID_GETDATAYRANGE, "GetDataYRange"),
        T::method<&G::SetDataXRange>(DISPID_SETDATAXRANGE, "SetDataXRange"),
        T::method<&G::SetDataYRange>(DISPID_SETDATAYRANGE, "SetDataYRange"),
        T::method<&G::ApplyDataSettingsObject>(DISPID_APPLYDATASETTINGSOBJECT, "ApplyDataSettingsObject"),
        T::method<&G::GetDataSettingsObject>(DISPID_GETDATASETTINGSOBJECT, "GetDataSettingsObject"),
        T::method<&G::SetShowLegendBox>(DISPID_SHOWLEGENDBOX, "SetShowLegendBox"),
        T::method<&G::SetShowGrid>(DISPID_SHOWGRID, "SetShowGrid"),
    };
    // The reference stays valid until the program's statics are destroyed, so callers may keep it
    // but must not delete what it refers to. It is const because all controls share the one table;
    // something that differs between controls has to live in the control, not in a row.
    return table;
}

} // namespace SpectrumGraph
