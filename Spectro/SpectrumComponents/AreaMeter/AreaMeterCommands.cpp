// The area meter's clipboard answers, its context menu and its About box.
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"

#include "Common/TevGrid/CellBlockText.h"
#include "Common/TevOcx/StockPages.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterGridWnd.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterIds.h"

#include <QMenu>
#include <QMimeData>

#include <algorithm>

namespace AreaMeter {

// The base class can refuse first. Of the operations it allows, only copy and select all remain,
// and both need a shown table.
BOOL CAreaMeterCtrl::IsEnabled(TevOcx::OcxClipOp op) const
{
    if (!CSpectroControl::IsEnabled(op))
        return FALSE;
    if (op == TevOcx::OcxCopy || op == TevOcx::OcxSelectAll)
        return shownTable() ? TRUE : FALSE;
    return FALSE;
}

BOOL CAreaMeterCtrl::DoSelectAll()
{
    if (!shownTable())
        return FALSE;
    SelectAll();
    return TRUE;
}

// The base class fills the data first and its failure ends the call. The cells are then added as
// text; with no table or no cells the call still succeeds.
BOOL CAreaMeterCtrl::CacheData(QMimeData* data, int option) const
{
    if (!CSpectroControl::CacheData(data, option))
        return FALSE;
    if (const CAreaMeterGridWnd* table = shownTable()) {
        const QString cells = TevGrid::CellBlockText(*table, option != 0);
        if (!cells.isEmpty())
            data->setText(cells);
    }
    return TRUE;
}

// The edit right guards the range-selection signals, the clipboard right the menu's Copy, and the
// delete right the deletion of regions.
BOOL CAreaMeterCtrl::InitRights()
{
    m_tokenMap.AddToken(Text(IDS_RIGHT_EDIT), kTokenEdit, TRUE);
    m_tokenMap.AddToken(Text(IDS_RIGHT_CLIPBOARD), kTokenClipboard, TRUE);
    m_tokenMap.AddToken(Text(IDS_RIGHT_DELETE), kTokenDelete, TRUE);
    return TRUE;
}

const GUID* const* CAreaMeterCtrl::GetRawPropPageIDs() const
{
    // Static, because the caller gets a pointer to the array; the closing nullptr marks its end.
    static const GUID* const pages[] = {&CLSID_StockFontPage, &CLSID_AreameterPropPage, nullptr};
    return pages;
}

void CAreaMeterCtrl::AboutBox()
{
    TevUtil::Message about;
    about.caption = QStringLiteral("About Areameter Control");
    about.text = Text(IDS_TYPE_NAME) + QStringLiteral(", Version 1.0");
    about.parent = this;
    TevUtil::messageService().show(about);
}

UINT CAreaMeterCtrl::GetContextMenuID(const QPoint&) const
{
    return IDR_CONTEXT_MENU;
}

bool CAreaMeterCtrl::LoadContextMenu(UINT id, QMenu& menu)
{
    if (id != IDR_CONTEXT_MENU)
        return false;
    const CAreaMeterGridWnd* table = shownTable();
    TevGrid::ROWCOL row = 0, col = 0;
    // The test of table comes first, so GetCurrentCell is not called through a null pointer.
    const bool current = table && table->GetCurrentCell(row, col);
    int at = 0;
    // A command's id is also the id of its text, so a new command needs a string under the same
    // number. The counter at keeps the items in the order of the calls.
    auto add = [&](UINT command, bool enabled) {
        QAction* action = TevUtil::InsertContextMenuCommand(&menu, at++, command, Text(command));
        action->setEnabled(enabled);
    };
    add(ID_COPY, current && IsTokenEnabled(kTokenClipboard));
    add(ID_SELECT_ALL, table != nullptr);
    add(ID_DELETE_REGIONS, current && IsTokenEnabled(kTokenDelete));
    return true;
}

void CAreaMeterCtrl::OnMenuCommand(UINT id)
{
    CAreaMeterGridWnd* table = shownTable();
    switch (id) {
    case ID_COPY:
        DoCopy(0);
        break;
    case ID_SELECT_ALL:
        SelectAll();
        break;
    // The right is tested here as well as in the menu, so the command does nothing without it,
    // however it is sent.
    case ID_DELETE_REGIONS: {
        if (!table || !IsTokenEnabled(kTokenDelete))
            break;
        // The selected rows, else the current cell's.
        const std::vector<TevGrid::ROWCOL> rows = table->GetSelectedRows();
        // OnDeleteRegions takes a first and a last row. Selected rows 4, 2 and 3 give 2 to 4,
        // whatever their order; a current cell in row 5 gives 5 to 5.
        TevGrid::ROWCOL row = 0, col = 0;
        if (!rows.empty())
            OnDeleteRegions(int(*std::min_element(rows.begin(), rows.end())),
                            int(*std::max_element(rows.begin(), rows.end())));
        else if (table->GetCurrentCell(row, col))
            OnDeleteRegions(int(row), int(row));
        break;
    }
    default:
        break;
    }
}

} // namespace AreaMeter
