// The security store object: open, login and logout, rights, access checks, audit events and the
// lock.
#include "DialogScript.h"
#include "SecurityTestSupport.h"

#include "Security/SecurityStore/CreateDatabase.h"
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SecurityStore/Schema.h"
#include "Security/SecurityStore/SecurityStore.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"
#include "Security/SecurityStore/StoredRights.h"
#include "Security/SqlCipher/PasswordHash.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include "Platform/Com/Runtime.h"
#include "Testing/AttestFake/FakeAttestControl.h"
#include "Testing/ContainerFakes/FakeLIMSConnection.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <dlfcn.h>

#include <gmock/gmock.h>

using namespace Security;
using namespace SecurityTest;

namespace {

// The password a freshly created database accepts for Administrator. Login takes it as it is, but
// LoginDialog asks for a new one first, so dialog tests that only want to get in use another
// account.
const QString kAdminPassword = QStringLiteral("Quorlind");

// One row of the event log. The user is the full name of whoever was logged in, not the user ID,
// and is empty when nobody was.
struct Event {
    QString user;
    QString when;
    QString text;
};

// The helpers open a connection of their own instead of going through a store. They can therefore
// prepare or read the database before a store is opened, while it is open and after it has been
// released.
class SecurityStoreTest : public SecurityDbTest {
protected:
    void SetUp() override
    {
        SecurityDbTest::SetUp();
        // Registered before the database is created, because creation asks the registered objects
        // for their rights. An object added later would have none stored.
        secure = std::make_unique<RegisteredFake>(testClsid(7), QStringLiteral("Spectrum"), makeTokens(3));
        // Login mode needs an authentication server; this one is out of reach, so logins are
        // decided by the local table.
        attest = std::make_unique<Testing::FakeAttestRegistration>();
        attest->script->reachable = false;
        Testing::writeAttestServerKey(QStringLiteral("0"), QStringLiteral("auth.db"));
        ASSERT_EQ(CreateSecurityDatabase(dbPath(), securityKey(), {}), CreateResult::Created);
        auto db = openSecurityDatabase(dbPath());
        // The IDs are looked up by name, so the tests do not depend on the numbers that creation
        // hands out.
        adminGroup = findGroupByName(*db, QStringLiteral("Administrator"))->id;
        guestGroup = findGroupByName(*db, QStringLiteral("Guest"))->id;
    }
    void TearDown() override
    {
        // The fakes are unregistered before the base class clears up the environment they were
        // registered in.
        attest.reset();
        secure.reset();
        SecurityDbTest::TearDown();
    }

    // The flags decide whether members of the group are administrators. The result of Update
    // serves the callers as the new group's ID.
    qint64 addGroup(const QString& name, int flags)
    {
        auto db = openSecurityDatabase(dbPath());
        CTruncatingRecordSet rows(*db, groupsTable());
        rows.AddNew();
        rows.SetFieldValue("Name", name);
        rows.SetFieldValue("Description", name);
        rows.SetFieldValue("Flags", flags);
        return rows.Update();
    }
    qint64 addUser(const QString& name, const QString& fullName, const QString& password, qint64 group,
                   bool disabled = false)
    {
        auto db = openSecurityDatabase(dbPath());
        CTruncatingRecordSet rows(*db, usersTable());
        rows.AddNew();
        rows.SetFieldValue("User Name", name);
        rows.SetFieldValue("Full Name", fullName);
        // The column holds a hash, not the typed password, so a row written with plain text would
        // not match at login.
        rows.SetFieldValue("Password", HashStoredPassword(password));
        // The group is not checked here, which lets a test create a user whose group does not
        // exist. A disabled user keeps his row and is only marked in fIsDelete.
        rows.SetFieldValue("Group ID", group);
        rows.SetFieldValue("fIsDelete", disabled ? 1 : 0);
        return rows.Update();
    }
    // Stores the first token's state for a group.
    void setRight(qint64 group, BOOL enabled)
    {
        auto db = openSecurityDatabase(dbPath());
        // The object tells WriteRight whose right is meant. The name and ID set below have to
        // match the first of the tokens made in SetUp, or another right would be stored.
        ComPtr<ISecurity> object = secure->create();
        SECURITY_TOKEN t{};
        std::strcpy(t.szName, "Right 1");
        t.dwRightID = 1;
        t.bEnabled = enabled;
        ASSERT_TRUE(WriteRight(*db, object.get(), LONG(group), &t));
    }
    std::vector<Event> events()
    {
        auto db = openSecurityDatabase(dbPath());
        std::vector<Event> out;
        // Sorting by ID gives the order of writing even for events that share the same second.
        SqlStatement rows(*db, R"(SELECT "User Name", "Date/Time", "Event" FROM "EventLog" ORDER BY "ID")");
        while (rows.next())
            out.push_back({rows.textValue(0), rows.textValue(1), rows.textValue(2)});
        return out;
    }
    std::vector<QString> eventTexts()
    {
        std::vector<QString> out;
        for (const Event& e : events())
            out.push_back(e.text);
        return out;
    }

    ComPtr<CSecurityStore> openStore(BOOL loginMode, BOOL glp = FALSE)
    {
        ComPtr<CSecurityStore> store(new CSecurityStore);
        ILIMSConnection* l = lims.get();
        // EXPECT is used because an ASSERT cannot stand in a function that returns a value. A test
        // therefore receives the store even if opening failed. The address of a plain pointer is
        // passed, while the member keeps the connection alive.
        EXPECT_EQ(store->Open(loginMode, dbPath(), glp, &l), TRUE);
        return store;
    }

    // Expected texts come from the string table by ID, so the tests check which event was written
    // and do not repeat its wording.
    static QString text(UINT id) { return securityStoreString(id); }

    std::unique_ptr<RegisteredFake> secure;
    std::unique_ptr<Testing::FakeAttestRegistration> attest;
    ComPtr<Testing::FakeLIMSConnection> lims = Testing::FakeLIMSConnection::create();
    qint64 adminGroup = 0, guestGroup = 0;
};

// What every slot answers in one state.
struct Answers {
    // The fields stand in the order in which the state rows below list them. Login and loginDialog
    // hold TEV_LOGIN codes, and the others hold plain yes or no answers.
    BOOL loginMode, access, admin;
    int login, loginDialog;
    BOOL currentUser, writeEvent, applyRights, logout;
    friend bool operator==(const Answers&, const Answers&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Answers& a)
    {
        // The answers are printed in three groups, so that a failed comparison can be set against
        // its row. With nobody logged in the expected row reads "100 34 0100".
        return os << a.loginMode << a.access << a.admin << ' ' << a.login << a.loginDialog << ' '
                  << a.currentUser << a.writeEvent << a.applyRights << a.logout;
    }
};

TEST_F(SecurityStoreTest, EverySlotAnswersForItsState)
{
    struct State {
        const char* name;
        std::function<ComPtr<CSecurityStore>()> make;
        Answers expected;
    };
    const QString missing = dbPath(QStringLiteral("none.sdb"));
    // A store that is not open answers 2 to both logins, whether Open was never called or failed.
    // In login mode the wrong password gives 3 and the cancelled dialog gives 4. With login mode
    // off both give 0 without asking.
    const State states[] = {
        {"closed", [] { return ComPtr<CSecurityStore>(new CSecurityStore); }, {1, 0, 0, 2, 2, 0, 0, 0, 0}},
        {"failed open",
         [&] {
             ComPtr<CSecurityStore> s(new CSecurityStore);
             EXPECT_EQ(s->Open(FALSE, missing, FALSE, nullptr), FALSE);
             return s;
         },
         {1, 0, 0, 2, 2, 0, 0, 0, 0}},
        {"login mode off", [&] { return openStore(FALSE); }, {0, 1, 1, 0, 0, 0, 1, 1, 0}},
        {"nobody logged in", [&] { return openStore(TRUE); }, {1, 0, 0, 3, 4, 0, 1, 0, 0}},
        {"logged in",
         [&] {
             auto s = openStore(TRUE);
             EXPECT_EQ(s->Login(QStringLiteral("Administrator"), kAdminPassword), TEV_LOGIN_OK);
             return s;
         },
         {1, 1, 1, 3, 4, 1, 1, 1, 1}},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        ComPtr<CSecurityStore> store = state.make();
        // Counted after the store was made, so the events of opening it and logging in do not
        // belong to what is checked at the end. The log also still holds the events of the earlier
        // states.
        const size_t eventsBefore = events().size();
        Answers a{};
        a.loginMode = store->IsLoginMode();
        a.access = store->IsAccessAllowed();
        a.admin = store->IsAdministrator();
        // The password is wrong on purpose: a successful login would turn the state with nobody
        // logged in into another one before the remaining questions are asked.
        a.login = store->Login(QStringLiteral("Administrator"), QStringLiteral("wrong"));
        // A dialog, when one opens, is cancelled.
        Script cancel(
            {{[] { return qobject_cast<CLoginDialog*>(QApplication::activeModalWidget()) != nullptr; },
              [] {
                  qobject_cast<CLoginDialog*>(QApplication::activeModalWidget())->cancelButton()->click();
              }}});
        QString user = QStringLiteral("Administrator");
        a.loginDialog = store->LoginDialog(&user, nullptr, nullptr, nullptr);
        // The script finishes only if a dialog came up to be cancelled. This also shows that the
        // states answering 2 or 0 opened none.
        EXPECT_EQ(cancel.finished(), a.loginDialog == TEV_LOGIN_CANCELLED);
        // The three strings start with a known text, because a refused GetCurrentUser has to leave
        // the caller's variables as they were and not empty them.
        QString u = QStringLiteral("untouched"), f = u, g = u;
        a.currentUser = store->GetCurrentUser(&u, &f, &g);
        if (a.currentUser) {
            EXPECT_EQ(u, QStringLiteral("Administrator"));
            EXPECT_EQ(f, QStringLiteral("既定の管理者用ｱｶｳﾝﾄ"));
            EXPECT_EQ(g, QStringLiteral("Administrator"));
        } else {
            EXPECT_EQ(u + f + g, QStringLiteral("untoucheduntoucheduntouched"));
        }
        a.writeEvent = store->WriteEvent(QStringLiteral("probe"));
        // The object description is shared by all states, so tokens applied in an earlier one have
        // to be removed before they can be mistaken for new ones.
        secure->spec->applied.clear();
        a.applyRights = store->ApplyRights(secure->create().get());
        EXPECT_EQ(secure->spec->applied.empty(), !a.applyRights);
        // Logout comes last, because the questions about the current user and his rights need the
        // session it ends.
        a.logout = store->Logout();
        EXPECT_EQ(a, state.expected);
        // Login mode off: Login and LoginDialog check nothing and write nothing.
        if (std::string(state.name) == "login mode off") {
            // Only the probe may have been added. An event for Login or LoginDialog would appear
            // next to it and fail the comparison.
            const std::vector<QString> texts = eventTexts();
            EXPECT_THAT(std::vector<QString>(texts.begin() + long(eventsBefore), texts.end()),
                        ::testing::ElementsAre(QStringLiteral("probe")));
        }
    }
}

TEST_F(SecurityStoreTest, GroupFlagsMakeAdministratorsAndNobodyLoggedInUsesTheFirstGroup)
{
    struct Case {
        int flags;
        BOOL admin;
    };
    // The lowest bit makes the administrator: 257 is 256 + 1 and 1 is the bit alone, so both
    // qualify. 256 and 2 lack it, so neither does.
    const Case cases[] = {{257, TRUE}, {1, TRUE}, {256, FALSE}, {2, FALSE}};
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives each case its own user and group, as all the cases share one database.
        const QString name = QStringLiteral("user%1").arg(++n);
        addUser(name, name, QStringLiteral("pw"), addGroup(QStringLiteral("group%1").arg(n), c.flags));
        auto store = openStore(TRUE);
        ASSERT_EQ(store->Login(name, QStringLiteral("pw")), TEV_LOGIN_OK);
        EXPECT_EQ(store->IsAdministrator(), c.admin) << c.flags;
    }

    // Rights: the first group (Administrator) grants right 1, Guest does not.
    setRight(adminGroup, TRUE);
    setRight(guestGroup, FALSE);
    // "First" means the lowest ID, and the checks below prove something only if that is the
    // Administrator group. The two groups were given opposite rights to tell them apart.
    ASSERT_LT(adminGroup, guestGroup);
    auto store = openStore(FALSE);
    EXPECT_EQ(store->IsAdministrator(), TRUE);
    ASSERT_EQ(store->ApplyRights(secure->create().get()), TRUE);
    // All three tokens are handed over, although only the first one was set by this test.
    ASSERT_EQ(secure->spec->applied.size(), 3u);
    EXPECT_EQ(secure->spec->applied[0].bEnabled, TRUE);
    addUser(QStringLiteral("guest"), QStringLiteral("Guest User"), QStringLiteral("pw"), guestGroup);
    // The same store now switches to login mode, and with a guest logged in the rights come from
    // his group instead of the first one.
    store->SetLoginMode(TRUE);
    ASSERT_EQ(store->Login(QStringLiteral("guest"), QStringLiteral("pw")), TEV_LOGIN_OK);
    ASSERT_EQ(store->ApplyRights(secure->create().get()), TRUE);
    EXPECT_EQ(secure->spec->applied[0].bEnabled, FALSE);
}

TEST_F(SecurityStoreTest, EventsOfOpenLoginLogoutModeChangesAndRelease)
{
    addUser(QStringLiteral("tanaka"), QStringLiteral("田中 一郎"), QStringLiteral("pw"), guestGroup);
    // 20 three-byte characters: cut to the first 10 (30 bytes).
    const QString longName = QString(20, QChar(0x9234));
    addUser(QStringLiteral("suzuki"), longName, QStringLiteral("pw"), guestGroup);
    {
        // The store lives only in this block, because its release writes the shut-down event that
        // has to be in the log before it is read.
        auto store = openStore(FALSE);
        EXPECT_EQ(store->SetLoginMode(TRUE), TRUE);
        // Setting the mode that is already on succeeds but writes no event, so the expected list
        // holds a single entry for these two calls.
        EXPECT_EQ(store->SetLoginMode(TRUE), TRUE);
        EXPECT_EQ(store->Login(QStringLiteral("tanaka"), QStringLiteral("pw")), TEV_LOGIN_OK);
        // The password differs only in case and is refused. The session of tanaka goes on, which
        // is why the event of the failure carries his full name.
        EXPECT_EQ(store->Login(QStringLiteral("tanaka"), QStringLiteral("PW")), TEV_LOGIN_WRONG);
        // The new login takes over from the old one without a logout event in between.
        EXPECT_EQ(store->Login(QStringLiteral("suzuki"), QStringLiteral("pw")),
                  TEV_LOGIN_OK); // no logout first
        EXPECT_EQ(store->Logout(), TRUE);
        // With nobody logged in any more there is nothing to end, so the answer is FALSE and no
        // event is written.
        EXPECT_EQ(store->Logout(), FALSE);
        EXPECT_EQ(store->SetLoginMode(FALSE), TRUE);
    }
    const std::vector<Event> got = events();
    // Events outside a session have an empty user. The name of suzuki takes 60 bytes and is stored
    // as its first 10 characters, both at login and at logout.
    const std::vector<std::pair<QString, QString>> expected = {
        {{}, text(IDS_EVENT_INITIALIZE)},
        {{}, text(IDS_EVENT_LOGIN_MODE_RELEASED)}, // opened with security turned off
        {{}, text(IDS_EVENT_LOGIN_MODE_SET)},
        {QStringLiteral("田中 一郎"), text(IDS_EVENT_LOGIN)},
        {QStringLiteral("田中 一郎"), text(IDS_EVENT_LOGIN_FAILED_USER).arg(QStringLiteral("tanaka"))},
        {longName.left(10), text(IDS_EVENT_LOGIN)},
        {longName.left(10), text(IDS_EVENT_LOGOUT)},
        {{}, text(IDS_EVENT_LOGIN_MODE_RELEASED)},
        {{}, text(IDS_EVENT_SHUTDOWN)},
    };
    // Stops the test on a difference in length, because the loop below uses the index of one list
    // for the other.
    ASSERT_EQ(got.size(), expected.size());
    const QRegularExpression seconds(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].user, expected[i].first) << i;
        EXPECT_EQ(got[i].text, expected[i].second) << i;
        EXPECT_TRUE(seconds.match(got[i].when).hasMatch()) << got[i].when.toStdString();
    }
    // One text is compared literally. The other checks take both sides from the same table and
    // would not notice if it gave wrong or empty strings.
    EXPECT_EQ(text(IDS_EVENT_INITIALIZE), QStringLiteral("ｼｽﾃﾑの初期化"));
}

TEST_F(SecurityStoreTest, CredentialChecks)
{
    addUser(QStringLiteral("tanaka"), QStringLiteral("Tanaka"), QStringLiteral("pw"), guestGroup);
    addUser(QStringLiteral("gone"), QStringLiteral("Gone"), QStringLiteral("pw"), guestGroup, true);
    // No group has the ID 999, so this user has the right password but no group to take rights
    // from.
    addUser(QStringLiteral("orphan"), QStringLiteral("Orphan"), QStringLiteral("pw"), 999);
    struct Case {
        const char* user;
        QString password;
        int result;
    };
    // The user ID is found in any case, while the password has to match exactly, down to its case
    // and a trailing space. The last row has to be a success for tanaka, because the checks after
    // the loop rely on him being logged in.
    const Case cases[] = {
        {"ADMINISTRATOR", kAdminPassword, TEV_LOGIN_OK},
        {"administrator", kAdminPassword.toUpper(), TEV_LOGIN_WRONG},
        {"Administrator", kAdminPassword + QLatin1Char(' '), TEV_LOGIN_WRONG},
        {"gone", QStringLiteral("pw"), TEV_LOGIN_WRONG},   // disabled
        {"orphan", QStringLiteral("pw"), TEV_LOGIN_WRONG}, // no group
        {"nobody", QStringLiteral("pw"), TEV_LOGIN_WRONG},
        {"tanaka", QStringLiteral("pw"), TEV_LOGIN_OK},
    };
    // One store serves all cases without a logout, so each login runs on top of the session the
    // last success left behind.
    auto store = openStore(TRUE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        const size_t before = events().size();
        EXPECT_EQ(store->Login(QString::fromLatin1(c.user), c.password), c.result);
        // A success adds two events, the login and the note that it was decided offline. A refusal
        // adds one, which names the user ID as it was typed.
        const std::vector<QString> texts = eventTexts();
        // A login decided while the server is out of reach says so.
        const std::vector<QString> expected =
            c.result == TEV_LOGIN_OK ? std::vector<QString>{text(IDS_EVENT_LOGIN), text(IDS_EVENT_LOGIN_OFFLINE)}
                                     : std::vector<QString>{text(IDS_EVENT_LOGIN_FAILED_USER).arg(QString::fromLatin1(c.user))};
        EXPECT_EQ(std::vector<QString>(texts.begin() + long(before), texts.end()), expected);
    }
    // A failed login while someone is logged in changes neither the user nor his rights.
    setRight(guestGroup, FALSE);
    // The groups get opposite rights while the store is open with tanaka logged in. If the refused
    // login had moved the session to Administrator, the token applied below would be enabled.
    setRight(adminGroup, TRUE);
    EXPECT_EQ(store->Login(QStringLiteral("Administrator"), QStringLiteral("nope")), TEV_LOGIN_WRONG);
    QString user, full, group;
    ASSERT_EQ(store->GetCurrentUser(&user, &full, &group), TRUE);
    EXPECT_EQ(user, QStringLiteral("tanaka"));
    EXPECT_EQ(group, QStringLiteral("Guest"));
    EXPECT_EQ(store->IsAdministrator(), FALSE);
    ASSERT_EQ(store->ApplyRights(secure->create().get()), TRUE);
    EXPECT_EQ(secure->spec->applied[0].bEnabled, FALSE);
    // The failure is logged under the user who is still logged in, not under the one whose login
    // was tried.
    EXPECT_EQ(events().back().user, QStringLiteral("Tanaka"));
}

// Answers the login dialog once it is up: records what it showed, types and presses OK.
Script answerLogin(QString* shownUser, QString typedUser, QString typedPassword)
{
    // LoginDialog does not return while its dialog is open, so the answer has to be prepared
    // beforehand. The first function tells when the dialog is up and the second acts on it. The
    // typed texts are copied, but the string behind shownUser has to outlive the script.
    return Script({{[] { return qobject_cast<CLoginDialog*>(QApplication::activeModalWidget()) != nullptr; },
                    [=] {
                        auto* dlg = qobject_cast<CLoginDialog*>(QApplication::activeModalWidget());
                        *shownUser = dlg->userEdit()->text();
                        dlg->userEdit()->setText(typedUser);
                        dlg->passwordEdit()->setText(typedPassword);
                        dlg->okButton()->click();
                    }}});
}

TEST_F(SecurityStoreTest, LoginDialogProposesTheUserUnlessGlpAndReportsWhoLoggedIn)
{
    struct Case {
        BOOL glp;
        QString password;
        int result;
        QString shown, userAfter;
    };
    // A password of his own: the default one would ask for a new one first.
    addUser(QStringLiteral("tanaka"), QStringLiteral("Tanaka"), QStringLiteral("pw"), adminGroup);
    // The user passed in appears in the dialog only without GLP. After a successful login the
    // variable holds the one who logged in, and after a failed one it still holds "Proposed".
    const Case cases[] = {
        {FALSE, QStringLiteral("pw"), TEV_LOGIN_OK, QStringLiteral("Proposed"), QStringLiteral("tanaka")},
        {TRUE, QStringLiteral("pw"), TEV_LOGIN_OK, QString(), QStringLiteral("tanaka")},
        {TRUE, QStringLiteral("bad"), TEV_LOGIN_WRONG, QString(), QStringLiteral("Proposed")},
    };
    for (const Case& c : cases) {
        // A new store for each case, so that neither a session nor a user ID kept from the
        // previous dialog can influence what is shown.
        auto store = openStore(TRUE, c.glp);
        QString shown;
        QString user = QStringLiteral("Proposed");
        const QString caption = QStringLiteral("Orvexa");
        Script script = answerLogin(&shown, QStringLiteral("tanaka"), c.password);
        EXPECT_EQ(store->LoginDialog(&user, &caption, nullptr, nullptr), c.result);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(user, c.userAfter);
        EXPECT_EQ(store->IsAccessAllowed(), c.result == TEV_LOGIN_OK);
    }
}

TEST_F(SecurityStoreTest, AfterAWrongPasswordTheNextDialogKeepsTheUserIdAndAsksForThePassword)
{
    addUser(QStringLiteral("tanaka"), QStringLiteral("Tanaka"), QStringLiteral("pw"), guestGroup);
    auto store = openStore(TRUE, TRUE); // GLP: no user is proposed from an earlier session
    struct Shown {
        QString user, password;
        bool passwordFocused = false;
    };
    // Unlike answerLogin, this also records the password field and the focus, and it can cancel.
    // Everything is read before the fields are filled, since typing would destroy what the dialog
    // showed.
    auto answer = [](Shown* shown, const QString& user, const QString& password, bool ok) {
        return Script({{[] { return qobject_cast<CLoginDialog*>(QApplication::activeModalWidget()) != nullptr; },
                        [=] {
                            auto* dlg = qobject_cast<CLoginDialog*>(QApplication::activeModalWidget());
                            shown->user = dlg->userEdit()->text();
                            shown->password = dlg->passwordEdit()->text();
                            // The widget is asked of the dialog and not of the application, so the
                            // check works even if the window never becomes the active one.
                            shown->passwordFocused = dlg->focusWidget() == dlg->passwordEdit();
                            dlg->userEdit()->setText(user);
                            dlg->passwordEdit()->setText(password);
                            (ok ? dlg->okButton() : dlg->cancelButton())->click();
                        }}});
    };
    const struct {
        const char* name;
        QString user, password;
        bool ok;
        int result;
        QString shownUser;
        bool passwordFocused;
    } steps[] = {
        {"first try", QStringLiteral("tanaka"), QStringLiteral("bad"), true, TEV_LOGIN_WRONG, QString(), false},
        {"again", QStringLiteral("tanaka"), QStringLiteral("pw"), true, TEV_LOGIN_OK, QStringLiteral("tanaka"), true},
        {"after the login", QStringLiteral("tanaka"), QStringLiteral("bad"), true, TEV_LOGIN_WRONG, QString(), false},
        {"cancelled", QString(), QString(), false, TEV_LOGIN_CANCELLED, QStringLiteral("tanaka"), true},
        {"after the cancel", QStringLiteral("tanaka"), QStringLiteral("pw"), true, TEV_LOGIN_OK, QString(), false},
    };
    // All steps use the same store, because what one dialog shows depends on how the one before it
    // ended. The order of the steps therefore matters.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        Shown shown;
        QString user = QStringLiteral("Proposed");
        Script script = answer(&shown, step.user, step.password, step.ok);
        EXPECT_EQ(store->LoginDialog(&user, nullptr, nullptr, nullptr), step.result);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(shown.user, step.shownUser);
        // The password field starts empty each time, even when the user ID is carried over from a
        // refused attempt.
        EXPECT_TRUE(shown.password.isEmpty());
        EXPECT_EQ(shown.passwordFocused, step.passwordFocused);
    }
}

TEST_F(SecurityStoreTest, TheDefaultAdministratorPasswordMustBeReplacedAtLogin)
{
    addUser(QStringLiteral("tanaka"), QStringLiteral("Tanaka"), QStringLiteral("pw"), guestGroup);
    struct Case {
        const char* name;
        QString user, password;
        LONG changeResult; // what the server's change-password dialog answers (-1 changed)
        int result;
        std::vector<UINT> events;
    };
    // The case that changes the password has to come last, since the default one no longer works
    // afterwards. Cancelling ends a login that had already succeeded, so its events include a
    // logout and the result is a wrong login.
    const Case cases[] = {
        {"cancelled", QStringLiteral("Administrator"), kAdminPassword, 0, TEV_LOGIN_WRONG,
         {IDS_EVENT_LOGIN, IDS_EVENT_LOGIN_OFFLINE, IDS_EVENT_DEFAULT_PASSWORD_USED, IDS_EVENT_LOGOUT}},
        {"another password", QStringLiteral("tanaka"), QStringLiteral("pw"), 0, TEV_LOGIN_OK,
         {IDS_EVENT_LOGIN, IDS_EVENT_LOGIN_OFFLINE}},
        {"changed", QStringLiteral("Administrator"), kAdminPassword, -1, TEV_LOGIN_OK,
         {IDS_EVENT_LOGIN, IDS_EVENT_LOGIN_OFFLINE, IDS_EVENT_DEFAULT_PASSWORD_USED, IDS_EVENT_PASSWORD_CHANGED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        attest->script->changeDialogResult = c.changeResult;
        // The scripted control is shared by all cases, so its counter starts again at zero for
        // each.
        attest->script->changeDialogCalls = 0;
        auto store = openStore(TRUE);
        // Cleared after the store was opened, so only what LoginDialog reports is looked at.
        messages.clear();
        const size_t before = events().size();
        QString shown, user;
        Script script = answerLogin(&shown, c.user, c.password);
        EXPECT_EQ(store->LoginDialog(&user, nullptr, nullptr, nullptr), c.result);
        EXPECT_TRUE(script.finished());
        // More than two expected events means that the default password was used, and then the
        // change dialog has to come up exactly once. An ordinary login lists only two and must not
        // open it.
        EXPECT_EQ(attest->script->changeDialogCalls, c.events.size() > 2 ? 1 : 0);
        EXPECT_EQ(store->IsAccessAllowed(), c.result == TEV_LOGIN_OK ? TRUE : FALSE);
        // Besides the server's own notice that it is out of reach.
        EXPECT_EQ(messages.ids().contains(IDS_PASSWORD_NOT_CHANGED), c.result != TEV_LOGIN_OK);
        std::vector<QString> expected;
        // Only the event about the default password has a place for the user ID. The other texts
        // are taken unchanged.
        for (UINT id : c.events)
            expected.push_back(id == IDS_EVENT_DEFAULT_PASSWORD_USED ? text(id).arg(c.user) : text(id));
        const std::vector<QString> texts = eventTexts();
        EXPECT_EQ(std::vector<QString>(texts.begin() + long(before), texts.end()), expected);
    }
    // Once replaced, the default password opens nothing, not even while the server is away.
    auto store = openStore(TRUE);
    // The server is still out of reach here, so the refusal comes from the local table.
    EXPECT_EQ(store->Login(QStringLiteral("Administrator"), kAdminPassword), TEV_LOGIN_WRONG);
}

// The password that replaced the default one at login ends a lock: the server knows it, the local
// copy of the old one is gone; the old one does not.
TEST_F(SecurityStoreTest, ThePasswordThatReplacedTheDefaultOneEndsALock)
{
    const QString replaced = QStringLiteral("Replaced#1");
    // The fixture starts with the server out of reach. Here it has to answer, because it alone
    // knows the new password.
    attest->script->reachable = true;
    attest->script->users = {
        {QStringLiteral("Administrator"), QStringLiteral("Administrator"), kAdminPassword, true}};
    attest->script->changeDialogResult = -1;
    auto store = openStore(TRUE);
    QString shown, user;
    {
        // The script lives only in this block, so it is gone before the one for the lock is set
        // up.
        Script login = answerLogin(&shown, QStringLiteral("Administrator"), kAdminPassword);
        ASSERT_EQ(store->LoginDialog(&user, nullptr, nullptr, nullptr), TEV_LOGIN_OK);
        ASSERT_TRUE(login.finished());
    }
    ASSERT_EQ(attest->script->changeDialogCalls, 1);
    // The scripted change dialog only reports success, so the test changes the password on the
    // server side itself.
    attest->script->find(QStringLiteral("Administrator"))->password = replaced; // what the dialog did
    messages.clear();
    bool oldRefused = false, endedByNewPassword = false;
    Script unlock({{[] { return qobject_cast<CLockDialog*>(QApplication::activeModalWidget()) != nullptr; },
                    [&] {
                        auto* lock = qobject_cast<CLockDialog*>(QApplication::activeModalWidget());
                        lock->passwordEdit()->setText(kAdminPassword);
                        lock->okButton()->click();
                        // A lock still visible after OK has refused the password. The result is
                        // kept in a variable and checked once ConfirmUser has returned.
                        oldRefused = lock->isVisible();
                        lock->passwordEdit()->setText(replaced);
                        lock->okButton()->click();
                        endedByNewPassword = !lock->isVisible();
                        if (!endedByNewPassword)
                            lock->done(QDialog::Rejected); // lets the test go on to report it
                    }}});
    // Does not return before the lock has ended, so everything that happens to the lock is done by
    // the script above.
    EXPECT_EQ(store->ConfirmUser(QStringLiteral("Locked"), nullptr, nullptr), 0);
    EXPECT_TRUE(unlock.finished());
    EXPECT_TRUE(oldRefused);
    EXPECT_TRUE(endedByNewPassword);
    // The old password: the server's refusal in its words, then the lock's own message.
    ASSERT_EQ(messages.ids(), (QList<UINT>{0, IDS_INVALID_PASSWORD}));
    EXPECT_EQ(messages.messages()[0].text, attest->script->errorText);
    const std::vector<QString> texts = eventTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), text(IDS_EVENT_UNLOCKED));
}

TEST_F(SecurityStoreTest, ApplyRightsHandsTheGroupsTokensToTheObject)
{
    // Only the first right is turned off. The second keeps what creation stored for the
    // Administrator group, so the two must come out different below.
    setRight(adminGroup, FALSE);
    auto store = openStore(TRUE);
    ASSERT_EQ(store->Login(QStringLiteral("Administrator"), kAdminPassword), TEV_LOGIN_OK);
    ASSERT_EQ(store->ApplyRights(secure->create().get()), TRUE);
    ASSERT_EQ(secure->spec->applied.size(), 3u);
    EXPECT_STREQ(secure->spec->applied[1].szName, "Right 2");
    EXPECT_EQ(secure->spec->applied[0].bEnabled, FALSE);
    EXPECT_EQ(secure->spec->applied[1].bEnabled, TRUE);
    // Without an object, or with one that has no rights to offer, the answer is FALSE even though
    // an administrator is logged in.
    EXPECT_EQ(store->ApplyRights(nullptr), FALSE);
    secure->spec->tokens.clear(); // no rights to read
    EXPECT_EQ(store->ApplyRights(secure->create().get()), FALSE);
}

TEST_F(SecurityStoreTest, ConfirmUserLocksUntilTheRightPassword)
{
    addUser(QStringLiteral("tanaka"), QStringLiteral("Tanaka"), QStringLiteral("pw"), guestGroup);
    addUser(QStringLiteral("gone"), QStringLiteral("Gone"), QStringLiteral("pw"), guestGroup, true);
    struct Case {
        bool loggedIn;
        std::vector<std::pair<QString, QString>> attempts; // user (typed when editable), password
    };
    // In each row the last attempt is the right one and all before it are refused, which the
    // checks below count on. A running session can be unlocked only with its own user's password,
    // so even that of Administrator is refused. With nobody logged in, any enabled user can end
    // the lock.
    const Case cases[] = {
        {true, {{{}, QStringLiteral("PW")}, {{}, kAdminPassword}, {{}, QStringLiteral("pw")}}},
        {false,
         {{QStringLiteral("gone"), QStringLiteral("pw")},
          {QStringLiteral("tanaka"), QStringLiteral("x")},
          {QStringLiteral("TANAKA"), QStringLiteral("pw")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loggedIn);
        auto store = openStore(TRUE);
        if (c.loggedIn) {
            ASSERT_EQ(store->Login(QStringLiteral("tanaka"), QStringLiteral("pw")), TEV_LOGIN_OK);
        }
        messages.clear();
        // Counted after the login, so the expected list can start with the event of the lock
        // itself.
        const size_t eventsBefore = events().size();
        size_t tried = 0;
        Script script(
            {{[] { return qobject_cast<CLockDialog*>(QApplication::activeModalWidget()) != nullptr; },
              [&] {
                  auto* lock = qobject_cast<CLockDialog*>(QApplication::activeModalWidget());
                  EXPECT_EQ(store->IsConfirmDialogActive(), TRUE);
                  EXPECT_EQ(lock->windowTitle(), QStringLiteral("Locked"));
                  EXPECT_EQ(lock->userEdit()->isReadOnly(), c.loggedIn);
                  EXPECT_EQ(lock->userEdit()->text(), c.loggedIn ? QStringLiteral("tanaka") : QString());
                  for (const auto& [user, password] : c.attempts) {
                      // Text set by code gets into a read-only field too, so the user is typed
                      // only where a person could type it.
                      if (!c.loggedIn)
                          lock->userEdit()->setText(user);
                      lock->passwordEdit()->setText(password);
                      lock->okButton()->click();
                      ++tried;
                      // The lock has to survive each refused attempt. Whether the last one ended
                      // it shows in ConfirmUser returning.
                      if (tried < c.attempts.size()) {
                          EXPECT_TRUE(lock->isVisible());
                      }
                  }
              }}});
        EXPECT_EQ(store->ConfirmUser(QStringLiteral("Locked"), nullptr, nullptr), 0);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(tried, c.attempts.size());
        EXPECT_EQ(store->IsConfirmDialogActive(), FALSE);
        // Two of the three attempts are refused, with one message each, and the successful one is
        // silent.
        EXPECT_EQ(messages.ids(), QList<UINT>(2, IDS_INVALID_PASSWORD));
        EXPECT_EQ(store->IsAccessAllowed(), c.loggedIn ? TRUE : FALSE); // nobody logged in by the lock
        // The lock, each refused attempt with the user ID typed, and the end of the lock.
        std::vector<QString> expected{text(IDS_EVENT_LOCKED)};
        // Runs over all attempts but the last, so for three attempts it takes 0 and 1. In a
        // running session the event names the logged-in user, as nothing else could be typed.
        for (size_t i = 0; i + 1 < c.attempts.size(); ++i)
            expected.push_back(text(IDS_EVENT_UNLOCK_FAILED)
                                   .arg(c.loggedIn ? QStringLiteral("tanaka") : c.attempts[i].first));
        expected.push_back(text(IDS_EVENT_UNLOCKED));
        const std::vector<QString> texts = eventTexts();
        EXPECT_EQ(std::vector<QString>(texts.begin() + long(eventsBefore), texts.end()), expected);
        // What was typed as a password must not end up in the log. The check for "pw" ignores
        // case, so it covers the refused "PW" as well.
        for (size_t i = eventsBefore; i < texts.size(); ++i)
            EXPECT_FALSE(texts[i].contains(QStringLiteral("pw"), Qt::CaseInsensitive) ||
                         texts[i].contains(kAdminPassword)) << texts[i].toStdString();
    }
}

TEST_F(SecurityStoreTest, AFileThatDoesNotOpenIsLeftAloneAndReported)
{
    // A well-formed key that belongs to no database here, which separates a wrong key from an
    // unreadable key file.
    QByteArray otherKey = generateDatabaseKey();
    struct Case {
        const char* name;
        // Damages the database or its key file at the given path. The text is what the error
        // description has to contain, and null means that no error may be reported at all.
        std::function<void(const QString&)> spoil;
        OpenFailure failure;
        const char* inText;
    };
    // Only a database missing together with its key goes unreported. A wrong key and a damaged
    // file give the same failure.
    const Case cases[] = {
        {"missing",
         [](const QString& p) {
             QFile::remove(p);
             QFile::remove(databaseKeyFilePath(p));
         },
         OpenFailure::Missing, nullptr},
        {"key file missing", [](const QString& p) { QFile::remove(databaseKeyFilePath(p)); },
         OpenFailure::KeyFileMissing, "key file"},
        {"wrong key",
         [&](const QString& p) {
             // The old key file is removed first, so that the new one is written to a free path.
             QFile::remove(databaseKeyFilePath(p));
             ASSERT_TRUE(writeNewKeyFile(databaseKeyFilePath(p), otherKey));
         },
         OpenFailure::WrongKeyOrDamaged, "damaged"},
        {"key file garbage",
         [](const QString& p) {
             QFile key(databaseKeyFilePath(p));
             ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
             key.write("not a key");
         },
         OpenFailure::KeyFileInvalid, "key file"},
        {"read-only", [](const QString& p) { QFile::setPermissions(p, QFile::ReadOwner | QFile::ReadGroup); },
         OpenFailure::ReadOnly, "read-only"},
        {"damaged",
         [](const QString& p) {
             QFile f(p);
             // ReadWrite does not truncate, so only the first 4096 bytes are overwritten and
             // whatever follows stays as it was.
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.seek(0);
             f.write(QByteArray(4096, 'X'));
         },
         OpenFailure::WrongKeyOrDamaged, "damaged"},
        {"cut to one byte", [](const QString& p) { ASSERT_TRUE(QFile::resize(p, 1)); },
         OpenFailure::WrongKeyOrDamaged, "damaged"},
        {"key file readable by others",
         [](const QString& p) {
             // Read and write for the owner make 6, and read for the group and for others makes 4
             // each, which is the 0644 the description has to show.
             ASSERT_TRUE(QFile::setPermissions(databaseKeyFilePath(p), QFile::ReadOwner | QFile::WriteOwner |
                                                                            QFile::ReadGroup | QFile::ReadOther));
         },
         OpenFailure::KeyFileInvalid, "other users (permissions 0644)"},
    };
    // The good bytes are read once before anything is spoiled, and the key is copied to a second
    // name for the same purpose.
    const QByteArray pristine = [this] {
        QFile f(dbPath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QFile::copy(databaseKeyFilePath(dbPath()), dbPath(QStringLiteral("keep.key")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the good database and key.
        QFile::remove(dbPath());
        // QFile::copy does not overwrite, so a key left by the previous case would stay in place
        // if it were not removed here.
        QFile::remove(databaseKeyFilePath(dbPath()));
        {
            // The file is closed at the end of this block, which puts the bytes on disk before the
            // case spoils them.
            QFile f(dbPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(pristine);
        }
        QFile::copy(dbPath(QStringLiteral("keep.key")), databaseKeyFilePath(dbPath()));
        c.spoil(dbPath());
        // Read after the spoiling, because the store has to leave the file as it found it, not as
        // it once was. A missing file leaves this empty.
        QByteArray before;
        if (QFile f(dbPath()); f.open(QIODevice::ReadOnly))
            before = f.readAll();

        ComPtr<CSecurityStore> store(new CSecurityStore);
        // Error information stays set until it is taken or cleared, so one left from earlier could
        // pass for a report by this Open.
        ClearErrorInfo();
        EXPECT_EQ(store->Open(TRUE, dbPath(), FALSE, nullptr), FALSE);
        EXPECT_EQ(store->lastOpenFailure(), c.failure);
        ErrorInfo info;
        const bool reported = GetErrorInfo(info);
        EXPECT_EQ(reported, c.inText != nullptr);
        if (c.inText) {
            // The description names the database even when the trouble lies in its key file.
            EXPECT_TRUE(info.description.contains(dbPath())) << info.description.toStdString();
            EXPECT_TRUE(info.description.contains(QLatin1String(c.inText))) << info.description.toStdString();
        }
        // Not open: as the closed store answers.
        EXPECT_EQ(store->IsLoginMode(), TRUE);
        EXPECT_EQ(store->IsAccessAllowed(), FALSE);
        // The password is right, so the answer shows that the state of the store is checked before
        // the credentials.
        EXPECT_EQ(store->Login(QStringLiteral("Administrator"), kAdminPassword), TEV_LOGIN_NOT_OPEN);
        EXPECT_EQ(store->WriteEvent(QStringLiteral("x")), FALSE);
        // With no database no password could be checked, so a lock would never end. If one
        // appears, the script reports it and closes it, which keeps the test from hanging.
        Script noLock({{[] { return qobject_cast<CLockDialog*>(QApplication::activeModalWidget()) != nullptr; },
                        [] {
                            ADD_FAILURE() << "a lock that nothing can end";
                            qobject_cast<CLockDialog*>(QApplication::activeModalWidget())->done(0);
                        }}});
        EXPECT_EQ(store->ConfirmUser(QStringLiteral("Locked"), nullptr, nullptr), 0);
        // Released before the file is read again, because the release of an open store writes an
        // event and this one must write nothing.
        store.reset();
        if (QFile f(dbPath()); f.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(f.readAll(), before); // untouched, no shut-down event either
        }
        // Gives the write permission back after the read-only case.
        QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
    }
}

TEST_F(SecurityStoreTest, NameLookupsOfTheAdministrationPages)
{
    addUser(QStringLiteral("tanaka"), QStringLiteral("Tanaka Ichiro"), QStringLiteral("pw"), guestGroup);
    // Never opened, so each lookup has to answer FALSE even for names that exist in the database.
    ComPtr<CSecurityStore> closed(new CSecurityStore);
    auto store = openStore(FALSE);
    struct Case {
        BOOL (CSecurityStore::*lookup)(const QString&) const;
        const char* name;
        BOOL found;
    };
    // Group names and user IDs are found in any case, but a full name has to match exactly.
    // "Guests" and "tanak" show that a longer or shorter name is not enough.
    const Case cases[] = {
        {&CSecurityStore::GroupExists, "guest", TRUE},
        {&CSecurityStore::GroupExists, "Guests", FALSE},
        {&CSecurityStore::UserExists, "TANAKA", TRUE},
        {&CSecurityStore::UserExists, "tanak", FALSE},
        {&CSecurityStore::FullNameExists, "Tanaka Ichiro", TRUE},
        {&CSecurityStore::FullNameExists, "tanaka ichiro", FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(((*store).*c.lookup)(QString::fromLatin1(c.name)), c.found) << c.name;
        EXPECT_EQ(((*closed).*c.lookup)(QString::fromLatin1(c.name)), FALSE) << c.name;
    }
    // The second argument chooses what to look for, a directory with TRUE and a file with FALSE. A
    // path of the other kind counts as not there.
    EXPECT_EQ(PathExists(env().homeDir(), TRUE), TRUE);
    EXPECT_EQ(PathExists(env().homeDir(), FALSE), FALSE);
    EXPECT_EQ(PathExists(dbPath(), FALSE), TRUE);
    EXPECT_EQ(PathExists(dbPath(), TRUE), FALSE);
    EXPECT_EQ(PathExists(dbPath(QStringLiteral("none")), FALSE), FALSE);
}

TEST_F(SecurityStoreTest, AFailedEventWriteAnswersZero)
{
    auto store = openStore(FALSE);
    EXPECT_EQ(store->WriteEvent(QStringLiteral("before")), TRUE);
    // The table is dropped through the store's own connection, so the next write has nowhere to
    // go. The store has to answer FALSE and stay usable.
    store->database()->exec(R"(DROP TABLE "EventLog")");
    EXPECT_EQ(store->WriteEvent(QStringLiteral("after")), FALSE);
    EXPECT_EQ(store->IsAccessAllowed(), TRUE);
}

TEST_F(SecurityStoreTest, CreatedFromItsRegisteredServerAndKeepsTheLimsConnection)
{
    const QString library = Testing::buildLibDir() + QStringLiteral("/libsecuritystore.so");
    void* handle = ::dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    auto reg = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer"));
    ASSERT_TRUE(reg);
    // CoCreateInstance finds the library through the registry, so the registration has to come
    // first.
    ASSERT_EQ(reg(), S_OK);
    {
        // The object's code lives in the loaded library, so this block makes sure it is released
        // before dlclose. The release also writes the shut-down event that is checked next.
        ComPtr<ITEVSecurityStore> store;
        ASSERT_EQ(CoCreateInstance(CLSID_SecurityStore, store), S_OK);
        ILIMSConnection* l = lims.get();
        EXPECT_EQ(store->Open(TRUE, dbPath(), TRUE, &l), TRUE);
        EXPECT_EQ(store->Login(QStringLiteral("Administrator"), kAdminPassword), TEV_LOGIN_OK);
        EXPECT_EQ(store->IsAdministrator(), TRUE);
    }
    EXPECT_EQ(eventTexts().back(), text(IDS_EVENT_SHUTDOWN));
    ComPtr<CSecurityStore> local = openStore(FALSE);
    // The connection is asked of a store created directly, because the variable above has only the
    // interface type. The store has to keep the very object it was given.
    EXPECT_EQ(local->limsConnection(), lims.get());
    ::dlclose(handle);
}

} // namespace
