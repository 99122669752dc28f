// The groups page in a property sheet with fake secure objects, the group dialog, and the
// arithmetic of the resizable layout.
#include "SecurityTestSupport.h"

#include "Common/TevUI/ResizableDialog.h"
#include "DialogScript.h"
#include "Security/SecurityStore/CreateDatabase.h"
#include "Security/SecurityStore/ExtentListBox.h"
#include "Security/SecurityStore/GroupDialog.h"
#include "Security/SecurityStore/GroupPage.h"
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SecurityStore/Schema.h"
#include "Security/SecurityStore/SecurityStore.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"
#include "Security/SecurityStore/StoredRights.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include "Common/TevUI/PropertySheet.h"
#include "Common/TevUtil/DataExchange.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSizeGrip>
#include <QTest>
#include <QTreeWidget>

using namespace Security;
using namespace SecurityTest;

namespace {

// Finds the dialog an action has opened by its type, since the action itself keeps the pointer.
// Null means that no such dialog is visible yet, which lets a script use it as its waiting
// condition.
template <class Dialog>
Dialog* shown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<Dialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Selects the item of a list by text; false when it is not there.
bool pick(QListWidget* list, const char* text)
{
    // The match is exact and case-sensitive, so "BC" does not pick an entry that merely contains
    // it.
    const QList<QListWidgetItem*> found = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    list->setCurrentItem(found.first());
    return true;
}

// Fixture for tests that work on a real security database through the page. A test first adds the
// groups and users it needs, then calls showPage(), drives the page, and checks the stored rows
// and the event log rather than only the controls.
class GroupPageTest : public SecurityDbTest {
protected:
    void SetUp() override
    {
        SecurityDbTest::SetUp();
        // "A" + "BC" and "AB" + "C" read alike when object and token names are run together.
        objects.push_back(std::make_unique<RegisteredFake>(testClsid(1), QStringLiteral("A"),
                                                           std::vector<FakeToken>{{"BC", 1, FALSE}, {"Print", 2, TRUE}}));
        // Right number 1 exists in both objects, so a right is only identified by object and
        // number together.
        objects.push_back(std::make_unique<RegisteredFake>(testClsid(2), QStringLiteral("AB"),
                                                           std::vector<FakeToken>{{"C", 1, TRUE}}));
        // Listed but not creatable, and one without a name: both left out.
        listSecureObject(StringFromGUID(testClsid(3)));
        objects.push_back(std::make_unique<RegisteredFake>(testClsid(4), QStringLiteral("Nameless"), makeTokens(1)));
        // The fake is already registered here; the flag only makes it answer without a name once
        // the page asks for it.
        objects.back()->spec->giveName = false;
        // The database has to exist before the store can open it, and a failure here stops the
        // set-up at once.
        ASSERT_EQ(CreateSecurityDatabase(dbPath(), securityKey(), {}), CreateResult::Created);
        store = new CSecurityStore;
        ASSERT_EQ(store->Open(FALSE, dbPath(), FALSE, nullptr), TRUE);
    }
    // Not called by SetUp, so that a test can put groups and users into the tables before the page
    // reads them. A sub-key without registered objects gives a page with an empty tree.
    void showPage(const QString& subKey = {})
    {
        page = std::make_unique<CGroupPropertyPage>(store.get());
        page->SetSecureObjectsKey(securityKey(), subKey);
        sheet = std::make_unique<CPropertySheet>(QStringLiteral("Security"));
        sheet->AddPage(page.get());
        sheet->show();
        // Drops what was reported while the page opened, so a test sees only the messages of its
        // own actions.
        messages.clear();
    }
    void TearDown() override
    {
        // Users go before what they use: the sheet was given a bare pointer to the page, and the
        // page one to the store. The fake objects outlive all three, and the base class cleans up
        // last.
        sheet.reset();
        page.reset();
        store.reset();
        objects.clear();
        SecurityDbTest::TearDown();
    }
    SqlDatabase& db() { return *store->database(); }
    // Writes the group row straight into the table, past the page and its dialog, and returns the
    // new row's ID. It adds no token rows and no event of its own.
    qint64 addGroup(const char* name, qint64 flags)
    {
        CTruncatingRecordSet groups(db(), groupsTable());
        groups.AddNew();
        groups.SetFieldValue("Name", QString::fromUtf8(name));
        groups.SetFieldValue("Description", QStringLiteral("d"));
        groups.SetFieldValue("Flags", flags);
        return groups.Update();
    }
    // Adds a live member without a password to the group; the group's ID is what ties the two
    // together.
    void addUser(const char* name, qint64 group)
    {
        CTruncatingRecordSet users(db(), usersTable());
        users.AddNew();
        users.SetFieldValue("User Name", QString::fromUtf8(name));
        users.SetFieldValue("Full Name", QString::fromUtf8(name));
        users.SetFieldValue("Group ID", group);
        users.SetFieldValue("fIsDelete", 0);
        users.Update();
    }
    // Selects by the name in the first column. If the name is missing, the test is marked as
    // failed but runs on with the earlier selection.
    void select(const char* group)
    {
        for (int row = 0; row < page->list()->GetItemCount(); ++row)
            if (page->list()->GetItemText(row, 0) == QString::fromUtf8(group)) {
                // Selection and focus are set together, as a click by the user would do; the
                // second argument says which of the state bits to change.
                page->list()->SetItemState(row, CListCtrlEx::LVIS_SELECTED | CListCtrlEx::LVIS_FOCUSED,
                                           CListCtrlEx::LVIS_SELECTED | CListCtrlEx::LVIS_FOCUSED);
                return;
            }
        ADD_FAILURE() << "no row " << group;
    }
    // The whole log in the order of writing. Tests take one copy before an action and compare it
    // with a later one, so an event too many fails just like a missing one.
    QStringList events()
    {
        QStringList texts;
        SqlStatement rows(db(), R"(SELECT "Event" FROM "EventLog" ORDER BY "ID")");
        while (rows.next())
            texts << rows.textValue(0);
        return texts;
    }
    // The stored state of a token of the first object ("A").
    bool granted(qint64 group, DWORD right, int object = 0)
    {
        // Asks the database and not the tree, so that an icon can be held against what is really
        // stored. The token starts zeroed: if nothing is read, the answer is false and the
        // expectation below reports the failed read.
        SECURITY_TOKEN t{};
        ComPtr<ISecurity> o = objects[size_t(object)]->create();
        EXPECT_TRUE(ReadRight(db(), o.get(), LONG(group), right, &t));
        return t.bEnabled;
    }
    // A count query gives one row even for a group without tokens, so 0 means no rows and -1 means
    // that the query itself gave nothing.
    int tokenRows(qint64 group)
    {
        SqlStatement rows(db(), R"(SELECT COUNT(*) FROM "Tokens" WHERE "Group ID" = ?)");
        rows.bindInt(1, group);
        return rows.next() ? int(rows.intValue(0)) : -1;
    }
    // Looks for the object among the top-level items and then for the token among its children.
    // Null when either is missing, so callers check the result before using it.
    QTreeWidgetItem* token(const char* object, const char* name)
    {
        for (int i = 0; i < page->tree()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* root = page->tree()->topLevelItem(i);
            if (root->text(0) != QString::fromUtf8(object))
                continue;
            for (int j = 0; j < root->childCount(); ++j)
                if (root->child(j)->text(0) == QString::fromUtf8(name))
                    return root->child(j);
        }
        return nullptr;
    }
    // Compares the icon pixel by pixel with the expected picture. Both must have the same image
    // format first, because images of different formats count as unequal in Qt even when they look
    // alike. A null item is simply no match.
    static bool looksLike(const QTreeWidgetItem* item, CGroupPropertyPage::Picture picture)
    {
        return item && item->icon(0).pixmap(16, 16).toImage() ==
                           CGroupPropertyPage::picture(picture).toImage().convertToFormat(
                               item->icon(0).pixmap(16, 16).toImage().format());
    }
    // Runs the group dialog that the action opens: fill, then OK (or Cancel).
    Script::Step inDialog(std::function<void(CGroupDialog&)> fill, bool ok = true)
    {
        // A step is a condition to wait for and an action to run once it holds. The dialog is
        // modal and blocks the caller, so the script has to be set up before the action that opens
        // the dialog.
        return {[] { return shown<CGroupDialog>() != nullptr; }, [fill, ok] {
                    CGroupDialog* d = shown<CGroupDialog>();
                    fill(*d);
                    if (ok)
                        QTest::mouseClick(d->okButton(), Qt::LeftButton);
                    // The dialog is still open when it was cancelled or when it refused its
                    // entries. Closing it here ends the modal loop, which would otherwise keep the
                    // test waiting.
                    if (d->isVisible())
                        static_cast<QDialog*>(d)->reject();
                }};
    }
    // The group's name is filled in before the tail is joined on, so placeholders of the tail stay
    // open for the caller, as with the old and new description further down.
    QString edited(const QString& group, UINT what) const
    {
        return securityStoreString(IDS_EVENT_GROUP_EDITED).arg(group) + securityStoreString(what);
    }

    // Index 0 is "A", 1 is "AB" and 2 the nameless one; granted() takes these indexes.
    std::vector<std::unique_ptr<RegisteredFake>> objects;
    ComPtr<CSecurityStore> store;
    std::unique_ptr<CGroupPropertyPage> page;
    std::unique_ptr<CPropertySheet> sheet;
};

TEST_F(GroupPageTest, ButtonsFollowTheSelectedGroup)
{
    const qint64 locked = addGroup("Locked", kGroupLocked);
    const qint64 staffed = addGroup("Staffed", 0);
    addGroup("Plain", 0);
    addUser("ito", staffed);
    showPage();
    // The three flags are the expected states of the properties, copy and delete buttons, in this
    // order.
    struct Case {
        const char* group;
        bool properties, copy, remove;
    } const cases[] = {
        {"Administrator", true, false, false}, // 0x101: properties only
        {"Guest", true, true, false},          // 0x100: never deleted
        {"Locked", false, false, true},
        {"Staffed", true, true, false}, // a group with members stays
        {"Plain", true, true, true},
    };
    // Nothing is selected when the page opens, so no button has a group to work on.
    EXPECT_FALSE(page->propertiesButton()->isEnabled() || page->copyButton()->isEnabled() ||
                 page->deleteButton()->isEnabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        select(c.group);
        EXPECT_EQ(page->propertiesButton()->isEnabled(), c.properties);
        EXPECT_EQ(page->copyButton()->isEnabled(), c.copy);
        EXPECT_EQ(page->deleteButton()->isEnabled(), c.remove);
    }
    // Taking the selection away has to switch the buttons off again, not leave them as they were
    // for the last group.
    page->list()->clearSelection();
    EXPECT_FALSE(page->propertiesButton()->isEnabled() || page->copyButton()->isEnabled() ||
                 page->deleteButton()->isEnabled());

    // The locked group's rights are read-only: neither the space bar nor a click changes them.
    select("Locked");
    QTreeWidgetItem* item = token("A", "Print");
    ASSERT_NE(item, nullptr);
    const bool before = granted(locked, 2);
    // The second argument tells whether the right can be changed; a locked group's tokens use the
    // pictures for false.
    EXPECT_TRUE(looksLike(item, CGroupPropertyPage::tokenPicture(before, false)));
    page->tree()->setCurrentItem(item);
    QTest::keyClick(page->tree(), Qt::Key_Space);
    QTest::mouseClick(page->tree()->viewport(), Qt::LeftButton, {},
                      page->tree()->visualItemRect(item).topLeft() + QPoint(6, 6));
    // Both the key press and the click on the icon have been tried by now, so the stored state
    // covers the two of them.
    EXPECT_EQ(granted(locked, 2), before);
    EXPECT_TRUE(events().filter(QStringLiteral("Locked")).isEmpty());
}

TEST_F(GroupPageTest, TogglingARightStoresItAndWritesItsEvent)
{
    showPage();
    // The tree lists the two objects that answer, sorted, each with its tokens.
    select("Guest");
    ASSERT_EQ(page->tree()->topLevelItemCount(), 2);
    EXPECT_EQ(page->tree()->topLevelItem(0)->text(0), QStringLiteral("A"));
    EXPECT_EQ(page->tree()->topLevelItem(1)->text(0), QStringLiteral("AB"));
    // Read through the page, so this depends on "Guest" being the selected group at this point.
    const qint64 guest = page->selectedGroup()->id;
    const qint64 administrator = findGroupByName(db(), QStringLiteral("Administrator"))->id;
    // The key and the click on "Guest" toggle the same right, so the second case undoes the first
    // and both directions get tested. Administrator comes last: its restart note is then still
    // pending when CheckRestartNote() is tried after the loop.
    struct Case {
        const char* group;
        bool byKey;
        bool restart;
    } const cases[] = {{"Guest", true, false}, {"Guest", false, false}, {"Administrator", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + (c.byKey ? " key" : " click"));
        select(c.group);
        const qint64 group = QString::fromUtf8(c.group) == QStringLiteral("Guest") ? guest : administrator;
        // Looked up after the selection, because the tree shows the tokens as they stand for the
        // selected group.
        QTreeWidgetItem* item = token("A", "Print");
        ASSERT_NE(item, nullptr);
        const bool before = granted(group, 2);
        const QStringList eventsBefore = events();
        if (c.byKey) {
            page->tree()->setCurrentItem(item);
            QTest::keyClick(page->tree(), Qt::Key_Space);
        } else {
            // Six pixels in from the item's corner lies on the icon, the part that reacts to a
            // click.
            QTest::mouseClick(page->tree()->viewport(), Qt::LeftButton, {},
                              page->tree()->visualItemRect(item).topLeft() + QPoint(6, 6));
        }
        EXPECT_EQ(granted(group, 2), !before);
        EXPECT_TRUE(looksLike(item, CGroupPropertyPage::tokenPicture(!before, true)));
        // The lists are compared whole: one toggle writes exactly one event, at the end of the
        // log.
        EXPECT_EQ(events(), eventsBefore + QStringList{edited(QString::fromUtf8(c.group), IDS_EVENT_RIGHTS_CHANGED)});
        EXPECT_EQ(page->restartNoteRequested(), c.restart);
    }
    // A click on the text, not the icon, changes nothing.
    QTreeWidgetItem* item = token("A", "Print");
    const bool before = granted(administrator, 2);
    // The same height as the click above but 60 pixels across, which is past the icon.
    QTest::mouseClick(page->tree()->viewport(), Qt::LeftButton, {},
                      page->tree()->visualItemRect(item).topLeft() + QPoint(60, 6));
    EXPECT_EQ(granted(administrator, 2), before);

    // The note comes once.
    EXPECT_TRUE(page->CheckRestartNote());
    EXPECT_FALSE(page->CheckRestartNote());
    // Two calls were made, yet one message was shown: the first call used up the request.
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_RESTART_FOR_ADMINISTRATOR});

    // A right that cannot be stored keeps its icon and writes nothing.
    db().exec(R"(CREATE TRIGGER "refuse" BEFORE UPDATE ON "Tokens" BEGIN SELECT RAISE(ABORT, 'refused'); END)");
    // From here the trigger aborts any update of "Tokens", so the key press gets as far as the
    // database and fails there. The value of "before" still holds, since the click on the text
    // changed nothing.
    const QStringList eventsBefore = events();
    page->tree()->setCurrentItem(item);
    QTest::keyClick(page->tree(), Qt::Key_Space);
    EXPECT_EQ(granted(administrator, 2), before);
    EXPECT_TRUE(looksLike(item, CGroupPropertyPage::tokenPicture(before, true)));
    EXPECT_EQ(events(), eventsBefore);
}

TEST_F(GroupPageTest, AddCopyEditAndDeleteWriteTheirEvents)
{
    showPage();
    const QStringList start = events();
    // Add: flags 0, a row per token of every object, the objects' own states.
    {
        // Has to exist before OnAdd(), which returns only after the dialog has closed; the script
        // fills in the dialog in the meantime.
        Script script({inDialog([](CGroupDialog& d) {
            d.nameEdit()->setText("QC");
            d.descriptionEdit()->setText("Quality control");
        })});
        page->OnAdd();
        ASSERT_TRUE(script.finished());
    }
    const std::optional<GroupRecord> qc = findGroupByName(db(), QStringLiteral("QC"));
    ASSERT_TRUE(qc);
    EXPECT_EQ(qc->flags, 0);
    // Two tokens of "A" and one of "AB" make three rows. The next two checks match the states the
    // fakes were set up with: "Print" on, "BC" off.
    EXPECT_EQ(tokenRows(qc->id), 3);
    EXPECT_TRUE(granted(qc->id, 2));
    EXPECT_FALSE(granted(qc->id, 1));
    EXPECT_EQ(events(), start + QStringList{securityStoreString(IDS_EVENT_GROUP_ADDED).arg("QC")});

    // Copy: starts from the source's rights; a change of rights adds its event.
    select("QC");
    {
        Script script({inDialog([](CGroupDialog& d) {
            d.nameEdit()->setText("QC2");
            d.descriptionEdit()->setText("Copy");
            d.objectBox()->setCurrentIndex(d.objectBox()->findText("A"));
            EXPECT_EQ(d.grantedList()->GetCount(), 1); // "Print", as in the source
            // A failed assertion leaves only this lambda; the step then still presses OK, so the
            // dialog does not hang.
            ASSERT_TRUE(pick(d.availableList(), "BC"));
            d.Grant();
        })});
        page->OnCopy();
        ASSERT_TRUE(script.finished());
    }
    const std::optional<GroupRecord> qc2 = findGroupByName(db(), QStringLiteral("QC2"));
    ASSERT_TRUE(qc2);
    EXPECT_TRUE(granted(qc2->id, 1));
    EXPECT_TRUE(granted(qc2->id, 2));
    // Skips the log as it was at the start and the one event of adding "QC", which leaves the
    // events of the copy.
    EXPECT_EQ(events().mid(start.size() + 1),
              (QStringList{securityStoreString(IDS_EVENT_GROUP_COPIED).arg("QC", "QC2"),
                           edited("QC2", IDS_EVENT_RIGHTS_CHANGED)}));

    // Edit: only what changed writes an event.
    struct Case {
        // The cases run in turn on the same group, each starting from what the one before has
        // stored, so their order matters. "rename" comes last because the others expect "QC2" in
        // their events.
        const char* name;
        std::function<void(CGroupDialog&)> fill;
        QStringList newEvents;
    } const cases[] = {
        {"nothing", [](CGroupDialog&) {}, {}},
        {"description", [](CGroupDialog& d) { d.descriptionEdit()->setText("QA"); },
         {edited("QC2", IDS_EVENT_DESCRIPTION_CHANGED).arg("Copy", "QA")}},
        {"moved there and back",
         [](CGroupDialog& d) {
             // "BC" is revoked and granted again within one dialog. The final state equals the
             // opening one, so no event may be written although the lists were touched twice.
             d.objectBox()->setCurrentIndex(d.objectBox()->findText("A"));
             ASSERT_TRUE(pick(d.grantedList(), "BC"));
             d.Revoke();
             ASSERT_TRUE(pick(d.availableList(), "BC"));
             d.Grant();
         },
         {}},
        // Two tokens whose object and token names run together alike are two changes.
        {"A/BC and AB/C",
         [](CGroupDialog& d) {
             d.objectBox()->setCurrentIndex(d.objectBox()->findText("A"));
             ASSERT_TRUE(pick(d.grantedList(), "BC"));
             d.Revoke();
             // Object and token joined give "ABC" for this token and for the one before. A record
             // of changes keyed on the joined text would take the second change for a reversal of
             // the first and write no event.
             d.objectBox()->setCurrentIndex(d.objectBox()->findText("AB"));
             ASSERT_TRUE(pick(d.grantedList(), "C"));
             d.Revoke();
         },
         {edited("QC2", IDS_EVENT_RIGHTS_CHANGED)}},
        {"rename", [](CGroupDialog& d) { d.nameEdit()->setText("QC3"); },
         {securityStoreString(IDS_EVENT_GROUP_RENAMED).arg("QC2", "QC3")}},
    };
    // The page is searched by name, and the name is read back by ID after each case, so a rename
    // does not lose the group.
    QString current = QStringLiteral("QC2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = events();
        select(current.toUtf8().constData());
        Script script({inDialog(c.fill)});
        QTest::mouseClick(page->propertiesButton(), Qt::LeftButton);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(events(), before + c.newEvents);
        current = findGroupById(db(), qc2->id)->name;
    }
    // Both rights revoked in the fourth case are off in their own objects: right 1 of "A" here and
    // right 1 of "AB" on the next line.
    EXPECT_FALSE(granted(qc2->id, 1));
    EXPECT_FALSE(granted(qc2->id, 1, 1));
    EXPECT_EQ(findGroupById(db(), qc2->id)->description, QStringLiteral("QA"));

    // Delete: the question, the group's event, each member's event, no rows left.
    addUser("ito", qc2->id);
    addUser("abe", qc2->id);
    // The members were added behind the page's back, so it has to read its list again. The delete
    // button is off for a group with members, which is why OnDelete() is called directly below.
    page->FillList();
    select("QC3");
    const QStringList before = events();
    // Answered with No first. The copy of the log was taken before that, so the final comparison
    // also proves that the refused attempt wrote nothing.
    messages.queueAnswer(IDNO);
    page->OnDelete();
    EXPECT_TRUE(findGroupById(db(), qc2->id));
    messages.queueAnswer(IDYES);
    page->OnDelete();
    EXPECT_EQ(messages.messages().last().text, securityStoreString(IDS_ASK_DELETE_GROUP).arg("QC3"));
    EXPECT_FALSE(findGroupById(db(), qc2->id));
    EXPECT_EQ(tokenRows(qc2->id), 0);
    EXPECT_FALSE(findUserByName(db(), QStringLiteral("ito")));
    const QStringList deleted = {securityStoreString(IDS_EVENT_GROUP_DELETED).arg("QC3"),
                                 securityStoreString(IDS_EVENT_USER_ERASED_WITH_GROUP).arg("ito", "QC3"),
                                 securityStoreString(IDS_EVENT_USER_ERASED_WITH_GROUP).arg("abe", "QC3")};
    // The group's event comes first, then its members in the order they were added, "ito" before
    // "abe", and not by name.
    EXPECT_EQ(events(), before + deleted);
}

TEST_F(GroupPageTest, GroupDialogChecksItsEntries)
{
    addGroup("QC", 0);
    showPage();
    CGroupDialog dialog(store.get(), &page->secureObjects());
    // Filled in the way an existing group is edited. The source ID tells the dialog which group it
    // works on, and that lets the last case keep the name "QC" although it is in the table.
    dialog.m_strName = QStringLiteral("QC");
    dialog.m_strDescription = QStringLiteral("d");
    dialog.m_nSourceGroupID = findGroupByName(db(), QStringLiteral("QC"))->id;
    struct Case {
        const char *name, *description;
        UINT message; // 0: accepted
        QWidget* focus;
    } const cases[] = {
        {"", "d", IDS_ENTER_GROUP_NAME, dialog.nameEdit()},
        {"guest", "d", IDS_GROUP_NAME_EXISTS, dialog.nameEdit()}, // another group's name, any case
        {"QC", "", IDS_ENTER_GROUP_DESCRIPTION, dialog.descriptionEdit()},
        {"QC", "d", 0, nullptr}, // its own name
    };
    // Waits for the dialog to be the active window and not merely visible, because Qt reports no
    // focus widget for an inactive application and the focus checks below would fail.
    Script script({{[&dialog] { return dialog.isVisible() && QApplication::activeWindow() == &dialog; }, [&] {
                        for (const Case& c : cases) {
                            SCOPED_TRACE(c.name);
                            messages.clear();
                            dialog.nameEdit()->setText(QString::fromUtf8(c.name));
                            dialog.descriptionEdit()->setText(QString::fromUtf8(c.description));
                            QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
                            EXPECT_EQ(messages.ids(), c.message ? QList<UINT>({c.message}) : QList<UINT>());
                            if (c.focus) {
                                EXPECT_EQ(QApplication::focusWidget(), c.focus);
                            }
                            // A refused entry leaves the dialog open for the next case, while the
                            // accepted one closes it. The accepted case must therefore stay last
                            // in the table.
                            EXPECT_EQ(dialog.isVisible(), c.message != 0);
                        }
                    }}});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(dialog.nameEdit()->maxLength(), 100);
    EXPECT_EQ(dialog.descriptionEdit()->maxLength(), 100);
    EXPECT_FALSE(dialog.nameEdit()->isReadOnly());
    // Only the objects that answer with a name are offered.
    EXPECT_EQ(dialog.objectBox()->count(), 2);

    CGroupDialog administrator(store.get(), &page->secureObjects());
    // Marks the group as the administrators' one, whose name can be read but not edited; for "QC"
    // above the field was open.
    administrator.m_bAdministrator = TRUE;
    administrator.m_strName = QStringLiteral("Administrator");
    Script close({{[&administrator] { return administrator.isVisible(); }, [&administrator] {
                       EXPECT_TRUE(administrator.nameEdit()->isReadOnly());
                       static_cast<QDialog&>(administrator).reject();
                   }}});
    administrator.DoModal();
    EXPECT_TRUE(close.finished());
}

TEST_F(GroupPageTest, WithoutSecureObjectsGroupsHaveNoTokenRows)
{
    // No objects are registered under this sub-key, so there is nothing to list in the tree or in
    // the dialog.
    showPage(QStringLiteral("Nothing here"));
    EXPECT_TRUE(page->secureObjects().empty());
    select("Guest");
    EXPECT_EQ(page->tree()->topLevelItemCount(), 0);
    Script script({inDialog([](CGroupDialog& d) {
        EXPECT_EQ(d.objectBox()->count(), 0);
        d.nameEdit()->setText("Empty");
        d.descriptionEdit()->setText("e");
    })});
    page->OnAdd();
    ASSERT_TRUE(script.finished());
    const std::optional<GroupRecord> added = findGroupByName(db(), QStringLiteral("Empty"));
    ASSERT_TRUE(added);
    // With the two usable objects of the other tests a new group gets three rows; without objects
    // the group is still added, only bare.
    EXPECT_EQ(tokenRows(added->id), 0);
}

TEST_F(GroupPageTest, GroupDialogGrowsByItsRules)
{
    showPage();
    CGroupDialog dialog(store.get(), &page->secureObjects());
    dialog.m_strCaption = securityStoreString(IDS_ADD_GROUP_CAPTION);
    Script script({{[&dialog] { return dialog.isVisible(); }, [&] {
                        // Reads a control's place anew on each call, so values taken before the
                        // resizing can be compared with those after it.
                        auto at = [&dialog](int id) { return TevUtil::FindControl(&dialog, id)->geometry(); };
                        const QSize opening = dialog.size();
                        EXPECT_EQ(dialog.minimumSize(), opening); // never smaller than it opened
                        const QRect name = at(IDC_GROUP_NAME), available = at(IDC_AVAILABLE_TOKENS),
                                    granted = at(IDC_GRANTED_TOKENS), grant = at(IDC_GRANT_TOKEN),
                                    ok = at(IDOK), label = at(IDC_OBJECT_LABEL);
                        dialog.grab().save(QStringLiteral("/tmp/securitystore-group-dialog.png"));
                        dialog.resize(opening + QSize(200, 100));
                        // Lets Qt deliver the pending resize and layout events before the places
                        // are read again.
                        QApplication::processEvents();
                        EXPECT_EQ(at(IDC_GROUP_NAME), name.adjusted(0, 0, 200, 0));
                        // The 200 extra pixels in width are shared by the two lists, 100 each, and
                        // both take the full 100 in height. The right list's left edge therefore
                        // moves by 100 and its right edge by 200.
                        EXPECT_EQ(at(IDC_AVAILABLE_TOKENS), available.adjusted(0, 0, 100, 100));
                        EXPECT_EQ(at(IDC_GRANTED_TOKENS), granted.adjusted(100, 0, 200, 100));
                        // Moves by half the extra width to stay between the lists, and does not
                        // move down. OK moves by half across but by the full height, and the label
                        // stays where it was.
                        EXPECT_EQ(at(IDC_GRANT_TOKEN), grant.translated(100, 0));
                        EXPECT_EQ(at(IDOK), ok.translated(100, 100));
                        EXPECT_EQ(at(IDC_OBJECT_LABEL), label);
                        const QSizeGrip* grip = dialog.sizeGrip();
                        EXPECT_EQ(grip->geometry().bottomRight(), dialog.rect().bottomRight());
                        dialog.grab().save(QStringLiteral("/tmp/securitystore-group-dialog-large.png"));
                        // A right click on the grip asks for no help.
                        messages.clear();
                        dialog.OnContextMenu(dialog.sizeGrip(), grip->mapToGlobal(QPoint(2, 2)));
                        EXPECT_TRUE(messages.messages().isEmpty());
                        // Ends DoModal() below, which would not return while the dialog is open.
                        static_cast<QDialog&>(dialog).reject();
                    }}});
    dialog.DoModal();
    EXPECT_TRUE(script.finished());
    select("Administrator");
    sheet->grab().save(QStringLiteral("/tmp/securitystore-groups-page.png"));
}

// Checks the sums with plain rectangles and no windows. An anchor gives the share of the growth
// that each edge follows: left and right first, then top and bottom.
TEST(ResizableLayoutTest, ControlsFollowTheirShares)
{
    const std::map<int, QRect> controls = {
        {1, QRect(10, 10, 100, 20)},  // stretches across
        {2, QRect(10, 40, 50, 60)},   // left list
        {3, QRect(70, 50, 20, 10)},   // button between the lists
        {4, QRect(100, 40, 50, 60)},  // right list
        {5, QRect(60, 110, 30, 10)},  // OK at the bottom
    };
    CResizableLayout layout;
    layout.AddAnchor(1, {0, 1}, {0, 0});
    layout.AddAnchor(2, {0, 0.5}, {0, 1});
    layout.AddAnchor(3, {0.5, 0.5}, {0, 0});
    layout.AddAnchor(9, {0, 1}, {0, 1}); // no such control
    // The places belong to the first size, 160 by 130, from which growth is counted. The lookup
    // answers nothing for ID 9, so its rule has to be dropped without harm to the others.
    layout.Init(QSize(160, 130), QSize(170, 160), [&controls](int id) -> std::optional<QRect> {
        const auto it = controls.find(id);
        return it == controls.end() ? std::nullopt : std::optional<QRect>(it->second);
    });
    // Rules added once the layout is ready take the control's place at once.
    layout.AddAnchor(4, {0.5, 1}, {0, 1});
    layout.AddAnchor(5, {0.5, 0.5}, {1, 1});
    // At 201 by 150 the growth is 41 by 20. Half of 41 is 20.5 and becomes 21: the left list is 50
    // + 21 = 71 wide, the right one starts at 100 + 21 = 121 and is 50 + 41 - 21 = 70 wide. At 100
    // by 170 the width counts as no growth, while the height still adds 40.
    struct Case {
        QSize client;
        std::map<int, QRect> expected;
    } const cases[] = {
        {QSize(160, 130), controls},
        {QSize(201, 150),
         {{1, QRect(10, 10, 141, 20)},
          {2, QRect(10, 40, 71, 80)}, // 20.5 rounds half up
          {3, QRect(91, 50, 20, 10)},
          {4, QRect(121, 40, 70, 80)},
          {5, QRect(81, 130, 30, 10)}}},
        // Smaller than the opening size: nothing moves left of or above its start.
        {QSize(100, 80), controls},
        {QSize(100, 170),
         {{1, controls.at(1)}, {2, QRect(10, 40, 50, 100)}, {3, controls.at(3)}, {4, QRect(100, 40, 50, 100)},
          {5, QRect(60, 150, 30, 10)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::make_pair(c.client.width(), c.client.height())));
        const auto places = layout.arrange(c.client);
        // Five of the six rules have a control. A place for ID 9 would also make the lookup in the
        // expected map throw.
        EXPECT_EQ(places.size(), 5u);
        for (const auto& [id, rect] : places) {
            EXPECT_EQ(rect, c.expected.at(id)) << id;
        }
    }
    // The lists share the growth and the button stays centred between them.
    const auto wide = layout.arrange(QSize(260, 130));
    // The extra width is 100 here: both lists become 100 wide and the button moves from 70 to 120,
    // so the gaps on its two sides stay as they were.
    const std::map<int, QRect> at(wide.begin(), wide.end());
    EXPECT_EQ(at.at(2).width(), at.at(4).width());
    EXPECT_EQ(at.at(3).left() - at.at(2).right(), controls.at(3).left() - controls.at(2).right());
    EXPECT_EQ(at.at(4).left() - at.at(3).right(), controls.at(4).left() - controls.at(3).right());
}

} // namespace
