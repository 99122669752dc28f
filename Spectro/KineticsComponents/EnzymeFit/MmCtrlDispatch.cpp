// The enzyme analysis control's dispatch members: one row per dispatch id, in id order (the stock
// Font is the control base's).
#include "Spectro/KineticsComponents/EnzymeFit/MmCtrl.h"

namespace EnzymeFit {

// Builds the dispatch table on the first call and returns that same object from then on, so a
// caller may keep the reference for the life of the program. The language runs the initialisation
// of a local static once, even when several threads arrive together. As this is a member function,
// the rows may name private members of the class too. The table is const and holds no instance:
// its rows are the same for every control, and nothing learned at run time can add to them or
// change them.
const CMmCtrl::DispatchTable& CMmCtrl::dispatchTable()
{
    using C = CMmCtrl;
    using T = DispatchTable;
    // A property row binds a getter and a setter to one id and name; a method row binds a single
    // member. The member pointers are template arguments, so a renamed or removed member stops the
    // build here instead of failing when a script calls it. Pairs such as SetCommonConcentration
    // and GetCommonConcentration are two method rows with an id each, not one property.
    // ActiveTable is written through SetActiveTableProperty, while the menu commands and the
    // registry code call SetActiveTable directly, so a change to one setter has to be weighed
    // against the other path.
    static const T table{
        T::property<&C::GetCategoryID, &C::SetCategoryID>(DISPID_MM_CATEGORYID, "CategoryID"),
        T::property<&C::GetMmColumns, &C::SetMmColumns>(DISPID_MM_MMCOLUMNS, "MmColumns"),
        T::property<&C::GetHillColumns, &C::SetHillColumns>(DISPID_MM_HILLCOLUMNS, "HillColumns"),
        T::property<&C::GetInhibitorColumns, &C::SetInhibitorColumns>(DISPID_MM_INHIBITORCOLUMNS,
                                                                      "InhibitorColumns"),
        T::property<&C::GetActiveTable, &C::SetActiveTableProperty>(DISPID_MM_ACTIVETABLE, "ActiveTable"),
        T::property<&C::GetActiveDataset, &C::SetActiveDataset>(DISPID_MM_ACTIVEDATASET, "ActiveDataset"),
        T::property<&C::GetConcentrationUnit, &C::SetConcentrationUnit>(DISPID_MM_CONCENTRATIONUNIT,
                                                                        "ConcentrationUnit"),
        T::property<&C::GetDecimalPointsSubstrate, &C::SetDecimalPointsSubstrate>(DISPID_MM_DP_SUBSTRATE,
                                                                                  "DecimalPointsSubstrate"),
        T::property<&C::GetDecimalPointsInhibitor, &C::SetDecimalPointsInhibitor>(DISPID_MM_DP_INHIBITOR,
                                                                                  "DecimalPointsInhibitor"),
        T::property<&C::GetDecimalPointsVelocity, &C::SetDecimalPointsVelocity>(DISPID_MM_DP_VELOCITY,
                                                                                "DecimalPointsVelocity"),
        T::property<&C::GetDecimalPointsX, &C::SetDecimalPointsX>(DISPID_MM_DP_X, "DecimalPointsX"),
        T::property<&C::GetDecimalPointsY, &C::SetDecimalPointsY>(DISPID_MM_DP_Y, "DecimalPointsY"),
        T::property<&C::GetDecimalPointsVmax, &C::SetDecimalPointsVmax>(DISPID_MM_DP_VMAX,
                                                                        "DecimalPointsVmax"),
        T::property<&C::GetDecimalPointsK, &C::SetDecimalPointsK>(DISPID_MM_DP_K, "DecimalPointsK"),
        T::property<&C::GetDecimalPointsKI, &C::SetDecimalPointsKI>(DISPID_MM_DP_KI, "DecimalPointsKI"),
        T::property<&C::GetDecimalPointsKm, &C::SetDecimalPointsKm>(DISPID_MM_DP_KM, "DecimalPointsKm"),
        T::property<&C::GetDecimalPointsSlope, &C::SetDecimalPointsSlope>(DISPID_MM_DP_SLOPE,
                                                                          "DecimalPointsSlope"),
        T::property<&C::GetDecimalPointsR2, &C::SetDecimalPointsR2>(DISPID_MM_DP_R2, "DecimalPointsR2"),
        T::property<&C::GetDatasetFormat, &C::SetDatasetFormat>(DISPID_MM_DATASETFORMAT, "DatasetFormat"),
        T::method<&C::CreateData>(DISPID_MM_CREATEDATA, "CreateData"),
        T::method<&C::AddActivityData>(DISPID_MM_ADDACTIVITYDATA, "AddActivityData"),
        T::method<&C::RemoveAllData>(DISPID_MM_REMOVEALLDATA, "RemoveAllData"),
        T::method<&C::RemoveData>(DISPID_MM_REMOVEDATA, "RemoveData"),
        T::method<&C::RenameData>(DISPID_MM_RENAMEDATA, "RenameData"),
        T::method<&C::IsLoadRowHighlighted>(DISPID_MM_ISLOADROWHIGHLIGHTED, "IsLoadRowHighlighted"),
        T::method<&C::GetDatasetCount>(DISPID_MM_GETDATASETCOUNT, "GetDatasetCount"),
        T::method<&C::GetDatasetName>(DISPID_MM_GETDATASETNAME, "GetDatasetName"),
        T::method<&C::GetActivityInfo>(DISPID_MM_GETACTIVITYINFO, "GetActivityInfo"),
        T::method<&C::CopyToClipboard>(DISPID_MM_COPYTOCLIPBOARD, "CopyToClipboard"),
        T::method<&C::SaveAsASCII>(DISPID_MM_SAVEASASCII, "SaveAsASCII"),
        T::method<&C::GetDatasetIUnknown>(DISPID_MM_GETDATASETIUNKNOWN, "GetDatasetIUnknown"),
        T::method<&C::SelectKmAndVmax>(DISPID_MM_SELECTKMANDVMAX, "SelectKmAndVmax"),
        T::method<&C::GetMmOutput>(DISPID_MM_GETMMOUTPUT, "GetMmOutput"),
        T::method<&C::GetInhibitorOutput>(DISPID_MM_GETINHIBITOROUTPUT, "GetInhibitorOutput"),
        T::method<&C::GetHillOutput>(DISPID_MM_GETHILLOUTPUT, "GetHillOutput"),
        T::method<&C::SetCommonConcentration>(DISPID_MM_SETCOMMONCONCENTRATION, "SetCommonConcentration"),
        T::method<&C::GetCommonConcentration>(DISPID_MM_GETCOMMONCONCENTRATION, "GetCommonConcentration"),
        T::method<&C::SetActiveTableInfo>(DISPID_MM_SETACTIVETABLEINFO, "SetActiveTableInfo"),
        T::method<&C::GetActiveTableInfo>(DISPID_MM_GETACTIVETABLEINFO, "GetActiveTableInfo"),
        T::method<&C::GetActivityDataCount>(DISPID_MM_GETACTIVITYDATACOUNT, "GetActivityDataCount"),
        T::method<&C::SaveAsCSV>(DISPID_MM_SAVEASCSV, "SaveAsCSV"),
        T::method<&C::SaveSettings>(DISPID_MM_SAVESETTINGS, "SaveSettings"),
        T::method<&C::LoadSettings>(DISPID_MM_LOADSETTINGS, "LoadSettings"),
        T::method<&C::HideLoadRow>(DISPID_MM_HIDELOADROW, "HideLoadRow"),
        T::property<&C::GetCaption, &C::SetCaption>(DISPID_MM_CAPTION, "Caption"),
        T::method<&C::AboutBox>(DISPID_MM_ABOUTBOX, "AboutBox"),
    };
    // The names callers see here are separate from the names in the stored properties:
    // DecimalPointsKm in this table is saved as DecimalPlacesKm by DoPropExchange. Renaming a row
    // therefore leaves saved documents readable but breaks callers that look the member up by
    // name. Caption stands among the method rows near the end because the rows follow the ids, not
    // the kind of member, so a new row goes where its id falls.
    return table;
}

} // namespace EnzymeFit
