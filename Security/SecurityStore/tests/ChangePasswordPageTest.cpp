// The change-password page in a property sheet, against the scriptable authentication control.
#include "PageTestSupport.h"

#include "DialogScript.h"
#include "Security/SecurityStore/ChangePasswordPage.h"
#include "Security/SecurityStore/GroupComboBox.h"
#include "Security/SecurityStore/UserDialog.h"
#include "Security/SecurityStore/CreateDatabase.h"
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SecurityStore/Schema.h"
#include "Security/SecurityStore/SecurityStore.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include "Common/TevUI/PropertySheet.h"
#include "Testing/AttestFake/FakeAttestControl.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Security;
using namespace SecurityTest;

namespace {

// Runs the change-password page and the user dialog against a store holding the user ito, and
// checks the messages shown, the edits, the logged event and the stored hash. The fixture opens
// the store, builds the page on it and shows a sheet of two pages, so that a test can leave page 0
// for page 1. Tests fill the edits, then click, switch pages or call ChangePassword, and read the
// outcome back from the database. The shared fake script makes the server refuse and records the
// calls it gets.
class ChangePasswordPageTest : public LoggedInStoreTest {
protected:
    void SetUp() override
    {
        LoggedInStoreTest::SetUp();
        openStore({{QStringLiteral("ito"), QStringLiteral("Ito"), QStringLiteral("Ito-pw"), false, false, 1}});
        page = std::make_unique<CChangePasswordPropertyPage>(store.get());
        showSheet({page.get(), &other});
    }
    void TearDown() override
    {
        // Goes against the order of SetUp: the sheet was given pointers to both pages, so it goes
        // before them, and the page goes before the base class cleans up.
        sheet.reset();
        page.reset();
        LoggedInStoreTest::TearDown();
    }
    void type(const char* current, const char* newPassword, const char* confirmation)
    {
        page->currentEdit()->setText(QString::fromUtf8(current));
        page->newEdit()->setText(QString::fromUtf8(newPassword));
        page->confirmEdit()->setText(QString::fromUtf8(confirmation));
    }
    QStringList fields() const
    {
        return {page->currentEdit()->text(), page->newEdit()->text(), page->confirmEdit()->text()};
    }
    // Reads the row afresh on every call, so it shows what reached the database and not what the
    // page holds. The lookup is dereferenced, so ito must exist.
    QString storedHash()
    {
        return findUserByName(*store->database(), QStringLiteral("ito"))->password;
    }

    std::unique_ptr<CChangePasswordPropertyPage> page;
    CPropertyPage other;
};

TEST_F(ChangePasswordPageTest, TheChangeButtonFollowsTheCurrentAndNewPasswords)
{
    // The confirmation alone does not enable the button; a current or a new password does, each
    // without the other: x as current password and nothing else gives true.
    struct Case {
        const char *current, *newPassword, *confirmation;
        bool enabled;
    } const cases[] = {
        {"", "", "", false}, {"", "", "x", false}, {"x", "", "", true}, {"", "x", "", true},
    };
    for (const Case& c : cases) {
        type(c.current, c.newPassword, c.confirmation);
        EXPECT_EQ(page->changeButton()->isEnabled(), c.enabled) << c.current << '/' << c.newPassword;
    }
    // Fourteen characters at the most.
    page->newEdit()->clear();
    QTest::keyClicks(page->newEdit(), QStringLiteral("123456789012345"));
    EXPECT_EQ(page->newEdit()->text().size(), kMaxPagePasswordLength);
    // Only a confirmation typed: the page can be left, nothing is checked.
    type("", "", "x");
    EXPECT_EQ(sheet->SetActivePage(1), TRUE);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ChangePasswordPageTest, Outcomes)
{
    // The rows run in sequence on one database and depend on each other: "changed" stores New-pw1,
    // which "empty new password" then gives as the current password. The rows before it must leave
    // Ito-pw in place.
    struct Case {
        const char* name;
        const char *current, *newPassword, *confirmation;
        LONG serverRefusal;
        // An id of 0 stands for a text that is not one of the resource messages, here the server's
        // refusal.
        QList<UINT> messageIds;
        // A wrong current password leaves the three edits as typed, a mismatch or a refusal
        // empties the two new ones, and success empties all three.
        QStringList fieldsAfter;
        const char* storedPassword; // what the stored hash verifies afterwards
    } const cases[] = {
        {"wrong current", "Ito-pw2", "New-pw1", "New-pw1", 0, {IDS_OLD_PASSWORD_WRONG},
         {"Ito-pw2", "New-pw1", "New-pw1"}, "Ito-pw"},
        {"wrong case", "ITO-PW", "New-pw1", "New-pw1", 0, {IDS_OLD_PASSWORD_WRONG}, {"ITO-PW", "New-pw1", "New-pw1"},
         "Ito-pw"},
        {"confirmation differs", "Ito-pw", "New-pw1", "New-pw2", 0, {IDS_NEW_PASSWORD_MISMATCH}, {"Ito-pw", "", ""},
         "Ito-pw"},
        {"server refuses", "Ito-pw", "New-pw1", "New-pw1", TSR_E_SAME_PASSWORD, {0}, {"Ito-pw", "", ""}, "Ito-pw"},
        {"changed", "Ito-pw", "New-pw1", "New-pw1", 0, {IDS_PASSWORD_CHANGED}, {"", "", ""}, "New-pw1"},
        {"empty new password", "New-pw1", "", "", 0, {IDS_PASSWORD_CHANGED}, {"", "", ""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on each pass, 0 included, so that the refusal of one row does not carry over to the
        // next.
        fake->script->refuseCode = c.serverRefusal;
        messages.clear();
        const QString eventBefore = lastEvent();
        type(c.current, c.newPassword, c.confirmation);
        const bool changed = c.messageIds == QList<UINT>{IDS_PASSWORD_CHANGED};
        EXPECT_EQ(page->changeButton()->isEnabled(), true);
        QTest::mouseClick(page->changeButton(), Qt::LeftButton);
        EXPECT_EQ(messages.ids(), c.messageIds);
        EXPECT_EQ(fields(), c.fieldsAfter);
        EXPECT_TRUE(VerifyStoredPassword(storedHash(), QString::fromUtf8(c.storedPassword)));
        // Success empties the edits, which disables the button; after a failure the current
        // password is still there and keeps it enabled.
        EXPECT_EQ(page->changeButton()->isEnabled(), !changed);
        EXPECT_EQ(lastEvent(), changed ? securityStoreString(IDS_EVENT_USER_CHANGED).arg(QStringLiteral("ito")) +
                                             securityStoreString(IDS_EVENT_PASSWORD_CHANGED)
                                       : eventBefore);
    }
    EXPECT_FALSE(fake->script->passwordRead);
}

TEST_F(ChangePasswordPageTest, LeavingThePageRunsTheChange)
{
    type("wrong-pw", "New-pw1", "New-pw1");
    // A refused change keeps the sheet on page 0: the switch itself fails, and the message is the
    // one a click would give.
    EXPECT_EQ(sheet->SetActivePage(1), FALSE);
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_OLD_PASSWORD_WRONG});
    const QImage shot = sheet->grab().toImage();
    shot.save(QStringLiteral("/tmp/securitystore-change-password-page.png"));
    type("Ito-pw", "New-pw1", "New-pw1");
    EXPECT_EQ(sheet->SetActivePage(1), TRUE);
    EXPECT_TRUE(VerifyStoredPassword(storedHash(), QStringLiteral("New-pw1")));
}

TEST_F(ChangePasswordPageTest, NobodyLoggedInOrNoServerChangesNothing)
{
    const QString before = storedHash();
    store->Logout();
    type("Ito-pw", "New-pw1", "New-pw1");
    EXPECT_EQ(page->ChangePassword(), FALSE);
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_NO_PASSWORD_TO_CHANGE});
    // A store opened without login mode has no server to offer the change to.
    ComPtr<CSecurityStore> local(new CSecurityStore);
    // Frees the first store before the same file is opened again; sheet, page and store go in that
    // order because each one points to the next.
    sheet.reset();
    page.reset();
    store.reset();
    ASSERT_EQ(local->Open(FALSE, dbPath(), FALSE, nullptr), TRUE);
    CChangePasswordPropertyPage offline(local.get());
    offline.currentEdit()->setText(QStringLiteral("Ito-pw"));
    EXPECT_EQ(offline.ChangePassword(), FALSE);
    EXPECT_EQ(findUserByName(*local->database(), QStringLiteral("ito"))->password, before);
    EXPECT_TRUE(fake->script->calls.filter(QStringLiteral("ChgPwd")).isEmpty());
}

class UserDialogTest : public ChangePasswordPageTest {};

TEST_F(UserDialogTest, ChecksInOrderEachWithItsMessageAndFocus)
{
    ASSERT_TRUE(store->Login(QStringLiteral("ito"), QStringLiteral("Ito-pw")) == TEV_LOGIN_OK);
    {
        // The second user supplies the clashes: SATO is taken as a user ID whatever its case, and
        // Sato as a full name. The block releases the database handle before the dialog opens.
        auto db = store->database();
        CTruncatingRecordSet rows(*db, usersTable());
        rows.AddNew();
        rows.SetFieldValue("User Name", QStringLiteral("sato"));
        rows.SetFieldValue("Full Name", QStringLiteral("Sato"));
        rows.SetFieldValue("Group ID", 2);
        rows.Update();
    }
    // The rows follow the order of the checks, each passing those before it: user ID, full name,
    // group, matching passwords, then the server's policy. Only the last row is accepted and
    // closes the dialog, so it must stay last.
    struct Case {
        const char *userId, *fullName, *password, *confirmation;
        int group; // index in the box, -1 none
        UINT message; // 0: accepted
        int focusId;
    } const cases[] = {
        {"", "New", "Pw-1234", "Pw-1234", 0, IDS_ENTER_USER_ID, IDC_USER_ID},
        {"SATO", "New", "Pw-1234", "Pw-1234", 0, IDS_USER_ID_EXISTS, IDC_USER_ID},
        {"ito", "Sato", "Pw-1234", "Pw-1234", 0, IDS_FULL_NAME_USED, IDC_FULL_NAME}, // keeping one's own ID is allowed
        {"ito", "", "Pw-1234", "Pw-1234", 0, IDS_ENTER_FULL_NAME, IDC_FULL_NAME},
        {"ito", "Ito", "Pw-1234", "Pw-1234", -1, IDS_NO_GROUP, 0}, // the box is disabled here: no focus
        {"ito", "Ito", "Pw-1234", "Pw-1235", 0, IDS_PASSWORD_MISMATCH, IDC_PASSWORD},
        {"ito", "Ito", "ab", "ab", 0, 0, IDC_PASSWORD}, // the server's policy: a stop message
        {"ito", "Ito", "", "", 0, 0, 0},               // empty boxes: the password stays
    };
    CUserDialog dlg(store.get());
    dlg.m_bNewUser = FALSE;
    dlg.m_strUserID = QStringLiteral("ito");
    dlg.m_strFullName = QStringLiteral("Ito");
    dlg.m_nGroupID = 2;
    // Results are gathered while the dialog runs and judged after it closes, so that a case which
    // ends the dialog early shows up as a short list.
    std::vector<std::pair<QList<UINT>, int>> seen;
    // Both start as the opposite of what is expected, so a script that did not run fails the
    // checks below.
    bool groupEnabled = true, passwordsEmpty = false;
    // Focus checks need the dialog to be the active window first.
    Script script({{[&] { return dlg.isVisible() && QApplication::activeWindow() == &dlg; },
                    [&] {
                        groupEnabled = dlg.groupBox()->isEnabled();
                        dlg.grab().save(QStringLiteral("/tmp/securitystore-user-dialog.png"));
                        passwordsEmpty = dlg.passwordEdit()->text().isEmpty() && dlg.confirmationEdit()->text().isEmpty();
                        QTest::keyClicks(dlg.passwordEdit(), QStringLiteral("123456789012345"));
                        EXPECT_EQ(dlg.passwordEdit()->text().size(), kMaxUserPasswordLength);
                        for (const Case& c : cases) {
                            if (!dlg.isVisible())
                                break;
                            dlg.userIdEdit()->setText(QString::fromLatin1(c.userId));
                            dlg.fullNameEdit()->setText(QString::fromLatin1(c.fullName));
                            dlg.passwordEdit()->setText(QString::fromLatin1(c.password));
                            dlg.confirmationEdit()->setText(QString::fromLatin1(c.confirmation));
                            // Chosen by the group id kept as item data, a qint64, and not by
                            // position; -1 clears the selection.
                            dlg.groupBox()->setCurrentIndex(c.group < 0 ? -1 : dlg.groupBox()->findData(qint64(2)));
                            messages.clear();
                            dlg.okButton()->click();
                            // Once the dialog has closed there may be no focus widget; that, like
                            // a widget without the property, is recorded as 0.
                            QWidget* f = QApplication::focusWidget();
                            seen.push_back({messages.ids(), f ? f->property("controlId").toInt() : 0});
                        }
                    }}});
    dlg.DoModal();
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        if (c.message)
            EXPECT_EQ(seen[i].first, QList<UINT>{c.message});
        else if (c.focusId)
            EXPECT_EQ(seen[i].first, QList<UINT>{0}); // the server's text
        else
            EXPECT_TRUE(seen[i].first.isEmpty());
        if (c.focusId) {
            EXPECT_EQ(seen[i].second, c.focusId);
        }
    }
    // The logged-in user's own group cannot be changed; the dialog never shows a password.
    EXPECT_FALSE(groupEnabled);
    EXPECT_TRUE(passwordsEmpty);
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_TRUE(dlg.passwordUnchanged());
    EXPECT_EQ(dlg.m_nGroupID, 2);
    // Only the ab row gets to the server: the rows before it fail a local check, and the empty
    // password leaves nothing to check.
    EXPECT_EQ(fake->script->calls.filter(QStringLiteral("CheckSimplePwd")).size(), 1);
}

} // namespace
