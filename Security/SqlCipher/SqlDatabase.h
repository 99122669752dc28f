// A small layer over SQLCipher: an encrypted database file opened with its key, prepared
// statements with bound parameters, and transactions. Engine failures are thrown as DatabaseError,
// the way the record-set code of the store expects them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace Security {

class DatabaseError : public std::runtime_error {
public:
    DatabaseError(int code, const QString& message);
    int code() const { return m_code; } // the engine's result code
private:
    int m_code;
};

class SqlStatement;

// The key in the engine's raw-key form x'..', for a KEY clause or the key call; the caller wipes it.
QByteArray rawKeyText(const QByteArray& key);

// No database file is shorter than one page of the smallest page size.
inline constexpr qint64 kSmallestDatabaseFile = 512;
// How long a statement waits for another connection's lock before it fails with SQLITE_BUSY.
inline constexpr int kBusyWaitMs = 10000;

class SqlDatabase {
public:
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // Opens an existing encrypted file. key is the raw key (32 bytes). Throws when the file is
    // missing, is not a database (a file shorter than one page of the smallest size, 512 bytes,
    // counts as damaged) or the key does not open it.
    static std::unique_ptr<SqlDatabase> open(const QString& path, const QByteArray& key);
    // Creates a new encrypted file; throws when something already exists at the path.
    static std::unique_ptr<SqlDatabase> create(const QString& path, const QByteArray& key);
    // An empty database in memory, without a key; gone when closed.
    static std::unique_ptr<SqlDatabase> openInMemory();

    // Runs fixed SQL text (no values in it: values go through SqlStatement).
    void exec(const char* sql);
    SqlStatement prepare(const char* sql);
    qint64 lastInsertId() const;
    int changes() const;
    // How long a statement waits for another connection's lock (kBusyWaitMs unless set).
    void setBusyTimeout(int ms);

    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    sqlite3* handle() const { return m_db; }

private:
    SqlDatabase() = default;
    static std::unique_ptr<SqlDatabase> openFile(const QString& path, const QByteArray& key, bool create);
    [[noreturn]] void fail(int rc, const char* what) const;
    sqlite3* m_db = nullptr;
};

class SqlStatement {
public:
    SqlStatement(SqlDatabase& db, const char* sql);
    ~SqlStatement();
    SqlStatement(SqlStatement&& other) noexcept;
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;
    SqlStatement& operator=(SqlStatement&&) = delete;

    // Parameters are numbered from 1. A null QVariant (or an empty text) binds NULL.
    SqlStatement& bind(int index, const QVariant& value);
    SqlStatement& bindInt(int index, qint64 value);
    SqlStatement& bindText(int index, const QString& text); // empty text binds NULL
    SqlStatement& bindNull(int index);

    // Steps once: true when a row is available.
    bool next();
    // Runs a statement that returns no rows.
    void run();
    void reset();

    int columnCount() const;
    bool isNull(int column) const;
    qint64 intValue(int column) const;
    QString textValue(int column) const; // NULL reads as an empty text
    QVariant value(int column) const;

private:
    SqlDatabase* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// Begins a transaction and rolls it back unless commit() was called.
class SqlTransaction {
public:
    explicit SqlTransaction(SqlDatabase& db);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;
    void commit();

private:
    SqlDatabase& m_db;
    bool m_done = false;
};

} // namespace Security
