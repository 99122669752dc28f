/*
 * Turns grid callbacks, menu commands, keys and pasted data into the control's signals, with a
 * history line wherever data changed. Most data changes end in reportActive, which adds the active
 * table, its method and its current data set to the history text. Commands from the menu and from
 * the keyboard meet in RunCommand, which asks for the rights again before it acts. History texts
 * that name a row are built before the row is deleted, and pasted rows are reported only after the
 * table's update guard is released.
 */
#include "Spectro/KineticsComponents/EnzymeFit/MmCtrlInteraction.h"

#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/KineticsComponents/EnzymeFit/MmCtrl.h"
#include "Spectro/KineticsComponents/EnzymeFit/MmCtrlPainter.h"
#include "Spectro/KineticsComponents/KineMainGrid/ActivityTransfer.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <span>

namespace EnzymeFit {

namespace {

QString activityMimeType()
{
    // Drag-over and paste both ask for the format through this one function, so a drop that is
    // offered is also one the paste recognises.
    return TevOcx::ClipboardMimeType(QString::fromLatin1(KineMainGrid::kActivityFormatName));
}

// Finds a command by the id stored with its action, not by its text, which changes with the
// language. The result is null once filtering has removed the item, so callers must test it.
QAction* findCommand(QMenu* menu, UINT id)
{
    for (QAction* a : menu->actions())
        if (TevUtil::ContextMenuCommandId(a) == id)
            return a;
    return nullptr;
}

// The shortest text that reads back as the same value, in the user's way of writing numbers.
QString fullPrecision(double value)
{
    // The 'f' format never switches to an exponent, and QString::number writes a point whatever
    // the locale, so the decimals can be counted from the text.
    const QString shortest = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = shortest.indexOf(u'.');
    // 0.25 gives "0.25" with the point at index 1, so 4 - 1 - 1 = 2 digits; 1500 has no point and
    // gives 0.
    const int digits = dot < 0 ? 0 : int(shortest.size() - dot - 1);
    TevUtil::CIntlNumber number(value, digits);
    return number.Format(value, digits);
}

} // namespace

// ---- The grids' callback -----------------------------------------------------------------------

void CMmCtrlInteraction::OnDragStart(TevGrid::CTevGridWnd*, ROWCOL, ROWCOL)
{
    // A drag carries the rows out as a copy does.
    if (m_control.IsTokenEnabled(kClipboardUseRight))
        m_control.DoDragDrop(Qt::CopyAction, 0);
}

void CMmCtrlInteraction::OnCellChanged(TevGrid::CTevGridWnd* grid, ROWCOL row, ROWCOL col)
{
    // A grid of another kind has no field ids, so its change goes unreported.
    auto* mmGrid = dynamic_cast<CMmGridBase*>(grid);
    if (!mmGrid)
        return;
    UINT id = 0;
    // The column is translated to its field, and the field picks the history sentence. A change in
    // a column of another field ends here without a DataUpdated.
    switch (mmGrid->FieldIdOf(col)) {
    case EnzymeData::KindSubstrate:
        id = IDS_HISTORY_SUBSTRATE;
        break;
    case EnzymeData::KindWeight:
        id = IDS_HISTORY_WEIGHT;
        break;
    case EnzymeData::KindInhibitor:
        id = IDS_HISTORY_INHIBITOR;
        break;
    default:
        return;
    }
    // Both the data set and the row's data may be missing; the report then goes out with an empty
    // row name.
    const TevGrid::CGridData* data = mmGrid->GetDataset() ? mmGrid->GetDataset()->DataByRow(row) : nullptr;
    // The cell's values as the grid keeps them (as typed, at full precision), as undo puts them back.
    const auto texts = m_cellTexts ? *m_cellTexts
                                   : std::pair<QString, QString>(mmGrid->ValueBeforeEdit(),
                                                                 mmGrid->GetValueRowCol(row, col));
    // The order of the values is fixed by the text resource's placeholders: before, after, row
    // name.
    reportActive(m_control.fill(id, {texts.first, texts.second, data ? data->RowName() : QString()}));
}

void CMmCtrlInteraction::OnModified(TevGrid::CTevGridWnd*)
{
    m_control.SetModifiedFlag();
}

BOOL CMmCtrlInteraction::IsTokenEnabled(TevGrid::CTevGridWnd*, UINT token)
{
    return m_control.IsTokenEnabled(token);
}

bool CMmCtrlInteraction::GetFont(QFont& font)
{
    font = m_control.GetControlFont();
    // Returning true tells the grid that the font was filled in.
    return true;
}

void CMmCtrlInteraction::RequestLoad(TevGrid::CTevGridWnd*)
{
    const CTableWndBase* table = m_control.ActiveTable();
    const CGdsBase* set = table ? table->GetCurrentDataset() : nullptr;
    // With no current data set the signal still goes out, with an empty name.
    emit m_control.Load(SHORT(m_control.m_model.activeTable), set ? set->Name() : QString());
}

void CMmCtrlInteraction::OnDatasetSelected(CTableWndBase* table, const QString& name)
{
    // A null table is reported with -1 as its method.
    emit m_control.DatasetSelected(SHORT(m_control.indexOf(table)), SHORT(table ? table->GetMethod() : -1),
                                   name);
}

void CMmCtrlInteraction::OnHighlightChanged(const QString& name, short row, BOOL highlight)
{
    emit m_control.HighlightStatusChanged(name, row, highlight);
}

// Reported under the inhibitor table's index whichever table is active, which is why it does not
// go through reportActive. A change from 0.5 to 1.25 is written with one and two decimals,
// independent of the decimal places set for display.
void CMmCtrlInteraction::OnCommonConcentrationChanged(CTableWndBase* table, const QString& name,
                                                      double before, double after)
{
    const QString history = m_control.fill(IDS_HISTORY_COMMON, {fullPrecision(before), fullPrecision(after)});
    emit m_control.DataUpdated(SHORT(InhTableIndex),
                               SHORT(table ? table->GetMethod() : m_control.InhTable()->GetMethod()), name,
                               history, m_control.m_model.categoryId);
}

void CMmCtrlInteraction::OnTransformChanged(CTableWndBase* table, int transform)
{
    // Without an active table there is no selection to which the change could belong, so listeners
    // hear nothing.
    if (m_control.m_model.activeTable == -1)
        return;
    const CGdsBase* set = table ? table->GetCurrentDataset() : nullptr;
    emit m_control.TransTypeChanged(SHORT(m_control.indexOf(table)), SHORT(transform),
                                    set ? set->Name() : QString());
}

void CMmCtrlInteraction::EraseBackground(QPainter* painter, const QRect& rect)
{
    EraseMmCtrlBackground(painter, rect, m_control.palette());
}

short CMmCtrlInteraction::GetDatasetFormat()
{
    return m_control.m_model.datasetFormat;
}

QString CMmCtrlInteraction::GetConcentrationUnit()
{
    return m_control.m_model.concentrationUnit;
}

// Sends nothing when no table is active. A table without a current data set still reports, with an
// empty name.
void CMmCtrlInteraction::reportActive(const QString& history)
{
    const CTableWndBase* table = m_control.ActiveTable();
    if (!table)
        return;
    const CGdsBase* set = table->GetCurrentDataset();
    emit m_control.DataUpdated(SHORT(m_control.m_model.activeTable), SHORT(table->GetMethod()),
                               set ? set->Name() : QString(), history, m_control.m_model.categoryId);
}
// ---- Context menu ------------------------------------------------------------------------------

bool CMmCtrlInteraction::LoadContextMenu(UINT id, QMenu& menu)
{
    if (id != kMmContextMenu)
        return false;
    // The current number of actions is the insert position, so each command is appended and the
    // calls below fix the menu's order.
    auto add = [&](UINT command, UINT textId) {
        return TevUtil::InsertContextMenuCommand(&menu, int(menu.actions().size()), command,
                                                 m_control.text(textId));
    };
    const struct {
        UINT command, textId;
        int index;
    } tables[] = {{ID_MM_MICHAELIS, IDS_MENU_MM, MmTableIndex},
                  {ID_MM_INHIBITOR, IDS_MENU_INHIBITOR, InhTableIndex},
                  {ID_MM_HILL, IDS_MENU_HILL, HillTableIndex}};
    for (const auto& t : tables) {
        QAction* a = add(t.command, t.textId);
        a->setCheckable(true);
        // With activeTable at -1 none of the three is checked.
        a->setChecked(m_control.m_model.activeTable == t.index);
    }
    const CTableWndBase* table = m_control.ActiveTable();
    // Cut and Copy need a data set as well as the right; RunCommand tests the right only and
    // leaves the missing data set to the functions it calls.
    const bool hasData = table && table->GetCurrentDataset();
    add(ID_MM_NEW, IDS_MENU_NEW)->setEnabled(m_control.IsTokenEnabled(kNewRight));
    menu.addSeparator();
    add(ID_MM_PRINT, IDS_MENU_PRINT);
    add(ID_MM_CUT, IDS_MENU_CUT)->setEnabled(hasData && m_control.IsEnabled(TevOcx::OcxCut));
    add(ID_MM_COPY, IDS_MENU_COPY)->setEnabled(hasData && m_control.IsEnabled(TevOcx::OcxCopy));
    add(ID_MM_PROPERTIES, IDS_MENU_PROPERTIES);
    return true;
}

bool CMmCtrlInteraction::FilterContextMenu(QMenu* menu)
{
    m_control.MaybeRemoveItem(menu, kStandardNew, ID_MM_NEW);
    m_control.MaybeRemoveItem(menu, kStandardProperties, ID_MM_PROPERTIES);
    m_control.MaybeRemoveItem(menu, kStandardPrint, ID_MM_PRINT);
    // The separators come after the removals, so none is put in front of an item that is gone.
    // With all items kept, one lands between the table commands and New, and one between Copy and
    // Properties.
    for (UINT id : {ID_MM_NEW, ID_MM_PROPERTIES})
        if (QAction* a = findCommand(menu, id))
            menu->insertSeparator(a);
    // False means that nothing is left to show.
    return !menu->actions().isEmpty();
}

// ---- Commands ----------------------------------------------------------------------------------

void CMmCtrlInteraction::RunCommand(UINT id)
{
    switch (id) {
    case ID_MM_MICHAELIS:
    case ID_MM_INHIBITOR:
    case ID_MM_HILL: {
        const int index = id == ID_MM_MICHAELIS   ? MmTableIndex
                          : id == ID_MM_INHIBITOR ? InhTableIndex
                                                  : HillTableIndex;
        // Choosing the table already shown neither switches nor signals.
        if (index == m_control.m_model.activeTable)
            break;
        // The switch comes before the signal, so a listener that asks for the active table gets
        // the new one.
        m_control.SetActiveTable(index);
        if (index == MmTableIndex)
            emit m_control.EnzymeFit();
        else if (index == InhTableIndex)
            emit m_control.Inhibitor();
        else
            emit m_control.Hill();
        break;
    }
    case ID_MM_NEW:
        // The right is tested again because a command can arrive without passing through the
        // menu's disabled state, as the copy and cut keys do.
        if (m_control.IsTokenEnabled(kNewRight))
            emit m_control.New();
        break;
    case ID_MM_PRINT:
        // An empty name means there is no data set to print, so no signal is sent.
        if (const QString name = m_control.GetActiveDataset(); !name.isEmpty())
            emit m_control.Print(SHORT(m_control.m_model.activeTable), name);
        break;
    case ID_MM_CUT:
        if (m_control.IsEnabled(TevOcx::OcxCut))
            DeleteSelectedRows();
        break;
    case ID_MM_COPY:
        // Copy is signalled only after the rows have reached the clipboard.
        if (m_control.IsEnabled(TevOcx::OcxCopy) && copySelection())
            emit m_control.Copy();
        break;
    case ID_MM_PROPERTIES:
        emit m_control.Properties(static_cast<IDispatch*>(&m_control),
                                  m_control.text(IDS_MM_PROPERTIES_CAPTION));
        break;
    default:
        break;
    }
}

// Clipboard keys count as taken even when a right refuses them, so the caller is not told to
// handle the key itself and bypass the refusal.
bool CMmCtrlInteraction::OnGridKey(const QKeyEvent& key)
{
    // The clipboard through the rights, and the menu key.
    if (key.matches(QKeySequence::Copy)) {
        RunCommand(ID_MM_COPY);
        return true;
    }
    if (key.matches(QKeySequence::Cut)) {
        RunCommand(ID_MM_CUT);
        return true;
    }
    if (key.matches(QKeySequence::Paste)) {
        if (m_control.IsEnabled(TevOcx::OcxPaste))
            m_control.DoPaste();
        return true;
    }
    // The modifiers must be Shift alone for F10, so Ctrl+Shift+F10 stays with the grid; the menu
    // key is accepted with any modifiers.
    if (key.key() == Qt::Key_Menu || (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier)) {
        QPoint pt(-1, -1);
        m_control.DoContextMenu(pt);
        return true;
    }
    return false;
}

// ---- Clipboard ---------------------------------------------------------------------------------

BOOL CMmCtrlInteraction::copySelection()
{
    return m_control.DoCopy(0);
}

BOOL CMmCtrlInteraction::DeleteSelectedRows()
{
    CTableWndBase* table = m_control.ActiveTable();
    const CGdsBase* set = table ? table->GetCurrentDataset() : nullptr;
    if (!set)
        return FALSE;
    // The rows reach the clipboard only under the clipboard right; deleting needs its own.
    if (m_control.IsTokenEnabled(kClipboardUseRight))
        copySelection();
    CMmGridBase* grid = table->GetGridWnd();
    // The rows the grid deletes: the selected ones, else the current cell's.
    std::vector<ROWCOL> rows = grid->GetSelectedDataRows();
    ROWCOL row = 0, col = 0;
    // The current cell counts only when its row holds data; otherwise the list stays empty and
    // nothing is deleted.
    if (rows.empty() && grid->GetCurrentCell(row, col) && set->DataByRow(DWORD(row)))
        rows.push_back(row);
    if (rows.empty())
        return FALSE;
    // The name must be read now, since the row's data may be gone after the deletion. One row is
    // reported by name, three rows as the number 3.
    const TevGrid::CGridData* first = set->DataByRow(DWORD(rows.front()));
    const QString history =
        rows.size() == 1 ? m_control.fill(IDS_HISTORY_REMOVED_ONE, {first ? first->RowName() : QString()})
                         : m_control.fill(IDS_HISTORY_REMOVED, {QString::number(rows.size())});
    // A refused deletion sends no report, though the rows may already be on the clipboard.
    if (!grid->DeleteSelectedDataRows())
        return FALSE;
    reportActive(history);
    return TRUE;
}

Qt::DropAction CMmCtrlInteraction::DragOverAction(const QMimeData* data) const
{
    const CTableWndBase* table = m_control.ActiveTable();
    // Looks only at the format, not the content, so a drop shown as possible can still turn out
    // invalid in PasteActivityData.
    return table && table->GetDatasetCount() > 0 && data && data->hasFormat(activityMimeType())
               ? Qt::CopyAction
               : Qt::IgnoreAction;
}

// Appends the records to the active table's current data set. The default result, with nothing
// added and complete unset, is returned when there is no target or no matching format.
ActivityPaste CMmCtrlInteraction::PasteActivityData(const QMimeData* data)
{
    ActivityPaste out;
    CTableWndBase* table = m_control.ActiveTable();
    const CGdsBase* set = table ? table->GetCurrentDataset() : nullptr;
    if (!set || !data || !data->hasFormat(activityMimeType()))
        return out;
    // The reader gets a view into these bytes, so the array has to outlive the read.
    const QByteArray bytes = data->data(activityMimeType());
    const QString dataset = set->Name();
    QString lastName;
    KineMainGrid::ActivityReadState state;
    {
        // One refit and one repaint for all the rows.
        const CTableWndBase::UpdateGuard guard(*table);
        // Only the name and the activity come from the record; the other values are the same for
        // each added row. Returning false when the table refuses a row stops the read.
        state = KineMainGrid::ReadActivityRecords(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), size_t(bytes.size())),
            [&](const KineMainGrid::ActivityEntry& entry) {
                const QString name = QString::fromStdU16String(entry.name);
                if (!table->AddActivityData(dataset, ActivityValues{name, 1.0, 1.0, entry.activity, 1}))
                    return false;
                lastName = name;
                ++out.added;
                return true;
            });
    }
    // Whatever was added is reported, also when the block ended early.
    reportAdded(out.added, lastName);
    // If three rows went in before the block broke off, they stay, the history says 3, the message
    // speaks of invalid rows and complete remains false. With none added the message calls the
    // data invalid instead.
    if (!state.complete || state.count == 0) {
        showMessage(out.added > 0 ? IDS_ROWS_INVALID : IDS_DATA_INVALID);
        return out;
    }
    out.complete = true;
    // Skipped records do not make the paste incomplete; the user is only told of them.
    out.skipped = state.skipped;
    if (state.skipped)
        showMessage(IDS_ROWS_INVALID);
    return out;
}

void CMmCtrlInteraction::reportAdded(int added, const QString& name)
{
    // A paste that added nothing must not appear as a data change. For a single row, the last name
    // passed in is the name of that row.
    if (added <= 0)
        return;
    reportActive(added == 1 ? m_control.fill(IDS_HISTORY_ADDED_ONE, {name})
                            : m_control.fill(IDS_HISTORY_ADDED, {QString::number(added)}));
}

void CMmCtrlInteraction::showMessage(UINT id)
{
    TevUtil::Message message;
    message.text = m_control.text(id);
    message.style = MB_OK | MB_ICONEXCLAMATION;
    // The text id also serves as the message's id, so the service can tell the messages apart.
    message.id = id;
    message.parent = &m_control;
    TevUtil::messageService().show(message);
}

} // namespace EnzymeFit
