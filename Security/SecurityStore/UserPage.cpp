/*
 * Lists the users and lets them be added, edited, disabled and enabled. Row i of the list shows
 * m_rows[i], so filling and sorting change m_rows first and then rebuild the list through
 * showRows, which also drops the selection. An action on a selected user reads the record afresh
 * from the database. Changes go to the authentication server first, if there is one, then to the
 * "Users" table, then into the event log, so a refusal at one step stops the later ones. A
 * finished change ends with FillList, which shows what was really stored.
 */
#include "Security/SecurityStore/UserPage.h"
#include "Security/SecurityStore/AttestServerHelper.h"
#include "Security/SecurityStore/DialogUnits.h"
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SecurityStore/Schema.h"
#include "Security/SecurityStore/SecurityDialogs.h"
#include "Security/SecurityStore/SecurityStore.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"
#include "Security/SecurityStore/UserDialog.h"
#include "Security/SqlCipher/PasswordHash.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include "Common/TevUtil/MessageService.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace Security {

namespace {

// Template 13404, 210 x 220.
constexpr TemplatePlace kUserPagePlaces[] = {
    {IDC_USER_LIST, 7, 7, 196, 111, HIDC_USER_LIST},
    {IDC_ADD_USER, 7, 126, 50, 14, HIDC_ADD_USER},
    {IDC_DISABLE_USER, 80, 126, 50, 14, HIDC_DISABLE_USER},
    {IDC_USER_PROPERTIES, 153, 126, 50, 14, HIDC_USER_PROPERTIES},
};

QString userPageText(int controlId)
{
    return securityStoreString(dialogTextId(IDD_USER_PAGE, controlId));
}

// The picture of every row: a head and shoulders.
QPixmap userPicture()
{
    QPixmap picture(16, 16);
    // A new QPixmap has undefined content, so it is cleared before drawing.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QColor(0, 0, 96));
    p.setBrush(QColor(64, 96, 192));
    p.drawRect(3, 10, 9, 5);
    p.setBrush(QColor(240, 200, 160));
    p.drawRect(5, 2, 5, 6);
    return picture;
}

// Goes through all users until the id matches; empty when the record is gone. A DatabaseError
// passes on to the caller.
std::optional<UserRecord> findUserById(SqlDatabase& db, qint64 id)
{
    for (const UserRecord& user : allUsers(db))
        if (user.id == id)
            return user;
    return std::nullopt;
}

// The stored record of the list's selected row; none without a selection or when it cannot be read.
std::optional<UserRecord> findSelectedUser(SqlDatabase& db, const UserListRow* row)
{
    if (!row)
        return std::nullopt;
    try {
        return findUserById(db, row->userId);
    } catch (const DatabaseError&) {
        // A failed read looks like no selection, so OnProperties and OnDisable simply return.
        return std::nullopt;
    }
}

} // namespace

CUserPropertyPage::CUserPropertyPage(CSecurityStore* store) : CCSHelpPPG(IDD_USER_PAGE), m_pOwner(store)
{
    CLanguageResourceScope resources;
    setWindowTitle(userPageText(0));
    m_list = new CUserListCtrl(this);
    m_add = new QPushButton(userPageText(IDC_ADD_USER), this);
    m_disable = new QPushButton(userPageText(IDC_DISABLE_USER), this);
    m_properties = new QPushButton(userPageText(IDC_USER_PROPERTIES), this);
    // m_nSelection holds a single row index, which fits a list with one selected row at most.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->SelAlways(TRUE);
    // Sort() orders m_rows itself, and row numbers are used as indexes into it; the list must not
    // reorder its items on its own.
    m_list->DisableHeaderSort(TRUE);
    const std::pair<int, QWidget*> controls[] = {
        {IDC_USER_LIST, m_list},
        {IDC_ADD_USER, m_add},
        {IDC_DISABLE_USER, m_disable},
        {IDC_USER_PROPERTIES, m_properties},
    };
    placeControls(this, controls, kUserPagePlaces);
    const DialogUnits du(this);
    setMinimumSize(du.x(210), du.y(220));
    // Both buttons wait for selectionChanged to find the selected user's record.
    m_disable->setEnabled(false);
    m_properties->setEnabled(false);
    connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_properties, &QPushButton::clicked, this, [this] { OnProperties(); });
    connect(m_disable, &QPushButton::clicked, this, [this] { OnDisable(); });
    connect(m_list, &CListCtrlEx::rowSelectionChanged, this,
            [this](int row, bool selected) { selectionChanged(row, selected); });
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) { Sort(column); });
    onRowDoubleClick(m_list, [this] { return m_nSelection; }, [this] { OnProperties(); });
}

CUserPropertyPage::~CUserPropertyPage() = default;

BOOL CUserPropertyPage::OnInitDialog()
{
    CLanguageResourceScope resources;
    CCSHelpPPG::OnInitDialog();
    // Returning here leaves the list without columns, which OnSetActive takes as the sign not to
    // fill it.
    if (!m_pOwner || !m_pOwner->database()) {
        TevUtil::AfxMessageBox(IDS_USERS_NOT_READ, MB_OK);
        return FALSE;
    }
    m_list->SetImageList({userPicture()}, CListCtrlEx::LVSIL_SMALL);
    // The state column takes what its texts need; the three name columns share the rest, so
    // every column is in view without scrolling (see fitNameColumns once the rows are in).
    const QFontMetrics metrics(m_list->font());
    int stateWidth = 0;
    for (const UINT text : {IDS_COLUMN_STATE, IDS_STATE_ENABLED, IDS_STATE_DISABLED})
        stateWidth = std::max(stateWidth, metrics.horizontalAdvance(securityStoreString(text)));
    // Adds a margin of three average characters: a widest text of 60 pixels with an average of 7
    // gives 81.
    stateWidth += 3 * metrics.averageCharWidth();
    // Room is kept for a vertical scroll bar, which a long list shows.
    const int client = m_list->contentsRect().width() - m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A provisional width, never negative even if the state column alone is wider than the list;
    // fitNameColumns replaces it.
    const int width = std::max(client - stateWidth, 0) / 3;
    const UINT titles[] = {IDS_COLUMN_USER_ID, IDS_COLUMN_FULL_NAME, IDS_COLUMN_GROUP, IDS_COLUMN_STATE};
    for (int column = 0; column < 4; ++column)
        m_list->InsertColumn(column, securityStoreString(titles[column]), CListCtrlEx::LVCFMT_LEFT,
                             column == 3 ? stateWidth : width);
    // The rows must be in before the next call, which measures their texts.
    FillList();
    fitNameColumns(client - stateWidth);
    for (const TemplatePlace& p : kUserPagePlaces)
        SetControlHelpId(this, UINT(p.id), p.helpId);
    return TRUE;
}

// Each name column gets what its widest text needs and the room left is shared alike, so
// nothing is cut when it can be helped. When the names need more than there is, the full name
// gives way first (down to its title), then the user ID and the group share the cut.
void CUserPropertyPage::fitNameColumns(int available)
{
    // sizeHintForColumn is public in QAbstractItemView, but QTreeView and QTableView redeclare it
    // as protected; the cast allows the call from outside.
    auto* view = static_cast<QAbstractItemView*>(m_list);
    int need[3];
    for (int c = 0; c < 3; ++c)
        need[c] = std::max(view->sizeHintForColumn(c), m_list->header()->sectionSizeHint(c));
    int width[3];
    const int total = need[0] + need[1] + need[2];
    if (total <= available) {
        // The last name column also takes the remainder of the division. Needs of 60, 100 and 50
        // with 320 available leave 110 to share: the widths become 96, 136 and 88, which fill the
        // 320 exactly.
        const int spare = available - total;
        for (int c = 0; c < 3; ++c)
            width[c] = need[c] + spare / 3 + (c == 2 ? spare % 3 : 0);
    } else {
        // With needs of 90, 200 and 70, a full name title of 40 and 300 available, the full name
        // shrinks to 140 and the others stay whole. With 150 available it stops at 40, leaving 110
        // for the other two, which become 61 and 49.
        const int fullNameLeast = std::min(need[1], m_list->header()->sectionSizeHint(1));
        width[1] = std::max(available - need[0] - need[2], fullNameLeast);
        const int rest = std::max(available - width[1], 0);
        const int identifiers = need[0] + need[2];
        // The product is formed in 64 bits so that it cannot overflow. The division happens only
        // when identifiers exceeds rest, which is at least 0, so the divisor is never 0.
        width[0] = identifiers > rest ? int(qint64(rest) * need[0] / identifiers) : need[0];
        // Taking what is left, not a second quotient, keeps the rounding from losing a pixel.
        width[2] = identifiers > rest ? rest - width[0] : need[2];
    }
    for (int c = 0; c < 3; ++c)
        m_list->header()->resizeSection(c, width[c]);
}

BOOL CUserPropertyPage::OnSetActive()
{
    // Each activation reads the users and group names again, so changes made elsewhere show up.
    // Selection and sort order start afresh with it.
    if (m_list->GetColCount())
        FillList();
    return CCSHelpPPG::OnSetActive();
}

// A missing group and a failed read give the same text, so one unreadable group does not stop the
// list from filling.
QString CUserPropertyPage::groupName(qint64 groupId) const
{
    std::optional<GroupRecord> group;
    try {
        group = findGroupById(*m_pOwner->database(), groupId);
    } catch (const DatabaseError&) {
    }
    return group ? group->name : securityStoreString(IDS_GROUP_NOT_FOUND);
}

void CUserPropertyPage::FillList()
{
    CLanguageResourceScope resources;
    WaitCursor wait;
    m_rows.clear();
    if (m_pOwner && m_pOwner->database()) {
        QList<UserRecord> users;
        try {
            users = allUsers(*m_pOwner->database());
        } catch (const DatabaseError&) {
            // users is still empty after a failed read, so the list is shown empty after the
            // message.
            TevUtil::AfxMessageBox(IDS_USERS_NOT_READ, MB_OK);
        }
        for (const UserRecord& user : users) {
            auto row = std::make_unique<UserListRow>();
            row->userName = user.userName;
            row->fullName = user.fullName;
            row->groupName = groupName(user.groupId);
            row->userId = qint32(user.id);
            row->disabled = user.isDeleted ? 1 : 0;
            row->stateText = securityStoreString(user.isDeleted ? IDS_STATE_DISABLED : IDS_STATE_ENABLED);
            // The list keeps raw pointers to these records. Held by unique_ptr, they stay at their
            // addresses when the vector grows or is sorted.
            m_rows.push_back(std::move(row));
        }
    }
    // A fresh list shows the users in ascending order of user ID.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const auto& a, const auto& b) { return a->userName < b->userName; });
    // The sort state has to describe the order just made, because Sort() hands it to headerClicked
    // at the next click.
    m_nSortColumn = 0;
    m_nSortAscending = 1;
    showRows();
}

void CUserPropertyPage::showRows()
{
    // Without this, removing and inserting rows could reach selectionChanged, which queries the
    // database and may show a message while the list is half built.
    m_list->blockSignals(true);
    m_list->DeleteAllItems();
    for (const auto& row : m_rows) {
        const int index = m_list->InsertItem(m_list->GetItemCount(), row->userName, 0);
        m_list->SetItemText(index, 1, row->fullName);
        m_list->SetItemText(index, 2, row->groupName);
        m_list->SetItemText(index, 3, row->stateText);
        // CUserListCtrl reads the disabled flag through this pointer when it colours the row;
        // m_rows remains the owner.
        m_list->SetItemData(index, reinterpret_cast<std::uintptr_t>(row.get()));
    }
    m_list->blockSignals(false);
    // As the list's signals were blocked, the page resets the buttons and its selection itself.
    m_properties->setEnabled(false);
    m_disable->setEnabled(false);
    m_nSelection = -1;
}

void CUserPropertyPage::Sort(int column)
{
    if (column < 0 || column > 3)
        return;
    // Updates the sort column and direction in place, so the direction must be read after this
    // call.
    headerClicked(column, m_nSortColumn, m_nSortAscending);
    const bool ascending = m_nSortAscending != 0;
    auto key = [column](const UserListRow& row) -> const QString& {
        return column == 0 ? row.userName : column == 1 ? row.fullName : row.groupName;
    };
    // The sort is stable: equal rows keep their previous order. Sorting by user ID and then by
    // group leaves the IDs in order within each group.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const auto& a, const auto& b) {
        if (column == 3)
            return a->disabled < b->disabled; // disabled users last in both directions
        const int c = compareUtf8(key(*a), key(*b));
        // Equal keys must give false in both directions, as std::stable_sort needs a strict order;
        // negating the ascending result would break that.
        return ascending ? c < 0 : c > 0;
    });
    showRows();
}

const UserListRow* CUserPropertyPage::selectedRow() const
{
    // Null without a selection or with an index beyond the rows. The record belongs to m_rows and
    // ends with the next FillList.
    return m_nSelection >= 0 && m_nSelection < int(m_rows.size()) ? m_rows[size_t(m_nSelection)].get() : nullptr;
}

void CUserPropertyPage::selectionChanged(int row, bool selected)
{
    CLanguageResourceScope resources;
    if (row < 0 || row >= int(m_rows.size()))
        return;
    if (selected) {
        m_nSelection = row;
        // The stored record decides, not the list row, since the user may have been changed or
        // removed after the list was filled. A failed read ends in the same message as a missing
        // user.
        std::optional<UserRecord> user;
        try {
            user = findUserById(*m_pOwner->database(), m_rows[size_t(row)]->userId);
        } catch (const DatabaseError&) {
        }
        if (user) {
            m_properties->setEnabled(true);
            m_disable->setText(securityStoreString(user->isDeleted ? IDS_ENABLE_USER_BUTTON : IDS_DISABLE_USER_BUTTON));
            QString current, fullName, group;
            m_pOwner->GetCurrentUser(&current, &fullName, &group);
            // "Admin" and the logged-in user cannot be disabled from here, though their properties
            // stay open. An empty current name means that there is nobody to compare with.
            const bool protectedUser = user->userName.compare(QStringLiteral("Admin"), Qt::CaseInsensitive) == 0 ||
                                       (!current.isEmpty() && user->userName.compare(current, Qt::CaseInsensitive) == 0);
            m_disable->setEnabled(!protectedUser);
            return;
        }
        TevUtil::AfxMessageBox(IDS_USER_NOT_FOUND, MB_OK);
    } else if (row != m_nSelection) {
        // When the selection moves from row 2 to row 5, the report that 2 was deselected may come
        // after 5 was selected. It must not clear the new selection.
        return;
    }
    m_properties->setEnabled(false);
    m_disable->setEnabled(false);
    m_nSelection = -1;
}

void CUserPropertyPage::OnAdd()
{
    CLanguageResourceScope resources;
    CUserDialog dialog(m_pOwner, this);
    dialog.m_bNewUser = TRUE;
    dialog.m_strCaption = securityStoreString(IDS_ADD_USER_CAPTION);
    if (dialog.DoModal() != IDOK)
        return;
    WaitCursor wait;
    // The server comes first: a result other than 0 ends the action before a local row exists.
    if (CTessarinAttestServerHelper* server = m_pOwner->attestServer())
        if (server->AddServerUser(dialog.m_strUserID, dialog.m_strFullName, dialog.m_strPassword, dialog.m_nGroupID) != 0)
            return;
    try {
        CTruncatingRecordSet users(*m_pOwner->database(), usersTable());
        users.AddNew();
        users.SetFieldValue("User Name", dialog.m_strUserID);
        // The table receives the hash, while the server call above was given the password as
        // typed.
        users.SetFieldValue("Password", HashStoredPassword(dialog.m_strPassword));
        users.SetFieldValue("Full Name", dialog.m_strFullName);
        users.SetFieldValue("Group ID", dialog.m_nGroupID);
        users.SetFieldValue("fIsDelete", 0);
        users.Update();
    } catch (const DatabaseError&) {
        // No event is written for a user who was not stored; the list shows what the table holds.
        FillList();
        return;
    }
    m_pOwner->WriteEvent(securityStoreString(IDS_EVENT_USER_ADDED).arg(dialog.m_strUserID));
    FillList();
}

void CUserPropertyPage::OnProperties()
{
    CLanguageResourceScope resources;
    // Double clicks come here too; without a selected row the result is empty and nothing opens.
    const std::optional<UserRecord> user = findSelectedUser(*m_pOwner->database(), selectedRow());
    if (!user)
        return;
    CUserDialog dialog(m_pOwner, this);
    dialog.m_bNewUser = FALSE;
    dialog.m_nUserRecordID = user->id;
    dialog.m_strFullName = user->fullName;
    dialog.m_strUserID = user->userName;
    dialog.m_nGroupID = user->groupId;
    dialog.m_strCaption = securityStoreString(IDS_EDIT_USER_CAPTION);
    // In a GLP compliant store both names are read-only, leaving password and group to edit.
    dialog.m_bUserIdEditable = dialog.m_bFullNameEditable = !m_pOwner->glpCompliant();
    if (dialog.DoModal() != IDOK)
        return;
    WaitCursor wait;
    // This comparison is exact, so "anna" becoming "Anna" counts as a rename and is logged,
    // although the dialog treats it as the same ID.
    const bool renamed = dialog.m_strUserID != user->userName;
    const bool fullNameChanged = dialog.m_strFullName != user->fullName;
    const bool passwordChanged = !dialog.passwordUnchanged();
    const bool groupChanged = dialog.m_nGroupID != user->groupId;
    // OK without any change touches neither server nor table and writes no event; the list is just
    // read again.
    if (renamed || fullNameChanged || passwordChanged || groupChanged) {
        bool accepted = true;
        if (CTessarinAttestServerHelper* server = m_pOwner->attestServer())
            // An empty password keeps the server's.
            accepted = server->EditServerUser(user->userName, dialog.m_strUserID, dialog.m_strFullName,
                                              passwordChanged ? dialog.m_strPassword : QString(),
                                              dialog.m_nGroupID) == 0;
        if (accepted) {
            try {
                CTruncatingRecordSet users(*m_pOwner->database(), usersTable());
                // The record is found by its id, so a rename changes the same row.
                users.Edit(user->id);
                users.SetFieldValue("User Name", dialog.m_strUserID);
                if (passwordChanged)
                    users.SetFieldValue("Password", HashStoredPassword(dialog.m_strPassword));
                users.SetFieldValue("Full Name", dialog.m_strFullName);
                users.SetFieldValue("Group ID", dialog.m_nGroupID);
                users.Update();
            } catch (const DatabaseError&) {
                // Skips the events below, which describe stored changes only.
                accepted = false;
            }
        }
        if (accepted) {
            const QString changed = securityStoreString(IDS_EVENT_USER_CHANGED).arg(dialog.m_strUserID);
            // Both names go in through one arg call, which replaces in a single pass; with chained
            // calls a name containing "%2" would be taken for a place marker. Each kind of change
            // has its own event, so a rename with a new group writes two.
            if (renamed)
                m_pOwner->WriteEvent(securityStoreString(IDS_EVENT_USER_RENAMED).arg(user->userName, dialog.m_strUserID));
            // arg applies to the second text alone, before the joining, so the user ID already in
            // changed is not searched for place markers.
            if (fullNameChanged)
                m_pOwner->WriteEvent(changed + securityStoreString(IDS_EVENT_FULL_NAME_CHANGED)
                                                   .arg(user->fullName, dialog.m_strFullName));
            if (passwordChanged)
                m_pOwner->WriteEvent(changed + securityStoreString(IDS_EVENT_PASSWORD_CHANGED));
            if (groupChanged)
                m_pOwner->WriteEvent(changed + securityStoreString(IDS_EVENT_GROUP_CHANGED)
                                                   .arg(groupName(user->groupId), groupName(dialog.m_nGroupID)));
        }
    }
    FillList();
}

void CUserPropertyPage::OnDisable()
{
    CLanguageResourceScope resources;
    const std::optional<UserRecord> user = findSelectedUser(*m_pOwner->database(), selectedRow());
    if (!user)
        return;
    // The direction follows the stored state, not the button's text, which may be older.
    const bool disable = !user->isDeleted;
    const QString question = securityStoreString(disable ? IDS_ASK_DISABLE_USER : IDS_ASK_ENABLE_USER).arg(user->userName);
    if (TevUtil::AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CEditDialog reason;
    // Cancelling the reason calls off the whole action, whereas an empty reason is accepted and
    // selects the event text without one.
    if (reason.DoModal() != IDOK)
        return;
    bool accepted = true;
    // Without a server accepted stays true, and the local table alone decides.
    if (CTessarinAttestServerHelper* server = m_pOwner->attestServer())
        accepted = (disable ? server->DisableServerUser(user->userName, &reason.m_strReason)
                            : server->EnableServerUser(user->userName, &reason.m_strReason)) == 0;
    if (accepted) {
        try {
            CTruncatingRecordSet users(*m_pOwner->database(), usersTable());
            users.Edit(user->id);
            // The row is kept and only its flag changes, so the same action can enable the user
            // again.
            users.SetFieldValue("fIsDelete", disable ? 1 : 0);
            users.Update();
        } catch (const DatabaseError&) {
            accepted = false;
        }
    }
    // The event says what happened to the record: a refused change writes none.
    // The reason typed goes with the event, not only to the authentication server.
    if (accepted)
        m_pOwner->WriteEvent(
            reason.m_strReason.isEmpty()
                ? securityStoreString(disable ? IDS_EVENT_USER_DISABLED : IDS_EVENT_USER_ENABLED).arg(user->userName)
                : securityStoreString(disable ? IDS_EVENT_USER_DISABLED_REASON : IDS_EVENT_USER_ENABLED_REASON)
                      .arg(user->userName, reason.m_strReason));
    // Runs after a refusal as well. The rebuilt list has no selection, so the buttons stay off
    // until a row is chosen again.
    FillList();
}

} // namespace Security
