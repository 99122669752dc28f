/*
 * Builds a new encrypted security database with its key file and swaps the pair into place.
 * CreateSecurityDatabase works on randomly named files next to the targets: it writes the key,
 * creates the database, fills it in one transaction, closes it and then renames both files.
 * Existing files are set aside under "-replaced-" names rather than deleted. Failures after the
 * initial checks meet at one exit that removes the temporary files and shows a message.
 */
#include "Security/SecurityStore/CreateDatabase.h"
#include "Security/SecurityStore/DatabaseKey.h"
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SecurityStore/Schema.h"
#include "Security/SecurityStore/SecureObjects.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"
#include "Security/SqlCipher/SqlDatabase.h"
#include "Security/SqlCipher/PasswordHash.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Com/Activation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <cstdio>
#include <new>

namespace Security {

using Platform::Registry::Key;

namespace {

// Stands in when the caller passes no progress sink, so the building code can call step() without
// null checks.
class NoProgress final : public CreationProgress {
public:
    void setRange(int, int) override {}
    void step() override {}
};

// An exception other than the engine's while one object's rows were written.
struct ObjectRowsFailed {};

bool pathTaken(const QString& path)
{
    // exists() follows links and is false for a dangling one, so the link test is needed to treat
    // that name as taken as well.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Appends the infix and 12 hex digits from 6 random bytes, trying again while the name is taken.
// Staying in the target's directory keeps the later rename within one file system. sodium_init
// must have succeeded before this is called.
QString uniqueSibling(const QString& path, const QString& infix)
{
    for (;;) {
        unsigned char bytes[6];
        randombytes_buf(bytes, sizeof bytes);
        const QString candidate =
            path + infix + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), 6).toHex());
        if (!pathTaken(candidate))
            return candidate;
    }
}

// Files that do not exist or cannot be removed are passed over silently, so callers may list names
// that were never created.
void removeFiles(const QStringList& paths)
{
    for (const QString& p : paths)
        if (!p.isEmpty())
            QFile::remove(p);
}

// Key bytes wiped when they go out of scope, also when an exception passes.
struct SecretBytes {
    // Do not keep copies of this array: data() detaches a shared QByteArray, and the wipe would
    // then clear only the fresh copy.
    QByteArray bytes;
    ~SecretBytes() { sodium_memzero(bytes.data(), size_t(bytes.size())); }
};

// Owns the array that GetRights allocates with the COM allocator; the destructor also covers the
// early continue and exceptions, and a null pointer is fine for CoTaskMemFree.
struct TokenArray {
    SECURITY_TOKEN* tokens = nullptr;
    LONG count = 0;
    ~TokenArray() { CoTaskMemFree(tokens); }
};

// Adds the rows of every registered secure object for one group.
void addObjectRows(SqlDatabase& db, const Key& securityKey, const QString& parent, qint64 groupId,
                   bool enabled, CreationProgress& progress)
{
    CTruncatingRecordSet tokens(db, tokensTable());
    for (const auto& [clsid, object] : CreateSecureObjects(securityKey, parent)) {
        QString name;
        // An object without a name gets no rows and takes no progress step.
        if (!GetSecureObjectName(object.get(), name))
            continue;
        progress.step();
        try {
            TokenArray rights;
            if (!object->GetRights(&rights.tokens, &rights.count) || !rights.tokens || rights.count <= 0)
                continue;
            // The canonical form, which is what the object's own class id reads as later.
            const QString classId = StringFromGUID(clsid);
            // One row per right. The enabled flag is the same for all rows of the group and does
            // not depend on the right.
            for (LONG i = 0; i < rights.count; ++i) {
                const SECURITY_TOKEN& t = rights.tokens[i];
                tokens.AddNew();
                tokens.SetFieldValue("Group ID", groupId);
                tokens.SetFieldValueTruncated("Class ID", classId, kNameSize);
                tokens.SetFieldValueTruncated("Data Type Name", name, kNameSize);
                tokens.SetFieldValueTruncated("Token Name", Utf8Prefix(t.szName, kTokenNameSize),
                                              kTokenNameSize);
                tokens.SetFieldValue("Right ID", qint64(t.dwRightID));
                tokens.SetFieldValue("Enabled", enabled ? 1 : 0);
                tokens.Update();
            }
        } catch (const DatabaseError&) {
            // Database errors must be caught first and passed on unchanged; the handler below
            // would otherwise turn them into ObjectRowsFailed, and the caller would show the wrong
            // message.
            throw;
        } catch (...) {
            throw ObjectRowsFailed{};
        }
    }
}

// Tables, groups, rights and the first user share one transaction that is committed last, so an
// exception on the way leaves nothing committed.
void buildDatabase(SqlDatabase& db, const Key& securityKey, const QString& parent, CreationProgress& progress)
{
    SqlTransaction transaction(db);
    // These four builds are the fixed 4 steps in the caller's progress range.
    for (auto build : {createGroupsTable, createUsersTable, createTokensTable, createEventLogTable}) {
        build(db);
        progress.step();
    }

    struct DefaultGroup {
        UINT name, description;
        int flags;
    };
    // The administrator group must stay first: the id of the first inserted row is the one the
    // default user is assigned to.
    const DefaultGroup groups[] = {
        {IDS_GROUP_ADMINISTRATOR, IDS_GROUP_ADMINISTRATOR_DESCRIPTION,
         kGroupAdministrator | kGroupUndeletable},
        {IDS_GROUP_GUEST, IDS_GROUP_GUEST_DESCRIPTION, kGroupUndeletable},
    };
    CTruncatingRecordSet groupRows(db, groupsTable());
    qint64 administrators = 0;
    for (const DefaultGroup& g : groups) {
        groupRows.AddNew();
        groupRows.SetFieldValueTruncated("Name", securityStoreString(g.name), kNameSize);
        groupRows.SetFieldValueTruncated("Description", securityStoreString(g.description), kNameSize);
        groupRows.SetFieldValue("Flags", g.flags);
        const qint64 id = groupRows.Update();
        if (!administrators)
            administrators = id;
        // The administrator group gets every right enabled. The guest group has only the
        // undeletable flag, so it gets the same rows with Enabled set to 0.
        addObjectRows(db, securityKey, parent, id, (g.flags & kGroupAdministrator) != 0, progress);
    }

    // An empty result means hashing failed. Throwing here abandons the uncommitted transaction,
    // and the caller reports the general creation failure.
    const QString hash = HashStoredPassword(defaultAdministratorPassword());
    if (hash.isEmpty())
        throw std::bad_alloc();
    CTruncatingRecordSet users(db, usersTable());
    users.AddNew();
    users.SetFieldValueTruncated("User Name", securityStoreString(IDS_DEFAULT_USER_ID), kNameSize);
    users.SetFieldValueTruncated("Full Name", securityStoreString(IDS_DEFAULT_USER_FULL_NAME), kNameSize);
    users.SetFieldValue("Password", hash);
    users.SetFieldValue("Group ID", administrators);
    users.SetFieldValue("fIsDelete", 0);
    users.Update();
    transaction.commit();
}

// A key in the default place, the database path plus ".key", follows the database's new name: with
// stamp S, a.db and a.db.key become a-replaced-S.db and a-replaced-S.db.key. A key stored
// elsewhere stays in its own directory and gets the suffix at its end.
QString replacedKeyPath(const QString& keyPath, const QString& dbPath, const QString& dbAside,
                        const QString& stamp)
{
    if (keyPath == QFileInfo(dbPath).absoluteFilePath() + QStringLiteral(".key"))
        return dbAside + QStringLiteral(".key");
    return keyPath + QStringLiteral("-replaced-") + stamp;
}

// Moves the new database and key into place, keeping whatever was there under replaced names.
bool moveIntoPlace(const QString& path, const QString& keyPath, const QString& newDb, const QString& newKey)
{
    QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString dbAside = replacedDatabasePath(path, stamp);
    // Both set-aside names must be free, since rename would overwrite an existing file. The second
    // attempt uses a stamp ending in "-2", the next "-3", and database and key share the same
    // stamp.
    for (int n = 2; pathTaken(dbAside) || pathTaken(replacedKeyPath(keyPath, path, dbAside, stamp)); ++n) {
        stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QLatin1Char('-') +
                QString::number(n);
        dbAside = replacedDatabasePath(path, stamp);
    }
    const QString keyAside = replacedKeyPath(keyPath, path, dbAside, stamp);
    const bool hadDb = pathTaken(path), hadKey = pathTaken(keyPath);
    if (hadDb && ::rename(QFile::encodeName(path).constData(), QFile::encodeName(dbAside).constData()) != 0)
        return false;
    // If the key cannot be set aside, the database goes back to its old name, so the old pair
    // stays together.
    if (hadKey &&
        ::rename(QFile::encodeName(keyPath).constData(), QFile::encodeName(keyAside).constData()) != 0) {
        if (hadDb)
            ::rename(QFile::encodeName(dbAside).constData(), QFile::encodeName(path).constData());
        return false;
    }
    // Valid only after both set-aside renames are done; it returns just the files that existed
    // before.
    auto restore = [&] {
        if (hadKey)
            ::rename(QFile::encodeName(keyAside).constData(), QFile::encodeName(keyPath).constData());
        if (hadDb)
            ::rename(QFile::encodeName(dbAside).constData(), QFile::encodeName(path).constData());
    };
    // The key goes first, so a new database never stands at its final path without its key.
    if (::rename(QFile::encodeName(newKey).constData(), QFile::encodeName(keyPath).constData()) != 0) {
        restore();
        return false;
    }
    // On failure the new key must return to its temporary name before restore() runs. That frees
    // the key path for the old key and lets the caller's cleanup find the new one.
    if (::rename(QFile::encodeName(newDb).constData(), QFile::encodeName(path).constData()) != 0) {
        ::rename(QFile::encodeName(keyPath).constData(), QFile::encodeName(newKey).constData());
        restore();
        return false;
    }
    return true;
}

} // namespace

QString defaultAdministratorPassword()
{
    // The machine-wide registry setting takes precedence; the built-in value applies when the key
    // cannot be opened or the value cannot be read.
    Key key;
    if (Key::localMachine().open(QString::fromLatin1(kSecuritySettingsKey), key) == ERROR_SUCCESS) {
        QString value;
        if (key.queryString(QStringLiteral("Default Administrator Password"), value) == ERROR_SUCCESS)
            return value;
    }
    return QStringLiteral("Quorlind");
}

// Inserts the stamp before the last suffix only: a.b.db becomes a.b-replaced-S.db, and a name
// without a suffix gets no trailing dot.
QString replacedDatabasePath(const QString& path, const QString& stamp)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString base = info.completeBaseName();
    const QString name = base + QStringLiteral("-replaced-") + stamp +
                         (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    return info.absoluteDir().absoluteFilePath(name);
}

CreateResult CreateSecurityDatabase(const QString& databasePath, const Key& securityKey,
                                    const QString& parent, CreationProgress* progressSink,
                                    const CreateOptions& options)
{
    CLanguageResourceScope resources;
    NoProgress none;
    CreationProgress& progress = progressSink ? *progressSink : none;
    const int objects = CountSecureObjects(securityKey, parent);
    // Each object is visited once for each of the two default groups, plus four table builds: 5
    // objects give 2 * 5 + 4 = 14 steps.
    progress.setRange(0, 2 * objects + 4);

    const QString path = QFileInfo(databasePath).absoluteFilePath();
    // replaceExisting permits replacing a file or link, but a directory at that path is refused
    // regardless.
    if (path.isEmpty() || (pathTaken(path) && !options.replaceExisting) || QFileInfo(path).isDir())
        return CreateResult::AlreadyExists;
    // Has to come before the temporary names and the key, as both need random bytes.
    if (sodium_init() < 0)
        return CreateResult::Failed;

    const QString keyPath = databaseKeyFilePath(path);
    const QString newDb = uniqueSibling(path, QStringLiteral(".new-"));
    const QString newKey = uniqueSibling(keyPath, QStringLiteral(".new-"));
    // A failure in the middle of the transaction can leave SQLite's rollback journal beside the
    // new database, so it is listed for removal too.
    const QStringList leftovers{newDb, newDb + QStringLiteral("-journal"), newKey};
    UINT message = IDS_CREATE_DATABASE_FAILED;
    try {
        std::unique_ptr<SqlDatabase> db;
        {
            // The inner block wipes this copy of the key as soon as the database is open. The key
            // file is written first; if that fails, no database is created and db stays null,
            // which leads to the failure exit.
            SecretBytes key{generateDatabaseKey()};
            if (key.bytes.size() == kDatabaseKeyBytes && writeNewKeyFile(newKey, key.bytes))
                db = SqlDatabase::create(newDb, key.bytes);
        }
        if (db) {
            buildDatabase(*db, securityKey, parent, progress);
            // Closes the database before its file is renamed, so no open connection still refers
            // to the temporary name.
            db.reset();
            if (moveIntoPlace(path, keyPath, newDb, newKey))
                return CreateResult::Created;
        }
    } catch (const DatabaseError&) {
    } catch (const ObjectRowsFailed&) {
        message = IDS_ADD_OBJECTS_FAILED;
    } catch (const std::exception&) {
    }
    // Reached after exceptions as well as after a failed key file or move. The database object is
    // closed by then, and the files that were in place before are not in this list.
    removeFiles(leftovers);
    // The store's own text, also when a language library lacks it.
    TevUtil::Message box;
    box.text = securityStoreString(message);
    box.id = message;
    box.style = MB_OK;
    TevUtil::messageService().show(box);
    return CreateResult::Failed;
}

} // namespace Security
