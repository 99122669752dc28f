// The object behind ITsrAttestCtrl. It runs on the thread that calls it (the user-interface
// thread) and fires its events synchronously, during the call that causes them.
#pragma once

#include "Auth/TsrAtst/AttestDatabase.h"
#include "Auth/TsrAtst/AttestSchema.h"
#include "Auth/TsrAtst/TsrAttestCtrl.h"

#include "Platform/Com/Runtime.h"

#include <functional>
#include <memory>
#include <optional>

namespace Attest {

// Holds three things that change independently: the database connection, the logged-in user and
// the working copy of a user being edited. Because events fire during a call, a handler may call
// back into the object before that call has returned.
class AttestControl final : public Platform::Com::ComObject<ITsrAttestCtrl, IConnectionPointContainer> {
public:
    AttestControl();

    // ITsrAttestCtrl
    HRESULT put_Db_Kind(TxDB_KIND kind) override;
    HRESULT put_DataSource(BSTR source) override;
    HRESULT put_Catalog(BSTR catalog) override;
    HRESULT put_DBUser(BSTR user) override;
    HRESULT put_DBPassword(BSTR password) override;
    HRESULT put_ShowErrorMessage(VARIANT_BOOL show) override;
    HRESULT get_Connected(VARIANT_BOOL* connected) override;
    // Takes up the source, catalog and credentials set before it, so those properties have to come
    // first.
    HRESULT put_Connected(VARIANT_BOOL connect) override;
    HRESULT get_ErrorCode(LONG* code) override;
    HRESULT get_ErrorString(BSTR* text) override;
    // A successful login also loads the user into the working copy, replacing whatever was being
    // edited.
    HRESULT UserLogin(BSTR userName, BSTR password, LONG* result) override;
    HRESULT get_LoginName(VARIANT* name) override;
    HRESULT GetUser(BSTR userId, LONG* result) override;
    HRESULT GetUserWithDelete(BSTR userId, LONG* result) override;
    HRESULT EnumUserWithDelete(BSTR* names) override;
    HRESULT get_UserKey(VARIANT* key) override;
    HRESULT put_UserName(VARIANT name) override;
    HRESULT get_UserFullUser(VARIANT* fullName) override;
    HRESULT put_UserFullUser(VARIANT fullName) override;
    HRESULT get_UserPwd(VARIANT* password) override;
    HRESULT put_UserPwd(VARIANT password) override;
    HRESULT put_UserIsAdmin(VARIANT isAdmin) override;
    HRESULT get_UserIsDelete(VARIANT* isDeleted) override;
    HRESULT put_UserIsDelete(VARIANT isDeleted) override;
    HRESULT AddUser(LONG* result) override;
    // Writes to the row loaded last, even if UserName has been changed since.
    HRESULT EditUserWithDelete(LONG* result) override;
    HRESULT DelUser(LONG userKey, BSTR reason, LONG* result) override;
    HRESULT ReviveUser(LONG userKey, BSTR reason, LONG* result) override;
    HRESULT ChgPwd(BSTR oldPassword, BSTR newPassword, BSTR confirmation, LONG* result) override;
    HRESULT ChgPwdDlg(LONG* result) override;
    HRESULT CheckSimplePwd(BSTR password, LONG* result) override;
    HRESULT CheckSamePwd(BSTR userId, BSTR password, LONG* result) override;
    HRESULT get_UserConfigIsSamePwd(VARIANT* reuseAllowed) override;

    // IConnectionPointContainer
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** out) override;

    // The password change behind ChgPwd and the dialog: 0 or the error code (ErrorString set).
    LONG changePassword(const QString& oldPassword, const QString& newPassword, const QString& confirmation);
    QString loginName() const { return m_loginName; }
    QString errorString() const { return m_errorString; }

private:
    // Private because the object is reference counted: it ends with its last release, not by a
    // delete or by leaving a scope.
    ~AttestControl() override;

    // The values behind the User properties; key 0 means no row has been loaded.
    struct CurrentUser {
        qint64 key = 0;
        QString name;
        QString fullName;
        bool isAdmin = false;
        bool isDeleted = false;
    };
    // A row of users with the parts that the properties do not expose: the hash, its time and the
    // lock.
    struct StoredUser {
        CurrentUser user;
        QString hash;
        qint64 passwordSetAt = 0;
        bool locked = false;
    };

    // Runs one method: the body answers 0 or an error code (after fail()); database failures
    // become TSR_E_DATABASE. *result is -1 on success, 0 on failure.
    HRESULT run(LONG* result, const std::function<LONG()>& body);
    // Returns the code it was given, never 0 in the calls here, so it can end a body directly.
    LONG fail(LONG code, const QString& text);
    LONG requireConnection();
    void succeed();
    // The message must be given for TSR_ONERROR, which reads it without a null check.
    void fire(DISPID event, LONG number = 0, const QString* message = nullptr);

    HRESULT loadUser(BSTR userId, bool withDeleted, LONG* result);
    LONG noSuchUser(const QString& name);
    std::optional<StoredUser> findUser(const QString& name, bool withDeleted);
    std::optional<StoredUser> findUserByKey(qint64 key);
    bool matchesHistory(qint64 userKey, const QString& password);
    // Needs an open transaction in the caller.
    void storeNewPassword(qint64 userKey, const QString& password);
    // Answers 0 if the password may be used, or the code of a refusal already reported. A userKey
    // of 0 skips the history.
    LONG checkNewPassword(const PasswordPolicy& policy, qint64 userKey, const QString& password, const QString& name);
    LONG markDeleted(LONG userKey, const QString& reason, bool deleted);
    LONG login(const QString& name, const QString& password);
    void load(const StoredUser& stored);
    void forgetPendingPassword();

    ComPtr<Platform::Com::ConnectionPoint> m_events;

    TxDB_KIND m_kind = DBK_ACCESS;
    QString m_dataSource, m_catalog, m_dbUser, m_dbPassword;
    bool m_showErrors = true;
    // True while the password dialog is open; holds back message boxes but not events.
    bool m_inDialog = false;
    // Null when disconnected. Set only after the schema check has passed.
    std::unique_ptr<AttestDatabase> m_db;

    LONG m_errorCode = 0;
    QString m_errorString;

    // The user whose password ChgPwd changes; 0 until a login succeeds. Loading another user does
    // not alter it.
    qint64 m_loginKey = 0;
    QString m_loginName;

    // Edited by the property setters without touching the database.
    CurrentUser m_current;
    qint64 m_loadedKey = 0; // the user EditUserWithDelete writes back
    // Plain text waiting for AddUser or EditUserWithDelete; wiped when a user is loaded or an edit
    // is committed.
    QString m_pendingPassword;
    // Tells an assigned empty password from one never assigned; without it each edit would try to
    // replace the password.
    bool m_passwordWritten = false;
};

// The computer name that failed logins are counted under.
QString thisComputerName();

} // namespace Attest
