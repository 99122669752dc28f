#include "Security/SqlCipher/WorkingCopy.h"

#include <sodium.h>

namespace Security {

namespace {

constexpr char kFileSchema[] = "orvexa_file";
constexpr char kSnapshotSchema[] = "orvexa_snapshot";

QByteArray quoted(const QString& identifier)
{
    QString text = identifier;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return (QLatin1Char('"') + text + QLatin1Char('"')).toUtf8();
}

QByteArray qualified(const char* schema, const QString& table)
{
    return QByteArray(schema) + '.' + quoted(table);
}

QStringList columnsOf(SqlDatabase& db, const QString& table)
{
    QStringList columns;
    const QByteArray sql = "PRAGMA main.table_info(" + quoted(table) + ")";
    SqlStatement rows(db, sql.constData());
    while (rows.next())
        columns << rows.textValue(1);
    return columns;
}

// The column list; with binary set, texts compare letter for letter (a rename that changes only
// the letter case is a change).
QByteArray columnList(const QStringList& columns, bool binary, bool withId = true)
{
    QByteArrayList parts;
    for (const QString& c : columns) {
        if (!withId && c == QLatin1String("ID"))
            continue;
        parts << (binary ? quoted(c) + " COLLATE BINARY" : quoted(c));
    }
    return parts.join(", ");
}

void run(SqlDatabase& db, const QByteArray& sql)
{
    db.exec(sql.constData());
}

} // namespace

WorkingCopy::~WorkingCopy()
{
    sodium_memzero(m_key.data(), size_t(m_key.size()));
}

void WorkingCopy::attachFile()
{
    QByteArray hex = rawKeyText(m_key);
    try {
        SqlStatement attach(*m_db, "ATTACH DATABASE ? AS orvexa_file KEY ?");
        attach.bindText(1, m_path);
        attach.bind(2, QString::fromLatin1(hex));
        attach.run();
    } catch (...) {
        sodium_memzero(hex.data(), size_t(hex.size()));
        throw;
    }
    sodium_memzero(hex.data(), size_t(hex.size()));
}

void WorkingCopy::detachFile()
{
    try {
        m_db->exec("DETACH DATABASE orvexa_file");
    } catch (const DatabaseError&) {
    }
}

std::unique_ptr<WorkingCopy> WorkingCopy::take(const QString& path, const QByteArray& key)
{
    std::unique_ptr<WorkingCopy> copy(new WorkingCopy);
    copy->m_path = path;
    copy->m_key = key;
    copy->m_db = SqlDatabase::openInMemory();
    SqlDatabase& db = *copy->m_db;
    db.exec("ATTACH DATABASE ':memory:' AS orvexa_snapshot");
    copy->attachFile();
    try {
        // One read transaction: the copy is the file at one moment.
        db.exec("BEGIN");
        QList<std::pair<QString, QString>> tables, indexes;
        {
            SqlStatement schema(db, "SELECT type, name, sql FROM orvexa_file.sqlite_master "
                                    "WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
            while (schema.next()) {
                if (schema.textValue(0) == QLatin1String("table"))
                    tables.append({schema.textValue(1), schema.textValue(2)});
                else if (schema.textValue(0) == QLatin1String("index"))
                    indexes.append({schema.textValue(1), schema.textValue(2)});
            }
        }
        const QString createTable = QStringLiteral("CREATE TABLE ");
        for (const auto& [name, sql] : tables) {
            if (!sql.startsWith(createTable, Qt::CaseInsensitive))
                throw DatabaseError(1, QStringLiteral("the table %1 cannot be copied").arg(name));
            run(db, sql.toUtf8());
            run(db, (createTable + QString::fromLatin1(kSnapshotSchema) + QLatin1Char('.') +
                     sql.mid(createTable.size()))
                        .toUtf8());
            run(db, "INSERT INTO main." + quoted(name) + " SELECT * FROM " + qualified(kFileSchema, name));
            run(db, "INSERT INTO " + qualified(kSnapshotSchema, name) + " SELECT * FROM " +
                        qualified(kFileSchema, name));
            copy->m_tables << name;
        }
        for (const auto& [name, sql] : indexes)
            run(db, sql.toUtf8());
        bool hasSequence = false;
        {
            SqlStatement probe(db, "SELECT 1 FROM orvexa_file.sqlite_master WHERE name = 'sqlite_sequence'");
            hasSequence = probe.next();
        }
        if (hasSequence) {
            // Deleted rows keep their numbers used: new rows of the copy go on after the file's.
            db.exec("DELETE FROM main.sqlite_sequence");
            db.exec("INSERT INTO main.sqlite_sequence (name, seq) SELECT name, seq FROM "
                    "orvexa_file.sqlite_sequence");
        }
        db.exec("COMMIT");
    } catch (...) {
        if (db.inTransaction())
            db.exec("ROLLBACK");
        copy->detachFile();
        throw;
    }
    copy->detachFile();
    return copy;
}

void WorkingCopy::commit(const QStringList& appendOnlyTables)
{
    if (m_committed)
        throw DatabaseError(21 /* misuse */,
                            QStringLiteral("the changes of this copy have been written already"));
    SqlDatabase& db = *m_db;
    attachFile();
    try {
        db.exec("BEGIN IMMEDIATE");
        for (const QString& table : m_tables) {
            const QStringList columns = columnsOf(db, table);
            if (!columns.contains(QLatin1String("ID")))
                continue; // not one of ours: left as it is
            const QByteArray copyTable = "main." + quoted(table);
            const QByteArray snapshotTable = qualified(kSnapshotSchema, table);
            const QByteArray fileTable = qualified(kFileSchema, table);
            run(db, "DELETE FROM " + fileTable + " WHERE \"ID\" IN (SELECT \"ID\" FROM " + snapshotTable +
                        " EXCEPT SELECT \"ID\" FROM " + copyTable + ")");
            const QByteArray newRows = " FROM " + copyTable + " WHERE \"ID\" NOT IN (SELECT \"ID\" FROM " +
                                       snapshotTable + ") ORDER BY \"ID\"";
            if (appendOnlyTables.contains(table)) {
                const QByteArray values = columnList(columns, false, false);
                run(db, "INSERT INTO " + fileTable + " (" + values + ") SELECT " + values + newRows);
                continue;
            }
            const QByteArray binary = columnList(columns, true);
            run(db, "INSERT OR REPLACE INTO " + fileTable + " SELECT * FROM " + copyTable +
                        " WHERE \"ID\" IN (SELECT \"ID\" FROM " + snapshotTable +
                        ") AND \"ID\" IN (SELECT \"ID\" FROM (SELECT " + binary + " FROM " + copyTable +
                        " EXCEPT SELECT " + binary + " FROM " + snapshotTable + "))");
            run(db, "INSERT INTO " + fileTable + " SELECT *" + newRows);
        }
        db.exec("COMMIT");
    } catch (...) {
        if (db.inTransaction()) {
            try {
                db.exec("ROLLBACK");
            } catch (const DatabaseError&) {
            }
        }
        detachFile();
        throw;
    }
    detachFile();
    m_committed = true;
}

QList<QVariantList> WorkingCopy::addedRows(const QString& table)
{
    QList<QVariantList> rows;
    if (!m_tables.contains(table))
        return rows;
    const QByteArray sql = "SELECT * FROM main." + quoted(table) +
                           " WHERE \"ID\" NOT IN (SELECT \"ID\" FROM " + qualified(kSnapshotSchema, table) +
                           ") ORDER BY \"ID\"";
    SqlStatement select(*m_db, sql.constData());
    while (select.next()) {
        QVariantList row;
        for (int c = 0; c < select.columnCount(); ++c)
            row << select.value(c);
        rows << row;
    }
    return rows;
}

} // namespace Security
