// The user-name rule, the escaping of control characters, the dummy check of unknown names and the
// working copy that an edit holds instead of a lock on the file.
#include "Security/SqlCipher/KeyFile.h"
#include "Security/SqlCipher/PasswordHash.h"
#include "Security/SqlCipher/SqlDatabase.h"
#include "Security/SqlCipher/UserName.h"
#include "Security/SqlCipher/WorkingCopy.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sodium.h>

using namespace Security;

namespace {

TEST(UserName, OnlyNamesBothTablesHoldWholeAndShowAsTheyArePass)
{
    // The limit counts UTF-8 bytes, not characters: U+540D takes three bytes, so 33 of them make
    // 99 and pass, while 34 make 102 and fail although the string is only 34 units long. U+2065
    // lies just below the refused U+2066 and pins the lower edge of that range.
    struct Case {
        const char* what;
        QString name;
        UserNameFault fault;
    } const cases[] = {
        {"plain", QStringLiteral("tanaka"), UserNameFault::None},
        {"inner space, accents", QStringLiteral("José María"), UserNameFault::None},
        {"100 bytes", QString(100, QLatin1Char('a')), UserNameFault::None},
        {"101 bytes", QString(101, QLatin1Char('a')), UserNameFault::TooLong},
        {"33 three-byte characters (99 bytes)", QString(33, QChar(0x540D)), UserNameFault::None},
        {"34 three-byte characters (102 bytes)", QString(34, QChar(0x540D)), UserNameFault::TooLong},
        {"10,000 characters", QString(10000, QLatin1Char('x')), UserNameFault::TooLong},
        {"empty", QString(), UserNameFault::Empty},
        {"trailing space", QStringLiteral("tanaka "), UserNameFault::OuterSpace},
        {"leading space", QStringLiteral(" tanaka"), UserNameFault::OuterSpace},
        {"trailing no-break space", QStringLiteral("tanaka\u00A0"), UserNameFault::OuterSpace},
        {"tab", QStringLiteral("ta\tnaka"), UserNameFault::ControlCharacter},
        {"line break", QStringLiteral("ta\nnaka"), UserNameFault::ControlCharacter},
        {"NUL", QString(QStringLiteral("ta")) + QChar(0) + QStringLiteral("naka"),
         UserNameFault::ControlCharacter},
        {"U+202A", QStringLiteral("a\u202Ab"), UserNameFault::DirectionOverride},
        {"U+202E", QStringLiteral("admin\u202Enimda"), UserNameFault::DirectionOverride},
        {"U+2066", QStringLiteral("a\u2066b"), UserNameFault::DirectionOverride},
        {"U+2069", QStringLiteral("a\u2069b"), UserNameFault::DirectionOverride},
        {"U+2065 (not a direction character)", QStringLiteral("a\u2065b"), UserNameFault::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(checkUserName(c.name), c.fault);
        // The text is empty exactly when there is no fault, so a caller can tell acceptance from
        // the text alone.
        EXPECT_EQ(userNameFaultText(c.fault, c.name).isEmpty(), c.fault == UserNameFault::None);
        // The text never carries the character that is refused.
        const QString text = userNameFaultText(c.fault, c.name);
        // The text is built with the refused name at hand and may quote it, so each unit of it is
        // checked; the category Other_Control covers the tab, line break and NUL rows.
        for (const QChar ch : text)
            EXPECT_FALSE(ch.category() == QChar::Other_Control ||
                         (ch.unicode() >= 0x202A && ch.unicode() <= 0x202E));
    }
}

TEST(UserName, ControlAndDirectionCharactersAreShownEscaped)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("plain text, 日本語"), QStringLiteral("plain text, 日本語")},
        {QStringLiteral("two\r\nlines"), QStringLiteral("two\\r\\nlines")},
        {QStringLiteral("a\tb"), QStringLiteral("a\\tb")},
        {QStringLiteral("evil\u202Etxt.exe"), QStringLiteral("evil\\u+202Etxt.exe")},
        {QStringLiteral("bell\a"), QStringLiteral("bell\\u+0007")},
        {QStringLiteral("C:\\data\\run.spc"), QStringLiteral("C:\\data\\run.spc")}, // backslashes as they are
    };
    for (const auto& [raw, shown] : cases)
        EXPECT_EQ(escapeControlCharacters(raw), shown) << raw.toStdString();
}

TEST(StoredPassword, AnUnknownNameIsCheckedAgainstAHashOfTheSameCost)
{
    // libsodium's minimum cost keeps the hashing in this test quick.
    setPasswordHashLimitsForTests(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
    EXPECT_FALSE(VerifyAgainstNoUser(QStringLiteral("no such user")));
    EXPECT_FALSE(VerifyAgainstNoUser(QString()));
    // EXPECT_FALSE does not leave the test when it fails, so this call is reached either way and
    // the minimum limits do not stay set for later tests.
    setPasswordHashLimitsForTests(0, 0);
}

// GoogleTest builds a new fixture object for each test, so each has its own temporary folder, key
// and database, and no test sees another's rows.
class WorkingCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = QDir(dir.path()).absoluteFilePath(QStringLiteral("store.db"));
        key = generateDatabaseKey();
        auto db = SqlDatabase::create(path, key);
        // The rows get IDs in order: ann 1 to dee 4, and the log rows 1 and 2. The tests sort by
        // these IDs. The unique NOCASE index makes 'BOB' collide with 'bob'.
        db->exec(R"(CREATE TABLE "Users" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT,
                    "Name" TEXT COLLATE NOCASE, "Group" INTEGER);
                    CREATE UNIQUE INDEX "Name" ON "Users" ("Name" COLLATE NOCASE);
                    CREATE TABLE "Log" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, "Text" TEXT);
                    INSERT INTO "Users" ("Name", "Group") VALUES ('ann', 1), ('bob', 2), ('cy', 2), ('dee', 2);
                    INSERT INTO "Log" ("Text") VALUES ('old 1'), ('old 2');)");
    }
    // Reads the first column of the result through a fresh connection to the file, so it shows
    // what the file holds and never the uncommitted edits of a working copy.
    QStringList column(const char* sql)
    {
        auto db = SqlDatabase::open(path, key);
        QStringList out;
        SqlStatement rows(*db, sql);
        while (rows.next())
            out << rows.textValue(0);
        return out;
    }
    QTemporaryDir dir;
    QString path;
    QByteArray key;
};

TEST_F(WorkingCopyTest, TheFileStaysFreeAndOnlyTheCopysChangesAreWrittenBack)
{
    auto copy = WorkingCopy::take(path, key);
    SqlDatabase& edit = copy->database();
    // The edit's changes, in the copy only.
    edit.exec(R"(UPDATE "Users" SET "Name" = 'Ann' WHERE "Name" = 'ann')"); // letter case alone
    edit.exec(R"(UPDATE "Users" SET "Group" = 1 WHERE "Name" = 'bob')");
    edit.exec(R"(DELETE FROM "Users" WHERE "Name" = 'cy')");
    edit.exec(R"(INSERT INTO "Users" ("Name", "Group") VALUES ('eve', 2))");
    edit.exec(R"(DELETE FROM "Log" WHERE "Text" = 'old 1')");
    edit.exec(R"(INSERT INTO "Log" ("Text") VALUES ('edit 1'), ('edit 2'))");
    // The name differs from 'bob' in case alone, which the NOCASE index treats as a duplicate. The
    // refused row must not turn up after the commit either.
    EXPECT_THROW(edit.exec(R"(INSERT INTO "Users" ("Name") VALUES ('BOB'))"),
                 DatabaseError); // the copy keeps its indexes

    // Meanwhile another program writes at once, without waiting: nothing holds the file.
    {
        auto other = SqlDatabase::open(path, key);
        // With no busy timeout, a lock on the file would make the writes below fail at once
        // instead of being waited out.
        other->setBusyTimeout(0);
        other->exec(R"(INSERT INTO "Log" ("Text") VALUES ('other 1'), ('other 2'))");
        other->exec(R"(UPDATE "Users" SET "Group" = 5 WHERE "Name" = 'dee')");
    }
    EXPECT_EQ(column(R"(SELECT "Name" FROM "Users" ORDER BY "ID")"),
              QStringList({QStringLiteral("ann"), QStringLiteral("bob"), QStringLiteral("cy"),
                           QStringLiteral("dee")}));

    // Commit merges instead of replacing the file: dee keeps the other program's group 5, since
    // the edit never touched that row. 'Ann' must arrive although NOCASE calls it equal to 'ann'.
    // The other program's log rows already hold IDs 3 and 4, so the edit's rows in the table named
    // here must get higher ones.
    copy->commit({QStringLiteral("Log")});
    EXPECT_EQ(column(R"(SELECT "Name" || ':' || "Group" FROM "Users" ORDER BY "ID")"),
              QStringList({QStringLiteral("Ann:1"), QStringLiteral("bob:1"), QStringLiteral("dee:5"),
                           QStringLiteral("eve:2")}));
    // The log keeps the other program's rows and gets the edit's after them.
    EXPECT_EQ(column(R"(SELECT "Text" FROM "Log" ORDER BY "ID")"),
              QStringList({QStringLiteral("old 2"), QStringLiteral("other 1"), QStringLiteral("other 2"),
                           QStringLiteral("edit 1"), QStringLiteral("edit 2")}));
    EXPECT_THROW(copy->commit({QStringLiteral("Log")}), DatabaseError); // spent
}

TEST_F(WorkingCopyTest, AFailedCommitLeavesTheFileAsItWasAndCanBeTriedAgain)
{
    auto copy = WorkingCopy::take(path, key);
    copy->database().exec(R"(INSERT INTO "Log" ("Text") VALUES ('edit'))");
    // The added rows can be read before the commit; in each, value 0 is the ID and value 1 the
    // text.
    EXPECT_EQ(copy->addedRows(QStringLiteral("Log")).size(), 1);
    EXPECT_EQ(copy->addedRows(QStringLiteral("Log")).value(0).value(1).toString(), QStringLiteral("edit"));
    auto holder = SqlDatabase::open(path, key);
    // BEGIN IMMEDIATE takes SQLite's write lock at once without changing anything, so the commit
    // below finds the file locked.
    holder->exec("BEGIN IMMEDIATE");
    // A short timeout lets the blocked commit give up soon.
    copy->database().setBusyTimeout(50);
    EXPECT_THROW(copy->commit({QStringLiteral("Log")}), DatabaseError);
    // Releases the write lock, without which the second commit would fail as well.
    holder->exec("COMMIT");
    EXPECT_EQ(column(R"(SELECT "Text" FROM "Log" ORDER BY "ID")"),
              QStringList({QStringLiteral("old 1"), QStringLiteral("old 2")}));
    // The failed attempt did not spend the copy, unlike a successful commit, and its row arrives
    // exactly once.
    copy->commit({QStringLiteral("Log")});
    EXPECT_EQ(column(R"(SELECT "Text" FROM "Log" ORDER BY "ID")"),
              QStringList({QStringLiteral("old 1"), QStringLiteral("old 2"), QStringLiteral("edit")}));
}

TEST_F(WorkingCopyTest, AWrongKeyTakesNoCopy)
{
    QByteArray other = key;
    // Flipping one bit keeps the key's length, so the refusal comes from its content. Writing to
    // the QByteArray detaches it and leaves the fixture's key unchanged.
    other[0] = char(other[0] ^ 1);
    EXPECT_THROW(WorkingCopy::take(path, other), DatabaseError);
}

} // namespace
