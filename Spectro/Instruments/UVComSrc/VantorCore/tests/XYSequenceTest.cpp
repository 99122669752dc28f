// The sequence file parser and the block it builds, from texts.
#include "Spectro/Instruments/UVComSrc/VantorCore/XYSequence.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageStrings.h"

#include "Platform/CodePage/CodePage.h"

#include <QBuffer>
#include <QTemporaryFile>

#include <gtest/gtest.h>

using namespace UVCom;

namespace {

int word16(const QByteArray& b, int at)
{
    return (static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]);
}

int word32(const QByteArray& b, int at)
{
    return static_cast<int>((unsigned(word16(b, at)) << 16) | unsigned(word16(b, at + 2)));
}

QByteArray lines(int count, const char* line)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += QByteArray(line) + "\r\n";
    return text;
}

// A device without a size that delivers endless comment lines and counts what it gave.
class EndlessComments final : public QIODevice {
public:
    EndlessComments() { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 delivered = 0;

protected:
    qint64 readData(char* data, qint64 max) override
    {
        for (qint64 i = 0; i < max; ++i)
            data[i] = (delivered + i) % 64 == 63 ? '\n' : ';';
        delivered += max;
        return max;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
};

} // namespace

TEST(XYSequenceParser, AcceptsAndRefusesLinesAsTheStageExpects)
{
    struct Case {
        const char* text;
        int error;
        int line;
        const char* name;
    };
    const Case cases[] = {
        {"A 0\nM 15 295\n", -1, 0, ""},
        {"A 0\nM 295 15\nM 15 15\n", -1, 0, ""},
        {"; comment\n\nM 14 100\n", 2, 3, "M"},
        {"M 20 296\n", 2, 1, "M"},
        {"A 1\nM 140 359\n", -1, 0, ""},
        {"A 1\nM 0 0\n", -1, 0, ""},
        {"A 1\nM 141 0\n", 2, 2, "M"},
        {"A 1\nM 20 360\n", 2, 2, "M"},
        {"A 1\nA 0\nM 140 200\n", -1, 0, ""}, // back on X-Y: 140 is a valid X
        {"m 20 20 ;c\n", -1, 0, ""},
        {"M 20 20 x\n", 0, 1, "M"},
        {"M 20\n", 0, 1, "M"},
        {"M 20 2o\n", 0, 1, "M"},
        {"Q 1\n", 1, 1, "Q"},
        {"\n;x\nquit now\n", 1, 3, "quit"},
        {"Move 20 20\n", -1, 0, ""},
        {"a 2\n", 2, 1, "A"},
        {"s -1\n", 2, 1, "S"},
        {"S\n", 0, 1, "S"},
        {"S 1 ;reflectance\nB whatever follows\nD 1 2 3\n", -1, 0, ""},
        {"M 99999999999 20\n", 2, 1, "M"},
        {"\t M\t20  20 \r\n", -1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const XYSequenceParse p = parseXYSequence(c.text);
        EXPECT_EQ(p.error, c.error);
        if (c.error >= 0) {
            EXPECT_EQ(p.line, c.line);
            EXPECT_EQ(p.text, QString::fromUtf8(c.name));
            EXPECT_TRUE(p.block.isEmpty()); // an error discards everything read before it
        } else {
            EXPECT_EQ(p.block.size(), p.records * 20 + 6);
        }
    }
    // The messages name the line and the command as the user wrote it.
    EXPECT_EQ(xySequenceMessage(parseXYSequence("A 0\n\nM 14 100\n")),
              "Parameter Error in Line 3: An argument of 'M' command has invalid value.");
    EXPECT_EQ(xySequenceMessage(parseXYSequence("Q 1\n")), "Command Error in Line 1: 'Q' is undefined command.");
    EXPECT_EQ(xySequenceMessage(parseXYSequence("m 20 20 x\n")),
              "Parameter Error in Line 1: Arguments of 'M' command are wrong.");
}

TEST(XYSequenceParser, RecordsAndCheckWord)
{
    // An empty file or comments only: count 0, check word 0.
    for (const char* text : {"", "; nothing\n\n;\n"}) {
        const XYSequenceParse p = parseXYSequence(text);
        ASSERT_TRUE(p.ok());
        EXPECT_EQ(p.block, QByteArray(6, '\0'));
    }
    const XYSequenceParse b = parseXYSequence("B\n");
    ASSERT_EQ(b.block.size(), 26);
    EXPECT_EQ(word16(b.block, 2), 1);
    EXPECT_EQ(word16(b.block, 4), XYCommandBase);
    EXPECT_EQ(word16(b.block, 24), 0x2D20);

    const XYSequenceParse p = parseXYSequence("A 1\nS 1\nM 100 -0\nD\nA 0\nM 20 295\n");
    ASSERT_TRUE(p.ok());
    ASSERT_EQ(p.records, 6);
    const int codes[] = {XYCommandAxisType,  XYCommandSampleType, XYCommandMove,
                         XYCommandPlacement, XYCommandAxisType,   XYCommandMove};
    const int firsts[] = {1, 1, 100, 0, 0, 20};
    const int seconds[] = {0, 0, 0, 0, 0, 295};
    int check = 0;
    for (int at = 0; at < 4 + 6 * 20; at += 2)
        check ^= word16(p.block, at);
    for (int k = 0; k < 6; ++k) {
        const int at = 4 + 20 * k;
        EXPECT_EQ(word16(p.block, at), codes[k]);
        EXPECT_EQ(word16(p.block, at + 2), 0);
        EXPECT_EQ(word32(p.block, at + 4), firsts[k]);
        EXPECT_EQ(word32(p.block, at + 8), seconds[k]);
        EXPECT_EQ(p.block.mid(at + 12, 8), QByteArray(8, '\0'));
    }
    EXPECT_EQ(word16(p.block, 124), check);
    // A negative argument is written as a signed big-endian word.
    EXPECT_EQ(buildXYSequenceBlock(QByteArray("\x2D\x22\0\0\xFF\xFF\xFF\xFE\0\0\0\x01", 12) + QByteArray(8, '\0'))
                  .mid(8, 4),
              QByteArray("\xFF\xFF\xFF\xFE", 4));
}

TEST(XYSequenceParser, AtMost1024Commands)
{
    const XYSequenceParse exact = parseXYSequence(lines(1024, "B") + "; trailing comment\n");
    ASSERT_TRUE(exact.ok());
    EXPECT_EQ(exact.records, 1024);
    EXPECT_FALSE(exact.truncated);
    EXPECT_TRUE(xySequenceMessage(exact).isEmpty());
    EXPECT_EQ(exact.block.size(), 1024 * 20 + 6);

    // The 1025th command is not read, nor checked.
    const XYSequenceParse over = parseXYSequence(lines(1024, "B") + "Q\n");
    ASSERT_TRUE(over.ok());
    EXPECT_EQ(over.records, 1024);
    EXPECT_TRUE(over.truncated);
    EXPECT_EQ(word16(over.block, 2), 1024);
    EXPECT_EQ(xySequenceMessage(over),
              "The number of commands amounted to 1024. The commands beyond the 1024th command were not read.");
}

TEST(XYSequenceParser, LongLinesAreRefusedNotSplit)
{
    // 512 characters are a line; 513 are an error naming the line, and nothing is kept.
    const QByteArray fits = "B ;" + QByteArray(509, 'x');
    ASSERT_EQ(fits.size(), 512);
    EXPECT_TRUE(parseXYSequence("A 0\n" + fits + "\nB\n").ok());
    const XYSequenceParse p = parseXYSequence("A 0\n" + fits + "y\nB\n");
    EXPECT_EQ(p.error, XYSequenceParse::LineTooLong);
    EXPECT_EQ(p.line, 2);
    EXPECT_TRUE(p.block.isEmpty());
    EXPECT_EQ(xySequenceMessage(p), "Line Error in Line 2: The line is longer than 512 characters.");
    // A tail that looks like a command of its own is not read as one.
    EXPECT_FALSE(parseXYSequence("M 20 20 ;" + QByteArray(503, ' ') + "Q\n").ok());
    // Characters, not bytes: 512 ideographic spaces fit.
    QByteArray wide;
    for (int i = 0; i < 510; ++i)
        wide += "\xE3\x80\x80";
    EXPECT_TRUE(parseXYSequence("B\xE3\x80\x80" + wide + "\n").ok());
}

TEST(XYSequenceParser, IdeographicSpaceSeparatesInBothEncodings)
{
    // UTF-8.
    const XYSequenceParse utf8 = parseXYSequence("M\xE3\x80\x80" "20\xE3\x80\x80" "30 ;\xE3\x81\x82\n");
    ASSERT_TRUE(utf8.ok());
    EXPECT_EQ(word32(utf8.block, 12), 30);
    // The legacy code page (not valid UTF-8): 0x81 0x40 separates; a Shift-JIS character with 0x40
    // as its second byte does not.
    Platform::setLegacyCodePage(932);
    const XYSequenceParse sjis = parseXYSequence("M\x81\x40" "20\x81\x40" "40 ;\x83\x40\n");
    ASSERT_TRUE(sjis.ok()) << sjis.error << " " << sjis.line << " " << sjis.text.toStdString();
    EXPECT_EQ(word32(sjis.block, 12), 40);
    const XYSequenceParse undefined = parseXYSequence("\x83\x40 1\n");
    EXPECT_EQ(undefined.error, XYSequenceParse::UndefinedCommand);
    EXPECT_EQ(undefined.text, QString(QChar(0x30A1)));
    // A lead byte alone at the end of a line decodes to nothing: still a token, read as undefined
    // (its empty text was once indexed).
    const XYSequenceParse lone = parseXYSequence("B\n\x81\n");
    EXPECT_EQ(lone.error, XYSequenceParse::UndefinedCommand);
    EXPECT_EQ(lone.line, 2);
    EXPECT_EQ(lone.text, QString(QChar::ReplacementCharacter));
    Platform::setLegacyCodePage(1252);
    const XYSequenceParse latin = parseXYSequence("B\x81\x40\xE9\n");
    EXPECT_TRUE(latin.ok());
}

TEST(XYSequenceFile, AFileOverTheLimitIsRefusedUnreadAndOneAtTheLimitLoads)
{
    // At the limit: one command and comment lines up to exactly XYSequenceMaxFileBytes.
    QTemporaryFile atLimit;
    ASSERT_TRUE(atLimit.open());
    QByteArray text = "M 20 30\n";
    const QByteArray comment = "; " + QByteArray(61, 'c') + "\n";
    while (text.size() + comment.size() <= XYSequenceMaxFileBytes)
        text += comment;
    text += "; " + QByteArray(XYSequenceMaxFileBytes - text.size() - 3, 'c') + "\n";
    ASSERT_EQ(text.size(), XYSequenceMaxFileBytes);
    atLimit.write(text);
    atLimit.seek(0);
    const XYSequenceParse loaded = readXYSequence(atLimit, atLimit.fileName());
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    EXPECT_EQ(loaded.records, 1);
    EXPECT_EQ(word32(loaded.block, 12), 30);

    // One byte more, and a 20 MB file (sparse): the size refuses them, nothing is read.
    for (qint64 size : {XYSequenceMaxFileBytes + 1, qint64(20) * 1024 * 1024}) {
        SCOPED_TRACE(size);
        QTemporaryFile over;
        ASSERT_TRUE(over.open());
        over.write(text);
        ASSERT_TRUE(over.resize(size));
        over.seek(0);
        const XYSequenceParse refused = readXYSequence(over, over.fileName());
        EXPECT_EQ(refused.error, XYSequenceParse::FileTooLarge);
        EXPECT_EQ(over.pos(), 0);
        EXPECT_TRUE(refused.block.isEmpty());
        EXPECT_EQ(xySequenceMessage(refused),
                  "The sequence file " + over.fileName() + " is larger than 1 MB. It was not read.");
        EXPECT_EQ(xySequenceMessageId(refused), 5318u);
    }

    // A device without a size (a pipe) is read no further than one byte past the limit.
    EndlessComments endless;
    EXPECT_EQ(readXYSequence(endless, QStringLiteral("pipe")).error, XYSequenceParse::FileTooLarge);
    EXPECT_LE(endless.delivered, XYSequenceMaxFileBytes + 128 * 1024);
}

// The largest texts the limit lets through: a megabyte of empty lines is an empty sequence, a
// megabyte-long line an error on line 1.
TEST(XYSequenceFile, ManyLinesAndLongSeparatorRunsStayBounded)
{
    QByteArray manyEmpty(XYSequenceMaxFileBytes, '\n');
    const XYSequenceParse empty = parseXYSequence(manyEmpty);
    EXPECT_TRUE(empty.ok());
    EXPECT_EQ(empty.block.size(), 6);
    QByteArray blanks = "B" + QByteArray(XYSequenceMaxFileBytes - 2, ' ') + "\n";
    const XYSequenceParse longLine = parseXYSequence(blanks);
    EXPECT_EQ(longLine.error, XYSequenceParse::LineTooLong);
    EXPECT_EQ(longLine.line, 1);
}
