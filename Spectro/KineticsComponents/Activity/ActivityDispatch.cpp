// The activity table's dispatch members: one row per dispatch id, in id order (the stock Font is
// the control base's).
#include "Spectro/KineticsComponents/Activity/ActivityTable.h"

namespace Activity {

// Ties each dispatch id to a getter and setter pair or to a method, together with the name that
// automation clients look up. The accessors are template arguments, so a removed or renamed one
// stops the build, whereas a wrong id or name passes the compiler and shows only when a client
// calls.
const CActivityTable::DispatchTable& CActivityTable::dispatchTable()
{
    using A = CActivityTable;
    using T = DispatchTable;
    // Built on the first call and shared by all controls of the class from then on, which works
    // because the rows name members and hold no object. Clients bind to the ids and names, so
    // changing one breaks those that use it; a new member needs an id of its own and a row at its
    // place in the id order.
    static const T table{
        T::property<&A::GetColumns, &A::SetColumns>(DISPID_ACT_COLUMNS, "Columns"),
        T::property<&A::GetDisplayPitch, &A::SetDisplayPitch>(DISPID_ACT_DISPLAYPITCH, "DisplayPitch"),
        T::property<&A::GetFactor, &A::SetFactor>(DISPID_ACT_FACTOR, "Factor"),
        T::property<&A::GetStartTime, &A::SetStartTime>(DISPID_ACT_STARTTIME, "StartTime"),
        T::property<&A::GetEndTime, &A::SetEndTime>(DISPID_ACT_ENDTIME, "EndTime"),
        T::property<&A::GetDecimalPointsAbsorbance, &A::SetDecimalPointsAbsorbance>(
            DISPID_ACT_DP_ABSORBANCE, "DecimalPointsAbsorbance"),
        T::property<&A::GetDecimalPointsTime, &A::SetDecimalPointsTime>(DISPID_ACT_DP_TIME,
                                                                        "DecimalPointsTime"),
        T::property<&A::GetDecimalPointsActivity, &A::SetDecimalPointsActivity>(DISPID_ACT_DP_ACTIVITY,
                                                                                "DecimalPointsActivity"),
        T::property<&A::GetDatasetFormat, &A::SetDatasetFormat>(DISPID_ACT_DATASETFORMAT, "DatasetFormat"),
        T::method<&A::AddData>(DISPID_ACT_ADDDATA, "AddData"),
        T::method<&A::CopyToClipboard>(DISPID_ACT_COPYTOCLIPBOARD, "CopyToClipboard"),
        T::method<&A::GetDatasetIUnknown>(DISPID_ACT_GETDATASETIUNKNOWN, "GetDatasetIUnknown"),
        T::method<&A::RemoveAllData>(DISPID_ACT_REMOVEALLDATA, "RemoveAllData"),
        T::method<&A::RemoveData>(DISPID_ACT_REMOVEDATA, "RemoveData"),
        T::method<&A::SaveAsASCII>(DISPID_ACT_SAVEASASCII, "SaveAsASCII"),
        T::method<&A::SelectAll>(DISPID_ACT_SELECTALL, "SelectAll"),
        T::method<&A::RenameData>(DISPID_ACT_RENAMEDATA, "RenameData"),
        T::method<&A::SetDataset>(DISPID_ACT_SETDATASET, "SetDataset"),
        T::method<&A::FreezeUpdate>(DISPID_ACT_FREEZEUPDATE, "FreezeUpdate"),
        T::method<&A::SetTimeData>(DISPID_ACT_SETTIMEDATA, "SetTimeData"),
        T::method<&A::SaveAsCSV>(DISPID_ACT_SAVEASCSV, "SaveAsCSV"),
        T::method<&A::SaveSettings>(DISPID_ACT_SAVESETTINGS, "SaveSettings"),
        T::method<&A::LoadSettings>(DISPID_ACT_LOADSETTINGS, "LoadSettings"),
        T::property<&A::GetCaption, &A::SetCaption>(DISPID_ACT_CAPTION, "Caption"),
    };
    // The table is static, so the reference stays good for as long as the program runs.
    return table;
}

} // namespace Activity
