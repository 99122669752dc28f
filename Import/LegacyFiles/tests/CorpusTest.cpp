// Truncated and bit-flipped files: the reader answers FALSE or reads what is there, never
// crashes, and never allocates more than the bytes present can fill.
#include "LumetaFixture.h"

#include "Testing/AllocationWatch/AllocationWatch.h"

using namespace LegacyFiles;

namespace CorpusTesting {

class CorpusTest : public LumetaTest {
protected:
    // Reads the bytes with every filter that takes their type; checks what a read may do.
    void check(const QByteArray& bytes, const QString& what)
    {
        const QString path = write("corpus.spc", bytes);
        for (int filter : {kFilterSpectra, kFilterTimeCourses}) {
            // Answers for slit questions a flipped slit code may raise.
            m_messages.queueAnswer(IDNO);
            Testing::startAllocationWatch();
            Read r = read(path, filter);
            const size_t largest = Testing::stopAllocationWatch();
            // Two arrays of doubles for at most (size / 4) floats, or the file's own buffers.
            const size_t bound = std::max<size_t>(2 * size_t(bytes.size()), 64 * 1024);
            EXPECT_LE(largest, bound) << qPrintable(what);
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

// The fuzz replay's time-course seeds are whole files of their kind, so that its mutations start
// from files the reader takes.
TEST_F(CorpusTest, TheTimeCourseSeedsAreWholeFiles)
{
    const struct {
        const char* name;
        int generation; // GetLumetaFileType's answer
        int unit;       // of the range
    } seeds[] = {
        {"timecourse.tmc", -1, 1}, {"timecourse-energy.tmc", kRx230FileFlag, 0}, {"ranged.tmc", -1, 1}};
    for (const auto& seed : seeds) {
        SCOPED_TRACE(seed.name);
        const QString path =
            (QString::fromUtf8(LEGACY_FUZZ_CORPUS) + QStringLiteral("/")) + QLatin1String(seed.name);
        int generation = 0;
        ASSERT_TRUE(GetLumetaFileType(path, &generation));
        EXPECT_EQ(generation, seed.generation);
        m_messages.queueAnswer(IDNO);
        Read r = read(path, kFilterTimeCourses);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.count, 5);
        EXPECT_EQ(r.timeCourse.timeUnit, seed.unit);
        EXPECT_FALSE(read(path, kFilterSpectra).ok);
    }
}

} // namespace CorpusTesting
