/*
 * Writes small spectrum files into the fixture's folder and checks them byte by byte, by reading
 * them back, or by what is left after a write fails. Most tests go through writeThree, which fixes
 * the header arguments so that a test varies only path, comment, count and values. FileSizeLimit
 * and ShortDevice provoke failures, the first for a whole file and the second for single header
 * fields.
 */
#include "LumetaFixture.h"

#include "Platform/CodePage/CodePage.h"
#include "Testing/ContainerFakes/ContainerFakes.h"

#include <QBuffer>
#include <QDir>

#include <csignal>
#include <sys/resource.h>

using namespace LegacyFiles;

namespace {

// Month, day, hour, minute and second all differ, so swapped parts would show in the stored
// "05:06:07" and "03/04/26".
const TevUtil::CIntlDateTime kWhen(2026, 3, 4, 5, 6, 7);
// These values are exact in a 32-bit float, so the tests can compare them with == after the
// doubles have been stored as floats.
const double kThree[] = {0.5, -1.25, 3.0};

// The default array holds three values, so a caller that passes a larger count must bring its own
// array.
BOOL writeThree(const QString& path, const QString& comment = "first run", WORD count = 3,
                const double* y = kThree)
{
    return WriteLumetaSpectrumFile(path, 2, 1, 4, 12, 500.0f, 300.0f, comment, kWhen, count, y);
}

// Sets the largest file size this process may write, and restores it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        // Exceeding the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored, the write returns an error that the writer can handle.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit holds for the whole process, so an object of this class should live only
        // around the write under test.
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_previous{};
    void (*m_handler)(int) = nullptr;
};

// A device that takes only so many bytes.
class ShortDevice : public QIODevice {
public:
    explicit ShortDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        // A block that does not fit is refused whole and uses up no room: with 3 bytes left, a
        // 4-byte field fails and 3 bytes remain.
        if (size > m_room)
            return -1;
        m_room -= size;
        return size;
    }

private:
    qint64 m_room;
};

} // namespace

TEST_F(LumetaTest, ThreePointSpectrumIsByteExact)
{
    const QString path = m_dir.filePath("w.spc");
    ASSERT_TRUE(writeThree(path));
    Bytes expected;
    // Two zero bytes stand before the header, which is why other tests seek to 2 or add 2 to an
    // offset.
    expected.u8(0).u8(0);
    // The header takes 37 bytes: four 16-bit codes (8), three floats (12), then 4 + 2 + 2 + 7 + 2.
    // The second code is 2 because speed index 1 is stored one higher.
    expected.i16(2)
        .i16(2)
        .i16(4)
        .i16(12)
        .f32(500.0f)
        .f32(300.0f)
        .f32(100.0f)
        .i32(0)
        .i16(0)
        .i16(1)
        .zeros(7)
        .i16(0);
    expected.text("first run", 61).text("05:06:07", 9).text("03/04/26", 9).i16(3);
    expected.f32(0.5f).f32(-1.25f).f32(3.0f);
    const QByteArray written = contents(path);
    // 2 + 37 header + 61 comment + 9 time + 9 date + 2 count + 3 x 4 values = 132.
    EXPECT_EQ(written.size(), 132);
    EXPECT_EQ(written.toHex(' '), expected.data().toHex(' '));
}

TEST_F(LumetaTest, WrittenSpectrumReadsBack)
{
    const QString path = m_dir.filePath("w.spc");
    ASSERT_TRUE(writeThree(path));
    Read r = read(path);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.mode, 2);
    EXPECT_EQ(r.rawFlag, 0);
    EXPECT_EQ(r.x[0], 500.0);
    // X is not stored per point. It follows from start, end and count: (300 - 500) / (3 - 1) =
    // -100 per step.
    EXPECT_EQ(r.x[1], 400.0);
    EXPECT_EQ(r.x[2], 300.0);
    EXPECT_EQ(r.y[1], -1.25);
    EXPECT_EQ(r.comment, "first run");
    EXPECT_EQ(r.time.toQDateTime(), kWhen.toQDateTime());
    EXPECT_EQ(r.row(21292), "Medium"); // speed index 1 is stored as code 2

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    file.seek(2);
    SpectrumHeader header;
    ASSERT_TRUE(ReadFileHeaderFields(file, header));
    EXPECT_EQ(header.speedCode, 2);
    EXPECT_EQ(header.slitCode, 4);
    EXPECT_EQ(header.modelCode, 12);
    EXPECT_EQ(header.start, 500.0f);
    EXPECT_EQ(header.end, 300.0f);
}

TEST_F(LumetaTest, ASpectrumOfEveryModeReadsBackItsCommentAndValues)
{
    // An energy spectrum has the block before its comment that every reader of the format skips.
    const struct {
        int mode;
        qint64 size;
    } cases[] = {{1, 132}, {2, 132}, {3, 140}, {4, 132}, {5, 132}};
    for (const auto& c : cases) {
        const QString path = m_dir.filePath(QStringLiteral("mode%1.spc").arg(c.mode));
        ASSERT_TRUE(
            WriteLumetaSpectrumFile(path, c.mode, 1, 4, 12, 500.0f, 300.0f, "energy?", kWhen, 3, kThree))
            << c.mode;
        EXPECT_EQ(contents(path).size(), c.size) << c.mode;
        Read r = read(path);
        ASSERT_TRUE(r.ok) << c.mode;
        // An ASSERT, because the loop below indexes three values and must not run on a shorter
        // result.
        ASSERT_EQ(r.count, 3) << c.mode;
        EXPECT_EQ(r.comment, "energy?") << c.mode;
        EXPECT_EQ(r.time.toQDateTime(), kWhen.toQDateTime()) << c.mode;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(r.y[i], kThree[i]) << c.mode << " value " << i;
    }
}

TEST_F(LumetaTest, CommentIsCutOnACharacterBoundaryOfTheLegacyCodePage)
{
    const int previous = Platform::legacyCodePage();
    Platform::setLegacyCodePage(936);
    // 25 double-byte characters and "x": 51 bytes; a second run of them passes 60 mid-character.
    const QString chinese = QString(25, QChar(0x5149)) + "x" + QString(10, QChar(0x8C31));
    const QString path = m_dir.filePath("c.spc");
    ASSERT_TRUE(writeThree(path, chinese));
    Read r = read(path);
    // Put back before the checks below, since a failing ASSERT leaves the test at once. The Latin
    // text further down also needs the earlier code page.
    Platform::setLegacyCodePage(previous);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.comment, QString(25, QChar(0x5149)) + "x" + QString(4, QChar(0x8C31)));
    // A fifth character of the second run would need bytes 60 and 61, but the text may fill only
    // 60, so byte 60 is left as zero.
    EXPECT_EQ(contents(path).at(2 + 37 + 59), '\0'); // 51 + 4 x 2 = 59 bytes of text

    const QString latin = QString(70, QChar(0xE9)); // é in code page 1252: one byte each
    ASSERT_TRUE(writeThree(path, latin));
    // 70 one-byte characters are cut to 60, which leaves the last of the field's 61 bytes for the
    // terminator.
    EXPECT_EQ(read(path).comment, QString(60, QChar(0xE9)));
}

TEST_F(LumetaTest, WriterRefusesCountsItCannotReadBackAndKeepsTheOldFile)
{
    const QString path = m_dir.filePath("keep.spc");
    ASSERT_TRUE(writeThree(path));
    const QByteArray before = contents(path);
    // One more than the largest count the writer accepts; the same array then serves the accepted
    // 16000.
    std::vector<double> many(16001, 1.0);
    EXPECT_FALSE(writeThree(path, "x", 1));
    EXPECT_FALSE(writeThree(path, "x", 0));
    EXPECT_FALSE(writeThree(path, "x", 16001, many.data()));
    EXPECT_FALSE(writeThree(path, "x", 3, nullptr));
    EXPECT_EQ(contents(path), before);
    EXPECT_TRUE(writeThree(path, "x", 16000, many.data()));
    EXPECT_EQ(contents(path).size(), 2 + 37 + 61 + 9 + 9 + 2 + 4 * 16000);
}

TEST_F(LumetaTest, FailedWriteLeavesThePreviousFileByteIdentical)
{
    const QString path = m_dir.filePath("old.spc");
    std::vector<double> values(1000, 0.25);
    ASSERT_TRUE(writeThree(path, "old", 3));
    const QByteArray before = contents(path);
    {
        FileSizeLimit limit(1024); // the new file needs 4,120 bytes
        EXPECT_FALSE(writeThree(path, "new", 1000, values.data()));
    }
    EXPECT_EQ(contents(path), before);
    // The folder listing shows that the failed write leaves no temporary or partial file beside
    // the old one.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"old.spc"}));
}

TEST_F(LumetaTest, WriterDrivesTheProgressMeterOnEveryPath)
{
    auto container = Testing::FakeContainer::create();
    auto meter = Testing::FakeProgressMeter::create();
    TEVRegisterContainerServices({container, {}, {}, meter});
    EXPECT_TRUE(writeThree(m_dir.filePath("m.spc")));
    // The missing folder makes this write fail, yet the meter must still get its End, or it would
    // stay on display.
    EXPECT_FALSE(writeThree(m_dir.filePath("no-such-folder/m.spc")));
    TEVRevokeContainerServices();
    const std::vector<QString> once = {"Begin 0 10 ", "StepIt", "End"};
    std::vector<QString> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    // One complete Begin, StepIt, End sequence per write, the failed one included.
    EXPECT_EQ(meter->calls, twice);
}

TEST_F(LumetaTest, HeaderFieldsFailAtTheFirstFieldThatDoesNotFit)
{
    SpectrumHeader header;
    header.mode = 4;
    header.start = 1100.0f;
    QBuffer whole;
    whole.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WriteFileHeaderFields(whole, header));
    ASSERT_EQ(whole.data().size(), kSpectrumHeaderBytes);
    // Each length short of a full header is tried, so the cut falls both between fields and inside
    // them. Writing and reading must both report it.
    for (int room = 0; room < kSpectrumHeaderBytes; ++room) {
        ShortDevice device(room);
        EXPECT_FALSE(WriteFileHeaderFields(device, header)) << room;
        QByteArray cut = whole.data().left(room);
        QBuffer buffer(&cut);
        buffer.open(QIODevice::ReadOnly);
        SpectrumHeader back;
        EXPECT_FALSE(ReadFileHeaderFields(buffer, back)) << room;
    }
    QBuffer buffer(&whole.buffer());
    buffer.open(QIODevice::ReadOnly);
    SpectrumHeader back;
    ASSERT_TRUE(ReadFileHeaderFields(buffer, back));
    EXPECT_EQ(back.mode, 4);
    EXPECT_EQ(back.start, 1100.0f);
    // This test sets neither this field nor field26, yet they come back as 100 and 1.
    EXPECT_EQ(back.field16, 100.0f);
    EXPECT_EQ(back.field26, 1);
}
