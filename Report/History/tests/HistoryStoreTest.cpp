// The history's storage byte for byte, its round trip and damaged parts, and the rows' order.
#include "Report/History/HistoryStore.h"
#include "Testing/StorageHelpers.h"

#include <gtest/gtest.h>

using namespace History;
using Spectrum::CHistoryEvent;

namespace {

// The result code is dropped: a storage that can't be opened comes back as a null pointer, which
// callers test. Storages are opened exclusively, so a holder must release one before other code
// opens it again.
ComPtr<IStorage> child(IStorage* parent, const char16_t* name)
{
    ComPtr<IStorage> out;
    parent->OpenStorage(reinterpret_cast<LPCOLESTR>(name), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                        nullptr, 0, out.put());
    return out;
}

// STGM_CREATE replaces a stream of the same name, so no tail of a longer old one survives behind
// the new bytes.
void overwrite(IStorage* storage, const char16_t* name, const QByteArray& bytes)
{
    ComPtr<IStream> s;
    ASSERT_EQ(storage->CreateStream(reinterpret_cast<LPCOLESTR>(name),
                                    STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, s.put()),
              S_OK);
    ULONG n = 0;
    ASSERT_EQ(s->Write(bytes.constData(), ULONG(bytes.size()), &n), S_OK);
}

} // namespace

TEST(HistoryStore, AnEventByteForByte)
{
    auto stg = Testing::memoryStorage();
    ASSERT_EQ(SaveHistory(stg.get(), {CHistoryEvent(7, 45000.5, 1, "u", "d")}), S_OK);
    auto data = child(stg.get(), u"HistoryData.1");
    ASSERT_TRUE(data);
    // The header stream is just the event count, a 32-bit little-endian 1.
    EXPECT_EQ(Testing::streamBytes(data.get(), "HistoryEventHeader.1"), Testing::hexBytes("01000000"));
    auto events = child(data.get(), u"Event1.1");
    ASSERT_TRUE(events);
    // After four zero bytes come the date as a little-endian double (45000.5 is
    // 0x40E5F91000000000), the 7 and the 1 as 32-bit integers, then each text as a length byte and
    // its characters. The description "d" is stored before the user "u", the reverse of the
    // constructor's order.
    EXPECT_EQ(Testing::streamBytes(events.get(), "HistoryEvent.1"),
              Testing::hexBytes("00000000 0000000010F9E540 07000000 01000000 0164 0175"));
}

TEST(HistoryStore, NoEventsIsACountOfZeroAndNoEventStorage)
{
    auto stg = Testing::memoryStorage();
    ASSERT_EQ(SaveHistory(stg.get(), {}), S_OK);
    auto data = child(stg.get(), u"HistoryData.1");
    ASSERT_TRUE(data);
    EXPECT_EQ(Testing::streamBytes(data.get(), "HistoryEventHeader.1"), Testing::hexBytes("00000000"));
    EXPECT_FALSE(child(data.get(), u"Event1.1"));
    // Starts with an old event, to show that loading an empty history replaces the array instead
    // of leaving it or adding to it.
    Spectrum::CHistoryEventArray loaded{CHistoryEvent(1, 1.0, 1, "old", "old")};
    EXPECT_EQ(LoadHistory(stg.get(), loaded), S_OK);
    EXPECT_TRUE(loaded.isEmpty());
}

TEST(HistoryStore, EventsComeBackInOrder)
{
    // The dates are deliberately out of order, so a load that sorted would fail. The empty user,
    // the empty description and the non-ASCII text must survive as well.
    const Spectrum::CHistoryEventArray events{CHistoryEvent(1, 45000.25, 1, "Ann", "Measured"),
                                              CHistoryEvent(2, 45001.0, 21004, "", "Trimmed 测"),
                                              CHistoryEvent(3, 44000.0, 21005, "Bo", "")};
    auto stg = Testing::memoryStorage();
    ASSERT_EQ(SaveHistory(stg.get(), events), S_OK);
    Spectrum::CHistoryEventArray loaded;
    ASSERT_EQ(LoadHistory(stg.get(), loaded), S_OK);
    EXPECT_EQ(loaded, events);
}

TEST(HistoryStore, DamagedOrMissingPartsFailAndKeepNothing)
{
    struct Case {
        const char* what;
        QByteArray header; // empty: the header stream removed
        QByteArray events;
        HRESULT result;
    };
    const QByteArray one = Testing::hexBytes("00000000 0000000010F9E540 07000000 01000000 0164 0175");
    // Counts are read as signed 32-bit numbers: FFFFFF7F is 2147483647 and FFFFFFFF is -1. The cut
    // record keeps 15 of its 24 bytes: the 12 up to the end of the date and 3 of the next
    // integer's 4.
    const Case cases[] = {
        {"no header", {}, one, STG_E_FILENOTFOUND},
        {"a count beyond the stream", Testing::hexBytes("FFFFFF7F"), one, STG_E_READFAULT},
        {"two counted, one stored", Testing::hexBytes("02000000"), one, STG_E_READFAULT},
        {"a negative count", Testing::hexBytes("FFFFFFFF"), one, STG_E_READFAULT},
        {"a short header", Testing::hexBytes("01"), one, STG_E_READFAULT},
        {"a cut record", Testing::hexBytes("01000000"), one.left(15), STG_E_READFAULT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto stg = Testing::memoryStorage();
        // Each case starts from a valid saved history and then has its parts replaced, so the
        // damage in the table is the only difference.
        ASSERT_EQ(SaveHistory(stg.get(), {CHistoryEvent(7, 45000.5, 1, "u", "d")}), S_OK);
        {
            // The inner block releases this exclusively opened storage before LoadHistory has to
            // open it.
            auto data = child(stg.get(), u"HistoryData.1");
            if (c.header.isEmpty())
                ASSERT_EQ(data->DestroyElement(u"HistoryEventHeader.1"), S_OK);
            else
                overwrite(data.get(), u"HistoryEventHeader.1", c.header);
            // Written in all cases; where the record is the undamaged one, these are the same
            // bytes that SaveHistory stored.
            overwrite(child(data.get(), u"Event1.1").get(), u"HistoryEvent.1", c.events);
        }
        // An event already present shows whether a failing load touches the caller's array before
        // it has read everything.
        Spectrum::CHistoryEventArray loaded{CHistoryEvent(9, 1.0, 1, "kept", "kept")};
        EXPECT_EQ(LoadHistory(stg.get(), loaded), c.result);
        ASSERT_EQ(loaded.size(), 1) << "a failed load changes nothing";
        EXPECT_EQ(loaded[0].m_strUser, QStringLiteral("kept"));
    }
    Spectrum::CHistoryEventArray loaded;
    EXPECT_EQ(LoadHistory(Testing::memoryStorage().get(), loaded), STG_E_FILENOTFOUND) << "no history at all";
}

TEST(HistoryStore, RowOrderByColumn)
{
    const Spectrum::CHistoryEventArray events{
        CHistoryEvent(1, 45002.0, 1, "bob", "10"), CHistoryEvent(2, 45000.0, 1, "Al", "9"),
        CHistoryEvent(3, 45001.0, 1, "bob", "x"), CHistoryEvent(4, 45001.0, 1, "al", "10")};
    struct Case {
        const char* what;
        int column;
        bool descending;
        QList<int> order;
    };
    // The orders are indices into events. By date, 2 and 3 tie at 45001 and keep that sequence in
    // both directions, so descending is not the ascending list reversed. By description, 9
    // precedes the two 10s, where a text comparison would put "10" first, and "x" follows the
    // numbers.
    const Case cases[] = {
        {"date ascending, equal dates stable", ColumnDateTime, false, {1, 2, 3, 0}},
        {"date descending", ColumnDateTime, true, {0, 2, 3, 1}},
        {"numbers as numbers, text after them stable", ColumnDescription, false, {1, 0, 3, 2}},
        {"user as text, equal names stable", ColumnUser, false, {1, 3, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<int> order = RowOrder(events, c.column, c.descending);
        EXPECT_EQ(order.size(), events.size());
        if (c.column == ColumnUser) {
            // Locale order of "Al" and "al" may go either way; what counts is the grouping.
            QStringList users;
            // Names are lower-cased to compare the groups alone: both spellings of "al" must come
            // before both of "bob".
            for (int i : order)
                users << events[i].m_strUser.toLower();
            EXPECT_EQ(users, (QStringList{"al", "al", "bob", "bob"}));
            continue;
        }
        EXPECT_EQ(order, c.order);
    }
}
