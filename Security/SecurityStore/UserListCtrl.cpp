#include "Security/SecurityStore/UserListCtrl.h"

#include "Common/TevUI/SysColors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QPaintEvent>

namespace Security {

CUserListCtrl::CUserListCtrl(QWidget* parent) : CListCtrlEx(parent)
{
    WideSelection(TRUE);
    // Focus events do not say where the focus came from; the filter remembers who lost it last.
    qApp->installEventFilter(this);
}

CUserListCtrl::~CUserListCtrl()
{
    qApp->removeEventFilter(this);
}

bool CUserListCtrl::isDisabledRow(int row) const
{
    const auto* record = reinterpret_cast<const UserListRow*>(GetItemData(row));
    return record && record->disabled != 0;
}

bool CUserListCtrl::isOwnChild(const QWidget* widget) const
{
    return widget && widget != this && isAncestorOf(widget);
}

BOOL CUserListCtrl::CustomCell(int row, int, int highlighted, CColorPair& colours) const
{
    if (highlighted || !isDisabledRow(row))
        return FALSE;
    colours = CColorPair(GetSysColor(COLOR_GRAYTEXT), GetTextBkColor());
    return TRUE;
}

void CUserListCtrl::paintEvent(QPaintEvent* event)
{
    // Rows end where the last column ends; the highlight goes on to the edge, so the strip right
    // of the rows is painted with them.
    const int right = viewport()->width();
    const int rowsEnd = header()->length() - header()->offset();
    if (GetItemCount() > 0 && rowsEnd < right) {
        const QRect painted = event->region().boundingRect();
        const int left = qMin(rowsEnd, painted.left());
        const QRect strip(left, 0, right - left, viewport()->height());
        if (!event->region().contains(strip))
            viewport()->update(strip);
    }
    CListCtrlEx::paintEvent(event);
}

bool CUserListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && watched->isWidgetType())
        m_lostFocus = static_cast<QWidget*>(watched);
    return CListCtrlEx::eventFilter(watched, event);
}

// Focus moving to or from one of the list's own windows (an edit over a row) leaves the rows as
// they are; the item view's own handling would repaint them all.
void CUserListCtrl::focusInEvent(QFocusEvent* event)
{
    if (isOwnChild(m_lostFocus)) {
        QAbstractScrollArea::focusInEvent(event);
        return;
    }
    CListCtrlEx::focusInEvent(event);
}

void CUserListCtrl::focusOutEvent(QFocusEvent* event)
{
    if (isOwnChild(QApplication::focusWidget())) {
        QAbstractScrollArea::focusOutEvent(event);
        return;
    }
    CListCtrlEx::focusOutEvent(event);
}

} // namespace Security
