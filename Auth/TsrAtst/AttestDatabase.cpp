/*
 * Gives the control one database interface over two engines: an encrypted file with a key file
 * beside it, and a PostgreSQL server reached through libpq. The open, create and connect functions
 * at the end return a ready engine or throw. Callers write SQL with '?' placeholders; the file
 * engine binds them directly, and the server engine renumbers them and sends the values as text.
 * Errors of either engine come out as AttestDbError with the database's location in the message,
 * except in rollback, which reports nothing.
 */
#include "Auth/TsrAtst/AttestDatabase.h"

#include "Security/SqlCipher/KeyFile.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include <QFile>
#include <QFileInfo>

#include <libpq-fe.h>

#include <vector>

namespace Attest {

namespace {

// ---- the file engine -----------------------------------------------------------------------

class FileDatabase final : public AttestDatabase {
public:
    FileDatabase(std::unique_ptr<Security::SqlDatabase> db, QString path) : m_db(std::move(db)), m_path(std::move(path)) {}

    Engine engine() const override { return Engine::File; }
    bool isOpen() const override { return m_db != nullptr; }
    QString where() const override { return QStringLiteral("the file %1").arg(m_path); }

    // Also runs statements that return no rows, such as the INSERT from insert(); they give an
    // empty list. Rows are copied out, so nothing refers to the statement afterwards.
    QList<Row> query(const char* sql, const QVariantList& values) override
    {
        try {
            Security::SqlStatement statement = m_db->prepare(sql);
            bindAll(statement, values);
            QList<Row> rows;
            while (statement.next()) {
                Row row;
                for (int c = 0; c < statement.columnCount(); ++c)
                    row.append(statement.value(c));
                rows.append(row);
            }
            return rows;
        } catch (const Security::DatabaseError& e) {
            throw AttestDbError(QStringLiteral("%1: %2").arg(where(), QString::fromUtf8(e.what())));
        }
    }

    // The key column is not needed here: the engine reports the id of the last inserted row. It
    // must be asked before another insert on this connection.
    qint64 insert(const char* sql, const QVariantList& values, const char*) override
    {
        query(sql, values);
        return m_db->lastInsertId();
    }

    void begin() override { guarded([this] { m_db->beginTransaction(); }); }
    void commit() override { guarded([this] { m_db->commit(); }); }
    // Rollback follows an earlier failure, and that one is worth reporting; a second error thrown
    // from here would hide it.
    void rollback() override
    {
        try {
            m_db->rollback();
        } catch (const Security::DatabaseError&) {
        }
    }

private:
    static void bindAll(Security::SqlStatement& statement, const QVariantList& values)
    {
        // The layer stores an empty text as null; columns that may be empty are nullable and
        // read back as empty texts.
        for (int i = 0; i < values.size(); ++i)
            statement.bind(i + 1, values[i]);
    }

    // Gives begin and commit the same translation of errors that query() has.
    template <class F>
    void guarded(F f)
    {
        try {
            f();
        } catch (const Security::DatabaseError& e) {
            throw AttestDbError(QStringLiteral("%1: %2").arg(where(), QString::fromUtf8(e.what())));
        }
    }

    std::unique_ptr<Security::SqlDatabase> m_db;
    QString m_path;
};

// ---- the server engine ---------------------------------------------------------------------

// '?' placeholders become libpq's $1, $2, ... (the SQL text is the control's own and holds no
// question mark elsewhere).
QByteArray numberedPlaceholders(const char* sql)
{
    QByteArray out;
    int n = 0;
    // "name = ? AND user_key = ?" becomes "name = $1 AND user_key = $2". The numbers follow the
    // order of the value list, so a value needed twice must be listed twice.
    for (const char* p = sql; *p; ++p) {
        if (*p == '?')
            out += '$' + QByteArray::number(++n);
        else
            out += *p;
    }
    return out;
}

class ServerDatabase final : public AttestDatabase {
public:
    ServerDatabase(PGconn* conn, ServerConnection where) : m_conn(conn), m_where(std::move(where)) {}
    // This object owns the connection from construction on, and nobody else may finish it.
    ~ServerDatabase() override { PQfinish(m_conn); }

    Engine engine() const override { return Engine::Server; }
    // PQstatus reports the state libpq last saw and asks nothing of the server, so a broken link
    // shows only after a statement has failed on it.
    bool isOpen() const override { return m_conn && PQstatus(m_conn) == CONNECTION_OK; }
    QString where() const override { return describe(m_where); }

    static QString describe(const ServerConnection& c)
    {
        const QString host = c.host.isEmpty() ? QStringLiteral("(default)") : c.host;
        return QStringLiteral("the server %1, database %2").arg(host, c.database);
    }

    QList<Row> query(const char* sql, const QVariantList& values) override
    {
        PGresult* result = run(numberedPlaceholders(sql), values);
        QList<Row> rows;
        const int columns = PQnfields(result);
        for (int r = 0; r < PQntuples(result); ++r) {
            Row row;
            // Nulls stay null variants and everything else becomes text, so readers convert with
            // toLongLong() where they want numbers.
            for (int c = 0; c < columns; ++c)
                row.append(PQgetisnull(result, r, c)
                               ? QVariant()
                               : QVariant(QString::fromUtf8(PQgetvalue(result, r, c), PQgetlength(result, r, c))));
            rows.append(row);
        }
        PQclear(result);
        return rows;
    }

    qint64 insert(const char* sql, const QVariantList& values, const char* keyColumn) override
    {
        // PostgreSQL hands the new key back with the insert itself, so no second query is needed.
        // The column name goes into the SQL as it is and must be a fixed name, not input.
        const QByteArray text = numberedPlaceholders(sql) + " RETURNING " + keyColumn;
        PGresult* result = run(text, values);
        const qint64 key = PQntuples(result) == 1 ? QByteArray(PQgetvalue(result, 0, 0)).toLongLong() : 0;
        PQclear(result);
        return key;
    }

    void begin() override { query("BEGIN", {}); }
    void commit() override { query("COMMIT", {}); }
    void rollback() override
    {
        // Calls PQexec directly because run() would throw on failure. On a lost connection there
        // is nothing to send; the server drops the open transaction itself.
        if (isOpen())
            PQclear(PQexec(m_conn, "ROLLBACK"));
    }

private:
    PGresult* run(const QByteArray& sql, const QVariantList& values)
    {
        if (!isOpen())
            throw AttestDbError(QStringLiteral("%1: the connection is lost").arg(where()));
        // Sized in full before the loop: the pointers below refer to these byte arrays, which must
        // neither move nor end before PQexecParams returns.
        std::vector<QByteArray> texts(size_t(values.size()));
        std::vector<const char*> pointers(size_t(values.size()), nullptr);
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values[i];
            // The pointer stays null, which libpq sends as an SQL NULL.
            if (v.isNull())
                continue;
            // Booleans are sent as 1 and 0 to suit the SQL, which compares flags such as
            // is_deleted with numbers; toString() would give "true" and "false".
            texts[size_t(i)] = v.typeId() == QMetaType::Bool ? QByteArray(v.toBool() ? "1" : "0") : v.toString().toUtf8();
            pointers[size_t(i)] = texts[size_t(i)].constData();
        }
        PGresult* result = PQexecParams(m_conn, sql.constData(), int(values.size()), nullptr, pointers.data(),
                                        nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            // A null result means that libpq could not build one, so the message is taken from the
            // connection. It is copied before PQclear frees the result.
            const QString detail = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(m_conn)).trimmed();
            PQclear(result);
            throw AttestDbError(QStringLiteral("%1: %2").arg(where(), detail));
        }
        // The caller owns the result and must clear it.
        return result;
    }

    PGconn* m_conn;
    ServerConnection m_where;
};

} // namespace

QString keyFilePathFor(const QString& databasePath)
{
    // "/data/users.db" gives "/data/users.db.key". The path is made absolute, so a relative
    // database path is resolved against the current directory.
    return QFileInfo(databasePath).absoluteFilePath() + QStringLiteral(".key");
}

std::unique_ptr<AttestDatabase> openFileDatabase(const QString& path)
{
    // A directory is refused here too, since only a regular file passes.
    if (!QFileInfo(path).isFile())
        throw AttestDbError(QStringLiteral("the file %1 does not exist").arg(path));
    try {
        return std::make_unique<FileDatabase>(Security::openWithKeyFile(path, keyFilePathFor(path)), path);
    } catch (const Security::DatabaseError& e) {
        throw AttestDbError(QStringLiteral("the file %1: %2").arg(path, QString::fromUtf8(e.what())));
    }
}

std::unique_ptr<AttestDatabase> createFileDatabase(const QString& path)
{
    const QString keyPath = keyFilePathFor(path);
    const QFileInfo file(path), keyFile(keyPath);
    // Links are tested separately because exists() is false for a link whose target is missing.
    // Nothing already present is overwritten: a replaced key file would leave its database
    // unreadable.
    if (file.exists() || file.isSymLink() || keyFile.exists() || keyFile.isSymLink())
        throw AttestDbError(QStringLiteral("the file %1: a database or its key file is already there").arg(path));
    QByteArray key = Security::generateDatabaseKey();
    // The key file is written before the database, so that no database can exist whose key was
    // never saved.
    if (key.size() != Security::kDatabaseKeyBytes || !Security::writeNewKeyFile(keyPath, key))
        throw AttestDbError(QStringLiteral("the key file %1 cannot be written").arg(keyPath));
    try {
        auto db = Security::SqlDatabase::create(path, key);
        key.fill('\0');
        return std::make_unique<FileDatabase>(std::move(db), path);
    } catch (const Security::DatabaseError& e) {
        key.fill('\0');
        // Without its database the key is useless, and leaving it would make the next attempt fail
        // on the check above.
        QFile::remove(keyPath);
        throw AttestDbError(QStringLiteral("the file %1: %2").arg(path, QString::fromUtf8(e.what())));
    }
}

std::unique_ptr<AttestDatabase> connectServer(const ServerConnection& c)
{
    // Named variables because the parameter arrays hold bare pointers into them until the connect
    // call returns.
    const QByteArray host = c.host.toUtf8(), db = c.database.toUtf8(), user = c.user.toUtf8();
    QByteArray password = c.password.toUtf8();
    // At least 1, because libpq takes a timeout of zero or less as waiting without limit.
    const QByteArray timeout = QByteArray::number(qMax(1, c.connectTimeoutSeconds));
    std::vector<const char*> keys, values;
    auto add = [&](const char* k, const QByteArray& v) {
        // An empty setting is left out, so libpq falls back to its own default or environment
        // variable for it.
        if (!v.isEmpty()) {
            keys.push_back(k);
            values.push_back(v.constData());
        }
    };
    add("host", host);
    add("dbname", db);
    add("user", user);
    add("password", password);
    add("connect_timeout", timeout);
    // Passing a temporary is fine for these literals, as their characters are static data; a byte
    // array built at run time would have to be kept in a variable.
    add("client_encoding", QByteArrayLiteral("UTF8"));
    add("application_name", QByteArrayLiteral("orvexa-attest"));
    // libpq finds the end of both arrays by the null keyword.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 0);
    password.fill('\0');
    if (!conn)
        throw AttestDbError(QStringLiteral("%1: out of memory").arg(ServerDatabase::describe(c)));
    // Even a failed attempt returns a connection object, which holds the message and still has to
    // be finished. The text is copied out first, because PQfinish frees it.
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString detail = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        throw AttestDbError(QStringLiteral("%1: %2").arg(ServerDatabase::describe(c), detail));
    }
    return std::make_unique<ServerDatabase>(conn, c);
}

} // namespace Attest
