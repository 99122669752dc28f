// A stream of 100 MB through a file and back.
#include "Platform/Storage/Storage.h"
#include "Platform/Storage/tests/StorageTestUtil.h"

#include <QDir>
#include <QTemporaryDir>

using namespace StorageTest;

TEST(StorageLarge, HundredMegabyteStreamRoundTrip)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("large.cfb");
    constexpr int kChunk = 1 << 20;
    constexpr int kChunks = 100;
    // Each chunk differs, so that a misplaced sector is noticed.
    auto chunk = [](int i) {
        QByteArray b = pattern(kChunk, 7);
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
        writeStream(root.get(), "After", "tail");
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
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
        ASSERT_TRUE(buf == chunk(i)) << "chunk " << i;
    }
    ULONG got = 1;
    EXPECT_EQ(s->Read(buf.data(), 1, &got), S_OK);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(readStream(root.get(), "After"), "tail");
}
