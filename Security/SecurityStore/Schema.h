// The four tables of the security database: their fields, sizes and indexes.
#pragma once

#include <span>

namespace Security {

class SqlDatabase;

enum class FieldType { Long, Text, Boolean, Date, Memo };

struct FieldDef {
    const char* name;
    FieldType type;
    int size = 0;                   // text: the most bytes (UTF-8) the field holds
    bool zeroLengthAllowed = false; // text: an empty text is stored as such, else as null
};

struct TableDef {
    const char* name;
    std::span<const FieldDef> fields; // the first is the auto-increment "ID"
    const FieldDef* find(const char* field) const;
};

const TableDef& groupsTable();
const TableDef& usersTable();
const TableDef& tokensTable();
const TableDef& eventLogTable();

// Field sizes that other code cuts texts to.
inline constexpr int kNameSize = 100;      // group and user names, descriptions, class ids
inline constexpr int kTokenNameSize = 128; // "Token Name"
inline constexpr int kPasswordSize = 128;  // "Password": a password hash string
inline constexpr int kEventUserSize = 30;  // "EventLog"."User Name"
inline constexpr int kEventTextSize = 65535; // "EventLog"."Event", a memo field

// "EventLog"."Date/Time": local time in whole seconds.
inline constexpr char kEventDateTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

// Group flags.
inline constexpr int kGroupAdministrator = 0x01; // low byte 1
inline constexpr int kGroupUndeletable = 0x100;
inline constexpr int kGroupLocked = 0x200;

// The builders: each creates its table with its indexes. Names compare without regard to ASCII
// case ("Groups"."Name", "Users"."User Name"); "Class ID" compares exactly. Field sizes are
// checked by the engine, so a longer text makes the write fail.
void createGroupsTable(SqlDatabase& db);
void createUsersTable(SqlDatabase& db);
void createTokensTable(SqlDatabase& db);
void createEventLogTable(SqlDatabase& db);

} // namespace Security
