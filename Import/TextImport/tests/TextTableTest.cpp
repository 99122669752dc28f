/*
 * Checks the text reader bottom up: fields, single numbers, whole point lists, file decoding and
 * the proposed settings. Most tests run a table of cases through one function and print the case
 * on failure, so a new rule usually needs just a new row. Only the decoding test touches the disk;
 * the others pass lines directly. Error texts are compared word for word, so a changed message in
 * the reader has to be changed here too.
 */
#include "Import/TextImport/TextTable.h"

#include "Platform/CodePage/CodePage.h"
#include "Testing/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace TextImport;

// The rows cover an empty field between two commas, a delimiter and a doubled quote inside quotes,
// runs of mixed blanks with indentation, and a line without the delimiter, which stays one field.
TEST(TextTable, FieldsByDelimiter)
{
    struct Case {
        const char* line;
        Delimiter delimiter;
        QStringList fields;
    } cases[] = {
        {"1\t2\t3", Delimiter::Tab, {"1", "2", "3"}},
        {"1,2,,4", Delimiter::Comma, {"1", "2", "", "4"}},
        {"\"400,5\",\"0,25\"", Delimiter::Comma, {"400,5", "0,25"}},
        {"\"say \"\"hi\"\"\";2", Delimiter::Semicolon, {"say \"hi\"", "2"}},
        {"  400.0   0.5\t 7 ", Delimiter::Blanks, {"400.0", "0.5", "7"}},
        {"a;b", Delimiter::Comma, {"a;b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitFields(QString::fromUtf8(c.line), c.delimiter), c.fields) << c.line;
}

// The refused rows each fail for a different reason: the other mark, grouping, no text, trailing
// characters, a value that is not finite, or one beyond the range of a double (1e400).
TEST(TextTable, NumbersFollowTheChosenMarkOnly)
{
    struct Case {
        const char* text;
        char mark;
        bool ok;
        double value;
    } cases[] = {
        {"0.125", '.', true, 0.125}, {"0,125", ',', true, 0.125}, {" -1.5e-3 ", '.', true, -1.5e-3},
        {"+2", '.', true, 2.0},      {"1,5e2", ',', true, 150.0}, {"0,125", '.', false, 0},
        {"0.125", ',', false, 0},    {"1,000.5", '.', false, 0},  {"", '.', false, 0},
        {"abc", '.', false, 0},      {"1.5x", '.', false, 0},     {"inf", '.', false, 0},
        {"nan", '.', false, 0},      {"1e400", '.', false, 0},    {"0x10", '.', false, 0},
    };
    for (const Case& c : cases) {
        // The odd start value shows that a refused text leaves the caller's variable untouched.
        double value = -99.0;
        EXPECT_EQ(parseNumber(QString::fromLatin1(c.text), QChar(c.mark), value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -99.0) << c.text;
    }
}

TEST(TextTable, NumbersIgnoreTheProcessLocale)
{
    // Under this locale C functions such as strtod expect "0,5", so a reader built on them would
    // get both checks below wrong.
    Testing::ScopedGermanNumericLocale german;
    double value = 0.0;
    ASSERT_TRUE(parseNumber(QStringLiteral("0.5"), u'.', value));
    EXPECT_EQ(value, 0.5);
    EXPECT_FALSE(parseNumber(QStringLiteral("0,5"), u'.', value));
}

TEST(TextTable, PointsFromTheFirstDataLineWithBlankLinesSkipped)
{
    const QStringList lines = {"Title", "nm;Abs", "400,0;0,10", "", "401,5;0,20", "   "};
    ImportSettings settings;
    settings.delimiter = Delimiter::Semicolon;
    settings.decimalMark = u',';
    settings.firstDataLine = 3;
    Points points = readPoints(lines, settings);
    ASSERT_TRUE(points.ok) << qPrintable(points.error);
    EXPECT_EQ(points.x, (std::vector<double>{400.0, 401.5}));
    EXPECT_EQ(points.y, (std::vector<double>{0.1, 0.2}));

    // Swapped columns read the same lines again, which shows that X need not stand left of Y.
    settings.xColumn = 2;
    settings.yColumn = 1;
    points = readPoints(lines, settings);
    ASSERT_TRUE(points.ok);
    EXPECT_EQ(points.x, (std::vector<double>{0.1, 0.2}));
}

TEST(TextTable, UnreadableLinesAreNamed)
{
    const QStringList lines = {"x\ty", "1\t2", "2\t3", "3"};
    struct Case {
        const char* what;
        int firstLine, xColumn, yColumn;
        int errorLine;
        const char* error;
    } cases[] = {
        {"header read as data", 1, 1, 2, 1, "line 1 holds \"x\" in column 1, which is not a number"},
        {"short line", 2, 1, 2, 4, "line 4 has no column 2"},
        {"missing column", 2, 1, 3, 2, "line 2 has no column 3"},
        {"nothing left", 5, 1, 2, 0, "there are no data from line 5 on"},
    };
    for (const Case& c : cases) {
        ImportSettings settings;
        settings.firstDataLine = c.firstLine;
        settings.xColumn = c.xColumn;
        settings.yColumn = c.yColumn;
        const Points points = readPoints(lines, settings);
        EXPECT_FALSE(points.ok) << c.what;
        EXPECT_EQ(points.errorLine, c.errorLine) << c.what;
        EXPECT_EQ(points.error, QString::fromLatin1(c.error)) << c.what;
    }
}

// The message quotes the field as the file holds it, whatever place markers it contains.
TEST(TextTable, UnreadableFieldsAreQuotedAsWritten)
{
    // Filling the message one arg() at a time would replace a "%3" from the field with the column
    // number. The last entry uses a superscript one, a digit outside ASCII.
    for (const char* field : {"%3", "%1x", "%2%3", "%L1", "%\u00b9"}) {
        const QString text = QString::fromUtf8(field);
        const Points points = readPoints({text + QStringLiteral("\t2")}, ImportSettings{});
        EXPECT_EQ(points.error,
                  QStringLiteral("line 1 holds \"%1\" in column 1, which is not a number").arg(text))
            << field;
    }
}

TEST(TextTable, LinesOfUtf8AndLegacyFiles)
{
    QTemporaryDir dir;
    const auto writeFile = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    QStringList lines;
    QString error;
    // The byte order mark must not show up in the first line, and the final CR LF must not add a
    // fourth.
    ASSERT_TRUE(
        readLines(writeFile("a.txt", "\xEF\xBB\xBFWellenl\xC3\xA4nge\r\n1\t2\r\n3\t4\r\n"), lines, error));
    EXPECT_EQ(lines, QStringList({QString::fromUtf8("Wellenl\xC3\xA4nge"), "1\t2", "3\t4"}));
    // The single byte E4 followed by "n" is not valid UTF-8, so the whole file is decoded again
    // with the legacy code page. The lone CR ends a line, and the last line needs no line end.
    ASSERT_TRUE(readLines(writeFile("b.txt", "Wellenl\xE4nge\r1\t2"), lines, error));
    EXPECT_EQ(lines, QStringList({QString::fromUtf8("Wellenl\xC3\xA4nge"), "1\t2"}));
    // lines still holds the previous file here, so the check that it is empty proves that a failed
    // read clears it.
    EXPECT_FALSE(readLines(dir.filePath("missing.txt"), lines, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(lines.isEmpty());
}

// The wizard proposes the delimiter and first data line the file shows; the kept choices win when
// they read it, and stay when nothing reads it.
TEST(TextTable, TheProposalFollowsTheFile)
{
    // An X column other than the default makes it visible if the proposal resets a choice it
    // should leave alone.
    ImportSettings kept; // tab, line 1
    kept.xColumn = 3;
    const struct {
        const char* what;
        QStringList lines;
        Delimiter delimiter;
        int firstDataLine;
    } cases[] = {
        {"csv with a heading", {"Wavelength,Absorbance", "400,0.5000", "401,0.5100"}, Delimiter::Comma, 2},
        {"tab without heading", {"400\t0.5", "401\t0.6"}, Delimiter::Tab, 1},
        {"semicolons after two lines", {"Sample", "nm;A", "400;0.5"}, Delimiter::Semicolon, 3},
        {"blanks", {"# comment", "  400   0.5", "401 0.6"}, Delimiter::Blanks, 2},
        {"nothing numeric", {"a,b", "c,d"}, Delimiter::Tab, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportSettings proposed = proposeSettings(c.lines, kept);
        EXPECT_EQ(proposed.delimiter, c.delimiter);
        EXPECT_EQ(proposed.firstDataLine, c.firstDataLine);
        EXPECT_EQ(proposed.xColumn, 3); // the other choices stay
    }
    // The kept delimiter reads "400,5;0,6" with a decimal comma as two numbers: it stays.
    ImportSettings semicolonComma;
    semicolonComma.delimiter = Delimiter::Semicolon;
    semicolonComma.decimalMark = u',';
    // Split at the comma the line would be "400", "5;0" and "6", and the middle one is no number.
    EXPECT_EQ(proposeSettings({QStringLiteral("400,5;0,6")}, semicolonComma).delimiter, Delimiter::Semicolon);
}
