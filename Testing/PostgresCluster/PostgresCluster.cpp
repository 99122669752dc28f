/*
 * Runs a private PostgreSQL server in a temporary folder and hands out databases on it. The first
 * call of shared() sets everything up: it finds the server programs, makes the folder and
 * passwords, starts a watchdog, runs initdb and pg_ctl, and creates the owner role. Databases are
 * then created by the admin role but belong to the owner role, whose name and password the tests
 * receive. The server is reached only through a socket in its folder. It is taken down when the
 * shared object is destroyed, or by the watchdog if the process ends without doing so.
 */
#include "Testing/PostgresCluster/PostgresCluster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sodium.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

extern char** environ;

namespace Testing {

namespace {

constexpr char kAdmin[] = "orvexa_admin";
constexpr char kOwner[] = "orvexa_owner";
constexpr int kStartTimeoutSeconds = 60;

// Kept outside the class because a failed set-up leaves no cluster object to ask. A later failure
// overwrites the earlier text.
QString g_problem;

QString findServerProgram(const QString& name)
{
    // When this variable is set it decides alone: a program missing from that folder counts as not
    // found, and neither PATH nor the Debian folders are tried.
    const QByteArray dir = qgetenv("ORVEXA_PG_BINDIR");
    if (!dir.isEmpty()) {
        const QString p = QDir(QString::fromLocal8Bit(dir)).absoluteFilePath(name);
        return QFileInfo(p).isExecutable() ? p : QString();
    }
    const QString inPath = QStandardPaths::findExecutable(name);
    if (!inPath.isEmpty())
        return inPath;
    // Debian keeps the server programs out of PATH, one folder per major version.
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList entries = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compares the folder names as numbers, newest first: 16 comes before 9, which a text sort
    // would turn round. Names that are not numbers count as 0 and come last.
    std::sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : entries) {
        const QString p = versions.absoluteFilePath(v + QStringLiteral("/bin/") + name);
        if (QFileInfo(p).isExecutable())
            return p;
    }
    return {};
}

// 18 random bytes become 36 hexadecimal digits, and the buffer has a 37th place for the
// terminator. The result is empty if libsodium cannot be initialised.
QString randomSecret()
{
    unsigned char bytes[18];
    if (sodium_init() < 0)
        return {};
    randombytes_buf(bytes, sizeof bytes);
    char hex[2 * sizeof bytes + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return QString::fromLatin1(hex);
}

QByteArray quoteLiteral(PGconn* conn, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // The result already includes the surrounding quotes. It is libpq's memory, so it is copied
    // before PQfreemem releases it.
    char* quoted = PQescapeLiteral(conn, utf8.constData(), size_t(utf8.size()));
    const QByteArray out(quoted ? quoted : "''");
    PQfreemem(quoted);
    return out;
}

} // namespace

struct PostgresCluster::Impl {
    // The server's socket lies in this folder, and Linux limits a socket path to about 107
    // characters. A temporary path of 59 characters plus 17 for the folder name and 14 for
    // "/.s.PGSQL.5432" makes 90; longer ones fall back to /tmp.
    QTemporaryDir dir{QDir::tempPath().size() < 60 ? QDir::tempPath() + QStringLiteral("/orvexa-pg-XXXXXX")
                                                   : QStringLiteral("/tmp/orvexa-pg-XXXXXX")};
    QString initdb, pgctl, runuser, account;
    QString adminPassword, ownerPassword;
    // Our write end of the watchdog's pipe, or -1 when no watchdog runs. It must stay open as long
    // as the cluster is wanted.
    int watchdogPipe = -1;
    int databases = 0;

    QString data() const { return dir.path() + QStringLiteral("/data"); }

    // Runs a server program, as the unprivileged account when we are root, and waits for it. Plain
    // posix_spawn, so that it also works while the program exits.
    bool runServerProgram(const QString& program, const QStringList& args, QString* output = nullptr)
    {
        // The "--" ends runuser's own options, so that arguments such as -D reach the server
        // program.
        QStringList all = runuser.isEmpty() ? QStringList{program}
                                            : QStringList{runuser, QStringLiteral("-u"), account, QStringLiteral("--"), program};
        all += args;
        std::vector<QByteArray> bytes;
        for (const QString& a : all)
            bytes.push_back(a.toLocal8Bit());
        // argv points into the arrays in bytes, so these must all be in place before the first
        // pointer is taken and stay unchanged until the spawn.
        std::vector<char*> argv;
        for (QByteArray& b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        const QByteArray log = QFile::encodeName(dir.path() + QStringLiteral("/command.log"));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const QByteArray folder = QFile::encodeName(dir.path());
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData()); // the account may not enter ours
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // Standard output must be opened before it is duplicated, so that errors land in the same
        // log. Truncating keeps only the latest command's output, which is what the caller gets.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t pid = 0;
        int status = -1;
        const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        // A signal can interrupt the wait, which is then repeated; otherwise the log could be read
        // before the program has finished.
        if (spawned)
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        if (output) {
            QFile f(QFile::decodeName(log));
            *output = f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
        }
        return spawned && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    QStringList startArguments() const
    {
        // The empty listen_addresses turns TCP off and -k puts the socket in our folder. Port 5432
        // then only names the socket file, so several clusters can run side by side. Turning off
        // fsync and its companions gives up crash safety for speed, which throwaway data allows.
        const QString options = QStringLiteral("-c listen_addresses= -k %1 -p 5432 -c fsync=off -c synchronous_commit=off "
                                               "-c full_page_writes=off -c max_connections=40")
                                    .arg(dir.path());
        // With -w pg_ctl returns only once the server is ready, or fails after 60 seconds, so a
        // connection can be made straight afterwards.
        return {QStringLiteral("-D"), data(), QStringLiteral("-l"), dir.path() + QStringLiteral("/server.log"),
                QStringLiteral("-w"), QStringLiteral("-t"), QString::number(kStartTimeoutSeconds),
                QStringLiteral("-o"), options, QStringLiteral("start")};
    }

    // A shell that waits for our end of a pipe to close and then stops and removes the cluster.
    void startWatchdog()
    {
        int fds[2];
        // Close-on-exec keeps the write end out of the other programs started here. A server that
        // inherited it would hold the pipe open after our death, and the watchdog would wait for
        // ever. If no pipe can be made, set-up goes on without a watchdog.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        QString stop = QStringLiteral("'%1' -D '%2' -m immediate stop").arg(pgctl, data());
        if (!runuser.isEmpty())
            stop = QStringLiteral("'%1' -u '%2' -- %3").arg(runuser, account, stop);
        // cat returns when the last write end closes, which the kernel does however our process
        // ends, even by SIGKILL. Only then are the stop and the removal run.
        const QByteArray script =
            QStringLiteral("cat >/dev/null; %1 >/dev/null 2>&1; rm -rf '%2'").arg(stop, dir.path()).toLocal8Bit();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The duplicate on standard input does not carry the close-on-exec flag, so the shell
        // keeps the read end.
        posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP); // survives a kill of our process group
        posix_spawnattr_setpgroup(&attr, 0);
        const char* argv[] = {"/bin/sh", "-c", script.constData(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, "/bin/sh", &actions, &attr, const_cast<char**>(argv), environ) == 0)
            watchdogPipe = fds[1];
        else
            ::close(fds[1]);
        ::close(fds[0]);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }

    // The caller must pass the result to PQfinish even when connecting failed, since libpq returns
    // an object then too. A host that begins with a slash is taken as a socket folder.
    PGconn* connectAdmin() const
    {
        const QByteArray host = dir.path().toLocal8Bit(), password = adminPassword.toLatin1();
        const char* keys[] = {"host", "dbname", "user", "password", "connect_timeout", nullptr};
        const char* values[] = {host.constData(), "postgres", kAdmin, password.constData(), "10", nullptr};
        return PQconnectdbParams(keys, values, 0);
    }

    // For statements that return no rows: a SELECT ends with PGRES_TUPLES_OK and would count as a
    // failure here.
    bool sql(PGconn* conn, const QByteArray& statement)
    {
        PGresult* r = PQexec(conn, statement.constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok)
            g_problem = QString::fromUtf8(PQerrorMessage(conn));
        PQclear(r);
        return ok;
    }

    // A false return may leave the folder, the watchdog or even a running server behind; shared()
    // then calls tearDown, which copes with any of these stages.
    bool setUp()
    {
        initdb = findServerProgram(QStringLiteral("initdb"));
        pgctl = findServerProgram(QStringLiteral("pg_ctl"));
        if (initdb.isEmpty() || pgctl.isEmpty()) {
            g_problem = QStringLiteral("the PostgreSQL server programs initdb and pg_ctl were not found (install the "
                                       "Debian package \"postgresql\", or set ORVEXA_PG_BINDIR)");
            return false;
        }
        if (!dir.isValid()) {
            g_problem = QStringLiteral("no temporary folder for the cluster");
            return false;
        }
        // initdb and the server refuse to run as root, so a root process runs them as another
        // account.
        if (::geteuid() == 0) {
            runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"),
                                                     {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                      QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
            const passwd* pw = ::getpwnam("postgres");
            if (!pw)
                pw = ::getpwnam("nobody");
            if (runuser.isEmpty() || !pw) {
                g_problem = QStringLiteral("running as root, the cluster needs runuser and the account \"postgres\" "
                                           "or \"nobody\"");
                return false;
            }
            // The name is copied because getpwnam returns static memory that a later lookup may
            // overwrite; the ids are looked up again below for the same reason.
            account = QString::fromLocal8Bit(pw->pw_name);
            // QTemporaryDir makes a folder that only its owner can enter, so the account must own
            // it before initdb can create anything there.
            if (::chown(QFile::encodeName(dir.path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
                g_problem = QStringLiteral("the cluster folder cannot be handed to %1").arg(account);
                return false;
            }
        }
        adminPassword = randomSecret();
        ownerPassword = randomSecret();
        const QString pwfile = dir.path() + QStringLiteral("/pwfile");
        {
            // The block closes the file, and so writes it out, before initdb reads the password
            // from it.
            QFile f(pwfile);
            if (!f.open(QIODevice::WriteOnly) || f.write(adminPassword.toLatin1() + '\n') < 0) {
                g_problem = QStringLiteral("the password file of the cluster cannot be written");
                return false;
            }
        }
        if (!runuser.isEmpty()) {
            const passwd* pw = ::getpwnam(account.toLocal8Bit().constData());
            if (::chown(QFile::encodeName(pwfile).constData(), pw->pw_uid, pw->pw_gid) != 0)
                return false;
        }
        // Started before initdb, so that a process killed during the rest of the set-up does not
        // leave its folder behind.
        startWatchdog();
        QString output;
        // scram-sha-256 asks for a password on the local socket as well. The C locale sorts by
        // bytes, so the order of texts does not depend on the machine's language.
        if (!runServerProgram(initdb,
                              {QStringLiteral("-D"), data(), QStringLiteral("-U"), QString::fromLatin1(kAdmin),
                               QStringLiteral("--pwfile=") + pwfile, QStringLiteral("-A"), QStringLiteral("scram-sha-256"),
                               QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                               QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")},
                              &output)) {
            g_problem = QStringLiteral("initdb failed: %1").arg(output.trimmed());
            return false;
        }
        // initdb has stored the password in the cluster by now, so the plain copy is no longer
        // needed.
        QFile::remove(pwfile);
        if (!runServerProgram(pgctl, startArguments(), &output)) {
            g_problem = QStringLiteral("pg_ctl start failed: %1").arg(output.trimmed());
            return false;
        }
        PGconn* conn = connectAdmin();
        // The role is created only over a working connection. A failed statement has its message
        // stored by sql(), a failed connection just below, before PQfinish frees the text.
        const bool ok = PQstatus(conn) == CONNECTION_OK &&
                        sql(conn, "CREATE ROLE " + QByteArray(kOwner) + " LOGIN PASSWORD " + quoteLiteral(conn, ownerPassword));
        if (PQstatus(conn) != CONNECTION_OK)
            g_problem = QString::fromUtf8(PQerrorMessage(conn));
        PQfinish(conn);
        return ok;
    }

    // Also runs after a set-up that broke off, hence the check that there is a data folder to
    // stop. An immediate stop skips the clean shutdown, as the data is deleted next. The pipe is
    // closed last; earlier, the watchdog would stop and delete the same cluster at the same time.
    void tearDown()
    {
        if (!pgctl.isEmpty() && QFileInfo::exists(data()))
            runServerProgram(pgctl, {QStringLiteral("-D"), data(), QStringLiteral("-m"), QStringLiteral("immediate"),
                                     QStringLiteral("stop")});
        dir.remove();
        if (watchdogPipe >= 0)
            ::close(watchdogPipe); // the watchdog finds nothing left to do
    }
};

PostgresCluster::PostgresCluster(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

PostgresCluster::~PostgresCluster()
{
    d->tearDown();
}

PostgresCluster* PostgresCluster::shared()
{
    // The static is initialised once, even with several threads calling. A failure is kept as
    // well: later calls return null without trying again.
    static std::unique_ptr<PostgresCluster> cluster = []() -> std::unique_ptr<PostgresCluster> {
        auto impl = std::make_unique<Impl>();
        if (!impl->setUp()) {
            impl->tearDown();
            return nullptr;
        }
        return std::unique_ptr<PostgresCluster>(new PostgresCluster(std::move(impl)));
    }();
    return cluster.get();
}

QString PostgresCluster::problem()
{
    return g_problem;
}

QString PostgresCluster::socketFolder() const
{
    return d->dir.path();
}

QString PostgresCluster::user() const
{
    return QString::fromLatin1(kOwner);
}

QString PostgresCluster::password() const
{
    return d->ownerPassword;
}

QString PostgresCluster::createDatabase()
{
    // The number goes up before the attempt, so a name is not used twice even after a failure:
    // test_1, test_2 and so on. It contains only letters, digits and an underscore and needs no
    // quoting.
    const QString name = QStringLiteral("test_%1").arg(++d->databases);
    PGconn* conn = d->connectAdmin();
    const bool ok = PQstatus(conn) == CONNECTION_OK &&
                    d->sql(conn, "CREATE DATABASE " + name.toLatin1() + " OWNER " + QByteArray(kOwner));
    PQfinish(conn);
    return ok ? name : QString();
}

// A fast stop disconnects the clients, rolls back their open transactions and shuts down cleanly.
// The data folder stays, so start() brings the same databases back.
bool PostgresCluster::stop()
{
    return d->runServerProgram(d->pgctl, {QStringLiteral("-D"), d->data(), QStringLiteral("-m"),
                                          QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
}

bool PostgresCluster::start()
{
    // The same arguments give the same socket folder and port, so connection settings handed out
    // earlier still hold after a restart.
    return d->runServerProgram(d->pgctl, d->startArguments());
}

} // namespace Testing
