// CUserPropertyPage: the users page of the administration sheet. It lists every local user with
// full name, group and state, and adds users, edits them and disables or re-enables them. Each
// action goes to the authentication server first; the local Users table and the event log change
// only when the server accepted it (or, without a hand-over object, on the local table alone).
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Security/SecurityStore/UserListCtrl.h"

#include <memory>
#include <vector>

class QPushButton;

namespace Security {

class CSecurityStore;
class CUserDialog;

class CUserPropertyPage : public CCSHelpPPG {
    Q_OBJECT
public:
    explicit CUserPropertyPage(CSecurityStore* store = nullptr);
    ~CUserPropertyPage() override;

    CUserListCtrl* list() const { return m_list; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* disableButton() const { return m_disable; }
    QPushButton* propertiesButton() const { return m_properties; }
    int selection() const { return m_nSelection; }
    int sortColumn() const { return m_nSortColumn; }
    bool sortAscending() const { return m_nSortAscending != 0; }

    BOOL OnSetActive() override;
    void FillList();
    void Sort(int column);
    void OnAdd();
    void OnProperties();
    void OnDisable();

protected:
    BOOL OnInitDialog() override;

private:
    void selectionChanged(int row, bool selected);
    void showRows();
    const UserListRow* selectedRow() const;
    QString groupName(qint64 groupId) const;
    void fitNameColumns(int available);

    CUserListCtrl* m_list;
    QPushButton* m_disable;
    QPushButton* m_properties;
    QPushButton* m_add;
    CSecurityStore* m_pOwner;
    std::vector<std::unique_ptr<UserListRow>> m_rows; // in list order
    int m_nSelection = -1;
    int m_nSortAscending = 1;
    int m_nSortColumn = 0;
};

} // namespace Security
