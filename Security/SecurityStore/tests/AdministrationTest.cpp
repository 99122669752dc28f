// The event-log page and the administration sheet: a store in login mode whose logins the local
// table decides, a fake LIMS connection, pages in the sheet offscreen.
#include "SecurityTestSupport.h"

#include "DialogScript.h"
#include "Security/SecurityStore/CreateDatabase.h"
#include "Security/SecurityStore/DatabaseKey.h"
#include "Security/SecurityStore/EventLogPage.h"
#include "Security/SecurityStore/GroupPage.h"
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SecurityStore/Schema.h"
#include "Security/SecurityStore/SecurityPropertySheet.h"
#include "Security/SecurityStore/SecurityStore.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"
#include "Security/SqlCipher/PasswordHash.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include "Common/TevUI/PropertySheet.h"
#include "Common/TevUtil/IntlDateTime.h"
#include "Testing/AttestFake/FakeAttestControl.h"
#include "Testing/ContainerFakes/FakeLIMSConnection.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Security;
using namespace SecurityTest;

namespace {

// The administrator login that a newly created database accepts. PagesFollowTheUsersGroup spells
// the same password out in its case table, so the two have to change together.
const QString kAdministratorPassword = QStringLiteral("Quorlind");

// The export goes where the test says, without a file dialog.
class TestEventLogPage : public CEventLogPropertyPage {
public:
    using CEventLogPropertyPage::CEventLogPropertyPage;
    // What the override below returns. OnSaveAsText() takes it as the user's choice, so a test
    // sets it before calling that method.
    QString exportPath;
    // Counts the requests for a path, which lets a test show that the page gave up before asking
    // for one.
    int asked = 0;
    // The qualified call goes past the override below and runs the page's real file dialog, which
    // blocks until something closes it.
    QString askWithTheDialog() { return CEventLogPropertyPage::AskExportPath(); }

protected:
    QString AskExportPath() override
    {
        ++asked;
        return exportPath;
    }
};

// Reads comma-separated text as a CSV reader does: quoted fields, doubled quotes, CR LF lines.
QList<QStringList> readCsv(const QByteArray& bytes)
{
    // A row is added only when its CR LF is reached, so text after the last CR LF is dropped.
    // Callers therefore check the line ends of the bytes themselves before they trust the row
    // count.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    const QString text = QString::fromUtf8(bytes);
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Looks one character ahead: inside quotes, two quotes stand for one and the field
            // goes on, while a single one ends the quoted part. The text "a ""b""" with its outer
            // quotes thus gives a "b", and the last quote of the three closes the field.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
                field += c, ++i;
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            // The comma operator appends the field first and empties it afterwards. Two commas in
            // a row therefore give an empty field and not a missing one.
            row << field, field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            // The last field of a line has no comma after it, so it is added here before the row
            // is. The extra step of i skips the LF, which would otherwise start the next field.
            row << field, field.clear();
            rows << row, row.clear();
            ++i;
        } else {
            // A lone CR or LF outside quotes also ends up here and becomes part of the field, so
            // wrong line ends show as a wrong row count or wrong text.
            field += c;
        }
    }
    return rows;
}

// Fixture with a new database for each test but no open store: a test calls open() first, then
// setLog() if it needs known events, then showPage(). Tests of other modes open the store
// themselves in place of open().
class AdministrationTest : public SecurityDbTest {
protected:
    void SetUp() override
    {
        SecurityDbTest::SetUp();
        attest = std::make_unique<Testing::FakeAttestRegistration>();
        // With the server out of reach, the logins in open() are decided by the local user table.
        attest->script->reachable = false;
        Testing::writeAttestServerKey(QStringLiteral("0"), QStringLiteral("auth.db"));
        ASSERT_EQ(CreateSecurityDatabase(dbPath(), securityKey(), {}), CreateResult::Created);
        lims = Testing::FakeLIMSConnection::create();
        // Off by default. A test that transfers turns it on before showPage(), since it expects
        // the transfer button to be enabled as soon as the page is up.
        lims->available = false;
    }
    void TearDown() override
    {
        // Reverse order of showPage(): the sheet refers to the page, and the page was built on the
        // bare pointer from store.get(), so each goes before what it points to.
        sheet.reset();
        page.reset();
        store.reset();
        attest.reset();
        SecurityDbTest::TearDown();
    }
    void open(bool loginMode = true, bool glp = false)
    {
        // The assertions below leave only this helper when they fail; the calling test carries on,
        // possibly with a store that is not open or not logged in.
        store = new CSecurityStore;
        // Open() takes the address of an interface pointer, so the fake is first put into a
        // variable of exactly that type.
        ILIMSConnection* connection = lims.get();
        ASSERT_EQ(store->Open(loginMode, dbPath(), glp, &connection), TRUE);
        if (loginMode) {
            ASSERT_EQ(store->Login(QStringLiteral("Administrator"), kAdministratorPassword), TEV_LOGIN_OK);
        }
    }
    // Replaces the log with these events (text, date and time as stored), in this ID order.
    void setLog(const std::vector<std::pair<const char*, const char*>>& log)
    {
        // Also removes whatever opening the store and logging in may have written, so the tests
        // can count events from the given list alone. The SQL goes round the store, and a page
        // already shown needs FillList() to see the new rows.
        db().exec(R"(DELETE FROM "EventLog")");
        for (const auto& [text, when] : log) {
            SqlStatement add(db(), R"(INSERT INTO "EventLog" ("User Name", "Date/Time", "Event") VALUES (?, ?, ?))");
            // The pair holds text and then time, but the columns are user, time and event, hence
            // the crossed order of the bindings. Every event gets the same user name; a test that
            // needs another one inserts its own row.
            add.bindText(1, QStringLiteral("Tanaka")).bindText(2, QString::fromUtf8(when)).bindText(3, QString::fromUtf8(text));
            add.run();
        }
    }
    void showPage()
    {
        // Assigning destroys an earlier page while the earlier sheet may still refer to it. A test
        // that shows the page more than once resets the sheet and then the page first.
        page = std::make_unique<TestEventLogPage>(store.get());
        sheet = std::make_unique<CPropertySheet>(QStringLiteral("Security"));
        sheet->AddPage(page.get());
        sheet->show();
        // From here on, the recorded messages come only from what the test itself does.
        messages.clear();
    }
    // The store's own connection, not a second one. It needs an open store.
    SqlDatabase& db() { return *store->database(); }
    // Texts of one column from top to bottom as the page's model has them, so the result shows the
    // sort order.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int row = 0; row < page->model()->rowCount(); ++row)
            texts << page->model()->text(row, c);
        return texts;
    }
    // Reads the table through the store and not the page's model. Tests compare the two to see
    // that the page refreshed itself after a change.
    std::vector<EventLogEntry> log() { return readEventLog(*store); }

    // The order of these members matters as well: they are destroyed from the last to the first,
    // so the sheet and page go before the store even without TearDown().
    std::unique_ptr<Testing::FakeAttestRegistration> attest;
    ComPtr<Testing::FakeLIMSConnection> lims;
    ComPtr<CSecurityStore> store;
    std::unique_ptr<TestEventLogPage> page;
    std::unique_ptr<CPropertySheet> sheet;
};

TEST_F(AdministrationTest, EventLogShowsNewestFirstAndSortsByHeader)
{
    open();
    setLog({{"b-login", "2026-03-01 09:00:00"},
            {"c-logout", "2026-03-02 10:00:00"},
            {"a-added", "2026-02-28 23:59:59"},
            {"d-same second, written later", "2026-03-02 10:00:00"}});
    showPage();
    // Two events share the time 10:00:00. The one inserted later has the higher ID and comes first
    // when the newest are on top, so the order within a second is fixed too.
    EXPECT_EQ(column(0), (QStringList{"d-same second, written later", "c-logout", "b-login", "a-added"}));
    EXPECT_EQ(column(2)[0], TevUtil::CIntlDateTime(QDateTime(QDate(2026, 3, 2), QTime(10, 0))).Format(0));
    // The clicks build on one another. The page starts with the time column descending, so the
    // first click on it turns to ascending; a click on another column starts ascending, and a
    // second click on that one turns it round.
    struct Case {
        int column;
        QStringList events;
    } const cases[] = {
        {2, {"a-added", "b-login", "c-logout", "d-same second, written later"}}, // oldest first
        {0, {"a-added", "b-login", "c-logout", "d-same second, written later"}},
        {0, {"d-same second, written later", "c-logout", "b-login", "a-added"}},
    };
    for (const Case& c : cases) {
        // Emits the header's signal directly, which reaches the page as a mouse click would but
        // does not depend on pixel positions.
        page->list()->header()->sectionClicked(c.column);
        EXPECT_EQ(page->sortColumn(), c.column);
        EXPECT_EQ(column(0), c.events);
    }
    // 40, 30 and 30 % of the width; the user and time columns never cut what they hold.
    const QHeaderView* header = page->list()->header();
    // sizeHintForColumn() is public in QAbstractItemView but protected in some Qt views that
    // override it, so the calls go through the base type.
    auto* view = static_cast<QAbstractItemView*>(page->list());
    // The width the columns share: a vertical scroll bar's room is kept.
    const int client =
        page->list()->contentsRect().width() - page->list()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int total = header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2);
    // The shares are whole pixels, and 4 of them are allowed for rounding. With a client width of
    // 500, the event column must have at least 200 - 4 = 196 pixels and each of the others at
    // least 150 - 4 = 146.
    EXPECT_GE(header->sectionSize(0), client * 40 / 100 - 4);
    for (int c : {1, 2}) {
        EXPECT_GE(header->sectionSize(c), view->sizeHintForColumn(c)) << c;
        EXPECT_GE(header->sectionSize(c), client * 30 / 100 - 4) << c;
    }
    // Whether the contents fit depends on the font of the machine. If they do, the exact shares
    // are checked: at a width of 500, 200 * 3 and 150 * 4 are both 600, and the products may
    // differ by 8.
    if (view->sizeHintForColumn(1) <= client * 30 / 100 && view->sizeHintForColumn(2) <= client * 30 / 100) {
        EXPECT_LE(total, client);
        EXPECT_NEAR(header->sectionSize(0) * 3.0, header->sectionSize(1) * 4.0, 8.0);
        EXPECT_EQ(header->sectionSize(1), header->sectionSize(2));
    } else {
        EXPECT_GT(total, client - 8); // wider contents: the whole row is used, and more
    }
    EXPECT_EQ(page->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              securityStoreString(IDS_COLUMN_FULL_NAME));
}

// A user name wider than its share: its column widens to it, the event keeps its share.
TEST_F(AdministrationTest, EventLogColumnsWidenToALongUserName)
{
    open();
    setLog({{"a-added", "2026-02-28 23:59:59"}});
    // setLog() gives every event the same short user name, so the row with the long one is
    // inserted here.
    SqlStatement add(db(), R"(INSERT INTO "EventLog" ("User Name", "Date/Time", "Event") VALUES (?, ?, ?))");
    add.bindText(1, QStringLiteral("Maximiliane Wolkenstein-Hohenb"))
        .bindText(2, QStringLiteral("2026-03-01 09:00:00"))
        .bindText(3, QStringLiteral("b-login"));
    add.run();
    showPage();
    const QHeaderView* header = page->list()->header();
    auto* view = static_cast<QAbstractItemView*>(page->list());
    const int client =
        page->list()->contentsRect().width() - page->list()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Checks the test's own premise. With a narrower font or a wider list the name would fit its
    // share, and the expectations below would pass without any widening.
    ASSERT_GT(view->sizeHintForColumn(1), client * 30 / 100) << "the name must be wider than its share";
    EXPECT_GE(header->sectionSize(1), view->sizeHintForColumn(1));
    EXPECT_GE(header->sectionSize(2), view->sizeHintForColumn(2));
    EXPECT_GE(header->sectionSize(0), client * 40 / 100 - 4);
}

// An event wider than what is left for it: its column widens to it (the list scrolls sideways).
TEST_F(AdministrationTest, EventLogColumnsWidenToALongEvent)
{
    open();
    setLog({{"Password of [Administrator] was changed by [Administrator] at the laboratory's request",
             "2026-03-01 09:00:00"}});
    showPage();
    const QHeaderView* header = page->list()->header();
    auto* view = static_cast<QAbstractItemView*>(page->list());
    const int client =
        page->list()->contentsRect().width() - page->list()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    ASSERT_GT(view->sizeHintForColumn(0), client * 40 / 100) << "the event must be wider than its share";
    for (int c : {0, 1, 2})
        EXPECT_GE(header->sectionSize(c), view->sizeHintForColumn(c)) << c;
}

TEST_F(AdministrationTest, DeleteAndTransferFollowTheLimsAndGlpMode)
{
    // Delete is expected only without GLP and without an available LIMS connection, transfer only
    // with an available one. The third case separates a connection that is merely given from one
    // that can be used.
    struct Case {
        const char* name;
        bool glp;
        bool limsGiven, limsAvailable;
        bool deleteEnabled, transferEnabled;
    } const cases[] = {
        {"plain", false, false, false, true, false},
        {"LIMS configured", false, true, true, false, true},
        {"LIMS not configured", false, true, false, true, false},
        {"GLP", true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Same order as in TearDown(). All three go before the next case changes the fake, so no
        // earlier page is left when its state changes.
        sheet.reset();
        page.reset();
        store.reset();
        lims->available = c.limsAvailable;
        store = new CSecurityStore;
        // Even in the cases without a connection Open() gets a valid address; it is the pointer
        // stored there that is null.
        ILIMSConnection* connection = c.limsGiven ? lims.get() : nullptr;
        ASSERT_EQ(store->Open(FALSE, dbPath(), c.glp, &connection), TRUE);
        showPage();
        EXPECT_EQ(page->deleteButton()->isEnabled(), c.deleteEnabled);
        EXPECT_EQ(page->transferButton()->isEnabled(), c.transferEnabled);
        EXPECT_TRUE(page->saveButton()->isEnabled());
    }
}

TEST_F(AdministrationTest, DeleteAllLeavesOnlyItsOwnEvent)
{
    open();
    setLog({{"one", "2026-03-01 09:00:00"}, {"two", "2026-03-01 09:00:01"}});
    showPage();
    // The first round answers no and must leave both events. Only the second round deletes, so the
    // two questions add up in the recorded message IDs.
    messages.queueAnswer(IDNO);
    page->OnDeleteAll();
    EXPECT_EQ(log().size(), 2u);
    messages.queueAnswer(IDYES);
    page->OnDeleteAll();
    EXPECT_EQ(messages.ids(), (QList<UINT>{IDS_ASK_DELETE_EVENTS, IDS_ASK_DELETE_EVENTS}));
    const std::vector<EventLogEntry> after = log();
    ASSERT_EQ(after.size(), 1u);
    // The deletion is itself logged, and that event has to be written after the table is emptied
    // or it would vanish with the rest.
    EXPECT_EQ(after[0].event, securityStoreString(IDS_EVENT_EVENTS_DELETED));
    QString fullName;
    store->GetCurrentUser(nullptr, &fullName, nullptr);
    // Without this check, an empty name on both sides would make the comparison below pass.
    EXPECT_FALSE(fullName.isEmpty());
    // The log keeps at most kEventUserSize of the name, so the expected name is cut in place in
    // the same way before it is compared.
    TruncateString(fullName, kEventUserSize);
    EXPECT_EQ(after[0].userName, fullName);
    EXPECT_EQ(page->model()->rowCount(), 1);
}

TEST_F(AdministrationTest, SaveAsTextWritesQuotedFieldsInTheShownOrder)
{
    open();
    const QString path = QDir(env().homeDir()).filePath(QStringLiteral("log.txt"));
    // An empty log: a message and no file dialog.
    setLog({});
    showPage();
    // Set although no export is expected: were the page to ask and write after all, both the
    // counter and the file's existence would show it.
    page->exportPath = path;
    page->OnSaveAsText();
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_EVENT_LOG_EMPTY});
    EXPECT_EQ(page->asked, 0);
    EXPECT_FALSE(QFile::exists(path));

    setLog({{"plain", "2026-03-01 09:00:00"}, {"a, comma and \"quotes\"", "2026-03-01 09:00:01"}});
    page->FillList();
    // The page is sorted by time, so one click on the event column sorts it ascending and puts "a,
    // comma" before "plain". The file has to follow that order and not the order of the IDs.
    page->list()->header()->sectionClicked(0); // events ascending
    messages.clear();
    page->OnSaveAsText();
    EXPECT_TRUE(messages.messages().isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Equal counts mean that each LF has a CR before it. The event texts here hold no line breaks,
    // so every LF is a line end.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_TRUE(bytes.startsWith('"'));
    const QList<QStringList> rows = readCsv(bytes);
    // The heading and the two events.
    ASSERT_EQ(rows.size(), 3);
    // The user column is headed as in the list: it holds full names.
    EXPECT_EQ(page->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              securityStoreString(IDS_COLUMN_FULL_NAME));
    EXPECT_EQ(rows[0], (QStringList{securityStoreString(IDS_COLUMN_EVENT), securityStoreString(IDS_COLUMN_FULL_NAME),
                                    securityStoreString(IDS_COLUMN_DATE_TIME)}));
    // The hard case for quoting: the comma must not split the field, and the inner quotes must be
    // doubled in the file so that readCsv() turns them back into single ones.
    EXPECT_EQ(rows[1], (QStringList{"a, comma and \"quotes\"", "Tanaka", page->model()->text(0, 2)}));
    EXPECT_EQ(rows[2][0], QStringLiteral("plain"));
}

// The export in the account's folder is the account's alone, whatever the umask.
TEST_F(AdministrationTest, TheExportInTheAccountsFolderIsOwnerOnly)
{
    open();
    setLog({{"one", "2026-03-01 09:00:00"}});
    showPage();
    page->exportPath = QDir(env().homeDir()).filePath(QStringLiteral("log.txt"));
    // Under this umask a file created in the ordinary way with mode 0666 would end as 0644,
    // readable by everyone. The expected 0600 therefore shows that the export sets the rights
    // itself. The umask belongs to the whole process and is put back before any assertion can
    // leave the test.
    const mode_t umask = ::umask(022);
    page->OnSaveAsText();
    ::umask(umask);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(page->exportPath).constData(), &st), 0);
    // The mask keeps the set-ID and sticky bits as well as the nine permission bits, so none of
    // those may be set either.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(AdministrationTest, AFailedExportSaysSoAndKeepsTheEarlierFile)
{
    open();
    setLog({{"one", "2026-03-01 09:00:00"}});
    showPage();
    const QString path = QDir(env().homeDir()).filePath(QStringLiteral("log.txt"));
    {
        // The scope closes the file, so its 7 bytes are on disk before the export starts and
        // before the size limit applies.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    // Files of this process may not grow past 16 bytes, so the export's write fails (also for root).
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a file would pass the limit. Ignored, it lets the
    // write fail with an error that the export can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards without special rights.
    tiny.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    page->exportPath = path;
    page->OnSaveAsText();
    // The limit and the signal handler are restored before the assertions, since a failed one
    // would return and leave the rest of the process unable to write larger files.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().first().text.contains(QDir::toNativeSeparators(path)));
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier"));
}

// The export's file dialog starts in the folder of the last export while it exists, else in the
// home folder (the test's home has no documents folder); never in the working folder.
TEST_F(AdministrationTest, SaveAsTextStartsInTheFolderOfTheLastExport)
{
    open();
    setLog({{"one", "2026-03-01 09:00:00"}});
    showPage();
    // The folder the dialog shows; the dialog is then cancelled.
    auto dialogFolder = [&] {
        QString shown;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                shown = dialog->directory().absolutePath();
                dialog->reject();
            }
        });
        poll.start(10);
        EXPECT_TRUE(page->askWithTheDialog().isEmpty());
        return shown;
    };
    const QString first = QDir(env().root()).filePath(QStringLiteral("exports"));
    // Lies inside the first folder, so the one mkpath() below creates both.
    const QString second = first + QStringLiteral("/later");
    ASSERT_TRUE(QDir().mkpath(second));
    // The steps depend on their order: each starts from the folder the one before it left
    // remembered. The third cannot write its file, so the second folder must still be the answer.
    struct Step {
        QString exportTo; // empty: the later folder is removed instead
        QString expected;
    };
    const Step steps[] = {
        {first + QStringLiteral("/log.txt"), first},
        {second + QStringLiteral("/log.txt"), second},
        {env().root() + QStringLiteral("/no-such-folder/log.txt"), second}, // a failed export changes nothing
        {QString(), QDir::homePath()},
    };
    for (const Step& step : steps) {
        if (step.exportTo.isEmpty()) {
            ASSERT_TRUE(QDir(second).removeRecursively());
            // The parent goes too. With neither export folder left, the only answer expected is
            // the home folder.
            ASSERT_TRUE(QDir(first).removeRecursively());
        } else {
            page->exportPath = step.exportTo;
            page->OnSaveAsText();
        }
        EXPECT_EQ(CEventLogPropertyPage::ExportFolder(), step.expected) << step.exportTo.toStdString();
        EXPECT_EQ(dialogFolder(), step.expected) << step.exportTo.toStdString();
    }
    // If the home folder and the working folder were the same, the last step could not tell which
    // of them was used.
    EXPECT_NE(QDir::homePath(), QDir::currentPath());
}

TEST_F(AdministrationTest, TransferHandsTheLogOverAsAnElgFile)
{
    open();
    lims->available = true;
    // Transfer files are expected beside the database.
    const QString folder = QFileInfo(dbPath()).absolutePath();
    setLog({{"first", "2026-03-01 09:00:00"}, {"second", "2026-03-01 09:00:01"}});
    showPage();
    ASSERT_TRUE(page->transferButton()->isEnabled());

    // The program does not start: the log stays, the file stays.
    lims->failStart = true;
    messages.queueAnswer(IDYES);
    page->OnTransfer();
    EXPECT_EQ(messages.ids(), (QList<UINT>{IDS_ASK_TRANSFER, IDS_TRANSFER_FAILED}));
    EXPECT_EQ(log().size(), 2u);
    // The fake records the call even though the start fails, which is how the test learns the name
    // of the file that stays behind.
    ASSERT_EQ(lims->transfers.size(), 1u);
    const QString firstFile = lims->transfers[0].filePath;
    EXPECT_EQ(QFileInfo(firstFile).absolutePath(), folder);
    EXPECT_TRUE(QFile::exists(firstFile));

    // It starts: the log holds only the hand-over event.
    lims->failStart = false;
    messages.clear();
    messages.queueAnswer(IDYES);
    page->OnTransfer();
    ASSERT_EQ(lims->transfers.size(), 2u);
    const auto& t = lims->transfers[1];
    QString fullName;
    store->GetCurrentUser(nullptr, &fullName, nullptr);
    EXPECT_EQ(t.number, 0);
    EXPECT_EQ(t.text, fullName);
    QFile elg(t.filePath);
    ASSERT_TRUE(elg.open(QIODevice::ReadOnly));
    const QString date0 = CEventLogModel::formatDateTime(QStringLiteral("2026-03-01 09:00:00"));
    const QString date1 = CEventLogModel::formatDateTime(QStringLiteral("2026-03-01 09:00:01"));
    // The fields are separated by tabs and the lines end in CR LF. The page shows the newest event
    // first, yet the file starts with the oldest, so the hand-over does not follow the list's
    // order.
    EXPECT_EQ(QString::fromUtf8(elg.readAll()),
              QStringLiteral("first\tTanaka\t%1\r\nsecond\tTanaka\t%2\r\n").arg(date0, date1));
    const std::vector<EventLogEntry> after = log();
    // The two events handed over are gone, and the one row left was written after the deletion.
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].event, securityStoreString(IDS_EVENT_TRANSFERRED));
    EXPECT_EQ(page->model()->rowCount(), 1);

    // "No": nothing happens.
    messages.clear();
    messages.queueAnswer(IDNO);
    page->OnTransfer();
    EXPECT_EQ(lims->transfers.size(), 2u);

    // An empty log: the user is told, nothing is deleted or handed over.
    setLog({});
    // setLog() emptied the table without FillList(), so the page's list was not refreshed by the
    // test. The outcome must rest on what the log holds and not on the rows last shown.
    messages.clear();
    messages.queueAnswer(IDYES);
    page->OnTransfer();
    EXPECT_EQ(messages.ids(), (QList<UINT>{IDS_ASK_TRANSFER, IDS_NOTHING_TO_TRANSFER}));
    EXPECT_EQ(lims->transfers.size(), 2u);
}

TEST(EventLogTransferPath, TakenNamesGetASuffix)
{
    QTemporaryDir dir;
    // A fixed time makes the name predictable: 2026-03-01 09:05:07 becomes 20260301090507, padded
    // with zeros to 14 digits.
    const QDateTime now(QDate(2026, 3, 1), QTime(9, 5, 7));
    const QString first = eventLogTransferPath(dir.path(), now);
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("20260301090507.ELG"));
    struct Case {
        const char* what;
        // Puts something at the path the function would choose first. A dangling link is the
        // subtle case: QFile::exists() follows links and reports false for it, although the name
        // is in use.
        std::function<void(const QString&)> take;
    } const cases[] = {
        {"file", [](const QString& p) { QFile f(p); f.open(QIODevice::WriteOnly); }},
        {"folder", [](const QString& p) { QDir().mkpath(p); }},
        {"dangling link", [](const QString& p) { QFile::link(p + QStringLiteral(".nowhere"), p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir d;
        c.take(QDir(d.path()).filePath(QStringLiteral("20260301090507.ELG")));
        EXPECT_EQ(QFileInfo(eventLogTransferPath(d.path(), now)).fileName(), QStringLiteral("20260301090507_1.ELG"));
    }
}

TEST_F(AdministrationTest, TwoTransfersInOneSecondAndATakenName)
{
    open();
    lims->available = true;
    setLog({{"first", "2026-03-01 09:00:00"}});
    showPage();
    // A folder of the name the transfer will pick: it counts as taken, and the transfer goes on.
    const QString folder = QFileInfo(dbPath()).absolutePath();
    QStringList blocked;
    const QDateTime now = QDateTime::currentDateTime();
    // The clock may move on between this loop and the transfer, so the names of the current second
    // and the next two are all blocked.
    for (int s = 0; s < 3; ++s) {
        blocked << QDir(folder).filePath(now.addSecs(s).toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".ELG"));
        QDir().mkpath(blocked.last());
    }
    // The second round still has something to hand over: the first one leaves its own event in the
    // log.
    for (int i = 0; i < 2; ++i) {
        messages.queueAnswer(IDYES);
        page->OnTransfer();
    }
    ASSERT_EQ(lims->transfers.size(), 2u);
    const QString a = QFileInfo(lims->transfers[0].filePath).fileName();
    const QString b = QFileInfo(lims->transfers[1].filePath).fileName();
    EXPECT_TRUE(a.endsWith(QStringLiteral("_1.ELG"))) << a.toStdString();
    // The first 14 characters are the time stamp. If both transfers fell in the same second, the
    // folder holds the plain name and the first file holds _1, which leaves _2. In different
    // seconds the second file's suffix is not checked.
    if (a.left(14) == b.left(14)) {
        EXPECT_TRUE(b.endsWith(QStringLiteral("_2.ELG"))) << b.toStdString();
    }
    EXPECT_TRUE(QFileInfo(lims->transfers[1].filePath).isFile());
}

// ---- the administration sheet -------------------------------------------------------------------

// Runs ShowAdministration with the steps acting on the sheet.
struct SheetRun {
    // Page captions in tab order, collected before the test's own steps run, so they describe the
    // sheet as it opened.
    std::vector<QString> tabs;
    BOOL result = FALSE;
};

class AdministrationSheetTest : public AdministrationTest {
protected:
    // ShowAdministration() creates the sheet itself and hands out no pointer, so the steps find it
    // among the application's visible top-level windows.
    static CSecurityPropertySheet* shownSheet()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<CSecurityPropertySheet*>(w); s && s->isVisible())
                return s;
        return nullptr;
    }
    // ShowAdministration() returns only when the sheet is closed, so the script is set up first
    // and acts from within: it waits for the sheet, notes the tabs and calls act. The reference to
    // out stays valid because this function is still on the stack then.
    SheetRun run(std::function<void(CSecurityPropertySheet&)> act)
    {
        SheetRun out;
        Script script({{[] { return shownSheet() != nullptr; }, [&out, act] {
                            CSecurityPropertySheet* s = shownSheet();
                            for (int i = 0; i < s->GetPageCount(); ++i)
                                out.tabs.push_back(s->GetPage(i)->caption());
                            act(*s);
                            // A failed assertion inside must not leave the sheet open.
                            if (s->isVisible())
                                s->close();
                        }}});
        out.result = store->ShowAdministration(securityKey(), nullptr);
        // Fails if no sheet appeared or the step did not run, in which case the expectations
        // inside act were never checked.
        EXPECT_TRUE(script.finished());
        return out;
    }
    static QString pageTitle(UINT templateId) { return securityStoreString(dialogTextId(templateId, 0)); }
    // All four pages in tab order. TheRestartNoteShowsOnceAfterTheSheet relies on the same order
    // when it takes the group page by index 2.
    std::vector<QString> allPages() const
    {
        return {pageTitle(IDD_CHANGE_PASSWORD_PAGE), pageTitle(IDD_USER_PAGE), pageTitle(IDD_GROUP_PAGE),
                pageTitle(IDD_EVENT_LOG_PAGE)};
    }
};

TEST_F(AdministrationSheetTest, PagesFollowTheUsersGroup)
{
    // A user of a group that does not administer sees only the change-password page.
    {
        // Written through a connection of its own, which the scope closes before a store opens the
        // same file.
        auto file = openSecurityDatabase(dbPath());
        CTruncatingRecordSet users(*file, usersTable());
        users.AddNew();
        users.SetFieldValue("User Name", QStringLiteral("guest"));
        users.SetFieldValue("Full Name", QStringLiteral("Guest user"));
        users.SetFieldValue("Password", HashStoredPassword(QStringLiteral("pw")));
        users.SetFieldValue("Group ID", findGroupByName(*file, QStringLiteral("Guest"))->id);
        users.SetFieldValue("fIsDelete", 0);
        users.Update();
    }
    // Without login mode there is no user whose group could limit the pages, so all four appear as
    // they do for an administrator.
    struct Case {
        const char* name;
        bool loginMode;
        const char* user; // nullptr: nobody logs in
        const char* password;
        size_t pages;
    } const cases[] = {
        {"guest", true, "guest", "pw", 1},
        {"administrator", true, "Administrator", "Quorlind", 4},
        {"login mode off", false, nullptr, nullptr, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        store = new CSecurityStore;
        ASSERT_EQ(store->Open(c.loginMode, dbPath(), FALSE, nullptr), TRUE);
        if (c.user) {
            ASSERT_EQ(store->Login(QString::fromUtf8(c.user), QString::fromUtf8(c.password)), TEV_LOGIN_OK);
        }
        const SheetRun r = run([](CSecurityPropertySheet& s) {
            EXPECT_EQ(s.windowTitle(), securityStoreString(IDS_ADMINISTRATION_CAPTION));
            // Cancel and Apply are hidden and the OK button carries the close text: the sheet
            // offers no way to discard changes.
            EXPECT_FALSE(s.button(PSBTN_CANCEL)->isVisible());
            EXPECT_FALSE(s.button(PSBTN_APPLYNOW)->isVisible());
            EXPECT_EQ(s.button(PSBTN_OK)->text(), securityStoreString(IDS_CLOSE_BUTTON));
            // The close button ends at the sheet's right edge, within the layout's margin.
            const QRect close = s.button(PSBTN_OK)->geometry();
            const QPoint right = s.button(PSBTN_OK)->mapTo(&s, QPoint(close.width(), 0));
            // The button's right edge is mapped into the sheet's coordinates, because its geometry
            // is relative to its parent. In a sheet 400 wide it must lie at 380 or beyond.
            EXPECT_GE(right.x(), s.width() - 20);
            QTest::keyClick(&s, Qt::Key_Escape);
        });
        EXPECT_EQ(r.result, TRUE);
        EXPECT_EQ(r.tabs.size(), c.pages);
        if (r.tabs.size() == 4) {
            EXPECT_EQ(r.tabs, allPages());
        } else if (!r.tabs.empty()) {
            EXPECT_EQ(r.tabs.front(), pageTitle(IDD_CHANGE_PASSWORD_PAGE));
        }
    }
    // Not open, or nobody logged in in login mode: nothing shown.
    ComPtr<CSecurityStore> closed(new CSecurityStore);
    // Called directly and not through run(), whose script would wait for a sheet that must not
    // appear.
    EXPECT_EQ(closed->ShowAdministration(securityKey(), nullptr), FALSE);
    store.reset();
    store = new CSecurityStore;
    ASSERT_EQ(store->Open(TRUE, dbPath(), FALSE, nullptr), TRUE);
    EXPECT_EQ(store->ShowAdministration(securityKey(), nullptr), FALSE);
}

TEST_F(AdministrationSheetTest, EveryWayOfClosingCommits)
{
    open();
    struct Case {
        const char* how;
        std::function<void(CSecurityPropertySheet&)> close;
    } const cases[] = {
        {"close box", [](CSecurityPropertySheet& s) { s.close(); }},
        {"Escape", [](CSecurityPropertySheet& s) { QTest::keyClick(&s, Qt::Key_Escape); }},
        {"close button", [](CSecurityPropertySheet& s) { QTest::mouseClick(s.button(PSBTN_OK), Qt::LeftButton); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const QString marker = QStringLiteral("written in the sheet %1").arg(++n);
        const SheetRun r = run([this, &c, marker](CSecurityPropertySheet& s) {
            // The sheet holds no lock on the file: another program writes at once.
            auto other = openSecurityDatabase(dbPath());
            // With no waiting time, BEGIN IMMEDIATE fails at once if another connection holds the
            // write lock, so a lock held by the sheet cannot be hidden by a retry.
            other->setBusyTimeout(0);
            EXPECT_NO_THROW(other->exec("BEGIN IMMEDIATE; COMMIT"));
            // The number in the marker differs in each case, so the count below cannot be met by
            // an event from an earlier round.
            store->WriteEvent(marker);
            s.SetActivePage(s.GetPageCount() - 1);
            s.grab().save(QStringLiteral("/tmp/securitystore-sheet-%1.png").arg(c.how).replace(QLatin1Char(' '), QLatin1Char('-')));
            c.close(s);
        });
        EXPECT_EQ(r.result, TRUE);
        EXPECT_FALSE(store->database()->inTransaction());
        // The change is in the file for another connection.
        auto file = openSecurityDatabase(dbPath());
        // Another connection sees only committed rows, so finding the marker here proves more than
        // reading it through the store would.
        SqlStatement row(*file, R"(SELECT COUNT(*) FROM "EventLog" WHERE "Event" = ?)");
        row.bindText(1, marker);
        ASSERT_TRUE(row.next());
        EXPECT_EQ(row.intValue(0), 1);
    }
}

TEST_F(AdministrationSheetTest, ASecondProgramWritesItsEventsWhileTheSheetIsOpen)
{
    open();
    ComPtr<CSecurityStore> other(new CSecurityStore); // a connection of its own, as another program
    ASSERT_EQ(other->Open(FALSE, dbPath(), FALSE, nullptr), TRUE);
    // A blocked write gives up after 300 ms. A sheet that kept the file locked would therefore
    // show as missing events and not as a test that hangs.
    other->database()->setBusyTimeout(300);
    int written = 0;
    const SheetRun r = run([&](CSecurityPropertySheet& s) {
        for (int i = 0; i < 20; ++i)
            written += other->WriteEvent(QStringLiteral("from the other program %1").arg(i)) ? 1 : 0;
        // The sheet's own changes meanwhile: an event and a group's description.
        store->WriteEvent(QStringLiteral("from the sheet"));
        // Runs on the store's own connection, so it counts among the sheet's changes and has to be
        // committed together with them on closing.
        store->database()->exec(R"(UPDATE "Groups" SET "Description" = 'changed in the sheet' WHERE "Name" = 'Guest')");
        s.close();
    });
    EXPECT_EQ(r.result, TRUE);
    EXPECT_EQ(written, 20);
    // No event may have been put aside for later: all 20 went straight into the database while the
    // sheet was open.
    EXPECT_EQ(other->keptEventCount(), 0u);
    auto file = openSecurityDatabase(dbPath());
    QStringList events;
    SqlStatement rows(*file, R"(SELECT "Event" FROM "EventLog" ORDER BY "ID")");
    while (rows.next())
        events << rows.textValue(0);
    // Exactly one of each: an event must be neither lost nor written twice when the sheet commits
    // its own changes.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(events.count(QStringLiteral("from the other program %1").arg(i)), 1) << i;
    EXPECT_EQ(events.count(QStringLiteral("from the sheet")), 1);
    EXPECT_EQ(findGroupByName(*file, QStringLiteral("Guest"))->description, QStringLiteral("changed in the sheet"));
}

TEST_F(AdministrationSheetTest, TheRestartNoteShowsOnceAfterTheSheet)
{
    // Registered before the store opens, so that the group page has an object with rights to show
    // in its tree.
    RegisteredFake secure(testClsid(5), QStringLiteral("Spectrum"), makeTokens(2));
    open();
    const SheetRun r = run([](CSecurityPropertySheet& s) {
        auto* groups = qobject_cast<CGroupPropertyPage*>(s.GetPage(2));
        // A failed assertion returns from this lambda only; run() then closes the sheet, and the
        // test goes on to its last checks.
        ASSERT_NE(groups, nullptr);
        s.SetActivePage(groups);
        // A right of the administrator group (ID 1).
        for (int row = 0; row < groups->list()->GetItemCount(); ++row)
            if (groups->list()->GetItemText(row, 0) == QStringLiteral("Administrator"))
                groups->list()->SetItemState(row, CListCtrlEx::LVIS_SELECTED, CListCtrlEx::LVIS_SELECTED);
        // The top-level item stands for the object and its children for the rights. An empty tree
        // gives a null pointer, which the assertion below catches.
        QTreeWidgetItem* item = groups->tree()->topLevelItemCount() ? groups->tree()->topLevelItem(0)->child(0) : nullptr;
        ASSERT_NE(item, nullptr);
        groups->ToggleRight(item);
        // Inside the sheet the note is only requested. The message itself is counted after run()
        // has returned.
        EXPECT_TRUE(groups->restartNoteRequested());
        s.close();
    });
    EXPECT_EQ(r.result, TRUE);
    EXPECT_EQ(messages.ids().count(IDS_RESTART_FOR_ADMINISTRATOR), 1);
}

TEST_F(AdministrationSheetTest, KilledWhileTheSheetIsOpen)
{
    // Without login mode, as in the child process, so neither side needs a login.
    open(false);
    store->WriteEvent(QStringLiteral("committed before"));
    // Releases this process's connection, so that during the kill the child alone has the database
    // open.
    store.reset();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/security-sheet-child"), {dbPath()});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // Ends when the line has arrived, after 30 seconds, or when the child stops early. The child
    // closes its own sheet only after 60 seconds, so it is still open when the kill comes.
    while (!out.contains("sheet open") && clock.elapsed() < 30000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(200);
        // Appended and searched as a whole, because the line may arrive in pieces.
        out += child.readAllStandardOutput();
    }
    // The child prints this line after writing its event, so the uncommitted change exists by the
    // time it is killed.
    ASSERT_TRUE(out.contains("sheet open")) << out.toStdString();
    ::kill(pid_t(child.processId()), SIGKILL);
    // The file is opened only once the child is gone, since a process still running could hold
    // locks on it.
    child.waitForFinished();

    auto file = openSecurityDatabase(dbPath());
    SqlStatement check(*file, "PRAGMA integrity_check");
    ASSERT_TRUE(check.next());
    EXPECT_EQ(check.textValue(0), QStringLiteral("ok"));
    QStringList events;
    SqlStatement rows(*file, R"(SELECT "Event" FROM "EventLog")");
    while (rows.next())
        events << rows.textValue(0);
    // The two checks belong together: the committed event shows that the log itself survived, so
    // the absence of the other one means a rollback and not a lost table.
    EXPECT_TRUE(events.contains(QStringLiteral("committed before")));
    EXPECT_FALSE(events.contains(QStringLiteral("uncommitted")));
}

} // namespace
