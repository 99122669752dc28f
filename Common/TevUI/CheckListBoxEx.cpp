/*
 * A list with check boxes that changes the checks itself instead of leaving them to Qt's view.
 * Init builds the rows from a delimited text and gives each a value, and DDX_CheckListBoxEx
 * combines the values of checked rows into a mask or sets the checks from one. A click on a box or
 * the space bar leads to clickCheck, which changes the row or the whole selection, depending on
 * the check style, and then notifies the parent.
 */
#include "Common/TevUI/CheckListBoxEx.h"

#include "Common/TevUtil/DelimStr.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionViewItem>

#include <cstdlib>

namespace {
constexpr int ValueRole = Qt::UserRole;

Qt::CheckState toCheckState(int state)
{
    // Anything but 1 and 2 counts as unchecked, including the -1 that GetCheck gives for a missing
    // row.
    return state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}
} // namespace

CCheckListBoxEx::CCheckListBoxEx(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

bool CCheckListBoxEx::Init(const QString& spec)
{
    // The old rows go first, even if the new text turns out to be empty.
    clear();
    const TevUtil::CDelimStr items(spec);
    if (items.GetCount() == 0)
        return false;
    DWORD previous = 0;
    for (int i = 0; i < items.GetCount(); ++i) {
        const TevUtil::CDelimStr fields(items[i]);
        if (fields.GetCount() == 0)
            return false;
        // A row without a value gets twice the value before it, and the first gets 1. Three rows
        // of which only the second names a value, 0x10, end up with 1, 16 and 32.
        DWORD value = i == 0 ? 1u : previous * 2u;
        if (fields.GetCount() > 1 && !fields[1].isEmpty()) {
            // Decimal, 0x hexadecimal or leading-zero octal.
            value = DWORD(std::strtoul(fields[1].toLatin1().constData(), nullptr, 0));
        }
        auto* item = new QListWidgetItem(fields[0]);
        // The list changes the checks itself (the view's own toggling stays off).
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren);
        // Qt draws a check box only for items that have a check state, so this is also what makes
        // the box appear.
        item->setCheckState(Qt::Unchecked);
        item->setData(ValueRole, uint(value));
        addItem(item);
        previous = value;
    }
    return true;
}

bool CCheckListBoxEx::Init(UINT id)
{
    TevUtil::CDelimStr spec;
    if (!spec.LoadString(id))
        return false;
    return Init(spec[-1]);
}

int CCheckListBoxEx::GetCheck(int index) const
{
    const QListWidgetItem* entry = item(index);
    if (!entry)
        return -1;
    switch (entry->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

void CCheckListBoxEx::SetCheck(int index, int state)
{
    if (QListWidgetItem* entry = item(index))
        entry->setCheckState(toCheckState(state));
}

void CCheckListBoxEx::Enable(int index, bool enable)
{
    if (QListWidgetItem* entry = item(index)) {
        Qt::ItemFlags flags = entry->flags();
        flags.setFlag(Qt::ItemIsEnabled, enable);
        // A disabled row also loses its selectable flag, so the user cannot add it to a selection
        // that is checked as a whole.
        flags.setFlag(Qt::ItemIsSelectable, enable);
        entry->setFlags(flags);
    }
}

bool CCheckListBoxEx::IsEnabled(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry && entry->flags().testFlag(Qt::ItemIsEnabled);
}

DWORD CCheckListBoxEx::GetItemValue(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? DWORD(entry->data(ValueRole).toUInt()) : 0;
}

void CCheckListBoxEx::SetItemValue(int index, DWORD value)
{
    if (QListWidgetItem* entry = item(index))
        entry->setData(ValueRole, uint(value));
}

int CCheckListBoxEx::ComputeCheck(int index)
{
    // A missing row reports -1 and is treated as unchecked.
    const int current = std::max(GetCheck(index), 0);
    // Three-state lists run 0, 1, 2, 0 and the others 0, 1, 0. A row set to 2 in a two-state list
    // goes to 1, since 3 % 2 is 1.
    return (current + 1) % (m_checkStyle == BS_AUTO3STATE ? 3 : 2);
}

void CCheckListBoxEx::CheckItems(int index)
{
    // The new state is worked out once, from the row clicked, before anything changes. A mixed
    // selection therefore becomes uniform instead of each row flipping for itself.
    const int state = ComputeCheck(index);
    const QListWidgetItem* entry = item(index);
    if (entry && entry->isSelected() && !selectedItems().isEmpty()) {
        for (int i = 0; i < count(); ++i) {
            if (item(i)->isSelected())
                CheckItem(i, state);
        }
    } else {
        CheckItem(index, state);
    }
}

void CCheckListBoxEx::CheckItem(int index, int state)
{
    // A selection may still contain disabled rows, and they keep their checks. SetCheck has no
    // such test, so code can change them.
    if (!IsEnabled(index))
        return;
    SetCheck(index, state);
}

QRect CCheckListBoxEx::CheckBoxRect(int index) const
{
    const QListWidgetItem* entry = item(index);
    if (!entry)
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualItemRect(entry);
    // The style reserves room for the indicator only when told that there is one; without this
    // flag the rectangle would be of no use for hit tests.
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.checkState = entry->checkState();
    option.text = entry->text();
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

void CCheckListBoxEx::clickCheck(int index)
{
    // In the two styles without AUTO the list leaves the check alone and only reports the click;
    // the parent has to call SetCheck itself.
    if (m_checkStyle != BS_CHECKBOX && m_checkStyle != BS_3STATE)
        CheckItems(index);
    TevUI::SendCommandToParent(this, CLBN_CHKCHANGE);
}

void CCheckListBoxEx::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // The click ends here, so the base class cannot move the current row or clear the selection
    // because of a disabled row.
    if (index.isValid() && !IsEnabled(index.row())) {
        event->accept();
        return;
    }
    // A click on the box never reaches the base class, which would reduce the selection to this
    // row before CheckItems could apply the state to all of it.
    if (index.isValid() && event->button() == Qt::LeftButton && CheckBoxRect(index.row()).contains(pos)) {
        clickCheck(index.row());
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
}

void CCheckListBoxEx::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second click of a quick pair on a check box is a click as well.
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // Qt delivers the second press of a quick pair as a double click only, so without this two
    // fast clicks would change the check just once.
    if (index.isValid() && (!IsEnabled(index.row()) || CheckBoxRect(index.row()).contains(pos))) {
        mousePressEvent(event);
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void CCheckListBoxEx::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        const int caret = currentRow();
        if (caret >= 0 && IsEnabled(caret))
            clickCheck(caret);
        // The key is used up even when no row can be changed, so the base class never selects a
        // row with it.
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DDX_CheckListBoxEx(TevUtil::CDataExchange* pDX, int nIDC, DWORD& mask)
{
    auto* list = qobject_cast<CCheckListBoxEx*>(pDX->PrepareCtrl(nIDC));
    // The code below uses the list without another test and so relies on Fail not returning.
    if (!list)
        pDX->Fail();
    if (pDX->m_bSaveAndValidate) {
        // The mask is built from nothing, so bits that belong to no row are lost. A partly checked
        // row counts as checked.
        mask = 0;
        for (int i = 0; i < list->count(); ++i) {
            if (list->GetCheck(i) != 0)
                mask |= list->GetItemValue(i);
        }
    } else {
        // One common bit is enough: a row with value 6 is checked for a mask of 2, and saving then
        // gives 6.
        for (int i = 0; i < list->count(); ++i)
            list->SetCheck(i, (mask & list->GetItemValue(i)) != 0 ? 1 : 0);
    }
}
