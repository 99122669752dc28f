// Creating the security database: defaults, rights rows, progress, encryption and the file's
// safe replacement.
#include "Testing/StorageHelpers.h"
#include "SecurityTestSupport.h"

#include "Security/SecurityStore/CreateDatabase.h"
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SecurityStore/Schema.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gmock/gmock.h>
#include <sys/stat.h>

using namespace Security;
using namespace SecurityTest;
using ::testing::ElementsAre;

namespace {

// Creates databases with CreateSecurityDatabase and checks what comes out: default rows, rights
// rows, progress counts, encryption, and what happens to a file already there or after a failure.
// A test first sets up securityKey() and fake secure objects where it needs them, since creation
// reads both, then creates the file at dbPath() and in most cases reopens it through openDatabase
// to read the rows back. RecordingProgress only counts, so a test can compare the announced range
// with the steps taken.
class RecordingProgress final : public CreationProgress {
public:
    void setRange(int lower, int upper) override
    {
        this->lower = lower;
        this->upper = upper;
        ++ranges;
    }
    void step() override { ++steps; }
    int lower = -1, upper = -1, ranges = 0, steps = 0;
};

// Finds the key by itself in the file beside the database and throws DatabaseError when that key
// is missing or belongs to another database.
std::unique_ptr<SqlDatabase> openDatabase(const QString& path)
{
    return openSecurityDatabase(path);
}

using Testing::fileBytes;

class CreateDatabaseTest : public SecurityDbTest {};

TEST_F(CreateDatabaseTest, NewFileHoldsDefaultGroupsUserAndARowPerGroupForEveryToken)
{
    // The two fakes differ in ids and in the state of their tokens: ids from 1 with FALSE, ids
    // from 10 with TRUE. The mix is what lets the counts below show that the state is ignored.
    RegisteredFake a(testClsid(1), QStringLiteral("Spectrum"), makeTokens(3, 1, FALSE));
    RegisteredFake b(testClsid(2), QStringLiteral("Kinetics"), makeTokens(5, 10, TRUE));
    RecordingProgress progress;
    ASSERT_EQ(CreateSecurityDatabase(dbPath(), securityKey(), {}, &progress), CreateResult::Created);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(progress.ranges, 1);
    EXPECT_EQ(progress.lower, 0);
    // Two steps for each listed sub-key plus four fixed ones: 2 * 2 + 4 = 8.
    EXPECT_EQ(progress.upper, 8);
    EXPECT_EQ(progress.steps, 8);

    auto db = openDatabase(dbPath());
    const QList<GroupRecord> groups = allGroups(*db);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].id, 1);
    EXPECT_EQ(groups[0].name, QStringLiteral("Administrator"));
    EXPECT_EQ(groups[0].description, QStringLiteral("ｼｽﾃﾑ管理者"));
    EXPECT_EQ(groups[0].flags, 257);
    EXPECT_EQ(groups[1].id, 2);
    EXPECT_EQ(groups[1].name, QStringLiteral("Guest"));
    EXPECT_EQ(groups[1].flags, 256);

    const QList<UserRecord> users = allUsers(*db);
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].userName, QStringLiteral("Administrator"));
    EXPECT_EQ(users[0].fullName, QStringLiteral("既定の管理者用ｱｶｳﾝﾄ"));
    EXPECT_EQ(users[0].groupId, 1);
    EXPECT_FALSE(users[0].isDeleted);
    EXPECT_FALSE(users[0].password.contains(QStringLiteral("Quorlind")));
    // Goes through VerifyStoredPassword because the stored text is not the password itself; the
    // next try differs only in the case of its first letter and must fail.
    EXPECT_TRUE(VerifyStoredPassword(users[0].password, QStringLiteral("Quorlind")));
    EXPECT_FALSE(VerifyStoredPassword(users[0].password, QStringLiteral("quorlind")));

    const QList<TokenRecord> tokens = allTokens(*db);
    // Eight tokens (3 + 5) times two groups.
    ASSERT_EQ(tokens.size(), 16);
    int enabled1 = 0, disabled2 = 0;
    for (const TokenRecord& t : tokens) {
        if (t.groupId == 1 && t.enabled)
            ++enabled1;
        if (t.groupId == 2 && !t.enabled)
            ++disabled2;
    }
    EXPECT_EQ(enabled1, 8); // the objects' own states do not count
    EXPECT_EQ(disabled2, 8);
    // Rows carry the class id in registry form, the object's name, the token's name and id.
    EXPECT_EQ(tokens[0].classId, StringFromGUID(testClsid(1)));
    EXPECT_EQ(tokens[0].dataTypeName, QStringLiteral("Spectrum"));
    EXPECT_EQ(tokens[0].tokenName, QStringLiteral("Right 1"));
    EXPECT_EQ(tokens[0].rightId, 1);
    EXPECT_EQ(tokens[3].classId, StringFromGUID(testClsid(2)));
    EXPECT_EQ(tokens[3].rightId, 10);
}

TEST_F(CreateDatabaseTest, WithoutSecureObjectsKeyTheRangeIsZeroToFourAndNoTokenRowsAreWritten)
{
    RecordingProgress progress;
    ASSERT_EQ(CreateSecurityDatabase(dbPath(), securityKey(), {}, &progress), CreateResult::Created);
    EXPECT_EQ(progress.upper, 4);
    EXPECT_EQ(progress.steps, 4);
    auto db = openDatabase(dbPath());
    EXPECT_EQ(allGroups(*db).size(), 2);
    EXPECT_EQ(allUsers(*db).size(), 1);
    EXPECT_TRUE(allTokens(*db).isEmpty());
}

TEST_F(CreateDatabaseTest, SubKeysThatGiveNoRowsAreSkippedSilently)
{
    // Six sub-keys in all, and only Good may yield rows: this one is no class id, the next names
    // no creatable object, then come one without a name, one without tokens, Good itself, and the
    // Ext parent, whose object is not looked at on this level.
    listSecureObject(QStringLiteral("not a class id"));
    listSecureObject(StringFromGUID(testClsid(9))); // listed, not creatable
    RegisteredFake nameless(testClsid(3), QStringLiteral("x"), makeTokens(2));
    nameless.spec->giveName = false;
    RegisteredFake empty(testClsid(4), QStringLiteral("Empty"), {});
    RegisteredFake good(testClsid(5), QStringLiteral("Good"), makeTokens(2));
    RegisteredFake elsewhere(testClsid(6), QStringLiteral("Other parent"), makeTokens(4), true,
                             QStringLiteral("Ext"));
    RecordingProgress progress;
    ASSERT_EQ(CreateSecurityDatabase(dbPath(), securityKey(), {}, &progress), CreateResult::Created);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(progress.upper, 2 * 6 + 4); // every sub-key counts, the parent group too
    // Empty and Good have names, so they take two steps each: 8 of the announced 16. The progress
    // may thus stop short of its end.
    EXPECT_EQ(progress.steps, 4 + 2 * 2); // named objects only
    auto db = openDatabase(dbPath());
    const QList<TokenRecord> tokens = allTokens(*db);
    ASSERT_EQ(tokens.size(), 4);
    for (const TokenRecord& t : tokens)
        EXPECT_EQ(t.dataTypeName, QStringLiteral("Good"));
}

TEST_F(CreateDatabaseTest, ParentGroupNamesTheSubKeyToList)
{
    RegisteredFake top(testClsid(1), QStringLiteral("Top"), makeTokens(3));
    RegisteredFake ext(testClsid(2), QStringLiteral("Extension"), makeTokens(2), true,
                       QStringLiteral("Extensions"));
    RecordingProgress progress;
    // The parent is found whatever its case, and then only its own sub-keys are listed: Top is
    // left out, which gives a range of 2 * 1 + 4 = 6 and 2 * 2 token rows.
    ASSERT_EQ(CreateSecurityDatabase(dbPath(), securityKey(), QStringLiteral("extensions"), &progress),
              CreateResult::Created);
    EXPECT_EQ(progress.upper, 6);
    auto db = openDatabase(dbPath());
    EXPECT_EQ(allTokens(*db).size(), 4);
}

TEST_F(CreateDatabaseTest, LongNamesAreCutOnCharacterBoundariesAndUnterminatedTokenNamesStayInTheirRecord)
{
    const QString longName = QString(40, QChar(0x3042)); // 120 bytes of UTF-8
    // 140 bytes fill the name field with no room for a terminator; reading on past the field would
    // bring the bytes that follow into the name.
    std::vector<FakeToken> tokens{{QByteArray(140, 'n'), 1, TRUE},
                                  {QByteArray(42, 'a') + QString(30, QChar(0x3044)).toUtf8(), 2, TRUE}};
    RegisteredFake a(testClsid(1), longName, tokens);
    ASSERT_EQ(CreateSecurityDatabase(dbPath(), securityKey(), {}), CreateResult::Created);
    auto db = openDatabase(dbPath());
    const QList<TokenRecord> rows = allTokens(*db);
    ASSERT_EQ(rows.size(), 4);
    // 33 characters are 99 bytes; a 34th would end at byte 102, past the limit, and part of a
    // character must not be stored.
    EXPECT_EQ(rows[0].dataTypeName, QString(33, QChar(0x3042)));
    EXPECT_EQ(rows[0].tokenName, QString(128, QLatin1Char('n')));
    // 42 + 3 * 28 = 126 bytes: the 29th character would end at byte 129.
    EXPECT_EQ(rows[1].tokenName, QString(42, QLatin1Char('a')) + QString(28, QChar(0x3044)));
}

TEST_F(CreateDatabaseTest, DefaultAdministratorPasswordComesFromTheSetting)
{
    securityKey().setString(QStringLiteral("Default Administrator Password"),
                            QStringLiteral("Set Elsewhere"));
    ASSERT_EQ(CreateSecurityDatabase(dbPath(), securityKey(), {}), CreateResult::Created);
    auto db = openDatabase(dbPath());
    const auto admin = findUserByName(*db, QStringLiteral("ADMINISTRATOR"));
    ASSERT_TRUE(admin);
    EXPECT_TRUE(VerifyStoredPassword(admin->password, QStringLiteral("Set Elsewhere")));
    EXPECT_FALSE(VerifyStoredPassword(admin->password, QStringLiteral("Quorlind")));
}

TEST_F(CreateDatabaseTest, FileIsEncryptedAndOpensOnlyWithItsKey)
{
    RegisteredFake a(testClsid(1), QStringLiteral("Spectrum"), makeTokens(3));
    ASSERT_EQ(CreateSecurityDatabase(dbPath(), securityKey(), {}), CreateResult::Created);
    const QByteArray bytes = fileBytes(dbPath());
    // An empty or tiny file would pass the three checks below for the wrong reason.
    ASSERT_GT(bytes.size(), 1024);
    // An unencrypted SQLite file begins with this text and keeps table names and strings readable.
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains("Administrator"));
    EXPECT_FALSE(bytes.contains("Groups"));

    const QString keyFile = databaseKeyFilePath(dbPath());
    EXPECT_EQ(keyFile, dbPath() + QStringLiteral(".key"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(keyFile).constData(), &st), 0);
    // The mask drops the file type bits; what is left must let the owner read and write and give
    // group and others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const QByteArray hexKey = fileBytes(keyFile).trimmed();
    EXPECT_EQ(hexKey.size(), 64);

    // Of the right length, so it is the value that is refused and not the size.
    QByteArray wrong(32, 'w');
    EXPECT_THROW(SqlDatabase::open(dbPath(), wrong), DatabaseError);
    EXPECT_NO_THROW(openDatabase(dbPath()));

    // Another database's key does not open it; without its key file it does not open at all.
    ASSERT_EQ(CreateSecurityDatabase(dbPath(QStringLiteral("Other.sdb")), securityKey(), {}),
              CreateResult::Created);
    EXPECT_NE(fileBytes(dbPath(QStringLiteral("Other.sdb.key"))), fileBytes(keyFile));
    // QFile::copy does not overwrite, so the key has to be gone before the other one is put in its
    // place; the step between doubles as the check without a key.
    ASSERT_TRUE(QFile::remove(keyFile));
    EXPECT_THROW(openDatabase(dbPath()), DatabaseError);
    ASSERT_TRUE(QFile::copy(dbPath(QStringLiteral("Other.sdb.key")), keyFile));
    EXPECT_THROW(openDatabase(dbPath()), DatabaseError);
}

// The sqlcipher tool of the system, independent of our layer.
QString runSqlcipher(const QString& file, const QByteArray& script)
{
    QProcess p;
    p.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), file});
    if (!p.waitForStarted())
        return QStringLiteral("<not started>");
    p.write(script);
    // Ends the tool's input so that it exits; left open, the wait below would last its full 30
    // seconds.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

TEST_F(CreateDatabaseTest, SqlcipherToolReadsTheFileOnlyWithTheKey)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty())
        GTEST_SKIP() << "the sqlcipher tool is not installed";
    ASSERT_EQ(CreateSecurityDatabase(dbPath(), securityKey(), {}), CreateResult::Created);
    const QString plain = runSqlcipher(dbPath(), "SELECT count(*) FROM \"Groups\";\n");
    EXPECT_THAT(plain.toStdString(), ::testing::HasSubstr("not a database"));
    const QByteArray hexKey = fileBytes(databaseKeyFilePath(dbPath())).trimmed();
    // The x'...' form hands over the 32 bytes as they are, with no passphrase derivation, and has
    // to come before the first statement that reads the file.
    const QString keyed = runSqlcipher(
        dbPath(), "PRAGMA key = \"x'" + hexKey + "'\";\nSELECT \"Name\" FROM \"Groups\" ORDER BY \"ID\";\n");
    EXPECT_THAT(keyed.toStdString(), ::testing::HasSubstr("Administrator\nGuest"));
}

TEST_F(CreateDatabaseTest, AnExistingDatabaseIsNeverDestroyed)
{
    ASSERT_EQ(CreateSecurityDatabase(dbPath(), securityKey(), {}), CreateResult::Created);
    const QByteArray before = fileBytes(dbPath());
    const QByteArray keyBefore = fileBytes(dbPath() + QStringLiteral(".key"));
    RecordingProgress progress;
    EXPECT_EQ(CreateSecurityDatabase(dbPath(), securityKey(), {}, &progress), CreateResult::AlreadyExists);
    EXPECT_EQ(fileBytes(dbPath()), before);
    EXPECT_EQ(fileBytes(dbPath() + QStringLiteral(".key")), keyBefore);
    EXPECT_EQ(QDir(env().homeDir()).entryList(QDir::Files).size(), 2);

    // Replacing keeps the old file and its key under a new name, still readable.
    {
        // The third group marks the old file. The block closes the connection before the bytes are
        // read and the file is moved.
        auto old = openDatabase(dbPath());
        CTruncatingRecordSet groups(*old, groupsTable());
        groups.AddNew();
        groups.SetFieldValue("Name", QStringLiteral("Chemists"));
        groups.Update();
    }
    const QByteArray changed = fileBytes(dbPath());
    ASSERT_EQ(CreateSecurityDatabase(dbPath(), securityKey(), {}, nullptr, {.replaceExisting = true}),
              CreateResult::Created);
    EXPECT_EQ(allGroups(*openDatabase(dbPath())).size(), 2);
    // The pattern ends in .sdb, so the key file kept beside the old database does not count.
    const QStringList aside =
        QDir(env().homeDir()).entryList({QStringLiteral("Orvexa-replaced-*.sdb")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    const QString oldPath = QDir(env().homeDir()).absoluteFilePath(aside[0]);
    EXPECT_EQ(fileBytes(oldPath), changed);
    // The key moves under the matching name, because openDatabase looks for it at the path plus
    // .key.
    EXPECT_EQ(fileBytes(oldPath + QStringLiteral(".key")), keyBefore);
    EXPECT_EQ(allGroups(*openDatabase(oldPath)).size(), 3);
}

TEST_F(CreateDatabaseTest, ADamagedFileIsReplacedOnRequestAndKeptAside)
{
    {
        QFile f(dbPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("damaged, not a database");
    }
    // A file at the path counts as existing even when it is no database; only the explicit request
    // below replaces it.
    EXPECT_EQ(CreateSecurityDatabase(dbPath(), securityKey(), {}), CreateResult::AlreadyExists);
    ASSERT_EQ(CreateSecurityDatabase(dbPath(), securityKey(), {}, nullptr, {.replaceExisting = true}),
              CreateResult::Created);
    EXPECT_EQ(allUsers(*openDatabase(dbPath())).size(), 1);
    // Open at the end, unlike the pattern in the test above, so a stray key file would be counted
    // too.
    const QStringList aside =
        QDir(env().homeDir()).entryList({QStringLiteral("Orvexa-replaced-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1); // there was no key file to keep
    EXPECT_EQ(fileBytes(QDir(env().homeDir()).absoluteFilePath(aside[0])),
              QByteArray("damaged, not a database"));
}

TEST_F(CreateDatabaseTest, FailuresShowTheirMessageAndLeaveNothingBehind)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        UINT message;
    };
    // Creatable but not yet listed: the loop wipes the key before each case, so the second case
    // lists it itself and the first does not meet it.
    RegisteredFake failing(testClsid(1), QStringLiteral("Failing"), makeTokens(2), false);
    failing.spec->throwInGetRights = true;
    const Case cases[] = {
        {"key file in a missing folder",
         [] {
             securityKey().setString(QString::fromLatin1(kKeyFileSetting),
                                     QStringLiteral("no/such/folder/k"));
         },
         IDS_CREATE_DATABASE_FAILED},
        {"an object fails while its rows are written", [] { listSecureObject(StringFromGUID(testClsid(1))); },
         IDS_ADD_OBJECTS_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the bad key file path of the first case would make the second fail too
        // early, with the wrong message.
        securityKey().deleteTree();
        messages.clear();
        c.arrange();
        EXPECT_EQ(CreateSecurityDatabase(dbPath(), securityKey(), {}), CreateResult::Failed);
        EXPECT_THAT(messages.ids(), ElementsAre(c.message));
        // Hidden files are included, so a temporary file with a leading dot would be found as
        // well.
        EXPECT_TRUE(QDir(env().homeDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    EXPECT_EQ(messages.messages().last().text,
              QStringLiteral(
                  "ｾｷｭﾘﾃｨ ﾃﾞｰﾀﾍﾞｰｽへｵﾌﾞｼﾞｪｸﾄを追加中にｴﾗｰが発生しました。\nﾃﾞｰﾀﾍﾞｰｽの作成に失敗しました。"));
}

} // namespace
