// The event table's dispatch members: one row per dispatch id, in id order (the stock Font is the
// control base's).
#include "Spectro/KineticsComponents/Event/EventCtl.h"

namespace Event {

// The table is a static local, so it is built on the first call and every control object shares
// it. C++ makes that first construction safe when several threads arrive together. The entries
// take member pointers as template arguments and hold no object.
const CEventCtl::DispatchTable& CEventCtl::dispatchTable()
{
    using E = CEventCtl;
    using T = DispatchTable;
    // A property row takes the getter first and the setter second. Callers reach a member by its
    // id, so a row must keep its pair of id and member: the property page exchanges the column
    // mask through DISPID_EVENT_COLUMNS and not through the name "Columns".
    static const T table{
        T::property<&E::GetColumns, &E::SetColumns>(DISPID_EVENT_COLUMNS, "Columns"),
        T::property<&E::GetActiveDataset, &E::SetActiveDataset>(DISPID_EVENT_ACTIVEDATASET, "ActiveDataset"),
        T::property<&E::GetDatasetFormat, &E::SetDatasetFormat>(DISPID_EVENT_DATASETFORMAT, "DatasetFormat"),
        T::method<&E::CreateEventData>(DISPID_EVENT_CREATEEVENTDATA, "CreateEventData"),
        T::method<&E::AddEventItem>(DISPID_EVENT_ADDEVENTITEM, "AddEventItem"),
        T::method<&E::RemoveAllData>(DISPID_EVENT_REMOVEALLDATA, "RemoveAllData"),
        T::method<&E::RemoveData>(DISPID_EVENT_REMOVEDATA, "RemoveData"),
        T::method<&E::CopyToClipboard>(DISPID_EVENT_COPYTOCLIPBOARD, "CopyToClipboard"),
        T::method<&E::SaveAsASCII>(DISPID_EVENT_SAVEASASCII, "SaveAsASCII"),
        T::method<&E::SelectAll>(DISPID_EVENT_SELECTALL, "SelectAll"),
        T::method<&E::GetDatasetIUnknown>(DISPID_EVENT_GETDATASETIUNKNOWN, "GetDatasetIUnknown"),
        T::method<&E::RenameData>(DISPID_EVENT_RENAMEDATA, "RenameData"),
        T::method<&E::SaveAsCSV>(DISPID_EVENT_SAVEASCSV, "SaveAsCSV"),
        T::method<&E::SaveSettings>(DISPID_EVENT_SAVESETTINGS, "SaveSettings"),
        T::method<&E::LoadSettings>(DISPID_EVENT_LOADSETTINGS, "LoadSettings"),
        T::property<&E::GetCaption, &E::SetCaption>(DISPID_EVENT_CAPTION, "Caption"),
    };
    return table;
}

} // namespace Event
