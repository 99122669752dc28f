// The layer under the store: text cutting, the record writer, name indexes and the key file setting.
#include "SecurityTestSupport.h"

#include "Security/SecurityStore/CreateDatabase.h"
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SecurityStore/Schema.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include <QFile>

#include <sys/stat.h>

using namespace Security;
using namespace SecurityTest;

namespace {

// The limit counts UTF-8 bytes, not characters, and the return value tells whether anything was
// cut. With 98 letters and a 4-byte emoji the text has 102 bytes; cutting at 100 would split the
// emoji, so it goes as a whole and 98 remain. With 96 letters the sum is exactly 100 and nothing
// is cut.
TEST(TruncateString, CutsOnCharacterBoundariesAtTheByteLimit)
{
    const QString a3 = QString(QChar(0x3042));                   // 3 bytes
    const QString emoji = QString::fromUtf8("\xF0\x9F\x94\xAC"); // 4 bytes
    struct Case {
        QString text;
        int limit;
        QString expected;
        bool cut;
    } const cases[] = {
        {QString(100, u'x'), 100, QString(100, u'x'), false},
        {QString(101, u'x'), 100, QString(100, u'x'), true},
        {a3.repeated(33) + u'x', 100, a3.repeated(33) + u'x', false}, // exactly 100 bytes
        {a3.repeated(34), 100, a3.repeated(33), true},                // 102 bytes: 99, not 100 broken
        {u'x' + a3.repeated(33) + u'y', 100, u'x' + a3.repeated(33), true},
        {QString(98, u'x') + emoji, 100, QString(98, u'x'), true},
        {QString(96, u'x') + emoji, 100, QString(96, u'x') + emoji, false},
        {QString(), 10, QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // TruncateString shortens its argument in place, so it works on a copy of the constant
        // case.
        QString text = c.text;
        EXPECT_EQ(TruncateString(text, c.limit), c.cut);
        EXPECT_EQ(text, c.expected);
        EXPECT_LE(text.toUtf8().size(), c.limit);
        // Half a character left behind would be replaced during conversion, and the text would no
        // longer equal itself after the round trip.
        EXPECT_EQ(QString::fromUtf8(text.toUtf8()), text); // valid UTF-8 round trip
    }
}

TEST(Utf8Prefix, StopsAtTheTerminatorOrTheLimitAndDropsAPartialCharacter)
{
    // The buffer is longer than the limit of 128 passed below, so reading past the limit would
    // show up as extra characters.
    char record[132];
    std::memset(record, 'Z', sizeof record);
    // Five bytes are the four letters and their terminator; the 'Z' bytes after it must not appear
    // in the result.
    std::memcpy(record, "Scan", 5);
    EXPECT_EQ(Utf8Prefix(record, 128), QStringLiteral("Scan"));
    std::memset(record, 'n', sizeof record); // no terminator anywhere
    EXPECT_EQ(Utf8Prefix(record, 128), QString(128, u'n'));
    // 126 + 3 = 129 bytes, so two of the last character's three bytes lie within the limit. They
    // are dropped and 126 letters remain.
    const QByteArray chars = QByteArray(126, 'a') + "\xE3\x81\x82"; // the character ends at byte 129
    std::memcpy(record, chars.constData(), size_t(chars.size()));
    EXPECT_EQ(Utf8Prefix(record, 128), QString(126, u'a'));
}

TEST(SecurityStoreResources, ScopeMakesTheStoresTextsCurrentForItsLifetime)
{
    QString text;
    const auto before = Platform::Resources::currentResourceHandle();
    {
        CLanguageResourceScope scope;
        ASSERT_TRUE(Platform::Resources::loadString(IDS_CREATE_DATABASE_FAILED, text));
        EXPECT_EQ(text, QStringLiteral("ｾｷｭﾘﾃｨ ﾃﾞｰﾀﾍﾞｰｽ作成中に予期せぬｴﾗｰが発生しました。"));
        {
            // A nested scope with a null handle hides the store's texts, so the lookup fails. When
            // it ends, the outer scope's handle has to be current again, not the one from before
            // both scopes.
            Platform::Resources::ResourceScope inner(nullptr);
            EXPECT_FALSE(Platform::Resources::loadString(IDS_CREATE_DATABASE_FAILED, text));
        }
        EXPECT_TRUE(Platform::Resources::loadString(IDS_CREATE_DATABASE_FAILED, text));
    }
    EXPECT_EQ(Platform::Resources::currentResourceHandle(), before);
    // No scope is open here: securityStoreString finds the text without the caller making the
    // resources current.
    EXPECT_EQ(securityStoreString(IDS_GROUP_GUEST), QStringLiteral("Guest"));
}

// Gives each test a newly created database with an open connection, holding what creation puts
// there, such as the group Guest and one user.
class DatabaseLayerTest : public SecurityDbTest {
protected:
    void SetUp() override
    {
        SecurityDbTest::SetUp();
        // A fatal failure here keeps the test body from running, so no test dereferences a null
        // db.
        ASSERT_EQ(CreateSecurityDatabase(dbPath(), securityKey(), {}), CreateResult::Created);
        db = openSecurityDatabase(dbPath());
    }
    std::unique_ptr<SqlDatabase> db;
};

TEST_F(DatabaseLayerTest, NamesAreFoundAndUniqueRegardlessOfAsciiCase)
{
    // The search ignores case but returns the name as it was stored.
    const auto guest = findGroupByName(*db, QStringLiteral("GUEST"));
    ASSERT_TRUE(guest);
    EXPECT_EQ(guest->name, QStringLiteral("Guest"));
    EXPECT_EQ(guest->id, 2);
    EXPECT_TRUE(findUserByName(*db, QStringLiteral("administrator")));
    EXPECT_FALSE(findGroupByName(*db, QStringLiteral("Guests")));

    CTruncatingRecordSet groups(*db, groupsTable());
    groups.AddNew();
    groups.SetFieldValue("Name", QStringLiteral("gUEST"));
    // The duplicate is reported by Update, not by the setter. The same record set is used again
    // below, so a failed Update must not prevent the next AddNew.
    EXPECT_THROW(groups.Update(), DatabaseError);
    CTruncatingRecordSet users(*db, usersTable());
    users.AddNew();
    users.SetFieldValue("User Name", QStringLiteral("ADMINISTRATOR"));
    EXPECT_THROW(users.Update(), DatabaseError);
    // Only ASCII letters fold: these are two names.
    for (const char* name : {"\xC3\x84rzte", "\xC3\xA4rzte"}) {
        groups.AddNew();
        groups.SetFieldValue("Name", QString::fromUtf8(name));
        EXPECT_NO_THROW(groups.Update());
    }
}

TEST_F(DatabaseLayerTest, FieldSizesHoldExactlyTheirLimit)
{
    CTruncatingRecordSet groups(*db, groupsTable());
    // The plain setter leaves the check to the engine: one character too many is refused.
    groups.AddNew();
    groups.SetFieldValue("Name", QString(100, u'a'));
    EXPECT_NO_THROW(groups.Update());
    groups.AddNew();
    groups.SetFieldValue("Name", QString(101, u'b'));
    EXPECT_THROW(groups.Update(), DatabaseError);

    groups.AddNew();
    // 33 characters of 3 bytes plus one letter make 100 bytes, which still fit. The 34 characters
    // of the next line make 102 and are cut to 33, or 99 bytes; the return value tells the two
    // apart.
    EXPECT_FALSE(groups.SetFieldValueTruncated("Name", QString(33, QChar(0x3042)) + u'c', kNameSize));
    EXPECT_TRUE(groups.SetFieldValueTruncated("Description", QString(34, QChar(0x3042)), kNameSize));
    const qint64 id = groups.Update();
    const auto row = findGroupById(*db, id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, QString(33, QChar(0x3042)) + u'c');
    EXPECT_EQ(row->description, QString(33, QChar(0x3042)));

    CTruncatingRecordSet events(*db, eventLogTable());
    events.AddNew();
    events.SetFieldValue("User Name", QString(31, u'u')); // the event log's 30
    EXPECT_THROW(events.Update(), DatabaseError);
}

TEST_F(DatabaseLayerTest, RecordWriterTakesOnlyTheTablesOwnFieldsAndBindsEveryValue)
{
    CTruncatingRecordSet groups(*db, groupsTable());
    // A value needs an open record: before AddNew or Edit the setter itself throws.
    EXPECT_THROW(groups.SetFieldValue("Name", QStringLiteral("x")), DatabaseError); // no add or edit
    groups.AddNew();
    // The row's ID cannot be set by the caller; Update returns it. Field names are checked too, so
    // text that merely begins like a field name is refused.
    EXPECT_THROW(groups.SetFieldValue("ID", 7), DatabaseError);
    EXPECT_THROW(groups.SetFieldValue("Name\" = 'x' --", QStringLiteral("x")), DatabaseError);
    // Spliced into the statement, this text would end it and drop the table. Bound as a value, it
    // is stored character for character, and the user count below shows that the table is still
    // there.
    const QString hostile = QStringLiteral("x'); DROP TABLE \"Users\"; --");
    groups.SetFieldValue("Name", hostile);
    const qint64 id = groups.Update();
    EXPECT_EQ(findGroupById(*db, id)->name, hostile);
    EXPECT_EQ(allUsers(*db).size(), 1);

    groups.Edit(id);
    groups.SetFieldValue("Flags", 513);
    groups.SetFieldValue("Description", QString()); // empty is stored as null
    EXPECT_EQ(groups.Update(), id);
    EXPECT_EQ(findGroupById(*db, id)->flags, 513);
    // Edit accepts an ID that has no row; the error comes from Update, which finds nothing to
    // change.
    groups.Edit(9999);
    groups.SetFieldValue("Flags", 1);
    EXPECT_THROW(groups.Update(), DatabaseError);
}

TEST_F(DatabaseLayerTest, TransactionRollsBackWhenNotCommitted)
{
    {
        // Nothing commits this transaction, so leaving the block undoes the insert although Update
        // itself succeeded.
        SqlTransaction t(*db);
        CTruncatingRecordSet groups(*db, groupsTable());
        groups.AddNew();
        groups.SetFieldValue("Name", QStringLiteral("Temporary"));
        groups.Update();
    }
    EXPECT_FALSE(findGroupByName(*db, QStringLiteral("Temporary")));
}

// Every hash string of the shared hashing fits the "Password" field.
static_assert(kPasswordSize >= crypto_pwhash_STRBYTES - 1);

class DatabaseKeyTest : public SecurityDbTest {};

TEST_F(DatabaseKeyTest, KeyFileFollowsTheSetting)
{
    const QString db = dbPath();
    EXPECT_EQ(databaseKeyFilePath(db), db + QStringLiteral(".key"));
    // Without a setting the key file's path is the database path plus ".key". A relative setting
    // is resolved against the home directory, an absolute one is taken as it stands.
    securityKey().setString(QString::fromLatin1(kKeyFileSetting), QStringLiteral("keys/store.key"));
    EXPECT_EQ(databaseKeyFilePath(db),
              QDir(env().homeDir()).absoluteFilePath(QStringLiteral("keys/store.key")));
    const QString absolute = QDir(env().root()).absoluteFilePath(QStringLiteral("k.key"));
    securityKey().setString(QString::fromLatin1(kKeyFileSetting), absolute);
    EXPECT_EQ(databaseKeyFilePath(db), absolute);

    // Creation follows the same setting: the key is written to the configured path and none
    // appears beside the database. Reading it back and opening the database with it shows that
    // writer and reader agree on the file.
    ASSERT_EQ(CreateSecurityDatabase(db, securityKey(), {}), CreateResult::Created);
    EXPECT_TRUE(QFile::exists(absolute));
    EXPECT_FALSE(QFile::exists(db + QStringLiteral(".key")));
    QByteArray key;
    ASSERT_TRUE(readDatabaseKeyFor(db, key));
    EXPECT_NO_THROW(SqlDatabase::open(db, key));
}

} // namespace
