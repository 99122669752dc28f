// The instrument history: the list follows the current instrument's log, sorts, copies, clears
// and transfers under the GLP rules, and keeps logs it cannot read or cannot reach.
#include "Spectro/Instruments/InstrumentBar/InstrumentBarResources.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentHistory.h"
#include "Spectro/Instruments/InstrumentBar/tests/InstrumentBarFixture.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Testing/ContainerFakes/FakeLIMSConnection.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTabWidget>
#include <QTest>
#include <QThread>

#include <thread>

using namespace InstrumentBar;
using namespace InstrumentBarTesting;

namespace {

// Drives the history extension against log files on disk and checks it from two sides: the rows
// the list shows and the events read back from the log file. SetUp builds a container with
// instruments A and B, a tab for the list and fakes for the user name and the LIMS program, then
// initialises the extension; the tests later change those fakes in place. Message boxes are
// recorded, and a question is answered with a reply queued beforehand, so the reply has to be
// queued before the call that asks. Entries go in through AddEntry, and its result tells whether
// the entry was accepted.
class HistoryTest : public BarTest {
protected:
    // The container gets its tab, fakes, instruments and bar before Initialize runs. A is the
    // current instrument afterwards, so a test that selects nothing writes to A's log.
    void SetUp() override
    {
        BarTest::SetUp();
        outputTab = std::make_unique<QTabWidget>();
        outputTab->resize(600, 220);
        container->outputTab = outputTab.get();
        store = Testing::FakeSecurityStore::create();
        store->fullName = QStringLiteral("Ana Analyst");
        container->securityStore = ComPtr<ITEVSecurityStore>(store);
        lims = Testing::FakeLIMSConnection::create();
        container->answerInterface(ILIMSConnection::iid, ComPtr<IUnknown>(static_cast<IUnknown*>(lims.get())));
        // GLP is off at the start. Tests switch it later on the running list, which follows
        // without a new Initialize.
        container->glpCompliant = 0;
        addInstrument(QStringLiteral("A"), fakeProgId());
        addInstrument(QStringLiteral("B"), fakeProgId());
        bar = makeBar();
        container->instrumentBar = ComPtr<ITEVInstrumentBar>(bar.get());
        history = ComPtr<CInstrumentHistoryExtension>(new CInstrumentHistoryExtension);
        Key key;
        // A fatal failure here makes googletest skip the test body, but TearDown still runs.
        ASSERT_EQ(history->Initialize(key, 0), S_OK);
        ASSERT_TRUE(history->list());
    }
    // The extension is destroyed first, while the bar and the tab it was set up with still exist.
    // The tab goes last because the list is a page in it and the container holds a plain pointer
    // to it.
    void TearDown() override
    {
        if (history)
            history->Destroy(0);
        history.reset();
        container->instrumentBar.reset();
        BarTest::TearDown();
        outputTab.reset();
    }
    // One log per instrument, named after it: "A" gives A.ilg in the home directory.
    QString logPath(const QString& name) { return env().homeDir() + QLatin1Char('/') + name + QStringLiteral(".ilg"); }
    // Column 0 in the order shown, so a change of sorting is visible here, while fileEvents keeps
    // the file's order.
    QStringList descriptions() const
    {
        QStringList out;
        for (int r = 0; r < list()->rowCount(); ++r)
            out << list()->cellText(r, 0);
        return out;
    }
    CInstrumentBarEventLogListCtrl* list() const { return history->list(); }
    // The events of a log file in file order: "number category user description".
    QStringList fileEvents(const QString& name)
    {
        // A failed open gives a marker, not an empty list, so an empty result means a readable log
        // without events. The open is exclusive, so a log held elsewhere also ends up as "<no
        // file>". The storage is transacted and this function does not commit it.
        ComPtr<IStorage> root;
        if (FAILED(StgOpenStorage(logPath(name), STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED, root.put())))
            return {QStringLiteral("<no file>")};
        CEventLog log;
        if (!log.Open(root.get()))
            return {QStringLiteral("<no log>")};
        return eventLines(log);
    }
    HRESULT add(const char* text) { return history->AddEntry(text); }

    TevUtil::ScopedRecordingMessages messages;
    std::unique_ptr<QTabWidget> outputTab;
    // Kept here besides the container's reference so that a test can change the user name or the
    // LIMS behaviour after SetUp.
    ComPtr<Testing::FakeSecurityStore> store;
    ComPtr<Testing::FakeLIMSConnection> lims;
    ComPtr<CInstrumentHistoryExtension> history;
};

TEST_F(HistoryTest, TheListFollowsTheCurrentInstrumentsLog)
{
    EXPECT_EQ(outputTab->tabText(0), QStringLiteral("Instrument History"));
    EXPECT_EQ(outputTab->widget(0), list());
    ASSERT_EQ(add("Lamp replaced"), S_OK);
    EXPECT_EQ(descriptions(), QStringList{QStringLiteral("Lamp replaced")});
    EXPECT_EQ(list()->cellText(0, 2), QStringLiteral("Ana Analyst"));
    // Event number 1, category 2, then the user, whose name itself contains a space, then the
    // description.
    EXPECT_EQ(fileEvents(QStringLiteral("A")), QStringList{QStringLiteral("1 2 Ana Analyst Lamp replaced")});

    ASSERT_EQ(bar->SelectInstrument("B"), S_OK);
    EXPECT_TRUE(descriptions().isEmpty());
    EXPECT_TRUE(QFile::exists(logPath(QStringLiteral("B")))); // made when missing
    // Without a full name the event is still written, with an empty user: hence the two spaces in
    // "1 2  Initialised". The number is 1 again because B's log counts for itself.
    store->fullName.reset();
    ASSERT_EQ(add("Initialised"), S_OK);
    EXPECT_EQ(fileEvents(QStringLiteral("B")), QStringList{QStringLiteral("1 2  Initialised")});
    // Going back shows A's own entry again and nothing of B's.
    ASSERT_EQ(bar->SelectInstrument("A"), S_OK);
    EXPECT_EQ(descriptions(), QStringList{QStringLiteral("Lamp replaced")});

    // A removed instrument's log goes; without an instrument nothing is added and nothing said.
    ASSERT_TRUE(bar->bar().RemoveInstrumentByName(QStringLiteral("A")));
    EXPECT_FALSE(QFile::exists(logPath(QStringLiteral("A"))));
    ASSERT_TRUE(bar->bar().RemoveInstrumentByName(QStringLiteral("B")));
    EXPECT_TRUE(descriptions().isEmpty());
    EXPECT_EQ(add("Lost"), E_UNEXPECTED);
    // The recorder was not cleared in this test, so this covers the creation of B's log and both
    // removals too.
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(HistoryTest, HeaderClicksSortAndCopyGivesTheSelectedRowsInListOrder)
{
    // The order b, c, a matches neither sort direction, so both checks below need real sorting.
    for (const char* text : {"b", "c", "a"})
        ASSERT_EQ(add(text), S_OK);
    // The first click on a column sorts ascending, a second click on the same column turns the
    // order round.
    list()->SortBy(0);
    EXPECT_EQ(descriptions(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    list()->SortBy(0);
    EXPECT_EQ(descriptions(), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(list()->sortOrder(), Qt::DescendingOrder);
    list()->SortBy(1); // another column: ascending again
    EXPECT_EQ(list()->sortOrder(), Qt::AscendingOrder);
    // Coming from column 1 this sorts ascending again, so row 0 is "a" and row 2 is "c".
    list()->SortBy(0);

    EXPECT_FALSE(list()->IsCopyEnabled());
    // Row 2 is selected before row 0, so copying in order of selection would put "c" first and
    // fail below.
    list()->selectionModel()->select(list()->model()->index(2, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list()->selectionModel()->select(list()->model()->index(0, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(list()->IsCopyEnabled());
    list()->OnCopy();
    // The dates are read from the cells, since the entries carry the real time and two rows may
    // differ.
    const QString date = list()->cellText(0, 1);
    EXPECT_FALSE(date.isEmpty());
    // Description, date and user are separated by tabs, and each row, the last one included, ends
    // in CR LF.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("a\t%1\tAna Analyst\r\nc\t%2\tAna Analyst\r\n").arg(date, list()->cellText(2, 1)));
    // One cell per row is passed, from different columns and with the lower row first; dragging
    // still gives whole rows in list order. The caller owns the returned object.
    QMimeData* dragged = list()->model()->mimeData({list()->model()->index(2, 1), list()->model()->index(0, 2)});
    EXPECT_EQ(dragged->text(), QApplication::clipboard()->text());
    delete dragged;

    // The pictures are for looking at; no check depends on them.
    outputTab->show();
    std::unique_ptr<QMenu> menu(list()->CreateContextMenu(list()));
    outputTab->grab().save(QStringLiteral("/tmp/instrument-history-tab.png"));
    menu->grab().save(QStringLiteral("/tmp/instrument-history-menu.png"));
}

TEST_F(HistoryTest, GlpDecidesBetweenClearAndTransfer)
{
    // The expected values follow two rules: Clear needs GLP off and at least one row; Transfer
    // needs GLP on, a LIMS program that is available and at least one row.
    const struct {
        const char* what;
        bool glp, available, rows, clear, transfer;
    } cases[] = {
        {"GLP off", false, true, true, true, false},
        {"GLP off, empty", false, true, false, false, false},
        {"GLP on", true, true, true, false, true},
        {"GLP on, no LIMS program", true, false, true, false, false},
        {"GLP on, empty", true, true, false, false, false},
    };
    // The cases share one list, so each brings the rows into the state it needs: the first adds a
    // row, the second clears it, the third adds one again, the fourth keeps it and the fifth
    // clears.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        container->glpCompliant = c.glp ? 1 : 0;
        lims->available = c.available;
        if (c.rows && list()->rowCount() == 0)
            add("row");
        if (!c.rows) {
            // Clear is not enabled under GLP, so the mode is switched off for the clearing and
            // then set back to what the case asks for.
            container->glpCompliant = 0;
            messages.queueAnswer(IDYES);
            list()->OnClear();
            container->glpCompliant = c.glp ? 1 : 0;
        }
        EXPECT_EQ(list()->IsClearEnabled(), c.clear);
        EXPECT_EQ(list()->IsTransferEnabled(), c.transfer);
    }
    // Clear asks first; No keeps everything.
    container->glpCompliant = 0;
    // The last case left the list empty, so this is its one row.
    add("kept");
    messages.clear();
    messages.queueAnswer(IDNO);
    list()->OnClear();
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_CLEAR_QUESTION});
    EXPECT_EQ(descriptions(), QStringList{QStringLiteral("kept")});
    messages.queueAnswer(IDYES);
    list()->OnClear();
    EXPECT_TRUE(descriptions().isEmpty());
    // An empty result and not a marker: clearing empties the log but leaves a readable file
    // behind.
    EXPECT_TRUE(fileEvents(QStringLiteral("A")).isEmpty());
}

TEST_F(HistoryTest, ATransferClearsTheLogOnlyWhenTheLimsProgramTookTheFile)
{
    container->glpCompliant = 1;
    add("Baseline");
    // Both transfers in one second.
    list()->setClock([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 20, 30)); });
    messages.queueAnswer(IDYES);
    list()->OnTransfer();
    messages.queueAnswer(IDYES);
    // From here on the fake refuses to start the transfer, which is the failure the second call
    // has to handle.
    lims->failStart = true;
    list()->OnTransfer();

    // A refused transfer leaves its export file behind too, so there are two. Sorting by name puts
    // '.' before '_', which makes files[0] the file of the first transfer.
    QStringList files = QDir(env().homeDir()).entryList({QStringLiteral("*.ihl")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2);
    // The first 14 characters are the time stamp. With the clock standing still both names share
    // it, and the second gets "_1" instead of overwriting the first.
    const QString stamp = files[0].left(14);
    EXPECT_EQ(files, (QStringList{stamp + QStringLiteral(".ihl"), stamp + QStringLiteral("_1.ihl")}));
    ASSERT_EQ(lims->transfers.size(), 2u);
    EXPECT_EQ(lims->transfers[0].filePath, env().homeDir() + QLatin1Char('/') + files[0]);
    EXPECT_EQ(lims->transfers[0].number, 0);
    EXPECT_EQ(lims->transfers[0].text, QStringLiteral("Ana Analyst"));
    QFile first(env().homeDir() + QLatin1Char('/') + files[0]);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = first.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3); // two lines and the empty rest
    // In the export the user is the second field, whereas a copied row has the date there.
    EXPECT_TRUE(lines[0].startsWith("Baseline\tAna Analyst\t")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith('\r'));
    // The attempt is logged before the file is written and so is part of the export; the outcome
    // is logged afterwards and is not.
    EXPECT_TRUE(lines[1].startsWith("Attempting to transfer Instrument History to D.B..\tAna Analyst\t"));

    // The first transfer left one event; the failed second kept it and added its own two.
    EXPECT_EQ(fileEvents(QStringLiteral("A")),
              (QStringList{QStringLiteral("3 2 Ana Analyst Instrument History was Transferred to D.B.."),
                           QStringLiteral("4 2 Ana Analyst Attempting to transfer Instrument History to D.B.."),
                           QStringLiteral("5 2 Ana Analyst Failed to transfer Instrument History to D.B..")}));
    // Both transfers ask first; success is told in the log alone, failure also in a message.
    EXPECT_EQ(messages.ids(), (QList<UINT>{IDS_TRANSFER_QUESTION, IDS_TRANSFER_QUESTION, IDS_TRANSFER_FAILED}));
}

TEST_F(HistoryTest, ALogHeldByAnotherProcessIsLeftAloneAndADamagedOneIsKeptAside)
{
    add("Before");
    QFile file(logPath(QStringLiteral("A")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    QProcess holder;
    // The lock has to belong to another process. The script prints "held" once it has the lock,
    // which is what the wait below relies on, and then sleeps so that the lock lasts until the
    // kill.
    holder.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import fcntl,sys,time\nf=open(sys.argv[1],'rb')\nfcntl.flock(f,fcntl.LOCK_EX)\n"
                                 "print('held',flush=True)\ntime.sleep(60)"),
                  logPath(QStringLiteral("A"))});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    // The entry is refused with a message and is not saved up for later: "During" is missing from
    // the events checked at the end.
    EXPECT_EQ(add("During"), E_UNEXPECTED);
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_LOG_OPEN_ERROR});
    holder.kill();
    // Waiting for the exit makes sure the lock is gone before the file is used again.
    holder.waitForFinished();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    // A log that is merely locked does not count as damaged and is not moved.
    EXPECT_EQ(QDir(env().homeDir()).entryList({QStringLiteral("*.unreadable-*")}).size(), 0);

    // A file that is no log is moved aside, the user is told, and a new log starts.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a compound file");
    file.close();
    messages.clear();
    ASSERT_EQ(add("After"), S_OK);
    const QStringList aside = QDir(env().homeDir()).entryList({QStringLiteral("A.ilg.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(env().homeDir() + QLatin1Char('/') + aside[0]);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("not a compound file"));
    ASSERT_EQ(messages.ids(), QList<UINT>{IDS_LOG_MOVED_ASIDE});
    EXPECT_TRUE(messages.messages()[0].text.contains(aside[0]));
    const QString keptAs = env().homeDir() + QLatin1Char('/') + aside[0];
    // The new log begins with a note naming both the old path and the kept file, so the entry that
    // triggered the move gets number 2.
    EXPECT_EQ(fileEvents(QStringLiteral("A")),
              (QStringList{
                  QStringLiteral("1 2 Ana Analyst New history log: %1 could not be read and was kept as %2.")
                      .arg(logPath(QStringLiteral("A")), keptAs),
                  QStringLiteral("2 2 Ana Analyst After")}));
}

// Logs whose streams disagree with their header: the user is told which file, the file is kept
// aside once and never appended to, and the next event is visible in the new log.
TEST_F(HistoryTest, ADamagedLogIsReportedKeptAsideOnceAndANewOneTakesTheNextEvent)
{
    const QString path = logPath(QStringLiteral("A"));
    for (const LogDamage& damage : kLogDamages) {
        SCOPED_TRACE(damage.what);
        // Removes the log and the file kept aside in the previous round, so that one kept file and
        // numbering from 1 hold for every kind of damage. The next add makes the missing log
        // again.
        for (const QString& f : QDir(env().homeDir()).entryList({QStringLiteral("A.ilg*")}))
            QFile::remove(env().homeDir() + QLatin1Char('/') + f);
        for (const char* text : {"e1", "e2", "e3"})
            ASSERT_EQ(add(text), S_OK);
        damageLog(path, damage);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Read after the damage and before the next entry, so the comparison below shows that
        // "Next" did not reach the old file.
        const QByteArray damaged = file.readAll();
        file.close();

        messages.clear();
        ASSERT_EQ(add("Next"), S_OK);
        ASSERT_EQ(messages.ids(), QList<UINT>{IDS_LOG_MOVED_ASIDE});
        EXPECT_TRUE(messages.messages()[0].text.contains(path));
        const QStringList aside = QDir(env().homeDir()).entryList({QStringLiteral("A.ilg.unreadable-*")});
        ASSERT_EQ(aside.size(), 1);
        QFile kept(env().homeDir() + QLatin1Char('/') + aside[0]);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), damaged); // not appended to
        // Two rows: the note about the kept file and the new entry. e1 to e3 stay in the file set
        // aside.
        EXPECT_EQ(descriptions().size(), 2);
        EXPECT_TRUE(descriptions().contains(QStringLiteral("Next")));
        const QStringList events = fileEvents(QStringLiteral("A"));
        ASSERT_EQ(events.size(), 2);
        // QFile::fileName returns the name it was constructed with, here the full path, so the
        // note has to contain the directory as well.
        EXPECT_TRUE(events[0].contains(kept.fileName())) << events[0].toStdString();
        EXPECT_EQ(events[1], QStringLiteral("2 2 Ana Analyst Next"));

        // Once: the new log is sound, the next event goes into it without a word.
        messages.clear();
        ASSERT_EQ(add("After"), S_OK);
        EXPECT_TRUE(messages.ids().isEmpty());
        EXPECT_EQ(QDir(env().homeDir()).entryList({QStringLiteral("A.ilg.unreadable-*")}).size(), 1);
        // The note, "Next" and "After".
        EXPECT_EQ(fileEvents(QStringLiteral("A")).size(), 3);
    }
}

TEST_F(HistoryTest, EntriesFromWorkerThreadsArriveInCallOrder)
{
    // Filled by the worker and read after the join, so it needs no lock.
    std::vector<HRESULT> results;
    std::thread worker([&] {
        for (const char* text : {"w1", "w2", "w3"})
            results.push_back(add(text));
    });
    // The main thread handles no events while it waits here, so an AddEntry that waited for the
    // main thread would hang the test.
    worker.join();
    EXPECT_EQ(results, (std::vector<HRESULT>{S_OK, S_OK, S_OK}));
    // S_OK on a worker thread means accepted, not yet written. Either an empty log or no file at
    // all is fine at this point.
    EXPECT_TRUE(fileEvents(QStringLiteral("A")).isEmpty() || fileEvents(QStringLiteral("A")) == QStringList{QStringLiteral("<no file>")});
    // Runs the waiting entries on the main thread; the numbers 1 to 3 below show that they kept
    // the order of the calls.
    QApplication::processEvents();
    EXPECT_EQ(fileEvents(QStringLiteral("A")),
              (QStringList{QStringLiteral("1 2 Ana Analyst w1"), QStringLiteral("2 2 Ana Analyst w2"),
                           QStringLiteral("3 2 Ana Analyst w3")}));
}

} // namespace
