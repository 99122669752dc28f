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
#include "Security/SecurityStore/KeptEvents.h"

#include <QString>

#include <memory>

class QTimer;
#include <optional>

namespace Security {

class SqlDatabase;
class CTessarinAttestServerHelper;
struct GroupRecord;
struct UserRecord;

// Why an existing database file did not open. The last three: the database recorded at the first
// start is elsewhere, missing, or has another key file (it is never created anew by itself).
enum class OpenFailure {
    None,
    Missing,
    KeyFileMissing,
    KeyFileInvalid,
    ReadOnly,
    WrongKeyOrDamaged,
    Elsewhere,
    RecordedStoreMissing,
    KeyReplaced,
};

// Failed logins checked by the local copy (the authentication server out of reach, or none) lock
// the user after as many as the server's default policy allows.
inline constexpr int kLocalLockoutAttempts = 5;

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
    // While the administration sheet is open, its working copy; else the file.
    SqlDatabase* database() const { return m_sheetDb ? m_sheetDb : m_db.get(); }
    BOOL glpCompliant() const { return m_bGLPCompliant; }
    ILIMSConnection* limsConnection() const { return m_lims; }
    const QString& path() const { return m_strPath; }
    OpenFailure lastOpenFailure() const { return m_lastFailure; }
    // The hand-over to the authentication server; null unless the store was opened in login mode.
    CTessarinAttestServerHelper* attestServer() const { return m_helper.get(); }
    // The logged-in user's "ID" in the Users table; 0 when nobody is logged in.
    qint64 loggedInUserId() const { return m_bLoggedIn ? m_userId : 0; }

    // Audit events that could not be written yet; they are tried again every few seconds, at the
    // next event and when the administration sheet closes, and left beside the database when the
    // store goes away before that.
    size_t keptEventCount() const { return m_kept.size(); }
    // Tries to write the kept events now; true when none is left.
    bool writeKeptEvents();
    // How often kept events are tried again (milliseconds).
    static constexpr int kKeptRetryMs = 2000;

    // The local lockout: failures counted per user in the database itself.
    bool isLockedLocally(const QString& user);

protected:
    ~CSecurityStore() override;

private:
    SqlDatabase& db() const { return *database(); }
    // The group whose rights apply: the logged-in user's, else the first of the table.
    std::optional<qint64> currentGroupId() const;
    std::optional<UserRecord> currentUser() const;
    bool writeEventText(const QString& text);
    void insertEvent(SqlDatabase& db, const KeptEvent& event);
    void keepEvent(KeptEvent event, const QString& why);
    void tellOutputWindow(const QString& line);
    // Counts a failed local check of user; true when the user is now locked.
    bool countLocalFailure(const QString& user);
    void clearLocalFailures(const QString& user);
    // The local check of a password with the local lockout: user and group on success.
    enum class LocalVerdict { Accepted, Refused, Locked };
    LocalVerdict checkLocalPassword(const QString& user, const QString& password, qint64* userId, qint64* groupId);
    // The event of a failed login, with the user ID that was typed (never the password).
    static QString failedLoginText(const QString& typedUser);
    static QString boundedUserId(const QString& typed);
    // After a login with the default administrator password: the user sets a new one, or is
    // logged out again (false).
    bool replaceDefaultPassword(const QString& user);
    // The local part of a login: the user exists and is not disabled, the password (unless null)
    // matches the stored hash, and the group exists.
    bool checkLocalUser(const QString& user, const QString* password, qint64* userId, qint64* groupId);

    std::unique_ptr<SqlDatabase> m_db;
    SqlDatabase* m_sheetDb = nullptr; // the administration sheet's working copy while it is open
    KeptEvents m_kept;
    bool m_keptTold = false;
    std::unique_ptr<QTimer> m_keptRetry;
    std::unique_ptr<CTessarinAttestServerHelper> m_helper;
    BOOL m_bConfirmBusy = FALSE;
    BOOL m_bGLPCompliant = FALSE;
    ILIMSConnection* m_lims = nullptr; // the container's, not referenced
    bool m_bLoggedIn = false;
    bool m_passwordChangedAtLogin = false; // the last login already replaced an expired password
    QString m_retryUserId; // the user ID of a refused login dialog, proposed by the next one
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
