// The legend's "Data" stream: its bytes, a round trip of every kind of entry, and damaged or
// missing streams reported as failures.
#include "LegendHost.h"

#include "Platform/Archive/Archive.h"

using namespace LegendCtl;
using namespace LegendTests;

namespace {

// Uses EXPECT because a gtest ASSERT can only leave a function that returns void. After a failed
// save the caller still gets the storage.
ComPtr<IStorage> savedWith(LegendHost& host)
{
    auto stg = Testing::memoryStorage();
    EXPECT_EQ(Testing::queryAs<IPersistStorage>(host.ref.get())->Save(stg.get(), TRUE), S_OK);
    return stg;
}

// STGM_CREATE replaces a "Data" stream that is already there, so the control's own bytes are gone
// before the new ones are written.
void writeStream(IStorage* stg, const QByteArray& bytes)
{
    ComPtr<IStream> s;
    ASSERT_EQ(stg->CreateStream(u"Data", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, s.put()),
              S_OK);
    ULONG n = 0;
    ASSERT_EQ(s->Write(bytes.constData(), ULONG(bytes.size()), &n), S_OK);
}

} // namespace

// Numbers are little-endian. After the first six bytes come the entry count (01000000), a 16-bit
// count of names (0100) and the name as a length byte and its text (01 61 is "a"). Seven 32-bit
// values follow: 0x0000FF is stored as FF000000 and 0x00FF00 as 00FF0000. That makes 42 bytes for
// one entry.
TEST(LegendStream, OneEntryByteForByte)
{
    LegendHost host;
    host.add("a", 0x0000FF, 1, 2, 3, 0x00FF00, 0);
    auto stg = savedWith(host);
    EXPECT_EQ(Testing::streamBytes(stg.get(), "Data"),
              Testing::hexBytes("00000000 FFFF 01000000 0100 0161 FF000000 01000000 02000000 03000000 "
                                "00FF0000 00000000 00000000"));
}

// Uses values other than the defaults where it can, so a field lost or swapped on the way shows up
// as a difference.
TEST(LegendStream, EveryKindOfEntryComesBack)
{
    LegendHost a;
    a.add("curve", 0x123456, 2, 3, 9, 0xABCDEF, DRAW_NORMAL);
    a.add("left", 0x010203, 0, 1, 1, 0xFFFFFF, DRAW_SAMPLE_AT_LEFT);
    ASSERT_GE(a->AddItemTextOnly("0Header"), 0);
    a->CheckItem("curve", 1);
    a->SetnDataSetNameFormat(6);
    a->SetContextMenuSource(TRUE);
    auto stg = savedWith(a);

    LegendHost b;
    ASSERT_EQ(Testing::queryAs<IPersistStorage>(b.ref.get())->Load(stg.get()), S_OK);
    EXPECT_EQ(b->table().entries, a->table().entries);
    EXPECT_EQ(b->GetnDataSetNameFormat(), 6);
    EXPECT_TRUE(b->contextMenuSource());
    const int header = b.list()->findItem("0Header");
    ASSERT_GE(header, 0);
    EXPECT_FALSE(b.list()->IsEnabled(header)) << "a text-only entry has no check box to use";
    EXPECT_EQ(b->IsItemChecked("curve"), 1);
    // Saving the loaded control again must give the same bytes, which also covers stored values
    // that the checks above do not compare.
    EXPECT_EQ(Testing::streamBytes(savedWith(b).get(), "Data"), Testing::streamBytes(stg.get(), "Data"));
}

TEST(LegendStream, DamagedOrMissingStreamsFail)
{
    struct Case {
        const char* what;
        QByteArray bytes; // empty: no stream at all
        HRESULT result;
    };
    // The count is at offset 6. FFFFFF7F reads as 2147483647, far more than the bytes that follow;
    // FFFFFFFF reads as -1. "names and records differ" announces one record but two names, and the
    // truncated record ends after the first of its seven values.
    const Case cases[] = {
        {"missing", {}, STG_E_FILENOTFOUND},
        {"truncated record", Testing::hexBytes("00000000 FFFF 01000000 0100 0161 FF000000"), STG_E_READFAULT},
        {"count beyond the bytes", Testing::hexBytes("00000000 FFFF FFFFFF7F 0100 0161"), STG_E_READFAULT},
        {"names and records differ", Testing::hexBytes("00000000 FFFF 01000000 0200 0161 0162"),
         STG_E_READFAULT},
        {"negative count", Testing::hexBytes("00000000 FFFF FFFFFFFF"), STG_E_READFAULT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LegendHost source;
        // Starting from a storage the control saved itself leaves the "Data" stream as the one
        // thing wrong with it.
        source.add("kept");
        auto stg = savedWith(source);
        if (c.bytes.isEmpty())
            ASSERT_EQ(stg->DestroyElement(u"Data"), S_OK);
        else
            writeStream(stg.get(), c.bytes);
        LegendHost host;
        host.add("old");
        EXPECT_EQ(Testing::queryAs<IPersistStorage>(host.ref.get())->Load(stg.get()), c.result);
        EXPECT_TRUE(host->table().entries.isEmpty()) << "nothing of a damaged stream is kept";
    }
}

TEST(LegendStream, AFailedSaveIsReported)
{
    LegendHost host;
    host.add("a");
    // A storage opened for reading only takes no new stream.
    ComPtr<ILockBytes> bytes;
    // TRUE ties the memory to the ILockBytes object, which frees it on its last release.
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
    {
        // The inner block releases the writable storage before the same bytes are opened again,
        // since both are opened for exclusive use.
        ComPtr<IStorage> made;
        ASSERT_EQ(StgCreateDocfileOnILockBytes(
                      bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, made.put()),
                  S_OK);
        ASSERT_EQ(made->Commit(0), S_OK);
    }
    ComPtr<IStorage> readOnly;
    ASSERT_EQ(StgOpenStorageOnILockBytes(bytes.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                         readOnly.put()),
              S_OK);
    EXPECT_EQ(host->Save(readOnly.get(), TRUE), STG_E_WRITEFAULT);
    // Adding the entry marked the control as modified; the mark must outlive the failed save so
    // that the change still counts as unsaved.
    EXPECT_TRUE(host->IsModified()) << "a failed save is not done";
}
