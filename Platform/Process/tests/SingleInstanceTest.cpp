// The single-instance lock and the hand-over of a file name, between real processes.
#include "Platform/Process/SingleInstance.h"
#include "Testing/TestEnvironment.h"

#include <QProcess>
#include <QUuid>

#include <csignal>

using Platform::Process::SingleInstance;

namespace {

QString uniqueName()
{
    // A fresh UUID keeps tests and parallel runs off each other's lock. The blanks in the name
    // also exercise the replacement of characters in the file name.
    return QStringLiteral("Orvexa test ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString probe()
{
    return Testing::buildBinDir() + QStringLiteral("/single_instance_probe");
}

} // namespace

TEST(SingleInstanceTest, OfTwoSimultaneousStartsOneHoldsTheLockAndTheOtherHandsOverItsFile)
{
    // Which process wins is up to the scheduler, so the race is run three times and the roles are
    // read from the output.
    for (int round = 0; round < 3; ++round) {
        const QString name = uniqueName();
        const QString fileA = QStringLiteral("/data/spectra/run A %1.spc").arg(round);
        const QString fileB = QStringLiteral("/data/spectra/\"run\" B %1.spc").arg(round);
        QProcess a, b;
        a.start(probe(), {name, fileA, QStringLiteral("20000")});
        b.start(probe(), {name, fileB, QStringLiteral("20000")});
        ASSERT_TRUE(a.waitForFinished(60000));
        ASSERT_TRUE(b.waitForFinished(60000));
        const QString outA = QString::fromUtf8(a.readAllStandardOutput());
        const QString outB = QString::fromUtf8(b.readAllStandardOutput());
        const bool aFirst = outA.startsWith(QLatin1String("primary"));
        const bool bFirst = outB.startsWith(QLatin1String("primary"));
        // Fails both when two processes claim the lock and when none does.
        ASSERT_NE(aFirst, bFirst) << "round " << round << ": " << outA.toStdString() << " / "
                                  << outB.toStdString();
        const QString& primaryOut = aFirst ? outA : outB;
        const QString& secondOut = aFirst ? outB : outA;
        EXPECT_EQ(secondOut, QStringLiteral("delivered\n"));
        // The names cross over: when A is primary it must print B's file. The blanks and quotes in
        // the names must survive the trip.
        EXPECT_EQ(primaryOut, QStringLiteral("primary\nreceived:%1\n").arg(aFirst ? fileB : fileA));
    }
}

TEST(SingleInstanceTest, TheLockIsExclusiveAndALockLeftByADeadHolderIsTakenOver)
{
    const QString name = uniqueName();
    QProcess holder;
    holder.start(probe(), {name, QStringLiteral("x"), QStringLiteral("60000")});
    // The holder prints its line only after taking the lock, so waiting for it rules out that the
    // next attempt comes too early.
    ASSERT_TRUE(holder.waitForReadyRead(30000));
    ASSERT_EQ(holder.readLine(), QByteArray("primary\n"));

    SingleInstance second(name);
    EXPECT_FALSE(second.tryLock());
    EXPECT_FALSE(second.isPrimary());

    ::kill(pid_t(holder.processId()), SIGKILL);
    // Besides waiting, this reaps the child. Until then its process id still exists and the lock
    // could pass for one with a living holder.
    holder.waitForFinished();
    SingleInstance third(name);
    EXPECT_TRUE(third.tryLock()) << third.errorString().toStdString();
    EXPECT_TRUE(third.isPrimary());
    // The third and fourth objects live in one process, so the lock must exclude by object and not
    // just by process.
    SingleInstance fourth(name);
    EXPECT_FALSE(fourth.tryLock());
    third.release();
    EXPECT_TRUE(fourth.tryLock());
}

TEST(SingleInstanceTest, AMessageWithoutAListenerOrTooLargeIsNotDelivered)
{
    SingleInstance lonely(uniqueName());
    // Nobody listens under this name, so the call retries until its 200 ms are over.
    EXPECT_FALSE(lonely.sendMessage(QStringLiteral("file.spc"), 200));
    // One byte over the limit, 65537 for 65536; the size test returns before any connection is
    // tried.
    EXPECT_FALSE(lonely.sendMessage(QString(SingleInstance::MaxMessageSize + 1, QLatin1Char('x')), 200));
}

TEST(SingleInstanceTest, FilesArePrivateToTheUser)
{
    SingleInstance instance(uniqueName());
    ASSERT_TRUE(instance.tryLock());
    const QFileInfo socket(instance.socketPath());
    // tryLock() can succeed without a listening socket, so the socket file is checked separately.
    ASSERT_TRUE(socket.exists());
    EXPECT_FALSE(socket.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther |
                                         QFileDevice::ReadGroup | QFileDevice::WriteGroup));
    EXPECT_TRUE(QFileInfo(instance.lockFilePath()).exists());
}
