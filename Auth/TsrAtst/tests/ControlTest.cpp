// The authentication control on both kinds of database: connection, logins and lockouts, users,
// password rules, and what the database keeps of passwords.
#include "AttestTestSupport.h"

#include "Security/SqlCipher/KeyFile.h"

#include "Platform/Com/Activation.h"
#include "Platform/Registry/Registry.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <dlfcn.h>

using namespace AttestTest;
using Attest::PasswordPolicy;

namespace {

// Adds nothing to the fixture; it gives the suite its name, and each TEST_P below runs once per
// engine.
class ControlTest : public AttestFixture {};

INSTANTIATE_TEST_SUITE_P(Kinds, ControlTest, ::testing::Values(Engine::File, Engine::Server), engineName);

// Takes the control the way a client would, by registering the built library and asking for the
// ProgID. One control and one sink then go through the steps, so the expected event counts are
// running totals.
TEST_P(ControlTest, CreatedByProgIdDeliversEventsAndRefusesTheThirdKind)
{
    const QString library = Testing::buildLibDir() + QStringLiteral("/libtsratst.so");
    // RTLD_NOW resolves the library's functions at load, so a missing one fails here with
    // dlerror's text and not in the middle of a later call.
    void* handle = ::dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    auto reg = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer"));
    ASSERT_TRUE(reg);
    ASSERT_EQ(reg(), S_OK);

    ComPtr<ITsrAttestCtrl> c;
    ASSERT_EQ(CoCreateInstanceByProgID(QStringLiteral("TsrAtst.TsrAttestCtrl"), ITsrAttestCtrl::iid, c.putVoid()), S_OK);
    ASSERT_TRUE(c);
    Attached attached(c.get());
    // A value outside the enumeration is refused by the setter itself, whereas DBK_ORACLE shows up
    // as TSR_E_KIND when the control is told to connect.
    EXPECT_EQ(c->put_Db_Kind(TxDB_KIND(3)), E_INVALIDARG);

    // The policy's values are, in order: minimum length, whether simple passwords are refused,
    // whether earlier ones may be reused, validity in days, and failures until a lockout. At 31
    // days the administrator's password is past the 30 allowed.
    setPolicy({8, true, false, 30, 5});
    agePassword(QStringLiteral("Admin"), 31);
    struct Step {
        TxDB_KIND kind; // the test's own kind, or DBK_ORACLE
        const char* password;
        LONG result, code;
        // The expired but correct password logs in and raises the time limit event, the wrong one
        // raises the login error, and the login without a connection raises neither, so both
        // counts stay at 1.
        int timeLimitEvents, loginErrorEvents;
    } const steps[] = {
        {DBK_ACCESS, kAdminPassword, -1, 0, 1, 0},
        {DBK_ACCESS, "wrong-1", 0, TSR_E_LOGIN, 1, 1},
        {DBK_ORACLE, kAdminPassword, 0, TSR_E_NOT_CONNECTED, 1, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.password);
        // Each step starts from good settings and a new connection. In the first two steps
        // DBK_ACCESS merely means the engine of this run, since the loop compares kind with
        // DBK_ORACLE alone.
        configure(c.get());
        if (s.kind == DBK_ORACLE) {
            c->put_Db_Kind(DBK_ORACLE);
            c->put_Connected(VARIANT_TRUE);
            // The connection configure() had just made must be gone too: a failed attempt may not
            // leave the control working on the old database.
            EXPECT_FALSE(connected(c.get()));
            EXPECT_EQ(errorCode(c.get()), TSR_E_KIND);
            EXPECT_TRUE(errorString(c.get()).contains(QStringLiteral("not available")));
        }
        LONG r = 7;
        // Called directly because the fixture's login() goes to its own control, not to the one
        // created by ProgID.
        c->UserLogin(bstr(QStringLiteral("Admin")).get(), bstr(QString::fromLatin1(s.password)).get(), &r);
        EXPECT_EQ(r, s.result);
        EXPECT_EQ(errorCode(c.get()), s.code);
        EXPECT_EQ(attached.sink->count(DISPID_TSR_ONTIMELIMITEXCEED), s.timeLimitEvents);
        EXPECT_EQ(attached.sink->count(DISPID_TSR_ONUSERLOGINERROR), s.loginErrorEvents);
    }
    // Every failure also arrives as OnError with its code and text.
    ASSERT_FALSE(attached.sink->events.empty());
    const auto& last = attached.sink->events.back();
    EXPECT_EQ(last.id, DISPID_TSR_ONERROR);
    EXPECT_EQ(last.number, TSR_E_NOT_CONNECTED);
    EXPECT_EQ(last.message, errorString(c.get()));
    // configure() left ShowErrorMessage off, so the failures above may reach the caller as events
    // and codes but not as boxes.
    EXPECT_TRUE(messages.messages().isEmpty());
    c.reset();
}

// Each case takes a control with good settings, breaks one thing and connects again. The error
// must name what could not be reached, and the control must then refuse logins.
TEST_P(ControlTest, ConnectedReportsFailuresByNameWithoutThePassword)
{
    const bool file = GetParam() == Engine::File;
    struct Case {
        const char* what;
        std::function<void(ITsrAttestCtrl*)> spoil; // applied after the good settings
        // These change the surroundings of the control and put them back; an empty function is
        // skipped.
        std::function<void()> before, after;
        QString named; // what the error text must name
    };
    std::vector<Case> cases;
    const QString missing = QDir(env().homeDir()).absoluteFilePath(QStringLiteral("none.db"));
    const QString other = QDir(env().homeDir()).absoluteFilePath(QStringLiteral("other.db"));
    // The two kinds fail in different ways, so each run builds its own list. The lambdas capture
    // locals by reference, which is sound because the list is used within this test.
    if (file) {
        cases.push_back({"missing file", [&](ITsrAttestCtrl* c) { c->put_DataSource(bstr(missing).get()); }, {}, {}, missing});
        cases.push_back({"key of another database",
                         [&](ITsrAttestCtrl* c) { c->put_DataSource(bstr(other).get()); },
                         [&] {
                             // The file exists, but its key file holds another key.
                             QFile::copy(filePath, other);
                             // Copying the database leaves its key file behind, so one is written
                             // beside the copy with a freshly generated key, which cannot open it.
                             Security::writeNewKeyFile(Attest::keyFilePathFor(other), Security::generateDatabaseKey());
                         },
                         {}, other});
    } else {
        const QString host = cluster->socketFolder();
        cases.push_back({"wrong password", [](ITsrAttestCtrl* c) { c->put_DBPassword(bstr(QStringLiteral("Not-It-42")).get()); },
                         {}, {}, host});
        cases.push_back({"unknown database", [](ITsrAttestCtrl* c) { c->put_Catalog(bstr(QStringLiteral("nowhere")).get()); },
                         {}, {}, QStringLiteral("nowhere")});
        // The cluster is shared with the other tests of the program, so it must be running again
        // before this case ends. The expected name is the socket folder, because no database was
        // reached.
        cases.push_back({"stopped server", [](ITsrAttestCtrl*) {}, [this] { ASSERT_TRUE(cluster->stop()); },
                         [this] { ASSERT_TRUE(cluster->start()); }, host});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before)
            c.before();
        // Made after before(), so with the server stopped even the connection attempt inside
        // configure() meets the failure.
        ComPtr<ITsrAttestCtrl> ctrl = newControl();
        configure(ctrl.get());
        c.spoil(ctrl.get());
        ctrl->put_Connected(VARIANT_TRUE);
        // The state is read while the failure still stands, then the surroundings are restored,
        // and the checks come last.
        const bool isConnected = connected(ctrl.get());
        const LONG code = errorCode(ctrl.get());
        const QString text = errorString(ctrl.get());
        if (c.after)
            c.after();
        EXPECT_FALSE(isConnected);
        EXPECT_EQ(code, TSR_E_CONNECT);
        EXPECT_TRUE(text.contains(c.named)) << text.toStdString();
        // Neither the real password nor the wrong one just tried may appear in a text that users
        // see and pass on.
        if (!file) {
            EXPECT_FALSE(text.contains(cluster->password()));
            EXPECT_FALSE(text.contains(QStringLiteral("Not-It-42")));
        }
        LONG r = 7;
        // The refused login replaces TSR_E_CONNECT with its own code, so errorCode() describes the
        // latest call and not the first failure.
        ctrl->UserLogin(bstr(QStringLiteral("Admin")).get(), bstr(QString::fromLatin1(kAdminPassword)).get(), &r);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(errorCode(ctrl.get()), TSR_E_NOT_CONNECTED);
    }
    EXPECT_TRUE(messages.messages().isEmpty());

    // With the control's own boxes on, a failure shows one; good settings connect again, and
    // writing FALSE closes.
    ComPtr<ITsrAttestCtrl> shown = newControl();
    configure(shown.get(), true);
    ASSERT_TRUE(connected(shown.get()));
    // Serves both kinds: as a database file that does not exist, or as a socket folder in which no
    // server listens.
    shown->put_DataSource(bstr(QStringLiteral("/nonexistent/x")).get());
    shown->put_Connected(VARIANT_TRUE);
    EXPECT_FALSE(connected(shown.get()));
    // Exactly one box, although this control also connected successfully before; the ASSERT also
    // guards the index on the next line.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, errorString(shown.get()));
    // Failures of other controls leave the fixture's control connected. In the server run that
    // holds even though the server was stopped and started in between.
    EXPECT_TRUE(connected(control.get()));
    control->put_Connected(VARIANT_FALSE);
    EXPECT_FALSE(connected(control.get()));
    // Closing on request is not a failure, so no error code remains.
    EXPECT_EQ(errorCode(), 0);
}

TEST_P(ControlTest, LoginsLockUsersAndTheComputerAndSuccessResetsTheCounts)
{
    // The limit of 3 applies to a user's failures and to those of the computer, which are counted
    // separately.
    setPolicy({8, true, false, 90, 3});
    ASSERT_EQ(addUser(QStringLiteral("bob"), QStringLiteral("Bob B."), QStringLiteral("Bob-pass1")), -1);
    ASSERT_EQ(addUser(QStringLiteral("alice"), QStringLiteral("Alice A."), QStringLiteral("Alice-pass1")), -1);
    ASSERT_EQ(addUser(QStringLiteral("dora"), QStringLiteral("Dora D."), QStringLiteral("Dora-pass1")), -1);
    LONG r = 0;
    // userKey() still holds the user added last, so this deletes dora, whose correct password must
    // then be refused below.
    control->DelUser(userKey(), bstr(QStringLiteral("left")).get(), &r);
    ASSERT_EQ(r, -1);
    Attached attached(control.get());

    const QString computer = Attest::thisComputerName();
    // The steps build on each other, so their order matters. One failure of bob and one of ghost
    // bring the computer to 2, and bob's success clears that; otherwise his next wrong password
    // would already be the third. His three failures in a row then lock both him and the computer.
    // While both are locked bob is told about his own lock, and alice about the computer's.
    struct Step {
        const char* user;
        const char* password;
        LONG result, code;
        // Runs after the step's checks and prepares the next one. Releasing the computer leaves
        // bob locked, which shows that the two locks are lifted separately.
        std::function<void()> then = {};
    } const steps[] = {
        {"bob", "Bob-pass1", -1, 0},
        {"BOB", "Bob-pass1", -1, 0}, // names regardless of case
        {"bob", "wrong-one", 0, TSR_E_LOGIN},
        {"ghost", "Bob-pass1", 0, TSR_E_LOGIN},
        {"bob", "Bob-pass1", -1, 0},            // resets both counts
        {"dora", "Dora-pass1", 0, TSR_E_LOGIN}, // deleted
        {"bob", "Bob-pass1", -1, 0},
        {"bob", "wrong-one", 0, TSR_E_LOGIN},
        {"bob", "wrong-two", 0, TSR_E_LOGIN},
        {"bob", "wrong-three", 0, TSR_E_USER_LOCKED},
        {"bob", "Bob-pass1", 0, TSR_E_USER_LOCKED}, // even with the right password
        // The same three failures reached the computer's limit too.
        {"alice", "Alice-pass1", 0, TSR_E_COMPUTER_LOCKED,
         [&] { ASSERT_TRUE(Attest::releaseComputer(*admin, computer)); }},
        {"alice", "Alice-pass1", -1, 0},
        {"bob", "Bob-pass1", 0, TSR_E_USER_LOCKED, [&] { ASSERT_TRUE(Attest::releaseUser(*admin, QStringLiteral("bob"))); }},
        {"bob", "Bob-pass1", -1, 0},
        // Unknown names count against the computer alone.
        {"nobody1", "x", 0, TSR_E_LOGIN},
        {"nobody2", "x", 0, TSR_E_LOGIN},
        {"nobody3", "x", 0, TSR_E_COMPUTER_LOCKED},
        {"bob", "Bob-pass1", 0, TSR_E_COMPUTER_LOCKED},
    };
    // Holds the text of the first TSR_E_LOGIN refusal for comparison with the later ones: a
    // difference would tell a stranger which names exist.
    QString wrongText;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.user) + " / " + s.password);
        EXPECT_EQ(login(QString::fromLatin1(s.user), QString::fromLatin1(s.password)), s.result);
        EXPECT_EQ(errorCode(), s.code);
        if (s.code == TSR_E_LOGIN) {
            // Unknown, wrong and deleted read alike.
            if (wrongText.isEmpty())
                wrongText = errorString();
            EXPECT_EQ(errorString(), wrongText);
        }
        if (s.then)
            s.then();
    }
    // One for each step that ends in TSR_E_COMPUTER_LOCKED: alice's first attempt, nobody3 and
    // bob's last. The steps that report a locked user add none.
    EXPECT_EQ(attached.sink->count(DISPID_TSR_ONPCLOGINERROR), 3);
    EXPECT_EQ(attached.sink->count(DISPID_TSR_ONTIMELIMITEXCEED), 0);
    Platform::Com::Variant name;
    control->get_LoginName(&name);
    EXPECT_EQ(str(name), QStringLiteral("bob")); // the last accepted login, as stored
    EXPECT_TRUE(messages.messages().isEmpty());
}

// The password is never changed here, so the ages add up over the cases: 0, 29, 31 and 431 days.
// An expired password still logs in; the event is the sole sign of it.
TEST_P(ControlTest, TimeLimitEventFiresDuringTheLoginOnlyPastTheValidity)
{
    ASSERT_EQ(addUser(QStringLiteral("old"), QStringLiteral("O"), QStringLiteral("Old-pass1")), -1);
    Attached attached(control.get());
    struct Case {
        int validityDays, ageDays;
        int events;
    } const cases[] = {
        {30, 0, 0},
        {30, 29, 0},
        {30, 2, 1}, // 31 days old by now
        {0, 400, 0}, // 0: passwords never expire
    };
    // The sink keeps its events between cases, so the expected total runs 0, 0, 1, 1.
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.validityDays);
        setPolicy({8, true, false, c.validityDays, 5});
        agePassword(QStringLiteral("old"), c.ageDays);
        // Events are delivered synchronously: by the time UserLogin returns, the sink has it.
        EXPECT_EQ(login(QStringLiteral("old"), QStringLiteral("Old-pass1")), -1);
        expected += c.events;
        EXPECT_EQ(attached.sink->count(DISPID_TSR_ONTIMELIMITEXCEED), expected);
    }
}

TEST_P(ControlTest, UsersAreFoundEnumeratedChangedDisabledAndRevived)
{
    ASSERT_EQ(addUser(QStringLiteral("carol"), QStringLiteral("Carol C."), QStringLiteral("Carol-pw1")), -1);
    // Taken at once, because the next addUser() makes dave the current user and userKey() would
    // return his key.
    const LONG carol = userKey();
    ASSERT_EQ(addUser(QStringLiteral("dave"), QStringLiteral("Dave D."), QStringLiteral("Dave-pw12")), -1);
    const LONG dave = userKey();
    EXPECT_GT(dave, carol);
    LONG r = 0;

    // Names are compared without regard to case, hence CAROL and admin are duplicates. A tab is
    // refused as it separates the names in the list EnumUserWithDelete returns.
    struct Refusal {
        const char* name;
        LONG code;
    } const refusals[] = {{"CAROL", TSR_E_DUPLICATE_NAME}, {"admin", TSR_E_DUPLICATE_NAME}, {"", TSR_E_INVALID},
                          {"tab\there", TSR_E_INVALID}};
    for (const Refusal& f : refusals) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(addUser(QString::fromLatin1(f.name), QStringLiteral("x"), QStringLiteral("Some-pw12")), 0);
        EXPECT_EQ(errorCode(), f.code);
    }

    // Deleting marks the row and stores the reason instead of removing it, so the user can still
    // be found with his old key and revived.
    control->DelUser(carol, bstr(QStringLiteral("moved away")).get(), &r);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(column("SELECT last_reason FROM users WHERE name_key = ?", QStringLiteral("carol")), QStringLiteral("moved away"));
    EXPECT_EQ(getUser(QStringLiteral("carol")), 0);
    EXPECT_EQ(errorCode(), TSR_E_NO_USER);
    ASSERT_EQ(getUser(QStringLiteral("Carol"), true), -1);
    EXPECT_EQ(userKey(), carol);
    Platform::Com::Variant deleted;
    control->get_UserIsDelete(&deleted);
    EXPECT_EQ(deleted.boolVal, VARIANT_TRUE);
    EXPECT_EQ(getUser(QStringLiteral("nobody"), true), 0);
    EXPECT_EQ(errorCode(), TSR_E_NO_USER);
    // The deleted carol is still listed, and none of the refused names has slipped in.
    EXPECT_EQ(enumUsers(), QStringLiteral("Admin\tcarol\tdave"));

    control->ReviveUser(carol, bstr(QStringLiteral("came back")).get(), &r);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(column("SELECT last_reason FROM users WHERE name_key = ?", QStringLiteral("carol")), QStringLiteral("came back"));
    EXPECT_EQ(getUser(QStringLiteral("carol")), -1);
    // No user has this key, so the call must report that instead of succeeding without having
    // changed anything.
    control->DelUser(9999, bstr(QStringLiteral("x")).get(), &r);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(errorCode(), TSR_E_NO_USER);

    // Edit keeps the stored hash unless UserPwd was written since the user was loaded.
    const QString hashBefore = column("SELECT password_hash FROM users WHERE name_key = ?", QStringLiteral("carol"));
    // Loading the user again matters: it forgets a password written earlier, for instance by
    // addUser(), so the edit below changes just the names.
    ASSERT_EQ(getUser(QStringLiteral("carol")), -1);
    control->put_UserName(var(QStringLiteral("Caroline")));
    control->put_UserFullUser(var(QStringLiteral("Caroline C.")));
    control->EditUserWithDelete(&r);
    EXPECT_EQ(r, -1);
    // Looking the row up under the new name proves the rename, and the equal hash proves that the
    // password was left alone.
    EXPECT_EQ(column("SELECT password_hash FROM users WHERE name_key = ?", QStringLiteral("caroline")), hashBefore);
    EXPECT_EQ(enumUsers(), QStringLiteral("Admin\tCaroline\tdave"));
    ASSERT_EQ(getUser(QStringLiteral("dave")), -1);
    control->put_UserName(var(QStringLiteral("CAROLINE")));
    control->EditUserWithDelete(&r);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(errorCode(), TSR_E_DUPLICATE_NAME);
    // Loaded afresh because the refused edit leaves the control with dave as its user and the
    // rejected name in its properties.
    ASSERT_EQ(getUser(QStringLiteral("caroline")), -1);
    control->put_UserPwd(var(QStringLiteral("Carol-pw2")));
    control->EditUserWithDelete(&r);
    EXPECT_EQ(r, -1);
    EXPECT_NE(column("SELECT password_hash FROM users WHERE name_key = ?", QStringLiteral("caroline")), hashBefore);
    // A different hash alone could also come from a new salt, so logging in with both passwords
    // shows that the password really changed.
    EXPECT_EQ(login(QStringLiteral("Caroline"), QStringLiteral("Carol-pw1")), 0);
    EXPECT_EQ(login(QStringLiteral("Caroline"), QStringLiteral("Carol-pw2")), -1);
}

// No policy is set here, so the rules the new schema brings apply: they refuse short passwords and
// the reuse of earlier ones.
TEST_P(ControlTest, PasswordChangesReplaceTheHashAndTheOldPasswordFails)
{
    ASSERT_EQ(addUser(QStringLiteral("erin"), QStringLiteral("Erin E."), QStringLiteral("Erin-pw01")), -1);
    LONG r = 0;
    auto chg = [&](const char* oldPw, const char* newPw, const char* confirm) {
        LONG result = 7;
        control->ChgPwd(bstr(QString::fromLatin1(oldPw)).get(), bstr(QString::fromLatin1(newPw)).get(),
                        bstr(QString::fromLatin1(confirm)).get(), &result);
        return result;
    };
    // ChgPwd names no user: it works on the one logged in, and before the first login there is
    // none.
    EXPECT_EQ(chg("Erin-pw01", "Erin-pw02", "Erin-pw02"), 0);
    EXPECT_EQ(errorCode(), TSR_E_NOT_LOGGED_IN);
    ASSERT_EQ(login(QStringLiteral("erin"), QStringLiteral("Erin-pw01")), -1);
    // Each refusal leaves the password as it was, so the following case can still give Erin-pw01
    // as the old one. After the accepted change the old password is Erin-pw02, and going back to
    // Erin-pw01 is refused as reuse.
    struct Case {
        const char *oldPw, *newPw, *confirm;
        LONG result, code;
    } const cases[] = {
        {"Erin-pw01", "Erin-pw02", "Erin-pw03", 0, TSR_E_CONFIRM},
        {"Erin-bad1", "Erin-pw02", "Erin-pw02", 0, TSR_E_WRONG_PASSWORD},
        {"Erin-pw01", "short", "short", 0, TSR_E_TOO_SHORT},
        {"Erin-pw01", "Erin-pw01", "Erin-pw01", 0, TSR_E_SAME_PASSWORD},
        {"Erin-pw01", "Erin-pw02", "Erin-pw02", -1, 0},
        {"Erin-pw02", "Erin-pw01", "Erin-pw01", 0, TSR_E_SAME_PASSWORD}, // an earlier one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.oldPw) + " -> " + c.newPw);
        EXPECT_EQ(chg(c.oldPw, c.newPw, c.confirm), c.result);
        EXPECT_EQ(errorCode(), c.code);
    }
    EXPECT_EQ(login(QStringLiteral("erin"), QStringLiteral("Erin-pw01")), 0);
    // Besides checking the new password, this leaves erin logged in as the user the dialog works
    // on.
    EXPECT_EQ(login(QStringLiteral("erin"), QStringLiteral("Erin-pw02")), -1);

    // The dialog, answered as a user would: a refusal stays in the dialog, then a good change.
    const QString before = column("SELECT password_hash FROM users WHERE name_key = ?", QStringLiteral("erin"));
    QString shownRefusal;
    QPixmap shot;
    // ChgPwdDlg returns only when its dialog is closed, so the answers must be queued before the
    // call; the zero timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        // click() runs the button's handlers before it returns, so the dialog has already judged
        // the input when fill() ends.
        auto fill = [&](const char* oldPw, const char* newPw, const char* confirm) {
            dialog->findChild<QLineEdit*>(QStringLiteral("oldPassword"))->setText(QString::fromLatin1(oldPw));
            dialog->findChild<QLineEdit*>(QStringLiteral("newPassword"))->setText(QString::fromLatin1(newPw));
            dialog->findChild<QLineEdit*>(QStringLiteral("confirmPassword"))->setText(QString::fromLatin1(confirm));
            dialog->findChild<QPushButton*>(QStringLiteral("ok"))->click();
        };
        // Eight letters are long enough but of one sort, so the refusal concerns simplicity, not
        // length. The text is read before the second fill() closes the dialog.
        fill("Erin-pw02", "abcdefgh", "abcdefgh");
        shownRefusal = dialog->findChild<QLabel*>(QStringLiteral("message"))->text();
        shot = dialog->grab();
        fill("Erin-pw02", "Erin-pw03", "Erin-pw03");
    });
    control->ChgPwdDlg(&r);
    EXPECT_EQ(r, -1);
    // A picture of the refusal for a person to look at; no check depends on it, and the second
    // engine's run overwrites the first's.
    shot.save(QStringLiteral("/tmp/tsratst-change-password.png"));
    EXPECT_TRUE(shownRefusal.contains(QStringLiteral("too simple"))) << shownRefusal.toStdString();
    EXPECT_NE(column("SELECT password_hash FROM users WHERE name_key = ?", QStringLiteral("erin")), before);
    EXPECT_EQ(login(QStringLiteral("erin"), QStringLiteral("Erin-pw02")), 0);
    EXPECT_EQ(login(QStringLiteral("erin"), QStringLiteral("Erin-pw03")), -1);

    // Cancelling gives 0 like a refusal and must leave the password just set in force.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->findChild<QPushButton*>(QStringLiteral("cancel"))->click(); });
    control->ChgPwdDlg(&r);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(login(QStringLiteral("erin"), QStringLiteral("Erin-pw03")), -1);
    // The dialog shows its refusals in its own label, so no message box may have been opened.
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_P(ControlTest, PolicyCodes)
{
    // CheckSimplePwd is given a password but no user, so the name it compares with is the one this
    // call leaves in the control.
    ASSERT_EQ(addUser(QStringLiteral("Frank-99"), QStringLiteral("F"), QStringLiteral("Frank-pw1")), -1);
    // Length is tested in characters: äöüß1 has five but takes nine bytes in UTF-8, so a byte
    // count would wrongly let it pass the minimum of 8. frank-99 mixes letters, digits and a sign,
    // so it fails just for matching the name without regard to case. With the second value false,
    // eight equal letters pass, and with a minimum of 0 even an empty password does.
    struct Case {
        PasswordPolicy policy;
        QString password;
        LONG code;
    } const cases[] = {
        {{8, true, false, 0, 5}, QStringLiteral("Ab1-"), TSR_E_TOO_SHORT},
        {{8, true, false, 0, 5}, QStringLiteral("abcdefgh"), TSR_E_TOO_SIMPLE},
        {{8, true, false, 0, 5}, QStringLiteral("12345678"), TSR_E_TOO_SIMPLE},
        {{8, true, false, 0, 5}, QStringLiteral("!#$%&/()"), TSR_E_TOO_SIMPLE},
        {{8, true, false, 0, 5}, QStringLiteral("frank-99"), TSR_E_TOO_SIMPLE}, // the user's name
        {{8, true, false, 0, 5}, QStringLiteral("abcd1234"), 0},
        {{8, true, false, 0, 5}, QStringLiteral("äöüßéè1x"), 0},  // characters, not bytes
        {{8, true, false, 0, 5}, QStringLiteral("äöüß1"), TSR_E_TOO_SHORT},
        {{8, false, false, 0, 5}, QStringLiteral("aaaaaaaa"), 0},
        {{0, false, false, 0, 5}, QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        setPolicy(c.policy);
        LONG r = 7;
        control->CheckSimplePwd(bstr(c.password).get(), &r);
        EXPECT_EQ(r, c.code == 0 ? -1 : 0);
        EXPECT_EQ(errorCode(), c.code);
    }

    // The last case left a policy that accepts anything, so the strict one is put back. The change
    // below then makes Frank-pw1 an earlier password and Frank-pw2 the current one.
    setPolicy({8, true, false, 0, 5});
    ASSERT_EQ(login(QStringLiteral("Frank-99"), QStringLiteral("Frank-pw1")), -1);
    LONG r = 0;
    control->ChgPwd(bstr(QStringLiteral("Frank-pw1")).get(), bstr(QStringLiteral("Frank-pw2")).get(),
                    bstr(QStringLiteral("Frank-pw2")).get(), &r);
    ASSERT_EQ(r, -1);
    // Passwords are compared with the named user's own history alone, so Frank-pw1 is free for
    // Admin. A result of -1 means the password may be used.
    struct Same {
        const char* user;
        const char* password;
        LONG code;
    } const same[] = {
        {"frank-99", "Frank-pw1", TSR_E_SAME_PASSWORD}, // earlier
        {"frank-99", "Frank-pw2", TSR_E_SAME_PASSWORD}, // current
        {"frank-99", "Frank-pw3", 0},
        {"Admin", "Frank-pw1", 0},
        {"ghost", "Frank-pw1", TSR_E_NO_USER},
    };
    for (const Same& s : same) {
        SCOPED_TRACE(s.password);
        control->CheckSamePwd(bstr(QString::fromLatin1(s.user)).get(), bstr(QString::fromLatin1(s.password)).get(), &r);
        EXPECT_EQ(r, s.code == 0 ? -1 : 0);
        EXPECT_EQ(errorCode(), s.code);
    }
    // The property must follow each policy the test writes, without a new connection. The order
    // counts: the loop ends with reuse allowed, which the change after it needs.
    for (const bool reuse : {false, true}) {
        setPolicy({8, true, reuse, 0, 5});
        Platform::Com::Variant v;
        control->get_UserConfigIsSamePwd(&v);
        // boolVal is meaningful just when the variant holds VT_BOOL, so the type is checked first.
        EXPECT_EQ(v.vt, VT_BOOL);
        EXPECT_EQ(v.boolVal != VARIANT_FALSE, reuse);
    }
    // With reuse allowed an earlier password may come back.
    control->ChgPwd(bstr(QStringLiteral("Frank-pw2")).get(), bstr(QStringLiteral("Frank-pw1")).get(),
                    bstr(QStringLiteral("Frank-pw1")).get(), &r);
    EXPECT_EQ(r, -1);
}

TEST_P(ControlTest, NamesWithQuotesSemicolonsAndBackslashesComeBackUnchanged)
{
    // Each pair is a login name and a full name, holding characters that end a string, start a
    // comment or mark a parameter in SQL. They must reach the database as data, so a statement
    // built by joining text would fail here.
    const QString names[][2] = {
        {QStringLiteral("o'brien"), QStringLiteral("Pat O'Brien; \"the\" boss")},
        {QStringLiteral("x'); DROP TABLE users; --"), QStringLiteral("a\\b\\\\c ?")},
        {QStringLiteral("back\\slash\""), QStringLiteral("日本語の名前 \\' ;")},
    };
    // Everyone is added before anyone is read, so damage done by one name would show in the
    // lookups of the others.
    for (const auto& n : names)
        ASSERT_EQ(addUser(n[0], n[1], QStringLiteral("Quote-pw1")), -1) << n[0].toStdString();
    QStringList expected{QStringLiteral("Admin")};
    for (const auto& n : names) {
        SCOPED_TRACE(n[0].toStdString());
        expected << n[0];
        ASSERT_EQ(getUser(n[0]), -1);
        EXPECT_EQ(fullName(), n[1]);
        EXPECT_EQ(login(n[0], QStringLiteral("Quote-pw1")), -1);
        Platform::Com::Variant name;
        control->get_LoginName(&name);
        EXPECT_EQ(str(name), n[0]);
    }
    // The list follows the order of creation and not the alphabet: back\slash" was added last and
    // comes after the name starting with x.
    EXPECT_EQ(enumUsers(), expected.join(QLatin1Char('\t')));
}

TEST_P(ControlTest, NamesTheSecurityStoreCannotHoldWholeAreRefused)
{
    // The limit is 100 bytes of UTF-8, not characters: U+540D takes three, so 34 of them make 102
    // and are refused, while 33 would make 99. Spaces at either end, control characters and marks
    // that reorder displayed text are refused too, since two names could then look alike: the
    // override makes eve, gnp.exe appear as eveexe.png.
    struct Case {
        const char* what;
        QString name;
        bool added;
    } const cases[] = {
        {"100 bytes", QString(100, QLatin1Char('a')), true},
        {"101 bytes", QString(101, QLatin1Char('b')), false},
        {"34 three-byte characters (102 bytes)", QString(34, QChar(0x540D)), false},
        {"trailing space", QStringLiteral("carol "), false},
        {"leading space", QStringLiteral(" carol"), false},
        {"right-to-left override", QStringLiteral("eve\u202Egnp.exe"), false},
        {"first isolate", QStringLiteral("eve\u2066x"), false},
        {"tab", QStringLiteral("tab\tname"), false},
        {"line break", QStringLiteral("two\nlines"), false},
        {"inner space and accents", QStringLiteral("José María"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(addUser(c.name, QStringLiteral("Someone"), QStringLiteral("Names-pw1")), c.added ? -1 : 0);
        if (!c.added) {
            EXPECT_EQ(errorCode(), TSR_E_INVALID);
            EXPECT_FALSE(errorString().isEmpty());
            // Deleted users are searched as well, to show that a refused name left no row of any
            // sort.
            EXPECT_EQ(getUser(c.name, true), 0);
        }
    }
    // A rename is held to the same rule.
    ASSERT_EQ(getUser(QStringLiteral("José María"), true), -1);
    // The name differs from the stored one by a trailing space alone, and the edit must report it
    // as invalid instead of trimming it silently.
    control->put_UserName(var(QStringLiteral("José María ")));
    LONG r = 0;
    control->EditUserWithDelete(&r);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(errorCode(), TSR_E_INVALID);
}

TEST_P(ControlTest, TheComputerLockoutSaysHowAnAdministratorGetsBackIn)
{
    // With a limit of 2, the unknown name and Admin's wrong password together lock the computer,
    // while Admin has a single failure and is not locked himself.
    setPolicy({8, true, false, 90, 2});
    login(QStringLiteral("nobody1"), QStringLiteral("x"));
    EXPECT_EQ(login(QStringLiteral("Admin"), QStringLiteral("wrong")), 0);
    EXPECT_EQ(errorCode(), TSR_E_COMPUTER_LOCKED);
    // The administrator is locked out with everyone: the text names the command that releases it.
    const QString text = errorString();
    EXPECT_TRUE(text.contains(QStringLiteral("orvexa-attest-db"))) << text.toStdString();
    // The text must hold the command with this computer's name filled in, so that it can be typed
    // as it stands.
    EXPECT_TRUE(text.contains(QStringLiteral("release-computer ") + Attest::thisComputerName())) << text.toStdString();
    // The right password does not lift the lock, so an administrator cannot free the computer by
    // logging in on it.
    EXPECT_EQ(login(QStringLiteral("Admin"), QString::fromLatin1(AttestTest::kAdminPassword)), 0);
    // Releases the lock over the test's own connection, which needs no login through the control.
    ASSERT_TRUE(Attest::releaseComputer(*admin, Attest::thisComputerName()));
    EXPECT_EQ(login(QStringLiteral("Admin"), QString::fromLatin1(AttestTest::kAdminPassword)), -1);
}

TEST_P(ControlTest, PasswordsAreKeptOnlyAsSaltedHashesAndNeverGivenBack)
{
    const QString passwords[] = {QStringLiteral("Ghi-pw111"), QStringLiteral("Ghi-pw222"), QStringLiteral("Ghi-pw333")};
    // The property can be written but reads back empty even before any user is stored.
    control->put_UserPwd(var(passwords[0]));
    Platform::Com::Variant pwd;
    control->get_UserPwd(&pwd);
    EXPECT_EQ(str(pwd), QString());
    ASSERT_EQ(addUser(QStringLiteral("gina"), QStringLiteral("G"), passwords[0]), -1);
    // ChgPwd needs a logged-in user. Gina's three passwords arrive by three routes: AddUser,
    // ChgPwd and an edit by EditUserWithDelete.
    ASSERT_EQ(login(QStringLiteral("gina"), passwords[0]), -1);
    LONG r = 0;
    control->ChgPwd(bstr(passwords[0]).get(), bstr(passwords[1]).get(), bstr(passwords[1]).get(), &r);
    ASSERT_EQ(r, -1);
    ASSERT_EQ(getUser(QStringLiteral("gina")), -1);
    control->put_UserPwd(var(passwords[2]));
    control->EditUserWithDelete(&r);
    ASSERT_EQ(r, -1);
    // Read twice: first right after the edit, when a password had just been written to the
    // property, then after the user was loaded from the database.
    for (const auto& read : {std::function<void()>([] {}), std::function<void()>([&] { getUser(QStringLiteral("gina")); })}) {
        read();
        Platform::Com::Variant v;
        control->get_UserPwd(&v);
        EXPECT_EQ(str(v), QString());
    }

    QStringList hashes;
    for (const char* sql : {"SELECT password_hash FROM users", "SELECT password_hash FROM password_history"})
        for (const Attest::Row& row : admin->query(sql))
            hashes << row.value(0).toString();
    EXPECT_EQ(hashes.size(), 2 + 4); // two users; Admin's one password and gina's three
    // Each password its own salted hash; a current hash is also the newest of the history.
    EXPECT_EQ(QSet<QString>(hashes.begin(), hashes.end()).size(), 4);
    for (const QString& h : hashes) {
        // The prefix libsodium's password strings carry for Argon2id; the salt and cost follow it
        // in the same string, so no separate column is needed to verify one.
        EXPECT_TRUE(h.startsWith(QStringLiteral("$argon2id$"))) << h.toStdString();
        for (const QString& p : passwords)
            EXPECT_FALSE(h.contains(p));
    }
    // Reads every column of the three tables, so a password kept in an unexpected place would be
    // found as well. The bar after each value stops two neighbours from joining into a false
    // match.
    const QString dump = [&] {
        QString all;
        for (const char* sql : {"SELECT * FROM users", "SELECT * FROM password_history", "SELECT * FROM computers"})
            for (const Attest::Row& row : admin->query(sql))
                for (const QVariant& v : row)
                    all += v.toString() + QLatin1Char('|');
        return all;
    }();
    for (const QString& p : passwords)
        EXPECT_FALSE(dump.contains(p));
    EXPECT_FALSE(dump.contains(QString::fromLatin1(kAdminPassword)));
}

} // namespace
