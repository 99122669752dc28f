// The kinetics main table's dispatch members: one row per dispatch id, in id order (the stock
// Font is the control base's; hWnd is not offered).
#include "Spectro/KineticsComponents/KineMainGrid/KineticsTable.h"

namespace KineMainGrid {

// Invoke in KineticsTable.cpp asks this table whether it contains an id, and hands unknown ids to
// the base control. A member left out here is thus out of reach for hosts that call by dispatch
// id, even though C++ callers can use it: GetColumnString and SetColumnString have no row, so such
// a host chooses columns through the Columns mask. A Rename call, for example, arrives with
// DISPID_KINE_RENAME, is found here and runs on the control passed to the table's Invoke.
const CKineticsTable::DispatchTable& CKineticsTable::dispatchTable()
{
    using K = CKineticsTable;
    using T = DispatchTable;
    // Built once, on the first call, and shared by the controls of the process; it holds member
    // pointers and no control, which is why Invoke passes the instance along. The pointers are
    // template arguments, so a changed parameter list in the class changes what a host must pass
    // under the same id. A property row pairs getter and setter under one id. Setters return
    // nothing, so a refusal inside one, such as SetTimeUnit without the modify right, does not
    // show in a result.
    static const T table{
        T::property<&K::GetColumns, &K::SetColumns>(DISPID_KINE_COLUMNS, "Columns"),
        T::property<&K::GetTimeUnit, &K::SetTimeUnit>(DISPID_KINE_TIMEUNIT, "TimeUnit"),
        T::property<&K::GetDecimalPointsActivity, &K::SetDecimalPointsActivity>(DISPID_KINE_DP_ACTIVITY,
                                                                                "DecimalPointsActivity"),
        T::property<&K::GetDecimalPointsWavelength, &K::SetDecimalPointsWavelength>(
            DISPID_KINE_DP_WAVELENGTH, "DecimalPointsWavelength"),
        T::property<&K::GetDecimalPointsTime, &K::SetDecimalPointsTime>(DISPID_KINE_DP_TIME,
                                                                        "DecimalPointsTime"),
        T::property<&K::GetDecimalPointsYData, &K::SetDecimalPointsYData>(DISPID_KINE_DP_YDATA,
                                                                          "DecimalPointsYData"),
        T::property<&K::GetDecimalPointsSD, &K::SetDecimalPointsSD>(DISPID_KINE_DP_SD, "DecimalPointsSD"),
        T::property<&K::GetDecimalPointsmAbsMin, &K::SetDecimalPointsmAbsMin>(DISPID_KINE_DP_MABSMIN,
                                                                              "DecimalPointsmAbsMin"),
        T::property<&K::GetDecimalPointsFactors, &K::SetDecimalPointsFactors>(DISPID_KINE_DP_FACTORS,
                                                                              "DecimalPointsFactors"),
        T::property<&K::GetDatasetFormat, &K::SetDatasetFormat>(DISPID_KINE_DATASETFORMAT, "DatasetFormat"),
        T::property<&K::GetActiveDataset, &K::SetActiveDataset>(DISPID_KINE_ACTIVEDATASET, "ActiveDataset"),
        T::method<&K::AddData>(DISPID_KINE_ADDDATA, "AddData"),
        T::method<&K::StartScan>(DISPID_KINE_STARTSCAN, "StartScan"),
        T::method<&K::AddDataPoints>(DISPID_KINE_ADDDATAPOINTS, "AddDataPoints"),
        T::method<&K::FinishScan>(DISPID_KINE_FINISHSCAN, "FinishScan"),
        T::method<&K::CopyToClipboard>(DISPID_KINE_COPYTOCLIPBOARD, "CopyToClipboard"),
        T::method<&K::GetDatasetIUnknown>(DISPID_KINE_GETDATASETIUNKNOWN, "GetDatasetIUnknown"),
        T::method<&K::RemoveAllData>(DISPID_KINE_REMOVEALLDATA, "RemoveAllData"),
        T::method<&K::RemoveData>(DISPID_KINE_REMOVEDATA, "RemoveData"),
        T::method<&K::SaveAsASCII>(DISPID_KINE_SAVEASASCII, "SaveAsASCII"),
        T::method<&K::SelectAll>(DISPID_KINE_SELECTALL, "SelectAll"),
        T::method<&K::SetActivityRegion>(DISPID_KINE_SETACTIVITYREGION, "SetActivityRegion"),
        T::method<&K::GetListofHighlightedFiles>(DISPID_KINE_GETLISTOFHIGHLIGHTEDFILES,
                                                 "GetListofHighlightedFiles"),
        T::method<&K::GetListofAllFiles>(DISPID_KINE_GETLISTOFALLFILES, "GetListofAllFiles"),
        T::method<&K::UpdateTable>(DISPID_KINE_UPDATETABLE, "UpdateTable"),
        T::method<&K::FreezeUpdate>(DISPID_KINE_FREEZEUPDATE, "FreezeUpdate"),
        T::method<&K::SetGLP>(DISPID_KINE_SETGLP, "SetGLP"),
        T::method<&K::Rename>(DISPID_KINE_RENAME, "Rename"),
        T::method<&K::SetGraphCheckBox>(DISPID_KINE_SETGRAPHCHECKBOX, "SetGraphCheckBox"),
        T::method<&K::SetRangeCheckBox>(DISPID_KINE_SETRANGECHECKBOX, "SetRangeCheckBox"),
        T::method<&K::SaveAsCSV>(DISPID_KINE_SAVEASCSV, "SaveAsCSV"),
        T::method<&K::SaveSettings>(DISPID_KINE_SAVESETTINGS, "SaveSettings"),
        T::method<&K::LoadSettings>(DISPID_KINE_LOADSETTINGS, "LoadSettings"),
        T::method<&K::SetComment>(DISPID_KINE_SETCOMMENT, "SetComment"),
        T::property<&K::GetCaption, &K::SetCaption>(DISPID_KINE_CAPTION, "Caption"),
    };
    // The reference stays good after the return because the table is static; callers look ids up
    // in it without copying it.
    return table;
}

} // namespace KineMainGrid
