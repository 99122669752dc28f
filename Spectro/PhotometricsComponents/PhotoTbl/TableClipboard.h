// CTableClipboard: the table's side of the clipboard: the text a copy puts there (the whole table
// or the selection), whether the clipboard's text may be pasted into the selected cells, the paste
// itself and selecting every row. The control holds it (Clipboard()); the control base's clipboard
// members of the control hand their work to it.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

namespace PhotoTbl {

class CPhotoTblCtrl;

class ORVEXA_EXPORT CTableClipboard {
public:
    explicit CTableClipboard(CPhotoTblCtrl& table) : m_table(table) {}
    CTableClipboard(const CTableClipboard&) = delete;
    CTableClipboard& operator=(const CTableClipboard&) = delete;

    // Every row (wholeTable) or the selection as text (tabs, CR LF), without the row numbers and
    // column names; the current cell when nothing is selected.
    QString CopyText(bool wholeTable) const;
    // Whether there is something to copy: a selection or a current cell.
    BOOL CanCopy() const;
    // Whether the clipboard's text may go into the selected cells: the sample-ID and comments
    // columns, the concentration column of a standards table (or of a SEP table's kind-18
    // column), each selected row a sample with an unread cell there.
    BOOL CanPaste() const;
    BOOL Paste();
    BOOL SelectAll();

private:
    CPhotoTblCtrl& m_table;
};

} // namespace PhotoTbl
