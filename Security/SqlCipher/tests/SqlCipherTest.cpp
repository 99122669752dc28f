// Encrypted database files, key files and password hashes, apart from any database built on them.
#include "Platform/Base/MachineData.h"
#include "Security/SqlCipher/KeyFile.h"
#include "Security/SqlCipher/PasswordHash.h"
#include "Security/SqlCipher/SqlDatabase.h"
#include "Testing/Wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <sodium.h>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

using namespace Security;

namespace {

class SqlCipherTest : public ::testing::Test {
protected:
    QString tempPath(const QString& name) const { return QDir(dir.path()).absoluteFilePath(name); }
    QTemporaryDir dir;
};

TEST_F(SqlCipherTest, FileOpensOnlyWithItsKeyAndIsNeverCreatedOverAnotherFile)
{
    const QString db = tempPath(QStringLiteral("a.db"));
    const QByteArray key = generateDatabaseKey();
    {
        auto created = SqlDatabase::create(db, key);
        created->exec("CREATE TABLE t (v TEXT)");
        created->prepare("INSERT INTO t (v) VALUES (?)").bindText(1, QStringLiteral("secret row")).run();
    }
    QFile raw(db);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("secret row")); // encrypted on disk
    EXPECT_NO_THROW(SqlDatabase::open(db, key));

    QByteArray other = key;
    other[0] = char(other[0] ^ 1);
    struct Case {
        const char* what;
        QString path;
        QByteArray key;
    } const refused[] = {
        {"wrong key", db, other},
        {"missing file", tempPath(QStringLiteral("none.db")), key},
        {"short key", db, key.left(8)},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(SqlDatabase::open(c.path, c.key), DatabaseError);
    }
    EXPECT_THROW(SqlDatabase::create(db, key), DatabaseError);
    EXPECT_NO_THROW(SqlDatabase::open(db, key)); // the refused create left the file alone
}

TEST_F(SqlCipherTest, BoundValuesRoundTripAndUncommittedWorkIsRolledBack)
{
    auto db = SqlDatabase::create(tempPath(QStringLiteral("b.db")), generateDatabaseKey());
    db->exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT, n INTEGER)");
    const QString hostile = QStringLiteral("a'; DROP TABLE t; -- \\ \" ;");
    db->prepare("INSERT INTO t (v, n) VALUES (?, ?)").bindText(1, hostile).bindInt(2, 1LL << 40).run();
    const qint64 id = db->lastInsertId();
    {
        SqlTransaction t(*db);
        db->prepare("INSERT INTO t (v) VALUES ('gone')").run();
    }
    auto q = db->prepare("SELECT id, v, n FROM t");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.intValue(0), id);
    EXPECT_EQ(q.textValue(1), hostile);
    EXPECT_EQ(q.value(2), QVariant(qint64(1) << 40));
    EXPECT_FALSE(q.next());
}

TEST_F(SqlCipherTest, OpenWithKeyFileNeedsTheRightUsableKeyFile)
{
    const QString db = tempPath(QStringLiteral("c.db"));
    const QByteArray key = generateDatabaseKey();
    SqlDatabase::create(db, key)->exec("CREATE TABLE t (v TEXT)");
    ASSERT_TRUE(writeNewKeyFile(db + QStringLiteral(".key"), key));
    ASSERT_TRUE(writeNewKeyFile(tempPath(QStringLiteral("other.key")), generateDatabaseKey()));
    EXPECT_NO_THROW(openWithKeyFile(db, db + QStringLiteral(".key")));
    EXPECT_THROW(openWithKeyFile(db, tempPath(QStringLiteral("other.key"))), DatabaseError);
    EXPECT_THROW(openWithKeyFile(db, tempPath(QStringLiteral("missing.key"))), DatabaseError);
}

TEST_F(SqlCipherTest, NewKeyFilesAreOwnerOnlyAndNeverOverwritten)
{
    const QString path = tempPath(QStringLiteral("a.key"));
    const QByteArray key = generateDatabaseKey();
    ASSERT_EQ(key.size(), kDatabaseKeyBytes);
    EXPECT_NE(key, generateDatabaseKey());
    ::umask(0);
    ASSERT_TRUE(writeNewKeyFile(path, key));
    ::umask(022);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(writeNewKeyFile(path, generateDatabaseKey()));
    QByteArray read;
    ASSERT_TRUE(readDatabaseKey(path, read));
    EXPECT_EQ(read, key);

    for (const QByteArray& bad : {QByteArray("short"), QByteArray(64, 'g'), QByteArray()}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bad);
        f.close();
        EXPECT_FALSE(readDatabaseKey(path, read));
    }
    EXPECT_FALSE(readDatabaseKey(path + QStringLiteral(".missing"), read));
}

TEST_F(SqlCipherTest, FilesTooShortForADatabaseAreDamagedNeverEmpty)
{
    const QByteArray key = generateDatabaseKey();
    for (const QByteArray& content : {QByteArray(), QByteArray("x"), QByteArray(511, '\0')}) {
        const QString db = tempPath(QStringLiteral("short%1.db").arg(content.size()));
        QFile f(db);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        try {
            SqlDatabase::open(db, key);
            ADD_FAILURE() << content.size() << " bytes opened";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.code(), SQLITE_NOTADB);
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(db)) << e.what();
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), content); // left as it was
    }
}

TEST_F(SqlCipherTest, OnlyAPrivateRegularKeyFileOfTheUserIsUsed)
{
    const QString good = tempPath(QStringLiteral("good.key"));
    ASSERT_TRUE(writeNewKeyFile(good, generateDatabaseKey()));
    auto copyWithMode = [&](const QString& name, mode_t mode) {
        const QString p = tempPath(name);
        QFile::copy(good, p);
        ::chmod(QFile::encodeName(p).constData(), mode);
        return p;
    };
    struct Case {
        const char* name;
        std::function<QString()> make; // the key file's path
        const char* why;
    };
    const Case cases[] = {
        {"symbolic link",
         [&] {
             const QString link = tempPath(QStringLiteral("link.key"));
             QFile::link(good, link);
             return link;
         },
         "symbolic link"},
        {"pipe",
         [&] {
             const QString fifo = tempPath(QStringLiteral("fifo.key"));
             ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
             return fifo;
         },
         "not a regular file"},
        {"folder",
         [&] {
             QDir(dir.path()).mkdir(QStringLiteral("folder.key"));
             ::chmod(QFile::encodeName(tempPath(QStringLiteral("folder.key"))).constData(), 0700);
             return tempPath(QStringLiteral("folder.key"));
         },
         "not a regular file"},
        {"group may read", [&] { return copyWithMode(QStringLiteral("group.key"), 0640); }, "permissions 0640"},
        {"others may write", [&] { return copyWithMode(QStringLiteral("others.key"), 0602); }, "permissions 0602"},
        {"missing", [&] { return tempPath(QStringLiteral("missing.key")); }, "missing"},
    };
    QByteArray key;
    ASSERT_TRUE(readDatabaseKey(good, key));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.make();
        QString problem;
        QByteArray read;
        EXPECT_FALSE(readDatabaseKey(path, read, &problem));
        EXPECT_TRUE(read.isEmpty());
        EXPECT_TRUE(problem.contains(path)) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QLatin1String(c.why))) << problem.toStdString();
        try {
            openWithKeyFile(tempPath(QStringLiteral("any.db")), path);
            ADD_FAILURE() << "opened";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), problem);
        }
    }
    if (::geteuid() == 0) { // only root can give a file away
        const QString foreign = tempPath(QStringLiteral("foreign.key"));
        QFile::copy(good, foreign);
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        QString problem;
        EXPECT_FALSE(readDatabaseKey(foreign, key, &problem));
        EXPECT_TRUE(problem.contains(QLatin1String("another user"))) << problem.toStdString();
    }
}

// The key of a database the laboratory shares: root's or the user's, its group the machine's
// Orvexa group may read it, nobody else, and only its owner write it.
TEST_F(SqlCipherTest, TheLaboratorysGroupMayReadAKeyFileAndNobodyElse)
{
    const struct group* lab = ::getgrnam(Platform::kMachineGroup);
    if (::geteuid() != 0 || !lab)
        GTEST_SKIP() << "needs root and the group " << Platform::kMachineGroup;
    const QString good = tempPath(QStringLiteral("good.key"));
    ASSERT_TRUE(writeNewKeyFile(good, generateDatabaseKey()));
    struct Case {
        mode_t mode;
        bool labGroup;
        bool usable;
    };
    const Case cases[] = {
        {0640, true, true},  {0600, true, true},   {0660, true, false},
        {0644, true, false}, {0640, false, false}, {0440, true, true},
    };
    for (const Case& c : cases) {
        const QString path = tempPath(QStringLiteral("lab-%1-%2.key").arg(c.mode, 0, 8).arg(c.labGroup));
        ASSERT_TRUE(QFile::copy(good, path));
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 0, c.labGroup ? lab->gr_gid : 65534), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        QByteArray key;
        QString problem;
        EXPECT_EQ(readDatabaseKey(path, key, &problem), c.usable)
            << std::oct << c.mode << " " << c.labGroup << " " << problem.toStdString();
    }
    // A new key file in a folder of the group (set-group-id, as the data folder) is the group's to read.
    const QString folder = tempPath(QStringLiteral("lab"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, lab->gr_gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 02770), 0);
    ASSERT_TRUE(writeNewKeyFile(folder + QStringLiteral("/new.key"), generateDatabaseKey()));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder + QStringLiteral("/new.key")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_gid, lab->gr_gid);
}

// True while another thread runs a statement on the connection.
bool insideAStatement(SqlDatabase& db)
{
    sqlite3_mutex* mutex = sqlite3_db_mutex(db.handle());
    if (!mutex)
        return true; // a library built without connection mutexes: nothing to watch
    if (sqlite3_mutex_try(mutex) != SQLITE_OK)
        return true;
    sqlite3_mutex_leave(mutex);
    return false;
}

TEST_F(SqlCipherTest, AWriterWaitsForAnotherConnectionsTransactionInsteadOfFailing)
{
    const QString path = tempPath(QStringLiteral("shared.db"));
    const QByteArray key = generateDatabaseKey();
    auto first = SqlDatabase::create(path, key);
    first->exec("CREATE TABLE events (v TEXT)");
    auto second = SqlDatabase::open(path, key);

    std::promise<void> started;
    std::atomic<bool> stepping{false};
    std::thread holder([&] {
        SqlTransaction t(*first);
        first->prepare("INSERT INTO events (v) VALUES ('first')").run();
        started.set_value();
        // Commits once the other connection is inside its insert (a connection holds its mutex for
        // the whole step), which cannot finish while this transaction holds the file.
        EXPECT_TRUE(Testing::waitFor([&] { return stepping.load() && insideAStatement(*second); }));
        t.commit();
    });
    started.get_future().wait();
    SqlStatement insert = second->prepare("INSERT INTO events (v) VALUES ('second')");
    stepping = true;
    // The file is locked by the other connection's open transaction right now.
    EXPECT_NO_THROW(insert.run());
    holder.join();

    auto q = second->prepare("SELECT count(*) FROM events");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.intValue(0), 2);
}

TEST(StoredPassword, IsASaltedHashCheckedByRecomputation)
{
    setPasswordHashLimitsForTests(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
    const QString a = HashStoredPassword(QStringLiteral("Geheim-Ω"));
    const QString b = HashStoredPassword(QStringLiteral("Geheim-Ω"));
    EXPECT_TRUE(a.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.contains(QStringLiteral("Geheim")));
    EXPECT_TRUE(VerifyStoredPassword(a, QStringLiteral("Geheim-Ω")));
    EXPECT_TRUE(VerifyStoredPassword(b, QStringLiteral("Geheim-Ω")));
    EXPECT_FALSE(VerifyStoredPassword(a, QStringLiteral("geheim-Ω")));
    EXPECT_FALSE(VerifyStoredPassword(a, QString()));
    EXPECT_FALSE(VerifyStoredPassword(QString(), QString()));
    EXPECT_FALSE(VerifyStoredPassword(QStringLiteral("Geheim-Ω"), QStringLiteral("Geheim-Ω")));
    EXPECT_TRUE(VerifyStoredPassword(HashStoredPassword(QString()), QString()));
    EXPECT_LT(a.toUtf8().size(), qsizetype(crypto_pwhash_STRBYTES));
    setPasswordHashLimitsForTests(0, 0);
}

TEST(StoredPassword, ProductionUsesTheInteractiveLimits)
{
    setPasswordHashLimitsForTests(0, 0);
    const QString hash = HashStoredPassword(QStringLiteral("pw"));
    EXPECT_TRUE(hash.contains(QStringLiteral("m=%1,t=%2,")
                                  .arg(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024)
                                  .arg(crypto_pwhash_OPSLIMIT_INTERACTIVE)))
        << hash.toStdString();
    EXPECT_LT(hash.toUtf8().size(), qsizetype(crypto_pwhash_STRBYTES));
}

} // namespace
