// orvexa-attest-db: creating both kinds of database and releasing lockouts.
#include "AttestTestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <sys/stat.h>

using namespace AttestTest;

namespace {

// Runs the orvexa-attest-db program as a child process against a new database of each engine.
// Results are judged from outside, by exit code and error output, and from this process, by
// opening the same database and logging in through the control.
class AttestDbToolTest : public Testing::TempEnvTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override
    {
        Testing::TempEnvTest::SetUp();
        Security::setPasswordHashLimitsForTests(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
        target.engine = GetParam();
        if (GetParam() == Engine::Server) {
            // Stays null for the file engine, which is how tool() knows that no server password is
            // needed. A skip here returns before newDatabase() could use a null cluster.
            cluster = target.cluster = Testing::PostgresCluster::shared();
            if (!cluster)
                GTEST_SKIP() << "no PostgreSQL cluster: " << Testing::PostgresCluster::problem().toStdString();
        }
        newDatabase();
    }
    void TearDown() override
    {
        Security::setPasswordHashLimitsForTests(0, 0);
        Testing::TempEnvTest::TearDown();
    }

    // Prepares only the place: the file engine gets a path where nothing exists yet, the server
    // engine a database from the cluster. The schema is left to the program's create command.
    void newDatabase()
    {
        if (GetParam() == Engine::Server) {
            target.catalog = cluster->createDatabase();
            arguments = {QStringLiteral("--server"), cluster->socketFolder(), QStringLiteral("--database"),
                         target.catalog, QStringLiteral("--user"), cluster->user()};
        } else {
            filePath = target.filePath = QDir(env().homeDir()).absoluteFilePath(QStringLiteral("auth.db"));
            arguments = {QStringLiteral("--file"), filePath};
        }
    }

    struct Outcome {
        int exitCode;
        QString errors;
    };
    // Puts the location arguments before the command and feeds input to standard input. The server
    // password travels in the environment, not on the command line. An abnormal end gives -1,
    // which no expected exit code (0, 1 or 2) matches.
    Outcome tool(const QStringList& args, const QByteArray& input = {})
    {
        QProcess p;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (cluster)
            environment.insert(QStringLiteral("PGPASSWORD"), cluster->password());
        p.setProcessEnvironment(environment);
        p.start(Testing::buildBinDir() + QStringLiteral("/orvexa-attest-db"), arguments + args);
        p.write(input);
        // Gives the program an end of input once the written bytes are out, so it cannot wait for
        // more, also when input is empty.
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardError())};
    }

    static LONG login(ITsrAttestCtrl* c, const QString& user, const QString& password)
    {
        // 7 is neither success (-1) nor failure (0), so a call that leaves the result unset fails
        // either comparison.
        LONG r = 7;
        c->UserLogin(bstr(user).get(), bstr(password).get(), &r);
        return r;
    }
    static LONG code(ITsrAttestCtrl* c)
    {
        LONG e = 0;
        c->get_ErrorCode(&e);
        return e;
    }

    Target target;
    Testing::PostgresCluster* cluster = nullptr;
    QString filePath;
    QStringList arguments; // where the program finds the database
};

INSTANTIATE_TEST_SUITE_P(Kinds, AttestDbToolTest, ::testing::Values(Engine::File, Engine::Server), engineName);

// The steps build on each other: the refused create must leave room for the real one, whose
// administrator is then locked out, released and logged in again.
TEST_P(AttestDbToolTest, CreatesOnceWithAnAdministratorAndReleasesLockouts)
{
    const bool file = GetParam() == Engine::File;
    // A weak password creates nothing.
    Outcome o = tool({QStringLiteral("create")}, "admin\n");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.errors.contains(QStringLiteral("Admin"))) << o.errors.toStdString();
    if (file) {
        // A leftover database or key file would also make the next create fail, since creation
        // refuses when either exists.
        EXPECT_FALSE(QFileInfo::exists(filePath));
        EXPECT_FALSE(QFileInfo::exists(Attest::keyFilePathFor(filePath)));
    }

    o = tool({QStringLiteral("create")}, "Tool-pass1\n");
    ASSERT_EQ(o.exitCode, 0) << o.errors.toStdString();
    QByteArray before;
    if (file) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(Attest::keyFilePathFor(filePath)).constData(), &st), 0);
        // The mask drops the file type bits and leaves the permissions: read and write for the
        // owner, nothing for others.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        QFile f(filePath);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Taken so that the refused second create can be shown to leave the file unchanged byte
        // for byte.
        before = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    o = tool({QStringLiteral("create")}, "Other-pass2\n");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.errors.contains(QStringLiteral("already"))) << o.errors.toStdString();
    if (file) {
        QFile f(filePath);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256), before);
    }

    auto db = target.open();
    Attest::PasswordPolicy policy;
    // Two failures are enough to lock, so the second login below must already report the lockout.
    policy.lockoutAttempts = 2;
    Attest::writePolicy(*db, policy);
    ComPtr<ITsrAttestCtrl> c(new Attest::AttestControl);
    target.configure(c.get());
    // This is the password of the refused second create; its failure shows, on the server too,
    // that it did not replace the first.
    EXPECT_EQ(login(c.get(), QStringLiteral("Admin"), QStringLiteral("Other-pass2")), 0);
    EXPECT_EQ(login(c.get(), QStringLiteral("Admin"), QStringLiteral("Other-pass2")), 0);
    EXPECT_EQ(code(c.get()), TSR_E_USER_LOCKED);

    // An unknown name must give 1. "ADMIN" releases "Admin" because names compare without letter
    // case. Releasing this computer succeeds only if it has a record, so the failed logins must
    // come first.
    struct Release {
        QStringList args;
        int exitCode;
    } const releases[] = {
        {{QStringLiteral("release-user"), QStringLiteral("ghost")}, 1},
        {{QStringLiteral("release-user"), QStringLiteral("ADMIN")}, 0},
        {{QStringLiteral("release-computer"), Attest::thisComputerName()}, 0},
        {{QStringLiteral("release-computer"), QStringLiteral("no-such-host")}, 1},
    };
    for (const Release& r : releases) {
        SCOPED_TRACE(r.args.join(QLatin1Char(' ')).toStdString());
        o = tool(r.args);
        EXPECT_EQ(o.exitCode, r.exitCode) << o.errors.toStdString();
    }
    // Needs both releases to have taken effect, as a lock on the user or the computer would turn
    // away even the right password.
    EXPECT_EQ(login(c.get(), QStringLiteral("Admin"), QStringLiteral("Tool-pass1")), -1) << code(c.get());

    // Usage errors: an argument too many, an unknown command.
    for (const QStringList& bad : {QStringList{QStringLiteral("create"), QStringLiteral("x")},
                                   QStringList{QStringLiteral("drop")}}) {
        o = tool(bad);
        // Usage errors give 2, apart from the 1 of a refused operation. The database exists by
        // now, yet "create x" must still give 2, so the argument count is what decides.
        EXPECT_EQ(o.exitCode, 2);
    }
}

} // namespace
