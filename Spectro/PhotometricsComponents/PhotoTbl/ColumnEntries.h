// The table's columns as entries of an entries list: how the column chooser and the columns view
// page list them, show them all and toggle one.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

#include <functional>

class QPushButton;
class QVBoxLayout;
class QWidget;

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

// The Hide, Show and Show all buttons beside a column list (control ids 1226 to 1228), in a column
// that ends in a stretch. text gives a button's text by its string id; a press calls the button's
// action; decorate (optional) adds what one owner gives its buttons (help). The buttons never take
// Enter from the list.
struct ColumnButtonActions {
    std::function<void()> hide, show, showAll;
};
QVBoxLayout* MakeColumnButtons(QWidget& owner, const std::function<QString(UINT)>& text,
                               const ColumnButtonActions& actions,
                               const std::function<void(QPushButton&, int id)>& decorate = {});

} // namespace PhotoTbl
