/*
 * Builds and runs the SQL that reads and writes the security tables. A write starts with AddNew or
 * Edit, collects values in m_values and reaches the database only in Update, which turns them into
 * one INSERT or UPDATE. Reads go through shared column lists and matching reader functions that
 * pick columns by position. The text helpers cut by UTF-8 bytes, not by characters.
 */
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SecurityStore/Schema.h"
#include "Security/SqlCipher/SqlDatabase.h"

// Has to stand before the include, because the header tests it when deciding whether to declare
// the key functions.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <cstring>

namespace Security {

namespace {

// Length of the longest prefix of at most maxBytes bytes that ends on a character boundary.
qsizetype boundaryPrefix(const char* data, qsizetype size, qsizetype maxBytes)
{
    if (size <= maxBytes)
        return size;
    // data[cut] is the first byte left out; if it continues a character, that character began
    // earlier and must go whole. For 61 C3 A9 and a limit of 2, the cut moves from 2 to 1 and
    // leaves 61.
    qsizetype cut = maxBytes;
    // Step back over continuation bytes to the start of the character that would be split.
    while (cut > 0 && (static_cast<unsigned char>(data[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

QString quoted(const char* identifier)
{
    return QLatin1Char('"') + QLatin1String(identifier) + QLatin1Char('"');
}

} // namespace

bool TruncateString(QString& text, int maxBytes)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= maxBytes)
        return false;
    // A negative limit counts as 0, which empties the text and reports a cut.
    const qsizetype cut = boundaryPrefix(utf8.constData(), utf8.size(), qMax(0, maxBytes));
    text = QString::fromUtf8(utf8.constData(), cut);
    return true;
}

// Unlike TruncateString, this can't look at the byte after the limit, as the buffer may end there.
// It finds the last lead byte instead and compares the length that byte announces with the bytes
// present.
QString Utf8Prefix(const char* data, int maxBytes)
{
    const qsizetype size = qsizetype(::strnlen(data, size_t(qMax(0, maxBytes))));
    qsizetype end = size;
    // Drop a character whose bytes run past the end.
    qsizetype lead = end;
    while (lead > 0 && (static_cast<unsigned char>(data[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead > 0) {
        const auto c = static_cast<unsigned char>(data[lead - 1]);
        // The lead byte gives the character's length. For 61 C3 with a limit of 2, C3 needs two
        // bytes but only one is there, so end drops to 1 and 61 remains.
        const qsizetype need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (end - (lead - 1) < need)
            end = lead - 1;
    }
    return QString::fromUtf8(data, end);
}

// Keeps references only, so the database and the table definition must outlive this object.
CTruncatingRecordSet::CTruncatingRecordSet(SqlDatabase& db, const TableDef& table) : m_db(db), m_table(table)
{
}

void CTruncatingRecordSet::AddNew()
{
    m_mode = Mode::Add;
    m_editId = 0;
    m_values.clear();
}

// Doesn't check that the row exists; a missing one shows up in Update. As with AddNew, values
// still pending from before are dropped.
void CTruncatingRecordSet::Edit(qint64 id)
{
    m_mode = Mode::Edit;
    m_editId = id;
    m_values.clear();
}

void CTruncatingRecordSet::SetFieldValue(const char* field, const QVariant& value)
{
    if (m_mode == Mode::None)
        throw DatabaseError(SQLITE_MISUSE, QStringLiteral("no add or edit in progress"));
    const FieldDef* def = m_table.find(field);
    // The first field of the table definition is its "ID", which is never set by hand.
    if (!def || def == &m_table.fields.front())
        throw DatabaseError(SQLITE_MISUSE, QStringLiteral("%1 has no writable field %2")
                                               .arg(QLatin1String(m_table.name), QLatin1String(field)));
    const int index = int(def - m_table.fields.data());
    // Setting a field again replaces its value in place, so a column is named once in the
    // statement and the last value wins.
    for (auto& [i, v] : m_values) {
        if (i == index) {
            v = value;
            return;
        }
    }
    m_values.emplace_back(index, value);
}

bool CTruncatingRecordSet::SetFieldValueTruncated(const char* field, const QString& text, int maxLength)
{
    QString value = text;
    const bool cut = TruncateString(value, maxLength);
    SetFieldValue(field, value);
    return cut;
}

// On an exception the mode and the values stay as they were, so the caller can call Update again
// or give up with CancelUpdate.
qint64 CTruncatingRecordSet::Update()
{
    if (m_mode == Mode::None)
        throw DatabaseError(SQLITE_MISUSE, QStringLiteral("no add or edit in progress"));
    // Only the table's own field names go into the text; every value is a parameter.
    QString sql;
    if (m_mode == Mode::Add) {
        QStringList names, marks;
        for (const auto& [i, v] : m_values) {
            names << quoted(m_table.fields[i].name);
            marks << QStringLiteral("?");
        }
        // SQL has no empty column list, so a row without values needs the DEFAULT VALUES form.
        // With two fields the text reads like INSERT INTO "Groups" ("Name","Flags") VALUES (?,?).
        sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_table.name))
                              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(quoted(m_table.name), names.join(u','), marks.join(u','));
    } else {
        // An edit that set nothing succeeds without touching the database, so here a missing row
        // goes unnoticed.
        if (m_values.empty()) {
            m_mode = Mode::None;
            return m_editId;
        }
        QStringList sets;
        for (const auto& [i, v] : m_values)
            sets << quoted(m_table.fields[i].name) + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE \"ID\" = ?").arg(quoted(m_table.name), sets.join(u','));
    }
    SqlStatement st(m_db, sql.toUtf8().constData());
    int n = 1;
    // Binds in the order in which the names were written above. In an edit the ID takes the next
    // number: after two fields it is parameter 3.
    for (const auto& [i, v] : m_values)
        st.bind(n++, v);
    if (m_mode == Mode::Edit)
        st.bindInt(n, m_editId);
    st.run();
    // SQLite counts a matched row as changed even if its values stay the same, so 0 means that no
    // row has this ID.
    if (m_mode == Mode::Edit && m_db.changes() == 0)
        throw DatabaseError(SQLITE_NOTFOUND, QStringLiteral("no row with that ID"));
    const qint64 id = m_mode == Mode::Add ? m_db.lastInsertId() : m_editId;
    m_mode = Mode::None;
    m_values.clear();
    return id;
}

void CTruncatingRecordSet::CancelUpdate()
{
    m_mode = Mode::None;
    m_values.clear();
}

namespace {

// readGroup and readUser fetch by position, so a change to the order here must be made there too.
// The trailing space separates the WHERE or ORDER BY added later.
constexpr char kGroupColumns[] = R"(SELECT "ID", "Name", "Description", "Flags" FROM "Groups" )";
constexpr char kUserColumns[] =
    R"(SELECT "ID", "User Name", "Full Name", "Password", "Group ID", "fIsDelete" FROM "Users" )";

GroupRecord readGroup(const SqlStatement& st)
{
    return {st.intValue(0), st.textValue(1), st.textValue(2), st.intValue(3)};
}

UserRecord readUser(const SqlStatement& st)
{
    return {st.intValue(0),  st.textValue(1), st.textValue(2),
            st.textValue(3), st.intValue(4),  st.intValue(5) != 0};
}

// Moves to the first row before reading, as the readers need a current row; further rows are
// ignored.
template <class Record, class Reader> std::optional<Record> first(SqlStatement& st, Reader read)
{
    if (!st.next())
        return std::nullopt;
    return read(st);
}

} // namespace

std::optional<GroupRecord> findGroupByName(SqlDatabase& db, const QString& name)
{
    SqlStatement st(db, (QByteArray(kGroupColumns) + R"(WHERE "Name" = ?1)").constData());
    st.bindText(1, name);
    return first<GroupRecord>(st, readGroup);
}

std::optional<GroupRecord> findGroupById(SqlDatabase& db, qint64 id)
{
    SqlStatement st(db, (QByteArray(kGroupColumns) + R"(WHERE "ID" = ?1)").constData());
    st.bindInt(1, id);
    return first<GroupRecord>(st, readGroup);
}

// Doesn't filter on "fIsDelete", and neither does allUsers: callers must look at isDeleted
// themselves.
std::optional<UserRecord> findUserByName(SqlDatabase& db, const QString& userName)
{
    SqlStatement st(db, (QByteArray(kUserColumns) + R"(WHERE "User Name" = ?1)").constData());
    st.bindText(1, userName);
    return first<UserRecord>(st, readUser);
}

QList<GroupRecord> allGroups(SqlDatabase& db)
{
    QList<GroupRecord> out;
    SqlStatement st(db, (QByteArray(kGroupColumns) + R"(ORDER BY "ID")").constData());
    while (st.next())
        out << readGroup(st);
    return out;
}

QList<UserRecord> allUsers(SqlDatabase& db)
{
    QList<UserRecord> out;
    SqlStatement st(db, (QByteArray(kUserColumns) + R"(ORDER BY "ID")").constData());
    while (st.next())
        out << readUser(st);
    return out;
}

QList<TokenRecord> allTokens(SqlDatabase& db)
{
    QList<TokenRecord> out;
    SqlStatement st(db, R"(SELECT "ID", "Group ID", "Class ID", "Data Type Name", "Token Name", "Right ID",
                                  "Enabled" FROM "Tokens" ORDER BY "ID")");
    // Fields are filled by position from the SELECT above; the stored number for "Enabled" becomes
    // true for anything but 0.
    while (st.next())
        out << TokenRecord{st.intValue(0),  st.intValue(1), st.textValue(2),    st.textValue(3),
                           st.textValue(4), st.intValue(5), st.intValue(6) != 0};
    return out;
}

} // namespace Security
