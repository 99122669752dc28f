// Fuzz entry point of the security database's records as the store reads them back: the input
// becomes the rows of the four tables (groups, users, rights, audit events), each value of any
// type the engine holds (null, integer, real, text of any bytes, blob), and the store reads them:
// the whole tables, lookups by name and id, the rights of a group, a password check against a
// stored hash, the current user and the audit log. Nothing may crash and no read takes more
// memory than the rows' bytes describe.
//
// Input: rows, each a byte that chooses the table (and, above it, whether the row carries its own
// "ID"), then one value per field: a type byte, then the value (integer and real eight bytes,
// text and blob a length byte and that many bytes).
#include "Security/SecurityStore/CreateDatabase.h"
#include "Security/SecurityStore/DatabaseKey.h"
#include "Security/SecurityStore/EventLogPage.h"
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SecurityStore/Schema.h"
#include "Security/SecurityStore/SecurityStore.h"
#include "Security/SqlCipher/PasswordHash.h"
#include "Security/SqlCipher/SqlDatabase.h"
#include "Testing/FuzzHost.h"

#include "Platform/Registry/Registry.h"

#include <sodium.h>
#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using namespace Security;

const char kEntry[] = "security store records fuzz";

struct Reader {
    explicit Reader(const uint8_t* data, size_t size) : at(data), end(data + size) {}
    bool done() const { return at >= end; }
    uint8_t byte() { return at < end ? *at++ : 0; }
    QByteArray bytes(size_t n)
    {
        n = std::min(n, size_t(end - at));
        QByteArray out(reinterpret_cast<const char*>(at), qsizetype(n));
        at += n;
        return out;
    }
    const uint8_t* at;
    const uint8_t* end;
};

const TableDef* const kTables[] = {&groupsTable(), &usersTable(), &tokensTable(), &eventLogTable()};

// One value of any type bound to parameter n.
void bindValue(sqlite3_stmt* st, int n, Reader& in)
{
    switch (in.byte() % 5) {
    case 0:
        sqlite3_bind_null(st, n);
        break;
    case 1: {
        qint64 v = 0;
        const QByteArray b = in.bytes(8);
        std::memcpy(&v, b.constData(), size_t(b.size()));
        sqlite3_bind_int64(st, n, v);
        break;
    }
    case 2: {
        double v = 0;
        const QByteArray b = in.bytes(8);
        std::memcpy(&v, b.constData(), size_t(b.size()));
        sqlite3_bind_double(st, n, v);
        break;
    }
    case 3: {
        const QByteArray b = in.bytes(in.byte());
        sqlite3_bind_text(st, n, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray b = in.bytes(in.byte());
        sqlite3_bind_blob(st, n, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// The input's rows in place of the tables' own.
void writeRows(SqlDatabase& db, Reader& in)
{
    SqlTransaction transaction(db);
    for (const TableDef* table : kTables)
        db.exec(("DELETE FROM \"" + std::string(table->name) + "\"").c_str());
    while (!in.done()) {
        const uint8_t choice = in.byte();
        const TableDef& table = *kTables[choice % std::size(kTables)];
        const bool ownId = choice & 0x80;
        std::string columns, values;
        int count = 0;
        for (const FieldDef& field : table.fields) {
            if (&field == &table.fields.front() && !ownId)
                continue;
            columns += (count ? ",\"" : "\"") + std::string(field.name) + "\"";
            values += count++ ? ",?" : "?";
        }
        const std::string sql =
            "INSERT INTO \"" + std::string(table.name) + "\" (" + columns + ") VALUES (" + values + ")";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            Testing::fuzzFinding(kEntry, "a row cannot be prepared", QString::fromStdString(sql));
        for (int n = 1; n <= count; ++n)
            bindValue(st, n, in);
        sqlite3_step(st); // a row the engine refuses (an ID taken, not a number) is left out
        sqlite3_finalize(st);
    }
    transaction.commit();
}

struct Store {
    Store()
    {
        Testing::fuzzApplication("store_records_fuzz");
        Testing::quietQtMessages();
        // Hashes of the seeds' cost: a check against one is quick.
        setPasswordHashLimitsForTests(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
        path = QDir(dir.path()).filePath(QStringLiteral("Orvexa.sdb"));
        Platform::Registry::Key key;
        Platform::Registry::Key::localMachine().create(QString::fromLatin1(kSecuritySettingsKey), key);
        if (CreateSecurityDatabase(path, key, {}) != CreateResult::Created)
            Testing::fuzzFinding(kEntry, "the database cannot be made", path);
    }
    QTemporaryDir dir;
    QString path;
};

// ORVEXA_FUZZ_WRITE_SEED=<file>: rows as the store writes them (a group of each kind, users with
// their hashes, rights and events) in the input's form.
QByteArray text(const QString& s)
{
    const QByteArray utf8 = s.toUtf8().left(255);
    return QByteArray(1, 3) + char(utf8.size()) + utf8;
}
QByteArray integer(qint64 v)
{
    QByteArray out(1, 1);
    out.append(reinterpret_cast<const char*>(&v), 8);
    return out;
}

void writeSeed(const QString& path)
{
    QByteArray seed;
    seed += char(0) + text(QStringLiteral("Administrator")) + text(QStringLiteral("All rights")) + integer(1);
    seed += char(0) + text(QStringLiteral("Guest")) + text(QString()) + integer(0);
    seed += char(1) + text(QStringLiteral("Admin")) + text(QStringLiteral("Anna Ärmel")) +
            text(HashStoredPassword(QStringLiteral("pw"))) + integer(1) + integer(0);
    seed += char(1) + text(QStringLiteral("bo")) + text(QStringLiteral("Bo")) +
            text(HashStoredPassword(QStringLiteral("other"))) + integer(2) + integer(1);
    seed += char(2) + integer(1) + text(QStringLiteral("{00000000-0000-0000-0000-000000000007}")) +
            text(QStringLiteral("Spectrum")) + text(QStringLiteral("Right 1")) + integer(1) + integer(1);
    seed += char(3) + text(QStringLiteral("Admin")) + text(QStringLiteral("2026-12-15 10:15:00")) +
            text(QStringLiteral("Logged in"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(seed) != seed.size())
        Testing::fuzzFinding(kEntry, "the seed cannot be written", path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Store* store = new Store; // lives to the end of the program, as its registry does
    Testing::writeSeedOnRequest([](const QString& path) {
        writeSeed(path);
        std::exit(0);
    });
    {
        const std::unique_ptr<SqlDatabase> db = openSecurityDatabase(store->path);
        Reader in(data, size);
        writeRows(*db, in);
        Testing::boundedLoad(kEntry, size, 4, 1 << 20, [&] {
            for (const GroupRecord& group : allGroups(*db))
                findGroupById(*db, group.id);
            for (const UserRecord& user : allUsers(*db)) {
                findUserByName(*db, user.userName);
                // A stored hash is read as the check of a password reads it.
                VerifyStoredPassword(user.password, QStringLiteral("pw"));
            }
            allTokens(*db);
            return 0;
        });
    }
    // The store on the same rows: its own reads of users, groups and events.
    ComPtr<CSecurityStore> security(new CSecurityStore);
    if (security->Open(FALSE, store->path, FALSE, nullptr)) {
        Testing::boundedLoad(kEntry, size, 4, 1 << 20, [&] {
            security->CheckCredentials(QStringLiteral("Admin"), QStringLiteral("pw"), false);
            QString user, fullName, group;
            security->GetCurrentUser(&user, &fullName, &group);
            security->UserExists(QStringLiteral("bo"));
            security->GroupExists(QStringLiteral("Guest"));
            security->FullNameExists(QStringLiteral("Bo"));
            return readEventLog(*security).size();
        });
    }
    return 0;
}
