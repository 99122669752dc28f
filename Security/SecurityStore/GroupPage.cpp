/*
 * Shows the groups in a list and the rights of the selected one in a tree, and adds, copies, edits
 * and deletes groups. FillList reads the database into m_rows and showRows mirrors them, so a list
 * row is also an index into m_rows. Selecting a row loads m_group, which the tree, the buttons and
 * the commands work from. Commands that alter groups end in FillList, which drops the selection. A
 * tick in the tree is written at once, while rights chosen in the dialog are stored after it
 * closes with OK.
 */
#include "Security/SecurityStore/GroupPage.h"
#include "Security/SecurityStore/DialogUnits.h"
#include "Security/SecurityStore/GroupDialog.h"
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SecurityStore/Schema.h"
#include "Security/SecurityStore/SecureObjects.h"
#include "Security/SecurityStore/SecurityDialogs.h"
#include "Security/SecurityStore/SecurityStore.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"
#include "Security/SecurityStore/StoredRights.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Com/Activation.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

namespace Security {

namespace {

// Template 13401, 210 x 220.
constexpr TemplatePlace kGroupPagePlaces[] = {
    {IDC_GROUP_LIST, 7, 7, 196, 59, HIDC_GROUP_LIST},
    {IDC_ADD_GROUP, 7, 72, 45, 14, HIDC_ADD_GROUP},
    {IDC_DELETE_GROUP, 57, 72, 45, 14, HIDC_DELETE_GROUP},
    {IDC_COPY_GROUP, 107, 72, 45, 14, HIDC_COPY_GROUP},
    {IDC_GROUP_PROPERTIES, 157, 72, 45, 14, HIDC_GROUP_PROPERTIES},
    {IDC_RIGHTS_LABEL, 7, 93, 50, 8, HIDC_RIGHTS_TREE},
    {IDC_RIGHTS_TREE, 7, 103, 196, 110, HIDC_RIGHTS_TREE},
};

// Right ids sit on the token items and object pointers on their parents; ToggleRight needs both to
// address one right.
constexpr int kRightIdRole = Qt::UserRole;
constexpr int kObjectRole = Qt::UserRole + 1;

QString groupPageText(int controlId)
{
    return securityStoreString(dialogTextId(IDD_GROUP_PAGE, controlId));
}

// A box with or without a tick; the read-only forms are grey.
QPixmap checkPicture(bool granted, bool editable)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    const QColor frame = editable ? QColor(0, 0, 0) : QColor(128, 128, 128);
    g.setPen(frame);
    g.setBrush(editable ? QColor(255, 255, 255) : QColor(212, 208, 200));
    // With a one-pixel pen this outline covers pixels 2 to 13 both ways, and the tick below stays
    // inside it.
    g.drawRect(2, 2, 11, 11);
    if (granted) {
        g.setPen(QPen(editable ? QColor(0, 128, 0) : QColor(96, 96, 96), 2));
        g.drawLine(4, 8, 7, 11);
        g.drawLine(7, 11, 12, 4);
    }
    return p;
}

} // namespace

// Paints a new 16 x 16 pixmap on each call. A value without a case of its own gets the group
// picture, so the result is never empty.
QPixmap CGroupPropertyPage::picture(Picture which)
{
    switch (which) {
    case GrantedPicture:
        return checkPicture(true, true);
    case NotGrantedPicture:
        return checkPicture(false, true);
    case GrantedReadOnlyPicture:
        return checkPicture(true, false);
    case NotGrantedReadOnlyPicture:
        return checkPicture(false, false);
    case ObjectPicture: {
        // A cube.
        QPixmap p(16, 16);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setPen(QColor(64, 48, 0));
        // The front face goes first, then the lighter top and the darker side, which share its
        // edges and give the depth.
        g.setBrush(QColor(240, 200, 80));
        g.drawRect(2, 5, 9, 9);
        g.setBrush(QColor(255, 230, 140));
        g.drawPolygon(QPolygon({QPoint(2, 5), QPoint(5, 2), QPoint(14, 2), QPoint(11, 5)}));
        g.setBrush(QColor(200, 160, 40));
        g.drawPolygon(QPolygon({QPoint(11, 5), QPoint(14, 2), QPoint(14, 11), QPoint(11, 14)}));
        return p;
    }
    case GroupPicture:
    default: {
        // Two people.
        QPixmap p(16, 16);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setPen(QColor(0, 0, 96));
        g.setBrush(QColor(96, 128, 208));
        g.drawRect(1, 10, 7, 5);
        g.drawRect(8, 9, 7, 6);
        g.setBrush(QColor(240, 200, 160));
        g.drawRect(2, 4, 4, 5);
        g.drawRect(9, 2, 5, 6);
        return p;
    }
    }
}

// Maps the two states onto the four tick pictures, so that the tree and ToggleRight show a right
// the same way.
CGroupPropertyPage::Picture CGroupPropertyPage::tokenPicture(bool granted, bool editable)
{
    if (editable)
        return granted ? GrantedPicture : NotGrantedPicture;
    return granted ? GrantedReadOnlyPicture : NotGrantedReadOnlyPicture;
}

CGroupPropertyPage::CGroupPropertyPage(CSecurityStore* store) : CCSHelpPPG(IDD_GROUP_PAGE), m_pOwner(store)
{
    CLanguageResourceScope resources;
    setWindowTitle(groupPageText(0));
    m_list = new CListCtrlEx(this);
    m_add = new QPushButton(groupPageText(IDC_ADD_GROUP), this);
    m_delete = new QPushButton(groupPageText(IDC_DELETE_GROUP), this);
    m_copy = new QPushButton(groupPageText(IDC_COPY_GROUP), this);
    m_properties = new QPushButton(groupPageText(IDC_GROUP_PROPERTIES), this);
    auto* label = new QLabel(groupPageText(IDC_RIGHTS_LABEL), this);
    m_tree = new QTreeWidget(this);
    label->setBuddy(m_tree);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setSortingEnabled(false);
    m_tree->setIconSize(QSize(16, 16));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->SelAlways(TRUE);
    m_list->WideSelection(TRUE);
    // The page sorts m_rows itself in Sort. If the list reordered its own rows, a row number would
    // no longer lead to the right group.
    m_list->DisableHeaderSort(TRUE);
    const std::pair<int, QWidget*> controls[] = {
        {IDC_GROUP_LIST, m_list},   {IDC_ADD_GROUP, m_add},
        {IDC_DELETE_GROUP, m_delete}, {IDC_COPY_GROUP, m_copy},
        {IDC_GROUP_PROPERTIES, m_properties}, {IDC_RIGHTS_LABEL, label},
        {IDC_RIGHTS_TREE, m_tree},
    };
    placeControls(this, controls, kGroupPagePlaces);
    fitLabel(label, m_tree->x() + m_tree->width());
    const DialogUnits du(this);
    setMinimumSize(du.x(210), du.y(220));
    // No row is selected yet; selectionChanged enables these buttons according to the group's
    // flags and users.
    m_delete->setEnabled(false);
    m_copy->setEnabled(false);
    m_properties->setEnabled(false);
    connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_copy, &QPushButton::clicked, this, [this] { OnCopy(); });
    connect(m_properties, &QPushButton::clicked, this, [this] { OnProperties(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_list, &CListCtrlEx::rowSelectionChanged, this,
            [this](int row, bool selected) { selectionChanged(row, selected); });
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) { Sort(column); });
    onRowDoubleClick(m_list, [this] { return m_nCurrentRow; }, [this] { OnProperties(); });
    // Two filters are needed: key presses arrive at the tree, but mouse presses at its viewport.
    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
}

CGroupPropertyPage::~CGroupPropertyPage() = default;

// Only stores the place to look in. It has to be called before OnInitDialog, which reads both
// values when it creates the objects.
void CGroupPropertyPage::SetSecureObjectsKey(const Platform::Registry::Key& key, const QString& subKey)
{
    m_key = key;
    m_strSubKey = subKey;
}

BOOL CGroupPropertyPage::OnInitDialog()
{
    CLanguageResourceScope resources;
    CCSHelpPPG::OnInitDialog();
    m_list->SetImageList({picture(GroupPicture)}, CListCtrlEx::LVSIL_SMALL);
    // The room for a vertical scroll bar is taken off beforehand, so the columns still fit when
    // one appears. The rest is split 4 to 6: 200 pixels give 80 and 120, and 209 give 83 and 125,
    // with one lost to rounding.
    const int client = m_list->contentsRect().width() - m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_list->InsertColumn(0, securityStoreString(IDS_COLUMN_GROUP), CListCtrlEx::LVCFMT_LEFT, client * 4 / 10);
    m_list->InsertColumn(1, securityStoreString(IDS_COLUMN_DESCRIPTION), CListCtrlEx::LVCFMT_LEFT, client * 6 / 10);
    FillList();
    collectSecureObjects();
    for (const TemplatePlace& p : kGroupPagePlaces)
        SetControlHelpId(this, UINT(p.id), p.helpId);
    return TRUE;
}

// Holds the references that keep the objects alive. The tree stores bare pointers to them and the
// dialog a pointer to the vector, so it must not be refilled while either is in use.
void CGroupPropertyPage::collectSecureObjects()
{
    WaitCursor wait;
    m_objects.clear();
    for (SecureObjectClass& found : CreateSecureObjects(m_key, m_strSubKey))
        m_objects.push_back(std::move(found.object));
}

// Searches the rows in memory, not the database; an unknown id gives an empty name.
QString CGroupPropertyPage::groupNameOf(qint64 id) const
{
    for (const GroupRecord& g : m_rows)
        if (g.id == id)
            return g.name;
    return {};
}

// Reloads the groups and puts them back in name order, whichever header was clicked before.
// Without a store or a database the list is simply empty.
void CGroupPropertyPage::FillList()
{
    CLanguageResourceScope resources;
    WaitCursor wait;
    m_rows.clear();
    try {
        if (m_pOwner && m_pOwner->database())
            for (const GroupRecord& g : allGroups(*m_pOwner->database()))
                m_rows.push_back(g);
    } catch (const DatabaseError&) {
    }
    // The list keeps its rows in ascending order of their names until a header is clicked.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const GroupRecord& a, const GroupRecord& b) { return compareUtf8(a.name, b.name) < 0; });
    m_tree->clear();
    showRows();
}

void CGroupPropertyPage::showRows()
{
    // Clearing and inserting would otherwise signal selection changes, and selectionChanged would
    // act on a half-built list.
    m_list->blockSignals(true);
    m_list->DeleteAllItems();
    for (const GroupRecord& g : m_rows) {
        const int row = m_list->InsertItem(m_list->GetItemCount(), g.name, 0);
        m_list->SetItemText(row, 1, g.description);
        m_list->SetItemData(row, std::uintptr_t(g.id));
    }
    m_list->blockSignals(false);
    // As the signals were blocked, the state that goes with a selection is reset by hand, leaving
    // no current row, no group and an empty tree.
    m_properties->setEnabled(false);
    m_copy->setEnabled(false);
    m_delete->setEnabled(false);
    m_nCurrentRow = -1;
    m_group.reset();
    m_tree->clear();
}

void CGroupPropertyPage::Sort(int column)
{
    if (column < 0 || column > 1)
        return;
    // Updates the remembered column and direction, which is read on the next line.
    headerClicked(column, m_nSortColumn, m_nSortAscending);
    const bool ascending = m_nSortAscending != 0;
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const GroupRecord& a, const GroupRecord& b) {
        const int c = column == 0 ? compareUtf8(a.name, b.name) : compareUtf8(a.description, b.description);
        // Descending order swaps the test instead of negating it. Equal rows must compare false
        // both ways, or the comparison would not be a valid ordering; this way they also keep
        // their previous order.
        return ascending ? c < 0 : c > 0;
    });
    // The rows now stand elsewhere, so the list is rebuilt and the selection is lost.
    showRows();
}

// Loads the chosen group and sets the buttons by its flags and users. Deselecting the current row,
// or failing to load the group, falls through to the reset at the end.
void CGroupPropertyPage::selectionChanged(int row, bool selected)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    if (selected) {
        m_nCurrentRow = row;
        std::optional<GroupRecord> group;
        bool hasMembers = false;
        try {
            // The group is read again by its id, so the flags and the tree come from the database
            // as it is now and not from the last FillList.
            group = findGroupById(*m_pOwner->database(), m_rows[size_t(row)].id);
            if (group)
                for (const UserRecord& user : allUsers(*m_pOwner->database()))
                    hasMembers = hasMembers || user.groupId == group->id;
        } catch (const DatabaseError&) {
            group.reset();
        }
        if (group) {
            // Set before rebuildTree, which takes the group from this member.
            m_group = group;
            rebuildTree();
            const bool locked = group->flags & kGroupLocked;
            // The low byte of the flags is compared as a whole, whereas the lock and delete flags
            // are tested by their own masks.
            const bool administrator = (group->flags & 0xFF) == kGroupAdministrator;
            // A locked group can be neither edited nor copied, and an administrator group can be
            // edited but not copied. Deletion depends on its own flag and on the group having no
            // users.
            m_properties->setEnabled(!locked);
            m_copy->setEnabled(!locked && !administrator);
            m_delete->setEnabled(!(group->flags & kGroupUndeletable) && !hasMembers);
            return;
        }
    } else if (row != m_nCurrentRow) {
        return;
    }
    m_properties->setEnabled(false);
    m_copy->setEnabled(false);
    m_delete->setEnabled(false);
    m_nCurrentRow = -1;
    m_group.reset();
    m_tree->clear();
}

// Builds one root per object and one child per token, with the states stored for m_group. Objects
// whose name or rights cannot be read are left out.
void CGroupPropertyPage::rebuildTree()
{
    WaitCursor wait;
    m_tree->clear();
    if (!m_group)
        return;
    // Remembered for ToggleRight, so that the grey pictures and the refusal to toggle agree.
    m_bRightsEditable = !(m_group->flags & kGroupLocked);
    QList<QTreeWidgetItem*> roots;
    for (const ComPtr<ISecurity>& object : m_objects) {
        QString name;
        SECURITY_TOKEN* tokens = nullptr;
        LONG count = 0;
        BOOL read = FALSE;
        try {
            read = GetSecureObjectName(object.get(), name) &&
                   ReadRights(*m_pOwner->database(), object.get(), LONG(m_group->id), &tokens, &count);
        } catch (...) {
            // Whatever the object or the database throws counts as a failed read of this object
            // alone.
            read = FALSE;
        }
        if (!read) {
            CoTaskMemFree(tokens);
            continue;
        }
        auto* root = new QTreeWidgetItem(QStringList{name});
        root->setIcon(0, picture(ObjectPicture));
        // The item stores a bare address without a reference of its own; m_objects keeps the
        // object alive.
        root->setData(0, kObjectRole, QVariant::fromValue<quintptr>(quintptr(object.get())));
        QList<QTreeWidgetItem*> children;
        for (LONG i = 0; i < count; ++i) {
            auto* child = new QTreeWidgetItem(QStringList{Utf8Prefix(tokens[i].szName, int(sizeof tokens[i].szName))});
            child->setIcon(0, picture(tokenPicture(tokens[i].bEnabled, m_bRightsEditable)));
            child->setData(0, kRightIdRole, qulonglong(tokens[i].dwRightID));
            children << child;
        }
        // By now each name is copied into its item, so the array can go.
        CoTaskMemFree(tokens);
        // The items are sorted before they are handed over, because the tree's own sorting is
        // switched off.
        std::stable_sort(children.begin(), children.end(),
                         [](auto* a, auto* b) { return compareUtf8(a->text(0), b->text(0)) < 0; });
        root->addChildren(children);
        roots << root;
    }
    std::stable_sort(roots.begin(), roots.end(), [](auto* a, auto* b) { return compareUtf8(a->text(0), b->text(0)) < 0; });
    m_tree->addTopLevelItems(roots);
    m_tree->expandAll();
}

// Flips one right in the database and then its picture. The new state is derived from the stored
// one, not from the tick on screen, so the tick shows what was really written.
void CGroupPropertyPage::ToggleRight(QTreeWidgetItem* item)
{
    CLanguageResourceScope resources;
    // Object rows have no parent and carry no right of their own, so they are refused here along
    // with locked groups.
    if (!m_bRightsEditable || !item || !item->parent() || !m_group)
        return;
    auto* object = reinterpret_cast<ISecurity*>(item->parent()->data(0, kObjectRole).value<quintptr>());
    const DWORD rightId = DWORD(item->data(0, kRightIdRole).toULongLong());
    SECURITY_TOKEN token{};
    try {
        if (!ReadRight(*m_pOwner->database(), object, LONG(m_group->id), rightId, &token))
            return;
        token.bEnabled = token.bEnabled ? FALSE : TRUE;
        if (!WriteRight(*m_pOwner->database(), object, LONG(m_group->id), &token))
            return;
    } catch (...) {
        return; // the right stays as it was shown
    }
    // Reached only after a successful write. The editable picture is right because read-only
    // rights returned above.
    item->setIcon(0, picture(tokenPicture(token.bEnabled, true)));
    m_pOwner->WriteEvent(securityStoreString(IDS_EVENT_GROUP_EDITED).arg(m_group->name) +
                         securityStoreString(IDS_EVENT_RIGHTS_CHANGED));
    // The restart message is only noted here; CheckRestartNote shows it when called.
    if (m_group->id == 1)
        m_bRestartNote = true;
}

bool CGroupPropertyPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        ToggleRight(m_tree->currentItem());
        // Space is consumed even if nothing was toggled, so the tree does not handle it too. A
        // mouse press is passed on below and still selects the item.
        return true;
    }
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        if (QTreeWidgetItem* item = m_tree->itemAt(pos); item && mouse->button() == Qt::LeftButton) {
            const QRect cell = m_tree->visualItemRect(item);
            // The icon stands at the start of the cell.
            const QRect icon(cell.left(), cell.top(), m_tree->iconSize().width() + 4, cell.height());
            if (icon.contains(pos))
                ToggleRight(item);
        }
    }
    return CCSHelpPPG::eventFilter(watched, event);
}

namespace {

// Writes the dialog's token lists for a group.
void storeEntries(SqlDatabase& db, const CGroupDialog& dialog, qint64 groupId)
{
    // Each object's whole token list is written, granted or not, rather than just the changes.
    // Objects without tokens have nothing to write.
    for (const CGroupDialog::ObjectEntry& entry : dialog.entries())
        if (!entry.tokens.empty())
            WriteRightsForClass(db, entry.classId, LONG(groupId), entry.tokens.data(), LONG(entry.tokens.size()));
}

qint64 addGroup(SqlDatabase& db, const CGroupDialog& dialog)
{
    CTruncatingRecordSet groups(db, groupsTable());
    groups.AddNew();
    groups.SetFieldValue("Name", dialog.m_strName);
    groups.SetFieldValue("Description", dialog.m_strDescription);
    // No lock or delete flag is set, so a new group can be edited and deleted, even if its rights
    // were copied from one that could not.
    groups.SetFieldValue("Flags", 0);
    // The id returned here is what the caller stores the rights under, so the group row has to be
    // added first.
    return groups.Update();
}

} // namespace

// The source id stays at its default of -1, so the dialog offers the objects' own tokens.
// Cancelling leaves the database untouched.
void CGroupPropertyPage::OnAdd()
{
    CLanguageResourceScope resources;
    CGroupDialog dialog(m_pOwner, &m_objects, this);
    dialog.m_strCaption = securityStoreString(IDS_ADD_GROUP_CAPTION);
    if (dialog.DoModal() != IDOK)
        return;
    WaitCursor wait;
    SqlDatabase& db = *m_pOwner->database();
    const qint64 id = addGroup(db, dialog);
    m_pOwner->WriteEvent(securityStoreString(IDS_EVENT_GROUP_ADDED).arg(dialog.m_strName));
    storeEntries(db, dialog, id);
    FillList();
}

void CGroupPropertyPage::OnCopy()
{
    CLanguageResourceScope resources;
    if (!m_group)
        return;
    // A copy of the group, because m_group belongs to the selection and FillList clears it.
    const GroupRecord source = *m_group;
    CGroupDialog dialog(m_pOwner, &m_objects, this);
    dialog.m_strCaption = securityStoreString(IDS_COPY_GROUP_CAPTION);
    // Only the rights are taken over. Name and description start empty and must be entered.
    dialog.m_nSourceGroupID = source.id;
    if (dialog.DoModal() != IDOK)
        return;
    WaitCursor wait;
    SqlDatabase& db = *m_pOwner->database();
    const qint64 id = addGroup(db, dialog);
    m_pOwner->WriteEvent(securityStoreString(IDS_EVENT_GROUP_COPIED).arg(source.name, dialog.m_strName));
    // Here a change means a difference from the source group's rights, so an exact copy logs just
    // the copying.
    if (dialog.rightsChanged())
        m_pOwner->WriteEvent(securityStoreString(IDS_EVENT_GROUP_EDITED).arg(dialog.m_strName) +
                             securityStoreString(IDS_EVENT_RIGHTS_CHANGED));
    storeEntries(db, dialog, id);
    FillList();
}

void CGroupPropertyPage::OnProperties()
{
    CLanguageResourceScope resources;
    // A double click on the row comes here without the button, so the lock is checked again.
    if (!m_group || (m_group->flags & kGroupLocked))
        return;
    const GroupRecord group = *m_group;
    CGroupDialog dialog(m_pOwner, &m_objects, this);
    dialog.m_strCaption = securityStoreString(IDS_EDIT_GROUP_CAPTION);
    dialog.m_strName = group.name;
    dialog.m_strDescription = group.description;
    dialog.m_nSourceGroupID = group.id;
    // This makes the name read-only in the dialog and later decides whether a change of rights
    // calls for a restart message.
    dialog.m_bAdministrator = (group.flags & 0xFF) == kGroupAdministrator;
    if (dialog.DoModal() != IDOK)
        return;
    WaitCursor wait;
    SqlDatabase& db = *m_pOwner->database();
    {
        CTruncatingRecordSet groups(db, groupsTable());
        groups.Edit(group.id);
        groups.SetFieldValue("Name", dialog.m_strName);
        groups.SetFieldValue("Description", dialog.m_strDescription);
        groups.Update();
    }
    if (dialog.m_strName != group.name)
        m_pOwner->WriteEvent(securityStoreString(IDS_EVENT_GROUP_RENAMED).arg(group.name, dialog.m_strName));
    // Built with the new name, so the entries after a rename refer to the group as it is now
    // called.
    const QString edited = securityStoreString(IDS_EVENT_GROUP_EDITED).arg(dialog.m_strName);
    if (dialog.m_strDescription != group.description)
        m_pOwner->WriteEvent(edited + securityStoreString(IDS_EVENT_DESCRIPTION_CHANGED)
                                          .arg(group.description, dialog.m_strDescription));
    // Only a real difference is logged: a token granted and then revoked again leaves no change.
    // The rights are stored below either way.
    if (dialog.rightsChanged()) {
        m_pOwner->WriteEvent(edited + securityStoreString(IDS_EVENT_RIGHTS_CHANGED));
        if (dialog.m_bAdministrator)
            m_bRestartNote = true;
    }
    storeEntries(db, dialog, group.id);
    FillList();
}

// Removes the group along with its rights and any users that still belong to it, after a
// confirmation. Anything but Yes leaves everything in place.
void CGroupPropertyPage::OnDelete()
{
    CLanguageResourceScope resources;
    if (!m_group)
        return;
    const GroupRecord group = *m_group;
    if (TevUtil::AfxMessageBox(securityStoreString(IDS_ASK_DELETE_GROUP).arg(group.name), MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    WaitCursor wait;
    SqlDatabase& db = *m_pOwner->database();
    m_pOwner->WriteEvent(securityStoreString(IDS_EVENT_GROUP_DELETED).arg(group.name));
    // The button is off if the group had users when it was selected; this loop deals with those
    // that belong to it now. Each is logged by name before its row goes.
    for (const UserRecord& user : allUsers(db)) {
        if (user.groupId != group.id)
            continue;
        m_pOwner->WriteEvent(securityStoreString(IDS_EVENT_USER_ERASED_WITH_GROUP).arg(user.userName, group.name));
        SqlStatement(db, R"(DELETE FROM "Users" WHERE "ID" = ?)").bindInt(1, user.id).run();
    }
    // Rights and users are deleted before the group, so no row is left pointing to a group that is
    // gone.
    SqlStatement(db, R"(DELETE FROM "Tokens" WHERE "Group ID" = ?)").bindInt(1, group.id).run();
    SqlStatement(db, R"(DELETE FROM "Groups" WHERE "ID" = ?)").bindInt(1, group.id).run();
    FillList();
}

// Shows the pending restart message, if a change of rights left one, and tells the caller whether
// it did.
BOOL CGroupPropertyPage::CheckRestartNote()
{
    CLanguageResourceScope resources;
    if (!m_bRestartNote)
        return FALSE;
    // Cleared before the box opens, because the box runs its own event loop and a second call
    // during it would show the message again.
    m_bRestartNote = false; // shown once
    TevUtil::AfxMessageBox(IDS_RESTART_FOR_ADMINISTRATOR, MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
}

} // namespace Security
