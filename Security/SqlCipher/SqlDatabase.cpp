#include "Security/SqlCipher/SqlDatabase.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <sodium.h>

#include <QFile>
#include <QFileInfo>

namespace Security {

DatabaseError::DatabaseError(int code, const QString& message)
    : std::runtime_error(message.toStdString()), m_code(code)
{
}

SqlDatabase::~SqlDatabase()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

void SqlDatabase::fail(int rc, const char* what) const
{
    const QString detail =
        m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    throw DatabaseError(rc, QStringLiteral("%1: %2").arg(QString::fromUtf8(what), detail));
}

std::unique_ptr<SqlDatabase> SqlDatabase::openFile(const QString& path, const QByteArray& key, bool create)
{
    if (key.size() < 16)
        throw DatabaseError(SQLITE_MISUSE, QStringLiteral("the database key is too short"));
    const QFileInfo info(path);
    if (create ? info.exists() || info.isSymLink() : !info.isFile())
        throw DatabaseError(SQLITE_CANTOPEN, create ? QStringLiteral("a file is already at %1").arg(path)
                                                    : QStringLiteral("no database at %1").arg(path));
    // The engine takes a file too short for a database header as an empty database: such a file
    // was cut short or overwritten, and opening it would build a new store over it.
    if (!create && info.size() < kSmallestDatabaseFile)
        throw DatabaseError(SQLITE_NOTADB,
                            QStringLiteral("the database %1 is damaged: it is too short to be a database").arg(path));
    std::unique_ptr<SqlDatabase> db(new SqlDatabase);
    const QByteArray name = QFile::encodeName(path);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(name.constData(), &db->m_db, flags, nullptr);
    if (rc != SQLITE_OK)
        db->fail(rc, "open");
    sqlite3_extended_result_codes(db->m_db, 1);
    // Several programs share one store (container, administration tools): a writer that finds the
    // file locked waits for the other's transaction to end instead of failing and losing its record.
    sqlite3_busy_timeout(db->m_db, kBusyWaitMs);
    // A raw key: the key is random, so no password derivation is run.
    QByteArray hex = rawKeyText(key);
    rc = sqlite3_key(db->m_db, hex.constData(), int(hex.size()));
    sodium_memzero(hex.data(), size_t(hex.size()));
    if (rc != SQLITE_OK)
        db->fail(rc, "key");
    // Reading the schema proves the key: a wrong key gives "file is not a database".
    db->exec("SELECT count(*) FROM sqlite_master");
    db->exec("PRAGMA foreign_keys = OFF");
    return db;
}

QByteArray rawKeyText(const QByteArray& key)
{
    QByteArray hex(2 * key.size() + 3, '\0');
    hex[0] = 'x';
    hex[1] = '\'';
    sodium_bin2hex(hex.data() + 2, size_t(hex.size() - 2),
                   reinterpret_cast<const unsigned char*>(key.constData()), size_t(key.size()));
    hex[hex.size() - 1] = '\'';
    return hex;
}

std::unique_ptr<SqlDatabase> SqlDatabase::openInMemory()
{
    std::unique_ptr<SqlDatabase> db(new SqlDatabase);
    const int rc = sqlite3_open_v2(":memory:", &db->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        db->fail(rc, "open");
    sqlite3_extended_result_codes(db->m_db, 1);
    sqlite3_busy_timeout(db->m_db, kBusyWaitMs);
    return db;
}

std::unique_ptr<SqlDatabase> SqlDatabase::open(const QString& path, const QByteArray& key)
{
    return openFile(path, key, false);
}

std::unique_ptr<SqlDatabase> SqlDatabase::create(const QString& path, const QByteArray& key)
{
    return openFile(path, key, true);
}

void SqlDatabase::exec(const char* sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString detail = QString::fromUtf8(error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        throw DatabaseError(rc, detail);
    }
}

SqlStatement SqlDatabase::prepare(const char* sql)
{
    return SqlStatement(*this, sql);
}

qint64 SqlDatabase::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int SqlDatabase::changes() const
{
    return sqlite3_changes(m_db);
}

void SqlDatabase::setBusyTimeout(int ms)
{
    sqlite3_busy_timeout(m_db, ms);
}

void SqlDatabase::beginTransaction()
{
    exec("BEGIN IMMEDIATE");
}

void SqlDatabase::commit()
{
    exec("COMMIT");
}

void SqlDatabase::rollback()
{
    if (inTransaction())
        exec("ROLLBACK");
}

bool SqlDatabase::inTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

SqlStatement::SqlStatement(SqlDatabase& db, const char* sql) : m_db(&db)
{
    const int rc = sqlite3_prepare_v2(db.handle(), sql, -1, &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseError(rc, QString::fromUtf8(sqlite3_errmsg(db.handle())));
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(m_stmt);
}

SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : m_db(other.m_db), m_stmt(std::exchange(other.m_stmt, nullptr))
{
}

SqlStatement& SqlStatement::bind(int index, const QVariant& value)
{
    if (value.isNull())
        return bindNull(index);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return bindInt(index, value.toLongLong());
    default:
        return bindText(index, value.toString());
    }
}

SqlStatement& SqlStatement::bindInt(int index, qint64 value)
{
    const int rc = sqlite3_bind_int64(m_stmt, index, value);
    if (rc != SQLITE_OK)
        throw DatabaseError(rc, QStringLiteral("bind"));
    return *this;
}

SqlStatement& SqlStatement::bindText(int index, const QString& text)
{
    if (text.isEmpty())
        return bindNull(index);
    const QByteArray utf8 = text.toUtf8();
    const int rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        throw DatabaseError(rc, QStringLiteral("bind"));
    return *this;
}

SqlStatement& SqlStatement::bindNull(int index)
{
    const int rc = sqlite3_bind_null(m_stmt, index);
    if (rc != SQLITE_OK)
        throw DatabaseError(rc, QStringLiteral("bind"));
    return *this;
}

bool SqlStatement::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString detail = QString::fromUtf8(sqlite3_errmsg(m_db->handle()));
    sqlite3_reset(m_stmt);
    throw DatabaseError(rc, detail);
}

void SqlStatement::run()
{
    while (next()) {
    }
}

void SqlStatement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int SqlStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

bool SqlStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 SqlStatement::intValue(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QString SqlStatement::textValue(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)) : QString();
}

QVariant SqlStatement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return intValue(column);
    default:
        return textValue(column);
    }
}

SqlTransaction::SqlTransaction(SqlDatabase& db) : m_db(db)
{
    m_db.beginTransaction();
}

SqlTransaction::~SqlTransaction()
{
    if (!m_done) {
        try {
            m_db.rollback();
        } catch (const DatabaseError&) {
        }
    }
}

void SqlTransaction::commit()
{
    m_db.commit();
    m_done = true;
}

} // namespace Security
