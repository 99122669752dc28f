// Registry writes gathered in a batch: one atomic replacement of the hive at the end.
#include "Platform/Registry/Batch.h"
#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <sys/stat.h>

using namespace Platform::Registry;

namespace RegistryBatchTesting {

// Limit in milliseconds for a single wait on a child process, so a hung child fails the test
// instead of blocking the run.
constexpr int kDeadlineMs = 60000;

class RegistryBatchTest : public Testing::TempEnvTest {
protected:
    QString writer() const { return Testing::buildBinDir() + QStringLiteral("/registry_test_writer"); }
    QString hiveFile() const { return hiveFileName(Hive::CurrentUser); }

    // A missing or unreadable hive gives an empty array, so the tests make a key first to have
    // real bytes to compare with.
    QByteArray hiveBytes() const
    {
        QFile f(hiveFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A save renames a new file over the hive, so a changed inode reveals a write that equal bytes
    // would hide. 0 means that the file could not be examined.
    ino_t hiveInode() const
    {
        struct stat st {};
        return ::stat(QFile::encodeName(hiveFile()).constData(), &st) == 0 ? st.st_ino : 0;
    }

    // The number of values of a key as another process sees it (-1: no such key).
    int countSeenElsewhere(const QString& key) const
    {
        QProcess p;
        p.start(writer(), {QStringLiteral("--count"), key});
        // -2 keeps a child that failed or timed out apart from the -1 of a missing key.
        if (!p.waitForFinished(kDeadlineMs) || p.exitCode() != 0)
            return -2;
        return p.readAllStandardOutput().trimmed().toInt();
    }

    // A writer that has gathered its batch and waits to end it.
    void startPendingWriter(QProcess& p, const QString& key, const QString& prefix, int count)
    {
        p.start(writer(), {key, prefix, QString::number(count), QStringLiteral("batch")});
        ASSERT_TRUE(p.waitForStarted(kDeadlineMs));
        // Output can arrive in pieces, so this waits until a whole line is there; each pass gets
        // the full deadline. A failed ASSERT_ leaves this helper but not the calling test.
        while (!p.canReadLine())
            ASSERT_TRUE(p.waitForReadyRead(kDeadlineMs)) << "the writer never reported its pending batch";
        ASSERT_EQ(p.readLine().trimmed(), QByteArray("pending"));
    }

    Key makeKey(const QString& path)
    {
        Key k;
        // EXPECT_ is needed here because ASSERT_ cannot be used in a function that returns a
        // value.
        EXPECT_EQ(Key::currentUser().create(path, k), ERROR_SUCCESS);
        return k;
    }
};

TEST_F(RegistryBatchTest, OwnValuesAreSeenAtOnceAndOthersSeeThemOnlyAtTheEnd)
{
    // Set before the batch opens, so it is in the hive already and the other process can show
    // whether the later deletion has reached it.
    makeKey(QStringLiteral("Software\\Before")).setDWord(QStringLiteral("Old"), 1);
    {
        Batch batch;
        Key k = makeKey(QStringLiteral("Software\\Batched"));
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(k.setDWord(QStringLiteral("v%1").arg(i), DWORD(i)), ERROR_SUCCESS);
        Key before;
        // Keys open for reading by default; the deletion below needs ReadWrite.
        ASSERT_EQ(Key::currentUser().open(QStringLiteral("Software\\Before"), before, Access::ReadWrite),
                  ERROR_SUCCESS);
        ASSERT_EQ(before.deleteValue(QStringLiteral("Old")), ERROR_SUCCESS);

        // The fallback 999 differs from the expected 49, so a missing value cannot pass.
        EXPECT_EQ(k.dwordValue(QStringLiteral("v49"), 999), 49u);
        EXPECT_EQ(k.valueNames().size(), 50);
        EXPECT_TRUE(before.valueNames().isEmpty());
        // -1 shows that even the new key is still unseen outside, and the 1 below that the
        // deletion is too.
        EXPECT_EQ(countSeenElsewhere(QStringLiteral("Software\\Batched")), -1);
        EXPECT_EQ(countSeenElsewhere(QStringLiteral("Software\\Before")), 1);
    }
    // No commit was called: the end of the batch's scope wrote the new key, its 50 values and the
    // deletion.
    EXPECT_EQ(countSeenElsewhere(QStringLiteral("Software\\Batched")), 50);
    EXPECT_EQ(countSeenElsewhere(QStringLiteral("Software\\Before")), 0);
}

TEST_F(RegistryBatchTest, NestedScopesWriteOnceWhenTheOutermostEnds)
{
    Key k = makeKey(QStringLiteral("Software\\Nested"));
    // The key was made outside any batch, so the hive file exists and has an inode to compare
    // with.
    const ino_t start = hiveInode();
    ASSERT_NE(start, ino_t(0));
    {
        Batch outer;
        k.setDWord(QStringLiteral("a"), 1);
        {
            Batch inner;
            k.setDWord(QStringLiteral("b"), 2);
            // Committing an inner scope succeeds without writing; its changes wait for the outer
            // one.
            EXPECT_EQ(inner.commit(), ERROR_SUCCESS);
        }
        EXPECT_EQ(hiveInode(), start) << "an inner scope wrote the hive";
        // The key itself was saved before the batch, hence 0 values here and not -1.
        EXPECT_EQ(countSeenElsewhere(QStringLiteral("Software\\Nested")), 0);
        k.setDWord(QStringLiteral("c"), 3);
    }
    EXPECT_NE(hiveInode(), start);
    EXPECT_EQ(countSeenElsewhere(QStringLiteral("Software\\Nested")), 3);
}

TEST_F(RegistryBatchTest, ABatchThatCannotBeWrittenReportsItAndLeavesTheHive)
{
    Key k = makeKey(QStringLiteral("Software\\Kept"));
    ASSERT_EQ(k.setDWord(QStringLiteral("Value"), 1), ERROR_SUCCESS);
    const QByteArray before = hiveBytes();

    Batch batch;
    ASSERT_EQ(k.setDWord(QStringLiteral("Value"), 2), ERROR_SUCCESS);
    ASSERT_EQ(k.setDWord(QStringLiteral("Other"), 3), ERROR_SUCCESS);
    // The hive cannot be written from now on (its lock cannot be taken), whoever runs the test.
    const QString lock = hiveFile() + QStringLiteral(".lock");
    // A directory in place of the lock file stops it from being opened for writing, even for root,
    // whom file permissions would not stop. Any existing lock file must go first, or mkdir fails.
    QFile::remove(lock);
    ASSERT_TRUE(QDir().mkdir(lock));
    // Committed explicitly because the end of a scope has no way to return the error.
    EXPECT_NE(batch.commit(), ERROR_SUCCESS);
    EXPECT_EQ(hiveBytes(), before);
    // A failed commit also drops the gathered changes from this process's view: Value goes from 2
    // back to 1 and Other disappears, while the key opened earlier stays usable.
    EXPECT_EQ(k.dwordValue(QStringLiteral("Value")), 1u) << "the failed batch is still seen";
    EXPECT_TRUE(k.valueNames() == QStringList{QStringLiteral("Value")});
}

TEST_F(RegistryBatchTest, AnAbandonedBatchChangesNothing)
{
    Key k = makeKey(QStringLiteral("Software\\Abandoned"));
    const QByteArray before = hiveBytes();
    {
        Batch outer;
        Key sub = makeKey(QStringLiteral("Software\\Abandoned\\New"));
        sub.setDWord(QStringLiteral("x"), 1);
        {
            Batch inner;
            k.setDWord(QStringLiteral("y"), 2);
            // Abandoning the inner scope discards the whole batch, including the key and value
            // gathered earlier under the outer scope, so the end of outer writes nothing.
            inner.abandon();
        }
    }
    EXPECT_EQ(hiveBytes(), before);
    Key gone;
    // The bytes above prove the file unchanged; this proves that the process's own view has
    // dropped the new key as well.
    EXPECT_EQ(Key::currentUser().open(QStringLiteral("Software\\Abandoned\\New"), gone),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryBatchTest, AProcessKilledInsideABatchLeavesTheHiveAsItWas)
{
    makeKey(QStringLiteral("Software\\Killed")).setDWord(QStringLiteral("Old"), 7);
    const QByteArray before = hiveBytes();
    QProcess p;
    // Returns once the writer has reported its batch as pending, so the kill lands between
    // gathering and writing. SIGKILL cannot be caught, so no destructor gets to end the batch.
    startPendingWriter(p, QStringLiteral("Software\\Killed"), QStringLiteral("k"), 500);
    ::kill(pid_t(p.processId()), SIGKILL);
    ASSERT_TRUE(p.waitForFinished(kDeadlineMs));
    EXPECT_EQ(hiveBytes(), before);
    EXPECT_EQ(countSeenElsewhere(QStringLiteral("Software\\Killed")), 1);
}

TEST_F(RegistryBatchTest, TwoProcessesBatchingIntoOneHiveLoseNothing)
{
    makeKey(QStringLiteral("Software\\Shared")).setDWord(QStringLiteral("Old"), 7);
    // Both batches are gathered on the same version of the hive before either ends.
    QProcess a, b;
    startPendingWriter(a, QStringLiteral("Software\\Shared"), QStringLiteral("a"), 500);
    // The other spelling names the same key, since key names compare without regard to case.
    startPendingWriter(b, QStringLiteral("software\\SHARED"), QStringLiteral("b"), 500);
    EXPECT_EQ(countSeenElsewhere(QStringLiteral("Software\\Shared")), 1);
    a.write("go\n");
    b.write("go\n");
    ASSERT_TRUE(a.waitForFinished(kDeadlineMs));
    ASSERT_TRUE(b.waitForFinished(kDeadlineMs));
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);

    // Makes this process read the hive afresh instead of relying on what it cached before the
    // writers ended.
    resetCache();
    Key k;
    ASSERT_EQ(Key::currentUser().open(QStringLiteral("Software\\Shared"), k), ERROR_SUCCESS);
    // The old value plus 500 from each writer: 1 + 500 + 500 = 1001. Whichever batch ends second
    // must add to the hive the first one left, not replace it with its own earlier view.
    EXPECT_EQ(k.valueNames().size(), 1001);
    // Samples every 37th index, 0 to 481. The fallback 99999 lies outside the stored range, so a
    // lost value shows.
    for (int i = 0; i < 500; i += 37) {
        EXPECT_EQ(k.dwordValue(QStringLiteral("a%1").arg(i), 99999), DWORD(i));
        EXPECT_EQ(k.dwordValue(QStringLiteral("b%1").arg(i), 99999), DWORD(i));
    }
}

struct RegToolRun {
    // -1 stands for a run that timed out or crashed, which a caller can tell from success.
    int exitCode = -1;
    QByteArray err;
};

RegToolRun runRegTool(const QStringList& args)
{
    QProcess p;
    p.start(Testing::buildBinDir() + QStringLiteral("/orvexa-reg"), args);
    if (!p.waitForFinished(kDeadlineMs))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError()};
}

TEST_F(RegistryBatchTest, RegToolWritesAListOfValuesAllOrNothing)
{
    makeKey(QStringLiteral("Software\\Tool")).setDWord(QStringLiteral("Old"), 1);
    const QByteArray before = hiveBytes();
    struct Case {
        const char* what;
        QStringList args;
        bool blockHive;
    };
    // The first case puts a valid triple before the bad one, so a tool that wrote as it went would
    // leave key A behind. The second needs missing parent keys, which must not remain either.
    const Case refused[] = {
        {"an unknown hive in the second triple",
         {QStringLiteral("set"), QStringLiteral("HKCU\\Software\\Tool\\A"), QStringLiteral("n"),
          QStringLiteral("1"), QStringLiteral("HKXX\\Software"), QStringLiteral("n"), QStringLiteral("2")},
         false},
        {"a hive that cannot be written (as on a full disk)",
         {QStringLiteral("set"), QStringLiteral("HKCU\\Software\\Tool\\New\\Deeper"), QStringLiteral("n"),
          QStringLiteral("text")},
         true},
    };
    const QString lock = hiveFile() + QStringLiteral(".lock");
    for (const Case& c : refused) {
        if (c.blockHive) {
            QFile::remove(lock);
            ASSERT_TRUE(QDir().mkdir(lock));
        }
        const RegToolRun run = runRegTool(c.args);
        // The block is lifted before the checks, as the successful run after the loop needs the
        // lock path free.
        if (c.blockHive) {
            ASSERT_TRUE(QDir().rmdir(lock));
        }
        EXPECT_NE(run.exitCode, 0) << c.what;
        EXPECT_FALSE(run.err.isEmpty()) << c.what;
        EXPECT_EQ(hiveBytes(), before) << c.what << ": a failed set left a change";
    }

    // The empty name in the second triple addresses the key's default value, read back below with
    // a null name.
    const RegToolRun ok =
        runRegTool({QStringLiteral("set"), QStringLiteral("HKCU\\Software\\Tool\\A"), QStringLiteral("n"),
                    QStringLiteral("1"), QStringLiteral("HKCU\\Software\\Tool\\B"), QStringLiteral(""),
                    QStringLiteral("two")});
    ASSERT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    resetCache();
    Key a, b;
    ASSERT_EQ(Key::currentUser().open(QStringLiteral("Software\\Tool\\A"), a), ERROR_SUCCESS);
    ASSERT_EQ(Key::currentUser().open(QStringLiteral("Software\\Tool\\B"), b), ERROR_SUCCESS);
    EXPECT_EQ(a.stringValue(QStringLiteral("n")), QStringLiteral("1"));
    EXPECT_EQ(b.stringValue(QString()), QStringLiteral("two"));
}

} // namespace RegistryBatchTesting
