// A scriptable authentication control: users kept in memory, and switches for what a real
// database does not do on request (a server out of reach, a failing automation call, a look-up
// that fails in the middle of a walk, a refusal without an error code). FakeAttestRegistration
// makes it the class behind the control's ProgID for its lifetime.
#pragma once

#include "Auth/TsrAtst/TsrAttestCtrl.h"

#include "Platform/Com/Runtime.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace Testing {

struct FakeAttestUser {
    QString name;
    QString fullName;
    QString password;
    bool isAdmin = false;
    bool isDeleted = false;
    LONG key = 0;
};

// What every instance of the fake answers; the test keeps it and changes it between calls.
struct FakeAttestScript {
    std::vector<FakeAttestUser> users;
    bool reachable = true;
    // A member named here answers this HRESULT instead of running ("UserLogin", "put_Db_Kind"...).
    QMap<QString, HRESULT> failing;
    // GetUserWithDelete answers 0 with ErrorCode 1013 from this call on (counted from 1); 0: never.
    int getUserFailsFromCall = 0;
    int getUserCalls = 0;
    // UserLogin: accepts the user's password unless refuseCode is set (then refuses with it;
    // 0 included when refuseWithoutCode is set).
    LONG refuseCode = 0;
    bool refuseWithoutCode = false;
    bool expireOnLogin = false; // fires OnTimeLimitExceed during an accepted login
    LONG changeDialogResult = -1;
    int changeDialogCalls = 0;
    QString errorText = QStringLiteral("the authentication server says no");
    // Every member called, in order, and the connection properties written.
    QStringList calls;
    QMap<QString, QString> written;
    bool passwordRead = false; // get_UserPwd was called
    int liveControls = 0;
    int sinksAttached = 0;

    FakeAttestUser* find(const QString& name);
};

class FakeAttestControl final : public Platform::Com::ComObject<ITsrAttestCtrl, IConnectionPointContainer> {
public:
    explicit FakeAttestControl(std::shared_ptr<FakeAttestScript> script);

    HRESULT put_Db_Kind(TxDB_KIND kind) override;
    HRESULT put_DataSource(BSTR source) override;
    HRESULT put_Catalog(BSTR catalog) override;
    HRESULT put_DBUser(BSTR user) override;
    HRESULT put_DBPassword(BSTR password) override;
    HRESULT put_ShowErrorMessage(VARIANT_BOOL show) override;
    HRESULT get_Connected(VARIANT_BOOL* connected) override;
    HRESULT put_Connected(VARIANT_BOOL connect) override;
    HRESULT get_ErrorCode(LONG* code) override;
    HRESULT get_ErrorString(BSTR* text) override;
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
    HRESULT EditUserWithDelete(LONG* result) override;
    HRESULT DelUser(LONG userKey, BSTR reason, LONG* result) override;
    HRESULT ReviveUser(LONG userKey, BSTR reason, LONG* result) override;
    HRESULT ChgPwd(BSTR oldPassword, BSTR newPassword, BSTR confirmation, LONG* result) override;
    HRESULT ChgPwdDlg(LONG* result) override;
    HRESULT CheckSimplePwd(BSTR password, LONG* result) override;
    HRESULT CheckSamePwd(BSTR userId, BSTR password, LONG* result) override;
    HRESULT get_UserConfigIsSamePwd(VARIANT* reuseAllowed) override;
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** out) override;

private:
    ~FakeAttestControl() override;
    // Records the call; the scripted failure of the member, or S_OK.
    HRESULT enter(const char* member);
    LONG refuse(LONG code, LONG* result);
    LONG load(const QString& name, bool withDeleted, LONG* result);
    HRESULT markDeleted(LONG userKey, BSTR reason, bool deleted, LONG* result);
    void fireTimeLimit();

    std::shared_ptr<FakeAttestScript> m_script;
    ComPtr<Platform::Com::ConnectionPoint> m_events;
    bool m_connected = false;
    LONG m_errorCode = 0;
    QString m_errorString;
    FakeAttestUser m_current;
    LONG m_loadedKey = 0;
    QString m_loginName;
};

// Registers the fake under the control's class id and ProgID in the current registry.
class FakeAttestRegistration {
public:
    FakeAttestRegistration();
    ~FakeAttestRegistration();
    FakeAttestRegistration(const FakeAttestRegistration&) = delete;
    FakeAttestRegistration& operator=(const FakeAttestRegistration&) = delete;

    std::shared_ptr<FakeAttestScript> script;

private:
    DWORD m_cookie = 0;
};

// Writes the authentication-server key (null values are not written).
void writeAttestServerKey(const QString& kind, const QString& server, const QString& dbName = {},
                          const QString& dbUser = {}, const QString& dbPassword = {});

} // namespace Testing
