// The users list of the users page: a report list whose selected row is highlighted across the
// whole width of the list, and whose rows of disabled users are drawn in the palette's
// disabled-text colour. Each row's item data points to its UserListRow, owned by the page; the
// list reads nothing of it but the disabled flag.
#pragma once

#include "Common/TevUI/ListCtrlEx.h"

#include <QPointer>
#include <QString>

namespace Security {

struct UserListRow {
    QString userName;
    QString fullName;
    QString groupName;
    qint32 userId = 0;   // "Users"."ID"
    qint32 disabled = 0; // "Users"."fIsDelete"
    QString stateText;
};

class CUserListCtrl : public CListCtrlEx {
    Q_OBJECT
public:
    explicit CUserListCtrl(QWidget* parent = nullptr);
    ~CUserListCtrl() override;

protected:
    BOOL CustomCell(int row, int column, int highlighted, CColorPair& colours) const override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isDisabledRow(int row) const;
    bool isOwnChild(const QWidget* widget) const;

    QPointer<QWidget> m_lostFocus; // the widget that lost the focus last
};

} // namespace Security
