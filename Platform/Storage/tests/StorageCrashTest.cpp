// A writer killed at random moments of its commit leaves either the previous file, byte for
// byte, or the complete new one.
#include "Testing/StorageHelpers.h"
#include "Platform/Storage/Storage.h"
#include "Platform/Storage/tests/StorageTestUtil.h"

#include "Testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

using namespace StorageTest;

namespace {

QByteArray content(int generation, int index, qsizetype size)
{
    QByteArray b(size, Qt::Uninitialized);
    quint32 x = quint32(generation) * 7919u + quint32(index) * 104729u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        b[i] = char(x >> 24);
    }
    return b;
}

using Testing::fileBytes;

// Whether the file is complete generation g.
bool isGeneration(const QString& path, int g)
{
    ComPtr<IStorage> root;
    if (StgOpenStorage(path, kOpenRead, root.put()) != S_OK)
        return false;
    if (readStream(root.get(), "Generation") != QByteArray::number(g))
        return false;
    for (int i = 0; i < 8; ++i) {
        ComPtr<IStorage> sub;
        if (root->OpenStorage(olestr(QStringLiteral("Part%1").arg(i)), nullptr, kOpenRead, nullptr, 0,
                              sub.put()) != S_OK)
            return false;
        if (readStream(sub.get(), "Data") != content(g, i, 300000 + 3000 * ((g + i) % 7)))
            return false;
    }
    return true;
}

// Runs the writer; with killAfterUs >= 0 it is killed that long after it starts its commit.
// commitUs receives how long the commit took when it was not killed.
int runWriter(const QString& path, int generation, int killAfterUs, qint64* commitUs = nullptr)
{
    QProcess p;
    p.start(Testing::buildBinDir() + "/storage_commit_writer", {path, QString::number(generation)});
    if (!p.waitForStarted())
        return -1;
    QByteArray out;
    while (!out.contains("committing") && p.waitForReadyRead(30000))
        out += p.readAllStandardOutput();
    QElapsedTimer t;
    t.start();
    if (killAfterUs >= 0) {
        QThread::usleep(ulong(killAfterUs));
        p.kill(); // SIGKILL
    }
    while (!out.contains("committed") && p.state() == QProcess::Running && p.waitForReadyRead(30000))
        out += p.readAllStandardOutput();
    if (commitUs)
        *commitUs = t.nsecsElapsed() / 1000;
    p.waitForFinished(60000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -9;
}

} // namespace

TEST(StorageCrash, KilledCommitLeavesOldOrNewFileNeverAMix)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("crash.cfb");
    qint64 commitUs = 0;
    ASSERT_EQ(runWriter(path, 0, -1, &commitUs), 0);
    ASSERT_TRUE(isGeneration(path, 0));

    QRandomGenerator rng(20261213);
    int current = 0, keptOld = 0, tookNew = 0;
    for (int run = 1; run <= 50; ++run) {
        const QByteArray before = fileBytes(path);
        const int delay = int(rng.bounded(quint32(commitUs * 12 / 10 + 1)));
        runWriter(path, run, delay);
        if (fileBytes(path) == before) {
            ++keptOld;
            ASSERT_TRUE(isGeneration(path, current)) << "run " << run;
        } else {
            ++tookNew;
            ASSERT_TRUE(isGeneration(path, run))
                << "run " << run << ": a changed file must be the complete new one";
            current = run;
        }
        // The killed writer's lock is gone with it.
        ComPtr<IStorage> w;
        ASSERT_EQ(StgOpenStorage(path, kOpenWrite, w.put()), S_OK) << "run " << run;
    }
    std::printf("killed commits: %d kept the old file, %d left the new one (a commit takes %lld us)\n",
                keptOld, tookNew, static_cast<long long>(commitUs));
    EXPECT_EQ(keptOld + tookNew, 50);

    // The next commit that succeeds clears what the killed ones left beside the file.
    ASSERT_EQ(runWriter(path, 51, -1), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("crash.cfb")});
}
