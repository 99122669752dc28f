/*
 * Describes each table twice: as a FieldDef array that code can search at run time, and as an
 * SQLite script that creates it. The accessors return references to static TableDef objects whose
 * spans point at static arrays, so a pointer from find() stays valid while the program runs.
 * Nothing ties the two descriptions together: a change to a name, a size or an empty-text rule has
 * to be made in both.
 */
#include "Security/SecurityStore/Schema.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include <cstring>

namespace Security {

namespace {

constexpr FieldDef kGroupFields[] = {
    {"ID", FieldType::Long},
    {"Name", FieldType::Text, kNameSize},
    {"Description", FieldType::Text, kNameSize},
    {"Flags", FieldType::Long},
};
// The two fields marked true are the ones whose CHECK below has no <> '' test.
constexpr FieldDef kUserFields[] = {
    {"ID", FieldType::Long},
    {"User Name", FieldType::Text, kNameSize},
    {"Full Name", FieldType::Text, kNameSize, true},
    {"Password", FieldType::Text, kPasswordSize, true},
    {"Group ID", FieldType::Long},
    {"fIsDelete", FieldType::Boolean},
};
constexpr FieldDef kTokenFields[] = {
    {"ID", FieldType::Long},
    {"Group ID", FieldType::Long},
    {"Class ID", FieldType::Text, kNameSize},
    {"Data Type Name", FieldType::Text, kNameSize},
    {"Token Name", FieldType::Text, kTokenNameSize},
    {"Right ID", FieldType::Long},
    {"Enabled", FieldType::Boolean},
};
constexpr FieldDef kEventFields[] = {
    {"ID", FieldType::Long},
    {"User Name", FieldType::Text, kEventUserSize},
    {"Date/Time", FieldType::Date},
    {"Event", FieldType::Memo},
};

const TableDef kGroups{"Groups", kGroupFields};
const TableDef kUsers{"Users", kUserFields};
const TableDef kTokens{"Tokens", kTokenFields};
const TableDef kEventLog{"EventLog", kEventFields};

// Sizes are byte counts of the UTF-8 text, as the record code cuts them.
// Text fields that do not allow a zero length hold null instead.
constexpr char kGroupsSql[] = R"(
CREATE TABLE "Groups" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Name" TEXT COLLATE NOCASE CHECK ("Name" <> '' AND length(CAST("Name" AS BLOB)) <= 100),
  "Description" TEXT CHECK ("Description" <> '' AND length(CAST("Description" AS BLOB)) <= 100),
  "Flags" INTEGER
);
CREATE UNIQUE INDEX "Name" ON "Groups" ("Name" COLLATE NOCASE);
)";

// SQLite lets a CHECK pass when it yields null, and a unique index treats nulls as distinct, so
// several rows may have a null name. The cast to BLOB makes length() count bytes: 60 letters of
// two bytes each are 120 bytes and are refused.
constexpr char kUsersSql[] = R"(
CREATE TABLE "Users" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "User Name" TEXT COLLATE NOCASE CHECK ("User Name" <> '' AND length(CAST("User Name" AS BLOB)) <= 100),
  "Full Name" TEXT CHECK (length(CAST("Full Name" AS BLOB)) <= 100),
  "Password" TEXT CHECK (length(CAST("Password" AS BLOB)) <= 128),
  "Group ID" INTEGER,
  "fIsDelete" INTEGER
);
CREATE UNIQUE INDEX "User Name" ON "Users" ("User Name" COLLATE NOCASE);
)";

constexpr char kTokensSql[] = R"(
CREATE TABLE "Tokens" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Group ID" INTEGER,
  "Class ID" TEXT CHECK ("Class ID" <> '' AND length(CAST("Class ID" AS BLOB)) <= 100),
  "Data Type Name" TEXT CHECK ("Data Type Name" <> '' AND length(CAST("Data Type Name" AS BLOB)) <= 100),
  "Token Name" TEXT CHECK ("Token Name" <> '' AND length(CAST("Token Name" AS BLOB)) <= 128),
  "Right ID" INTEGER,
  "Enabled" INTEGER
);
)";

// The year-first text format makes text order equal time order, which is what the index relies on.
// "Event" has no size check here.
constexpr char kEventLogSql[] = R"(
CREATE TABLE "EventLog" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "User Name" TEXT CHECK ("User Name" <> '' AND length(CAST("User Name" AS BLOB)) <= 30),
  "Date/Time" TEXT,
  "Event" TEXT
);
CREATE INDEX "Date/Time" ON "EventLog" ("Date/Time");
)";

} // namespace

// Compares names exactly, including case and spaces. An unknown name gives null, so callers must
// test the result; field itself must not be null.
const FieldDef* TableDef::find(const char* field) const
{
    for (const FieldDef& f : fields)
        if (std::strcmp(f.name, field) == 0)
            return &f;
    return nullptr;
}

const TableDef& groupsTable()
{
    return kGroups;
}
const TableDef& usersTable()
{
    return kUsers;
}
const TableDef& tokensTable()
{
    return kTokens;
}
const TableDef& eventLogTable()
{
    return kEventLog;
}

// The script has no IF NOT EXISTS, so SQLite refuses it when the table already exists.
void createGroupsTable(SqlDatabase& db)
{
    db.exec(kGroupsSql);
}
void createUsersTable(SqlDatabase& db)
{
    db.exec(kUsersSql);
}
void createTokensTable(SqlDatabase& db)
{
    db.exec(kTokensSql);
}
void createEventLogTable(SqlDatabase& db)
{
    db.exec(kEventLogSql);
}

} // namespace Security
