// The event log file: its layout as an independent reader sees it, numbering, iterators, checks
// on opening, and changes that are all or nothing.
#include "Spectro/Instruments/InstrumentBar/EventLog.h"

#include "Spectro/Instruments/InstrumentBar/tests/InstrumentBarFixture.h"
#include "Testing/OleListing.h"
#include "Testing/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace InstrumentBar;
using Testing::oleListing;

namespace {

// Exercises the event log from both ends: through CEventLog and its iterator, and through the raw
// streams of the compound file that holds it. Writing is done in an inner scope, so the log and
// its exclusively opened root storage are released before the file is listed or opened again. The
// root is transacted, and the tests do not commit after a log change, so what a later reader finds
// was committed by the log itself. Damage is done behind the log's back through plain storage
// calls, and opening the file again shows whether the log accepts it.
constexpr DWORD kFileMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED;

class EventLogTest : public Testing::TempEnvTest {
protected:
    QString path() { return env().homeDir() + QStringLiteral("/UV-1.ilg"); }
    // STGM_CREATE replaces a file already at the path, so a test may call this repeatedly and
    // start from an empty root each time. The check is an EXPECT because a fatal ASSERT cannot be
    // used in a function that returns a value.
    ComPtr<IStorage> createFile()
    {
        ComPtr<IStorage> root;
        EXPECT_EQ(StgCreateDocfile(path(), kFileMode | STGM_CREATE, root.put()), S_OK);
        return root;
    }
    ComPtr<IStorage> openFile()
    {
        ComPtr<IStorage> root;
        EXPECT_EQ(StgOpenStorage(path(), kFileMode, root.put()), S_OK);
        return root;
    }
    // An empty user still takes its place in the line, so such an event reads "1 2  e1" with two
    // spaces.
    static QStringList descriptions(CEventLog& log) { return InstrumentBarTesting::eventLines(log); }
    const QDateTime when{QDate(2026, 12, 13), QTime(10, 30, 15)};
};

TEST_F(EventLogTest, ANewLogHoldsVersionZeroHeaderAndEmptyEventsAndDescriptions)
{
    {
        ComPtr<IStorage> root = createFile();
        CEventLog log;
        ASSERT_TRUE(log.Create(root.get()));
        EXPECT_EQ(log.GetCount(), 0);
        EXPECT_FALSE(log.Create(root.get())); // already open
    }
    // Comparing the whole list also proves that nothing else is in the file. The header is two
    // 32-bit numbers, the count and then the last number given out, both 0 here.
    EXPECT_EQ(oleListing(path()), (QStringList{QStringLiteral("EventLog storage"),
                                               QStringLiteral("EventLog/Descriptions storage"),
                                               QStringLiteral("EventLog/Events 0 "),
                                               QStringLiteral("EventLog/Header 8 0000000000000000"),
                                               QStringLiteral("EventLog/Version 13 084576656e744c6f6701000000")}));
    // A log that was neither created nor opened counts -1, which keeps it apart from an empty one
    // with 0. AddEvent returns 0 on failure, which is no valid number since events start at 1.
    CEventLog closed;
    EXPECT_EQ(closed.GetCount(), -1);
    EXPECT_EQ(closed.AddEvent(when, 2, {}, QStringLiteral("x")), 0);
}

TEST_F(EventLogTest, EventsAreNumberedStoredAndNumberingGoesOnAfterClear)
{
    {
        ComPtr<IStorage> root = createFile();
        CEventLog log;
        ASSERT_TRUE(log.Create(root.get()));
        for (LONG i = 1; i <= 3; ++i)
            EXPECT_EQ(log.AddEvent(when, 2, QStringLiteral("Ana"), QStringLiteral("Lamp %1").arg(i)), i);
    }
    QStringList listing = oleListing(path());
    // Eight entries: two storages, three descriptions, then Events, Header and Version. The
    // indexes below rely on this.
    ASSERT_EQ(listing.size(), 8);
    EXPECT_EQ(listing[1], QStringLiteral("EventLog/Descriptions storage"));
    // Six bytes for six characters, so the description is stored without a terminator.
    EXPECT_EQ(listing[2], QStringLiteral("EventLog/Descriptions/1 6 ") + QByteArray("Lamp 1").toHex());
    // Three records of 72 bytes make 216, and the first starts with its event number in
    // little-endian order.
    EXPECT_TRUE(listing[5].startsWith(QStringLiteral("EventLog/Events 216 01000000"))) << listing[5].toStdString();
    EXPECT_EQ(listing[6], QStringLiteral("EventLog/Header 8 0300000003000000"));

    ComPtr<IStorage> root = openFile();
    CEventLog log;
    ASSERT_TRUE(log.Open(root.get()));
    EXPECT_EQ(descriptions(log), (QStringList{QStringLiteral("1 2 Ana Lamp 1"), QStringLiteral("2 2 Ana Lamp 2"),
                                              QStringLiteral("3 2 Ana Lamp 3")}));
    CEventLogIterator it(&log);
    EVENT_LOG_ENTRY e;
    ASSERT_TRUE(it.Next(e));
    EXPECT_EQ(e.time, when);
    // The iterator above is still alive here, so clearing has to work while a reader is open.
    ASSERT_TRUE(log.Clear());
    EXPECT_EQ(log.GetCount(), 0);
    // Clear sets the count to 0 but keeps the last number, 3, so the next event is 4 and no number
    // is used twice.
    EXPECT_EQ(log.AddEvent(when, 2, QStringLiteral("Ana"), QStringLiteral("After")), 4);
    EXPECT_EQ(descriptions(log), QStringList{QStringLiteral("4 2 Ana After")});
}

TEST_F(EventLogTest, LongUserNamesAreCutOnACharacterBoundary)
{
    ComPtr<IStorage> root = createFile();
    CEventLog log;
    ASSERT_TRUE(log.Create(root.get()));
    const QString ascii(60, QLatin1Char('a'));
    const QString accented(30, QChar(0x00E9)); // two bytes each
    log.AddEvent(when, 2, ascii, QStringLiteral("1"));
    log.AddEvent(when, 2, accented, QStringLiteral("2"));
    CEventLogIterator it(&log);
    EVENT_LOG_ENTRY e;
    ASSERT_TRUE(it.Next(e));
    // The limit is 49 bytes of text, not 49 characters. Sixty one-byte letters are cut to 49,
    // while thirty two-byte letters keep 24, or 48 bytes, because byte 49 would be half a
    // character.
    EXPECT_EQ(e.user, ascii.left(49));
    ASSERT_TRUE(it.Next(e));
    EXPECT_EQ(e.user, accented.left(24));
    EXPECT_FALSE(it.Next(e));
    // Asking again after the end must stay false and not start over.
    EXPECT_FALSE(it.Next(e));
}

TEST_F(EventLogTest, AnIteratorReportsTheFirstChangeOnly)
{
    ComPtr<IStorage> root = createFile();
    CEventLog log;
    ASSERT_TRUE(log.Create(root.get()));
    int calls = 0;
    {
        CEventLogIterator it(&log, [&] { ++calls; });
        log.AddEvent(when, 2, {}, QStringLiteral("a"));
        log.AddEvent(when, 2, {}, QStringLiteral("b"));
        log.Clear();
    }
    EXPECT_EQ(calls, 1);
    log.AddEvent(when, 2, {}, QStringLiteral("c")); // the iterator is gone
    EXPECT_EQ(calls, 1);
}

TEST_F(EventLogTest, OnlyThisKindAndVersionOfLogOpens)
{
    const struct {
        const char* what;
        QByteArray version; // empty: no "Version" stream
        bool opens;
    } cases[] = {
        {"this version", QByteArray::fromHex("084576656e744c6f6701000000"), true},
        {"no version stream", {}, true},
        {"another text", QByteArray::fromHex("084576656e744c6f5801000000"), false},
        {"version 2", QByteArray::fromHex("084576656e744c6f6702000000"), false},
        {"cut short", QByteArray::fromHex("084576656e74"), false},
    };
    // Each round starts from a sound log with one event and changes just the Version stream, so a
    // refusal can come from nothing else.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            ComPtr<IStorage> root = createFile();
            CEventLog log;
            ASSERT_TRUE(log.Create(root.get()));
            log.AddEvent(when, 2, {}, QStringLiteral("kept"));
            ComPtr<IStorage> inner;
            ASSERT_EQ(root->OpenStorage(olestr(QStringLiteral("EventLog")), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                        nullptr, 0, inner.put()),
                      S_OK);
            if (c.version.isEmpty()) {
                ASSERT_EQ(inner->DestroyElement(olestr(QStringLiteral("Version"))), S_OK);
            } else {
                ComPtr<IStream> v;
                // STGM_CREATE replaces the old stream, so the "cut short" case leaves 6 bytes and
                // not 6 new ones over the old 13.
                ASSERT_EQ(inner->CreateStream(olestr(QStringLiteral("Version")),
                                              STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, 0, v.put()),
                          S_OK);
                v->Write(c.version.constData(), ULONG(c.version.size()), nullptr);
            }
            inner.reset();
            // The root is transacted: without this commit the changed Version stream would be
            // dropped when the root is released.
            ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        }
        ComPtr<IStorage> root = openFile();
        CEventLog log;
        EXPECT_EQ(log.Open(root.get()), c.opens);
        // A refused log stays closed and counts -1; an accepted one still has its event.
        EXPECT_EQ(log.GetCount(), c.opens ? 1 : -1);
    }
}

// A log whose streams disagree with its header does not open, so nothing is appended to it in
// place; a sound log takes the next event where its header says, visible to the next reader.
TEST_F(EventLogTest, ALogWhoseStreamsDisagreeWithItsHeaderDoesNotOpen)
{
    // Recreates the file for each round, so one kind of damage does not carry over into the next.
    auto threeEvents = [this] {
        ComPtr<IStorage> root = createFile();
        CEventLog log;
        ASSERT_TRUE(log.Create(root.get()));
        for (int i = 1; i <= 3; ++i)
            ASSERT_EQ(log.AddEvent(when, 2, {}, QStringLiteral("e%1").arg(i)), i);
    };
    for (const InstrumentBarTesting::LogDamage& damage : InstrumentBarTesting::kLogDamages) {
        SCOPED_TRACE(damage.what);
        threeEvents();
        InstrumentBarTesting::damageLog(path(), damage);
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The raw bytes are taken before the log sees the file and compared after it is released,
        // so even a refused open that rewrote something would show.
        const QByteArray before = file.readAll();
        file.close();
        {
            ComPtr<IStorage> root = openFile();
            CEventLog log;
            EXPECT_FALSE(log.Open(root.get()));
            EXPECT_EQ(log.AddEvent(when, 2, {}, QStringLiteral("lost")), 0);
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
    }

    // Sound: the fourth event follows the third, and a new reader shows all four.
    threeEvents();
    {
        ComPtr<IStorage> root = openFile();
        CEventLog log;
        ASSERT_TRUE(log.Open(root.get()));
        EXPECT_EQ(log.AddEvent(when, 2, {}, QStringLiteral("e4")), 4);
    }
    ComPtr<IStorage> root = openFile();
    CEventLog log;
    ASSERT_TRUE(log.Open(root.get()));
    EXPECT_EQ(descriptions(log), (QStringList{QStringLiteral("1 2  e1"), QStringLiteral("2 2  e2"),
                                              QStringLiteral("3 2  e3"), QStringLiteral("4 2  e4")}));
}

// A write that fails part-way leaves neither an orphan description nor a count one short.
TEST_F(EventLogTest, AChangeThatFailsPartWayLeavesTheLogAsItWas)
{
    {
        ComPtr<IStorage> root = createFile();
        CEventLog log;
        ASSERT_TRUE(log.Create(root.get()));
        ASSERT_EQ(log.AddEvent(when, 2, {}, QStringLiteral("first")), 1);
        for (int failing : {1, 2, 3}) { // the description, the record, the header
            SCOPED_TRACE(failing);
            // Armed anew in each round, as AddEvent makes three writes and each of them has to
            // fail once.
            log.failWriteAfter(failing);
            EXPECT_EQ(log.AddEvent(when, 2, {}, QStringLiteral("lost")), 0);
            EXPECT_EQ(log.GetCount(), 1);
        }
        log.failWriteAfter(1);
        EXPECT_FALSE(log.Clear());
        EXPECT_EQ(descriptions(log), QStringList{QStringLiteral("1 2  first")});
        // Succeeds without any disarming, so a planned failure strikes once. Number 2 shows that
        // the failed attempts used up no numbers.
        EXPECT_EQ(log.AddEvent(when, 2, {}, QStringLiteral("second")), 2);
    }
    const QStringList listing = oleListing(path());
    // Two descriptions and 2 x 72 = 144 bytes of records; a leftover from a failed attempt would
    // raise either figure.
    EXPECT_EQ(listing.filter(QStringLiteral("Descriptions/")).size(), 2) << listing.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("EventLog/Header 8 0200000002000000")));
    EXPECT_EQ(listing.filter(QStringLiteral("EventLog/Events 144 ")).size(), 1);
}

} // namespace
