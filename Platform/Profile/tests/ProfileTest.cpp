// Profile files: defaults, lookups, integer parsing, deletions, the buffer forms and atomic writes.
#include "Platform/Profile/Profile.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <thread>

using namespace Platform::Profile;

namespace {

// The helpers go to the files with QFile, not through the profile functions, so the tests compare
// the very bytes on disk.
class ProfileTest : public Testing::TempEnvTest {
protected:
    // Built from the environment rather than from profileDirectory(), so that a wrong folder there
    // would show up as a failure.
    QString etc() const { return QDir(qEnvironmentVariable("ORVEXA_HOME")).filePath(QStringLiteral("etc")); }
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        // No profile function may have run yet, so the folder may still be absent.
        QDir().mkpath(etc());
        QFile f(QDir(etc()).filePath(name));
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile(const QString& name) const
    {
        QFile f(QDir(etc()).filePath(name));
        // A file that cannot be opened reads as empty, which fails a comparison with expected
        // content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    const QString ini = QStringLiteral("test.ini");
};

} // namespace

TEST_F(ProfileTest, MissingFileSectionOrKeyGivesTheDefault)
{
    // Nothing has been written at this point, so this lookup meets no file at all.
    EXPECT_EQ(getString(QStringLiteral("Parameters"), QStringLiteral("Timeout"), QStringLiteral("60000"),
                        QStringLiteral("cmdlink32.ini")),
              QStringLiteral("60000"));
    writeFile(ini, "[Present]\nkey=1\n");
    EXPECT_EQ(getString(QStringLiteral("Absent"), QStringLiteral("key"), QStringLiteral("dflt  "), ini),
              QStringLiteral("dflt")); // trailing blanks of a default go
    // A null and an empty QString compare equal, so this shows only that no text came back.
    EXPECT_EQ(getString(QStringLiteral("Present"), QStringLiteral("other"), QString(), ini), QString());
    EXPECT_EQ(getInt(QStringLiteral("Absent"), QStringLiteral("key"), 5, ini), 5);
    EXPECT_EQ(getInt(QStringLiteral("Present"), QStringLiteral("other"), 1024, ini), 1024);
    EXPECT_TRUE(getSection(QStringLiteral("Absent"), ini).isEmpty());
    // Only modify creates folders and files, and the readers do not go through it.
    EXPECT_FALSE(QFile::exists(QDir(etc()).filePath(QStringLiteral("cmdlink32.ini"))))
        << "reading creates nothing";
}

TEST_F(ProfileTest, LookupsIgnoreCaseBlanksQuotesAndComments)
{
    // The file holds a header with inner blanks, a key given twice, a commented-out key and a
    // second section that differs from the first only in case.
    writeFile(ini, "; leading comment\r\n"
                   "orphan=before any section\r\n"
                   "[ Parameters ]\r\n"
                   "; Timeout=1\r\n"
                   "  TimeOut =  1500  \r\n"
                   "Name=\"quoted value\"\r\n"
                   "Single='x'\r\n"
                   "Half=\"open\r\n"
                   "timeout=2000\r\n"
                   "[parameters]\r\n"
                   "Retry=9\r\n");
    const QString p = QStringLiteral("PARAMETERS");
    // The key stands as TimeOut = 1500 and again as timeout=2000; the commented 1 before them is
    // no candidate.
    EXPECT_EQ(getString(p, QStringLiteral("timeout"), {}, ini), QStringLiteral("1500")); // first one counts
    EXPECT_EQ(getString(p, QStringLiteral("name"), {}, ini), QStringLiteral("quoted value"));
    EXPECT_EQ(getString(p, QStringLiteral("single"), {}, ini), QStringLiteral("x"));
    // A quote without its partner is part of the value.
    EXPECT_EQ(getString(p, QStringLiteral("half"), {}, ini), QStringLiteral("\"open"));
    // Retry stands only under the second header, which lookups by name do not reach.
    EXPECT_EQ(getString(p, QStringLiteral("Retry"), QStringLiteral("d"), ini),
              QStringLiteral("d")); // 2nd section
    // The comment line has an equals sign, yet it is no entry even when asked for by its exact
    // text.
    EXPECT_EQ(getString(p, QStringLiteral("; Timeout"), QStringLiteral("d"), ini), QStringLiteral("d"));
    // Listing differs from lookup: both headers appear, each in its own spelling but trimmed.
    EXPECT_EQ(sectionNames(ini), QStringList({QStringLiteral("Parameters"), QStringLiteral("parameters")}));
    // Repeated keys are listed too, in file order and as spelled. Retry is absent because only the
    // first section is read.
    EXPECT_EQ(keyNames(p, ini),
              QStringList({QStringLiteral("TimeOut"), QStringLiteral("Name"), QStringLiteral("Single"),
                           QStringLiteral("Half"), QStringLiteral("timeout")}));
}

TEST_F(ProfileTest, IntegersParseTheirLeadingDigits)
{
    writeFile(ini, "[S]\na=123abc\nb=abc\nc=  42  \nd=-7\ne=\nf=0x10\ng=+8\nh=99999999999\n");
    // The default 77 differs from every value in the file, so the zeros for b, e and f prove that
    // the key was found and its text gave no number.
    const std::pair<const char*, int> cases[] = {{"a", 123}, {"b", 0}, {"c", 42}, {"d", -7},
                                                 {"e", 0},   {"f", 0}, {"g", 8},  {"missing", 77}};
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(getInt(QStringLiteral("S"), QString::fromLatin1(key), 77, ini), expected) << key;
    EXPECT_EQ(GetPrivateProfileInt("S", "a", 5, "test.ini"), 123u);
}

TEST_F(ProfileTest, WritingANullValueDeletesTheKeyAndANullKeyTheSection)
{
    writeFile(ini, "; settings\n[A]\nx=1\ny=2\n\n[B]\nz=3\n");
    // The names differ in case from the file's [A] and x, so deletion is shown to match as lookup
    // does.
    ASSERT_TRUE(writeString(QStringLiteral("a"), QStringLiteral("X"), QString(), ini));
    EXPECT_EQ(getString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("gone"), ini),
              QStringLiteral("gone"));
    EXPECT_EQ(getString(QStringLiteral("A"), QStringLiteral("y"), {}, ini), QStringLiteral("2"));
    ASSERT_TRUE(writeString(QStringLiteral("b"), QString(), QString(), ini));
    EXPECT_EQ(sectionNames(ini), QStringList({QStringLiteral("A")}));
    // The blank line before [B] belongs to section A, so it survives the removal of B.
    EXPECT_EQ(readFile(ini), QByteArray("; settings\n[A]\ny=2\n\n"));
    // Deleting what is not there succeeds and leaves the file alone.
    EXPECT_TRUE(writeString(QStringLiteral("None"), QString(), QString(), ini));
    // modify answers true when the document reports no change, so callers cannot tell a deletion
    // from a key that was never there.
    EXPECT_TRUE(writeString(QStringLiteral("A"), QStringLiteral("none"), QString(), ini));
    EXPECT_EQ(readFile(ini), QByteArray("; settings\n[A]\ny=2\n\n"));
    // An empty value is a value, not a deletion.
    ASSERT_TRUE(WritePrivateProfileString("A", "empty", "", "test.ini"));
    // Were the key missing, the default "d" would come back instead.
    EXPECT_EQ(getString(QStringLiteral("A"), QStringLiteral("empty"), QStringLiteral("d"), ini), QString());
    // The same call with nullptr in place of "" deletes the key.
    ASSERT_TRUE(WritePrivateProfileString("A", "empty", nullptr, "test.ini"));
    EXPECT_EQ(getString(QStringLiteral("A"), QStringLiteral("empty"), QStringLiteral("d"), ini),
              QStringLiteral("d"));
}

TEST_F(ProfileTest, WritesChangeOnlyWhatTheyTouch)
{
    // A new file goes to the profile folder.
    ASSERT_TRUE(writeString(QStringLiteral("Parameters"), QStringLiteral("Retry"), QStringLiteral("5"),
                            QStringLiteral("cmdlink32.ini")));
    EXPECT_EQ(readFile(QStringLiteral("cmdlink32.ini")), QByteArray("[Parameters]\nRetry=5\n"));

    writeFile(ini, "[A]\r\nx=1\r\n; keep me\r\n\r\n[B]\r\nz=3\r\n");
    // The line is written anew with the caller's spelling, so x=1 becomes X=10.
    ASSERT_TRUE(writeString(QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("10"), ini));
    // A new key goes right after the section's last entry, ahead of the comment and the blank line
    // that close the section.
    ASSERT_TRUE(writeString(QStringLiteral("A"), QStringLiteral("w"), QStringLiteral("new"), ini));
    // An unknown section is added at the end of the file, with the CR LF that the other lines use.
    ASSERT_TRUE(writeString(QStringLiteral("C"), QStringLiteral("k"), QStringLiteral("v"), ini));
    EXPECT_EQ(readFile(ini),
              QByteArray("[A]\r\nX=10\r\nw=new\r\n; keep me\r\n\r\n[B]\r\nz=3\r\n[C]\r\nk=v\r\n"));
    // Hidden files are listed as well, so a leftover with a leading dot would be caught.
    const QStringList left = QDir(etc()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList({QStringLiteral("cmdlink32.ini"), QStringLiteral("test.ini")}))
        << "no temporaries";
}

TEST_F(ProfileTest, UntouchedLinesKeepTheirBytesWhateverTheirEncoding)
{
    // Latin-1 text of an older program, mixed line ends and a last line without one.
    const QByteArray latin1 = "; Einstellungen f\xFCr das Ger\xE4t\r\n[Ger\xE4t]\nName=K\xFCvette\r\n"
                              "Other=1\r\n[Last]\r\nk=v";
    writeFile(ini, latin1);
    // The single bytes E4 and FC are not valid UTF-8 here, so the name and the value are found
    // only if the text was decoded with the legacy code page.
    EXPECT_EQ(getString(QStringLiteral("Ger\u00E4t"), QStringLiteral("name"), {}, ini), QStringLiteral("K\u00FCvette"));
    ASSERT_TRUE(writeString(QStringLiteral("Ger\u00E4t"), QStringLiteral("Other"), QStringLiteral("2"), ini));
    // Only the digit differs. The header keeps its lone LF among CR LF lines, and the last line
    // still has no end.
    EXPECT_EQ(readFile(ini), QByteArray("; Einstellungen f\xFCr das Ger\xE4t\r\n[Ger\xE4t]\nName=K\xFCvette\r\n"
                                        "Other=2\r\n[Last]\r\nk=v"));
    // Writing a value it already holds leaves a line as it was; a line after the last one ends it.
    ASSERT_TRUE(writeString(QStringLiteral("Ger\u00E4t"), QStringLiteral("Name"), QStringLiteral("K\u00FCvette"), ini));
    // The value is not ASCII, so the result shows which encoding a new line gets.
    ASSERT_TRUE(writeString(QStringLiteral("Last"), QStringLiteral("n"), QStringLiteral("\u00E9"), ini));
    // The old lines keep their one-byte characters, while the new one holds the two UTF-8 bytes C3
    // A9. The former last line has gained a line end, without which n would have run on from k=v.
    EXPECT_EQ(readFile(ini), QByteArray("; Einstellungen f\xFCr das Ger\xE4t\r\n[Ger\xE4t]\nName=K\xFCvette\r\n"
                                        "Other=2\r\n[Last]\r\nk=v\r\nn=\xC3\xA9\r\n"));
}

TEST_F(ProfileTest, ALockLeftByAKilledWriterDoesNotBlock)
{
    writeFile(ini, "[A]\nx=1\n");
    // What a writer killed before it wrote its process id leaves beside the file.
    writeFile(ini + QStringLiteral(".lock"), QByteArray());
    // The lock is taken on the folder itself, so a file with this name has no say in it and the
    // write goes through.
    ASSERT_TRUE(writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"), ini));
    EXPECT_EQ(getInt(QStringLiteral("A"), QStringLiteral("x"), 0, ini), 2);
}

TEST_F(ProfileTest, SectionsAreReadAndReplacedWhole)
{
    writeFile(ini, "[A]\nx=1\n;c\ny = 2\n[B]\nz=3\n");
    // The comment is left out, and the blanks around the equals sign in "y = 2" stay, because
    // entries come back as text and not as split parts.
    EXPECT_EQ(getSection(QStringLiteral("a"), ini),
              QStringList({QStringLiteral("x=1"), QStringLiteral("y = 2")}));
    ASSERT_TRUE(writeSection(QStringLiteral("A"), {QStringLiteral("p=7"), QStringLiteral("q=8")}, ini));
    // Replacing a section drops its comments along with its entries; [B] is not touched.
    EXPECT_EQ(readFile(ini), QByteArray("[A]\np=7\nq=8\n[B]\nz=3\n"));
    // The literal's own terminator supplies the second zero that ends the list.
    ASSERT_TRUE(WritePrivateProfileSection("New", "a=1\0b=2\0", "test.ini"));
    EXPECT_EQ(getInt(QStringLiteral("new"), QStringLiteral("B"), 0, ini), 2);
}

TEST_F(ProfileTest, TheBufferFormsCutAndListAsWindowsDoes)
{
    writeFile(ini, "[Parameters]\nTimeout=60000\nRetry=5\n[Other]\n");
    char buf[80];
    EXPECT_EQ(GetPrivateProfileString("Parameters", "Timeout", "1", buf, sizeof buf, "test.ini"), 5u);
    EXPECT_STREQ(buf, "60000");
    // Four bytes hold three characters and the zero.
    EXPECT_EQ(GetPrivateProfileString("Parameters", "Timeout", "1", buf, 4, "test.ini"), 3u); // cut: size - 1
    EXPECT_STREQ(buf, "600");
    // A character is never cut in half, and the count is what was stored.
    EXPECT_EQ(GetPrivateProfileString("Parameters", "none", "a\xC3\xA9\xE6\x97\xA5", buf, 3, "test.ini"), 1u);
    EXPECT_STREQ(buf, "a");
    // Five bytes would fit, which takes in two of the three bytes of the last character. Stepping
    // back from index 5 over A5 and 97 reaches E6 at index 3, so three bytes remain.
    EXPECT_EQ(GetPrivateProfileString("Parameters", "none", "a\xC3\xA9\xE6\x97\xA5", buf, 6, "test.ini"), 3u);
    EXPECT_STREQ(buf, "a\xC3\xA9");

    // Null section: the section names; null key: the keys; each zero-terminated, then one more.
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, nullptr, buf, sizeof buf, "test.ini"), 17u);
    // 10 + 1 + 5 + 1 = 17 bytes are counted and the closing zero is the 18th. The length is given
    // because the text contains zeros.
    EXPECT_EQ(QByteArray(buf, 18), QByteArray("Parameters\0Other\0\0", 18));
    EXPECT_EQ(GetPrivateProfileString("parameters", nullptr, nullptr, buf, sizeof buf, "test.ini"), 14u);
    EXPECT_EQ(QByteArray(buf, 15), QByteArray("Timeout\0Retry\0\0", 15));
    EXPECT_EQ(GetPrivateProfileString("parameters", nullptr, nullptr, buf, 8, "test.ini"),
              6u); // cut: size - 2
    EXPECT_EQ(QByteArray(buf, 8), QByteArray("Timeou\0\0", 8));
    // "Timeout=60000" takes 14 bytes with its zero and "Retry=5" takes 8, which makes 22.
    EXPECT_EQ(GetPrivateProfileSection("Parameters", buf, sizeof buf, "test.ini"), 22u);
    EXPECT_EQ(QByteArray(buf, 23), QByteArray("Timeout=60000\0Retry=5\0\0", 23));
    EXPECT_EQ(GetPrivateProfileSection("Other", buf, sizeof buf, "test.ini"), 0u);
    // An empty list still stores two zeros, so a caller that walks the list stops at once.
    EXPECT_EQ(QByteArray(buf, 2), QByteArray("\0\0", 2));
}

TEST_F(ProfileTest, FileNamesResolveInTheProfileFolderIgnoringCase)
{
    writeFile(QStringLiteral("CMDLINK32.INI"), "[Parameters]\nRetry=3\n");
    // The default is 5, so 3 can only come from the file in capitals.
    EXPECT_EQ(
        getInt(QStringLiteral("Parameters"), QStringLiteral("Retry"), 5, QStringLiteral("cmdlink32.ini")), 3);
    // No file matches in any case, so the name is kept as asked; a write would create it under
    // that name.
    EXPECT_EQ(resolvePath(QStringLiteral("x.ini")), QDir(etc()).filePath(QStringLiteral("x.ini")));
    const QString elsewhere = env().root() + QStringLiteral("/sub/own.ini");
    // This test does not make the folder "sub": modify creates it before taking the lock, which
    // needs an existing folder.
    ASSERT_TRUE(writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"), elsewhere));
    EXPECT_TRUE(QFile::exists(elsewhere));
    QString windowsStyle = elsewhere;
    windowsStyle.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // With backslashes the whole text must still count as a path and not as a bare name in the
    // profile folder.
    EXPECT_EQ(getString(QStringLiteral("S"), QStringLiteral("k"), {}, windowsStyle), QStringLiteral("v"));
}

TEST_F(ProfileTest, TextsThatWouldBreakTheFileAreRefused)
{
    writeFile(ini, "[A]\nx=1\n");
    const QByteArray before = readFile(ini);
    // Written as it is, this value would add a section of its own to the file.
    EXPECT_FALSE(
        writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1\n[Evil]\nk=v"), ini));
    // The line would read a=b=1, which is a different key from the one asked for.
    EXPECT_FALSE(writeString(QStringLiteral("A"), QStringLiteral("a=b"), QStringLiteral("1"), ini));
    EXPECT_FALSE(writeString(QStringLiteral("A]\n[B"), QStringLiteral("k"), QStringLiteral("1"), ini));
    // A key of blanks alone is empty once trimmed.
    EXPECT_FALSE(writeString(QStringLiteral("A"), QStringLiteral("  "), QStringLiteral("1"), ini));
    // An empty section name would pass; it is the null one that is refused.
    EXPECT_FALSE(writeString(QString(), QStringLiteral("k"), QStringLiteral("1"), ini));
    EXPECT_FALSE(writeSection(QStringLiteral("A"), {QStringLiteral("[B]")}, ini));
    // The refusals come before modify, so the file is not even rewritten with equal content.
    EXPECT_EQ(readFile(ini), before);
}

TEST_F(ProfileTest, ConcurrentWritersLoseNothing)
{
    const int perWriter = 60;
    // The two writers use different keys in one section. Each write replaces the whole file, so
    // without the lock a writer could save a copy that lacks the other's latest key.
    auto writer = [&](const char* prefix) {
        for (int i = 0; i < perWriter; ++i)
            EXPECT_TRUE(writeString(QStringLiteral("S"),
                                    QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i),
                                    QString::number(i), ini));
    };
    std::thread a(writer, "a"), b(writer, "b");
    a.join();
    // Both threads must end first: readers take no lock, and the threads use this function's
    // locals by reference.
    b.join();
    // 60 keys from each writer make 120; a lost update would leave fewer.
    EXPECT_EQ(keyNames(QStringLiteral("S"), ini).size(), 2 * perWriter);
    EXPECT_EQ(getInt(QStringLiteral("S"), QStringLiteral("b59"), -1, ini), 59);
}
