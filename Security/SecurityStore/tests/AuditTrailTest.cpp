// What keeps the audit trail whole and the logins tight: events kept and written again when the
// database cannot be written, the database recorded at the first start and never replaced by
// itself, texts bounded and shown escaped, the local lockout of logins and of the lock dialog.
#include "Testing/Wait.h"
#include "DialogScript.h"
#include "SecurityTestSupport.h"

#include "Security/SecurityStore/CreateDatabase.h"
#include "Security/SecurityStore/EventLogPage.h"
#include "Security/SecurityStore/KeptEvents.h"
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SecurityStore/Schema.h"
#include "Security/SecurityStore/SecurityStore.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"
#include "Security/SecurityStore/StoreRecord.h"
#include "Security/SqlCipher/PasswordHash.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include "Platform/Com/Runtime.h"
#include "Testing/AttestFake/FakeAttestControl.h"
#include "Testing/ContainerFakes/ContainerFakes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <sys/mount.h>
#include <unistd.h>

using namespace Security;
using namespace SecurityTest;

namespace AuditTrailTesting {

// Has to be the password of the Administrator account in a newly created database: the offline
// lockout test logs in with it without having added that user, and expects TEV_LOGIN_OK.
const QString kAdminPassword = QStringLiteral("Quorlind");

using Testing::waitFor;

// Gives each test a newly created database at dbPath(), an authentication server that is
// registered but does not answer, and a fake container that collects the output text. A test that
// needs the server sets reachable to true before it opens the store.
class AuditTrailTest : public SecurityDbTest {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the fake registration lives wholly
        // inside what the base provides.
        SecurityDbTest::SetUp();
        // Login mode with the authentication server out of reach: the local table decides.
        attest = std::make_unique<Testing::FakeAttestRegistration>();
        attest->script->reachable = false;
        Testing::writeAttestServerKey(QStringLiteral("0"), QStringLiteral("auth.db"));
        createStore(dbPath());
    }
    void TearDown() override
    {
        attest.reset();
        SecurityDbTest::TearDown();
    }
    // ASSERT_EQ leaves this helper, not the test that called it. guestGroup takes the Guest
    // group's ID from the database created last, and addUser puts that ID into its rows, so
    // addUser has to come after this call.
    void createStore(const QString& path)
    {
        ASSERT_EQ(CreateSecurityDatabase(path, securityKey(), {}), CreateResult::Created);
        auto db = openSecurityDatabase(path);
        guestGroup = findGroupByName(*db, QStringLiteral("Guest"))->id;
    }
    // Writes the row straight into the user table instead of going through a store, so it needs no
    // open store and no logged-in user. The password goes in hashed, since Login has to match it.
    // The full name is the name in capitals: "tanaka" gets "TANAKA".
    void addUser(const QString& name, const QString& password)
    {
        auto db = openSecurityDatabase(dbPath());
        CTruncatingRecordSet rows(*db, usersTable());
        rows.AddNew();
        rows.SetFieldValue("User Name", name);
        rows.SetFieldValue("Full Name", name.toUpper());
        rows.SetFieldValue("Password", HashStoredPassword(password));
        rows.SetFieldValue("Group ID", guestGroup);
        rows.SetFieldValue("fIsDelete", 0);
        rows.Update();
    }
    // Reads through a connection of its own, so it sees what has really been committed and not
    // what a store still keeps back. Sorting by ID gives the order of writing, which several tests
    // compare. An empty path stands for dbPath().
    QStringList eventTexts(const QString& path = {})
    {
        auto db = openSecurityDatabase(path.isEmpty() ? dbPath() : path);
        QStringList out;
        SqlStatement rows(*db, R"(SELECT "Event" FROM "EventLog" ORDER BY "ID")");
        while (rows.next())
            out << rows.textValue(0);
        return out;
    }
    // Uses EXPECT_EQ because GoogleTest's ASSERT macros cannot be used in a function that returns
    // a value. After a failed Open the test is marked as failed, but the store is still handed
    // back.
    ComPtr<CSecurityStore> openStore(BOOL loginMode, const QString& path = {})
    {
        ComPtr<CSecurityStore> store(new CSecurityStore);
        EXPECT_EQ(store->Open(loginMode, path.isEmpty() ? dbPath() : path, FALSE, nullptr), TRUE);
        return store;
    }
    // Takes the expected wording from the program's own string resources, so these comparisons go
    // on holding when a text is reworded.
    static QString text(UINT id) { return securityStoreString(id); }

    std::unique_ptr<Testing::FakeAttestRegistration> attest;
    // GoogleTest builds a new fixture for each test, so outputText starts empty and the counts
    // taken from it belong to one test.
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    // Declared after container because members are initialised in order of declaration and this
    // one needs the container's pointer. Destruction runs the other way, so the services go before
    // the container does.
    Testing::ScopedContainerServices services{ComPtr<ITEVContainer>(container.get())};
    qint64 guestGroup = 0;
};

// ---- no event lost ------------------------------------------------------------------------------

TEST_F(AuditTrailTest, AnEventThatCannotBeWrittenIsKeptToldOnceAndWrittenLater)
{
    auto store = openStore(FALSE);
    auto holder = openSecurityDatabase(dbPath());
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing anything, and holds it
    // until the COMMIT below. The store is opened before that, because opening it writes an event
    // of its own.
    holder->exec("BEGIN IMMEDIATE"); // another program holds the file
    // A short wait for the lock, so that the refused writes come back soon.
    store->database()->setBusyTimeout(50);
    EXPECT_EQ(store->WriteEvent(QStringLiteral("while held 1")), FALSE); // not written: said so
    EXPECT_EQ(store->WriteEvent(QStringLiteral("while held 2")), FALSE);
    EXPECT_EQ(store->keptEventCount(), 2u);
    // Searches for the part of the message before its first quotation mark, so the count does not
    // depend on what the message quotes. Two refused writes must give one such message.
    const QString told = text(IDS_EVENTS_KEPT).section(QLatin1Char('"'), 0, 0);
    EXPECT_EQ(container->outputText.count(told), 1) << container->outputText.toStdString();
    EXPECT_EQ(store->IsAccessAllowed(), TRUE); // the work goes on

    // No WriteEvent follows until the wait is over, so the kept events have to go out by the
    // store's own retry and not along with a new event.
    holder->exec("COMMIT");
    ASSERT_TRUE(waitFor([&] { return store->keptEventCount() == 0; }));
    const QStringList events = eventTexts();
    // Once each and in the order they came: a retry may neither write an event twice nor let a
    // later one overtake an earlier one.
    EXPECT_EQ(events.count(QStringLiteral("while held 1")), 1);
    EXPECT_EQ(events.count(QStringLiteral("while held 2")), 1);
    EXPECT_LT(events.indexOf(QStringLiteral("while held 1")), events.indexOf(QStringLiteral("while held 2")));
    EXPECT_EQ(container->outputText.count(told), 1);
    EXPECT_TRUE(container->outputText.contains(text(IDS_EVENTS_KEPT_WRITTEN)));
    EXPECT_EQ(store->WriteEvent(QStringLiteral("after")), TRUE);
}

TEST_F(AuditTrailTest, EventsStillKeptWhenTheProgramEndsAreWrittenAtTheNextOpen)
{
    // Opened outside the block so that its lock outlasts the first store. That store must still
    // find the database locked while it shuts down.
    auto holder = openSecurityDatabase(dbPath());
    {
        auto store = openStore(FALSE);
        holder->exec("BEGIN IMMEDIATE");
        store->database()->setBusyTimeout(50);
        EXPECT_EQ(store->WriteEvent(QStringLiteral("kept across")), FALSE);
    } // its shut-down event is kept too
    // Two events are kept by now, "kept across" and the shut-down event, and both are in the one
    // file.
    EXPECT_EQ(KeptEvents::filesBeside(dbPath()).size(), 1);
    holder->exec("COMMIT");
    {
        auto store = openStore(FALSE);
        // There is no wait here: Open itself must have written the kept events by the time it
        // returns.
        EXPECT_EQ(store->keptEventCount(), 0u);
    }
    const QStringList events = eventTexts();
    const qsizetype kept = events.indexOf(QStringLiteral("kept across"));
    ASSERT_GE(kept, 0);
    // value() gives an empty string past the end, so a list that is too short fails the comparison
    // instead of stopping the program.
    EXPECT_EQ(events.value(kept + 1), text(IDS_EVENT_SHUTDOWN));
    EXPECT_EQ(events.value(kept + 2), text(IDS_EVENT_INITIALIZE)); // before the new run's events
    EXPECT_EQ(events.count(QStringLiteral("kept across")), 1);
    // The file goes once its events are in the database, so a later open finds nothing to write a
    // second time.
    EXPECT_TRUE(KeptEvents::filesBeside(dbPath()).isEmpty());
}

// A small file system that fills up; needs the right to mount (root), else skipped.
class SmallDisk {
public:
    // Lays a 1 MB tmpfs over the directory. Without root, or when the mount fails, the directory
    // stays an ordinary one that would not fill up, so the caller has to ask mounted() before
    // relying on the size.
    explicit SmallDisk(const QString& where) : m_where(where)
    {
        QDir().mkpath(where);
        m_mounted = ::geteuid() == 0 &&
                    ::mount("tmpfs", QFile::encodeName(where).constData(), "tmpfs", 0, "size=1m") == 0;
    }
    ~SmallDisk()
    {
        // MNT_DETACH takes the mount out of the tree even while files on it are open, so a test
        // that ends early does not leave it behind.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_where).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_where;
    bool m_mounted = false;
};

TEST_F(AuditTrailTest, AFullDiskKeepsTheEventUntilThereIsRoomAgain)
{
    // Declared first and so destroyed last: the database on it is closed before the disk is
    // unmounted, also when an assertion ends the test early.
    SmallDisk disk(dbPath(QStringLiteral("small")));
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString path = dbPath(QStringLiteral("small/Orvexa.sdb"));
    createStore(path);
    // dbPath() has not been opened in this test, so nothing is recorded yet and this Open counts
    // as the first start. After an Open of dbPath(), this path would be refused as Elsewhere.
    auto store = openStore(FALSE, path);
    store->database()->exec("PRAGMA cache_size = 1"); // every change reaches the file
    {
        // Fill the disk up to the last byte.
        QFile filler(dbPath(QStringLiteral("small/filler")));
        // Unbuffered, so that write() reports what the disk took. With a buffer it could report
        // success for bytes that no longer fit.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'F');
        while (filler.write(block) == block.size()) {
        }
        // The block loop ends at the first write that is not taken whole. Single bytes then use up
        // whatever room is smaller than a block.
        const QByteArray byte(1, 'F');
        while (filler.write(byte) == 1) {
        }
    }
    // 20,000 bytes stay below the length at which event texts are cut, so the number added at the
    // end survives and tells the events apart.
    const QString big = QString(20000, QLatin1Char('e'));
    bool kept = false;
    // The first writes may still succeed in room the database file already has, so the loop goes
    // on until one is refused and stops there.
    for (int i = 0; i < 50 && !kept; ++i)
        kept = store->WriteEvent(big + QString::number(i)) == FALSE;
    ASSERT_TRUE(kept);
    const qsizetype told = container->outputText.count(text(IDS_EVENTS_KEPT).section(QLatin1Char('"'), 0, 0));
    EXPECT_EQ(told, 1);
    const size_t waiting = store->keptEventCount();
    EXPECT_GE(waiting, 1u);

    // Gives the room back without calling the store, which has to notice it by its own retry.
    QFile::remove(dbPath(QStringLiteral("small/filler")));
    ASSERT_TRUE(waitFor([&] { return store->keptEventCount() == 0; }));
    const QStringList events = eventTexts(path);
    for (int i = 0; i < 50; ++i)
        if (events.contains(big + QString::number(i))) {
            // Whole strings are compared, so the text ending in 1 is not counted again for the one
            // ending in 10.
            EXPECT_EQ(events.count(big + QString::number(i)), 1);
        }
    // Numbering starts at 0: with four such events in the log, the one ending in 3 must be among
    // them.
    EXPECT_TRUE(events.contains(big + QString::number(events.filter(big).size() - 1)));
    store.reset();
}

// ---- the database of this computer ------------------------------------------------------------------

TEST_F(AuditTrailTest, TheFirstStartRecordsTheDatabaseAndALaterStartNeverReplacesIt)
{
    ComPtr<CSecurityStore> first(new CSecurityStore);
    ASSERT_EQ(first->Open(FALSE, dbPath(), FALSE, nullptr), TRUE);
    // Closed before the files are copied, so that the copies are of a database at rest.
    first.reset();
    ASSERT_EQ(checkStoreRecord(dbPath()), StoreCheck::Matches);

    const QString keyPath = databaseKeyFilePath(dbPath());
    // Database and key are saved as a pair, since one cannot be opened without the other. Each
    // case below starts from this pair.
    QFile::copy(dbPath(), dbPath(QStringLiteral("saved.sdb")));
    QFile::copy(keyPath, dbPath(QStringLiteral("saved.key")));
    createStore(dbPath(QStringLiteral("another.sdb")));
    struct Case {
        const char* what;
        // Captures keyPath and the fixture by reference, which holds because the cases run inside
        // this same test.
        std::function<void()> spoil;
        QString opened;
        OpenFailure failure;
        QString named; // the file the message names
    } const cases[] = {
        {"missing",
         [&] {
             QFile::remove(dbPath());
             QFile::remove(keyPath);
         },
         dbPath(), OpenFailure::RecordedStoreMissing, dbPath()},
        {"replaced by another database with its key",
         [&] {
             // The other database and its key fit each other and could be opened together. It is
             // the recorded key that gives the exchange away, which is why the message names the
             // key file and not the database.
             QFile::remove(dbPath());
             QFile::remove(keyPath);
             QFile::copy(dbPath(QStringLiteral("another.sdb")), dbPath());
             QFile::copy(databaseKeyFilePath(dbPath(QStringLiteral("another.sdb"))), keyPath);
         },
         dbPath(), OpenFailure::KeyReplaced, keyPath},
        {"key file changed",
         [&] {
             // The database is untouched here, and a wrong key alone might look like damage.
             // KeyReplaced shows that the key is held against the record first.
             QFile::remove(keyPath);
             ASSERT_TRUE(writeNewKeyFile(keyPath, generateDatabaseKey()));
         },
         dbPath(), OpenFailure::KeyReplaced, keyPath},
        {"replaced by another file",
         [&] {
             // The key file still matches the record, so the failure has to come from reading the
             // database. f is closed at the end of the lambda, which puts the 8192 bytes in the
             // file before Open looks at it.
             QFile::remove(dbPath());
             QFile f(dbPath());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(8192, 'x'));
         },
         dbPath(), OpenFailure::WrongKeyOrDamaged, dbPath()},
        {"looked for elsewhere", [] {}, dbPath(QStringLiteral("moved/Orvexa.sdb")), OpenFailure::Elsewhere,
         dbPath(QStringLiteral("moved/Orvexa.sdb"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // QFile::copy does not overwrite an existing file, so what the previous case left has to
        // go before the saved pair is put back.
        QFile::remove(dbPath());
        QFile::remove(keyPath);
        QFile::copy(dbPath(QStringLiteral("saved.sdb")), dbPath());
        QFile::copy(dbPath(QStringLiteral("saved.key")), keyPath);
        // Sets the same mode whatever the copy took over, so that file permissions play no part in
        // which failure a case gives.
        QFile::setPermissions(keyPath, QFile::ReadOwner | QFile::WriteOwner);
        c.spoil();
        // False for the missing database and for the one looked for elsewhere, true for the
        // others. The check after CreateDatabase thus covers both a file being made and a file
        // being removed.
        const bool existed = QFileInfo::exists(c.opened);

        ComPtr<CSecurityStore> store(new CSecurityStore);
        // Makes sure that the description read below comes from this Open and not from the case
        // before.
        ClearErrorInfo();
        EXPECT_EQ(store->Open(TRUE, c.opened, FALSE, nullptr), FALSE);
        EXPECT_EQ(store->lastOpenFailure(), c.failure);
        ErrorInfo info;
        ASSERT_TRUE(GetErrorInfo(info));
        EXPECT_TRUE(info.description.contains(c.named)) << info.description.toStdString();
        // The container's next step would be a new database: refused, nothing made.
        EXPECT_EQ(store->CreateDatabase(c.opened, securityKey(), {}), FALSE);
        EXPECT_EQ(QFileInfo::exists(c.opened), existed);
        // saved.sdb has the content of the recorded database but not its path, and the check goes
        // by the path: it answers Elsewhere.
        EXPECT_EQ(checkStoreRecord(dbPath(QStringLiteral("saved.sdb"))),
                  StoreCheck::Elsewhere); // the record stays
    }
}

TEST_F(AuditTrailTest, AStartWithSecurityTurnedOffWritesTheLoginModeReleasedEvent)
{
    // Each run is closed at once and leaves its start and shut-down events. The second run,
    // without login mode after one with it, adds the released event between its two, which makes
    // five in all. Comparing the whole list also shows that a new database starts with an empty
    // log.
    openStore(TRUE).reset();
    openStore(FALSE).reset();
    const QStringList events = eventTexts();
    const QStringList expected{text(IDS_EVENT_INITIALIZE), text(IDS_EVENT_SHUTDOWN),
                               text(IDS_EVENT_INITIALIZE), text(IDS_EVENT_LOGIN_MODE_RELEASED),
                               text(IDS_EVENT_SHUTDOWN)};
    EXPECT_EQ(events, expected);
}

// ---- event texts ------------------------------------------------------------------------------------

TEST_F(AuditTrailTest, EventTextsAreCutToTheFieldAndShownWithControlCharactersEscaped)
{
    auto store = openStore(FALSE);
    // 10 MB of two-byte characters: cut to the field on a character boundary.
    const QString huge(5 * 1024 * 1024, QChar(0x00E9));
    // Cutting a text is not a failure: WriteEvent still returns TRUE.
    EXPECT_EQ(store->WriteEvent(huge), TRUE);
    // The line break could pass for a second entry in a list. U+202E turns the direction of what
    // follows, so that "txt.exe" would read as "exe.txt".
    const QString sneaky = QStringLiteral("login\nfake line\t\u202Etxt.exe");
    EXPECT_EQ(store->WriteEvent(sneaky), TRUE);
    const QStringList events = eventTexts();
    const QString stored = events.filter(QString(10, QChar(0x00E9))).value(0);
    EXPECT_LE(stored.toUtf8().size(), kEventTextSize);
    // Each character takes two bytes in UTF-8 and the field size is odd: 32767 characters fill
    // 65534 bytes, and the one byte left over cannot hold half a character.
    EXPECT_EQ(stored.toUtf8().size(), kEventTextSize - 1); // 32767 whole characters
    EXPECT_EQ(stored, huge.left(stored.size()));
    EXPECT_TRUE(events.contains(sneaky)); // stored as it came

    // Escaping belongs to the display: the model is filled from the same log that has just been
    // shown to hold the raw text.
    CEventLogModel model;
    model.setEntries(readEventLog(*store));
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << model.text(row, 0);
    EXPECT_TRUE(shown.contains(QStringLiteral("login\\nfake line\\t\\u+202Etxt.exe")));
    // U+202E is tested by its code because Unicode classes it as a format character, which
    // Other_Control does not cover.
    for (const QString& s : shown)
        for (const QChar c : s)
            EXPECT_FALSE(c.category() == QChar::Other_Control || c.unicode() == 0x202E);
}

// ---- logins -----------------------------------------------------------------------------------------

TEST_F(AuditTrailTest, OfflineSixWrongPasswordsLockTheUserAsOnline)
{
    addUser(QStringLiteral("tanaka"), QStringLiteral("pw"));
    auto store = openStore(TRUE);
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        // A locked user gets the same result as one with a wrong password, so the lock has to be
        // read from isLockedLocally.
        EXPECT_EQ(store->Login(QStringLiteral("tanaka"), QStringLiteral("wrong")), TEV_LOGIN_WRONG);
        // Asked for in capitals although the logins use small letters, so the lock must not depend
        // on case. With a limit of five the answer is false up to i = 4 and true for 5 and 6.
        EXPECT_EQ(store->isLockedLocally(QStringLiteral("TANAKA")), i >= kLocalLockoutAttempts);
    }
    // Leaves just the messages of the next login, so that back() below is about the right password
    // being refused.
    messages.clear();
    EXPECT_EQ(store->Login(QStringLiteral("tanaka"), QStringLiteral("pw")),
              TEV_LOGIN_WRONG); // even the right one
    EXPECT_EQ(store->IsAccessAllowed(), FALSE);
    // The server's being out of reach is said too; the lock once.
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_TRUE(messages.messages().back().text.contains(QStringLiteral("locked out")));
    // The fifth and sixth wrong ones and the right one while locked.
    EXPECT_EQ(eventTexts().count(text(IDS_EVENT_UNAUTHORISED_ACCESS_USER).arg(QStringLiteral("tanaka"))), 3);
    // Another user is not held by it; unknown names are not counted.
    EXPECT_EQ(store->Login(QStringLiteral("Administrator"), kAdminPassword), TEV_LOGIN_OK);
    // Eight tries are more than the limit, so a name that was counted would be locked by the end.
    for (int i = 0; i < 8; ++i)
        store->Login(QStringLiteral("nobody"), QStringLiteral("x"));
    EXPECT_FALSE(store->isLockedLocally(QStringLiteral("nobody")));
    // The lock is kept in the database: a new start keeps it.
    store.reset();
    store = openStore(TRUE);
    EXPECT_EQ(store->Login(QStringLiteral("tanaka"), QStringLiteral("pw")), TEV_LOGIN_WRONG);
}

TEST_F(AuditTrailTest, TheLockDialogFollowsTheLoginLimit)
{
    addUser(QStringLiteral("tanaka"), QStringLiteral("pw"));
    auto store = openStore(TRUE);
    // The lock dialog asks for the password of the logged-in user, so there has to be one. This
    // login also shows that the password is right and the user not yet locked.
    ASSERT_EQ(store->Login(QStringLiteral("tanaka"), QStringLiteral("pw")), TEV_LOGIN_OK);
    messages.clear();
    bool stillLocked = false;
    // ConfirmUser does not return while its modal dialog is open, so the script must be in place
    // beforehand. Its first function waits for the dialog, its second works it from inside.
    Script script({{[] { return qobject_cast<CLockDialog*>(QApplication::activeModalWidget()) != nullptr; },
                    [&] {
                        auto* lock = qobject_cast<CLockDialog*>(QApplication::activeModalWidget());
                        for (int i = 0; i < kLocalLockoutAttempts; ++i) {
                            lock->passwordEdit()->setText(QStringLiteral("wrong"));
                            lock->okButton()->click();
                        }
                        lock->passwordEdit()->setText(QStringLiteral("pw"));
                        lock->okButton()->click();
                        // Read right after the correct password was entered: a dialog that
                        // accepted it would have closed.
                        stillLocked = lock->isVisible();
                        // Ends the modal loop; without it ConfirmUser would not return and the
                        // test would hang.
                        lock->done(0); // the test ends it; a user would have to end the program
                    }}});
    store->ConfirmUser(QStringLiteral("Locked"), nullptr, nullptr);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(stillLocked);
    // One message for each wrong password and one for the right password refused by the lock: with
    // a limit of five, six in all.
    ASSERT_EQ(messages.messages().size(), kLocalLockoutAttempts + 1);
    EXPECT_EQ(messages.messages().front().id, UINT(IDS_INVALID_PASSWORD));
    EXPECT_TRUE(messages.messages().back().text.contains(QStringLiteral("locked out")));
    // Wrong passwords in the dialog count towards the same lock that Login obeys.
    EXPECT_TRUE(store->isLockedLocally(QStringLiteral("tanaka")));
}

TEST_F(AuditTrailTest, TheMirrorLeavesOutANameItCannotHoldAndGoesOnWithTheRest)
{
    struct Case {
        const char* what;
        // The field holds 100 bytes, so 101 is the shortest name that is too long. The other names
        // would fit by length and are refused for what they contain.
        QString name;
    } const cases[] = {
        {"101 bytes", QString(101, QLatin1Char('n'))},
        {"trailing space", QStringLiteral("carol ")},
        {"U+202E", QStringLiteral("eve\u202Eexe")},
        {"line break", QStringLiteral("two\nlines")},
        // A name longer than the field sharing its first 100 bytes with the next one.
        {"shares 100 bytes with the next", QString(100, QLatin1Char('p')) + QStringLiteral("-long")},
    };
    attest->script->reachable = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The key of the previous database is still recorded, and a new database in its place
        // would be taken for a replaced one. So the files and the recorded digest have to go
        // together.
        QFile::remove(dbPath());
        QFile::remove(databaseKeyFilePath(dbPath()));
        securityKey().setString(QString::fromLatin1(kStoreKeyDigestSetting), {}); // starting over on purpose
        createStore(dbPath());
        // Just the last case has a name starting with p. There the next user's name is exactly the
        // first 100 bytes of the refused one, so a name cut to fit instead of refused would take
        // that user's place.
        const QString after =
            c.name.startsWith(QLatin1Char('p')) ? QString(100, QLatin1Char('p')) : QStringLiteral("zed");
        // The refused user stands before the accepted one, so finding the latter shows that the
        // mirror did not stop at the refusal.
        attest->script->users = {
            {QStringLiteral("Administrator"), QStringLiteral("Administrator"), kAdminPassword, true},
            {c.name, QStringLiteral("Refused One"), QStringLiteral("pw")},
            {after, QStringLiteral("Taken After"), QStringLiteral("pw")}};
        messages.clear();
        {
            auto store = openStore(TRUE);
            EXPECT_EQ(store->UserExists(after), TRUE);
            // Looked up by full name, which would also find the user if stored under a shortened
            // or altered name.
            EXPECT_EQ(store->FullNameExists(QStringLiteral("Refused One")), FALSE);
        }
        const QStringList events = eventTexts();
        // The part of the message before the bracket is enough to find the event whatever name it
        // reports. There must be one such event, for the one refused user.
        const QString refused = text(IDS_EVENT_USER_NOT_MIRRORED).section(QLatin1Char('['), 0, 0);
        EXPECT_EQ(events.filter(refused).size(), 1) << events.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(events.count(text(IDS_EVENT_USER_ADDED).arg(after)), 1);
        EXPECT_EQ(messages.messages().size(), 1); // the user is told
    }
}

} // namespace AuditTrailTesting
