// CTessarinAttestServerHelper: the security store's bridge to the central authentication database
// in login mode. It creates the authentication control by its ProgID, configures it from
// HKEY_LOCAL_MACHINE "Software\Tessarin\AttestServer", listens to its events, mirrors the server's
// users into the local Users table at every open and runs logins, user changes and password
// changes on the server before the local table changes.
//
// Passwords never come back from the server: the local "Password" of a mirrored user is the hash
// of the password typed at that user's last successful server login, or empty until then.
#pragma once

#include "Auth/TsrAtst/TsrAttestCtrl.h"
#include "Platform/Com/Unknown.h"

#include <QString>
#include <QStringList>

namespace Security {

class CSecurityStore;
class CTessarinAttestServerHelper;

// The registry key of the authentication server and its values.
inline constexpr char kAttestServerKey[] = "Software\\Tessarin\\AttestServer";
// The database login of the server kind when the settings do not name one.
inline constexpr char kDefaultAttestDbUser[] = "Tessarin";
inline constexpr char kDefaultAttestDbPassword[] = "6192047365";

// Results of SynchronizeUsers.
inline constexpr HRESULT ATTEST_NOT_CONFIGURED = HRESULT(0x80000000);
inline constexpr HRESULT ATTEST_UNREACHABLE = HRESULT(0x80000001);
inline constexpr HRESULT ATTEST_FULL_NAME_TAKEN = HRESULT(0x80000002);
inline constexpr HRESULT ATTEST_FULL_NAME_CHANGED_GLP = HRESULT(0x80000003);

// Receives the control's events; only the expired-password event has an effect.
class CAttestEventSink final : public Platform::Com::ComObject<ITsrAttestCtrlEvents> {
public:
    static constexpr DWORD kNotAttached = 0xFEFEFEFE;
    explicit CAttestEventSink(CTessarinAttestServerHelper* helper) : m_helper(helper) {}
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    void detachHelper() { m_helper = nullptr; }

    DWORD m_dwCookie = kNotAttached;

private:
    CTessarinAttestServerHelper* m_helper;
};

class CTessarinAttestServerHelper {
public:
    // What AuthenticateUser answers when the server could not be reached (its message shown).
    static constexpr LONG kUnreachable = LONG(0x80000001);

    explicit CTessarinAttestServerHelper(CSecurityStore& store);
    ~CTessarinAttestServerHelper();
    CTessarinAttestServerHelper(const CTessarinAttestServerHelper&) = delete;
    CTessarinAttestServerHelper& operator=(const CTessarinAttestServerHelper&) = delete;

    // Creates, attaches and configures the control; IsConfigured() says whether it worked.
    HRESULT ConnectServer();
    bool IsConfigured() const { return m_bConfigured != 0; }
    // Mirrors the server's users into the local Users table; see the ATTEST_ results.
    HRESULT SynchronizeUsers();

    // 0 when the server accepted the login; kUnreachable when it could not be reached; any
    // other value is a refusal (the control's error code, or E_FAIL when it gave none).
    LONG AuthenticateUser(const QString& userName, const QString& password);

    // The users and password pages: 0 when the server accepted, else the control's error code
    // (shown with the exclamation icon) or E_FAIL (unreachable: shown with the stop icon).
    LONG AddServerUser(const QString& userName, const QString& fullName, const QString& password, qint64 groupId);
    LONG EditServerUser(const QString& currentName, const QString& newName, const QString& fullName,
                        const QString& password, qint64 groupId);
    LONG DisableServerUser(const QString& userName, const QString* reason);
    LONG EnableServerUser(const QString& userName, const QString* reason);
    LONG ChangeServerPassword(const QString& oldPassword, const QString& newPassword, const QString& confirmation);
    // Nonzero when the server's policy allows the password (a refusal has been shown).
    BOOL ValidateNewPassword(const QString& userName, const QString& currentPassword, const QString& newPassword,
                             BOOL newUser);

    LONG IsTimeLimitExceeded() const { return m_nTimeLimit; }
    // Shows the control's change dialog once. TRUE when the password was changed (the local
    // hash is then cleared, as the old password no longer holds); FALSE when it was not.
    BOOL ForcePasswordChange(qint64 localUserId);
    // After a server login: stores the hash of the typed password as the user's local password
    // when it does not already match. 0 replaced; 1 nothing to do or the server not reachable;
    // E_FAIL when the server's logged-in user is not this one.
    HRESULT RefreshLoginPassword(qint64 localUserId, const QString& typedPassword);

    // Reads a value of the authentication server key: 0 or the registry error.
    static LONG ReadServerSetting(const QString& valueName, QString& text);

    void onTimeLimitExceeded() { m_nTimeLimit = 1; }
    ITsrAttestCtrl* control() const { return m_control.get(); }

private:
    enum class Reach { Connected, Unreachable };
    Reach ensureConnected(bool showStopMessage);
    HRESULT removeUsersMissingOnServer(const QStringList& serverNames);
    bool isFullNameInUse(const QString& fullName);
    void updateLocalUser(qint64 localUserId);
    LONG refusal(bool zeroIsFailure = true);
    LONG disableOrEnable(const QString& userName, const QString* reason, bool enable);
    QString errorString();
    void writeEvent(const QString& text);

    LONG m_nTimeLimit = 0;
    ComPtr<CAttestEventSink> m_sink;
    ComPtr<IUnknown> m_sinkIdentity;
    CSecurityStore& m_store;
    ComPtr<ITsrAttestCtrl> m_control;
    LONG m_bConfigured = 0;
};

} // namespace Security
