// Reading and writing a group's stored rights for a secure object.
#include "SecurityTestSupport.h"

#include "Security/SecurityStore/CreateDatabase.h"
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SecurityStore/Schema.h"
#include "Security/SqlCipher/SqlDatabase.h"
#include "Security/SecurityStore/StoredRights.h"

#include <gmock/gmock.h>

using namespace Security;
using namespace SecurityTest;

namespace {

// Checks how a group's rights are read and written through a secure object and the tokens table.
// Reads start from the object's own tokens and lay the enabled states of matching rows over them;
// writes edit the first matching row or add one. A row matches on group, right id and the exact
// spelling of the class id. SetUp creates and opens a new database before each test body, so a
// fake registered in the body has no rows until the test adds them or creates the file again.
struct Tokens {
    // Null until a read fills it, and CoTaskMemFree accepts null, so a failed read needs no
    // special care. Use one instance per successful read: a second would overwrite the pointer and
    // leak the first array.
    SECURITY_TOKEN* data = nullptr;
    LONG count = 0;
    ~Tokens() { CoTaskMemFree(data); }
    BOOL enabled(DWORD right) const
    {
        for (LONG i = 0; i < count; ++i)
            if (data[i].dwRightID == right)
                return data[i].bEnabled;
        ADD_FAILURE() << "no token " << right;
        // Equal to neither TRUE nor FALSE, so the caller's comparison fails as well.
        return -1;
    }
};

SECURITY_TOKEN token(const char* name, DWORD right, BOOL enabled)
{
    SECURITY_TOKEN t{};
    // Copying one byte less than the array into a zeroed struct keeps the terminator; a longer
    // name is cut.
    std::strncpy(t.szName, name, sizeof t.szName - 1);
    t.dwRightID = right;
    t.bEnabled = enabled;
    return t;
}

class StoredRightsTest : public SecurityDbTest {
protected:
    void SetUp() override
    {
        SecurityDbTest::SetUp();
        // A failed assertion leaves SetUp at once, and the test body is then not run, so no test
        // sees a null database.
        ASSERT_EQ(CreateSecurityDatabase(dbPath(), securityKey(), {}), CreateResult::Created);
        db = openSecurityDatabase(dbPath());
    }

    // Inserts directly, bypassing WriteRights, so tests can make duplicates and class ids in the
    // wrong case. The fixed names differ from those of the fakes, which shows whether a later
    // write touched them. The result serves as the row's id.
    qint64 addRow(qint64 group, const QString& classId, DWORD right, bool enabled)
    {
        CTruncatingRecordSet rows(*db, tokensTable());
        rows.AddNew();
        rows.SetFieldValue("Group ID", group);
        rows.SetFieldValue("Class ID", classId);
        rows.SetFieldValue("Data Type Name", QStringLiteral("Stored"));
        rows.SetFieldValue("Token Name", QStringLiteral("Stored right"));
        rows.SetFieldValue("Right ID", qint64(right));
        rows.SetFieldValue("Enabled", enabled ? 1 : 0);
        return rows.Update();
    }

    // Reads the table anew on each call and keeps its order, which tests rely on when they index
    // the result.
    QList<TokenRecord> rowsOf(qint64 group)
    {
        QList<TokenRecord> out;
        for (const TokenRecord& t : allTokens(*db))
            if (t.groupId == group)
                out << t;
        return out;
    }

    std::unique_ptr<SqlDatabase> db;
};

TEST_F(StoredRightsTest, ReadLaysStoredStatesOverTheObjectsTokensAndTheLaterDuplicateDecides)
{
    // Registered after the file was made: no rows yet.
    RegisteredFake fake(testClsid(1), QStringLiteral("Spectrum"),
                        {{"Scan", 1, TRUE}, {"Print", 2, FALSE}, {"Export", 3, TRUE}, {"Delete", 4, FALSE}});
    const ComPtr<ISecurity> object = fake.create();
    const QString id = StringFromGUID(testClsid(1));
    {
        // Has its own scope so that the array is freed before the second read, which uses a new
        // holder.
        Tokens t;
        ASSERT_TRUE(ReadRights(*db, object.get(), 2, &t.data, &t.count));
        ASSERT_EQ(t.count, 4);
        EXPECT_EQ(t.enabled(1), TRUE);
        EXPECT_EQ(t.enabled(2), FALSE);
    }
    addRow(2, id, 1, false);
    addRow(2, id, 1, true); // the later row decides
    addRow(2, id, 2, true);
    addRow(1, id, 3, false);                           // another group
    addRow(2, id.toLower(), 4, true);                  // the class id differs in case only
    addRow(2, StringFromGUID(testClsid(7)), 3, false); // another class
    Tokens t;
    ASSERT_TRUE(ReadRights(*db, object.get(), 2, &t.data, &t.count));
    EXPECT_EQ(t.enabled(1), TRUE);
    EXPECT_EQ(t.enabled(2), TRUE);
    // Both rows that deny right 3 belong elsewhere, one to group 1 and one to another class, so
    // the object's own TRUE stands.
    EXPECT_EQ(t.enabled(3), TRUE);
    EXPECT_EQ(t.enabled(4), FALSE);
    EXPECT_STREQ(t.data[0].szName, "Scan");

    SECURITY_TOKEN one{};
    // The single read settles duplicates the other way round: right 1 has the rows false, then
    // true, so ReadRights gives TRUE and ReadRight gives FALSE.
    ASSERT_TRUE(ReadRight(*db, object.get(), 2, 1, &one));
    EXPECT_EQ(one.bEnabled, FALSE); // the first matching row
    EXPECT_STREQ(one.szName, "Scan");
    // The object itself says TRUE for right 3, so this FALSE can only come from the row of group
    // 1.
    ASSERT_TRUE(ReadRight(*db, object.get(), 1, 3, &one));
    EXPECT_EQ(one.bEnabled, FALSE);
    ASSERT_TRUE(ReadRight(*db, object.get(), 2, 4, &one)); // no row matches: the object's own state
    EXPECT_EQ(one.bEnabled, FALSE);
    // Right 99 is neither among the object's tokens nor in a row, so there is nothing to fall back
    // on.
    EXPECT_FALSE(ReadRight(*db, object.get(), 2, 99, &one));
}

TEST_F(StoredRightsTest, ObjectsWithoutTokensOrWithoutAnObjectReadAsFailure)
{
    RegisteredFake empty(testClsid(2), QStringLiteral("Empty"), {});
    const ComPtr<ISecurity> object = empty.create();
    Tokens t;
    // The fake's GetRights succeeds here with a count of 0; ReadRights still reports failure for
    // an empty list.
    EXPECT_FALSE(ReadRights(*db, object.get(), 1, &t.data, &t.count));
    EXPECT_FALSE(ReadRights(*db, nullptr, 1, &t.data, &t.count));
    SECURITY_TOKEN one{};
    EXPECT_FALSE(ReadRight(*db, object.get(), 1, 1, &one));
    EXPECT_FALSE(WriteRights(*db, nullptr, 1, nullptr, 0));
    EXPECT_EQ(t.data, nullptr);
}

TEST_F(StoredRightsTest, WriteEditsTheFirstMatchingRowAndAddsMissingOnesForThatGroupOnly)
{
    RegisteredFake fake(testClsid(1), QStringLiteral("Spectrum"), {{"Scan", 1, TRUE}, {"Print", 2, FALSE}});
    const ComPtr<ISecurity> object = fake.create();
    const QString id = StringFromGUID(testClsid(1));
    // Two equal rows for right 1 show which of them a write picks, and the next two must stay
    // untouched: one has another group, the other a lower-case class id.
    const qint64 first = addRow(2, id, 1, false);
    const qint64 second = addRow(2, id, 1, false);
    const qint64 otherGroup = addRow(1, id, 1, false);
    const qint64 otherCase = addRow(2, id.toLower(), 2, false);

    const SECURITY_TOKEN written[] = {token("Scan renamed", 1, TRUE), token("Print", 2, TRUE)};
    ASSERT_TRUE(WriteRights(*db, object.get(), 2, written, 2));

    // Keyed by row id and sorted, so last() below is the row with the highest id, the one just
    // added.
    QMap<qint64, TokenRecord> rows;
    for (const TokenRecord& t : allTokens(*db))
        rows[t.id] = t;
    EXPECT_TRUE(rows[first].enabled);
    EXPECT_EQ(rows[first].tokenName, QStringLiteral("Stored right")); // an edit changes only "Enabled"
    EXPECT_EQ(rows[first].dataTypeName, QStringLiteral("Stored"));
    EXPECT_FALSE(rows[second].enabled);
    EXPECT_FALSE(rows[otherGroup].enabled);
    EXPECT_FALSE(rows[otherCase].enabled);
    ASSERT_EQ(rows.size(), 5); // right 2 had no exactly matching row: one was added
    const TokenRecord added = rows.last();
    EXPECT_EQ(added.groupId, 2);
    EXPECT_EQ(added.classId, id);
    EXPECT_EQ(added.dataTypeName, QStringLiteral("Spectrum"));
    EXPECT_EQ(added.tokenName, QStringLiteral("Print"));
    EXPECT_EQ(added.rightId, 2);
    EXPECT_TRUE(added.enabled);

    // What was written reads back; single tokens too.
    const SECURITY_TOKEN off = token("Print", 2, FALSE);
    // Right 2 now has an exactly matching row, the one added above, so this call edits it.
    ASSERT_TRUE(WriteRight(*db, object.get(), 2, &off));
    Tokens t;
    ASSERT_TRUE(ReadRights(*db, object.get(), 2, &t.data, &t.count));
    // The write set the first row to true and left the second false, and a full read lets the
    // second win.
    EXPECT_EQ(t.enabled(1), FALSE); // the later duplicate still says no
    EXPECT_EQ(t.enabled(2), FALSE);
    EXPECT_EQ(rowsOf(1).size(), 1);
}

TEST_F(StoredRightsTest, WriteStopsAtTheFirstRowTheEngineRefusesAndKeepsWhatWasWritten)
{
    RegisteredFake fake(testClsid(1), QStringLiteral("Spectrum"), {{"Scan", 1, TRUE}});
    const ComPtr<ISecurity> object = fake.create();
    // The name is then filled to its last byte, so it has no terminator and the reader has to stop
    // at the array's size.
    SECURITY_TOKEN tooLong = token("", 2, TRUE);
    std::memset(tooLong.szName, 'x', sizeof tooLong.szName); // 128 bytes read: fits exactly
    const SECURITY_TOKEN tokens[] = {token("Scan", 1, TRUE), tooLong, token("Print", 3, TRUE)};
    ASSERT_TRUE(WriteRights(*db, object.get(), 1, tokens, 3));
    EXPECT_EQ(rowsOf(1).size(), 3);
    EXPECT_EQ(rowsOf(1)[1].tokenName, QString(128, u'x'));

    // An object name beyond "Data Type Name"'s 100 bytes is refused, not cut.
    fake.spec->name = QString(101, u'n');
    // Right 1 already has a row, and an edit leaves its type name alone, so the long object name
    // does no harm there. Right 4 needs a new row, which would have to store all 101 bytes.
    const SECURITY_TOKEN more[] = {token("Scan", 1, FALSE), token("New", 4, TRUE)};
    EXPECT_FALSE(WriteRights(*db, object.get(), 1, more, 2));
    const QList<TokenRecord> rows = rowsOf(1);
    // Still the three rows of the first write: the refused one left nothing behind.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_FALSE(rows[0].enabled); // the edit before the failure stays
}

TEST_F(StoredRightsTest, WriteForClassCreatesTheObject)
{
    RegisteredFake fake(testClsid(1), QStringLiteral("Kinetics"), {{"Run", 5, TRUE}});
    const SECURITY_TOKEN t = token("Run", 5, FALSE);
    ASSERT_TRUE(WriteRightsForClass(*db, testClsid(1), 2, &t, 1));
    ASSERT_EQ(rowsOf(2).size(), 1);
    EXPECT_EQ(rowsOf(2)[0].dataTypeName, QStringLiteral("Kinetics"));
    // No factory is registered for this id, so no object can be created and the write fails.
    EXPECT_FALSE(WriteRightsForClass(*db, testClsid(42), 2, &t, 1));
}

TEST_F(StoredRightsTest, RowsOfANewFileApplyToTheAdministratorAndNotTheGuest)
{
    // Registered before the file is created again, so this time creation finds the class and
    // writes rows for it. Its tokens are all disabled at that point, yet the administrator's rows
    // come out enabled.
    RegisteredFake fake(testClsid(3), QStringLiteral("Photometric"), makeTokens(3, 1, FALSE));
    // Closes the database before its file is replaced; SetUp already made one at the same path,
    // hence replaceExisting.
    db.reset();
    ASSERT_EQ(CreateSecurityDatabase(dbPath(), securityKey(), {}, nullptr, {.replaceExisting = true}),
              CreateResult::Created);
    db = openSecurityDatabase(dbPath());
    const ComPtr<ISecurity> object = fake.create();
    fake.spec->tokens = makeTokens(3, 1, TRUE); // the object's own states do not decide
    Tokens guest;
    ASSERT_TRUE(ReadRights(*db, object.get(), 2, &guest.data, &guest.count));
    // Each read is given object states opposite to the expected result: TRUE for the guest's group
    // 2, FALSE for the administrator's group 1. Without the stored rows both checks below would
    // fail.
    fake.spec->tokens = makeTokens(3, 1, FALSE);
    Tokens admin2;
    ASSERT_TRUE(ReadRights(*db, object.get(), 1, &admin2.data, &admin2.count));
    for (DWORD r = 1; r <= 3; ++r) {
        EXPECT_EQ(admin2.enabled(r), TRUE);
        EXPECT_EQ(guest.enabled(r), FALSE);
    }
}

} // namespace
