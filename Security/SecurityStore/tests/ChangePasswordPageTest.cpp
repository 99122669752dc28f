// The change-password page in a property sheet, against the scriptable authentication control.
#include "SecurityTestSupport.h"

#include "Security/SecurityStore/ChangePasswordPage.h"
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

class ChangePasswordPageTest : public SecurityDbTest {
protected:
    void SetUp() override
    {
        SecurityDbTest::SetUp();
        ASSERT_EQ(CreateSecurityDatabase(dbPath(), securityKey(), {}), CreateResult::Created);
        fake = std::make_unique<Testing::FakeAttestRegistration>();
        fake->script->users = {{QStringLiteral("ito"), QStringLiteral("Ito"), QStringLiteral("Ito-pw"), false, false, 1}};
        Testing::writeAttestServerKey(QStringLiteral("0"), QStringLiteral("/srv/auth.db"));
        store = new CSecurityStore;
        ASSERT_EQ(store->Open(TRUE, dbPath(), FALSE, nullptr), TRUE);
        ASSERT_EQ(store->Login(QStringLiteral("ito"), QStringLiteral("Ito-pw")), TEV_LOGIN_OK);
        page = std::make_unique<CChangePasswordPropertyPage>(store.get());
        sheet = std::make_unique<CPropertySheet>(QStringLiteral("Security"));
        sheet->AddPage(page.get());
        sheet->AddPage(&other);
        sheet->show();
        messages.clear();
    }
    void TearDown() override
    {
        sheet.reset();
        page.reset();
        store.reset();
        fake.reset();
        SecurityDbTest::TearDown();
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
    QString storedHash()
    {
        return findUserByName(*store->database(), QStringLiteral("ito"))->password;
    }
    QString lastEvent()
    {
        SqlStatement row(*store->database(), R"(SELECT "Event" FROM "EventLog" ORDER BY "ID" DESC LIMIT 1)");
        return row.next() ? row.textValue(0) : QString();
    }

    std::unique_ptr<Testing::FakeAttestRegistration> fake;
    ComPtr<CSecurityStore> store;
    std::unique_ptr<CChangePasswordPropertyPage> page;
    CPropertyPage other;
    std::unique_ptr<CPropertySheet> sheet;
};

TEST_F(ChangePasswordPageTest, TheChangeButtonFollowsTheCurrentAndNewPasswords)
{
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
    struct Case {
        const char* name;
        const char *current, *newPassword, *confirmation;
        LONG serverRefusal;
        QList<UINT> messageIds;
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

} // namespace
