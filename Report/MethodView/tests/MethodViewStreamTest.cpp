/*
 * Saves a control into a memory storage, then compares the raw stream bytes or loads the storage
 * into another control. Pages lie in streams named PageTexts0, PageTexts1 and so on, so a test can
 * read, delete or overwrite one page on its own. Covered are the stored bytes, the difference
 * between stored and shown order, and storages with a missing or damaged stream.
 */
#include "MethodViewHost.h"

#include "Report/MethodView/PPGObj.h"

using namespace MethodView;
using namespace MethodViewTests;

namespace {

// A failed save is only recorded as a test failure; the storage is returned even then.
ComPtr<IStorage> savedWith(ViewHost& host)
{
    auto stg = memoryStorage();
    EXPECT_EQ(queryAs<IPersistStorage>(host.ref.get())->Save(stg.get(), TRUE), S_OK);
    return stg;
}

} // namespace

TEST(MethodViewStreams, PageStreamBytes)
{
    ViewHost host;
    add(host.control, "测定", {{"A", "1"}});
    auto stg = savedWith(host);
    EXPECT_EQ(streamBytes(stg.get(), "PageTexts0"),
              Testing::hexBytes("01000000 00000000 06E6B58BE5AE9A 01000000 02413A 0131"));
}

TEST(MethodViewStreams, FiveStoredPagesShowTheSecondLastAndSaveBackAsStored)
{
    ViewHost a;
    for (const char* t : {"P0", "P1", "P2", "P3", "P4"})
        add(a.control, t, {{t, "v"}});
    auto stg = savedWith(a);

    ViewHost b;
    ASSERT_EQ(queryAs<IPersistStorage>(b.ref.get())->Load(stg.get()), S_OK);
    EXPECT_EQ(titles(b.control), QStringList({"P0", "P2", "P3", "P4", "P1"}));
    // b shows P1 last but must write it back to PageTexts1, which the comparison stream by stream
    // would catch if the shown order were written.
    auto again = savedWith(b);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(streamBytes(again.get(), QString("PageTexts%1").arg(i)),
                  streamBytes(stg.get(), QString("PageTexts%1").arg(i)));

    // Refilled after a load: saved as shown.
    ViewHost c;
    ASSERT_EQ(queryAs<IPersistStorage>(c.ref.get())->Load(stg.get()), S_OK);
    c->ResetControl();
    // The reordering of the load must not stick to pages added after the reset: d shows N1 last
    // because c saved it as the second stream.
    for (const char* t : {"N0", "N1", "N2", "N3"})
        add(c.control, t, {{t, "v"}});
    auto refilled = savedWith(c);
    ViewHost d;
    ASSERT_EQ(queryAs<IPersistStorage>(d.ref.get())->Load(refilled.get()), S_OK);
    EXPECT_EQ(titles(d.control), QStringList({"N0", "N2", "N3", "N1"}));
    c->ResetControl();
    EXPECT_FALSE(c->reordered());
}

TEST(MethodViewStreams, ContinuationRowsAndMissingStreams)
{
    ViewHost a;
    add(a.control, "P0", {{"A", "1"}, {"", "more"}});
    add(a.control, "P1", {{"B", "2"}});
    add(a.control, "P2", {{"C", "3"}});
    auto stg = savedWith(a);
    // This leaves a gap between PageTexts0 and PageTexts2; the load must go past it and still
    // succeed.
    ASSERT_EQ(stg->DestroyElement(u"PageTexts1"), S_OK);
    ViewHost b;
    ASSERT_EQ(queryAs<IPersistStorage>(b.ref.get())->Load(stg.get()), S_OK);
    EXPECT_EQ(titles(b.control), QStringList({"P0", "P2"}));
    EXPECT_EQ(b->pages()[0]->labels, QStringList({"A:", ""}));
    EXPECT_EQ(b->pages()[0]->values, QStringList({"1", "more"}));
}

TEST(MethodViewStreams, ALineCountBeyondTheBytesFails)
{
    ViewHost a;
    add(a.control, "P0", {{"A", "1"}});
    auto stg = savedWith(a);
    {
        // The block releases the exclusively opened stream before b loads from the same storage.
        ComPtr<IStream> s;
        ASSERT_EQ(stg->CreateStream(u"PageTexts0", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                    s.put()),
                  S_OK);
        // The line count claims 0x7FFFFFFF lines where the bytes hold one, so the load must fail
        // and leave no half-read page behind.
        const QByteArray bad = Testing::hexBytes("01000000 00000000 0150 FFFFFF7F 0141 0131");
        ULONG n = 0;
        s->Write(bad.constData(), ULONG(bad.size()), &n);
    }
    ViewHost b;
    EXPECT_EQ(queryAs<IPersistStorage>(b.ref.get())->Load(stg.get()), E_FAIL);
    EXPECT_TRUE(b->pages().empty());
}
