// Several processes sharing one hive.
#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>

using namespace Platform::Registry;

namespace RegistryProcessTesting {

class RegistryProcessTest : public Testing::TempEnvTest {
protected:
    QString writer() const { return Testing::buildBinDir() + QStringLiteral("/registry_test_writer"); }
};

// The two command lines spell the key path in different case but mean one key, and the prefixes
// keep the value names apart. Every write must survive the other process's saves: 1000 names from
// each make 2000. A writer that saved over the other's newer state would leave fewer.
TEST_F(RegistryProcessTest, TwoConcurrentWritersLoseNothing)
{
    QProcess a, b;
    a.start(writer(), {QStringLiteral("Software\\Shared"), QStringLiteral("a"), QStringLiteral("1000")});
    b.start(writer(), {QStringLiteral("software\\shared"), QStringLiteral("b"), QStringLiteral("1000")});
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    ASSERT_EQ(a.exitCode(), 0);
    ASSERT_EQ(b.exitCode(), 0);

    Key k;
    ASSERT_EQ(Key::currentUser().open(QStringLiteral("Software\\Shared"), k), ERROR_SUCCESS);
    EXPECT_EQ(k.valueNames().size(), 2000);
    // Steps of 97 sample 0, 97 and so on up to 970. The fallback 99999 lies outside the written
    // range, so a missing value cannot pass for a correct one.
    for (int i = 0; i < 1000; i += 97) {
        EXPECT_EQ(k.dwordValue(QStringLiteral("a%1").arg(i), 99999), DWORD(i));
        EXPECT_EQ(k.dwordValue(QStringLiteral("b%1").arg(i), 99999), DWORD(i));
    }
}

TEST_F(RegistryProcessTest, AWriterKilledAtAnyMomentLeavesAReadableHive)
{
    auto* rng = QRandomGenerator::global();
    int lastCount = 0;
    for (int round = 0; round < 50; ++round) {
        QProcess p;
        p.start(writer(), {QStringLiteral("Software\\Killed"), QStringLiteral("r%1_").arg(round),
                           QStringLiteral("100000")});
        ASSERT_TRUE(p.waitForStarted());
        // Waits 1000 to 30999 microseconds, so the kill lands at a different point of the writer's
        // work in each round.
        QThread::usleep(1000 + rng->bounded(30000));
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished();

        resetCache();
        Key k;
        LONG r = Key::currentUser().open(QStringLiteral("Software\\Killed"), k);
        // A writer killed before it created the key leaves none, so not found is accepted; a
        // damaged hive is not.
        ASSERT_TRUE(r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND) << "round " << round << " result " << r;
        if (r == ERROR_SUCCESS) {
            KeyInfo info;
            ASSERT_EQ(k.queryInfo(info), ERROR_SUCCESS) << "round " << round;
            EXPECT_GE(int(info.values), lastCount); // nothing committed before is lost
            lastCount = int(info.values);
        }
    }
}

} // namespace RegistryProcessTesting
