/*
 * Wraps a grid widget as an embeddable control whose menu, keys, rights and status texts are read
 * from the CTableControlKind record. SetUpTable comes first: it stores the grid pointer that the
 * clipboard, drawing, configuration and resize handlers use without a test. Menu picks and table
 * keys both end in RunCommand, which asks IsCommandEnabled and then hands over to the derived
 * OnTableCommand. The record is held by reference, so it has to outlive the control.
 */
#include "Spectro/KineticsComponents/TableControl/TableControl.h"

#include "Common/TevGrid/GridPrint.h"
#include "Common/TevUtil/ContextMenu.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace KineticsControls {

// text() is pure virtual in this class, so the call belongs in a derived constructor or later, not
// in this class's own.
void CKineticsTableControl::SetUpTable(TevGrid::CTevGridWnd* grid, bool fillsControl)
{
    m_dwClipOps = TevOcx::OcxCopy | TevOcx::OcxSelectAll;
    SetExtent(m_kind.extent);
    setWindowTitle(text(m_kind.caption));
    m_tableGrid = grid;
    // The helper gets its grid before the move, because the local pointer is empty afterwards.
    auto helper = std::make_unique<TevGrid::CTevPrintHelper>();
    helper->SetGrid(grid);
    SetPrintHelper(std::move(helper));
    if (fillsControl) {
        grid->setGeometry(rect());
        grid->show();
    }
    // Focus given to the control lands on the grid, so key presses arrive there and reach this
    // class only through the event filter.
    setFocusProxy(grid);
    ListenToKeys(grid);
    InitRights();
}

void CKineticsTableControl::ListenToKeys(QWidget* child)
{
    m_keySources.push_back(child);
    child->installEventFilter(this);
}

void CKineticsTableControl::RunCommand(UINT id)
{
    // Tested again here because a key or a direct call does not pass through the menu item's
    // enabled state.
    if (IsCommandEnabled(id))
        OnTableCommand(id);
}

bool CKineticsTableControl::IsCommandEnabled(UINT) const
{
    return true;
}

void CKineticsTableControl::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
    SetModifiedFlag();
    update();
}

std::pair<char, char> CKineticsTableControl::CsvSeparators(const QString& delimiter, const QString& qualifier)
{
    // For example ";" with an empty qualifier gives {';', 0}, and two empty strings give {',', 0}.
    // A character outside Latin-1 becomes 0.
    return {delimiter.isEmpty() ? ',' : char(delimiter.front().toLatin1()),
            qualifier.isEmpty() ? char(0) : char(qualifier.front().toLatin1())};
}

void CKineticsTableControl::GetSecureObjectName(QString& name) const
{
    name = text(m_kind.controlName);
}

BOOL CKineticsTableControl::InitRights()
{
    for (const CTableRight& r : m_kind.rights)
        m_tokenMap.AddToken(text(r.text), r.right, TRUE);
    return TRUE;
}

bool CKineticsTableControl::GetMessageString(UINT id, QString& out) const
{
    for (const CTableStatusText& s : m_kind.statusTexts)
        if (s.command == id) {
            out = text(s.text);
            return true;
        }
    return CTevOleControl::GetMessageString(id, out);
}

// ---- Clipboard and drawing through the grid ------------------------------------------------------

BOOL CKineticsTableControl::IsEnabled(TevOcx::OcxClipOp op) const
{
    return CTevOleControl::IsEnabled(op) && m_tableGrid->IsEnabled(op) ? TRUE : FALSE;
}

BOOL CKineticsTableControl::CacheData(QMimeData* data, int option) const
{
    // The base goes first, and its refusal ends the call before the grid adds anything to data.
    if (!CTevOleControl::CacheData(data, option))
        return FALSE;
    return m_tableGrid->CacheData(data, option);
}

BOOL CKineticsTableControl::DoSelectAll()
{
    return m_tableGrid->SelectAll();
}

void CKineticsTableControl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    dc.painter->fillRect(rc, palette().base());
    TevGrid::DrawGrid(*m_tableGrid, dc, rc);
}

// ---- Context menu and keys -------------------------------------------------------------------------

bool CKineticsTableControl::LoadContextMenu(UINT id, QMenu& menu)
{
    if (id != m_kind.contextMenu)
        return false;
    int position = 0;
    // The enabled state is read once, while the menu is being filled, so a derived
    // IsCommandEnabled must already answer for the current state.
    for (const CTableMenuItem& item : m_kind.menuItems)
        TevUtil::InsertContextMenuCommand(&menu, position++, item.command, text(item.text))
            ->setEnabled(IsCommandEnabled(item.command));
    return true;
}

bool CKineticsTableControl::FilterContextMenu(QMenu* menu)
{
    // Removal comes before the separator search, so the line lands on a command that is still
    // there. If separatorBefore lists A and B and A was removed, the separator goes above B. The
    // return after the first insertion keeps it to one.
    for (const CTableMenuFilter& f : m_kind.filtered)
        MaybeRemoveItem(menu, f.capability, f.command);
    for (UINT command : m_kind.separatorBefore)
        for (QAction* a : menu->actions())
            if (TevUtil::ContextMenuCommandId(a) == command) {
                menu->insertSeparator(a);
                return true;
            }
    return !menu->actions().isEmpty();
}

bool CKineticsTableControl::eventFilter(QObject* watched, QEvent* event)
{
    // Qt also sends this filter the events of objects filtered for other reasons, so the key
    // handling is limited to the registered children.
    if (event->type() == QEvent::KeyPress &&
        std::find(m_keySources.begin(), m_keySources.end(), watched) != m_keySources.end()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The first matching entry wins. UnknownKey marks an entry that is compared by plain key
        // code, and then no modifier at all may be set; a keypad key, which Qt flags with
        // KeypadModifier, does not match.
        for (const CTableKey& k : m_kind.keys)
            if (k.standard != QKeySequence::UnknownKey
                    ? key->matches(k.standard)
                    : key->key() == k.key && key->modifiers() == Qt::NoModifier) {
                // The key counts as handled even when the command is disabled, so it does not go
                // on to the grid.
                RunCommand(k.command);
                return true;
            }
        if (OnTableKey(key))
            return true;
        // The context menu by keyboard.
        if (key->key() == Qt::Key_Menu ||
            (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            QPoint pt(-1, -1);
            DoContextMenu(pt);
            return true;
        }
    }
    return CTevOleControl::eventFilter(watched, event);
}

// ---- Settings the grid follows ---------------------------------------------------------------------

bool CKineticsTableControl::OnCfgSysColors()
{
    CTevOleControl::OnCfgSysColors();
    m_tableGrid->setPalette(palette());
    return true;
}

bool CKineticsTableControl::OnCfgInternational()
{
    m_tableGrid->ReInitialize();
    return true;
}

bool CKineticsTableControl::OnCfgGLP()
{
    if (!m_kind.followsGLP)
        return CTevOleControl::OnCfgGLP();
    VARIANT value{};
    // A setting that cannot be read or is not a VT_BOOL leaves the grid's GLP state as it was.
    if (CfgGetItem(TevUtil::TEVCFG_GLP, value) && value.vt == VT_BOOL)
        m_tableGrid->SetGLP(value.boolVal == VARIANT_TRUE);
    return true;
}

void CKineticsTableControl::OnFontChanged()
{
    m_tableGrid->ReInitialize();
    CTevOleControl::OnFontChanged();
}

void CKineticsTableControl::resizeEvent(QResizeEvent* event)
{
    CTevOleControl::resizeEvent(event);
    m_tableGrid->setGeometry(rect());
}

} // namespace KineticsControls
