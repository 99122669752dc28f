#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnEntries.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EntriesListCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"

#include <vector>

namespace PhotoTbl {

void FillColumnEntries(CEntriesListCtrl& list, const CPhotoTblCtrl& table, const EntryStatusText& status)
{
    // The sample-ID column names the rows: it is never listed, nor is a deleted column.
    std::vector<const CColumnNode*> listed;
    for (int i = 0; i < table.GetColumnListCount(); ++i) {
        const CColumnNode* column = table.GetColumnAt(i);
        if (column && column->m_nColumnType != colSampleId && !column->m_bDeleted && !column->IsPurged())
            listed.push_back(column);
    }
    QStringList names;
    for (const CColumnNode* column : listed)
        names.append(column->m_strName);
    list.SetEntries(names);
    for (int i = 0; i < int(listed.size()); ++i)
        list.SetEntryStatus(i, status(listed[size_t(i)]->m_bShown == 1));
}

void ShowAllColumnEntries(CEntriesListCtrl& list, CPhotoTblCtrl& table, const EntryStatusText& status)
{
    for (int i = 0; i < table.GetColumnListCount(); ++i) {
        const CColumnNode* column = table.GetColumnAt(i);
        if (!column || column->m_bDeleted || column->IsPurged())
            continue;
        const QString name = column->m_strName;
        if (table.ShowColumnByName(name))
            list.SetEntryStatus(list.EntryOf(name), status(true));
    }
    list.ClearSelection();
}

void ToggleColumnEntry(CEntriesListCtrl& list, CPhotoTblCtrl& table, const QString& column, int entry,
                       const EntryStatusText& status)
{
    if (table.GetColumnShownFlag(column)) {
        if (table.HideColumnByName(column))
            list.SetEntryStatus(entry, status(false));
    } else if (table.ShowColumnByName(column)) {
        list.SetEntryStatus(entry, status(true));
    }
    list.ClearSelection();
}

} // namespace PhotoTbl
