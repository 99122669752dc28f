// What the hive text cannot hold, limits, large values, foreign text and leftovers of killed writers.
#include "Platform/CodePage/CodePage.h"
#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Platform::Registry;

namespace RegistryRobustnessTesting {

class RegistryRobustnessTest : public Testing::TempEnvTest {
protected:
    // A hive that cannot be opened gives an empty array, so a before and after comparison only
    // means something once a first save has succeeded.
    static QByteArray hiveBytes(Hive hive = Hive::CurrentUser)
    {
        QFile f(hiveFileName(hive));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The whole hive as a reader that has never seen it reads it.
    static QByteArray freshExport(Hive hive = Hive::CurrentUser)
    {
        // Without this the export could come from memory and would say nothing about what reached
        // the file.
        resetCache();
        QByteArray text;
        // EXPECT is needed here because ASSERT returns without a value and does not compile in a
        // function that returns one.
        EXPECT_EQ(Key(hive).exportText(text), ERROR_SUCCESS);
        return text;
    }
    // Gives a path of the wanted depth: chain(3) is "k\k\k", three levels with two separators.
    static QString chain(int levels)
    {
        QStringList segs;
        for (int i = 0; i < levels; ++i)
            segs << QStringLiteral("k");
        return segs.join(QLatin1Char('\\'));
    }
};

// Peak resident memory of this process since the last reset, in bytes (0 when unknown).
qint64 peakResidentBytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The line holds a label, padding, a number and the unit kB. Six characters of label are cut,
    // the padding is trimmed and the first field is multiplied by 1024.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// Writing 5 to this file makes Linux set the peak back to the present resident size. False means
// the file could not be used, and the caller then drops its memory limit.
bool resetPeakResident()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

TEST_F(RegistryRobustnessTest, NamesTheHiveTextCannotHoldAreRefusedAndNothingIsWritten)
{
    Key k;
    ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Safe"), k), ERROR_SUCCESS);
    ASSERT_EQ(k.setString(QStringLiteral("v"), QStringLiteral("kept")), ERROR_SUCCESS);
    // Taken after a successful save, so the comparisons below have real content to hold against.
    const QByteArray before = hiveBytes();

    // 0xD800 is the first half of a surrogate pair; followed by "x" it is not valid UTF-16 and has
    // no UTF-8 form.
    const QString lineBreak = QStringLiteral("a\nb"), carriageReturn = QStringLiteral("a\rb"),
                  zero = QString(QChar(0)) + QStringLiteral("z"), control = QStringLiteral("a\x01"),
                  loneSurrogate = QString(QChar(0xD800)) + QStringLiteral("x");
    // The calls are stored and run later in the loop. They capture the key and the strings by
    // reference, so the table must not outlive them.
    struct Case {
        const char* what;
        std::function<LONG()> call;
    };
    const Case cases[] = {
        {"key with line break", [&] { Key o; return k.create(lineBreak, o); }},
        {"key with carriage return", [&] { Key o; return k.create(QStringLiteral("x\\") + carriageReturn, o); }},
        {"key with zero", [&] { Key o; return k.create(zero, o); }},
        {"key with broken UTF-16", [&] { Key o; return k.create(loneSurrogate, o); }},
        {"class with line break", [&] { Key o; return k.create(QStringLiteral("c"), o, lineBreak); }},
        {"value name with line break", [&] { return k.setString(lineBreak, QStringLiteral("x")); }},
        {"value name with control", [&] { return k.setDWord(control, 1); }},
        {"value name with broken UTF-16", [&] { return k.setDWord(loneSurrogate, 1); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), ERROR_INVALID_PARAMETER) << c.what;
    // Equal bytes also rule out half-done work: in the carriage return case the leading level "x"
    // is a valid name, yet it must not be created either.
    EXPECT_EQ(hiveBytes(), before);
    EXPECT_EQ(k.stringValue(QStringLiteral("v")), QStringLiteral("kept"));

    // Imports carrying such names are refused whole.
    for (const char* text : {"REGEDIT4\r\n[HKEY_CURRENT_USER\\a\x01z]\r\n",
                             "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"n\x02\"=\"v\"\r\n",
                             "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n;@class=\"c\x1f\"\r\n"})
        EXPECT_EQ(importText(text), ERROR_INVALID_DATA) << text;
    EXPECT_EQ(hiveBytes(), before);
}

TEST_F(RegistryRobustnessTest, EveryNameThatIsAcceptedReadsBackUnchanged)
{
    // Characters that mean something in the hive text, at every place of a name.
    const QString alphabet = QStringLiteral("ab[]\"=@;-:, \\") + QChar(0xE9) + QChar(0x65E5) + QChar(0xFEFF) +
                             QChar(0xFFFE) + QChar(0x2028) + QChar(0xA0) + QChar(0x7F);
    auto* rng = QRandomGenerator::global();
    // Yields 1 to maxLength characters, and in about one of four cases a further character beyond
    // 16 bits, which is a valid surrogate pair. The backslash in the alphabet means that a name
    // used as a path may split into more levels.
    auto randomName = [&](int maxLength) {
        QString s;
        const int n = 1 + int(rng->bounded(maxLength));
        for (int i = 0; i < n; ++i)
            s += alphabet[int(rng->bounded(int(alphabet.size())))];
        if (rng->bounded(4) == 0)
            s += QString::fromUcs4(U"\U0001F600", 1);
        return s;
    };
    Key root;
    ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Names"), root), ERROR_SUCCESS);
    int accepted = 0;
    for (int i = 0; i < 60; ++i) {
        Key k;
        const QString path = randomName(6) + QLatin1Char('\\') + randomName(6);
        if (root.create(path, k, randomName(5)) != ERROR_SUCCESS)
            continue; // names of blanks and separators only
        ++accepted;
        ASSERT_EQ(k.setString(randomName(8), randomName(12)), ERROR_SUCCESS);
        // About one time in three the binary value goes to the empty name, which is the key's
        // default value.
        ASSERT_EQ(k.setValue(rng->bounded(3) ? randomName(8) : QString(), Value::fromBinary(randomName(9).toUtf8())),
                  ERROR_SUCCESS);
    }
    // Skipped names must stay the exception; with fewer than 41 of 60 accepted the comparison
    // below would prove little.
    ASSERT_GT(accepted, 40);
    QByteArray cached;
    // This export has to come before freshExport, which drops the cached state it is compared
    // with.
    ASSERT_EQ(Key::currentUser().exportText(cached), ERROR_SUCCESS);
    EXPECT_EQ(freshExport(), cached);
}

TEST_F(RegistryRobustnessTest, KeysNestAtMost512Levels)
{
    Key deep;
    ASSERT_EQ(Key::currentUser().create(chain(500), deep), ERROR_SUCCESS);
    Key last, tooDeep;
    // 500 + 13 = 513 levels is one too many, while 500 + 12 = 512 just fits. The limit counts from
    // the hive root, not from the key the call is made on.
    EXPECT_EQ(deep.create(chain(13), tooDeep), ERROR_INVALID_PARAMETER);
    ASSERT_EQ(deep.create(chain(12), last), ERROR_SUCCESS);
    // 512 names are joined by 511 separators, so the path does not include the root's name.
    EXPECT_EQ(last.path().count(QLatin1Char('\\')), 511);
    ASSERT_EQ(last.setDWord(QStringLiteral("bottom"), 1), ERROR_SUCCESS);
    EXPECT_EQ(freshExport().count("\"bottom\"=dword:00000001"), 1);

    // A copy that would go deeper is refused and changes nothing.
    Key other;
    ASSERT_EQ(Key::localMachine().create(chain(3), other), ERROR_SUCCESS);
    // The source key sits at level 2 and has 510 levels below it. Under a destination at level 3
    // the deepest copy would be at 3 + 510 = 513.
    EXPECT_EQ(Key::currentUser().copyTree(QStringLiteral("k\\k"), other), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(other.subKeyNames().isEmpty());

    const QByteArray head = "REGEDIT4\r\n[HKEY_USERS\\";
    // An import keeps the same limit but reports it as bad data, not as a bad parameter.
    EXPECT_EQ(importText(head + chain(513).toUtf8() + "]\r\n"), ERROR_INVALID_DATA);
    EXPECT_EQ(importText(head + chain(512).toUtf8() + "]\r\n"), ERROR_SUCCESS);
}

TEST_F(RegistryRobustnessTest, AHiveRootIsNeverDeletedByAnImport)
{
    Key k;
    ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Keep"), k), ERROR_SUCCESS);
    // The root is named once in full and once by its short form with a trailing separator; neither
    // may count as a key that can be deleted.
    for (const char* text : {"REGEDIT4\r\n[-HKEY_CURRENT_USER]\r\n", "REGEDIT4\r\n[-HKCU\\]\r\n"})
        EXPECT_EQ(importText(text), ERROR_INVALID_DATA) << text;
    EXPECT_EQ(Key::currentUser().subKeyNames(), QStringList{QStringLiteral("Software")});
}

TEST_F(RegistryRobustnessTest, TextThatIsNotUtf8IsReadWithTheLegacyCodePage)
{
    struct Case {
        int codePage; // 0: the process default of a program that set none
        QByteArray bytes;
        QString expected;
    };
    // The last case sets a code page under which its two bytes could also be read as legacy text.
    // Valid UTF-8 wins, so the page is only a fallback.
    const Case cases[] = {
        {0, "caf\xE9 \x80", QStringLiteral("caf\u00E9 \u20AC")},
        {1252, "\xC4rger", QStringLiteral("\u00C4rger")},
        {932, "\x93\xFA\x96\x7B", QStringLiteral("\u65E5\u672C")},
        {932, "plain \xC3\xA9", QStringLiteral("plain \u00E9")}, // UTF-8 stays UTF-8
    };
    for (const Case& c : cases) {
        Platform::setLegacyCodePage(c.codePage);
        const QByteArray text = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Old]\r\n\"" + c.bytes + "\"=\"" +
                                c.bytes + "\"\r\n";
        const LONG r = importText(text);
        // The code page is state of the whole process. It is put back before the check, because a
        // failed ASSERT leaves the function at once and later tests would inherit the setting.
        Platform::setLegacyCodePage(0);
        ASSERT_EQ(r, ERROR_SUCCESS) << c.codePage;
        Key old;
        ASSERT_EQ(Key::localMachine().open(QStringLiteral("Software\\Old"), old), ERROR_SUCCESS);
        // The same bytes were used as name and as data, so this one lookup checks the decoding of
        // both.
        EXPECT_EQ(old.stringValue(c.expected), c.expected) << c.codePage;
        // Each case starts without the key, so a value from an earlier case cannot satisfy a later
        // one.
        ASSERT_EQ(Key::localMachine().deleteTree(QStringLiteral("Software\\Old")), ERROR_SUCCESS);
    }
}

TEST_F(RegistryRobustnessTest, ALargeBinaryValueRoundTripsInLittleMemory)
{
    constexpr qsizetype kSize = 10 << 20;
    QByteArray value(kSize, Qt::Uninitialized);
    // A fixed start value gives the same bytes in every run. The unsigned arithmetic wraps by
    // definition, and the top byte is taken because the low bits of such a generator repeat
    // quickly.
    quint32 x = 7;
    for (qsizetype i = 0; i < kSize; ++i) {
        x = x * 1664525u + 1013904223u;
        value[i] = char(x >> 24);
    }
    Key k;
    ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Big"), k), ERROR_SUCCESS);
    ASSERT_EQ(k.setValue(QStringLiteral("blob"), Value::fromBinary(value)), ERROR_SUCCESS);
    QByteArray text;
    ASSERT_EQ(k.exportText(text), ERROR_SUCCESS);
    // Removes the original, so the value found later can only come from the import.
    ASSERT_EQ(Key::currentUser().deleteTree(QStringLiteral("Software")), ERROR_SUCCESS);

    const bool measured = resetPeakResident();
    // Read after the reset, so the growth counts from the present size and not from an earlier
    // peak that would hide it.
    const qint64 base = peakResidentBytes();
    ASSERT_EQ(importText(text), ERROR_SUCCESS); // applied and saved
    resetCache();
    Value back;
    // The import has already made this key again, so create merely opens it.
    ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Big"), k), ERROR_SUCCESS);
    ASSERT_EQ(k.queryValue(QStringLiteral("blob"), back), ERROR_SUCCESS); // read from the file
    const qint64 growth = peakResidentBytes() - base;
    EXPECT_EQ(back.type, ValueType::Binary);
    EXPECT_TRUE(back.data == value);
    if (measured) { // the text (about 3.7 times the value) is held by the test already
        // The limit is 8 times 10 MiB, that is 80 MiB, for parsing, saving and reading back
        // together. If the peak could not be reset the figure is meaningless and the check is left
        // out.
        EXPECT_LT(growth, 8 * kSize) << growth;
    }
}

TEST_F(RegistryRobustnessTest, LeftoversOfKilledWritersNeverStopASave)
{
    Key k;
    ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Tmp"), k), ERROR_SUCCESS);
    // What writers killed before their rename leave behind, under every name this process might
    // pick if names were made from the process id.
    const QString hive = hiveFileName(Hive::CurrentUser);
    // Plants 64 files, numbered 0 to 63. A save that insisted on creating a new file under one of
    // these names would fail.
    for (int n = 0; n < 64; ++n) {
        QFile stale(hive + QStringLiteral(".tmp-%1-%2").arg(::getpid()).arg(n));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("partial");
    }
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(k.setDWord(QStringLiteral("v%1").arg(i), DWORD(i)), ERROR_SUCCESS);
    // The pattern matches the planted files as well as temporary files of that form from the ten
    // saves, so an empty list means that both are gone.
    const QStringList left = QDir(env().registryDir()).entryList({QStringLiteral("*.tmp-*")}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(k.valueNames().size(), 10);
}

TEST_F(RegistryRobustnessTest, HivesAreOwnerOnly)
{
    // Neither "new" nor "registry" is created here, so the save itself has to make the
    // directories.
    const QString dir = env().root() + QStringLiteral("/new/registry");
    qputenv("ORVEXA_REGISTRY", dir.toLocal8Bit());
    // Drops what was cached for the earlier location before the new one is used.
    resetCache();
    // With an empty mask the modes are exactly those the code asks for. A mask such as 077 would
    // turn 0666 into 0600 and hide a careless request.
    const mode_t oldMask = ::umask(0);
    const LONG r = Key::currentUser().setString(QStringLiteral("Password"), QStringLiteral("x"));
    ::umask(oldMask);
    ASSERT_EQ(r, ERROR_SUCCESS);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir).constData(), &st), 0);
    // st_mode also carries the file type, so only the nine permission bits are compared.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const QString& file : {hiveFileName(Hive::CurrentUser), hiveFileName(Hive::CurrentUser) + ".lock"}) {
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0) << file.toStdString();
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file.toStdString();
    }
}

} // namespace RegistryRobustnessTesting
