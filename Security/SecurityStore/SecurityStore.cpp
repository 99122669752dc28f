#include "Security/SecurityStore/SecurityStore.h"
#include "Security/SecurityStore/AttestServerHelper.h"
#include "Security/SecurityStore/ChangePasswordPage.h"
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
#include "Security/SqlCipher/KeyFile.h"
#include "Security/SqlCipher/PasswordHash.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include "Common/TevUtil/MasterLog.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/Runtime.h"

#include <sqlcipher/sqlite3.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace Security {

namespace {

// A failure that must not pass unseen: tevutil's error log and standard error.
void logFailure(const QString& what)
{
    const QByteArray line = QStringLiteral("securitystore: %1").arg(what).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    if (std::ostream* log = TevUtil::CMasterLog::Stream(TevUtil::CMasterLog::ErrorLog))
        *log << line.constData() << '\n' << std::flush;
}

bool lacksWritePermission(const QFileInfo& info)
{
    // The permission bits, not access(): a privileged process may write anything.
    return !(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

// Opens the database at path, or says why not.
std::unique_ptr<SqlDatabase> openStoreDatabase(const QString& path, OpenFailure& failure)
{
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
    QByteArray key;
    if (!readDatabaseKey(keyPath, key)) {
        failure = OpenFailure::KeyFileInvalid;
        return nullptr;
    }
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
        failure = OpenFailure::WrongKeyOrDamaged;
        return nullptr;
    }
}

} // namespace

QString openFailureText(OpenFailure failure, const QString& databasePath)
{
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
    }
    const QString keyPath = databaseKeyFilePath(databasePath);
    QString text = securityStoreString(id).arg(databasePath, keyPath);
    if (failure == OpenFailure::KeyFileInvalid) {
        // What is wrong with the key file, as ssh says it of a private key.
        QByteArray key;
        QString problem;
        if (!readDatabaseKey(keyPath, key, &problem))
            text += QLatin1Char(' ') + problem;
        key.fill('\0');
    }
    return text;
}

CSecurityStore::CSecurityStore() = default;

CSecurityStore::~CSecurityStore()
{
    CLanguageResourceScope resources;
    if (m_bOpen)
        writeEventText(securityStoreString(IDS_EVENT_SHUTDOWN));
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
    m_strPath = databasePath;
    m_bLoginMode = loginMode ? TRUE : FALSE;
    m_bGLPCompliant = glpCompliant ? TRUE : FALSE;
    m_lims = lims ? *lims : nullptr;

    m_db = openStoreDatabase(databasePath, m_lastFailure);
    if (!m_db) {
        // An existing file that does not open is left as it is; the container shows why.
        const QString text = openFailureText(m_lastFailure, databasePath);
        if (!text.isEmpty()) {
            SetErrorInfo(E_FAIL, text, QString::fromLatin1(kSecurityStoreProgId));
            logFailure(text);
        }
        return FALSE;
    }
    if (m_bLoginMode) {
        // In login mode the users are those of the authentication server; without one the store
        // does not open.
        m_helper = std::make_unique<CTessarinAttestServerHelper>(*this);
        m_bOpen = true; // the mirror writes its events
        const HRESULT mirrored = m_helper->SynchronizeUsers();
        m_bOpen = false;
        if (mirrored == ATTEST_NOT_CONFIGURED) {
            const QString text = QStringLiteral("no authentication server is configured under HKEY_LOCAL_MACHINE \"%1\"")
                                     .arg(QString::fromLatin1(kAttestServerKey));
            SetErrorInfo(E_FAIL, text, QString::fromLatin1(kSecurityStoreProgId));
            logFailure(text);
            m_helper.reset();
            m_db.reset();
            return FALSE;
        }
    }
    m_bOpen = true;
    writeEventText(securityStoreString(IDS_EVENT_INITIALIZE));
    return TRUE;
}

std::optional<qint64> CSecurityStore::currentGroupId() const
{
    if (m_bLoggedIn)
        return m_groupId;
    try {
        SqlStatement first(*m_db, R"(SELECT "ID" FROM "Groups" ORDER BY "ID" LIMIT 1)");
        if (first.next())
            return first.intValue(0);
    } catch (const DatabaseError& e) {
        logFailure(QStringLiteral("reading the groups failed: %1").arg(QString::fromUtf8(e.what())));
    }
    return std::nullopt;
}

std::optional<UserRecord> CSecurityStore::currentUser() const
{
    if (!m_bLoggedIn || !m_db)
        return std::nullopt;
    try {
        SqlStatement row(*m_db, R"(SELECT "User Name", "Full Name" FROM "Users" WHERE "ID" = ?)");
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
    if (!ReadRights(*m_db, object, LONG(*group), &tokens, &count))
        return FALSE;
    const BOOL result = object->SetRights(tokens, count);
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
    CLoginDialog dialog(icon, bitmap, nullptr);
    if (!m_bGLPCompliant && user)
        dialog.m_strUserID = *user;
    if (caption)
        dialog.m_strCaption = *caption;
    if (dialog.DoModal() != IDOK)
        return TEV_LOGIN_CANCELLED;
    const int result = Login(dialog.m_strUserID, dialog.m_strPassword);
    dialog.m_strPassword.fill(QLatin1Char('\0'));
    dialog.m_strPassword.clear();
    if (result == TEV_LOGIN_OK && user)
        *user = dialog.m_strUserID;
    return result;
}

int CSecurityStore::Login(const QString& user, const QString& password)
{
    CLanguageResourceScope resources;
    if (!m_bOpen)
        return TEV_LOGIN_NOT_OPEN;
    if (!m_bLoginMode)
        return TEV_LOGIN_OK;
    qint64 userId = 0;
    qint64 groupId = 0;
    bool serverAccepted = false;
    bool offline = false;
    if (m_helper) {
        const LONG answer = m_helper->AuthenticateUser(user, password);
        if (answer == CTessarinAttestServerHelper::kUnreachable) {
            offline = true;
        } else if (answer != 0) {
            writeEventText(securityStoreString(answer == TSR_E_USER_LOCKED || answer == TSR_E_COMPUTER_LOCKED
                                                   ? IDS_EVENT_UNAUTHORISED_ACCESS
                                                   : IDS_EVENT_LOGIN_FAILED));
            return TEV_LOGIN_WRONG;
        } else {
            serverAccepted = true;
        }
    }
    // The server has just checked the password; the local table supplies the user and group.
    if (!checkLocalUser(user, serverAccepted ? nullptr : &password, &userId, &groupId)) {
        writeEventText(securityStoreString(IDS_EVENT_LOGIN_FAILED));
        return TEV_LOGIN_WRONG;
    }
    m_bLoggedIn = true;
    m_userId = userId;
    m_groupId = groupId;
    writeEventText(securityStoreString(IDS_EVENT_LOGIN));
    if (offline)
        writeEventText(securityStoreString(IDS_EVENT_LOGIN_OFFLINE));
    if (serverAccepted) {
        m_helper->RefreshLoginPassword(userId, password);
        if (m_helper->IsTimeLimitExceeded()) {
            TevUtil::AfxMessageBox(IDS_PASSWORD_EXPIRED, MB_OK | MB_ICONEXCLAMATION);
            if (!m_helper->ForcePasswordChange(userId)) {
                // Work does not go on with an expired password.
                writeEventText(securityStoreString(IDS_EVENT_LOGOUT));
                m_bLoggedIn = false;
                TevUtil::AfxMessageBox(IDS_PASSWORD_NOT_CHANGED, MB_OK | MB_ICONEXCLAMATION);
                return TEV_LOGIN_WRONG;
            }
        }
    }
    return TEV_LOGIN_OK;
}

bool CSecurityStore::checkLocalUser(const QString& user, const QString* password, qint64* userId, qint64* groupId)
{
    if (!m_db)
        return false;
    try {
        const std::optional<UserRecord> found = findUserByName(*m_db, user);
        if (!found || found->isDeleted || (password && !VerifyStoredPassword(found->password, *password)))
            return false;
        const std::optional<GroupRecord> group = findGroupById(*m_db, found->groupId);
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

BOOL CSecurityStore::CheckCredentials(const QString& user, const QString& password, bool writeFailureEvent,
                                      qint64* userId, qint64* groupId)
{
    const bool ok = checkLocalUser(user, &password, userId, groupId);
    if (!ok && writeFailureEvent)
        writeEventText(securityStoreString(IDS_EVENT_LOGIN_FAILED));
    return ok ? TRUE : FALSE;
}

BOOL CSecurityStore::Logout()
{
    CLanguageResourceScope resources;
    if (!m_bOpen || !m_bLoggedIn)
        return FALSE;
    writeEventText(securityStoreString(IDS_EVENT_LOGOUT));
    m_bLoggedIn = false;
    return TRUE;
}

BOOL CSecurityStore::ShowAdministration(const Platform::Registry::Key& securityKey, const QString* parentKeyName)
{
    CLanguageResourceScope resources;
    if (!m_bOpen || !m_db || !IsAccessAllowed())
        return FALSE;
    CUserPropertyPage users(this);
    CGroupPropertyPage groups(this);
    CChangePasswordPropertyPage password(this);
    CEventLogPropertyPage events(this);
    groups.SetSecureObjectsKey(securityKey, parentKeyName ? *parentKeyName : QString());
    CSecurityPropertySheet sheet;
    sheet.AddPage(&password);
    if (IsAdministrator()) {
        sheet.AddPage(&users);
        sheet.AddPage(&groups);
        sheet.AddPage(&events);
    }
    try {
        // Everything the pages change, and every event written meanwhile, becomes durable at once
        // when the sheet closes, however it closes.
        m_db->beginTransaction();
        sheet.DoModal();
        m_db->commit();
        // The logged-in user's group may have changed.
        if (m_bLoggedIn) {
            SqlStatement row(*m_db, R"(SELECT "Group ID" FROM "Users" WHERE "ID" = ?)");
            row.bindInt(1, m_userId);
            if (row.next())
                m_groupId = row.intValue(0);
        }
        groups.CheckRestartNote();
    } catch (const DatabaseError& e) {
        logFailure(QStringLiteral("the administration's changes were not committed: %1").arg(QString::fromUtf8(e.what())));
        if (m_db->inTransaction()) {
            try {
                m_db->rollback();
            } catch (const DatabaseError&) {
            }
        }
        return FALSE;
    }
    return TRUE;
}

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
    const BOOL mode = on ? TRUE : FALSE;
    if (mode != m_bLoginMode) {
        m_bLoginMode = mode;
        writeEventText(securityStoreString(mode ? IDS_EVENT_LOGIN_MODE_SET : IDS_EVENT_LOGIN_MODE_RELEASED));
    }
    return TRUE;
}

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
    if (!m_bLoggedIn)
        return m_bLoginMode ? FALSE : TRUE;
    try {
        const std::optional<GroupRecord> group = findGroupById(*m_db, m_groupId);
        return group && (group->flags & 0xFF) == kGroupAdministrator ? TRUE : FALSE;
    } catch (const DatabaseError&) {
        return FALSE;
    }
}

BOOL CSecurityStore::GetCurrentUser(QString* user, QString* fullName, QString* groupName)
{
    CLanguageResourceScope resources;
    if (!m_bOpen || !m_bLoggedIn)
        return FALSE;
    const std::optional<UserRecord> current = currentUser();
    std::optional<GroupRecord> group;
    try {
        group = findGroupById(*m_db, m_groupId);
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

BOOL CSecurityStore::WriteEvent(QString eventText)
{
    CLanguageResourceScope resources;
    return writeEventText(eventText) ? TRUE : FALSE;
}

bool CSecurityStore::writeEventText(const QString& text)
{
    if (!m_bOpen || !m_db)
        return false;
    QString userName;
    if (const std::optional<UserRecord> user = currentUser())
        userName = user->fullName;
    try {
        CTruncatingRecordSet events(*m_db, eventLogTable());
        events.AddNew();
        events.SetFieldValueTruncated("User Name", userName, kEventUserSize);
        events.SetFieldValue(
            "Date/Time", QDateTime::currentDateTime().toString(QString::fromLatin1(kEventDateTimeFormat)));
        events.SetFieldValue("Event", text);
        events.Update();
        return true;
    } catch (const DatabaseError& e) {
        logFailure(
            QStringLiteral("the event \"%1\" was not written: %2").arg(text, QString::fromUtf8(e.what())));
        return false;
    }
}

BOOL CSecurityStore::CreateDatabase(QString databasePath, const Platform::Registry::Key& securityKey,
                                    const QString& parentKeyName)
{
    CLanguageResourceScope resources;
    return CreateSecurityDatabaseWithProgress(databasePath, securityKey, parentKeyName) ==
                   CreateResult::Created
               ? TRUE
               : FALSE;
}

int CSecurityStore::ConfirmUser(const QString& caption, const QIcon* icon, const QPixmap* bitmap)
{
    CLanguageResourceScope resources;
    // Without a database no password could ever end the lock.
    if (!m_bOpen)
        return 0;
    m_bConfirmBusy = TRUE;
    CLockDialog dialog(icon, bitmap, nullptr);
    dialog.m_strCaption = caption;
    if (const std::optional<UserRecord> user = currentUser()) {
        // The logged-in user types his password again.
        const qint64 userId = user->id;
        dialog.m_strUserID = user->userName;
        dialog.m_bReadOnlyUser = TRUE;
        dialog.m_verifier = [this, userId](const QString&, const QString& password) {
            try {
                SqlStatement row(*m_db, R"(SELECT "Password" FROM "Users" WHERE "ID" = ?)");
                row.bindInt(1, userId);
                return row.next() && VerifyStoredPassword(row.textValue(0), password);
            } catch (const DatabaseError&) {
                return false;
            }
        };
    } else {
        // Nobody is logged in: any user whose credentials pass the full check ends the lock; nobody
        // becomes logged in by it.
        dialog.m_bReadOnlyUser = FALSE;
        dialog.m_verifier = [this](const QString& userName, const QString& password) {
            return CheckCredentials(userName, password, false) != FALSE;
        };
    }
    dialog.DoModal();
    m_bConfirmBusy = FALSE;
    return 0;
}

BOOL CSecurityStore::GroupExists(const QString& groupName) const
{
    try {
        return m_db && findGroupByName(*m_db, groupName) ? TRUE : FALSE;
    } catch (const DatabaseError&) {
        return FALSE;
    }
}

BOOL CSecurityStore::UserExists(const QString& userId) const
{
    try {
        return m_db && findUserByName(*m_db, userId) ? TRUE : FALSE;
    } catch (const DatabaseError&) {
        return FALSE;
    }
}

BOOL CSecurityStore::FullNameExists(const QString& fullName) const
{
    if (!m_db)
        return FALSE;
    try {
        // Compared here, not by the engine, so that letter case counts.
        SqlStatement rows(*m_db, R"(SELECT "Full Name" FROM "Users" ORDER BY "ID")");
        while (rows.next())
            if (rows.textValue(0) == fullName)
                return TRUE;
    } catch (const DatabaseError&) {
    }
    return FALSE;
}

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
