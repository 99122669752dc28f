// The table's columns as entries of an entries list: how the column chooser and the columns view
// page list them, show them all and toggle one.
#pragma once

#include <QString>

#include <functional>

namespace PhotoTbl {

class CEntriesListCtrl;
class CPhotoTblCtrl;

// The status text of a shown (hidden) entry, in the language of the list's owner.
using EntryStatusText = std::function<QString(bool shown)>;

// Enters every column a user may show or hide (not the sample-ID column, not a deleted one) with
// its status.
void FillColumnEntries(CEntriesListCtrl& list, const CPhotoTblCtrl& table, const EntryStatusText& status);
// Shows every column that is not deleted, the sample-ID column too, marks the entries of those the
// table showed and clears the selection.
void ShowAllColumnEntries(CEntriesListCtrl& list, CPhotoTblCtrl& table, const EntryStatusText& status);
// Hides the entry's column when it is shown, else shows it, and clears the selection.
void ToggleColumnEntry(CEntriesListCtrl& list, CPhotoTblCtrl& table, const QString& column, int entry,
                       const EntryStatusText& status);

} // namespace PhotoTbl
