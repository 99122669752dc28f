// Damaged files: every kind gives a clear error, never a crash, a hang or a read past the end.
#include "Platform/Storage/Storage.h"
#include "Platform/Storage/tests/StorageTestUtil.h"

#include <QtEndian>

#include <functional>

using namespace StorageTest;

namespace {

// A compound file in memory with a large stream (a sector chain), a small one and a storage.
QByteArray sampleImage()
{
    ComPtr<ILockBytes> lb;
    EXPECT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, lb.put()), S_OK);
    {
        ComPtr<IStorage> stg, sub;
        EXPECT_EQ(StgCreateDocfileOnILockBytes(lb.get(), kCreate, 0, stg.put()), S_OK);
        // The 4096-byte limit of the format decides where a stream lives: 20000 and 5000 bytes get
        // sectors of their own, 100 bytes go to the small-stream area. The sample so covers both
        // kinds of allocation table.
        writeStream(stg.get(), "BigStream", pattern(20000, 1));
        writeStream(stg.get(), "SmallOne", pattern(100, 2));
        EXPECT_EQ(stg->CreateStorage(u"Sub", kCreate, 0, 0, sub.put()), S_OK);
        writeStream(sub.get(), "Inner", pattern(5000, 3));
    }
    QByteArray bytes;
    EXPECT_EQ(GetHGlobalFromILockBytes(lb.get(), &bytes), S_OK);
    return bytes;
}

// Opens an image and reads everything in it; the result of the first failure, or S_OK.
HRESULT openAndReadAll(const QByteArray& image)
{
    ComPtr<ILockBytes> lb;
    CreateILockBytesOnHGlobal(&image, TRUE, lb.put());
    ComPtr<IStorage> root;
    HRESULT hr = StgOpenStorageOnILockBytes(lb.get(), nullptr, kOpenRead, nullptr, 0, root.put());
    if (FAILED(hr))
        return hr;
    // A std::function, since the lambda calls itself for substorages and needs a name it can
    // capture by reference.
    std::function<HRESULT(IStorage*)> walk = [&](IStorage* stg) -> HRESULT {
        ComPtr<IEnumSTATSTG> e;
        if (HRESULT r = stg->EnumElements(0, nullptr, 0, e.put()); FAILED(r))
            return r;
        STATSTG st;
        while (e->Next(1, &st, nullptr) == S_OK) {
            const QString name = statName(st);
            // The name was converted to a QString first; st.type and st.cbSize are plain members
            // and stay usable after the name is freed.
            FreeStatName(st);
            if (st.type == STGTY_STORAGE) {
                ComPtr<IStorage> sub;
                if (HRESULT r = stg->OpenStorage(olestr(name), nullptr, kOpenRead, nullptr, 0, sub.put());
                    FAILED(r))
                    return r;
                if (HRESULT r = walk(sub.get()); FAILED(r))
                    return r;
            } else {
                ComPtr<IStream> s;
                if (HRESULT r = stg->OpenStream(olestr(name), nullptr, kOpenRead, 0, s.put()); FAILED(r))
                    return r;
                QByteArray buf(int(st.cbSize.QuadPart), '\0');
                ULONG got = 0;
                if (HRESULT r = s->Read(buf.data(), ULONG(buf.size()), &got); FAILED(r))
                    return r;
                // Read can succeed with fewer bytes than asked for. Without this check a stream
                // shorter than its directory entry claims would pass as intact.
                if (got != ULONG(buf.size()))
                    return STG_E_READFAULT;
            }
        }
        return S_OK;
    };
    return walk(root.get());
}

} // namespace

// The baseline for the tests below: if the undamaged sample failed to read, their refusals would
// prove nothing about the damage.
TEST(StorageCorrupt, IntactSampleReads)
{
    EXPECT_EQ(openAndReadAll(sampleImage()), S_OK);
}

TEST(StorageCorrupt, DamagedFilesAreRefusedWithClearErrors)
{
    const QByteArray good = sampleImage();
    const qsizetype big = entryOffset(good, "BigStream");
    const qsizetype small = entryOffset(good, "SmallOne");
    const qsizetype sub = entryOffset(good, "Sub");
    ASSERT_GT(big, 0);
    ASSERT_GT(small, 0);
    ASSERT_GT(sub, 0);
    // Offsets used from here on, within a directory entry: name at 0, its length at 64, type at
    // 66, siblings at 68 and 72, child at 76, first sector at 116, size at 120.
    const quint32 bigStart = get32(good, big + 116);
    const quint32 dirStart = get32(good, 48);

    // Each damage function edits a fresh copy of the sample, so the cases do not add up and their
    // order does not matter.
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
        HRESULT expected;
    };
    // Some values are derived from the sample. A size of 60000 needs 118 sectors of 512 bytes,
    // while the chain made for 20000 bytes has 40. Small sector 5000 would start at byte 320000 of
    // the small-stream area, far past its end. The looping chain leads from its fourth sector back
    // to its second, which relies on the writer placing the sectors one after another. For the
    // sibling case the entry's index is its distance from the start of the directory divided by
    // 128, so 384 bytes in is entry 3.
    const Case cases[] = {
        {"empty", [](QByteArray& b) { b.clear(); }, STG_E_FILEALREADYEXISTS},
        {"signature only", [](QByteArray& b) { b.truncate(8); }, STG_E_INVALIDHEADER},
        {"header cut", [](QByteArray& b) { b.truncate(511); }, STG_E_INVALIDHEADER},
        {"cut in half", [](QByteArray& b) { b.truncate(b.size() / 2); }, STG_E_DOCFILECORRUPT},
        {"last byte missing", [](QByteArray& b) { b.chop(1); }, STG_E_DOCFILECORRUPT},
        {"wrong byte order", [](QByteArray& b) { b[28] = 0; }, STG_E_INVALIDHEADER},
        {"sector size 2^20", [](QByteArray& b) { b[30] = 20; }, STG_E_INVALIDHEADER},
        {"stream chain loops", [&](QByteArray& b) { put32(b, fatSlot(b, bigStart + 3), bigStart + 1); },
         STG_E_DOCFILECORRUPT},
        {"stream chain loops on itself", [&](QByteArray& b) { put32(b, fatSlot(b, bigStart), bigStart); },
         STG_E_DOCFILECORRUPT},
        {"directory chain loops", [&](QByteArray& b) { put32(b, fatSlot(b, dirStart), dirStart); },
         STG_E_DOCFILECORRUPT},
        {"chain leaves the file", [&](QByteArray& b) { put32(b, fatSlot(b, bigStart), 0x00FFFFF0); },
         STG_E_DOCFILECORRUPT},
        {"stream larger than the file", [&](QByteArray& b) { put32(b, big + 120, 0x7FFFFFF0); },
         STG_E_DOCFILECORRUPT},
        {"stream longer than its chain", [&](QByteArray& b) { put32(b, big + 120, 60000); },
         STG_E_DOCFILECORRUPT},
        {"small stream past the small area", [&](QByteArray& b) { put32(b, small + 116, 5000); },
         STG_E_DOCFILECORRUPT},
        {"allocation table of 2^31 sectors", [](QByteArray& b) { put32(b, 44, 0x80000000u); },
         STG_E_DOCFILECORRUPT},
        {"sibling points to itself",
         [&](QByteArray& b) { put32(b, sub + 72, quint32((sub - 512 - dirStart * 512) / 128)); },
         STG_E_DOCFILECORRUPT},
        {"sibling points to the root", [&](QByteArray& b) { put32(b, big + 68, 0); }, STG_E_DOCFILECORRUPT},
        {"link beyond the directory", [&](QByteArray& b) { put32(b, big + 72, 100000); },
         STG_E_DOCFILECORRUPT},
        {"stream with a child", [&](QByteArray& b) { put32(b, big + 76, 1); }, STG_E_DOCFILECORRUPT},
        {"unterminated name", [&](QByteArray& b) { put32(b, big + 18, 0x00410041); }, STG_E_DOCFILECORRUPT},
        {"name length 65", [&](QByteArray& b) { b[big + 64] = 65; }, STG_E_DOCFILECORRUPT},
        {"unknown entry type", [&](QByteArray& b) { b[big + 66] = 7; }, STG_E_DOCFILECORRUPT},
        {"duplicate name",
         [&](QByteArray& b) {
             // Names are UTF-16, and only the low bytes need changing because the high bytes are
             // already zero. BigStream has one letter more than SmallOne, so its last letter takes
             // the place of the old terminator, a new one goes to offset 18, and the length
             // becomes (9 + 1) * 2 = 20 bytes.
             b[small] = 'B';
             b[small + 2] = 'i';
             b[small + 4] = 'g';
             b[small + 6] = 'S';
             b[small + 8] = 't';
             b[small + 10] = 'r';
             b[small + 12] = 'e';
             b[small + 14] = 'a';
             b[small + 16] = 'm';
             b[small + 18] = 0;
             b[small + 64] = 20;
         },
         STG_E_DOCFILECORRUPT},
    };
    for (const Case& c : cases) {
        QByteArray damaged = good;
        c.damage(damaged);
        EXPECT_EQ(openAndReadAll(damaged), c.expected) << c.what;
    }
}

TEST(StorageCorrupt, RandomDamageNeverCrashes)
{
    const QByteArray good = sampleImage();
    // A fixed seed makes each run damage the same bytes, so a failure can be repeated.
    quint32 x = 12345;
    auto next = [&] {
        x = x * 1664525u + 1013904223u;
        // Drops the low bits, which repeat after short periods in such a generator. The 24 bits
        // left still reach each offset of this small image.
        return x >> 8;
    };
    int refused = 0;
    for (int run = 0; run < 400; ++run) {
        QByteArray damaged = good;
        const int edits = 1 + int(next() % 8);
        for (int i = 0; i < edits; ++i)
            damaged[qsizetype(next() % quint32(damaged.size()))] = char(next());
        const HRESULT hr = openAndReadAll(damaged);
        // S_OK is allowed, since an edit may hit stream contents or unused bytes. Failures must be
        // storage errors: 0x80030109 passes the mask, while a general E_FAIL (0x80004005) does
        // not.
        EXPECT_TRUE(hr == S_OK || (hr & 0xFFFF0000) == 0x80030000) << std::hex << hr;
        refused += FAILED(hr);
    }
    // Guards against a run in which the edits never touched any structure.
    EXPECT_GT(refused, 0);
    // With the right signature in front, the noise gets past the first check and the remaining
    // header fields are put to the test.
    QByteArray noise = pattern(4096, 99);
    noise.replace(0, 8, QByteArray::fromHex("d0cf11e0a1b11ae1"));
    EXPECT_TRUE(FAILED(openAndReadAll(noise)));
}
