// CSecurityStore, the object behind ITEVSecurityStore: the open security database, the login
// mode, who is logged in, the access checks, the audit events and the lock.
//
// The logged-in user and his group are kept by their "ID"s, apart from any lookup, so that a
// failed login leaves identity and rights as they were. Nobody logged in means the group with the
// lowest "ID" (the first of the table) for rights. Passwords are only ever checked against their
// stored hash. Every slot makes the store's language resources current for its duration.
#pragma once

#include "Container/Interfaces/ILIMSConnection.h"
#include "Container/Interfaces/ITEVSecurityStore.h"
#include "Platform/Com/Unknown.h"

#include <QString>

#include <memory>
#include <optional>

namespace Security {

class SqlDatabase;
class CTessarinAttestServerHelper;
struct GroupRecord;
struct UserRecord;

// Why an existing database file did not open.
enum class OpenFailure { None, Missing, KeyFileMissing, KeyFileInvalid, ReadOnly, WrongKeyOrDamaged };

class CSecurityStore final : public Platform::Com::ComObject<ITEVSecurityStore> {
public:
    CSecurityStore();

    BOOL Open(BOOL loginMode, const QString& databasePath, BOOL glpCompliant,
              ILIMSConnection** lims) override;
    BOOL ApplyRights(ISecurity* object) override;
    int LoginDialog(QString* user, const QString* caption, const QIcon* icon, const QPixmap* bitmap) override;
    int Login(const QString& user, const QString& password) override;
    BOOL Logout() override;
    BOOL ShowAdministration(const Platform::Registry::Key& securityKey,
                            const QString* parentKeyName) override;
    BOOL IsLoginMode() override;
    BOOL SetLoginMode(BOOL on) override;
    BOOL IsAccessAllowed() override;
    BOOL IsAdministrator() override;
    BOOL GetCurrentUser(QString* user, QString* fullName, QString* groupName) override;
    BOOL WriteEvent(QString eventText) override;
    BOOL CreateDatabase(QString databasePath, const Platform::Registry::Key& securityKey,
                        const QString& parentKeyName) override;
    int ConfirmUser(const QString& caption, const QIcon* icon, const QPixmap* bitmap) override;
    BOOL IsConfirmDialogActive() override;

    // The full local check: the user exists (letter case aside), is not disabled, the password
    // matches the stored hash and the group exists. A failure writes event 13479 when asked to.
    BOOL CheckCredentials(const QString& user, const QString& password, bool writeFailureEvent = true,
                          qint64* userId = nullptr, qint64* groupId = nullptr);

    // Lookups of the administration pages: names and user IDs compare without regard to letter
    // case, full names exactly. FALSE also when the database cannot be read.
    BOOL GroupExists(const QString& groupName) const;
    BOOL UserExists(const QString& userId) const;
    BOOL FullNameExists(const QString& fullName) const;

    // For the administration pages and tests.
    bool isOpen() const { return m_bOpen; }
    SqlDatabase* database() const { return m_db.get(); }
    BOOL glpCompliant() const { return m_bGLPCompliant; }
    ILIMSConnection* limsConnection() const { return m_lims; }
    const QString& path() const { return m_strPath; }
    OpenFailure lastOpenFailure() const { return m_lastFailure; }
    // The hand-over to the authentication server; null unless the store was opened in login mode.
    CTessarinAttestServerHelper* attestServer() const { return m_helper.get(); }
    // The logged-in user's "ID" in the Users table; 0 when nobody is logged in.
    qint64 loggedInUserId() const { return m_bLoggedIn ? m_userId : 0; }

protected:
    ~CSecurityStore() override;

private:
    // The group whose rights apply: the logged-in user's, else the first of the table.
    std::optional<qint64> currentGroupId() const;
    std::optional<UserRecord> currentUser() const;
    bool writeEventText(const QString& text);
    // The local part of a login: the user exists and is not disabled, the password (unless null)
    // matches the stored hash, and the group exists.
    bool checkLocalUser(const QString& user, const QString* password, qint64* userId, qint64* groupId);

    std::unique_ptr<SqlDatabase> m_db;
    std::unique_ptr<CTessarinAttestServerHelper> m_helper;
    BOOL m_bConfirmBusy = FALSE;
    BOOL m_bGLPCompliant = FALSE;
    ILIMSConnection* m_lims = nullptr; // the container's, not referenced
    bool m_bLoggedIn = false;
    qint64 m_userId = 0;
    qint64 m_groupId = 0;
    QString m_strPath;
    BOOL m_bLoginMode = FALSE;
    bool m_bOpen = false;
    OpenFailure m_lastFailure = OpenFailure::None;
};

// TRUE when the path names an existing folder (folder TRUE) or an existing item that is not one.
BOOL PathExists(const QString& path, BOOL folder);

// The text under which the container reports a database that does not open; empty for None and
// Missing (a missing file is created, not reported).
QString openFailureText(OpenFailure failure, const QString& databasePath);

} // namespace Security
