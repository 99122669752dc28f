// Starting programs: arguments passed unchanged, detached and waited starts, failure kinds.
#include "Platform/Process/Process.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <csignal>
#include <optional>

using namespace Platform::Process;

namespace ProcessTesting {

// Children inherit ORVEXA_PROBE_OUT, so the probe program writes its JSON report to the path in
// out, and probeOutput() reads it from there. This works alike for waited and detached starts.
class ProcessTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        out = env().root() + QStringLiteral("/probe.json");
        // encodeName gives the path in the bytes the file system uses, as an environment value has
        // no encoding of its own.
        qputenv("ORVEXA_PROBE_OUT", QFile::encodeName(out));
    }
    void TearDown() override
    {
        // Removed before the base class cleans up, so that the variable does not outlast the
        // folder it points into.
        qunsetenv("ORVEXA_PROBE_OUT");
        TempEnvTest::TearDown();
    }
    QString probe() const { return Testing::buildBinDir() + QStringLiteral("/process_args_probe"); }
    // Polls until the report can be opened or waitMs has passed, and gives nullopt if it never
    // appears. The probe writes through QSaveFile, which puts the file in place only on commit, so
    // a file that opens is already complete.
    std::optional<QJsonObject> probeOutput(int waitMs = 0) const
    {
        std::optional<QJsonObject> result;
        Testing::waitFor(
            [&] {
                QFile f(out);
                if (f.open(QIODevice::ReadOnly))
                    result = QJsonDocument::fromJson(f.readAll()).object();
                return result.has_value();
            },
            std::chrono::milliseconds(waitMs));
        return result;
    }
    // Keeps order and empty entries. A null QString compares equal to the empty one read back from
    // JSON, so the lists can be compared directly.
    static QStringList strings(const QJsonValue& v)
    {
        QStringList l;
        for (const auto& x : v.toArray())
            l.append(x.toString());
        return l;
    }
    QString makeFile(const QString& name, const QByteArray& content, QFileDevice::Permissions perms)
    {
        const QString path = env().root() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // Permissions come last, because a file that is read-only for its owner could not be
        // opened for writing.
        f.setPermissions(perms);
        return path;
    }

    QString out;
    // Texts a shell would change: they must arrive exactly as given.
    const QStringList tricky = {QStringLiteral("two words"),
                                QStringLiteral("\"double quoted\""),
                                QStringLiteral("it's"),
                                QStringLiteral("$HOME"),
                                QStringLiteral("*"),
                                QStringLiteral("`id`; rm -rf x"),
                                QString(),
                                QStringLiteral("tab\there"),
                                QStringLiteral("back\\slash"),
                                QStringLiteral("Überprüfung µ")};
};

TEST_F(ProcessTest, AWaitedProgramReceivesItsArgumentsUnchanged)
{
    StartOptions options;
    options.workingDirectory = env().homeDir();
    const RunResult r = run(probe(), tricky, 30000, options);
    ASSERT_TRUE(r.ok()) << int(r.error) << " " << r.systemError;
    // The probe exits with its argument count, here 10. An argument split or dropped on the way
    // changes that number, and the probe's own failures show as 100 or 101.
    EXPECT_EQ(r.exitCode, tricky.size());
    const auto o = probeOutput();
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(strings(o->value(QStringLiteral("args"))), tricky);
    // Canonical paths on both sides, since the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(o->value(QStringLiteral("cwd")).toString()).canonicalPath(),
              QDir(env().homeDir()).canonicalPath());
}

TEST_F(ProcessTest, ADetachedProgramReceivesItsArgumentsUnchanged)
{
    const StartResult r = startDetached(probe(), tricky);
    ASSERT_TRUE(r.ok()) << int(r.error);
    EXPECT_GT(r.pid, 0);
    // A detached start gives no exit code, so the report is the only evidence that the program
    // ran. The 20 seconds are an upper limit; the wait ends as soon as the file opens.
    const auto o = probeOutput(20000);
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(strings(o->value(QStringLiteral("args"))), tricky);
}

TEST_F(ProcessTest, FailuresComeWithTheirKind)
{
    const QString noExecBit = makeFile(QStringLiteral("plain.txt"), "data", QFileDevice::ReadOwner);
    // The file has the execute bit but no known format, so it passes a permission check and is
    // refused only when the system tries to execute it. The plain file above lacks the bit and
    // fails earlier; both must give the same kind.
    const QString badFormat = makeFile(QStringLiteral("garbage"), QByteArray(64, '\x01'),
                                       QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    struct Case {
        QString program;
        StartError kind;
    };
    const Case cases[] = {
        {QStringLiteral("orvexa-no-such-program-4711"), StartError::NotFound},
        {QStringLiteral("/no/such/folder/program"), StartError::NotFound},
        {QString(), StartError::NotFound},
        {noExecBit, StartError::NotExecutable},
        {badFormat, StartError::NotExecutable},
        {env().root(), StartError::NotExecutable},
    };
    // Each case goes through both ways of starting, so they have to agree on the kind. A failed
    // detached start must also leave the pid at 0.
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.program, {}, 10000).error, c.kind) << c.program.toStdString();
        const StartResult d = startDetached(c.program, {});
        EXPECT_EQ(d.error, c.kind) << c.program.toStdString();
        EXPECT_EQ(d.pid, 0);
    }
    // An argument beyond the kernel's limit for one string is an "other" failure.
    const RunResult huge = run(probe(), {QString(256 * 1024, QLatin1Char('x'))}, 10000);
    // The argument has 262144 bytes, twice the 128 KiB that Linux allows for one string with 4 KiB
    // pages. E2BIG has no kind of its own, so the errno is what tells the caller more.
    EXPECT_EQ(huge.error, StartError::Other);
    EXPECT_EQ(huge.systemError, E2BIG);
}

TEST_F(ProcessTest, ProgramsAreFoundOnThePathOnly)
{
    // Preset to a failure, so that the None expected below proves a successful search writes the
    // variable too.
    StartError e = StartError::Other;
    EXPECT_FALSE(findProgram(QStringLiteral("sh"), &e).isEmpty());
    EXPECT_EQ(e, StartError::None);
    EXPECT_TRUE(findProgram(QStringLiteral("orvexa-no-such-program-4711"), &e).isEmpty());
    EXPECT_EQ(e, StartError::NotFound);
}

TEST_F(ProcessTest, AProgramThatOutlivesItsTimeLimitIsKilled)
{
    // The program never ends by itself: run returns only because the time limit killed it.
    const RunResult r = run(QStringLiteral("sleep"), {QStringLiteral("infinity")}, 100);
    EXPECT_TRUE(r.timedOut);
    // SIGKILL cannot be caught or ignored, so the limit holds for a program that ignores gentler
    // signals. Either the signal or the timeout is enough to make ok() false.
    EXPECT_EQ(r.signal, SIGKILL);
    EXPECT_FALSE(r.ok());
}

TEST(CommandLineTest, CommandLinesSplitOnBlanksOutsideQuotes)
{
    // Runs of blanks give no empty arguments, but a quoted "" does give one. Characters such as ;
    // $ and | stay ordinary text, and an empty line gives an empty list, not a list with one empty
    // string.
    const std::pair<const char*, QStringList> cases[] = {
        {"notepad.exe", {QStringLiteral("notepad.exe")}},
        {"  prog   a  b ", {QStringLiteral("prog"), QStringLiteral("a"), QStringLiteral("b")}},
        {"\"/opt/my tools/prog\" \"file name.txt\"",
         {QStringLiteral("/opt/my tools/prog"), QStringLiteral("file name.txt")}},
        {"prog 'single quoted' \"\"", {QStringLiteral("prog"), QStringLiteral("single quoted"), QString()}},
        {"prog a;b $(x) |c",
         {QStringLiteral("prog"), QStringLiteral("a;b"), QStringLiteral("$(x)"), QStringLiteral("|c")}},
        {"", {}},
    };
    // The failing command line is printed, because all cases share this one check.
    for (const auto& [line, parts] : cases)
        EXPECT_EQ(splitCommandLine(QString::fromUtf8(line)), parts) << line;
}

} // namespace ProcessTesting
