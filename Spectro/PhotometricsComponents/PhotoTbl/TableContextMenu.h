// CTableContextMenu: the table's context menu ("Table Columns"): the cell it opens on, its items
// and which of them are enabled, the commands the table handles itself, the column information
// ("What's This") and the columns dialog. The control holds it (ContextMenu()); the control
// base's menu members of the control hand their work to it, and a derived table adds its own
// commands around them.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QPoint>
#include <QString>

class QMenu;

namespace PhotoTbl {

class CPhotoTblCtrl;

class ORVEXA_EXPORT CTableContextMenu {
public:
    explicit CTableContextMenu(CPhotoTblCtrl& table) : m_table(table) {}
    CTableContextMenu(const CTableContextMenu&) = delete;
    CTableContextMenu& operator=(const CTableContextMenu&) = delete;

    // Remembers the cell under the point (the current cell's centre for the menu key, -1 -1);
    // false on the corner cell, where no menu opens.
    bool Locate(QPoint& pt);
    // The menu's title and items, each enabled as IsCommandEnabled says.
    void Fill(QMenu& menu) const;
    // Whether a command of the menu is enabled now.
    bool IsCommandEnabled(UINT id) const;
    // Runs an enabled command; others do nothing.
    void Run(UINT id);
    // The column information at a table position: empty for none, a hidden or a deleted column.
    QString GetWhatsThisText(short tablePos) const;
    // The information of the column the menu opened on, in a pop-up at that point.
    void ShowWhatsThis();
    // The columns dialog in a modal sheet.
    void ShowColumnsDialog();

private:
    CPhotoTblCtrl& m_table;
};

} // namespace PhotoTbl
