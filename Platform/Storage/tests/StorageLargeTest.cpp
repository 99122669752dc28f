// A stream of 100 MB through a file and back.
#include "Platform/Storage/Storage.h"
#include "Platform/Storage/tests/StorageTestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace StorageTest;

// Moves streams of several megabytes through compound files and compares all bytes, first 100 MiB
// in pieces, then copies, then repeated commits. Storages and streams are released before a file
// or byte array is opened again, so the later reads depend on what was really stored. The tests
// also cover what large contents make delicate: a copy must not follow changes to its source, and
// a committed file must not follow changes made after the commit.
TEST(StorageLarge, HundredMegabyteStreamRoundTrip)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("large.cfb");
    constexpr int kChunk = 1 << 20;
    constexpr int kChunks = 100;
    // Each chunk differs, so that a misplaced sector is noticed.
    auto chunk = [](int i) {
        QByteArray b = pattern(kChunk, 7);
        // The pattern is the same for each chunk; only the index in the first and last four bytes
        // tells them apart, so a shift at either edge shows.
        std::memcpy(b.data(), &i, sizeof i);
        std::memcpy(b.data() + kChunk - sizeof i, &i, sizeof i);
        return b;
    };
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path, kCreate, root.put()), S_OK);
        ComPtr<IStream> s;
        ASSERT_EQ(root->CreateStream(u"Spectrum", kCreate, 0, 0, s.put()), S_OK);
        for (int i = 0; i < kChunks; ++i) {
            const QByteArray b = chunk(i);
            ULONG n = 0;
            ASSERT_EQ(s->Write(b.constData(), kChunk, &n), S_OK);
            ASSERT_EQ(n, ULONG(kChunk));
        }
        // Written while the large stream is still open, so the two must not disturb each other.
        writeStream(root.get(), "After", "tail");
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    // At least 104857600 bytes; the header, the tables and the directory come on top, hence no
    // exact size.
    EXPECT_GE(QFileInfo(path).size(), qint64(kChunk) * kChunks);
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path, kOpenRead, root.put()), S_OK);
    ComPtr<IStream> s;
    ASSERT_EQ(root->OpenStream(u"Spectrum", nullptr, kOpenRead, 0, s.put()), S_OK);
    STATSTG st;
    ASSERT_EQ(s->Stat(&st, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(st.cbSize.QuadPart, quint64(kChunk) * kChunks);
    QByteArray buf(kChunk, '\0');
    for (int i = 0; i < kChunks; ++i) {
        ULONG got = 0;
        ASSERT_EQ(s->Read(buf.data(), kChunk, &got), S_OK);
        ASSERT_EQ(got, ULONG(kChunk));
        // Compared with == inside ASSERT_TRUE so that a failure prints the chunk number and not a
        // megabyte of bytes.
        ASSERT_TRUE(buf == chunk(i)) << "chunk " << i;
    }
    // Starts at 1 so that the 0 expected below must come from the call: reading at the end
    // succeeds with no bytes.
    ULONG got = 1;
    EXPECT_EQ(s->Read(buf.data(), 1, &got), S_OK);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(readStream(root.get(), "After"), "tail");
}

TEST(StorageLarge, CopiesOfLargeStreamsAreIndependent)
{
    // Above the spill size: contents are shared by copies until one of them changes.
    const QByteArray big = pattern(6 << 20, 11);
    ComPtr<ILockBytes> lb;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, lb.put()), S_OK);
    ComPtr<IStorage> root, a, b;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(lb.get(), kCreate, 0, root.put()), S_OK);
    ASSERT_EQ(root->CreateStorage(u"A", kCreate, 0, 0, a.put()), S_OK);
    writeStream(a.get(), "Big", big);
    ASSERT_EQ(root->CreateStorage(u"B", kCreate, 0, 0, b.put()), S_OK);
    ASSERT_EQ(a->CopyTo(0, nullptr, nullptr, b.get()), S_OK);
    ComPtr<IStream> s;
    // Changes A after the copy in two ways, by overwriting 7 bytes in the middle and by growing
    // from 6291456 to 6291466 bytes. B must show neither.
    ASSERT_EQ(a->OpenStream(u"Big", nullptr, kOpenWrite, 0, s.put()), S_OK);
    ASSERT_EQ(s->Seek(makeLargeInteger(1000), STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(s->Write("changed", 7, nullptr), S_OK);
    ASSERT_EQ(s->SetSize(makeULargeInteger(big.size() + 10)), S_OK); // the new end reads as zeros
    QByteArray changed = big;
    changed.replace(1000, 7, "changed");
    changed.append(QByteArray(10, '\0'));
    EXPECT_TRUE(readStream(a.get(), "Big") == changed);
    EXPECT_TRUE(readStream(b.get(), "Big") == big);
    ASSERT_EQ(root->Commit(0), S_OK);
    // Everything opened on lb is let go first, so that the storage opened next reads the committed
    // bytes.
    root = a = b = nullptr;
    s = nullptr;
    ASSERT_EQ(StgOpenStorageOnILockBytes(lb.get(), nullptr, kOpenWrite, nullptr, 0, root.put()), S_OK);
    ASSERT_EQ(root->OpenStorage(u"B", nullptr, kOpenWrite, nullptr, 0, b.put()), S_OK);
    EXPECT_TRUE(readStream(b.get(), "Big") == big);
    ASSERT_EQ(b->OpenStream(u"Big", nullptr, kOpenWrite, 0, s.put()), S_OK);
    // Shrinking a stream that was loaded from the image must keep its beginning, here 100 bytes
    // out of 6 MiB.
    ASSERT_EQ(s->SetSize(makeULargeInteger(100)), S_OK);
    EXPECT_TRUE(readStream(b.get(), "Big") == big.left(100));
}

// A large stream's spill file becomes the committed file (its bytes are not copied): the file
// must stay as committed while the stream changes again, be read back whole, and a second commit
// and a revert must see the right bytes.
TEST(StorageLarge, AStreamCommittedInPlaceStaysAsCommittedWhenItChangesAgain)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("inplace.cfb");
    const QByteArray first = pattern(6 << 20, 11), second = pattern(5 << 20, 12);
    // Reads the file from disk, past the storage objects, so it sees only what was committed. A
    // file that cannot be opened gives an empty array, which the size check after the first commit
    // catches.
    auto fileBytes = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(path, kCreate | STGM_TRANSACTED, root.put()), S_OK);
    writeStream(root.get(), "Small", "tail");
    {
        ComPtr<IStream> s;
        ASSERT_EQ(root->CreateStream(u"Big", kCreate, 0, 0, s.put()), S_OK);
        ULONG n = 0;
        ASSERT_EQ(s->Write(first.constData(), ULONG(first.size()), &n), S_OK);
    }
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    const QByteArray committed = fileBytes();
    ASSERT_GT(committed.size(), first.size());
    // Offset 512 is where sector 0 begins, right behind the header. Big lies there although Small
    // was written before it.
    EXPECT_EQ(committed.mid(512, first.size()), first); // the stream's sectors come first

    // Changed again: the committed file must not change under it.
    {
        ComPtr<IStream> s;
        ASSERT_EQ(root->OpenStream(u"Big", nullptr, kOpenWrite, 0, s.put()), S_OK);
        ULONG n = 0;
        ASSERT_EQ(s->Write(second.constData(), ULONG(second.size()), &n), S_OK);
        // The write covers the first 5 MiB of a 6 MiB stream; the last megabyte still holds old
        // bytes, so only the front is compared.
        EXPECT_TRUE(readStream(root.get(), "Big").left(second.size()) == second);
    }
    EXPECT_TRUE(fileBytes() == committed);
    ASSERT_EQ(root->Revert(), S_OK);
    EXPECT_TRUE(readStream(root.get(), "Big") == first);

    {
        ComPtr<IStream> s;
        ASSERT_EQ(root->OpenStream(u"Big", nullptr, kOpenWrite, 0, s.put()), S_OK);
        // Cuts the stream to 5 MiB first; otherwise the last megabyte of the old contents would
        // remain and the final comparison would fail.
        ASSERT_EQ(s->SetSize(makeULargeInteger(second.size())), S_OK);
        ULONG n = 0;
        ASSERT_EQ(s->Write(second.constData(), ULONG(second.size()), &n), S_OK);
    }
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root.reset();
    ASSERT_EQ(StgOpenStorage(path, kOpenRead, root.put()), S_OK);
    EXPECT_TRUE(readStream(root.get(), "Big") == second);
    EXPECT_EQ(readStream(root.get(), "Small"), "tail");
    // Hidden files are listed too, because temporaries whose names start with a dot would not show
    // otherwise.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{QStringLiteral("inplace.cfb")});
}
