// The authentication database on either of its engines: an encrypted SQLCipher file whose raw key
// lies in an owner-only key file beside it ("<file>.key"), or a PostgreSQL database reached
// through libpq. Both hold the same schema (AttestSchema.h). SQL text is fixed and written with
// '?' placeholders; every value is bound, never joined into the text. Failures are thrown as
// AttestDbError with a text that names the file or server and never holds a password.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>

namespace Attest {

class AttestDbError : public std::runtime_error {
public:
    explicit AttestDbError(const QString& message) : std::runtime_error(message.toStdString()), m_text(message) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

using Row = QList<QVariant>; // a column is null, an integer or a text (a server gives every value as text)

class AttestDatabase {
public:
    enum class Engine { File, Server };
    virtual ~AttestDatabase() = default;

    virtual Engine engine() const = 0;
    virtual bool isOpen() const = 0;
    // "the file /x/auth.db" or "the server /run/pg, database auth": where the database is.
    virtual QString where() const = 0;

    // Runs one statement; values are qint64, bool, text or null QVariants.
    virtual QList<Row> query(const char* sql, const QVariantList& values = {}) = 0;
    void execute(const char* sql, const QVariantList& values = {}) { query(sql, values); }
    // Runs an INSERT and answers the new row's key (the integer primary key column keyColumn).
    virtual qint64 insert(const char* sql, const QVariantList& values, const char* keyColumn) = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0; // never throws
};

// Rolls back unless committed.
class AttestTransaction {
public:
    explicit AttestTransaction(AttestDatabase& db) : m_db(db) { m_db.begin(); }
    ~AttestTransaction()
    {
        if (!m_done)
            m_db.rollback();
    }
    AttestTransaction(const AttestTransaction&) = delete;
    AttestTransaction& operator=(const AttestTransaction&) = delete;
    void commit()
    {
        m_db.commit();
        m_done = true;
    }

private:
    AttestDatabase& m_db;
    bool m_done = false;
};

QString keyFilePathFor(const QString& databasePath);

// Opens an existing database file with the key from its key file.
std::unique_ptr<AttestDatabase> openFileDatabase(const QString& path);
// Creates a new, empty database file and its key file; refuses when either exists.
std::unique_ptr<AttestDatabase> createFileDatabase(const QString& path);

struct ServerConnection {
    QString host;     // a host name or the folder of the server's Unix socket; empty: libpq's default
    QString database;
    QString user;
    QString password; // empty: none is sent (libpq may then take one from its own files)
    int connectTimeoutSeconds = 10;
};
std::unique_ptr<AttestDatabase> connectServer(const ServerConnection& connection);

} // namespace Attest
