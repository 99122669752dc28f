/*
 * Exercises log files that are shared through a numeric key: lazy opening, truncating or
 * appending, switching off one log or all of them, private cache files and refused names. A
 * CMasterLog object keeps its key alive, while the text goes through the static Stream(key), so
 * each test holds an object in scope while it writes. The fixture points XDG_CACHE_HOME into a
 * temporary folder and puts the old state back afterwards. Log state is reached through static
 * functions, so the tests use different keys.
 */
#include "Common/TevUtil/MasterLog.h"
#include "Common/TevUtil/IntlDateTime.h"
#include "Testing/Printers.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace TevUtil;

namespace MasterLogTesting {

// A file that cannot be opened gives "<missing>", so a comparison tells an absent file from an
// empty one.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed ASSERT_TRUE leaves only this helper, and the calling test carries on. The file is
// closed when f goes out of scope, so the bytes are on disk on return.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Logs in a fresh cache folder of the test's own.
class MasterLogTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        m_oldCache = qgetenv("XDG_CACHE_HOME");
        // qgetenv gives an empty value both for an unset and for an empty variable, so TearDown
        // needs this flag to choose between restoring and unsetting.
        m_hadCache = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(env().root() + QStringLiteral("/cache")));
    }
    void TearDown() override
    {
        // The overall switch is static and outlives a test. Turning it on here covers a test that
        // stopped at a failed assertion while it was off.
        CMasterLog::EnableLoggingAll(true);
        if (m_hadCache)
            qputenv("XDG_CACHE_HOME", m_oldCache);
        else
            qunsetenv("XDG_CACHE_HOME");
        TempEnvTest::TearDown();
    }
    QString file(const char* name) { return env().root() + u'/' + QString::fromLatin1(name); }
    QString cacheFile(const char* name)
    {
        return env().root() + QStringLiteral("/cache/orvexa/") + QString::fromLatin1(name);
    }

private:
    QByteArray m_oldCache;
    bool m_hadCache = false;
};

TEST_F(MasterLogTest, ObjectsWithOneKeyShareOneLogUntilTheLastIsGone)
{
    const QString first = file("first.log");
    {
        CMasterLog a(100, first, 0);
        ASSERT_EQ(a.Key(), 100u);
        {
            // The second object's file name and flags are ignored.
            CMasterLog b(100, file("second.log"), CMasterLog::StartDisabled);
            EXPECT_EQ(CMasterLog::Path(100), first);
            EXPECT_TRUE(b.IsLogging());
            CMasterLog c(b);
            // Key 0 attaches the object to no log, so it has nothing to enable.
            CMasterLog d(0, QString(), 0);
            EXPECT_EQ(d.Key(), 0u);
            EXPECT_FALSE(d.IsLogging());
            // Assignment makes d one more holder of log 100. At the closing brace b, c and d go,
            // and a alone keeps the log open for the next write.
            d = c;
            EXPECT_EQ(d.Key(), 100u);
        }
        EXPECT_TRUE(CMasterLog::IsLogging(100));
        *CMasterLog::Stream(100) << "kept";
        EXPECT_FALSE(QFile::exists(file("second.log")));
    }
    EXPECT_FALSE(CMasterLog::IsLogging(100));
    EXPECT_EQ(CMasterLog::Stream(100), nullptr);
    EXPECT_EQ(contents(first), QByteArray("kept"));

    // Assignment releases the old log.
    CMasterLog x(101, file("x.log"), 0);
    CMasterLog y(102, file("y.log"), 0);
    // x was the only holder of log 101, so that key disappears at once, while x and y now share
    // 102.
    x = y;
    EXPECT_TRUE(CMasterLog::Path(101).isEmpty());
    EXPECT_EQ(x.Key(), 102u);
}

TEST_F(MasterLogTest, TruncatesOnFirstOpeningAndAppendsAfterwards)
{
    const QString path = file("run.log");
    writeFile(path, "old\n");
    CMasterLog log(110, path, 0);
    EXPECT_EQ(contents(path), QByteArray("old\n")); // nothing is opened before the first write
    *CMasterLog::Stream(110) << "one " << 1 << '\n';
    EXPECT_EQ(contents(path), QByteArray("one 1\n")); // flushed at once

    log.EnableLogging(false);
    EXPECT_EQ(CMasterLog::Stream(110), nullptr);
    log.EnableLogging(true);
    *CMasterLog::Stream(110) << "two\n";
    // Enabling again reopens the file without a second truncation: "one 1" from the first opening
    // is still in front of "two".
    EXPECT_EQ(contents(path), QByteArray("one 1\ntwo\n"));

    const QString appended = file("appended.log");
    writeFile(appended, "old\n");
    CMasterLog append(111, appended, CMasterLog::Append);
    *CMasterLog::Stream(111) << "new\n";
    EXPECT_EQ(contents(appended), QByteArray("old\nnew\n"));
}

TEST_F(MasterLogTest, EnablingPerLogAndAsAWhole)
{
    const QString path = file("quiet.log");
    CMasterLog log(120, path, CMasterLog::StartDisabled);
    EXPECT_FALSE(log.IsLogging());
    EXPECT_EQ(CMasterLog::Stream(120), nullptr);
    EXPECT_FALSE(QFile::exists(path));
    CMasterLog::EnableLogging(120, true);
    EXPECT_TRUE(log.IsLogging());

    CLog handle(120, true);
    EXPECT_TRUE(handle.IsLogging());
    handle.EnableLogging(false);
    EXPECT_FALSE(handle.IsLogging());
    // With logging off the date is dropped, and the file is not even created.
    handle << CIntlDateTime(2002, 12, 25, 12, 0, 0);
    EXPECT_FALSE(QFile::exists(path));
    handle.EnableLogging(true);
    handle << CIntlDateTime(2002, 12, 25, 12, 0, 0);
    // The expected text comes from the same formatter, so the check does not depend on how a date
    // is laid out.
    EXPECT_EQ(contents(path), CIntlDateTime(2002, 12, 25, 12, 0, 0).Format(0, 0x0400).toUtf8());

    // Switching everything off closes the files; the stream itself stays reachable.
    CMasterLog::EnableLoggingAll(false);
    EXPECT_FALSE(CMasterLog::IsLoggingAll());
    EXPECT_FALSE(log.IsLogging());
    EXPECT_FALSE(handle.IsLogging());
    std::ostream* stream = CMasterLog::Stream(120);
    // The overall switch differs from the switch of one log: disabling log 110 or 120 alone makes
    // Stream return null, but here it must not.
    ASSERT_NE(stream, nullptr);
    *stream << "|more";
    EXPECT_TRUE(contents(path).endsWith("|more")); // reopened to append
    EXPECT_FALSE(CLog(999).IsLogging());
}

TEST_F(MasterLogTest, LogsInTheUsersCacheFolderNeverFollowSymbolicLinks)
{
    CMasterLog log(130, QStringLiteral("trace.log"), CMasterLog::InCacheFolder);
    EXPECT_EQ(CMasterLog::Path(130), cacheFile("trace.log"));
    ASSERT_NE(CMasterLog::Stream(130), nullptr);
    *CMasterLog::Stream(130) << "x";
    EXPECT_EQ(contents(cacheFile("trace.log")), QByteArray("x"));
    // Masking with the group and other bits must leave nothing, so only the owner may read or
    // write the file.
    EXPECT_EQ(QFileInfo(cacheFile("trace.log")).permissions() &
                  (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());

    const QString target = file("precious.txt");
    writeFile(target, "precious");
    // The link needs an existing cache folder, which the write to log 130 above has created.
    ASSERT_TRUE(QFile::link(target, cacheFile("evil.log")));
    CMasterLog evil(131, QStringLiteral("evil.log"), CMasterLog::InCacheFolder);
    EXPECT_EQ(CMasterLog::Stream(131), nullptr);
    // The refusal has to come before any truncation, or the link's target would now be empty.
    EXPECT_EQ(contents(target), QByteArray("precious"));

    // The built-in error and debug logs live there too, and create nothing until written.
    EXPECT_TRUE(CMasterLog::IsLogging(CMasterLog::ErrorLog));
    EXPECT_TRUE(CMasterLog::Path(CMasterLog::ErrorLog).endsWith(QStringLiteral("/orvexa/orvexa.err")));
    EXPECT_TRUE(CMasterLog::Path(CMasterLog::DebugLog).endsWith(QStringLiteral("/orvexa/orvexa.dbg")));
}

TEST_F(MasterLogTest, FileNamesWithDatasetSeparatorsMakeNoLog)
{
    for (const char* name : {"a?b.log", "a|b.log"}) {
        CMasterLog log(140, file(name), 0);
        // A refused name leaves the object with key 0, and key 140 stays unknown to the static
        // functions.
        EXPECT_EQ(log.Key(), 0u) << name;
        EXPECT_EQ(CMasterLog::Stream(140), nullptr);
        EXPECT_FALSE(QFile::exists(file(name)));
    }
}

} // namespace MasterLogTesting
