// The control's context menu and commands, the clipboard (copy and cut of the active grid's text,
// paste and drop of activity data from the kinetics main table) and its keys.
#include "Spectro/KineticsComponents/EnzymeFit/MmCtrl.h"

#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/KineticsComponents/KineMainGrid/ActivityTransfer.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <span>

namespace EnzymeFit {

namespace {

// Drag-over and paste both take the format from here, so a drag that is accepted is in the same
// format that the drop later reads.
QString activityMimeType()
{
    return TevOcx::ClipboardMimeType(QString::fromLatin1(KineMainGrid::kActivityFormatName));
}

// Null when no action carries the id, for instance after the filter has taken the item out, so
// callers must test the result.
QAction* findCommand(QMenu* menu, UINT id)
{
    for (QAction* a : menu->actions())
        if (TevUtil::ContextMenuCommandId(a) == id)
            return a;
    return nullptr;
}

} // namespace

// ---- Context menu ------------------------------------------------------------------------------

bool CMmCtrl::LoadContextMenu(UINT id, QMenu& menu)
{
    if (id != kMmContextMenu)
        return false;
    // The insert position is the current number of actions, so each call appends and the order of
    // the calls below is the order of the menu.
    auto add = [&](UINT command, UINT textId) {
        return TevUtil::InsertContextMenuCommand(&menu, int(menu.actions().size()), command, text(textId));
    };
    const struct {
        UINT command, textId;
        int index;
    } tables[] = {{ID_MM_MICHAELIS, IDS_MENU_MM, MmTableIndex},
                  {ID_MM_INHIBITOR, IDS_MENU_INHIBITOR, InhTableIndex},
                  {ID_MM_HILL, IDS_MENU_HILL, HillTableIndex}};
    // The check mark compares each entry with the active index, so at most one entry is checked,
    // and none when no table is active.
    for (const auto& t : tables) {
        QAction* a = add(t.command, t.textId);
        a->setCheckable(true);
        a->setChecked(m_activeTable == t.index);
    }
    const CTableWndBase* table = ActiveTable();
    // Cut and Copy need a current data set as well as IsEnabled, which looks at the rights and the
    // grid but not at the data set.
    const bool hasData = table && table->GetCurrentDataset();
    add(ID_MM_NEW, IDS_MENU_NEW)->setEnabled(IsTokenEnabled(kNewRight));
    menu.addSeparator();
    add(ID_MM_PRINT, IDS_MENU_PRINT);
    add(ID_MM_CUT, IDS_MENU_CUT)->setEnabled(hasData && IsEnabled(TevOcx::OcxCut));
    add(ID_MM_COPY, IDS_MENU_COPY)->setEnabled(hasData && IsEnabled(TevOcx::OcxCopy));
    add(ID_MM_PROPERTIES, IDS_MENU_PROPERTIES);
    return true;
}

bool CMmCtrl::FilterContextMenu(QMenu* menu)
{
    MaybeRemoveItem(menu, kStandardNew, ID_MM_NEW);
    MaybeRemoveItem(menu, kStandardProperties, ID_MM_PROPERTIES);
    MaybeRemoveItem(menu, kStandardPrint, ID_MM_PRINT);
    // The separators go in after the removals. An item that was taken out is not found here, so it
    // leaves no stray separator behind.
    for (UINT id : {ID_MM_NEW, ID_MM_PROPERTIES})
        if (QAction* a = findCommand(menu, id))
            menu->insertSeparator(a);
    return !menu->actions().isEmpty();
}

// ---- Commands ----------------------------------------------------------------------------------

void CMmCtrl::RunCommand(UINT id)
{
    switch (id) {
    case ID_MM_MICHAELIS:
    case ID_MM_INHIBITOR:
    case ID_MM_HILL: {
        const int index = id == ID_MM_MICHAELIS   ? MmTableIndex
                          : id == ID_MM_INHIBITOR ? InhTableIndex
                                                  : HillTableIndex;
        // Choosing the table already shown raises no event, so the container hears only of real
        // changes.
        if (index == m_activeTable)
            break;
        // The switch comes before the event, so a handler that asks for the active table gets the
        // new one.
        SetActiveTable(index);
        if (index == MmTableIndex)
            emit EnzymeFit();
        else if (index == InhTableIndex)
            emit Inhibitor();
        else
            emit Hill();
        break;
    }
    case ID_MM_NEW:
        // The menu disables New without this right, but RunCommand is public and can be reached
        // without the menu, so the right is tested again.
        if (IsTokenEnabled(kNewRight))
            emit New();
        break;
    case ID_MM_PRINT:
        // Printing is left to the container: the event carries the table index and the data set
        // name, and without a name nothing is raised.
        if (const QString name = GetActiveDataset(); !name.isEmpty())
            emit Print(SHORT(m_activeTable), name);
        break;
    case ID_MM_CUT:
        if (IsEnabled(TevOcx::OcxCut))
            DeleteSelectedRows();
        break;
    case ID_MM_COPY:
        // The event follows only a copy that succeeded. Cut calls copySelection directly and so
        // raises no Copy event.
        if (IsEnabled(TevOcx::OcxCopy) && copySelection())
            emit Copy();
        break;
    case ID_MM_PROPERTIES:
        emit Properties(static_cast<IDispatch*>(this), text(IDS_MM_PROPERTIES_CAPTION));
        break;
    default:
        break;
    }
}

// Handles keys only from the active table's grid. A matched key returns true even when its command
// is refused, so the grid never carries it out by itself: Ctrl+C without the clipboard right does
// nothing at all.
bool CMmCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // The grids' keys: the clipboard through the rights, and the menu key.
    const CTableWndBase* table = ActiveTable();
    if (table && watched == table->GetGridWnd() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            RunCommand(ID_MM_COPY);
            return true;
        }
        if (key->matches(QKeySequence::Cut)) {
            RunCommand(ID_MM_CUT);
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            if (IsEnabled(TevOcx::OcxPaste))
                DoPaste();
            return true;
        }
        if (key->key() == Qt::Key_Menu ||
            (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            // A key press brings no mouse position, so this point is passed in place of one.
            QPoint pt(-1, -1);
            DoContextMenu(pt);
            return true;
        }
    }
    return CTevOleControl::eventFilter(watched, event);
}

// ---- Clipboard ---------------------------------------------------------------------------------

BOOL CMmCtrl::IsEnabled(TevOcx::OcxClipOp op) const
{
    // The tests run from the general to the particular: the operation must be implemented, the
    // user must hold the right, and then the active grid decides from its own state.
    if (!IsImplemented(op))
        return FALSE;
    if ((op == TevOcx::OcxCopy || op == TevOcx::OcxPaste) && !IsTokenEnabled(kClipboardUseRight))
        return FALSE;
    // Cut depends on the right to delete rows, not on the clipboard right. A user with only the
    // delete right can still cut, but the rows are not copied.
    if (op == TevOcx::OcxCut && !IsTokenEnabled(kRowsDeleteRight))
        return FALSE;
    const CTableWndBase* table = ActiveTable();
    return table && table->GetGridWnd()->IsEnabled(op) ? TRUE : FALSE;
}

BOOL CMmCtrl::CacheData(QMimeData* data, int option) const
{
    const CTableWndBase* table = ActiveTable();
    // The base class fills the data first and the table then adds its own. If either fails, the
    // result is FALSE.
    if (!table || !CTevOleControl::CacheData(data, option))
        return FALSE;
    return table->CacheTableData(data, option);
}

BOOL CMmCtrl::copySelection()
{
    // Option 0 asks for the selection; CopyToClipboard passes 1 for the whole table.
    return DoCopy(0);
}

BOOL CMmCtrl::CopyToClipboard()
{
    // The whole active table, under the clipboard right.
    if (!ActiveTable() || !IsTokenEnabled(kClipboardUseRight))
        return FALSE;
    return DoCopy(1);
}

BOOL CMmCtrl::DoCut()
{
    return DeleteSelectedRows();
}

// Copies, works out the rows and the history text, deletes, then reports. A failed copy does not
// stop the deletion. FALSE means no current data set, no row to delete or a refusal by the grid,
// and then nothing is reported.
BOOL CMmCtrl::DeleteSelectedRows()
{
    CTableWndBase* table = ActiveTable();
    const CGdsBase* set = table ? table->GetCurrentDataset() : nullptr;
    if (!set)
        return FALSE;
    // The rows reach the clipboard only under the clipboard right; deleting needs its own.
    if (IsTokenEnabled(kClipboardUseRight))
        copySelection();
    CMmGridBase* grid = table->GetGridWnd();
    // The rows the grid deletes: the selected ones, else the current cell's.
    std::vector<ROWCOL> rows = grid->GetSelectedDataRows();
    ROWCOL row = 0, col = 0;
    // The current cell counts only if its row holds data, so a cell on any other row leaves the
    // list empty.
    if (rows.empty() && grid->GetCurrentCell(row, col) && set->DataByRow(DWORD(row)))
        rows.push_back(row);
    if (rows.empty())
        return FALSE;
    // The row's name must be read before the deletion, as the row may not exist afterwards. One
    // row is reported by name, three rows as the number 3.
    const TevGrid::CGridData* first = set->DataByRow(DWORD(rows.front()));
    const QString history = rows.size() == 1
                                ? fill(IDS_HISTORY_REMOVED_ONE, {first ? first->RowName() : QString()})
                                : fill(IDS_HISTORY_REMOVED, {QString::number(rows.size())});
    if (!grid->DeleteSelectedDataRows())
        return FALSE;
    reportActive(history);
    return TRUE;
}

BOOL CMmCtrl::DoPaste()
{
    // FALSE does not mean that nothing changed: rows added before the paste broke off stay in the
    // table.
    return PasteActivityData(QGuiApplication::clipboard()->mimeData()).complete ? TRUE : FALSE;
}

BOOL CMmCtrl::DoSelectAll()
{
    CTableWndBase* table = ActiveTable();
    return table ? table->GetGridWnd()->SelectAll() : FALSE;
}

Qt::DropAction CMmCtrl::OnDragOver(const QMimeData* data, Qt::KeyboardModifiers, const QPoint&)
{
    const CTableWndBase* table = ActiveTable();
    // Only a copy is ever offered, so the source keeps its rows. A table without data sets refuses
    // the drag.
    return table && table->GetDatasetCount() > 0 && data && data->hasFormat(activityMimeType())
               ? Qt::CopyAction
               : Qt::IgnoreAction;
}

BOOL CMmCtrl::OnDrop(const QMimeData* data, Qt::DropAction, const QPoint&)
{
    // The drop point is ignored; the rows go to the current data set, just as with a paste.
    return PasteActivityData(data).complete ? TRUE : FALSE;
}

ActivityPaste CMmCtrl::PasteActivityData(const QMimeData* data)
{
    ActivityPaste out;
    CTableWndBase* table = ActiveTable();
    const CGdsBase* set = table ? table->GetCurrentDataset() : nullptr;
    // Without a data set or the right format the result stays empty, and no message is shown.
    if (!set || !data || !data->hasFormat(activityMimeType()))
        return out;
    const QByteArray bytes = data->data(activityMimeType());
    // A copy of the name is kept because each row below is added by data set name while the set
    // itself is changing.
    const QString dataset = set->Name();
    QString lastName;
    KineMainGrid::ActivityReadState state;
    {
        // One refit and one repaint for all the rows.
        const CTableWndBase::UpdateGuard guard(*table);
        // The span only views the bytes, which must outlive the read. The guard ends with this
        // block, so its update is over before the rows are reported.
        state = KineMainGrid::ReadActivityRecords(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), size_t(bytes.size())),
            [&](const KineMainGrid::ActivityEntry& entry) {
                const QString name = QString::fromStdU16String(entry.name);
                // Only the name and the activity come from the record; both concentrations start
                // at 1.0 and the weight at 1. A refused row returns false and is not counted.
                if (!table->AddActivityData(dataset, ActivityValues{name, 1.0, 1.0, entry.activity, 1}))
                    return false;
                lastName = name;
                ++out.added;
                return true;
            });
    }
    // Whatever was added is reported, also when the block ended early.
    reportAdded(out.added, lastName);
    // If the third of five records is refused, two rows stay, the rows message appears and
    // complete remains false. A block with no records counts as invalid data even when it was read
    // to its end.
    if (!state.complete || state.count == 0) {
        showMessage(out.added > 0 ? IDS_ROWS_INVALID : IDS_DATA_INVALID);
        return out;
    }
    out.complete = true;
    // Rows left out by the source do not make the paste fail: the user is told, but the result is
    // still complete.
    out.skipped = state.skipped;
    if (state.skipped)
        showMessage(IDS_ROWS_INVALID);
    return out;
}

void CMmCtrl::reportAdded(int added, const QString& name)
{
    // A paste that added nothing leaves no history entry.
    if (added <= 0)
        return;
    reportActive(added == 1 ? fill(IDS_HISTORY_ADDED_ONE, {name})
                            : fill(IDS_HISTORY_ADDED, {QString::number(added)}));
}

void CMmCtrl::showMessage(UINT id)
{
    TevUtil::Message message;
    message.text = text(id);
    message.style = MB_OK | MB_ICONEXCLAMATION;
    // The same id selects the text and identifies the message to the service.
    message.id = id;
    message.parent = this;
    TevUtil::messageService().show(message);
}

} // namespace EnzymeFit
