// The users page in a property sheet, against the scriptable authentication control.
#include "PageTestSupport.h"

#include "DialogScript.h"
#include "Security/SecurityStore/CreateDatabase.h"
#include "Security/SecurityStore/GroupComboBox.h"
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SecurityStore/Schema.h"
#include "Security/SecurityStore/SecurityDialogs.h"
#include "Security/SecurityStore/SecurityStore.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"
#include "Security/SecurityStore/UserDialog.h"
#include "Security/SecurityStore/UserPage.h"
#include "Security/SqlCipher/PasswordHash.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include "Common/TevUI/PropertySheet.h"
#include "Testing/AttestFake/FakeAttestControl.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Security;
using namespace SecurityTest;

namespace {

// Each test starts with the page already showing in a sheet, over a store of four users. Tests
// press the page's buttons while a Script prepared beforehand works the dialogs they open; the
// outcome is then read from the database, the event log, the recorded server calls and the list.
class UserPageTest : public LoggedInStoreTest {
protected:
    void SetUp() override
    {
        LoggedInStoreTest::SetUp();
        // The insertion order differs from the sorted one, so a list that merely kept the store's
        // order would fail. The fifth value marks a disabled account, here abe.
        openStore({
            {QStringLiteral("ito"), QStringLiteral("Ito"), QStringLiteral("Ito-pw"), false, false, 1},
            {QStringLiteral("Admin"), QStringLiteral("Administrator"), QStringLiteral("Admin-pw"), true, false, 2},
            {QStringLiteral("sato"), QStringLiteral("Sato"), QStringLiteral("Sato-pw"), false, false, 3},
            {QStringLiteral("abe"), QStringLiteral("Abe"), QStringLiteral("Abe-pw"), false, true, 4},
        });
        page = std::make_unique<CUserPropertyPage>(store.get());
        showSheet({page.get()});
    }
    void TearDown() override
    {
        // The sheet was given a plain pointer to the page, and the page one to the store, so they
        // go in this order before the base class takes down the rest.
        sheet.reset();
        page.reset();
        LoggedInStoreTest::TearDown();
    }
    // Reads the texts in displayed order, so the result follows the current sort. Column 0 holds
    // user IDs, 1 full names, 2 group names and 3 states.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int row = 0; row < page->list()->GetItemCount(); ++row)
            texts << page->list()->GetItemText(row, c);
        return texts;
    }
    // Gives -1 for a user not in the list. The match is case-sensitive, and the row holds good
    // until the list is next sorted or filled.
    int rowOf(const QString& userName) const { return int(column(0).indexOf(userName)); }
    void select(const QString& userName)
    {
        const int row = rowOf(userName);
        ASSERT_GE(row, 0) << userName.toStdString();
        // The flags appear twice: as the new state, and as the mask of the bits to change.
        page->list()->SetItemState(row, CListCtrlEx::LVIS_SELECTED | CListCtrlEx::LVIS_FOCUSED,
                                   CListCtrlEx::LVIS_SELECTED | CListCtrlEx::LVIS_FOCUSED);
    }
    // Matches any part of a recorded call, among those gathered since the list was last cleared.
    QStringList serverCalls(const char* member) const { return fake->script->calls.filter(QString::fromLatin1(member)); }
    // The user must exist, as the optional is dereferenced here. The record is a snapshot, so call
    // again after a change.
    UserRecord user(const char* name) { return *findUserByName(*store->database(), QString::fromUtf8(name)); }
    QString changed(const char* name) { return securityStoreString(IDS_EVENT_USER_CHANGED).arg(QString::fromUtf8(name)); }
    // Fills the user dialog that the page opens and presses OK (or Cancel).
    Script::Step fillUserDialog(std::function<void(CUserDialog&)> fill, bool ok = true)
    {
        // The first function tells when the step is due, the second carries it out. fill and ok
        // are captured by value because the step runs after this function has returned.
        return {[] { return shownDialog<CUserDialog>() != nullptr; }, [this, fill, ok] {
                    CUserDialog* d = shownDialog<CUserDialog>();
                    fill(*d);
                    if (ok)
                        QTest::mouseClick(d->okButton(), Qt::LeftButton);
                    // An accepted OK has hidden the dialog by now. With ok false it is still open,
                    // and the Escape below is what cancels it.
                    if (d->isVisible()) {
                        // Refused entries keep the dialog open: leave it so the test goes on.
                        if (ok) {
                            const QList<UINT> ids = messages.ids();
                            ADD_FAILURE() << "the user dialog stayed open, messages: "
                                          << ::testing::PrintToString(std::vector<UINT>(ids.begin(), ids.end()));
                        }
                        QTest::keyClick(d, Qt::Key_Escape);
                    }
                }};
    }
    Script::Step giveReason(const char* reason)
    {
        // Just the pointer to reason is captured, so the text must live until the step has run, as
        // a string literal does.
        return {[] { return shownDialog<CEditDialog>() != nullptr; }, [reason] {
                    CEditDialog* d = shownDialog<CEditDialog>();
                    d->reasonEdit()->setText(QString::fromUtf8(reason));
                    QTest::mouseClick(d->okButton(), Qt::LeftButton);
                }};
    }

    std::unique_ptr<CUserPropertyPage> page;
};

TEST_F(UserPageTest, ListsEveryUserWithGroupAndState)
{
    // A user whose group has gone shows "ERROR".
    {
        CTruncatingRecordSet rows(*store->database(), usersTable());
        rows.Edit(user("sato").id);
        rows.SetFieldValue("Group ID", 99);
        rows.Update();
    }
    // The group was changed directly in the table, so the page has to read the users again.
    page->FillList();
    const QStringList names = column(0);
    // Capitals sort before small letters: Admin precedes abe, although abe would come first if
    // case were ignored.
    EXPECT_EQ(names, (QStringList{"Admin", "abe", "ito", "sato"}));
    EXPECT_EQ(column(3)[rowOf("abe")], securityStoreString(IDS_STATE_DISABLED));
    EXPECT_EQ(column(3)[rowOf("ito")], securityStoreString(IDS_STATE_ENABLED));
    EXPECT_EQ(column(1)[rowOf("sato")], QStringLiteral("Sato"));
    EXPECT_EQ(column(2)[rowOf("sato")], QStringLiteral("ERROR"));
    EXPECT_EQ(column(2)[rowOf("ito")], findGroupById(*store->database(), user("ito").groupId)->name);
    EXPECT_EQ(page->list()->GetColCount(), 4);
    // Every column is in view: the state column ends inside the list, wide enough for its texts.
    int right = 0;
    for (int c = 0; c < 4; ++c)
        right += page->list()->GetColumnWidth(c);
    EXPECT_LE(right, page->list()->viewport()->width());
    EXPECT_GE(page->list()->GetColumnWidth(3),
              page->list()->fontMetrics().horizontalAdvance(securityStoreString(IDS_STATE_DISABLED)));
    // User IDs and group names are shown whole; the full name gives way, not below its title.
    auto* view = static_cast<QAbstractItemView*>(page->list());
    // Called through QAbstractItemView, where it is public; it gives the width that the column's
    // contents ask for.
    EXPECT_GE(page->list()->GetColumnWidth(0), view->sizeHintForColumn(0));
    EXPECT_GE(page->list()->GetColumnWidth(2), view->sizeHintForColumn(2));
    EXPECT_GE(page->list()->GetColumnWidth(1), page->list()->header()->sectionSizeHint(1));
    EXPECT_FALSE(page->propertiesButton()->isEnabled());
    EXPECT_FALSE(page->disableButton()->isEnabled());
    EXPECT_EQ(page->selection(), -1);
}

// Names that need more than the list has: every column stays in view, the full name keeps its
// title, the longer group name takes the larger part of what is left.
TEST_F(UserPageTest, ColumnsStayInViewWhenTheNamesNeedMoreThanTheList)
{
    const QString longName = QStringLiteral("Laboratory Supervisors of the Second Floor");
    {
        CTruncatingRecordSet rows(*store->database(), groupsTable());
        rows.Edit(user("ito").groupId);
        rows.SetFieldValue("Name", longName);
        rows.Update();
    }
    // The sheet must go before the assignment below deletes the page it points to. A new page and
    // sheet work out the column widths afresh, with the long name in place.
    sheet.reset();
    page = std::make_unique<CUserPropertyPage>(store.get());
    showSheet({page.get()});
    ASSERT_EQ(column(2)[rowOf("ito")], longName);
    auto* view = static_cast<QAbstractItemView*>(page->list());
    // Guards the premise: if the contents fitted, the checks below would say nothing about how the
    // columns share too little room.
    ASSERT_GT(view->sizeHintForColumn(0) + view->sizeHintForColumn(1) + view->sizeHintForColumn(2),
              page->list()->viewport()->width())
        << "the names must need more than the list";
    int right = 0;
    for (int c = 0; c < 4; ++c)
        right += page->list()->GetColumnWidth(c);
    EXPECT_LE(right, page->list()->viewport()->width());
    // Equal, not at least: with room short, the full name is squeezed to exactly its title's
    // width.
    EXPECT_EQ(page->list()->GetColumnWidth(1), page->list()->header()->sectionSizeHint(1));
    EXPECT_GT(page->list()->GetColumnWidth(2), page->list()->GetColumnWidth(0));
    EXPECT_GE(page->list()->GetColumnWidth(3),
              page->list()->fontMetrics().horizontalAdvance(securityStoreString(IDS_STATE_DISABLED)));
}

TEST_F(UserPageTest, ButtonsFollowTheSelection)
{
    struct Case {
        const char* user;
        bool disableEnabled;
        // The caption follows the user's state, not whether the button can be pressed: Admin and
        // ito show the disable caption on a disabled button.
        UINT caption;
    } const cases[] = {
        {"sato", true, IDS_DISABLE_USER_BUTTON},
        {"abe", true, IDS_ENABLE_USER_BUTTON},
        {"Admin", false, IDS_DISABLE_USER_BUTTON}, // never disabled from here
        {"ito", false, IDS_DISABLE_USER_BUTTON},   // the logged-in user
    };
    // The selection moves on without being cleared, so each pass also checks that nothing is left
    // from the user before: after abe, the caption must change back from enable to disable.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        select(QString::fromUtf8(c.user));
        EXPECT_EQ(page->selection(), rowOf(QString::fromUtf8(c.user)));
        EXPECT_TRUE(page->propertiesButton()->isEnabled());
        EXPECT_EQ(page->disableButton()->isEnabled(), c.disableEnabled);
        EXPECT_EQ(page->disableButton()->text(), securityStoreString(c.caption));
    }
    page->list()->clearSelection();
    EXPECT_EQ(page->selection(), -1);
    EXPECT_FALSE(page->propertiesButton()->isEnabled());
    EXPECT_FALSE(page->disableButton()->isEnabled());
}

// One sequence of clicks. The list starts ascending by user ID, so the first click on column 0
// reverses it; the first click on column 1 sorts ascending and the second descending.
TEST_F(UserPageTest, HeaderClicksSortAndToggle)
{
    struct Case {
        int column;
        // Compared with the texts of the clicked column, so for column 1 these are full names.
        // Empty for column 3, where the last row and the repeated order are checked instead.
        QStringList order; // user IDs after the click
    } const cases[] = {
        {0, {"sato", "ito", "abe", "Admin"}}, // the sort column again: descending
        {1, {"Abe", "Administrator", "Ito", "Sato"}},
        {1, {"Sato", "Ito", "Administrator", "Abe"}},
        {3, {}}, // disabled users last
        {3, {}}, // and the same order again
    };
    QStringList stateOrder;
    for (const Case& c : cases) {
        page->list()->header()->sectionClicked(c.column);
        EXPECT_EQ(page->sortColumn(), c.column);
        if (c.column == 1)
            EXPECT_EQ(column(1), c.order);
        else if (c.column == 0)
            EXPECT_EQ(column(0), c.order);
        else {
            EXPECT_EQ(column(3).last(), securityStoreString(IDS_STATE_DISABLED));
            EXPECT_EQ(column(0).last(), QStringLiteral("abe"));
            // Empty at the first click on the state column, which has nothing to compare with yet;
            // the second click is held against the first.
            if (!stateOrder.isEmpty()) {
                EXPECT_EQ(column(0), stateOrder);
            }
            stateOrder = column(0);
        }
    }
}

// The cases share one store and depend on their order: the first disables sato, the second enables
// the account again, and abe stays disabled through the last two.
TEST_F(UserPageTest, DisableAndEnableGoToTheServerFirst)
{
    struct Case {
        const char* name;
        const char* user;
        int answer;
        LONG refusal;
        bool flipped;
        const char* serverCall; // nullptr: the server is not asked
        UINT event;             // 0: none
    } const cases[] = {
        {"disabled", "sato", IDYES, 0, true, "DelUser", IDS_EVENT_USER_DISABLED},
        {"re-enabled", "sato", IDYES, 0, true, "ReviveUser", IDS_EVENT_USER_ENABLED},
        {"server refuses", "abe", IDYES, TSR_E_SAME_PASSWORD, false, "ReviveUser", 0},
        {"not confirmed", "abe", IDNO, 0, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake->script->refuseCode = c.refusal;
        fake->script->calls.clear();
        messages.clear();
        const bool before = user(c.user).isDeleted;
        const QStringList eventsBefore = events();
        select(QString::fromUtf8(c.user));
        // The question comes up during the click, so the answer must be waiting beforehand, and so
        // must the script for the reason dialog.
        messages.queueAnswer(c.answer);
        Script script({giveReason("left the lab")});
        QTest::mouseClick(page->disableButton(), Qt::LeftButton);
        ASSERT_FALSE(messages.messages().isEmpty());
        EXPECT_EQ(messages.messages().first().text,
                  securityStoreString(before ? IDS_ASK_ENABLE_USER : IDS_ASK_DISABLE_USER).arg(QString::fromUtf8(c.user)));
        // Answering no ends the matter before the reason dialog, so the script's step stays
        // undone. When the server refuses, the reason is still asked for.
        EXPECT_EQ(script.finished(), c.answer == IDYES);
        EXPECT_EQ(user(c.user).isDeleted, c.flipped ? !before : before);
        // Together with the check below this rules out a call to the opposite member: there is one
        // call in all, and it is the named one.
        EXPECT_EQ(serverCalls("DelUser").size() + serverCalls("ReviveUser").size(), c.serverCall ? 1 : 0);
        if (c.serverCall) {
            EXPECT_EQ(serverCalls(c.serverCall).size(), 1);
        }
        // Comparing the whole log shows that a refused or unconfirmed request adds nothing to it.
        QStringList expected = eventsBefore;
        // The reason typed is kept with the event.
        if (c.event)
            expected << securityStoreString(c.event == IDS_EVENT_USER_DISABLED ? IDS_EVENT_USER_DISABLED_REASON
                                                                               : IDS_EVENT_USER_ENABLED_REASON)
                            .arg(QString::fromUtf8(c.user), QStringLiteral("left the lab"));
        EXPECT_EQ(events(), expected);
        // The row is looked up again, since the click may have refilled the list.
        EXPECT_EQ(column(3)[rowOf(QString::fromUtf8(c.user))],
                  securityStoreString(user(c.user).isDeleted ? IDS_STATE_DISABLED : IDS_STATE_ENABLED));
    }
}

// The cases build on each other: the full name "Sato Ken" set in the third is still there in the
// fourth, which renames the account to sato2.
TEST_F(UserPageTest, PropertiesWriteOnlyWhatChanged)
{
    // Picks group 2 when sato is in group 1, and group 1 otherwise, so the choice is a real change
    // either way.
    const qint64 otherGroup = user("sato").groupId == 1 ? 2 : 1;
    const QString oldGroup = findGroupById(*store->database(), user("sato").groupId)->name;
    const QString newGroup = findGroupById(*store->database(), otherGroup)->name;
    auto pickGroup = [otherGroup](CUserDialog& d) {
        d.groupBox()->setCurrentIndex(d.groupBox()->findData(otherGroup));
    };
    struct Case {
        const char* name;
        std::function<void(CUserDialog&)> fill;
        LONG refusal;
        // In the order they are logged: the rename comes first, so the password event after it
        // already names sato2.
        QStringList newEvents;
        const char* userAfter;
        const char* fullNameAfter;
        const char* passwordAfter; // nullptr: the stored hash stays as it was
    } const cases[] = {
        {"nothing changed", [](CUserDialog&) {}, 0, {}, "sato", "Sato", nullptr},
        {"server refuses", [](CUserDialog& d) { d.fullNameEdit()->setText("Sato Ken"); }, TSR_E_SAME_PASSWORD, {},
         "sato", "Sato", nullptr},
        {"full name and group",
         [pickGroup](CUserDialog& d) {
             d.fullNameEdit()->setText("Sato Ken");
             pickGroup(d);
         },
         0,
         {changed("sato") + securityStoreString(IDS_EVENT_FULL_NAME_CHANGED).arg("Sato", "Sato Ken"),
          changed("sato") + securityStoreString(IDS_EVENT_GROUP_CHANGED).arg(oldGroup, newGroup)},
         "sato", "Sato Ken", nullptr},
        {"renamed with a new password",
         [](CUserDialog& d) {
             d.userIdEdit()->setText("sato2");
             d.passwordEdit()->setText("Sato-pw2");
             d.confirmationEdit()->setText("Sato-pw2");
         },
         0,
         {securityStoreString(IDS_EVENT_USER_RENAMED).arg("sato", "sato2"),
          changed("sato2") + securityStoreString(IDS_EVENT_PASSWORD_CHANGED)},
         "sato2", "Sato Ken", "Sato-pw2"},
    };
    QString current = QStringLiteral("sato");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake->script->refuseCode = c.refusal;
        fake->script->calls.clear();
        const QStringList eventsBefore = events();
        // Hashes are salted, so hashing even the same password again would change this text. An
        // equal text afterwards shows that the password was left alone.
        const QString hashBefore = user(current.toUtf8().constData()).password;
        select(current);
        Script script({fillUserDialog(c.fill)});
        QTest::mouseClick(page->propertiesButton(), Qt::LeftButton);
        EXPECT_TRUE(script.finished());
        // The server must be asked when events are due or a refusal is set. "server refuses" has
        // no events but a refusal, so the call is expected; "nothing changed" has neither, so it
        // is not.
        EXPECT_EQ(serverCalls("EditUser").isEmpty(), c.newEvents.isEmpty() && !c.refusal);
        EXPECT_EQ(events(), eventsBefore + c.newEvents);
        const std::optional<UserRecord> after = findUserByName(*store->database(), QString::fromUtf8(c.userAfter));
        ASSERT_TRUE(after);
        EXPECT_EQ(after->fullName, QString::fromUtf8(c.fullNameAfter));
        if (c.passwordAfter)
            EXPECT_TRUE(VerifyStoredPassword(after->password, QString::fromUtf8(c.passwordAfter)));
        else
            EXPECT_EQ(after->password, hashBefore);
        // The page drops the selection even when nothing changed, which is why each pass selects
        // the user again.
        EXPECT_EQ(page->selection(), -1);
        current = QString::fromUtf8(c.userAfter);
    }
    EXPECT_EQ(user("sato2").groupId, otherGroup);
}

TEST_F(UserPageTest, AddCreatesTheUserOnlyWhenTheServerAccepts)
{
    // The refusal comes first: it must leave neither record nor row, and the second pass then adds
    // the same name. That also leaves kato in the list for the selection after the loop.
    for (const LONG refusal : {LONG(TSR_E_SAME_PASSWORD), LONG(0)}) {
        SCOPED_TRACE(refusal);
        fake->script->refuseCode = refusal;
        const QStringList eventsBefore = events();
        Script script({fillUserDialog([](CUserDialog& d) {
            d.userIdEdit()->setText("kato");
            d.fullNameEdit()->setText("Kato");
            d.passwordEdit()->setText("Kato-pw1");
            d.confirmationEdit()->setText("Kato-pw1");
            d.groupBox()->setCurrentIndex(0);
        })});
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        EXPECT_TRUE(script.finished());
        const std::optional<UserRecord> added = findUserByName(*store->database(), QStringLiteral("kato"));
        EXPECT_EQ(added.has_value(), refusal == 0);
        EXPECT_EQ(rowOf(QStringLiteral("kato")) >= 0, refusal == 0);
        if (added) {
            EXPECT_TRUE(VerifyStoredPassword(added->password, QStringLiteral("Kato-pw1")));
            EXPECT_FALSE(added->isDeleted);
            EXPECT_EQ(events(), eventsBefore + QStringList{securityStoreString(IDS_EVENT_USER_ADDED).arg("kato")});
        } else {
            EXPECT_EQ(events(), eventsBefore);
        }
    }
    select(QStringLiteral("kato"));
    // A picture to look at; whether it could be saved does not decide the test.
    sheet->grab().save(QStringLiteral("/tmp/securitystore-users-page.png"));
}

TEST_F(UserPageTest, TheUserDialogRefusesNamesTheStoreCannotHoldWhole)
{
    struct Case {
        const char* what;
        // U+540D takes 3 bytes in UTF-8, so 34 of them make 102 bytes.
        QString name;
    } const cases[] = {
        {"101 bytes", QString(34, QChar(0x540D))}, // within the box's characters, over the field's bytes
        {"trailing space", QStringLiteral("kato ")},
        {"right-to-left override", QStringLiteral("kato\u202Eexe")},
        {"tab", QStringLiteral("ka\tto")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        const QStringList eventsBefore = events();
        bool stayedOpen = false;
        // Written out instead of using fillUserDialog, which reports a failure when the dialog
        // stays open after OK; here that is the expected result.
        Script script({{[] { return shownDialog<CUserDialog>() != nullptr; }, [&] {
                            CUserDialog* d = shownDialog<CUserDialog>();
                            d->userIdEdit()->setText(c.name);
                            // The remaining entries are those with which the test above adds kato,
                            // so the name is the one thing left to refuse.
                            d->fullNameEdit()->setText(QStringLiteral("Kato"));
                            d->passwordEdit()->setText(QStringLiteral("Kato-pw1"));
                            d->confirmationEdit()->setText(QStringLiteral("Kato-pw1"));
                            d->groupBox()->setCurrentIndex(0);
                            QTest::mouseClick(d->okButton(), Qt::LeftButton);
                            // Noted inside the step, because the dialog is gone by the time the
                            // click on the add button returns.
                            stayedOpen = d->isVisible();
                            QTest::keyClick(d, Qt::Key_Escape);
                        }}});
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        EXPECT_TRUE(script.finished());
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.messages().front().text.contains(QStringLiteral("user name")));
        EXPECT_FALSE(findUserByName(*store->database(), c.name).has_value());
        // The recorded calls are not cleared between passes, so this covers the earlier names as
        // well.
        EXPECT_TRUE(serverCalls("AddUser").isEmpty()); // the server is not asked either
        EXPECT_EQ(events(), eventsBefore);
    }
}

} // namespace
