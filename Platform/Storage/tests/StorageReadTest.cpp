// Reading compound files: scattered sector chains, files shortened by another program, names that
// start like a byte order mark, and leftovers of killed commits.
#include "Platform/Storage/Storage.h"
#include "Platform/Storage/tests/StorageTestUtil.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <functional>
#include <unistd.h>

using namespace StorageTest;

namespace {

// Reads compound files in states that ordinary writing does not produce. Images are built in
// memory by imageOf, rearranged byte by byte with reverseChain and opened again through openImage,
// while the other tests use real files that are cut short or have strays beside them. A rearranged
// image must still follow the rules of the format, so data, table entries and start sector change
// together. The constant marks the end of a sector chain in both allocation tables.
constexpr quint32 kEnd = 0xFFFFFFFE;

// The storage is released at the end of the inner block, before the bytes are fetched, so the
// image includes what closing it writes.
QByteArray imageOf(const std::function<void(IStorage*)>& fill)
{
    ComPtr<ILockBytes> lb;
    EXPECT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, lb.put()), S_OK);
    {
        ComPtr<IStorage> stg;
        EXPECT_EQ(StgCreateDocfileOnILockBytes(lb.get(), kCreate, 0, stg.put()), S_OK);
        fill(stg.get());
    }
    QByteArray bytes;
    EXPECT_EQ(GetHGlobalFromILockBytes(lb.get(), &bytes), S_OK);
    return bytes;
}

// The local lb goes away on return, so the storage must hold its own reference to it. A failed
// open is only recorded here; callers have to check the result for null.
ComPtr<IStorage> openImage(const QByteArray& image)
{
    ComPtr<ILockBytes> lb;
    CreateILockBytesOnHGlobal(&image, TRUE, lb.put());
    ComPtr<IStorage> root;
    EXPECT_EQ(StgOpenStorageOnILockBytes(lb.get(), nullptr, kOpenRead, nullptr, 0, root.put()), S_OK);
    return root;
}

// Moves the units (sectors or small sectors) of a chain so that they lie in the reverse order,
// with the table and the start changed to match: the chain still reads the same bytes.
struct Chain {
    // Maps a unit number to the byte offset of its data in the image.
    std::function<qsizetype(quint32)> unitOffset;
    qsizetype unitSize;
    // Maps a unit number to the byte offset of its table entry, which names the next unit of the
    // chain.
    std::function<qsizetype(quint32)> tableSlot;
    qsizetype startAt; // where the chain's first unit is recorded
};
// Keeps the set of units and turns their order round. For units 5, 6, 7 the data of 5 goes to 7
// and that of 7 to 5, the table then says 7 to 6, 6 to 5, 5 to the end, and the start becomes 7.
void reverseChain(QByteArray& image, const Chain& c)
{
    std::vector<quint32> units;
    for (quint32 s = get32(image, c.startAt); s != kEnd; s = get32(image, c.tableSlot(s)))
        units.push_back(s);
    ASSERT_GT(units.size(), 2u);
    // Units are overwritten in place, so the data must come from an untouched copy; otherwise the
    // second half of the chain would read what the first half has just written.
    const QByteArray before = image;
    const size_t n = units.size();
    for (size_t i = 0; i < n; ++i) {
        const quint32 to = units[n - 1 - i];
        std::memcpy(image.data() + c.unitOffset(to), before.constData() + c.unitOffset(units[i]), size_t(c.unitSize));
        put32(image, c.tableSlot(to), i + 1 < n ? units[n - 2 - i] : kEnd);
    }
    put32(image, c.startAt, units[n - 1]);
}

QStringList elementNames(IStorage* stg)
{
    QStringList names;
    ComPtr<IEnumSTATSTG> e;
    EXPECT_EQ(stg->EnumElements(0, nullptr, 0, e.put()), S_OK);
    STATSTG st;
    while (e->Next(1, &st, nullptr) == S_OK) {
        names << statName(st);
        FreeStatName(st);
    }
    // The enumeration order is not part of the test, so both sides are compared sorted.
    names.sort();
    return names;
}

} // namespace

TEST(StorageRead, ScatteredSectorChainsReadInTheirOrder)
{
    QByteArray image = imageOf([](IStorage* stg) {
        writeStream(stg, "SmallA", pattern(3000, 1));
        writeStream(stg, "SmallB", pattern(2000, 2));
        writeStream(stg, "Big", pattern(20000, 3));
    });
    // Sector 0 follows the 512-byte header, so sector 3 starts at 2048.
    auto sector = [](quint32 s) { return 512 + qsizetype(s) * 512; };
    const qsizetype rootStart = entryOffset(image, QStringLiteral("Root Entry")) + 116;
    // The small sectors of one stream, then the sectors of the small-stream area, then a large stream.
    auto smallSector = [&](quint32 m) {
        std::vector<quint32> area;
        for (quint32 s = get32(image, rootStart); s != kEnd; s = get32(image, fatSlot(image, s)))
            area.push_back(s);
        // Eight small sectors of 64 bytes fit into one sector: small sector 10 is at byte 640 of
        // the area, which is 128 bytes into the area's second sector.
        return sector(area.at(m * 64 / 512)) + qsizetype(m * 64 % 512);
    };
    // Only small sectors and their own table change here, so the walk in smallSector stays valid
    // meanwhile. One table sector has 128 entries, enough for the 47 + 32 small sectors of the two
    // streams, so the slot needs no chain of its own.
    reverseChain(image, {smallSector, 64, [&](quint32 m) { return sector(get32(image, 60)) + qsizetype(m) * 4; },
                         entryOffset(image, QStringLiteral("SmallA")) + 116});
    reverseChain(image, {sector, 512, [&](quint32 s) { return fatSlot(image, s); }, rootStart});
    reverseChain(image, {sector, 512, [&](quint32 s) { return fatSlot(image, s); },
                         entryOffset(image, QStringLiteral("Big")) + 116});

    ComPtr<IStorage> root = openImage(image);
    ASSERT_TRUE(root);
    EXPECT_EQ(readStream(root.get(), "SmallA"), pattern(3000, 1));
    EXPECT_EQ(readStream(root.get(), "SmallB"), pattern(2000, 2));
    EXPECT_EQ(readStream(root.get(), "Big"), pattern(20000, 3));
    // Reads that start and end inside sectors.
    ComPtr<IStream> s;
    // Bytes 700 to 2199 begin inside the second sector of the stream and end inside its fifth, all
    // of them now stored backwards.
    ASSERT_EQ(root->OpenStream(u"Big", nullptr, kOpenRead, 0, s.put()), S_OK);
    ASSERT_EQ(s->Seek(makeLargeInteger(700), STREAM_SEEK_SET, nullptr), S_OK);
    QByteArray middle(1500, '\0');
    ULONG got = 0;
    ASSERT_EQ(s->Read(middle.data(), 1500, &got), S_OK);
    EXPECT_EQ(middle, pattern(20000, 3).mid(700, 1500));
}

TEST(StorageRead, AFileShortenedByAnotherProgramGivesAReadError)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("shortened.cfb");
    {
        ComPtr<IStorage> stg;
        ASSERT_EQ(StgCreateDocfile(path, kCreate, stg.put()), S_OK);
        writeStream(stg.get(), "Data", pattern(200000, 4));
        writeStream(stg.get(), "Small", pattern(300, 5));
        ASSERT_EQ(stg->Commit(STGC_DEFAULT), S_OK);
    }
    ComPtr<IStorage> stg;
    ASSERT_EQ(StgOpenStorage(path, kOpenRead, stg.put()), S_OK);
    // Cut after opening, so the directory has already been accepted. OpenStream must still
    // succeed, and the loss has to show as an error from Read.
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 4096), 0);
    // One stream with its own sectors and one in the small-stream area, since each is read by a
    // different route.
    for (const char16_t* name : {u"Data", u"Small"}) {
        ComPtr<IStream> s;
        ASSERT_EQ(stg->OpenStream(name, nullptr, kOpenRead, 0, s.put()), S_OK);
        QByteArray buf(200000, '\0');
        ULONG got = 0;
        EXPECT_EQ(s->Read(buf.data(), ULONG(buf.size()), &got), STG_E_READFAULT);
    }
}

TEST(StorageRead, NamesStartingLikeAByteOrderMarkAreKeptExactly)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("bom.cfb");
    // A conversion that takes the first unit for a byte order mark would drop it, and the first
    // name would then collide with the plain one.
    const QString feff = QString(QChar(0xFEFF)) + QStringLiteral("Data"), fffe = QString(QChar(0xFFFE)) + QStringLiteral("aD"),
                  plain = QStringLiteral("Data");
    {
        ComPtr<IStorage> stg, sub;
        ASSERT_EQ(StgCreateDocfile(path, kCreate, stg.put()), S_OK);
        writeStream(stg.get(), feff, "with FEFF");
        writeStream(stg.get(), fffe, "with FFFE");
        writeStream(stg.get(), plain, "plain");
        // The mark alone as a name: if it were dropped, nothing would be left of the name.
        ASSERT_EQ(stg->CreateStorage(olestr(QString(QChar(0xFEFF))), kCreate, 0, 0, sub.put()), S_OK);
        writeStream(sub.get(), feff, "inner");
        ASSERT_EQ(stg->Commit(STGC_DEFAULT), S_OK);
    }
    ComPtr<IStorage> stg, sub;
    ASSERT_EQ(StgOpenStorage(path, kOpenRead, stg.put()), S_OK);
    QStringList expected{feff, fffe, plain, QString(QChar(0xFEFF))};
    expected.sort();
    EXPECT_EQ(elementNames(stg.get()), expected);
    EXPECT_EQ(readStream(stg.get(), feff), QByteArray("with FEFF"));
    EXPECT_EQ(readStream(stg.get(), fffe), QByteArray("with FFFE"));
    EXPECT_EQ(readStream(stg.get(), plain), QByteArray("plain"));
    ASSERT_EQ(stg->OpenStorage(olestr(QString(QChar(0xFEFF))), nullptr, kOpenRead, nullptr, 0, sub.put()), S_OK);
    EXPECT_EQ(readStream(sub.get(), feff), QByteArray("inner"));
}

TEST(StorageRead, TemporariesOfKilledCommitsGoAtTheNextCommit)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    const QString path = d.filePath("doc.cfb");
    {
        ComPtr<IStorage> stg;
        ASSERT_EQ(StgCreateDocfile(path, kCreate, stg.put()), S_OK);
    }
    // The ASSERT leaves only the lambda, not the test; a file that was not planted would then also
    // be missing from the final list.
    auto plant = [&](const char* name) {
        QFile f(d.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half a file");
    };
    plant(".doc.cfb.Xy12Ab");  // left by a killed commit of this file
    plant(".doc.cfb.keep");    // not one of its temporaries
    plant(".other.cfb.Xy12Ab"); // another file's
    ComPtr<IStorage> stg;
    ASSERT_EQ(StgOpenStorage(path, kOpenWrite, stg.put()), S_OK);
    writeStream(stg.get(), "S", "x");
    ASSERT_EQ(stg->Commit(STGC_DEFAULT), S_OK);
    // The planted names start with a dot, so they are listed only with the Hidden filter. Of the
    // three, just the temporary belonging to doc.cfb may be gone.
    QStringList left = d.entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{".doc.cfb.keep", ".other.cfb.Xy12Ab", "doc.cfb"}));
}
