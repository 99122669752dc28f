// Truncated and bit-flipped files: the reader answers FALSE or reads what is there, never
// crashes, and never allocates more than the bytes present can fill.
#include "LumetaFixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

using namespace LegacyFiles;

namespace {

std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largest{0};

} // namespace

void* operator new(size_t size)
{
    if (g_watching && size > g_largest)
        g_largest = size;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new[](size_t size)
{
    return operator new(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    if (g_watching && size > g_largest)
        g_largest = size;
    return std::malloc(size ? size : 1);
}

void* operator new[](size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, size_t) noexcept
{
    std::free(p);
}

namespace {

class CorpusTest : public LumetaTest {
protected:
    // Reads the bytes with every filter that takes their type; checks what a read may do.
    void check(const QByteArray& bytes, const QString& what)
    {
        const QString path = write("corpus.spc", bytes);
        for (int filter : {kFilterSpectra, kFilterTimeCourses}) {
            // Answers for slit questions a flipped slit code may raise.
            m_messages.queueAnswer(IDNO);
            g_largest = 0;
            g_watching = true;
            Read r = read(path, filter);
            g_watching = false;
            // Two arrays of doubles for at most (size / 4) floats, or the file's own buffers.
            const size_t bound = std::max<size_t>(2 * size_t(bytes.size()), 64 * 1024);
            EXPECT_LE(g_largest.load(), bound) << qPrintable(what);
            if (r.ok) {
                ASSERT_TRUE(r.x && r.y) << qPrintable(what);
                EXPECT_GE(r.count, kMinPoints) << qPrintable(what);
                EXPECT_LE(qint64(r.count) * 4, bytes.size()) << qPrintable(what);
            } else {
                EXPECT_FALSE(r.x || r.y) << qPrintable(what);
            }
        }
    }
};

} // namespace

TEST_F(CorpusTest, EveryTruncationIsRefused)
{
    SpectrumFile spectrum;
    spectrum.count = 4;
    TimeCourseFile course;
    TimeCourseFile ranged;
    ranged.typeByte = 5;
    ranged.slitCode = 1;
    for (const QByteArray& whole : {spectrum.bytes(), course.bytes(), ranged.bytes()}) {
        for (int size = 0; size < whole.size(); ++size) {
            const QString path = write("cut.spc", whole.left(size));
            Read r = read(path, 3);
            EXPECT_FALSE(r.ok) << size;
            EXPECT_FALSE(r.x || r.y) << size;
        }
        m_messages.queueAnswer(IDNO);
        EXPECT_TRUE(read(write("whole.spc", whole), 3).ok);
    }
}

TEST_F(CorpusTest, EveryFlippedBitIsSafe)
{
    SpectrumFile spectrum;
    spectrum.count = 3;
    spectrum.mode = 3;
    TimeCourseFile ranged;
    ranged.typeByte = 5;
    for (const QByteArray& whole : {spectrum.bytes(), TimeCourseFile{}.bytes(), ranged.bytes()}) {
        for (int bit = 0; bit < whole.size() * 8; ++bit) {
            QByteArray flipped = whole;
            flipped[bit / 8] = char(flipped[bit / 8] ^ (1 << (bit % 8)));
            check(flipped, QStringLiteral("bit %1").arg(bit));
        }
    }
}

TEST_F(CorpusTest, ACountBeyondTheBytesAllocatesNothingForIt)
{
    for (int count : {65535, 40000, 5}) {
        SpectrumFile file;
        file.count = 3;
        QByteArray bytes = file.bytes();
        // Claim more points than the three present.
        const int countAt = 2 + 37 + 61 + 9 + 9;
        bytes[countAt] = char(count & 0xFF);
        bytes[countAt + 1] = char(count >> 8);
        check(bytes, QStringLiteral("count %1").arg(count));
        EXPECT_FALSE(read(write("c.spc", bytes)).ok) << count;
    }
}
