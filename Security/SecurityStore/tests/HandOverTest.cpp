// The store in login mode with the authentication server: mirroring the server's users, logins
// checked on the server, expired passwords, and the operations of the users and password pages.
// The real control runs on both database kinds; the scriptable one covers what a real database
// does not do on request.
#include "Auth/TsrAtst/tests/AttestTestSupport.h"
#include "DialogScript.h"
#include "SecurityTestSupport.h"

#include "Security/SecurityStore/AttestServerHelper.h"
#include "Security/SecurityStore/CreateDatabase.h"
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SecurityStore/Schema.h"
#include "Security/SecurityStore/SecurityStore.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include "Testing/AttestFake/FakeAttestControl.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <dlfcn.h>

#include <gmock/gmock.h>

using namespace Security;
using namespace SecurityTest;
using Testing::FakeAttestUser;
using ::testing::ElementsAre;

namespace {

QString text(UINT id)
{
    return securityStoreString(id);
}
// Only the first part takes the user's name; the second part arrives with its own values already
// filled in, so a percent sign in them is not touched.
QString changed(const QString& user, const QString& what)
{
    return text(IDS_EVENT_USER_CHANGED).arg(user) + what;
}

// The local side: a security database in the test's home, read and changed behind the store.
struct LocalSide {
    // Set by the fixture before create(). Each method opens its own connection and drops it on
    // return, so it sees what the store has written and keeps no connection between calls.
    QString path;

    void create()
    {
        ASSERT_EQ(CreateSecurityDatabase(path, securityKey(), {}), CreateResult::Created);
    }
    // Adds a live user behind the store's back, without an event. A null password, the default,
    // leaves the field unset; an empty but non-null one would be hashed and stored.
    qint64 addUser(const QString& name, const QString& fullName, qint64 group, const QString& password = {})
    {
        auto db = openSecurityDatabase(path);
        CTruncatingRecordSet rows(*db, usersTable());
        rows.AddNew();
        rows.SetFieldValue("User Name", name);
        rows.SetFieldValue("Full Name", fullName);
        if (!password.isNull())
            rows.SetFieldValue("Password", HashStoredPassword(password));
        rows.SetFieldValue("Group ID", group);
        rows.SetFieldValue("fIsDelete", 0);
        return rows.Update();
    }
    // Empty when the name is unknown. Tests that dereference the result at once rely on the user
    // being there.
    std::optional<UserRecord> user(const QString& name)
    {
        auto db = openSecurityDatabase(path);
        return findUserByName(*db, name);
    }
    // Users marked as deleted are listed too: "kato" below appears here although the record
    // carries that mark.
    QStringList userNames()
    {
        auto db = openSecurityDatabase(path);
        QStringList out;
        for (const UserRecord& u : allUsers(*db))
            out << u.userName;
        return out;
    }
    std::vector<QString> events()
    {
        auto db = openSecurityDatabase(path);
        std::vector<QString> out;
        SqlStatement rows(*db, R"(SELECT "Event" FROM "EventLog" ORDER BY "ID")");
        while (rows.next())
            out.push_back(rows.textValue(0));
        return out;
    }
    // With five events and a start of 3 the last two come back. A start past the end is cut to the
    // size and gives an empty list instead of an invalid iterator.
    std::vector<QString> eventsSince(size_t from)
    {
        const std::vector<QString> all = events();
        return std::vector<QString>(all.begin() + long(std::min(from, all.size())), all.end());
    }
};

// ---- the real control ------------------------------------------------------------------------

class RealHandOverTest : public AttestTest::AttestFixture {
protected:
    // A skip or a fatal failure in the base set-up only returns from that method, so it has to be
    // asked for before going on without a server.
    void SetUp() override
    {
        AttestTest::AttestFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        local.path = QDir(env().homeDir()).absoluteFilePath(QStringLiteral("Orvexa.sdb"));
        local.create();
        // The control's own library, registered in the test's registry.
        const QString library = Testing::buildLibDir() + QStringLiteral("/libtsratst.so");
        // The library registers the control through its own entry point, as an installation would.
        // It stays loaded for the whole test, since the code of the control lives in it.
        m_library = ::dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << ::dlerror();
        auto reg = reinterpret_cast<HRESULT (*)()>(::dlsym(m_library, "DllRegisterServer"));
        ASSERT_TRUE(reg);
        ASSERT_EQ(reg(), S_OK);
        // Kind 0 takes the path of a database file. Kind 1 takes the host, here the folder of the
        // cluster's socket, followed by catalog, user and password.
        if (target.engine == AttestTest::Engine::File)
            Testing::writeAttestServerKey(QStringLiteral("0"), target.filePath);
        else // the database login comes from the settings, not from the built-in one
            Testing::writeAttestServerKey(QStringLiteral("1"), cluster->socketFolder(), target.catalog,
                                          cluster->user(), cluster->password());
    }
    void TearDown() override
    {
        // Also runs after a skipped set-up, when no library was loaded and the pointer is still
        // null.
        if (m_library)
            ::dlclose(m_library);
        AttestTest::AttestFixture::TearDown();
    }
    // Opens in login mode, in which the store mirrors the server's users as part of the open. The
    // store is handed back even when the open was expected to fail, so that a test can go on
    // asking it.
    ComPtr<CSecurityStore> open(BOOL expected = TRUE, BOOL glp = FALSE)
    {
        ComPtr<CSecurityStore> store(new CSecurityStore);
        EXPECT_EQ(store->Open(TRUE, local.path, glp, nullptr), expected);
        return store;
    }

    LocalSide local;
    void* m_library = nullptr;
};

// Each test of this fixture runs twice, once against a file database and once against a database
// server.
INSTANTIATE_TEST_SUITE_P(Kinds, RealHandOverTest,
                         ::testing::Values(AttestTest::Engine::File, AttestTest::Engine::Server),
                         AttestTest::engineName);

TEST_P(RealHandOverTest, OpenMirrorsTheServersUsers)
{
    // The control's calls report success as -1, unlike the helper's methods further down, which
    // return 0.
    ASSERT_EQ(addUser(QStringLiteral("suzuki"), QStringLiteral("Suzuki"), QStringLiteral("Suzuki-pw1")), -1);
    ASSERT_EQ(addUser(QStringLiteral("kato"), QStringLiteral("Kato"), QStringLiteral("Kato-pw11")), -1);
    // The control works on the user it has loaded, so "kato" has to be fetched before the
    // deletion. The record stays on the server with a deletion mark.
    ASSERT_EQ(getUser(QStringLiteral("kato")), -1);
    LONG done = 0;
    control->DelUser(userKey(), AttestTest::bstr(QStringLiteral("left")).get(), &done);
    ASSERT_EQ(done, -1);
    // Locally: "Admin" moved to the guests, a user the server no longer knows, a renamed one.
    local.addUser(QStringLiteral("Admin"), QStringLiteral("Admin"), 2);
    local.addUser(QStringLiteral("ghost"), QStringLiteral("Ghost"), 2, QStringLiteral("x"));
    // Same user name, older full name: the mirror has to match the two by user name and update the
    // full name.
    local.addUser(QStringLiteral("suzuki"), QStringLiteral("Suzuki Old"), 2);
    // Taken after the local preparations, so the comparison begins with the first event of the
    // open.
    const size_t before = local.events().size();

    ComPtr<CSecurityStore> store = open();
    // Order matters here: first changes and additions as the server's list is walked, then the
    // deletion of local users it does not contain, and the event of the open itself last.
    // "Administrator" is the user a new local database starts with.
    EXPECT_THAT(local.eventsSince(before),
                ElementsAre(changed(QStringLiteral("Admin"), text(IDS_EVENT_GROUP_CHANGED).arg(QStringLiteral("Guest"),
                                                                                                QStringLiteral("Administrator"))),
                            changed(QStringLiteral("suzuki"),
                                    text(IDS_EVENT_FULL_NAME_CHANGED).arg(QStringLiteral("Suzuki Old"),
                                                                          QStringLiteral("Suzuki"))),
                            text(IDS_EVENT_USER_ADDED).arg(QStringLiteral("kato")),
                            // Deleted because the server does not know them, and the event says so.
                            text(IDS_EVENT_USER_DELETED_NOT_ON_SERVER).arg(QStringLiteral("Administrator")),
                            text(IDS_EVENT_USER_DELETED_NOT_ON_SERVER).arg(QStringLiteral("ghost")),
                            text(IDS_EVENT_INITIALIZE)));
    EXPECT_EQ(local.userNames(), (QStringList{QStringLiteral("Admin"), QStringLiteral("suzuki"), QStringLiteral("kato")}));
    EXPECT_EQ(local.user(QStringLiteral("Admin"))->groupId, 1);
    EXPECT_EQ(local.user(QStringLiteral("suzuki"))->fullName, QStringLiteral("Suzuki"));
    // Deleted on the server, yet mirrored with its mark rather than left out. It joins group 2,
    // the guests.
    const UserRecord kato = *local.user(QStringLiteral("kato"));
    EXPECT_EQ(kato.groupId, 2);
    EXPECT_TRUE(kato.isDeleted);
    EXPECT_TRUE(kato.password.isEmpty()); // no password comes from the server
    EXPECT_TRUE(messages.messages().isEmpty());

    // A second open finds nothing to change; under the GLP flag a renamed user is left alone.
    store.reset();
    // Fetching, setting and saving are three separate calls on the same loaded record, so they
    // have to come in this order.
    control->GetUserWithDelete(AttestTest::bstr(QStringLiteral("suzuki")).get(), &done);
    control->put_UserFullUser(AttestTest::var(QStringLiteral("Suzuki New")));
    control->EditUserWithDelete(&done);
    ASSERT_EQ(done, -1);
    CSecurityStore* raw = nullptr;
    {
        ComPtr<CSecurityStore> glp(new CSecurityStore);
        raw = glp.get();
        // Opened without login mode, so the open does not mirror by itself and the helper's own
        // result can be checked.
        ASSERT_EQ(glp->Open(FALSE, local.path, TRUE, nullptr), TRUE);
        CTessarinAttestServerHelper helper(*raw);
        // The changed name is reported through the result code alone; the local record keeps
        // "Suzuki", as the check after the block shows.
        EXPECT_EQ(helper.SynchronizeUsers(), ATTEST_FULL_NAME_CHANGED_GLP);
    }
    EXPECT_EQ(local.user(QStringLiteral("suzuki"))->fullName, QStringLiteral("Suzuki"));
}

TEST_P(RealHandOverTest, LoginsAreCheckedOnTheServerAndStoreTheTypedPasswordsHash)
{
    ASSERT_EQ(addUser(QStringLiteral("suzuki"), QStringLiteral("Suzuki"), QStringLiteral("Suzuki-pw1")), -1);
    // The open brings "suzuki" into the local database. Login then has a local record to store the
    // password's hash in.
    ComPtr<CSecurityStore> store = open();
    ASSERT_TRUE(local.user(QStringLiteral("suzuki")));
    // The steps build on each other. The first stores the hash, so the second, with the same
    // password, writes only the login event. The third differs in the case of one letter:
    // passwords are case-sensitive, while the user name "SUZUKI" was accepted.
    struct Step {
        const char* user;
        const char* password;
        int result;
        std::vector<QString> events;
    } const steps[] = {
        // New to the mirror, no local password yet: the server's word is enough, and the local copy
        // of the password is stored under the local record's name.
        {"SUZUKI", "Suzuki-pw1", TEV_LOGIN_OK,
         {text(IDS_EVENT_LOGIN), text(IDS_EVENT_PASSWORD_FROM_SERVER).arg(QStringLiteral("suzuki"))}},
        {"suzuki", "Suzuki-pw1", TEV_LOGIN_OK, {text(IDS_EVENT_LOGIN)}},
        {"suzuki", "suzuki-pw1", TEV_LOGIN_WRONG, {text(IDS_EVENT_LOGIN_FAILED_USER).arg(QStringLiteral("suzuki"))}},
        {"nobody", "Suzuki-pw1", TEV_LOGIN_WRONG, {text(IDS_EVENT_LOGIN_FAILED_USER).arg(QStringLiteral("nobody"))}},
        {"Admin", AttestTest::kAdminPassword, TEV_LOGIN_OK,
         {text(IDS_EVENT_LOGIN), text(IDS_EVENT_PASSWORD_FROM_SERVER).arg(QStringLiteral("Admin"))}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.user) + " " + s.password);
        messages.clear();
        const size_t before = local.events().size();
        EXPECT_EQ(store->Login(QString::fromLatin1(s.user), QString::fromLatin1(s.password)), s.result);
        EXPECT_EQ(local.eventsSince(before), s.events);
        // A refusal is shown once, with the server's own text.
        EXPECT_EQ(messages.messages().size(), s.result == TEV_LOGIN_OK ? 0 : 1);
    }
    EXPECT_TRUE(VerifyStoredPassword(local.user(QStringLiteral("suzuki"))->password, QStringLiteral("Suzuki-pw1")));
    // Holds because the last step logged in "Admin"; the refused steps before it do not count.
    EXPECT_EQ(store->IsAdministrator(), TRUE);

    // A locked-out user is unauthorised access.
    setPolicy({8, true, false, 0, 2});
    // The policy's last value is 2, so two wrong passwords are enough for the right one to be
    // refused afterwards.
    for (int i = 0; i < 2; ++i)
        store->Login(QStringLiteral("suzuki"), QStringLiteral("wrong-pw"));
    // Taken after the two failed attempts, whose events are not part of this check.
    const size_t before = local.events().size();
    EXPECT_EQ(store->Login(QStringLiteral("suzuki"), QStringLiteral("Suzuki-pw1")), TEV_LOGIN_WRONG);
    EXPECT_EQ(local.eventsSince(before),
              std::vector<QString>{text(IDS_EVENT_UNAUTHORISED_ACCESS_USER).arg(QStringLiteral("suzuki"))});
}

TEST_P(RealHandOverTest, AnExpiredPasswordIsChangedOrTheLoginUndone)
{
    ASSERT_EQ(addUser(QStringLiteral("erin"), QStringLiteral("Erin"), QStringLiteral("Erin-pw01")), -1);
    setPolicy({8, true, false, 30, 5});
    // An age of 31 against the policy's 30 is just over the limit, so the password is right but
    // expired.
    agePassword(QStringLiteral("erin"), 31);
    ComPtr<CSecurityStore> store = open();

    // Cancelled: the login is undone, once.
    Script cancel({{[] { return QApplication::activeModalWidget() != nullptr; },
                    [] { QApplication::activeModalWidget()->findChild<QPushButton*>(QStringLiteral("cancel"))->click(); }}});
    // Login() blocks in the control's dialog, which the script above cancels, so the script has to
    // be in place first.
    size_t before = local.events().size();
    EXPECT_EQ(store->Login(QStringLiteral("erin"), QStringLiteral("Erin-pw01")), TEV_LOGIN_WRONG);
    EXPECT_TRUE(cancel.finished());
    // The first message announces the expired password, the second follows the cancelled change.
    EXPECT_EQ(messages.ids(), (QList<UINT>{IDS_PASSWORD_EXPIRED, IDS_PASSWORD_NOT_CHANGED}));
    EXPECT_EQ(store->IsAccessAllowed(), FALSE);
    // The server had accepted the password, so the login and its hash were recorded before the
    // dialog came up. Undoing it adds a single logout event.
    EXPECT_EQ(local.eventsSince(before),
              (std::vector<QString>{text(IDS_EVENT_LOGIN), text(IDS_EVENT_PASSWORD_FROM_SERVER).arg(QStringLiteral("erin")),
                                    text(IDS_EVENT_LOGOUT)}));

    // Changed: the login stands, and the old password no longer opens the program offline.
    messages.clear();
    Script change({{[] { return QApplication::activeModalWidget() != nullptr; },
                    [] {
                        // The dialog belongs to the control, so its fields are found by object
                        // name and not through a class of the store.
                        QWidget* dlg = QApplication::activeModalWidget();
                        dlg->findChild<QLineEdit*>(QStringLiteral("oldPassword"))->setText(QStringLiteral("Erin-pw01"));
                        dlg->findChild<QLineEdit*>(QStringLiteral("newPassword"))->setText(QStringLiteral("Erin-pw02"));
                        dlg->findChild<QLineEdit*>(QStringLiteral("confirmPassword"))->setText(QStringLiteral("Erin-pw02"));
                        dlg->findChild<QPushButton*>(QStringLiteral("ok"))->click();
                    }}});
    before = local.events().size();
    EXPECT_EQ(store->Login(QStringLiteral("erin"), QStringLiteral("Erin-pw01")), TEV_LOGIN_OK);
    EXPECT_TRUE(change.finished());
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_PASSWORD_EXPIRED});
    EXPECT_EQ(store->IsAccessAllowed(), TRUE);
    // No event for a password taken from the server this time: the cancelled attempt had already
    // stored that hash.
    EXPECT_EQ(local.eventsSince(before), (std::vector<QString>{text(IDS_EVENT_LOGIN), text(IDS_EVENT_PASSWORD_CHANGED)}));
    // The local copy follows the change. Otherwise the old password would still open the program
    // whenever the server is down.
    EXPECT_FALSE(VerifyStoredPassword(local.user(QStringLiteral("erin"))->password, QStringLiteral("Erin-pw01")));
    EXPECT_EQ(store->Login(QStringLiteral("erin"), QStringLiteral("Erin-pw02")), TEV_LOGIN_OK);
}

TEST_P(RealHandOverTest, UserAndPasswordOperationsGoToTheServer)
{
    ComPtr<CSecurityStore> store = open();
    // The helper belongs to the store, so this reference is good only as long as the store lives.
    CTessarinAttestServerHelper& helper = *store->attestServer();
    EXPECT_EQ(helper.AddServerUser(QStringLiteral("mori"), QStringLiteral("Mori"), QStringLiteral("Mori-pw01"), 1), 0);
    // User names are compared without regard to case, so "MORI" collides with "mori".
    EXPECT_EQ(helper.AddServerUser(QStringLiteral("MORI"), QStringLiteral("M"), QStringLiteral("Mori-pw01"), 2),
              TSR_E_DUPLICATE_NAME);
    // The empty password means "leave it": the login further down still works with "Mori-pw01"
    // under the new name.
    EXPECT_EQ(helper.EditServerUser(QStringLiteral("mori"), QStringLiteral("mori2"), QStringLiteral("Mori Two"), {}, 2), 0);
    EXPECT_EQ(helper.DisableServerUser(QStringLiteral("mori2"), nullptr), 0);
    EXPECT_EQ(helper.DisableServerUser(QStringLiteral("mori2"), nullptr), TSR_E_NO_USER); // only live users
    EXPECT_EQ(helper.EnableServerUser(QStringLiteral("mori2"), nullptr), 0);
    EXPECT_EQ(helper.ValidateNewPassword(QStringLiteral("mori2"), {}, QStringLiteral("ab"), FALSE), FALSE);
    // Refused because it is the password in use. The same call with TRUE as the last argument lets
    // it pass on the next line.
    EXPECT_EQ(helper.ValidateNewPassword(QStringLiteral("mori2"), {}, QStringLiteral("Mori-pw01"), FALSE), FALSE);
    EXPECT_EQ(helper.ValidateNewPassword(QStringLiteral("mori2"), {}, QStringLiteral("Mori-pw01"), TRUE), TRUE);
    EXPECT_EQ(helper.ValidateNewPassword(QStringLiteral("mori2"), {}, QStringLiteral("Mori-pw77"), FALSE), TRUE);
    // The helper changes the server only, and the mirror ran at the open, before this user
    // existed. Without a local row the login has no record to work with.
    local.addUser(QStringLiteral("mori2"), QStringLiteral("Mori Two"), 2); // as the users page does
    // ChangeServerPassword() takes no user name and works on whoever is logged in, so the login
    // has to come first.
    ASSERT_EQ(store->Login(QStringLiteral("mori2"), QStringLiteral("Mori-pw01")), TEV_LOGIN_OK);
    EXPECT_EQ(helper.ChangeServerPassword(QStringLiteral("wrong"), QStringLiteral("Mori-pw02"), QStringLiteral("Mori-pw02")),
              TSR_E_WRONG_PASSWORD);
    EXPECT_EQ(helper.ChangeServerPassword(QStringLiteral("Mori-pw01"), QStringLiteral("Mori-pw02"),
                                          QStringLiteral("Mori-pw02")),
              0);
    // Asks the server directly, past the store, to prove that the new password arrived there.
    EXPECT_EQ(login(QStringLiteral("mori2"), QStringLiteral("Mori-pw02")), -1);
    EXPECT_EQ(fullName(), QStringLiteral("Mori Two"));
    // Every refusal was shown once, with the exclamation icon (policy refusals with the stop icon).
    QList<UINT> styles;
    for (const TevUtil::Message& m : messages.messages())
        styles << (m.style & MB_ICONMASK);
    // In order: the duplicate name, the second disabling, the two refused passwords, and the wrong
    // old password. The successful calls in between show nothing.
    EXPECT_EQ(styles, (QList<UINT>{MB_ICONEXCLAMATION, MB_ICONEXCLAMATION, MB_ICONSTOP, MB_ICONSTOP,
                                   MB_ICONEXCLAMATION}));
}

// ---- the scriptable control ------------------------------------------------------------------

class FakeHandOverTest : public SecurityDbTest {
public:
    // The database is created first, then the fake control is registered in place of the real one.
    // The server file named in the settings need not exist, since the fake never opens it.
    void SetUp() override
    {
        SecurityDbTest::SetUp();
        local.path = dbPath();
        local.create();
        fake = std::make_unique<Testing::FakeAttestRegistration>();
        script().users = {{QStringLiteral("Admin"), QStringLiteral("Admin"), QStringLiteral("Admin-pw"), true, false, 1},
                          {QStringLiteral("ito"), QStringLiteral("Ito"), QStringLiteral("Ito-pw"), false, false, 2}};
        Testing::writeAttestServerKey(QStringLiteral("0"), QStringLiteral("/srv/auth.db"));
    }
    void TearDown() override
    {
        // Takes the fake registration away while the base fixture is still in place. A test that
        // has dropped it earlier loses nothing by the second reset.
        fake.reset();
        SecurityDbTest::TearDown();
    }
    // Valid only while the registration lives. Fetch it again after the registration has been
    // replaced, as the synchronization test does for each case.
    Testing::FakeAttestScript& script() { return *fake->script; }
    ComPtr<CSecurityStore> open(BOOL expected = TRUE)
    {
        ComPtr<CSecurityStore> store(new CSecurityStore);
        EXPECT_EQ(store->Open(TRUE, local.path, FALSE, nullptr), expected);
        return store;
    }

    LocalSide local;
    std::unique_ptr<Testing::FakeAttestRegistration> fake;
};

TEST_F(FakeHandOverTest, SynchronizationResults)
{
    struct Case {
        const char* name;
        // Runs after the fresh database, settings and script are in place, so each case states
        // only how it differs from the normal set-up.
        std::function<void(FakeHandOverTest&)> arrange;
        HRESULT result;
        QStringList users; // the local users afterwards
        int messages;
    } const cases[] = {
        {"all mirrored", [](FakeHandOverTest&) {}, S_OK, {"Admin", "ito"}, 0},
        {"not registered",
         [](FakeHandOverTest&) { Platform::Registry::Key::classesRoot().deleteTree(QStringLiteral("TsrAtst.TsrAttestCtrl")); },
         ATTEST_NOT_CONFIGURED, {"Administrator"}, 0},
        {"no key",
         [](FakeHandOverTest&) { Platform::Registry::Key::localMachine().deleteTree(QString::fromLatin1(kAttestServerKey)); },
         ATTEST_NOT_CONFIGURED, {"Administrator"}, 0},
        {"server kind without DBName",
         [](FakeHandOverTest&) { Testing::writeAttestServerKey(QStringLiteral("1"), QStringLiteral("db-host")); },
         ATTEST_NOT_CONFIGURED, {"Administrator"}, 0},
        {"kind 2 without DBName is the file kind",
         [](FakeHandOverTest&) { Testing::writeAttestServerKey(QStringLiteral("2"), QStringLiteral("/srv/auth.db")); },
         S_OK, {"Admin", "ito"}, 0},
        {"a configuration call fails",
         [](FakeHandOverTest& t) { t.script().failing[QStringLiteral("put_DataSource")] = E_UNEXPECTED; },
         ATTEST_NOT_CONFIGURED, {"Administrator"}, 0},
        {"server down", [](FakeHandOverTest& t) { t.script().reachable = false; }, ATTEST_UNREACHABLE,
         {"Administrator"}, 1},
        {"the list cannot be read",
         [](FakeHandOverTest& t) { t.script().failing[QStringLiteral("EnumUserWithDelete")] = E_UNEXPECTED; },
         ATTEST_UNREACHABLE, {"Administrator"}, 0},
        {"a look-up fails in the middle of the walk",
         [](FakeHandOverTest& t) { t.script().getUserFailsFromCall = 2; }, ATTEST_UNREACHABLE,
         {"Administrator", "Admin"}, 0},
        {"a full name already used locally",
         [](FakeHandOverTest& t) { t.local.addUser(QStringLiteral("local-ito"), QStringLiteral("Ito"), 2); },
         ATTEST_FULL_NAME_TAKEN, {"Admin"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh local database and settings for each case.
        QFile::remove(local.path);
        // The key file belongs to the database just removed and must not be left for the new one.
        QFile::remove(databaseKeyFilePath(local.path));
        // Starting over on purpose: the record of the earlier database goes with it.
        Platform::Registry::Key::localMachine().deleteTree(QString::fromLatin1(kSecuritySettingsKey));
        local.create();
        // Back to the file kind, because some cases delete this key or overwrite it.
        Testing::writeAttestServerKey(QStringLiteral("0"), QStringLiteral("/srv/auth.db"));
        fake = std::make_unique<Testing::FakeAttestRegistration>();
        script().users = {{QStringLiteral("Admin"), QStringLiteral("Admin"), {}, true, false, 1},
                          {QStringLiteral("ito"), QStringLiteral("Ito"), {}, false, false, 2}};
        messages.clear();
        c.arrange(*this);
        {
            // Opened without login mode, which keeps the mirror out of the open: the helper's
            // result can then be read directly. The block closes the probe before the store opens
            // the same database.
            ComPtr<CSecurityStore> probe(new CSecurityStore);
            ASSERT_EQ(probe->Open(FALSE, local.path, FALSE, nullptr), TRUE);
            CTessarinAttestServerHelper helper(*probe);
            EXPECT_EQ(helper.SynchronizeUsers(), c.result);
            EXPECT_EQ(messages.messages().size(), c.messages);
            // A case expects one message at the most, so looking at the first is enough.
            if (c.messages) {
                EXPECT_EQ(messages.messages()[0].style & MB_ICONMASK, MB_ICONSTOP);
            }
        }
        // Two results show how far a mirror gets. When a look-up fails midway, "Admin" is already
        // added but nothing is deleted yet. When the full name is taken, "ito" cannot be added,
        // while "local-ito" and "Administrator" are still removed as unknown to the server.
        QStringList expected = c.users;
        EXPECT_EQ(local.userNames(), expected);
        // The store opens unless the server is not configured.
        ComPtr<CSecurityStore> store(new CSecurityStore);
        // An unreachable server or a failed mirror does not keep the store from opening; only a
        // missing configuration does.
        EXPECT_EQ(store->Open(TRUE, local.path, FALSE, nullptr), c.result != ATTEST_NOT_CONFIGURED);
        // Opening grants nothing by itself, however the mirror ended; a login is still needed.
        EXPECT_EQ(store->IsAccessAllowed(), FALSE);
        EXPECT_FALSE(script().passwordRead);
    }
    // A store whose control never came into being releases nothing when it goes away.
    EXPECT_EQ(script().liveControls, 0);
}

TEST_F(FakeHandOverTest, TheLocalTableThatCannotBeReadFailsTheMirrorButNotTheOpen)
{
    ComPtr<CSecurityStore> store(new CSecurityStore);
    ASSERT_EQ(store->Open(FALSE, local.path, FALSE, nullptr), TRUE);
    // Dropped only after the open, so the failure comes from the mirror reading the local users
    // and not from opening the database.
    store->database()->exec(R"(DROP TABLE "Users")");
    CTessarinAttestServerHelper helper(*store);
    EXPECT_EQ(helper.SynchronizeUsers(), E_FAIL);
}

TEST_F(FakeHandOverTest, TheServerLoginSettings)
{
    struct Case {
        QStringList values; // DBKind, Server, DBName, DBUser, DBPassword
        // The properties the control has to receive, by name, with their values as text.
        QMap<QString, QString> written;
    } const cases[] = {
        {{"1", "db-host", "auth", {}, {}},
         {{"DBUser", "Tessarin"}, {"Catalog", "auth"}, {"Db_Kind", "1"}, {"DataSource", "db-host"},
          {"DBPassword", kDefaultAttestDbPassword}, {"ShowErrorMessage", "0"}}},
        {{"1", "db-host", "auth", "orvexa", "s3cret"},
         {{"DBUser", "orvexa"}, {"Catalog", "auth"}, {"Db_Kind", "1"}, {"DataSource", "db-host"},
          {"DBPassword", "s3cret"}, {"ShowErrorMessage", "0"}}},
        {{"0", "/srv/auth.db", {}, "orvexa", "s3cret"},
         {{"Db_Kind", "0"}, {"DataSource", "/srv/auth.db"}, {"DBPassword", "s3cret"}, {"ShowErrorMessage", "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.join(QLatin1Char(' ')).toStdString());
        // Wipes the key first, so a setting that a case leaves out cannot survive from the case
        // before.
        Platform::Registry::Key::localMachine().deleteTree(QString::fromLatin1(kAttestServerKey));
        Testing::writeAttestServerKey(c.values[0], c.values[1], c.values[2], c.values[3], c.values[4]);
        script().written.clear();
        // The open is what creates and configures the control, so the record of written properties
        // was emptied just before it.
        ComPtr<CSecurityStore> store = open();
        // The whole map is compared, so a property written needlessly fails too. Without a user
        // and password kind 1 gets the built-in ones, while kind 0 is given neither a user nor a
        // catalog, even when a user is set.
        EXPECT_EQ(script().written, c.written);
    }
    // The database password is never shown nor logged in the event log.
    for (const QString& e : local.events())
        EXPECT_FALSE(e.contains(QStringLiteral("s3cret")) || e.contains(QLatin1String(kDefaultAttestDbPassword)));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(FakeHandOverTest, LoginOutcomes)
{
    // The local hash is there from the start. Offline logins have something to check against, and
    // the accepted case writes no event for a password taken from the server.
    local.addUser(QStringLiteral("ito"), QStringLiteral("Ito"), 2, QStringLiteral("Ito-pw"));
    struct Case {
        const char* name;
        std::function<void(Testing::FakeAttestScript&)> arrange;
        const char* password;
        int result;
        // Holds text IDs and not texts, because some of them still need the user's name filled in.
        std::vector<UINT> events;
        QList<UINT> icons;
    } const cases[] = {
        {"accepted", [](auto&) {}, "Ito-pw", TEV_LOGIN_OK, {IDS_EVENT_LOGIN}, {}},
        {"refused", [](auto& s) { s.refuseCode = TSR_E_LOGIN; }, "Ito-pw", TEV_LOGIN_WRONG, {IDS_EVENT_LOGIN_FAILED_USER},
         {MB_ICONEXCLAMATION}},
        {"user locked", [](auto& s) { s.refuseCode = TSR_E_USER_LOCKED; }, "Ito-pw", TEV_LOGIN_WRONG,
         {IDS_EVENT_UNAUTHORISED_ACCESS_USER}, {MB_ICONEXCLAMATION}},
        {"computer locked", [](auto& s) { s.refuseCode = TSR_E_COMPUTER_LOCKED; }, "Ito-pw", TEV_LOGIN_WRONG,
         {IDS_EVENT_UNAUTHORISED_ACCESS_USER}, {MB_ICONEXCLAMATION}},
        {"refused without a code", [](auto& s) { s.refuseWithoutCode = true; }, "Ito-pw", TEV_LOGIN_WRONG,
         {IDS_EVENT_LOGIN_FAILED_USER}, {}},
        {"failing call", [](auto& s) { s.failing[QStringLiteral("UserLogin")] = E_UNEXPECTED; }, "Ito-pw",
         TEV_LOGIN_WRONG, {IDS_EVENT_LOGIN_FAILED_USER}, {}},
        {"server down, right password", [](auto& s) { s.reachable = false; }, "Ito-pw", TEV_LOGIN_OK,
         {IDS_EVENT_LOGIN, IDS_EVENT_LOGIN_OFFLINE}, {MB_ICONSTOP}},
        {"server down, wrong password", [](auto& s) { s.reachable = false; }, "ito-pw", TEV_LOGIN_WRONG,
         {IDS_EVENT_LOGIN_FAILED_USER}, {MB_ICONSTOP}},
    };
    ComPtr<CSecurityStore> store = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::FakeAttestScript& s = script();
        // All the switches go back to normal before the case sets its own, since one script and
        // one store serve all cases.
        s.refuseCode = 0;
        s.refuseWithoutCode = false;
        s.failing.clear();
        s.reachable = true;
        c.arrange(s);
        // Ends the login of the case before, so the access check below speaks for this case alone.
        // Its event falls before the count is taken and is not compared.
        store->Logout();
        messages.clear();
        const size_t before = local.events().size();
        EXPECT_EQ(store->Login(QStringLiteral("ito"), QString::fromLatin1(c.password)), c.result);
        // The refusals name the user ID that was typed.
        std::vector<QString> expected;
        // Only the two refusal texts carry a placeholder for the user; the others are compared as
        // they stand.
        for (UINT id : c.events)
            expected.push_back(id == IDS_EVENT_LOGIN_FAILED_USER || id == IDS_EVENT_UNAUTHORISED_ACCESS_USER
                                   ? text(id).arg(QStringLiteral("ito"))
                                   : text(id));
        EXPECT_EQ(local.eventsSince(before), expected);
        QList<UINT> icons;
        for (const TevUtil::Message& m : messages.messages())
            icons << (m.style & MB_ICONMASK);
        // With the server down the stop icon appears even when the login then succeeds: the fault
        // is reported first, and the local hash decides afterwards.
        EXPECT_EQ(icons, c.icons);
        // A login accepted offline opens the store just like one accepted by the server.
        EXPECT_EQ(store->IsAccessAllowed(), c.result == TEV_LOGIN_OK);
    }
    EXPECT_FALSE(script().passwordRead);
}

TEST_F(FakeHandOverTest, AnExpiredPasswordWhoseChangeFailsEndsTheLoginWithoutAskingAgain)
{
    ComPtr<CSecurityStore> store = open();
    script().expireOnLogin = true;
    script().changeDialogResult = 0; // what the control answers when the server is down, too
    EXPECT_EQ(store->Login(QStringLiteral("ito"), QStringLiteral("Ito-pw")), TEV_LOGIN_WRONG);
    // A failed change must not bring the dialog up again, or the user would be caught in a loop
    // while the server is down.
    EXPECT_EQ(script().changeDialogCalls, 1);
    EXPECT_EQ(store->IsAccessAllowed(), FALSE);
    // The helper still reports the expiry after the login has been ended, and the next login must
    // not be refused because of it.
    EXPECT_EQ(store->attestServer()->IsTimeLimitExceeded(), 1);
    // The next login that does not expire goes through.
    script().expireOnLogin = false;
    EXPECT_EQ(store->Login(QStringLiteral("ito"), QStringLiteral("Ito-pw")), TEV_LOGIN_OK);
    // Still one call in total, so the second login went through without a dialog.
    EXPECT_EQ(script().changeDialogCalls, 1);
}

TEST_F(FakeHandOverTest, PageOperationsShowEachRefusalOnce)
{
    ComPtr<CSecurityStore> store = open();
    // Needed for the "password" operation, which changes the password of the user who is logged
    // in.
    ASSERT_EQ(store->Login(QStringLiteral("Admin"), QStringLiteral("Admin-pw")), TEV_LOGIN_OK);
    CTessarinAttestServerHelper& helper = *store->attestServer();
    using Op = std::function<LONG()>;
    // The operations capture this by reference, and some pass its address on, so it has to outlive
    // them.
    const QString reason = QStringLiteral("moved");
    const std::pair<const char*, Op> ops[] = {
        {"add", [&] { return helper.AddServerUser(QStringLiteral("new"), QStringLiteral("New"), QStringLiteral("New-pw"), 2); }},
        {"edit", [&] { return helper.EditServerUser(QStringLiteral("ito"), QStringLiteral("ito"), QStringLiteral("I"), {}, 2); }},
        {"disable", [&] { return helper.DisableServerUser(QStringLiteral("ito"), &reason); }},
        {"enable", [&] { return helper.EnableServerUser(QStringLiteral("ito"), nullptr); }},
        {"password", [&] { return helper.ChangeServerPassword(QStringLiteral("Admin-pw"), QStringLiteral("A2"), QStringLiteral("A2")); }},
    };
    // A refusal with a code returns that code, while the other three modes end in E_FAIL. Only the
    // refusal with a code and the unreachable server have something to show.
    struct Mode {
        const char* name;
        std::function<void(Testing::FakeAttestScript&)> arrange;
        LONG result;
        QList<UINT> icons;
    } const modes[] = {
        {"refused", [](auto& s) { s.refuseCode = TSR_E_DATABASE; }, TSR_E_DATABASE, {MB_ICONEXCLAMATION}},
        {"refused without a code", [](auto& s) { s.refuseWithoutCode = true; }, LONG(E_FAIL), {}},
        {"unreachable", [](auto& s) { s.reachable = false; }, LONG(E_FAIL), {MB_ICONSTOP}},
        {"failing call", [](auto& s) { s.failing[QStringLiteral("GetUserWithDelete")] = E_UNEXPECTED;
                                       // The operations begin with different calls, so each of
                                       // these calls has to fail for the mode to reach all five.
                                       s.failing[QStringLiteral("GetUser")] = E_UNEXPECTED;
                                       s.failing[QStringLiteral("AddUser")] = E_UNEXPECTED;
                                       s.failing[QStringLiteral("ChgPwd")] = E_UNEXPECTED; },
         LONG(E_FAIL), {}},
    };
    for (const Mode& m : modes)
        for (const auto& [name, op] : ops) {
            // Four modes times five operations make 20 runs; the trace names the pair that failed.
            SCOPED_TRACE(std::string(m.name) + " " + name);
            Testing::FakeAttestScript& s = script();
            s.refuseCode = 0;
            s.refuseWithoutCode = false;
            s.failing.clear();
            s.reachable = true;
            m.arrange(s);
            messages.clear();
            EXPECT_EQ(op(), m.result);
            QList<UINT> icons;
            for (const TevUtil::Message& msg : messages.messages())
                icons << (msg.style & MB_ICONMASK);
            EXPECT_EQ(icons, m.icons);
        }
    // Accepted, and "Operation" as the reason when none is given.
    Testing::FakeAttestScript fresh;
    // Starts from default switches, which clears the last mode's failures, but keeps the users so
    // that "ito" is still there to be disabled.
    fresh.users = script().users;
    script() = fresh;
    EXPECT_EQ(helper.DisableServerUser(QStringLiteral("ito"), nullptr), 0);
    EXPECT_EQ(script().written.value(QStringLiteral("reason")), QStringLiteral("Operation"));
    EXPECT_TRUE(script().find(QStringLiteral("ito"))->isDeleted);
    EXPECT_EQ(helper.EnableServerUser(QStringLiteral("ito"), &reason), 0);
    // A reason that is given reaches the control unchanged instead of the default word.
    EXPECT_EQ(script().written.value(QStringLiteral("reason")), reason);
    EXPECT_FALSE(script().find(QStringLiteral("ito"))->isDeleted);
}

// ---- the first start of a fresh machine ------------------------------------------------------

TEST_F(FakeHandOverTest, FirstStartCreatesAFileDatabaseThatAdminLogsInto)
{
    // From here on script() must not be used, since the scripted control goes away with the
    // registration.
    fake.reset(); // the real control from here on
    const QString library = Testing::buildLibDir() + QStringLiteral("/libtsratst.so");
    void* handle = ::dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    ASSERT_EQ(reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer"))(), S_OK);
    // Without this key the machine counts as not configured, which is the state the first start
    // has to deal with.
    Platform::Registry::Key::localMachine().deleteTree(QString::fromLatin1(kAttestServerKey));
    // No "Default Administrator Password" setting: its default, a long but simple one.
    const QString firstPassword = defaultAdministratorPassword();

    const QString script = qEnvironmentVariable("ORVEXA_SOURCE_DIR") + QStringLiteral("/scripts/first-start");
    // The first run creates the database, the second finds it. Both have to succeed, so the script
    // can be run again without harm.
    for (int run = 0; run < 2; ++run) {
        QProcess p;
        p.start(QStringLiteral("bash"), {script, Testing::buildBinDir()});
        // Waits up to 60 seconds and gives up for good after that, because the output and exit
        // code would mean nothing.
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // Said once, on the start that created the database; never with the password in it.
        EXPECT_EQ(out.contains(QStringLiteral("\"Admin\"")), run == 0) << out.toStdString();
        EXPECT_FALSE(out.contains(firstPassword));
    }
    QString kind, server;
    // The script wrote these settings itself, as the key was deleted before it ran.
    ASSERT_EQ(CTessarinAttestServerHelper::ReadServerSetting(QStringLiteral("DBKind"), kind), ERROR_SUCCESS);
    ASSERT_EQ(CTessarinAttestServerHelper::ReadServerSetting(QStringLiteral("Server"), server), ERROR_SUCCESS);
    EXPECT_EQ(kind, QStringLiteral("0"));
    // In the laboratory's data folder, not in the user's own.
    EXPECT_TRUE(server.startsWith(qEnvironmentVariable("ORVEXA_DATA") + QLatin1Char('/')))
        << server.toStdString();

    // Uses the settings the script left behind, so the open and the login prove that the new
    // database really works.
    ComPtr<CSecurityStore> store = open();
    EXPECT_EQ(store->Login(QStringLiteral("Admin"), firstPassword), TEV_LOGIN_OK);
    EXPECT_EQ(store->IsAdministrator(), TRUE);
    // The store holds a control whose code lies in the library, so it has to be released before
    // the library is unloaded.
    store.reset();
    ::dlclose(handle);
}

} // namespace
