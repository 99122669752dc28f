// Fuzz entry point of the authentication database's records as the control reads them: the input
// becomes the rows of its tables (schema version, users, password history, computers, policy),
// each value null, an integer or a text of any characters, and a control connected to the file
// reads them: a login, the user lookups and list, the password checks against the history and
// the policy. Nothing may crash and no read takes more memory than the rows' bytes describe.
//
// Input: rows, each a byte that chooses the table, then one value per column: a type byte, then
// the value (an integer eight bytes, a text a length byte and that many bytes).
#include "Auth/TsrAtst/AttestControl.h"
#include "Auth/TsrAtst/AttestDatabase.h"
#include "Auth/TsrAtst/AttestSchema.h"
#include "Security/SqlCipher/PasswordHash.h"
#include "Testing/FuzzHost.h"

#include "Platform/Com/Automation.h"

#include <sodium.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>

namespace {

const char kEntry[] = "authentication records fuzz";
const char kAdminPassword[] = "Adm1n-Start";

struct Table {
    const char* name;
    const char* insert;
    int columns;
};
const Table kTables[] = {
    {"attest_schema", "INSERT INTO attest_schema (version) VALUES (?)", 1},
    {"users",
     "INSERT INTO users (name, name_key, full_name, password_hash, is_admin, is_deleted, last_reason, "
     "password_set_at, failed_logins, locked) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
     10},
    {"password_history", "INSERT INTO password_history (user_key, password_hash, set_at) VALUES (?, ?, ?)",
     3},
    {"computers", "INSERT INTO computers (name_key, name, failed_logins, locked) VALUES (?, ?, ?, ?)", 4},
    {"policy",
     "INSERT INTO policy (min_length, simple_check, reuse_allowed, validity_days, lockout_attempts) "
     "VALUES (?, ?, ?, ?, ?)",
     5},
};

struct Reader {
    Reader(const uint8_t* data, size_t size) : at(data), end(data + size) {}
    bool done() const { return at >= end; }
    uint8_t byte() { return at < end ? *at++ : 0; }
    QByteArray bytes(size_t n)
    {
        n = std::min(n, size_t(end - at));
        QByteArray out(reinterpret_cast<const char*>(at), qsizetype(n));
        at += n;
        return out;
    }
    QVariant value()
    {
        switch (byte() % 3) {
        case 0:
            return {};
        case 1: {
            qint64 v = 0;
            const QByteArray b = bytes(8);
            std::memcpy(&v, b.constData(), size_t(b.size()));
            return v;
        }
        default:
            return QString::fromUtf8(bytes(byte()));
        }
    }
    const uint8_t* at;
    const uint8_t* end;
};

void writeRows(Attest::AttestDatabase& db, Reader& in)
{
    Attest::AttestTransaction transaction(db);
    for (const Table& table : kTables)
        db.execute((QByteArray("DELETE FROM ") + table.name).constData());
    while (!in.done()) {
        const Table& table = kTables[in.byte() % std::size(kTables)];
        QVariantList values;
        for (int n = 0; n < table.columns; ++n)
            values << in.value();
        try {
            db.execute(table.insert, values);
        } catch (const Attest::AttestDbError&) {
            // A row the engine refuses (a name taken, a required value missing) is left out.
        }
    }
    transaction.commit();
}

struct Database {
    Database()
    {
        Testing::fuzzApplication("attest_records_fuzz");
        Testing::quietQtMessages();
        // Hashes of the seeds' cost: a check against one is quick.
        Security::setPasswordHashLimitsForTests(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
        path = QDir(dir.path()).filePath(QStringLiteral("orvexa-auth.db"));
        try {
            Attest::createSchema(*Attest::createFileDatabase(path), QString::fromLatin1(kAdminPassword));
        } catch (const Attest::AttestDbError& e) {
            Testing::fuzzFinding(kEntry, "the database cannot be made", e.text());
        }
    }
    QTemporaryDir dir;
    QString path;
};

// ORVEXA_FUZZ_WRITE_SEED=<file>: the rows a new database holds and a user with a history, in the
// input's form.
QByteArray text(const QString& s)
{
    const QByteArray utf8 = s.toUtf8().left(255);
    return QByteArray(1, 2) + char(utf8.size()) + utf8;
}
QByteArray integer(qint64 v)
{
    QByteArray out(1, 1);
    out.append(reinterpret_cast<const char*>(&v), 8);
    return out;
}

void writeSeed(const QString& path)
{
    const QString admin = Security::HashStoredPassword(QString::fromLatin1(kAdminPassword));
    const QString older = Security::HashStoredPassword(QStringLiteral("0ld-Passw0rd"));
    QByteArray seed;
    seed += char(0) + integer(Attest::kSchemaVersion);
    seed += char(1) + text(QStringLiteral("Admin")) + text(QStringLiteral("admin")) +
            text(QStringLiteral("Ädmin")) + text(admin) + integer(1) + integer(0) + QByteArray(1, 0) +
            integer(1765800000) + integer(0) + integer(0);
    seed += char(1) + text(QStringLiteral("bo")) + text(QStringLiteral("bo")) + QByteArray(1, 0) +
            text(older) + integer(0) + integer(1) + text(QStringLiteral("left")) + integer(1765800000) +
            integer(3) + integer(1);
    seed += char(2) + integer(1) + text(admin) + integer(1765800000);
    seed += char(2) + integer(1) + text(older) + integer(1765700000);
    seed +=
        char(3) + text(QStringLiteral("lab-pc")) + text(QStringLiteral("LAB-PC")) + integer(2) + integer(0);
    seed += char(4) + integer(8) + integer(1) + integer(0) + integer(90) + integer(5);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(seed) != seed.size())
        Testing::fuzzFinding(kEntry, "the seed cannot be written", path);
}

Platform::Com::BStr bstr(const QString& s)
{
    return Platform::Com::BStr(s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Database* database = new Database; // lives to the end of the program, as its folder does
    Testing::writeSeedOnRequest([](const QString& path) {
        writeSeed(path);
        std::exit(0);
    });
    {
        std::unique_ptr<Attest::AttestDatabase> db = Attest::openFileDatabase(database->path);
        Reader in(data, size);
        writeRows(*db, in);
        Testing::boundedLoad(kEntry, size, 4, 1 << 20, [&] {
            try {
                Attest::checkSchema(*db);
                Attest::readPolicy(*db);
            } catch (const Attest::AttestDbError&) {
            }
            return 0;
        });
    }
    // A control of its own for each input: nothing of one input's reads reaches the next.
    ComPtr<Attest::AttestControl> control(new Attest::AttestControl);
    control->put_Db_Kind(DBK_ACCESS);
    control->put_DataSource(bstr(database->path).get());
    control->put_ShowErrorMessage(VARIANT_FALSE);
    Testing::boundedLoad(kEntry, size, 4, 1 << 20, [&] {
        control->put_Connected(VARIANT_TRUE);
        LONG result = 0;
        for (const char* name : {"Admin", "bo"}) {
            control->GetUser(bstr(QString::fromLatin1(name)).get(), &result);
            control->GetUserWithDelete(bstr(QString::fromLatin1(name)).get(), &result);
            Platform::Com::Variant key, fullName, deleted;
            control->get_UserKey(&key);
            control->get_UserFullUser(&fullName);
            control->get_UserIsDelete(&deleted);
            control->CheckSamePwd(bstr(QString::fromLatin1(name)).get(),
                                  bstr(QStringLiteral("0ld-Passw0rd")).get(), &result);
        }
        BSTR names = nullptr;
        control->EnumUserWithDelete(&names);
        SysFreeString(names);
        Platform::Com::Variant reuse;
        control->get_UserConfigIsSamePwd(&reuse);
        control->CheckSimplePwd(bstr(QStringLiteral("abc")).get(), &result);
        control->UserLogin(bstr(QStringLiteral("Admin")).get(),
                           bstr(QString::fromLatin1(kAdminPassword)).get(), &result);
        return result;
    });
    return 0;
}
