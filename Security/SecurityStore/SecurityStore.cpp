/*
 * Runs the life of an encrypted security database: opening it, logging users in and out, editing
 * it through a property sheet and recording audit events. Open comes first, since the login,
 * access and event calls refuse while m_bOpen is false. A login is decided by the authentication
 * server when it answers and by the local tables otherwise; both paths set m_bLoggedIn, m_userId
 * and m_groupId, on which the rights checks rest. Event texts pass through writeEventText, and
 * those that cannot be stored wait in m_kept for a later try. While the administration sheet is
 * open, m_sheetDb directs reads and writes to a working copy.
 */
#include "Security/SecurityStore/SecurityStore.h"
#include "Security/SecurityStore/AttestServerHelper.h"
#include "Security/SecurityStore/ChangePasswordPage.h"
#include "Security/SecurityStore/CreateDatabase.h"
#include "Security/SecurityStore/EventLogPage.h"
#include "Security/SecurityStore/GroupPage.h"
#include "Security/SecurityStore/SecurityPropertySheet.h"
#include "Security/SecurityStore/UserPage.h"
#include "Security/SecurityStore/DatabaseKey.h"
#include "Security/SecurityStore/ProgressWindow.h"
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SecurityStore/Schema.h"
#include "Security/SecurityStore/SecurityDialogs.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"
#include "Security/SecurityStore/StoredRights.h"
#include "Security/SecurityStore/StoreRecord.h"
#include "Security/SqlCipher/KeyFile.h"
#include "Security/SqlCipher/PasswordHash.h"
#include "Security/SqlCipher/SqlDatabase.h"
#include "Security/SqlCipher/UserName.h"
#include "Security/SqlCipher/WorkingCopy.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVContainer.h"
#include "Container/Interfaces/ITEVProgressMeter.h"

#include "Common/TevUtil/MasterLog.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/Runtime.h"

#include <sqlcipher/sqlite3.h>

#include <QDateTime>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace Security {

namespace {

// A failure that must not pass unseen: tevutil's error log and standard error.
void logFailure(const QString& what)
{
    // Standard error comes first, so the line appears there even when Stream returns null for the
    // error log. The log is flushed at once, so that the entry is not lost if the program dies
    // soon after.
    const QByteArray line = QStringLiteral("securitystore: %1").arg(what).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    if (std::ostream* log = TevUtil::CMasterLog::Stream(TevUtil::CMasterLog::ErrorLog))
        *log << line.constData() << '\n' << std::flush;
}

// True only if owner, group and others all lack the write bit: mode 0444 gives true, while 0464
// gives false whoever is asking.
bool lacksWritePermission(const QFileInfo& info)
{
    // The permission bits, not access(): a privileged process may write anything.
    return !(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

// Opens the database at path, or says why not.
std::unique_ptr<SqlDatabase> openStoreDatabase(const QString& path, OpenFailure& failure)
{
    // The first test that fails decides the reason, so a missing database is reported as Missing
    // even when its key file is gone too. The order of the tests is therefore part of the result.
    failure = OpenFailure::None;
    const QFileInfo info(path);
    if (!info.exists()) {
        failure = OpenFailure::Missing;
        return nullptr;
    }
    const QString keyPath = databaseKeyFilePath(path);
    if (!QFileInfo::exists(keyPath)) {
        failure = OpenFailure::KeyFileMissing;
        return nullptr;
    }
    // The key is read before the write tests, so a bad key file on a read-only database is
    // reported as KeyFileInvalid, not as ReadOnly.
    QByteArray key;
    if (!readDatabaseKey(keyPath, key)) {
        failure = OpenFailure::KeyFileInvalid;
        return nullptr;
    }
    // Something that is not a regular file, a file with no write bit at all and one this process
    // may not write all end as ReadOnly, before the engine touches the path.
    if (!info.isFile() || lacksWritePermission(info) || !info.isWritable()) {
        failure = OpenFailure::ReadOnly;
        return nullptr;
    }
    try {
        auto db = SqlDatabase::open(path, key);
        // The engine opens a file it may not write read-only without saying so.
        if (sqlite3_db_readonly(db->handle(), "main") == 1) {
            failure = OpenFailure::ReadOnly;
            return nullptr;
        }
        return db;
    } catch (const DatabaseError&) {
        // SQLCipher cannot tell a wrong key from a damaged file, since both decrypt to something
        // that is not a database. One value therefore covers both.
        failure = OpenFailure::WrongKeyOrDamaged;
        return nullptr;
    }
}

} // namespace

// Returns an empty text for None and Missing. Open takes an empty text as nothing to report, so a
// database that does not exist makes it return FALSE without error info or a log line.
QString openFailureText(OpenFailure failure, const QString& databasePath)
{
    // A new OpenFailure value needs its own case below; without one, id stays 0 and is looked up
    // like that.
    UINT id = 0;
    switch (failure) {
    case OpenFailure::None:
    case OpenFailure::Missing:
        return {};
    case OpenFailure::KeyFileMissing:
        id = IDS_OPEN_KEY_FILE_MISSING;
        break;
    case OpenFailure::KeyFileInvalid:
        id = IDS_OPEN_KEY_FILE_INVALID;
        break;
    case OpenFailure::ReadOnly:
        id = IDS_OPEN_READ_ONLY;
        break;
    case OpenFailure::WrongKeyOrDamaged:
        id = IDS_OPEN_DAMAGED;
        break;
    // This text names the recorded path instead of the key file, so the record is asked again for
    // it and the case returns by itself. The recorded path fills %1 and the requested one %2.
    case OpenFailure::Elsewhere: {
        QString recorded;
        checkStoreRecord(databasePath, &recorded);
        return securityStoreString(IDS_OPEN_ELSEWHERE).arg(recorded, databasePath);
    }
    case OpenFailure::RecordedStoreMissing:
        id = IDS_OPEN_STORE_MISSING;
        break;
    case OpenFailure::KeyReplaced:
        id = IDS_OPEN_KEY_REPLACED;
        break;
    }
    const QString keyPath = databaseKeyFilePath(databasePath);
    // Both paths go into one arg call, which replaces %1 and %2 in a single pass. Two chained
    // calls would also replace a %2 that happens to be part of the first path.
    QString text = securityStoreString(id).arg(databasePath, keyPath);
    if (failure == OpenFailure::KeyFileInvalid) {
        // What is wrong with the key file, as ssh says it of a private key.
        QByteArray key;
        QString problem;
        if (!readDatabaseKey(keyPath, key, &problem))
            text += QLatin1Char(' ') + problem;
        // This second read may succeed if the file was changed in the meantime, so the buffer can
        // hold a real key and is overwritten before it is freed.
        key.fill('\0');
    }
    return text;
}

CSecurityStore::CSecurityStore() = default;

CSecurityStore::~CSecurityStore()
{
    // The shutdown event has to come before the resets below, because writeEventText refuses once
    // m_bOpen is false or m_db is gone.
    CLanguageResourceScope resources;
    if (m_bOpen) {
        writeEventText(securityStoreString(IDS_EVENT_SHUTDOWN));
        // The program ends: what could not be written waits beside the database for the next open.
        QString why;
        if (!m_kept.empty() && !m_kept.saveToDisk(&why))
            logFailure(QStringLiteral("%1 audit events were lost: they could not be kept beside %2 (%3)")
                           .arg(m_kept.size())
                           .arg(m_strPath, why));
    }
    // The timer goes first because its callback captures this store and writes through m_db. The
    // helper was built on this store, so it goes before the database as well.
    m_keptRetry.reset();
    m_helper.reset();
    m_db.reset();
    m_bOpen = false;
}

BOOL CSecurityStore::Open(BOOL loginMode, const QString& databasePath, BOOL glpCompliant,
                          ILIMSConnection** lims)
{
    CLanguageResourceScope resources;
    ClearErrorInfo();
    if (m_bOpen)
        return FALSE; // the store stays with the database it has
    // Path, modes and connection are stored before anything is tested, so they describe the latest
    // attempt, even a failed one. m_bOpen alone tells whether the store can be used.
    m_strPath = databasePath;
    m_bLoginMode = loginMode ? TRUE : FALSE;
    m_bGLPCompliant = glpCompliant ? TRUE : FALSE;
    m_lims = lims ? *lims : nullptr;

    // Only an unrecorded or a matching database is opened. The other results set m_lastFailure and
    // leave m_db null, which leads to the common failure path below.
    switch (checkStoreRecord(databasePath)) {
    case StoreCheck::Elsewhere:
        m_lastFailure = OpenFailure::Elsewhere;
        break;
    case StoreCheck::Missing:
        m_lastFailure = OpenFailure::RecordedStoreMissing;
        break;
    case StoreCheck::KeyReplaced:
        m_lastFailure = OpenFailure::KeyReplaced;
        break;
    case StoreCheck::NotRecorded:
    case StoreCheck::Matches:
        m_db = openStoreDatabase(databasePath, m_lastFailure);
        break;
    }
    if (!m_db) {
        // An existing file that does not open is left as it is; the container shows why.
        const QString text = openFailureText(m_lastFailure, databasePath);
        if (!text.isEmpty()) {
            SetErrorInfo(E_FAIL, text, QString::fromLatin1(kSecurityStoreProgId));
            logFailure(text);
        }
        return FALSE;
    }
    // Events an earlier run could not write come before this run's.
    m_kept.setDatabasePath(databasePath);
    // The first event written after this finds m_kept filled, is appended behind the old events
    // and starts an attempt to write them all.
    m_kept.loadFromDisk();
    if (m_bLoginMode) {
        // In login mode the users are those of the authentication server; without one the store
        // does not open.
        m_helper = std::make_unique<CTessarinAttestServerHelper>(*this);
        // writeEventText drops events while the store is closed, so the flag is raised just for
        // the synchronization and lowered again until the result is known.
        m_bOpen = true; // the mirror writes its events
        const HRESULT mirrored = m_helper->SynchronizeUsers();
        m_bOpen = false;
        // Other results, failures included, let the open go on, because Login falls back on the
        // local tables when the server cannot be reached.
        if (mirrored == ATTEST_NOT_CONFIGURED) {
            const QString text = QStringLiteral("no authentication server is configured under HKEY_LOCAL_MACHINE \"%1\"")
                                     .arg(QString::fromLatin1(kAttestServerKey));
            SetErrorInfo(E_FAIL, text, QString::fromLatin1(kSecurityStoreProgId));
            logFailure(text);
            // Helper and database are dropped together, so the store is closed again and Open can
            // be called once more.
            m_helper.reset();
            m_db.reset();
            return FALSE;
        }
    }
    m_bOpen = true;
    // The record is written only now that the database has opened, so a file that fails to open
    // never becomes the recorded one. A failure to record it is logged but does not undo the open.
    if (checkStoreRecord(databasePath) == StoreCheck::NotRecorded) {
        // A database from before the record: from now on it is the one of this computer.
        QString why;
        if (!recordStore(databasePath, &why))
            logFailure(QStringLiteral("the security database %1 could not be recorded: %2").arg(databasePath, why));
    }
    writeEventText(securityStoreString(IDS_EVENT_INITIALIZE));
    // A start without login (security turned off in the machine settings) says so in the log.
    if (!m_bLoginMode)
        writeEventText(securityStoreString(IDS_EVENT_LOGIN_MODE_RELEASED));
    return TRUE;
}

// Without a login the group with the lowest ID stands in: with groups 3, 5 and 8 the rights of 3
// apply. The result is empty if there is no group or the read fails, and ApplyRights then gives
// up.
std::optional<qint64> CSecurityStore::currentGroupId() const
{
    if (m_bLoggedIn)
        return m_groupId;
    try {
        SqlStatement first(db(), R"(SELECT "ID" FROM "Groups" ORDER BY "ID" LIMIT 1)");
        if (first.next())
            return first.intValue(0);
    } catch (const DatabaseError& e) {
        logFailure(QStringLiteral("reading the groups failed: %1").arg(QString::fromUtf8(e.what())));
    }
    return std::nullopt;
}

// The names are read from the table at each call, so a rename shows at once, while the group comes
// from the cached m_groupId. Only ID, names and group are filled in; a caller must not rely on the
// password or deleted mark of this record. The result is also empty when the user's row is gone.
std::optional<UserRecord> CSecurityStore::currentUser() const
{
    if (!m_bLoggedIn || !m_db)
        return std::nullopt;
    try {
        SqlStatement row(db(), R"(SELECT "User Name", "Full Name" FROM "Users" WHERE "ID" = ?)");
        row.bindInt(1, m_userId);
        if (!row.next())
            return std::nullopt;
        UserRecord user;
        user.id = m_userId;
        user.userName = row.textValue(0);
        user.fullName = row.textValue(1);
        user.groupId = m_groupId;
        return user;
    } catch (const DatabaseError&) {
        return std::nullopt;
    }
}

BOOL CSecurityStore::ApplyRights(ISecurity* object)
{
    CLanguageResourceScope resources;
    if (!object || !IsAccessAllowed())
        return FALSE;
    const std::optional<qint64> group = currentGroupId();
    if (!group)
        return FALSE;
    SECURITY_TOKEN* tokens = nullptr;
    LONG count = 0;
    if (!ReadRights(db(), object, LONG(*group), &tokens, &count))
        return FALSE;
    const BOOL result = object->SetRights(tokens, count);
    // The array is freed as soon as SetRights returns, whatever it returned, so the object has to
    // copy what it wants to keep.
    CoTaskMemFree(tokens);
    return result;
}

int CSecurityStore::LoginDialog(QString* user, const QString* caption, const QIcon* icon,
                                const QPixmap* bitmap)
{
    CLanguageResourceScope resources;
    if (!m_bOpen)
        return TEV_LOGIN_NOT_OPEN;
    if (!m_bLoginMode)
        return TEV_LOGIN_OK;
    // The ID field is prefilled from m_retryUserId first, then from the caller's user. With
    // m_bGLPCompliant set the caller's user is not offered, so on a first attempt the person has
    // to type the ID.
    CLoginDialog dialog(icon, bitmap, nullptr);
    // After a refused login the same person tries again: the ID typed stays, the password is asked.
    if (!m_retryUserId.isEmpty())
        dialog.m_strUserID = m_retryUserId;
    else if (!m_bGLPCompliant && user)
        dialog.m_strUserID = *user;
    if (caption)
        dialog.m_strCaption = *caption;
    if (dialog.DoModal() != IDOK) {
        // Cancelling ends the series of attempts, so the next dialog does not start with the ID of
        // whoever gave up.
        m_retryUserId.clear();
        return TEV_LOGIN_CANCELLED;
    }
    int result = Login(dialog.m_strUserID, dialog.m_strPassword);
    // This must be worked out before the typed password is wiped. If Login has already forced a
    // change because the password had expired, the typed one is no longer in use and a second
    // change is not demanded.
    const bool defaultPassword = result == TEV_LOGIN_OK && !m_passwordChangedAtLogin &&
                                 dialog.m_strPassword == defaultAdministratorPassword();
    // Overwritten first, because clear alone releases the characters without erasing them.
    dialog.m_strPassword.fill(QLatin1Char('\0'));
    dialog.m_strPassword.clear();
    // The password every installation starts with is replaced before any work is done.
    if (defaultPassword && !replaceDefaultPassword(dialog.m_strUserID))
        result = TEV_LOGIN_WRONG;
    // The ID is remembered after a refusal and forgotten after a success. The caller's user is
    // written only on success, so a refused ID never reaches it.
    m_retryUserId = result == TEV_LOGIN_OK ? QString() : dialog.m_strUserID;
    if (result == TEV_LOGIN_OK && user)
        *user = dialog.m_strUserID;
    return result;
}

// Runs after Login has succeeded, so the user is already logged in. If the change is refused, or
// there is no helper to make it, that login is taken back and LoginDialog reports TEV_LOGIN_WRONG.
bool CSecurityStore::replaceDefaultPassword(const QString& user)
{
    writeEventText(securityStoreString(IDS_EVENT_DEFAULT_PASSWORD_USED).arg(boundedUserId(user)));
    if (m_helper && m_helper->ForcePasswordChange(m_userId))
        return true;
    // The event comes before the flag is cleared: currentUser supplies the name for the event only
    // while m_bLoggedIn is set.
    writeEventText(securityStoreString(IDS_EVENT_LOGOUT));
    m_bLoggedIn = false;
    TevUtil::AfxMessageBox(IDS_PASSWORD_NOT_CHANGED, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

int CSecurityStore::Login(const QString& user, const QString& password)
{
    CLanguageResourceScope resources;
    if (!m_bOpen)
        return TEV_LOGIN_NOT_OPEN;
    // With login mode off nobody is marked as logged in. Access then rests on IsAccessAllowed,
    // which asks for no login in this mode.
    if (!m_bLoginMode)
        return TEV_LOGIN_OK;
    m_passwordChangedAtLogin = false;
    qint64 userId = 0;
    qint64 groupId = 0;
    bool serverAccepted = false;
    bool offline = false;
    if (m_helper) {
        const LONG answer = m_helper->AuthenticateUser(user, password);
        // Only an unreachable server leads to the local password check. Any other answer but 0 is
        // final, so a password the server refuses is not tried again against the local copy.
        if (answer == CTessarinAttestServerHelper::kUnreachable) {
            offline = true;
        } else if (answer != 0) {
            // A lock and a wrong password differ only in the event text; the caller gets
            // TEV_LOGIN_WRONG for both.
            writeEventText(answer == TSR_E_USER_LOCKED || answer == TSR_E_COMPUTER_LOCKED
                               ? securityStoreString(IDS_EVENT_UNAUTHORISED_ACCESS_USER).arg(boundedUserId(user))
                               : failedLoginText(user));
            return TEV_LOGIN_WRONG;
        } else {
            serverAccepted = true;
        }
    }
    if (serverAccepted) {
        // The server has just checked the password; the local table supplies the user and group.
        if (!checkLocalUser(user, nullptr, &userId, &groupId)) {
            writeEventText(failedLoginText(user));
            return TEV_LOGIN_WRONG;
        }
        // An accepted server login wipes the failures counted while the server was away, and a
        // local lock with them, so they do not add up with later ones.
        clearLocalFailures(user);
    } else {
        // Checked here: the same lockout as the server's applies.
        switch (checkLocalPassword(user, password, &userId, &groupId)) {
        case LocalVerdict::Accepted:
            break;
        case LocalVerdict::Refused:
            writeEventText(failedLoginText(user));
            return TEV_LOGIN_WRONG;
        case LocalVerdict::Locked:
            writeEventText(securityStoreString(IDS_EVENT_UNAUTHORISED_ACCESS_USER).arg(boundedUserId(user)));
            TevUtil::AfxMessageBox(securityStoreString(IDS_USER_LOCKED_LOCALLY).arg(escapeControlCharacters(user)),
                                   MB_OK | MB_ICONEXCLAMATION);
            return TEV_LOGIN_WRONG;
        }
    }
    // The three members are set before the event is written, because writeEventText takes the
    // user's name from them through currentUser.
    m_bLoggedIn = true;
    m_userId = userId;
    m_groupId = groupId;
    writeEventText(securityStoreString(IDS_EVENT_LOGIN));
    if (offline)
        writeEventText(securityStoreString(IDS_EVENT_LOGIN_OFFLINE));
    if (serverAccepted) {
        // Renews the local copy of the password the server has just accepted, so that a later
        // login without the server can be checked against it.
        m_helper->RefreshLoginPassword(userId, password);
        // Expiry is looked at only after the server accepted the login; an offline login skips
        // this whole block.
        if (m_helper->IsTimeLimitExceeded()) {
            TevUtil::AfxMessageBox(IDS_PASSWORD_EXPIRED, MB_OK | MB_ICONEXCLAMATION);
            if (!m_helper->ForcePasswordChange(userId)) {
                // Work does not go on with an expired password.
                writeEventText(securityStoreString(IDS_EVENT_LOGOUT));
                m_bLoggedIn = false;
                TevUtil::AfxMessageBox(IDS_PASSWORD_NOT_CHANGED, MB_OK | MB_ICONEXCLAMATION);
                return TEV_LOGIN_WRONG;
            }
            // Tells LoginDialog that the typed password has already been replaced, so its own
            // check for the default password is skipped.
            m_passwordChangedAtLogin = true;
        }
    }
    return TEV_LOGIN_OK;
}

// With a null password only the user and group are looked up, which Login uses after the server
// has checked the password. userId and groupId may be null and are written only when every test
// has passed, so a refused call leaves them unchanged.
bool CSecurityStore::checkLocalUser(const QString& user, const QString* password, qint64* userId, qint64* groupId)
{
    if (!m_db)
        return false;
    try {
        const std::optional<UserRecord> found = findUserByName(db(), user);
        if (!found) {
            // As long as a wrong password of a known user: the time does not tell the names apart.
            if (password)
                VerifyAgainstNoUser(*password);
            return false;
        }
        // A found row may be marked as deleted, so finding the name is not enough.
        if (found->isDeleted || (password && !VerifyStoredPassword(found->password, *password)))
            return false;
        // Rights hang on the group, so a user whose group no longer exists is refused even with
        // the right password.
        const std::optional<GroupRecord> group = findGroupById(db(), found->groupId);
        if (!group)
            return false;
        if (userId)
            *userId = found->id;
        if (groupId)
            *groupId = group->id;
        return true;
    } catch (const DatabaseError& e) {
        logFailure(QStringLiteral("checking a login failed: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
}

namespace {

// NOCASE makes names that differ only in ASCII letter case share one row, so typing "Smith" and
// then "SMITH" adds to the same count. The functions below run this statement before they use the
// table, which gives it to a database that does not have it yet.
constexpr char kLockoutTableSql[] = R"(
CREATE TABLE IF NOT EXISTS "Local Lockouts" (
  "User Name" TEXT COLLATE NOCASE PRIMARY KEY,
  "Failures" INTEGER NOT NULL DEFAULT 0,
  "Locked" INTEGER NOT NULL DEFAULT 0
))";

} // namespace

// A name without a row has no failures on record and counts as not locked.
bool CSecurityStore::isLockedLocally(const QString& user)
{
    try {
        db().exec(kLockoutTableSql);
        SqlStatement row(db(), R"(SELECT "Locked" FROM "Local Lockouts" WHERE "User Name" = ?)");
        row.bindText(1, user);
        return row.next() && row.intValue(0) != 0;
    } catch (const DatabaseError& e) {
        logFailure(QStringLiteral("reading the local lockouts failed: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
}

// Creates the row if needed, adds one failure and then locks the name if the limit is reached.
// Returns true if the name is now locked. With a limit of 3, say, the first two failures match no
// row in the last UPDATE and give false, and the third matches one and gives true.
bool CSecurityStore::countLocalFailure(const QString& user)
{
    try {
        db().exec(kLockoutTableSql);
        SqlStatement add(db(), R"(INSERT OR IGNORE INTO "Local Lockouts" ("User Name") VALUES (?))");
        add.bindText(1, user);
        add.run();
        SqlStatement count(db(), R"(UPDATE "Local Lockouts" SET "Failures" = "Failures" + 1 WHERE "User Name" = ?)");
        count.bindText(1, user);
        count.run();
        SqlStatement lock(db(), R"(UPDATE "Local Lockouts" SET "Locked" = 1 WHERE "User Name" = ? AND "Failures" >= ?)");
        lock.bindText(1, user);
        lock.bindInt(2, kLocalLockoutAttempts);
        lock.run();
        // SQLite counts the rows the last UPDATE matched, even if their value stays the same, so a
        // name that was locked before gives true as well. No other statement may come between run
        // and this call.
        return db().changes() > 0;
    } catch (const DatabaseError& e) {
        logFailure(QStringLiteral("counting a failed login failed: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
}

// Deleting the row resets the count and the lock together. It is called once a password has proved
// right.
void CSecurityStore::clearLocalFailures(const QString& user)
{
    try {
        db().exec(kLockoutTableSql);
        SqlStatement clear(db(), R"(DELETE FROM "Local Lockouts" WHERE "User Name" = ?)");
        clear.bindText(1, user);
        clear.run();
    } catch (const DatabaseError& e) {
        logFailure(QStringLiteral("clearing the failed logins failed: %1").arg(QString::fromUtf8(e.what())));
    }
}

CSecurityStore::LocalVerdict CSecurityStore::checkLocalPassword(const QString& user, const QString& password,
                                                                qint64* userId, qint64* groupId)
{
    if (!m_db)
        return LocalVerdict::Refused;
    // Only in login mode, where logins have a lockout policy; only names of the table are counted,
    // so that unknown names cannot fill it.
    const bool known = m_bLoginMode && UserExists(user) != FALSE;
    // The lock is tested before the password, so even the right password does not open a locked
    // name here.
    if (known && isLockedLocally(user)) {
        VerifyAgainstNoUser(password); // a locked name costs the same as any other
        return LocalVerdict::Locked;
    }
    if (checkLocalUser(user, &password, userId, groupId)) {
        clearLocalFailures(user);
        return LocalVerdict::Accepted;
    }
    // The failure that reaches the limit is itself reported as Locked, so the user learns of the
    // lock at once and not at the next attempt.
    if (known && countLocalFailure(user))
        return LocalVerdict::Locked;
    return LocalVerdict::Refused;
}

// Reduces the verdict to yes or no without logging anybody in, but a failure still counts towards
// the lockout. A caller that records the attempt itself, such as ConfirmUser, passes false for
// writeFailureEvent to avoid a second event.
BOOL CSecurityStore::CheckCredentials(const QString& user, const QString& password, bool writeFailureEvent,
                                      qint64* userId, qint64* groupId)
{
    const bool ok = checkLocalPassword(user, password, userId, groupId) == LocalVerdict::Accepted;
    if (!ok && writeFailureEvent)
        writeEventText(failedLoginText(user));
    return ok ? TRUE : FALSE;
}

BOOL CSecurityStore::Logout()
{
    CLanguageResourceScope resources;
    if (!m_bOpen || !m_bLoggedIn)
        return FALSE;
    // Written while m_bLoggedIn is still set, so that the event carries the user's name. m_userId
    // and m_groupId keep their old values afterwards and mean nothing until the next login.
    writeEventText(securityStoreString(IDS_EVENT_LOGOUT));
    m_bLoggedIn = false;
    return TRUE;
}

BOOL CSecurityStore::ShowAdministration(const Platform::Registry::Key& securityKey, const QString* parentKeyName)
{
    CLanguageResourceScope resources;
    if (!m_bOpen || !m_db || !IsAccessAllowed())
        return FALSE;
    // The sheet works on a copy, so that other programs write their events while it is open; its
    // changes are written in one short transaction when it closes, however it closes.
    std::unique_ptr<WorkingCopy> copy;
    try {
        QByteArray key;
        // The throw lands in the catch below, so an unreadable key file ends the same way as a
        // copy that cannot be made.
        if (!readDatabaseKey(databaseKeyFilePath(m_strPath), key))
            throw DatabaseError(1, QStringLiteral("the key file %1 cannot be read").arg(databaseKeyFilePath(m_strPath)));
        copy = WorkingCopy::take(m_strPath, key);
        key.fill('\0');
    } catch (const DatabaseError& e) {
        logFailure(QStringLiteral("the administration cannot read the database: %1").arg(QString::fromUtf8(e.what())));
        return FALSE;
    }
    // Everything the pages read and write from here on is the copy.
    m_sheetDb = &copy->database();
    // The pages are created after m_sheetDb is set and after the copy, so the copy outlives them.
    // All four exist even if not shown, because groups is used again after the sheet has closed.
    CUserPropertyPage users(this);
    CGroupPropertyPage groups(this);
    CChangePasswordPropertyPage password(this);
    CEventLogPropertyPage events(this);
    groups.SetSecureObjectsKey(securityKey, parentKeyName ? *parentKeyName : QString());
    CSecurityPropertySheet sheet;
    sheet.AddPage(&password);
    // A user who is not an administrator gets only the password page.
    if (IsAdministrator()) {
        sheet.AddPage(&users);
        sheet.AddPage(&groups);
        sheet.AddPage(&events);
    }
    sheet.DoModal();
    // Cleared before anything is written back, so that events and reads go to the real database
    // again and not to the copy.
    m_sheetDb = nullptr;
    // Events kept from before the sheet come first.
    writeKeptEvents();
    try {
        copy->commit({QString::fromLatin1(eventLogTable().name)});
    } catch (const DatabaseError& e) {
        const QString why = QString::fromUtf8(e.what());
        logFailure(QStringLiteral("the administration's changes were not committed: %1").arg(why));
        // Its audit events are not given up with the other changes.
        try {
            // Events logged during the sheet exist only in the copy and would vanish with it. They
            // move to m_kept, from where the retry writes them to the real database; column 0 of
            // the row is not carried over.
            for (const QVariantList& row : copy->addedRows(QString::fromLatin1(eventLogTable().name)))
                m_kept.append({row.value(1).toString(), row.value(2).toString(), row.value(3).toString()});
        } catch (const DatabaseError&) {
        }
        TevUtil::AfxMessageBox(securityStoreString(IDS_ADMINISTRATION_NOT_SAVED).arg(m_strPath, why),
                               MB_OK | MB_ICONEXCLAMATION);
        // The empty event adds nothing to m_kept; the call only reports the failure and starts the
        // retry timer.
        if (!m_kept.empty())
            keepEvent({}, why);
        return FALSE;
    }
    // m_groupId was cached at login, and the sheet may just have moved this user to another group.
    // Without the new value, later rights checks would use the old group.
    try {
        // The logged-in user's group may have changed.
        if (m_bLoggedIn) {
            SqlStatement row(*m_db, R"(SELECT "Group ID" FROM "Users" WHERE "ID" = ?)");
            row.bindInt(1, m_userId);
            if (row.next())
                m_groupId = row.intValue(0);
        }
    } catch (const DatabaseError& e) {
        logFailure(QStringLiteral("reading the user's group failed: %1").arg(QString::fromUtf8(e.what())));
    }
    groups.CheckRestartNote();
    return TRUE;
}

// A store that is not open answers TRUE, the stricter of the two, so a caller does not take it for
// one that needs no login.
BOOL CSecurityStore::IsLoginMode()
{
    CLanguageResourceScope resources;
    return m_bOpen ? m_bLoginMode : TRUE;
}

BOOL CSecurityStore::SetLoginMode(BOOL on)
{
    CLanguageResourceScope resources;
    if (!m_bOpen)
        return FALSE;
    // Brings any non-zero value to TRUE, so that 5 compares equal to a stored 1 and writes no
    // event for a change that is none.
    const BOOL mode = on ? TRUE : FALSE;
    if (mode != m_bLoginMode) {
        // m_helper is left as it is. A store opened without login mode has none, so after
        // switching the mode on, Login checks passwords locally.
        m_bLoginMode = mode;
        writeEventText(securityStoreString(mode ? IDS_EVENT_LOGIN_MODE_SET : IDS_EVENT_LOGIN_MODE_RELEASED));
    }
    return TRUE;
}

// Open is always required; beyond that, either somebody is logged in or the mode asks for no
// login.
BOOL CSecurityStore::IsAccessAllowed()
{
    CLanguageResourceScope resources;
    return m_bOpen && (m_bLoggedIn || !m_bLoginMode) ? TRUE : FALSE;
}

BOOL CSecurityStore::IsAdministrator()
{
    CLanguageResourceScope resources;
    if (!m_bOpen)
        return FALSE;
    // With nobody logged in, everyone is an administrator when login mode is off and nobody is
    // when it is on.
    if (!m_bLoggedIn)
        return m_bLoginMode ? FALSE : TRUE;
    try {
        const std::optional<GroupRecord> group = findGroupById(db(), m_groupId);
        // Only the low byte of the flags holds the kind of group. Higher bits are masked off, so a
        // group with bit 0x100 set as well is still recognised.
        return group && (group->flags & 0xFF) == kGroupAdministrator ? TRUE : FALSE;
    } catch (const DatabaseError&) {
        return FALSE;
    }
}

// The results are written all together or not at all: user and group must both be found before the
// first one is filled. Each pointer may be null if the caller does not need that value.
BOOL CSecurityStore::GetCurrentUser(QString* user, QString* fullName, QString* groupName)
{
    CLanguageResourceScope resources;
    if (!m_bOpen || !m_bLoggedIn)
        return FALSE;
    const std::optional<UserRecord> current = currentUser();
    std::optional<GroupRecord> group;
    try {
        group = findGroupById(db(), m_groupId);
    } catch (const DatabaseError&) {
    }
    if (!current || !group)
        return FALSE;
    if (user)
        *user = current->userName;
    if (fullName)
        *fullName = current->fullName;
    if (groupName)
        *groupName = group->name;
    return TRUE;
}

QString CSecurityStore::boundedUserId(const QString& typed)
{
    // A typed ID longer than any stored one is still recorded, cut to the stored length.
    return typed.left(kNameSize);
}

QString CSecurityStore::failedLoginText(const QString& typedUser)
{
    return securityStoreString(IDS_EVENT_LOGIN_FAILED_USER).arg(boundedUserId(typedUser));
}

BOOL CSecurityStore::WriteEvent(QString eventText)
{
    CLanguageResourceScope resources;
    return writeEventText(eventText) ? TRUE : FALSE;
}

bool CSecurityStore::writeEventText(const QString& text)
{
    if (!m_bOpen || !m_db)
        return false;
    // The event carries the full name, not the login ID. It stays empty when nobody is logged in,
    // which is why failed logins put the typed ID into the text.
    KeptEvent event;
    if (const std::optional<UserRecord> user = currentUser())
        event.userName = user->fullName;
    TruncateString(event.userName, kEventUserSize);
    // The time is taken here and not when the row is written, so an event that waits in m_kept
    // still shows when it happened.
    event.dateTime = QDateTime::currentDateTime().toString(QString::fromLatin1(kEventDateTimeFormat));
    event.text = text;
    // A text beyond the field is cut on a character boundary rather than refused.
    TruncateString(event.text, kEventTextSize);
    // Behind events already kept, to keep the order: the retry writes it.
    if (!m_kept.empty() && !m_sheetDb) {
        m_kept.append(std::move(event));
        return writeKeptEvents();
    }
    try {
        // While the sheet is open this writes to the copy, even if older events are waiting, and
        // the commit at its end brings the event over.
        insertEvent(db(), event);
        return true;
    } catch (const DatabaseError& e) {
        // insertEvent only read the event, so it is still whole here and can be moved into the
        // kept list.
        keepEvent(std::move(event), QString::fromUtf8(e.what()));
        return false;
    }
}

// The target is a parameter because new events go to whatever db() gives, while kept ones go to
// the real database. A DatabaseError is left to the callers, which keep the event.
void CSecurityStore::insertEvent(SqlDatabase& target, const KeptEvent& event)
{
    CTruncatingRecordSet events(target, eventLogTable());
    events.AddNew();
    events.SetFieldValue("User Name", event.userName);
    events.SetFieldValue("Date/Time", event.dateTime);
    events.SetFieldValue("Event", event.text);
    events.Update();
}

// An event with an empty text is not added. Callers whose events are already in m_kept pass one to
// get only the report and the timer.
void CSecurityStore::keepEvent(KeptEvent event, const QString& why)
{
    if (!event.text.isEmpty())
        m_kept.append(std::move(event));
    // One report per outage: the flag stays set until writeKeptEvents has written everything,
    // however many events fail in between.
    if (!m_keptTold) {
        logFailure(QStringLiteral("an audit event could not be written and is kept: %1").arg(why));
        // Once, where the user sees it: the work goes on, but not as if the event had been written.
        m_keptTold = true;
        tellOutputWindow(securityStoreString(IDS_EVENTS_KEPT).arg(m_strPath, why));
    }
    // The timer needs a Qt application to fire. Without one, kept events wait for the next event
    // to be written or are saved by the destructor.
    if (!m_keptRetry && QCoreApplication::instance()) {
        m_keptRetry = std::make_unique<QTimer>();
        m_keptRetry->setInterval(kKeptRetryMs);
        QObject::connect(m_keptRetry.get(), &QTimer::timeout, [this] {
            CLanguageResourceScope resources;
            writeKeptEvents();
        });
    }
    // A running timer is left alone, because starting it again would push the retry back with each
    // new event.
    if (m_keptRetry && !m_keptRetry->isActive())
        m_keptRetry->start();
}

// Returns true when nothing is left to write, also if there was nothing to begin with. It uses
// m_db and not db(), so a retry that fires while the sheet is open still reaches the real
// database.
bool CSecurityStore::writeKeptEvents()
{
    if (m_kept.empty() || !m_db)
        return true;
    // A short wait: a retry must not hold the user up while another program holds the file.
    m_db->setBusyTimeout(200);
    QString why;
    const bool done = m_kept.writeAll([this](const KeptEvent& e) { insertEvent(*m_db, e); }, &why);
    // Put back before the result is looked at, so that the normal wait applies again after a
    // failure too.
    m_db->setBusyTimeout(kBusyWaitMs);
    if (!done) {
        keepEvent({}, why);
        return false;
    }
    if (m_keptRetry)
        m_keptRetry->stop();
    // The all-clear is given only if the failure was reported before. Clearing the flag lets the
    // next outage be announced again.
    if (m_keptTold) {
        m_keptTold = false;
        tellOutputWindow(securityStoreString(IDS_EVENTS_KEPT_WRITTEN));
    }
    return true;
}

void CSecurityStore::tellOutputWindow(const QString& line)
{
    // attach takes over the reference that TEVGetContainer hands out, so it is released when the
    // pointer goes out of scope.
    ComPtr<ITEVContainer> container = ComPtr<ITEVContainer>::attach(TEVGetContainer());
    ComPtr<ITEVOutputWindow> output;
    if (container && SUCCEEDED(container->GetOutputWindow(output.put())) && output)
        output->AddText(Platform::Com::BStr(line + QLatin1Char('\n')).get());
    else
        logFailure(line); // no container: at least the error log has it
}

BOOL CSecurityStore::CreateDatabase(QString databasePath, const Platform::Registry::Key& securityKey,
                                    const QString& parentKeyName)
{
    CLanguageResourceScope resources;
    ClearErrorInfo();
    // The database of this computer is made once; a lost one is restored, not replaced.
    QString recorded;
    // Even a recorded database that is now missing refuses the creation, and the text names the
    // recorded path so that the user knows which one to restore.
    if (checkStoreRecord(databasePath, &recorded) != StoreCheck::NotRecorded) {
        const QString text = securityStoreString(IDS_CREATE_REFUSED).arg(recorded);
        SetErrorInfo(E_FAIL, text, QString::fromLatin1(kSecurityStoreProgId));
        logFailure(text);
        return FALSE;
    }
    if (CreateSecurityDatabaseWithProgress(databasePath, securityKey, parentKeyName) != CreateResult::Created)
        return FALSE;
    QString why;
    // The new database exists already, so a failure here is only logged. Open records an
    // unrecorded database when it next opens it.
    if (!recordStore(databasePath, &why))
        logFailure(QStringLiteral("the new security database %1 could not be recorded: %2").arg(databasePath, why));
    return TRUE;
}

// Shows the lock dialog and returns 0 in every case, so the return value does not tell how the
// lock ended. Passwords are checked by the m_verifier function set below, which depends on whether
// somebody is logged in.
int CSecurityStore::ConfirmUser(const QString& caption, const QIcon* icon, const QPixmap* bitmap)
{
    CLanguageResourceScope resources;
    // Without a database no password could ever end the lock.
    if (!m_bOpen)
        return 0;
    // DoModal keeps handling messages, so other code can run during the lock;
    // IsConfirmDialogActive lets it find out.
    m_bConfirmBusy = TRUE;
    // The lock, each failed attempt to end it and its end are audit events like logins.
    writeEventText(securityStoreString(IDS_EVENT_LOCKED));
    // Hands the verdict back unchanged, so that a verifier can record the attempt and return its
    // result in one step.
    auto recordAttempt = [this](const QString& typedUser, bool accepted) {
        writeEventText(accepted ? securityStoreString(IDS_EVENT_UNLOCKED)
                                : securityStoreString(IDS_EVENT_UNLOCK_FAILED).arg(boundedUserId(typedUser)));
        return accepted;
    };
    CLockDialog dialog(icon, bitmap, nullptr);
    dialog.m_strCaption = caption;
    if (const std::optional<UserRecord> user = currentUser()) {
        // The logged-in user types his password again.
        const qint64 userId = user->id;
        // The optional user ends with this block, but the verifier runs later, inside DoModal. It
        // therefore captures copies of the ID and the name.
        const QString name = user->userName;
        dialog.m_strUserID = user->userName;
        dialog.m_bReadOnlyUser = TRUE;
        dialog.m_verifier = [this, userId, name, recordAttempt](const QString& typedUser, const QString& password) {
            // In login mode the attempts count as failed logins do.
            if (m_bLoginMode && isLockedLocally(name)) {
                VerifyAgainstNoUser(password);
                return recordAttempt(typedUser, false);
            }
            bool ok = false;
            QString stored;
            // Read again at each attempt and by ID, so a password changed during the lock counts
            // at once.
            try {
                SqlStatement row(db(), R"(SELECT "Password" FROM "Users" WHERE "ID" = ?)");
                row.bindInt(1, userId);
                if (row.next())
                    stored = row.textValue(0);
            } catch (const DatabaseError&) {
            }
            // An empty value means there is no local password to compare with. In login mode the
            // server is then asked; otherwise the attempt fails.
            if (!stored.isEmpty()) {
                ok = VerifyStoredPassword(stored, password);
            } else if (m_bLoginMode && m_helper) {
                // A password just changed at the server has no local copy yet: the server decides,
                // and the copy is kept as a login keeps it.
                const LONG answer = m_helper->AuthenticateUser(name, password);
                // An unreachable server is also an answer other than 0, so the lock stays on.
                ok = answer == 0;
                if (ok)
                    m_helper->RefreshLoginPassword(userId, password);
            }
            // Counted by hand because this verifier compares the password itself and does not go
            // through checkLocalPassword, which would do the counting.
            if (m_bLoginMode) {
                if (ok)
                    clearLocalFailures(name);
                else
                    countLocalFailure(name);
            }
            return recordAttempt(typedUser, ok);
        };
    } else {
        // Nobody is logged in: any user whose credentials pass the full check ends the lock; nobody
        // becomes logged in by it.
        dialog.m_bReadOnlyUser = FALSE;
        // CheckCredentials does its own counting and lock test. It gets false for its failure
        // event because recordAttempt writes one.
        dialog.m_verifier = [this, recordAttempt](const QString& userName, const QString& password) {
            return recordAttempt(userName, CheckCredentials(userName, password, false) != FALSE);
        };
    }
    // Gives the reason for a refusal only when the name is locked; an empty text means there is no
    // lock to explain.
    dialog.m_refusalText = [this](const QString& userName) {
        return m_bLoginMode && isLockedLocally(userName)
                   ? securityStoreString(IDS_USER_LOCKED_LOCALLY).arg(escapeControlCharacters(userName))
                   : QString();
    };
    dialog.DoModal();
    m_bConfirmBusy = FALSE;
    return 0;
}

BOOL CSecurityStore::GroupExists(const QString& groupName) const
{
    try {
        return m_db && findGroupByName(db(), groupName) ? TRUE : FALSE;
    } catch (const DatabaseError&) {
        return FALSE;
    }
}

BOOL CSecurityStore::UserExists(const QString& userId) const
{
    try {
        return m_db && findUserByName(db(), userId) ? TRUE : FALSE;
    } catch (const DatabaseError&) {
        return FALSE;
    }
}

// Reads the rows one by one until a name matches exactly, so "Meyer" and "MEYER" are two different
// names.
BOOL CSecurityStore::FullNameExists(const QString& fullName) const
{
    if (!m_db)
        return FALSE;
    try {
        // Compared here, not by the engine, so that letter case counts.
        SqlStatement rows(db(), R"(SELECT "Full Name" FROM "Users" ORDER BY "ID")");
        while (rows.next())
            if (rows.textValue(0) == fullName)
                return TRUE;
    } catch (const DatabaseError&) {
    }
    return FALSE;
}

// The kind has to match as well as the path: an existing folder asked for as a file gives FALSE.
// Comparing with FALSE lets any non-zero value of folder count as yes.
BOOL PathExists(const QString& path, BOOL folder)
{
    const QFileInfo info(path);
    return info.exists() && info.isDir() == (folder != FALSE) ? TRUE : FALSE;
}

BOOL CSecurityStore::IsConfirmDialogActive()
{
    return m_bConfirmBusy;
}

} // namespace Security
