// Damaged table storages, seeded from a written one: the configuration record and the column list
// truncated at every length and with bits flipped over every byte, plus hand-made damage (a layout
// count of 101, a class that is no column, a listed stream that is missing, a count beyond its
// entries). None may crash or allocate beyond what the bytes left can hold; a refused load names
// the stream and leaves the table as it was.
#include "Common/TevUtil/RecordingMessageService.h"
#include "TableTestSupport.h"
#include "TestTable.h"
#include "Testing/AllocationWatch/AllocationWatch.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace PhotoTbl;
using namespace PhotoTblTest;
using TevGrid::ROWCOL;

namespace HostileTableStorageTesting {

// Enough for the grid's own rows and the records of this small table; far below what a trusted
// count of a damaged stream would ask for.
constexpr size_t kAllocationBound = 1u << 20;

struct Held {
    Held() : t(new TestTable)
    {
        t->AddRef();
        EXPECT_EQ(t->OnCreate(), 0);
    }
    ~Held() { t->Release(); }
    TestTable* operator->() const { return t; }
    TestTable* t;
};

// What a load must leave alone when it fails.
QStringList state(TestTable& t)
{
    QStringList s;
    t.GetColNames(s, TRUE);
    for (ROWCOL c = 1; c <= 8; ++c)
        s.append(t.Grid()->GetValueRowCol(0, c) + QLatin1Char('/') + t.Grid()->GetValueRowCol(1, c));
    s.append(QString::number(t.GetRepetitionCount()));
    return s;
}

void writeSeed(IStorage* storage)
{
    Held a;
    ASSERT_EQ(a->CreateColumn(colWavelength, TRUE, QStringLiteral("A260"), QString()), 1);
    a->AddSample(QStringLiteral("S1"), sampleUnknown);
    a->SetRepetitionCount(2);
    ASSERT_EQ(a->WriteToStg(storage), S_OK);
}

ComPtr<IStorage> openRw(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> s;
    EXPECT_EQ(parent->OpenStorage(olestr(name), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                  s.put()),
              S_OK);
    return s;
}

class HostileTableStorage : public ::testing::Test {
protected:
    // Loads the storage into the held table; checks the table is unchanged when refused.
    void load(IStorage* storage, const QString& streamName, const std::string& what)
    {
        const QStringList before = state(*table.t);
        messages.clear();
        Testing::startAllocationWatch();
        const HRESULT hr = table->ReadFromStg(storage);
        EXPECT_LE(Testing::stopAllocationWatch(), kAllocationBound) << what;
        if (hr == S_OK) {
            ++accepted;
            reset();
            return;
        }
        ++refused;
        EXPECT_EQ(state(*table.t), before) << what << ": a refused load changed the table";
        bool named = false;
        for (const auto& m : messages.messages())
            named = named || m.text.contains(streamName);
        EXPECT_TRUE(named) << what << ": no message names " << streamName.toStdString() << ": "
                           << (messages.messages().isEmpty() ? std::string("(none)")
                                                             : messages.messages()[0].text.toStdString());
    }
    void reset()
    {
        table.t->Release();
        table.t = new TestTable;
        table.t->AddRef();
        ASSERT_EQ(table.t->OnCreate(), 0);
    }
    // A fresh seed with one stream replaced.
    ComPtr<IStorage> damaged(const QString& sub, const QString& stream, const QByteArray& bytes)
    {
        ComPtr<IStorage> storage = memoryStorage();
        writeSeed(storage.get());
        ComPtr<IStorage> s = openRw(storage.get(), sub);
        putStream(s.get(), stream, bytes);
        return storage;
    }
    QByteArray seedBytes(const QString& sub, const QString& stream)
    {
        ComPtr<IStorage> storage = memoryStorage();
        writeSeed(storage.get());
        return streamBytes(openRw(storage.get(), sub).get(), stream);
    }

    TevUtil::ScopedRecordingMessages messages;
    Held table;
    int accepted = 0, refused = 0;
};

TEST_F(HostileTableStorage, TruncatedAndFlippedStreams)
{
    struct Target {
        const char* sub;
        const char* stream;
    } targets[] = {{"Table Configuration", "Data"}, {"Column Configuration", "#ColNodes#"}};
    for (const Target& t : targets) {
        const QString sub = QString::fromLatin1(t.sub), stream = QString::fromLatin1(t.stream);
        const QByteArray seed = seedBytes(sub, stream);
        ASSERT_GT(seed.size(), 8) << t.stream;
        for (int n = 0; n < seed.size(); ++n)
            load(damaged(sub, stream, seed.left(n)).get(), stream,
                 std::string(t.stream) + " cut at " + std::to_string(n));
        // Bit flips over every byte (one bit per byte, rotating), a bounded number of loads.
        for (int i = 0; i < seed.size(); ++i) {
            QByteArray b = seed;
            b[i] = char(uchar(b[i]) ^ (1u << (i % 8)));
            load(damaged(sub, stream, b).get(), stream,
                 std::string(t.stream) + " flip at " + std::to_string(i));
        }
    }
    EXPECT_GT(refused, 0);
}

TEST_F(HostileTableStorage, HandMadeDamage)
{
    // A layout count of 101 in the record: the count sits before the 100 entries and the grid
    // record (13 fixed fields, then the font).
    {
        QByteArray data = seedBytes(QStringLiteral("Table Configuration"), QStringLiteral("Data"));
        const QByteArray hundred = Bytes().i32(100).get();
        const int at = data.lastIndexOf(hundred, data.size() - 100 * 4 - 30);
        ASSERT_GT(at, 0);
        data.replace(at, 4, Bytes().i32(101).get());
        data.insert(at + 4, Bytes().i32(-1).get());
        load(damaged(QStringLiteral("Table Configuration"), QStringLiteral("Data"), data).get(),
             QStringLiteral("Data"), "layout count 101");
        EXPECT_EQ(refused, 1);
    }
    const QByteArray list = seedBytes(QStringLiteral("Column Configuration"), QStringLiteral("#ColNodes#"));
    // A class that is no column: the blank manager's, registered for creation by name.
    {
        QByteArray b = Bytes().i16(1).str("Sample ID").i16(-1).i16(1).i16(13).bytes("CBlankManager").get();
        load(damaged(QStringLiteral("Column Configuration"), QStringLiteral("#ColNodes#"), b).get(),
             QStringLiteral("#ColNodes#"), "no column class");
    }
    // A count beyond the entries that follow.
    {
        QByteArray b = list;
        b[0] = char(60);
        b[1] = 0;
        load(damaged(QStringLiteral("Column Configuration"), QStringLiteral("#ColNodes#"), b).get(),
             QStringLiteral("#ColNodes#"), "count beyond entries");
    }
    // A listed column whose stream is missing.
    {
        ComPtr<IStorage> storage = memoryStorage();
        writeSeed(storage.get());
        ComPtr<IStorage> columns = openRw(storage.get(), QStringLiteral("Column Configuration"));
        ASSERT_EQ(columns->DestroyElement(olestr(QStringLiteral("A260"))), S_OK);
        columns = nullptr;
        load(storage.get(), QStringLiteral("A260"), "missing listed stream");
    }
    EXPECT_EQ(refused, 4);
    EXPECT_EQ(accepted, 0);
}

} // namespace HostileTableStorageTesting
