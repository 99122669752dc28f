// Writing and reading the rows of the security tables. CTruncatingRecordSet adds or edits one row
// at a time, with every value bound as a parameter; SetFieldValueTruncated cuts a text to a
// field's size on a UTF-8 character boundary. One error style: a failure throws DatabaseError; a
// row that is not there is an empty optional; a flag that is not an error is a bool.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace Security {

class SqlDatabase;
struct TableDef;

// Cuts text to at most maxBytes bytes of UTF-8 without splitting a character; true when it cut.
bool TruncateString(QString& text, int maxBytes);
// The text of a byte buffer that may lack its terminator: at most maxBytes bytes up to the first
// zero, with an incomplete character at the end dropped.
QString Utf8Prefix(const char* data, int maxBytes);

class CTruncatingRecordSet {
public:
    CTruncatingRecordSet(SqlDatabase& db, const TableDef& table);

    // Starts a new row (all fields null) or the edit of the row with that "ID".
    void AddNew();
    void Edit(qint64 id);
    // Sets a field of the row being added or edited. Throws DatabaseError for a field the table
    // does not have, for "ID", and when no add or edit is in progress.
    void SetFieldValue(const char* field, const QVariant& value);
    // Sets a text cut to maxLength bytes; true when it had to cut.
    bool SetFieldValueTruncated(const char* field, const QString& text, int maxLength);
    // Writes the row; returns its "ID". A text longer than its field makes the engine refuse.
    qint64 Update();
    void CancelUpdate();

private:
    enum class Mode { None, Add, Edit };
    SqlDatabase& m_db;
    const TableDef& m_table;
    Mode m_mode = Mode::None;
    qint64 m_editId = 0;
    std::vector<std::pair<int, QVariant>> m_values; // field index, value
};

struct GroupRecord {
    qint64 id = 0;
    QString name;
    QString description;
    qint64 flags = 0;
};

struct UserRecord {
    qint64 id = 0;
    QString userName;
    QString fullName;
    QString password; // the stored hash
    qint64 groupId = 0;
    bool isDeleted = false;
};

struct TokenRecord {
    qint64 id = 0;
    qint64 groupId = 0;
    QString classId;
    QString dataTypeName;
    QString tokenName;
    qint64 rightId = 0;
    bool enabled = false;
};

// Seeks on the name indexes (ASCII case does not matter) and on "ID".
std::optional<GroupRecord> findGroupByName(SqlDatabase& db, const QString& name);
std::optional<GroupRecord> findGroupById(SqlDatabase& db, qint64 id);
std::optional<UserRecord> findUserByName(SqlDatabase& db, const QString& userName);
// Whole tables in table order.
QList<GroupRecord> allGroups(SqlDatabase& db);
QList<UserRecord> allUsers(SqlDatabase& db);
QList<TokenRecord> allTokens(SqlDatabase& db);

} // namespace Security
