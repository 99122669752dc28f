/*
 * Plays the user-account control from a script in memory, shared between the test and the
 * controls, in place of a database. Interface methods begin with FAKE_ENTER, which records the
 * call and can end it with a scripted failure. Where a method has a LONG result, the HRESULT says
 * whether the call ran and the result whether it was accepted; a refusal leaves its reason in the
 * error code and text. GetUser and GetUserWithDelete copy an account into m_current, the property
 * puts change that copy, and AddUser or EditUserWithDelete stores it in the script.
 */
#include "Testing/AttestFake/FakeAttestControl.h"

#include "Platform/Com/Activation.h"
#include "Platform/Com/FunctionClassFactory.h"
#include "Platform/Registry/Registry.h"

namespace Testing {

using Platform::Com::Variant;

namespace {

// A value that cannot become text reads as a null string, so a property put does not fail over its
// type.
QString text(const VARIANT& v)
{
    Variant t;
    if (VariantChangeType(&t, &v, 0, VT_BSTR) != S_OK)
        return {};
    return QStringFromBSTR(t.bstrVal);
}

bool boolean(const VARIANT& v)
{
    Variant b;
    // A value that cannot be converted counts as false.
    return VariantChangeType(&b, &v, 0, VT_BOOL) == S_OK && b.boolVal != VARIANT_FALSE;
}

// The result of an accepted call, with all bits set like VARIANT_TRUE; refuse writes 0.
constexpr LONG kTrue = -1;

void setVariant(VARIANT* out, const Variant& value)
{
    // Initialises instead of clearing, because an out variant may arrive with random contents that
    // must not be freed.
    VariantInit(out);
    VariantCopy(out, &value);
}

} // namespace

FakeAttestUser* FakeAttestScript::find(const QString& name)
{
    // Names match without regard to case, and deleted accounts are found too, so callers that must
    // not see them test isDeleted. The pointer goes into the users list and holds only until that
    // list changes.
    for (FakeAttestUser& u : users)
        if (u.name.compare(name, Qt::CaseInsensitive) == 0)
            return &u;
    return nullptr;
}

FakeAttestControl::FakeAttestControl(std::shared_ptr<FakeAttestScript> script)
    : m_script(std::move(script)),
      m_events(new Platform::Com::ConnectionPoint(this, ITsrAttestCtrlEvents::iid))
{
    ++m_script->liveControls;
}

FakeAttestControl::~FakeAttestControl()
{
    // A host may hold the connection point longer than the control, so the link back must be cut
    // before the control is gone.
    m_events->detach();
    --m_script->liveControls;
}

HRESULT FakeAttestControl::enter(const char* member)
{
    const QString name = QString::fromLatin1(member);
    m_script->calls << name;
    // The key is the name given to FAKE_ENTER, such as "put_Catalog"; a member without an entry
    // goes ahead with S_OK.
    return m_script->failing.value(name, S_OK);
}

// Records why a call was refused and sets its result to 0. Interface methods drop the return value
// with a comma and answer S_OK, so a host must look at the result and not only at the HRESULT.
LONG FakeAttestControl::refuse(LONG code, LONG* result)
{
    m_errorCode = code;
    m_errorString = m_script->errorText;
    *result = 0;
    return 0;
}

void FakeAttestControl::fireTimeLimit()
{
    DISPPARAMS none;
    for (const ComPtr<ITsrAttestCtrlEvents>& sink : m_events->sinks<ITsrAttestCtrlEvents>())
        sink->Invoke(DISPID_TSR_ONTIMELIMITEXCEED, DISPATCH_METHOD, &none, nullptr);
}

// Only failure codes end the method; a scripted S_FALSE lets it run on. It has to come first, so
// that a scripted failure leaves the outputs and the accounts untouched.
#define FAKE_ENTER(member)                                                                                   \
    if (const HRESULT scripted = enter(member); FAILED(scripted))                                           \
    return scripted

HRESULT FakeAttestControl::put_Db_Kind(TxDB_KIND kind)
{
    FAKE_ENTER("put_Db_Kind");
    // The settings are stored under the property name without "put_", for the test to compare.
    m_script->written[QStringLiteral("Db_Kind")] = QString::number(kind);
    return S_OK;
}
HRESULT FakeAttestControl::put_DataSource(BSTR source)
{
    FAKE_ENTER("put_DataSource");
    m_script->written[QStringLiteral("DataSource")] = QStringFromBSTR(source);
    return S_OK;
}
HRESULT FakeAttestControl::put_Catalog(BSTR catalog)
{
    FAKE_ENTER("put_Catalog");
    m_script->written[QStringLiteral("Catalog")] = QStringFromBSTR(catalog);
    return S_OK;
}
HRESULT FakeAttestControl::put_DBUser(BSTR user)
{
    FAKE_ENTER("put_DBUser");
    m_script->written[QStringLiteral("DBUser")] = QStringFromBSTR(user);
    return S_OK;
}
HRESULT FakeAttestControl::put_DBPassword(BSTR password)
{
    FAKE_ENTER("put_DBPassword");
    m_script->written[QStringLiteral("DBPassword")] = QStringFromBSTR(password);
    return S_OK;
}
HRESULT FakeAttestControl::put_ShowErrorMessage(VARIANT_BOOL show)
{
    FAKE_ENTER("put_ShowErrorMessage");
    // Stored as a number, so VARIANT_TRUE reads "-1" and VARIANT_FALSE "0".
    m_script->written[QStringLiteral("ShowErrorMessage")] = QString::number(show);
    return S_OK;
}
// Looks at reachable on each call, so a test can drop an open connection by clearing it, without
// any call from the host.
HRESULT FakeAttestControl::get_Connected(VARIANT_BOOL* connected)
{
    FAKE_ENTER("get_Connected");
    *connected = m_connected && m_script->reachable ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
HRESULT FakeAttestControl::put_Connected(VARIANT_BOOL connect)
{
    FAKE_ENTER("put_Connected");
    // An unreachable server does not fail the put: the host gets S_OK and learns of it from
    // get_Connected and the error code. Disconnecting leaves the last error as it was.
    m_connected = connect != VARIANT_FALSE && m_script->reachable;
    if (connect != VARIANT_FALSE && !m_connected) {
        m_errorCode = TSR_E_CONNECT;
        m_errorString = m_script->errorText;
    }
    return S_OK;
}
HRESULT FakeAttestControl::get_ErrorCode(LONG* code)
{
    FAKE_ENTER("get_ErrorCode");
    *code = m_errorCode;
    return S_OK;
}
HRESULT FakeAttestControl::get_ErrorString(BSTR* out)
{
    FAKE_ENTER("get_ErrorString");
    *out = SysAllocQString(m_errorString);
    return S_OK;
}
HRESULT FakeAttestControl::UserLogin(BSTR userName, BSTR password, LONG* result)
{
    FAKE_ENTER("UserLogin");
    const FakeAttestUser* user = m_script->find(QStringFromBSTR(userName));
    // Either switch refuses the login, whatever the account. With refuseWithoutCode alone,
    // refuseCode is 0, so the host sees a result of 0 next to an error code of 0.
    if (m_script->refuseCode || m_script->refuseWithoutCode)
        return refuse(m_script->refuseCode, result), S_OK;
    // An unknown name, a deleted account and a wrong password share one code, so the host cannot
    // tell which it was.
    if (!user || user->isDeleted || user->password != QStringFromBSTR(password))
        return refuse(TSR_E_LOGIN, result), S_OK;
    // Fills the working copy but leaves m_loadedKey alone, so an edit still aims at the account
    // last loaded by GetUser or GetUserWithDelete.
    m_current = *user;
    m_loginName = user->name;
    m_errorCode = 0;
    // The event goes out while the login call is still running, so a sink hears it before the host
    // has the result.
    if (m_script->expireOnLogin)
        fireTimeLimit();
    *result = kTrue;
    return S_OK;
}
HRESULT FakeAttestControl::get_LoginName(VARIANT* name)
{
    FAKE_ENTER("get_LoginName");
    setVariant(name, Variant::fromString(m_loginName));
    return S_OK;
}

// Shared by GetUser and GetUserWithDelete. A refusal leaves m_current and m_loadedKey as the last
// successful load set them.
LONG FakeAttestControl::load(const QString& name, bool withDeleted, LONG* result)
{
    ++m_script->getUserCalls;
    // Both methods raise the counter, but only loads that include deleted accounts can fail here.
    // With getUserFailsFromCall at 3, two loads pass and GetUserWithDelete is refused from the
    // third on, while GetUser still works; 0 turns this off.
    if (withDeleted && m_script->getUserFailsFromCall && m_script->getUserCalls >= m_script->getUserFailsFromCall)
        return refuse(TSR_E_DATABASE, result);
    const FakeAttestUser* user = m_script->find(name);
    if (!user || (!withDeleted && user->isDeleted))
        return refuse(TSR_E_NO_USER, result);
    // A copy, so that property puts do not reach the stored account until it is written back.
    m_current = *user;
    m_loadedKey = user->key;
    m_errorCode = 0;
    *result = kTrue;
    return 0;
}
HRESULT FakeAttestControl::GetUser(BSTR userId, LONG* result)
{
    FAKE_ENTER("GetUser");
    load(QStringFromBSTR(userId), false, result);
    return S_OK;
}
HRESULT FakeAttestControl::GetUserWithDelete(BSTR userId, LONG* result)
{
    FAKE_ENTER("GetUserWithDelete");
    load(QStringFromBSTR(userId), true, result);
    return S_OK;
}
HRESULT FakeAttestControl::EnumUserWithDelete(BSTR* names)
{
    FAKE_ENTER("EnumUserWithDelete");
    QStringList all;
    // Deleted accounts are listed as well. Names are joined by tabs, so accounts A and B give "A",
    // a tab and "B".
    for (const FakeAttestUser& u : m_script->users)
        all << u.name;
    *names = SysAllocQString(all.join(QLatin1Char('\t')));
    return S_OK;
}
HRESULT FakeAttestControl::get_UserKey(VARIANT* key)
{
    FAKE_ENTER("get_UserKey");
    setVariant(key, Variant::fromLong(m_current.key));
    return S_OK;
}
HRESULT FakeAttestControl::put_UserName(VARIANT name)
{
    FAKE_ENTER("put_UserName");
    m_current.name = text(name);
    return S_OK;
}
HRESULT FakeAttestControl::get_UserFullUser(VARIANT* fullName)
{
    FAKE_ENTER("get_UserFullUser");
    setVariant(fullName, Variant::fromString(m_current.fullName));
    return S_OK;
}
HRESULT FakeAttestControl::put_UserFullUser(VARIANT fullName)
{
    FAKE_ENTER("put_UserFullUser");
    m_current.fullName = text(fullName);
    return S_OK;
}
HRESULT FakeAttestControl::get_UserPwd(VARIANT* password)
{
    FAKE_ENTER("get_UserPwd");
    // Notes that the host asked for the password; the answer is always empty, whatever is stored.
    m_script->passwordRead = true;
    setVariant(password, Variant::fromString(QString()));
    return S_OK;
}
HRESULT FakeAttestControl::put_UserPwd(VARIANT password)
{
    FAKE_ENTER("put_UserPwd");
    m_current.password = text(password);
    return S_OK;
}
HRESULT FakeAttestControl::put_UserIsAdmin(VARIANT isAdmin)
{
    FAKE_ENTER("put_UserIsAdmin");
    m_current.isAdmin = boolean(isAdmin);
    return S_OK;
}
HRESULT FakeAttestControl::get_UserIsDelete(VARIANT* isDeleted)
{
    FAKE_ENTER("get_UserIsDelete");
    setVariant(isDeleted, Variant::fromBool(m_current.isDeleted));
    return S_OK;
}
HRESULT FakeAttestControl::put_UserIsDelete(VARIANT isDeleted)
{
    FAKE_ENTER("put_UserIsDelete");
    m_current.isDeleted = boolean(isDeleted);
    return S_OK;
}
HRESULT FakeAttestControl::AddUser(LONG* result)
{
    FAKE_ENTER("AddUser");
    if (m_script->refuseCode || m_script->refuseWithoutCode)
        return refuse(m_script->refuseCode, result), S_OK;
    // The search ignores case and includes deleted accounts, so a deleted user's name stays taken.
    if (m_script->find(m_current.name))
        return refuse(TSR_E_DUPLICATE_NAME, result), S_OK;
    // One above the highest key in use: keys 1, 4 and 2 give 5, and an empty list gives 1.
    LONG key = 1;
    for (const FakeAttestUser& u : m_script->users)
        key = std::max(key, u.key + 1);
    m_current.key = key;
    // Stores the whole working copy, so fields the host has not put keep what the last load or
    // login left in them.
    m_script->users.push_back(m_current);
    m_errorCode = 0;
    *result = kTrue;
    return S_OK;
}
HRESULT FakeAttestControl::EditUserWithDelete(LONG* result)
{
    FAKE_ENTER("EditUserWithDelete");
    if (m_script->refuseCode || m_script->refuseWithoutCode)
        return refuse(m_script->refuseCode, result), S_OK;
    for (FakeAttestUser& u : m_script->users)
        if (u.key == m_loadedKey) {
            // A login since the load may have put another account's key into the copy; the stored
            // key must stay.
            m_current.key = u.key;
            u = m_current;
            m_errorCode = 0;
            *result = kTrue;
            return S_OK;
        }
    return refuse(TSR_E_INVALID, result), S_OK;
}
HRESULT FakeAttestControl::DelUser(LONG userKey, BSTR reason, LONG* result)
{
    FAKE_ENTER("DelUser");
    return markDeleted(userKey, reason, true, result);
}
HRESULT FakeAttestControl::ReviveUser(LONG userKey, BSTR reason, LONG* result)
{
    FAKE_ENTER("ReviveUser");
    return markDeleted(userKey, reason, false, result);
}
HRESULT FakeAttestControl::markDeleted(LONG userKey, BSTR reason, bool deleted, LONG* result)
{
    // Recorded ahead of the refusals, so a test sees the reason given even when the call is turned
    // down.
    m_script->written[QStringLiteral("reason")] = QStringFromBSTR(reason);
    if (m_script->refuseCode || m_script->refuseWithoutCode)
        return refuse(m_script->refuseCode, result), S_OK;
    for (FakeAttestUser& u : m_script->users)
        if (u.key == userKey) {
            // Only the flag changes. The account stays in the list, which is how ReviveUser can
            // find it again.
            u.isDeleted = deleted;
            *result = kTrue;
            return S_OK;
        }
    return refuse(TSR_E_NO_USER, result), S_OK;
}
// Changes the password of the logged-in account. The order of the tests decides the code when
// several things are wrong: no login is reported before a wrong old password, and that before a
// confirmation that differs.
HRESULT FakeAttestControl::ChgPwd(BSTR oldPassword, BSTR newPassword, BSTR confirmation, LONG* result)
{
    FAKE_ENTER("ChgPwd");
    FakeAttestUser* user = m_script->find(m_loginName);
    if (m_script->refuseCode || m_script->refuseWithoutCode)
        return refuse(m_script->refuseCode, result), S_OK;
    if (!user)
        return refuse(TSR_E_NOT_LOGGED_IN, result), S_OK;
    if (user->password != QStringFromBSTR(oldPassword))
        return refuse(TSR_E_WRONG_PASSWORD, result), S_OK;
    if (QStringFromBSTR(newPassword) != QStringFromBSTR(confirmation))
        return refuse(TSR_E_CONFIRM, result), S_OK;
    // Goes straight to the account in the script; m_current keeps the password it was loaded with.
    user->password = QStringFromBSTR(newPassword);
    *result = kTrue;
    return S_OK;
}
HRESULT FakeAttestControl::ChgPwdDlg(LONG* result)
{
    FAKE_ENTER("ChgPwdDlg");
    // No dialog appears: the call is counted and the scripted result handed back.
    ++m_script->changeDialogCalls;
    *result = m_script->changeDialogResult;
    return S_OK;
}
HRESULT FakeAttestControl::CheckSimplePwd(BSTR password, LONG* result)
{
    FAKE_ENTER("CheckSimplePwd");
    // Length is the only test: three characters are refused, four accepted.
    if (QStringFromBSTR(password).size() < 4)
        return refuse(TSR_E_TOO_SHORT, result), S_OK;
    *result = kTrue;
    return S_OK;
}
HRESULT FakeAttestControl::CheckSamePwd(BSTR userId, BSTR password, LONG* result)
{
    FAKE_ENTER("CheckSamePwd");
    const FakeAttestUser* user = m_script->find(QStringFromBSTR(userId));
    if (!user)
        return refuse(TSR_E_NO_USER, result), S_OK;
    // Acceptance means the password differs from the account's present one; no older passwords are
    // kept to compare with.
    if (user->password == QStringFromBSTR(password))
        return refuse(TSR_E_SAME_PASSWORD, result), S_OK;
    *result = kTrue;
    return S_OK;
}
HRESULT FakeAttestControl::get_UserConfigIsSamePwd(VARIANT* reuseAllowed)
{
    FAKE_ENTER("get_UserConfigIsSamePwd");
    setVariant(reuseAllowed, Variant::fromBool(false));
    return S_OK;
}
HRESULT FakeAttestControl::FindConnectionPoint(REFIID riid, IConnectionPoint** out)
{
    FAKE_ENTER("FindConnectionPoint");
    *out = nullptr;
    if (riid != ITsrAttestCtrlEvents::iid)
        return CONNECT_E_NOCONNECTION;
    // Counts the hand-out of the connection point, whether or not the host then advises a sink on
    // it.
    ++m_script->sinksAttached;
    *out = ComPtr<IConnectionPoint>(m_events.get()).detach();
    return S_OK;
}

FakeAttestRegistration::FakeAttestRegistration() : script(std::make_shared<FakeAttestScript>())
{
    // The factory captures its own share of the script and not the registration, so a control that
    // outlives the registration still has a script to use.
    const ComPtr<IClassFactory> factory =
        Platform::Com::makeClassFactory([script = script] { return new FakeAttestControl(script); });
    CoRegisterClassObject(CLSID_TsrAttestCtrl, factory.get(), &m_cookie);
    Platform::Registry::Key key;
    // Lets a host that starts from the ProgId find the class id, and with it the factory
    // registered above.
    Platform::Registry::Key::classesRoot().create(
        QString::fromLatin1(kTsrAttestCtrlVersionIndependentProgId) + QStringLiteral("\\CLSID"), key);
    key.setString(QString(), StringFromGUID(CLSID_TsrAttestCtrl));
}

FakeAttestRegistration::~FakeAttestRegistration()
{
    CoRevokeClassObject(m_cookie);
}

void writeAttestServerKey(const QString& kind, const QString& server, const QString& dbName,
                          const QString& dbUser, const QString& dbPassword)
{
    Platform::Registry::Key key;
    Platform::Registry::Key::localMachine().create(QStringLiteral("Software\\Tessarin\\AttestServer"), key);
    const std::pair<const char*, QString> values[] = {
        {"DBKind", kind}, {"Server", server}, {"DBName", dbName}, {"DBUser", dbUser}, {"DBPassword", dbPassword}};
    // A null string leaves its value out while an empty one is written, so a test can set up a
    // missing value apart from an empty one. A value already in the key stays when null is passed
    // for it.
    for (const auto& [name, value] : values)
        if (!value.isNull())
            key.setString(QString::fromLatin1(name), value);
}

} // namespace Testing
