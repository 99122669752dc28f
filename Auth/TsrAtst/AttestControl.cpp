/*
 * Implements a COM control that manages users, passwords and login lockouts in an authentication
 * database. The caller sets the kind, source and credentials, then Connected, which opens the
 * database and checks its schema before other methods can work on it. Methods such as UserLogin
 * and AddUser pass their work as a body to run(), which turns a zero return into success and a
 * database exception into an error. Refusals go through fail(), which records them and fires
 * events. The user properties edit a working copy, written by AddUser and EditUserWithDelete,
 * while the logged-in user is remembered separately for password changes.
 */
#include "Auth/TsrAtst/AttestControl.h"
#include "Auth/TsrAtst/ChangePasswordDialog.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Registry/Registry.h"
#include "Security/SqlCipher/PasswordHash.h"
#include "Security/SqlCipher/UserName.h"

#include <QApplication>
#include <QDateTime>
#include <QSysInfo>

namespace Attest {

namespace {

constexpr LONG kTrue = -1;
constexpr char kSettingsKey[] = "Software\\Tessarin\\AttestServer";
constexpr char kConnectTimeoutSetting[] = "Connect Timeout"; // seconds
constexpr DWORD kDefaultConnectTimeout = 10;
constexpr qint64 kSecondsPerDay = 24 * 60 * 60;

QString text(BSTR s)
{
    return QStringFromBSTR(s);
}

// Reads a property value as text whatever type the caller passed: a number 42 becomes "42". Empty,
// null and unconvertible values all give an empty string, so the put methods that use this accept
// them without an error.
QString variantText(const VARIANT& v)
{
    Platform::Com::Variant converted;
    if (v.vt == VT_EMPTY || v.vt == VT_NULL || VariantChangeType(&converted, &v, 0, VT_BSTR) != S_OK)
        return {};
    return QStringFromBSTR(converted.bstrVal);
}

// Follows the COM conversion rules: a number other than 0 is true. Empty, null and unconvertible
// values count as false.
bool variantBool(const VARIANT& v)
{
    Platform::Com::Variant converted;
    if (v.vt == VT_EMPTY || v.vt == VT_NULL || VariantChangeType(&converted, &v, 0, VT_BOOL) != S_OK)
        return false;
    return converted.boolVal != VARIANT_FALSE;
}

void setVariant(VARIANT* out, const Platform::Com::Variant& value)
{
    // VariantCopy clears its destination first. The caller's VARIANT may be uninitialized memory,
    // so without VariantInit that clearing could free a garbage pointer.
    VariantInit(out);
    VariantCopy(out, &value);
}

DWORD connectTimeout()
{
    Platform::Registry::Key key;
    if (Platform::Registry::Key::localMachine().open(QString::fromLatin1(kSettingsKey), key) != ERROR_SUCCESS)
        return kDefaultConnectTimeout;
    const DWORD seconds = key.dwordValue(QString::fromLatin1(kConnectTimeoutSetting), kDefaultConnectTimeout);
    // A stored 0 is replaced by the default as well, so the caller gets a limit of at least one
    // second. For example 0 gives 10, and 30 stays 30.
    return seconds == 0 ? kDefaultConnectTimeout : seconds;
}

// userFrom() reads these columns by position, so a change of their order or number here must be
// repeated there. The trailing space lets a WHERE clause be appended directly.
constexpr char kUserColumns[] =
    "SELECT user_key, name, full_name, is_admin, is_deleted, password_hash, password_set_at, locked FROM users ";

} // namespace

QString thisComputerName()
{
    // The fallback keeps the name from being empty, since login() uses it to find and create the
    // row in computers.
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

AttestControl::AttestControl() : m_events(new Platform::Com::ConnectionPoint(this, ITsrAttestCtrlEvents::iid)) {}

AttestControl::~AttestControl()
{
    // The connection point was given a pointer to this object and is reference counted, so a
    // client may hold it longer than the control lives. Detaching comes first, before the members
    // go away.
    m_events->detach();
    m_dbPassword.fill(QChar(0));
    m_pendingPassword.fill(QChar(0));
}

HRESULT AttestControl::FindConnectionPoint(REFIID riid, IConnectionPoint** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (riid != ITsrAttestCtrlEvents::iid)
        return CONNECT_E_NOCONNECTION;
    *out = ComPtr<IConnectionPoint>(m_events.get()).detach();
    return S_OK;
}

// Sends one event to every connected sink, synchronously. TSR_ONERROR carries number and message,
// so its message must not be null; other events carry the message alone, or nothing when it is
// null.
void AttestControl::fire(DISPID event, LONG number, const QString* message)
{
    Platform::Com::Variant args[2];
    DISPPARAMS params;
    if (event == DISPID_TSR_ONERROR) {
        args[0] = Platform::Com::Variant::fromString(*message); // arguments in reverse order
        args[1] = Platform::Com::Variant::fromLong(number);
        params.cArgs = 2;
    } else if (message) {
        args[0] = Platform::Com::Variant::fromString(*message);
        params.cArgs = 1;
    }
    params.rgvarg = params.cArgs ? args : nullptr;
    for (const ComPtr<ITsrAttestCtrlEvents>& sink : m_events->sinks<ITsrAttestCtrlEvents>())
        sink->Invoke(event, DISPATCH_METHOD, &params, nullptr);
}

// Single exit for refusals. It hands the code back so that a body can write "return fail(...)",
// and run() then sees a nonzero result.
LONG AttestControl::fail(LONG code, const QString& message)
{
    // Stored before any event fires, so that a handler reading ErrorCode or ErrorString gets this
    // error and not the previous one.
    m_errorCode = code;
    m_errorString = message;
    fire(DISPID_TSR_ONERROR, code, &message);
    // Login refusals fire a second, more specific event after TSR_ONERROR. A wrong password and a
    // locked user share one event, and a locked computer has its own.
    if (code == TSR_E_LOGIN || code == TSR_E_USER_LOCKED)
        fire(DISPID_TSR_ONUSERLOGINERROR, 0, &message);
    else if (code == TSR_E_COMPUTER_LOCKED)
        fire(DISPID_TSR_ONPCLOGINERROR, 0, &message);
    // The box comes after the events, so handlers have already run when the user sees it.
    if (m_showErrors && !m_inDialog)
        TevUtil::AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return code;
}

// Clears the last error, so ErrorCode is 0 after a method that went well and does not keep an
// older failure.
void AttestControl::succeed()
{
    m_errorCode = 0;
    m_errorString.clear();
}

LONG AttestControl::requireConnection()
{
    // Asks the database object as well as the pointer, because a server connection can be lost
    // while m_db is still set.
    if (m_db && m_db->isOpen())
        return 0;
    return fail(TSR_E_NOT_CONNECTED, QStringLiteral("The authentication database is not connected."));
}

HRESULT AttestControl::run(LONG* result, const std::function<LONG()>& body)
{
    // Checked before the body runs: a caller that passes no result pointer causes no database
    // change.
    if (!result)
        return E_POINTER;
    LONG code = 0;
    try {
        code = body();
    } catch (const AttestDbError& e) {
        // A database failure takes the same path as a refusal, so it fires TSR_ONERROR too. Only
        // AttestDbError is caught here.
        code = fail(TSR_E_DATABASE, QStringLiteral("The authentication database failed: %1").arg(e.text()));
    }
    // Failures still return S_OK from the COM call; the caller learns of them from *result and
    // ErrorCode.
    if (code == 0)
        succeed();
    *result = code == 0 ? kTrue : 0;
    return S_OK;
}

// ---- connection ----------------------------------------------------------------------------

HRESULT AttestControl::put_Db_Kind(TxDB_KIND kind)
{
    // Oracle is accepted as a setting and refused only when Connected is set, where the refusal
    // can carry a message.
    if (kind != DBK_ACCESS && kind != DBK_SQLSRV && kind != DBK_ORACLE)
        return E_INVALIDARG;
    m_kind = kind;
    return S_OK;
}

HRESULT AttestControl::put_DataSource(BSTR source)
{
    // Setting this does not touch an open connection; the new source is used the next time
    // Connected is set to true.
    m_dataSource = text(source);
    return S_OK;
}

HRESULT AttestControl::put_Catalog(BSTR catalog)
{
    m_catalog = text(catalog);
    return S_OK;
}

HRESULT AttestControl::put_DBUser(BSTR user)
{
    m_dbUser = text(user);
    return S_OK;
}

HRESULT AttestControl::put_DBPassword(BSTR password)
{
    // Overwrites the old characters before the string is replaced, so that the earlier password is
    // not merely released.
    m_dbPassword.fill(QChar(0));
    m_dbPassword = text(password);
    return S_OK;
}

HRESULT AttestControl::put_ShowErrorMessage(VARIANT_BOOL show)
{
    m_showErrors = show != VARIANT_FALSE;
    return S_OK;
}

HRESULT AttestControl::get_Connected(VARIANT_BOOL* connected)
{
    if (!connected)
        return E_POINTER;
    *connected = m_db && m_db->isOpen() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT AttestControl::put_Connected(VARIANT_BOOL connect)
{
    // The old connection is closed first, whatever is asked for. A failed reconnect therefore
    // leaves the control disconnected, not on the former database.
    m_db.reset();
    if (connect == VARIANT_FALSE) {
        succeed();
        return S_OK;
    }
    // Connection failures are reported through fail() and the method still returns S_OK, so the
    // caller has to read Connected or ErrorCode afterwards.
    if (m_kind == DBK_ORACLE) {
        fail(TSR_E_KIND, QStringLiteral("The Oracle kind of authentication database is not available: use the file "
                                        "kind or the server (PostgreSQL) kind."));
        return S_OK;
    }
    std::unique_ptr<AttestDatabase> db;
    try {
        if (m_kind == DBK_ACCESS) {
            if (m_dataSource.isEmpty())
                throw AttestDbError(QStringLiteral("no database file is given"));
            db = openFileDatabase(m_dataSource);
        } else {
            db = connectServer({m_dataSource, m_catalog, m_dbUser, m_dbPassword, int(connectTimeout())});
        }
    } catch (const AttestDbError& e) {
        fail(TSR_E_CONNECT, QStringLiteral("Cannot open the authentication database: %1").arg(e.text()));
        return S_OK;
    }
    try {
        // Checked while the database is still held in the local pointer. If the schema does not
        // fit, that pointer closes it on return and m_db stays empty, so no other method can reach
        // an unusable database.
        checkSchema(*db);
    } catch (const AttestDbError& e) {
        fail(TSR_E_SCHEMA, QStringLiteral("Cannot use the authentication database: %1").arg(e.text()));
        return S_OK;
    }
    m_db = std::move(db);
    succeed();
    return S_OK;
}

HRESULT AttestControl::get_ErrorCode(LONG* code)
{
    if (!code)
        return E_POINTER;
    *code = m_errorCode;
    return S_OK;
}

HRESULT AttestControl::get_ErrorString(BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = SysAllocQString(m_errorString);
    return S_OK;
}

// ---- users ---------------------------------------------------------------------------------

namespace {

// A template because StoredUser is a private type of AttestControl, which a free function cannot
// name; the member functions pass it in as the argument. Only the first row is used, and no row
// gives nullopt.
template <class Stored>
std::optional<Stored> userFrom(const QList<Row>& rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    const Row& r = rows[0];
    Stored s;
    s.user.key = r.value(0).toLongLong();
    s.user.name = r.value(1).toString();
    s.user.fullName = r.value(2).toString();
    // Flags are compared as numbers because the server engine returns each value as text: "1" and
    // 1 both convert to 1.
    s.user.isAdmin = r.value(3).toLongLong() != 0;
    s.user.isDeleted = r.value(4).toLongLong() != 0;
    s.hash = r.value(5).toString();
    s.passwordSetAt = r.value(6).toLongLong();
    s.locked = r.value(7).toLongLong() != 0;
    return s;
}

} // namespace

std::optional<AttestControl::StoredUser> AttestControl::findUser(const QString& name, bool withDeleted)
{
    // Callers that guard against duplicate names pass withDeleted as true, since a deleted user
    // keeps the row and its name.
    const QByteArray sql = QByteArray(kUserColumns) + (withDeleted ? "WHERE name_key = ?" : "WHERE name_key = ? AND is_deleted = 0");
    // The name is looked up through nameKey(), the same function that fills name_key in AddUser
    // and EditUserWithDelete. Both sides must keep using it or stored users will not be found.
    return userFrom<StoredUser>(m_db->query(sql.constData(), {nameKey(name)}));
}

std::optional<AttestControl::StoredUser> AttestControl::findUserByKey(qint64 key)
{
    const QByteArray sql = QByteArray(kUserColumns) + "WHERE user_key = ?";
    return userFrom<StoredUser>(m_db->query(sql.constData(), {key}));
}

// Makes a stored user the working copy and the target of EditUserWithDelete. A password assigned
// for the user loaded before is dropped, so that it cannot be written to this one.
void AttestControl::load(const StoredUser& stored)
{
    m_current = stored.user;
    m_loadedKey = stored.user.key;
    forgetPendingPassword();
}

void AttestControl::forgetPendingPassword()
{
    m_pendingPassword.fill(QChar(0));
    m_pendingPassword.clear();
    // The flag goes with the text: left set, it would make the next edit try to store an empty
    // password.
    m_passwordWritten = false;
}

LONG AttestControl::noSuchUser(const QString& name)
{
    return fail(TSR_E_NO_USER, QStringLiteral("The user \"%1\" is not in the authentication database.").arg(name));
}

HRESULT AttestControl::loadUser(BSTR userId, bool withDeleted, LONG* result)
{
    return run(result, [&]() -> LONG {
        if (const LONG e = requireConnection())
            return e;
        const auto user = findUser(text(userId), withDeleted);
        if (!user)
            return noSuchUser(text(userId));
        // Reached only when the user was found, so a failed lookup leaves the previously loaded
        // user in place.
        load(*user);
        return 0;
    });
}

HRESULT AttestControl::GetUser(BSTR userId, LONG* result)
{
    return loadUser(userId, false, result);
}

HRESULT AttestControl::GetUserWithDelete(BSTR userId, LONG* result)
{
    return loadUser(userId, true, result);
}

HRESULT AttestControl::EnumUserWithDelete(BSTR* names)
{
    if (!names)
        return E_POINTER;
    QStringList list;
    LONG ignored = 0;
    // The result is ignored because this method has no result of its own. On failure the list
    // stays empty, and only ErrorCode tells that apart from a database without users.
    run(&ignored, [&]() -> LONG {
        if (const LONG e = requireConnection())
            return e;
        for (const Row& r : m_db->query("SELECT name FROM users ORDER BY user_key"))
            list.append(r.value(0).toString());
        return 0;
    });
    *names = SysAllocQString(list.join(QLatin1Char('\t')));
    return S_OK;
}

HRESULT AttestControl::get_UserKey(VARIANT* key)
{
    if (!key)
        return E_POINTER;
    // Gives 0 until a user has been loaded.
    setVariant(key, Platform::Com::Variant::fromLong(LONG(m_current.key)));
    return S_OK;
}

HRESULT AttestControl::put_UserName(VARIANT name)
{
    // Changes the working copy only. m_loadedKey still points at the loaded row, so a following
    // EditUserWithDelete renames that user.
    m_current.name = variantText(name);
    return S_OK;
}

HRESULT AttestControl::get_UserFullUser(VARIANT* fullName)
{
    if (!fullName)
        return E_POINTER;
    setVariant(fullName, Platform::Com::Variant::fromString(m_current.fullName));
    return S_OK;
}

HRESULT AttestControl::put_UserFullUser(VARIANT fullName)
{
    m_current.fullName = variantText(fullName);
    return S_OK;
}

HRESULT AttestControl::get_UserPwd(VARIANT* password)
{
    if (!password)
        return E_POINTER;
    // The database holds only a hash, so there is no password to give back; the property reads as
    // empty text, even just after it was set.
    setVariant(password, Platform::Com::Variant::fromString(QString()));
    return S_OK;
}

HRESULT AttestControl::put_UserPwd(VARIANT password)
{
    forgetPendingPassword();
    m_pendingPassword = variantText(password);
    // Records that the property was assigned, even with an empty value. EditUserWithDelete then
    // puts the empty password through the policy check, whereas a property left alone keeps the
    // old password.
    m_passwordWritten = true;
    return S_OK;
}

HRESULT AttestControl::put_UserIsAdmin(VARIANT isAdmin)
{
    m_current.isAdmin = variantBool(isAdmin);
    return S_OK;
}

HRESULT AttestControl::get_UserIsDelete(VARIANT* isDeleted)
{
    if (!isDeleted)
        return E_POINTER;
    setVariant(isDeleted, Platform::Com::Variant::fromBool(m_current.isDeleted));
    return S_OK;
}

HRESULT AttestControl::put_UserIsDelete(VARIANT isDeleted)
{
    m_current.isDeleted = variantBool(isDeleted);
    return S_OK;
}

// Tries the password against every hash kept for the user. storeNewPassword() also files the
// password it sets, so the current one counts as used before.
bool AttestControl::matchesHistory(qint64 userKey, const QString& password)
{
    for (const Row& r : m_db->query("SELECT password_hash FROM password_history WHERE user_key = ?", {userKey}))
        if (Security::VerifyStoredPassword(r.value(0).toString(), password))
            return true;
    return false;
}

// Updates the user and adds to the history, two statements that belong together, so the caller
// must have a transaction open and commit it afterwards.
void AttestControl::storeNewPassword(qint64 userKey, const QString& password)
{
    const QString hash = Security::HashStoredPassword(password);
    // Thrown rather than returned so that the caller leaves before its commit; run() reports it as
    // TSR_E_DATABASE.
    if (hash.isEmpty())
        throw AttestDbError(QStringLiteral("the password cannot be hashed (out of memory)"));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    m_db->execute("UPDATE users SET password_hash = ?, password_set_at = ? WHERE user_key = ?", {hash, now, userKey});
    m_db->execute("INSERT INTO password_history (user_key, password_hash, set_at) VALUES (?, ?, ?)",
                  {userKey, hash, now});
}

LONG AttestControl::checkNewPassword(const PasswordPolicy& policy, qint64 userKey, const QString& password,
                                     const QString& name)
{
    // The policy comes first because it needs no database access; the history costs a query and
    // one verification for each stored hash.
    switch (checkPasswordPolicy(policy, password, name)) {
    case TSR_E_TOO_SHORT:
        return fail(TSR_E_TOO_SHORT,
                    QStringLiteral("The password is too short: it needs at least %1 characters.").arg(policy.minLength));
    case TSR_E_TOO_SIMPLE:
        return fail(TSR_E_TOO_SIMPLE, QStringLiteral("The password is too simple: use at least two of letters, digits "
                                                     "and other characters, and not the user name."));
    default:
        break;
    }
    // Key 0 stands for a user without a row yet, as in AddUser and CheckSimplePwd, and skips the
    // history.
    if (userKey != 0 && !policy.reuseAllowed && matchesHistory(userKey, password))
        return fail(TSR_E_SAME_PASSWORD, QStringLiteral("The password has been used before: choose another one."));
    return 0;
}

HRESULT AttestControl::AddUser(LONG* result)
{
    return run(result, [&]() -> LONG {
        if (const LONG e = requireConnection())
            return e;
        const QString name = m_current.name;
        if (const Security::UserNameFault fault = Security::checkUserName(name); fault != Security::UserNameFault::None)
            return fail(TSR_E_INVALID, Security::userNameFaultText(fault, name));
        // If UserPwd was never assigned, the pending password is empty and is judged by the policy
        // like any other.
        if (const LONG e = checkNewPassword(readPolicy(*m_db), 0, m_pendingPassword, name))
            return e;
        AttestTransaction transaction(*m_db);
        // Looks among deleted users too: a deleted name stays taken until its row is renamed. The
        // check is inside the transaction, together with the insert that relies on it.
        if (findUser(name, true))
            return fail(TSR_E_DUPLICATE_NAME, QStringLiteral("A user named \"%1\" already exists.").arg(name));
        // The row starts with an empty hash and time 0 because the history entry needs the new key
        // first. storeNewPassword() fills both in before the commit, so the unfinished row is
        // never committed.
        const qint64 key = m_db->insert(
            "INSERT INTO users (name, name_key, full_name, password_hash, is_admin, is_deleted, password_set_at) "
            "VALUES (?, ?, ?, '', ?, ?, 0)",
            {name, nameKey(name), m_current.fullName, m_current.isAdmin, m_current.isDeleted}, "user_key");
        storeNewPassword(key, m_pendingPassword);
        transaction.commit();
        // Reads the row back so that the working copy has its key, and an EditUserWithDelete
        // straight afterwards changes the new user.
        if (const auto stored = findUserByKey(key))
            load(*stored);
        return 0;
    });
}

HRESULT AttestControl::EditUserWithDelete(LONG* result)
{
    return run(result, [&]() -> LONG {
        if (const LONG e = requireConnection())
            return e;
        // Key 0 means that neither a load, a login nor an AddUser has chosen a row to write to.
        if (m_loadedKey == 0)
            return fail(TSR_E_INVALID, QStringLiteral("No user has been loaded to be changed."));
        const QString name = m_current.name;
        if (const Security::UserNameFault fault = Security::checkUserName(name); fault != Security::UserNameFault::None)
            return fail(TSR_E_INVALID, Security::userNameFaultText(fault, name));
        AttestTransaction transaction(*m_db);
        if (!findUserByKey(m_loadedKey))
            return fail(TSR_E_NO_USER, QStringLiteral("The user \"%1\" is no longer in the authentication database.").arg(name));
        // The user's own row may hold the name already, as when only the full name changes; just a
        // different key is a clash.
        if (const auto other = findUser(name, true); other && other->user.key != m_loadedKey)
            return fail(TSR_E_DUPLICATE_NAME, QStringLiteral("A user named \"%1\" already exists.").arg(name));
        if (m_passwordWritten) {
            // The new password is judged against the new name, not the stored one. A refusal
            // returns before the commit, so neither name nor password changes.
            if (const LONG e = checkNewPassword(readPolicy(*m_db), m_loadedKey, m_pendingPassword, name))
                return e;
            storeNewPassword(m_loadedKey, m_pendingPassword);
        }
        m_db->execute("UPDATE users SET name = ?, name_key = ?, full_name = ?, is_admin = ?, is_deleted = ? "
                      "WHERE user_key = ?",
                      {name, nameKey(name), m_current.fullName, m_current.isAdmin, m_current.isDeleted, m_loadedKey});
        transaction.commit();
        // Only after the commit: a second edit then does not store the same password again, while
        // a failed edit keeps it for another try.
        forgetPendingPassword();
        return 0;
    });
}

// Shared by DelUser and ReviveUser. The row is only flagged, so the name, hash and history survive
// and the user can be revived.
LONG AttestControl::markDeleted(LONG userKey, const QString& reason, bool deleted)
{
    if (const LONG e = requireConnection())
        return e;
    AttestTransaction transaction(*m_db);
    if (!findUserByKey(userKey))
        return fail(TSR_E_NO_USER, QStringLiteral("There is no user with the key %1 in the authentication database.").arg(userKey));
    m_db->execute("UPDATE users SET is_deleted = ?, last_reason = ? WHERE user_key = ?", {deleted, reason, qint64(userKey)});
    transaction.commit();
    // Keeps the working copy in step with the row; otherwise a later EditUserWithDelete would
    // write the old flag back.
    if (m_current.key == userKey)
        m_current.isDeleted = deleted;
    return 0;
}

HRESULT AttestControl::DelUser(LONG userKey, BSTR reason, LONG* result)
{
    return run(result, [&] { return markDeleted(userKey, text(reason), true); });
}

HRESULT AttestControl::ReviveUser(LONG userKey, BSTR reason, LONG* result)
{
    return run(result, [&] { return markDeleted(userKey, text(reason), false); });
}

// ---- logins --------------------------------------------------------------------------------

LONG AttestControl::login(const QString& name, const QString& password)
{
    if (const LONG e = requireConnection())
        return e;
    // Read anew for each login, so a changed policy applies from the next attempt on.
    const PasswordPolicy policy = readPolicy(*m_db);
    const QString computer = thisComputerName();
    const QVariantList computerKey{nameKey(computer)};
    // Every user is locked out with the computer, the administrators too: the way back in is a
    // command that reaches the database from outside the program.
    const QString databaseArguments =
        m_kind == DBK_ACCESS ? QStringLiteral("--file \"%1\"").arg(m_dataSource)
                             : QStringLiteral("--server %1 --database %2").arg(m_dataSource, m_catalog);
    const QString lockedComputer =
        QStringLiteral("This computer (%1) is locked out after too many failed logins, for every user including the "
                       "administrators. An administrator releases it from a command line with: orvexa-attest-db %2 "
                       "release-computer %1")
            .arg(computer, databaseArguments);
    // A locked user hears so first, also on a locked computer.
    const auto user = findUser(name, false);
    const QString lockedUser =
        QStringLiteral("The user \"%1\" is locked out after too many failed logins; an administrator can "
                       "release the user.").arg(name);
    // A refusal for a lock returns before the counters, so attempts during a lockout do not raise
    // them.
    if (user && user->locked)
        return fail(TSR_E_USER_LOCKED, lockedUser);
    const QList<Row> pc = m_db->query("SELECT locked FROM computers WHERE name_key = ?", computerKey);
    // No row means that this computer has had no failed login recorded yet, which counts as not
    // locked.
    if (!pc.isEmpty() && pc[0].value(0).toLongLong() != 0)
        return fail(TSR_E_COMPUTER_LOCKED, lockedComputer);

    bool accepted = false;
    if (user) {
        accepted = Security::VerifyStoredPassword(user->hash, password);
    } else {
        // An unknown name costs as much as a wrong password, so that timing does not tell them apart.
        Security::VerifyAgainstNoUser(password);
    }

    const int limit = policy.lockoutAttempts;
    // Opened after the password has been verified, so the transaction does not span the hashing.
    AttestTransaction transaction(*m_db);
    if (accepted) {
        // One success ends the run of failures for both user and computer. With a limit of 3, two
        // failures, a success and two more failures lock nothing.
        m_db->execute("UPDATE users SET failed_logins = 0 WHERE user_key = ?", {user->user.key});
        m_db->execute("UPDATE computers SET failed_logins = 0 WHERE name_key = ?", computerKey);
        transaction.commit();
        // Set only once the commit has succeeded. These two identify who may change a password,
        // and stay as they are when another user is loaded into the working copy.
        m_loginKey = user->user.key;
        m_loginName = user->user.name;
        load(*user);
        // With validityDays 90 the event fires when more than 90 * 86400 = 7776000 seconds have
        // passed since the password was set. Zero or less turns the check off. The login succeeds
        // either way; the event only informs the host.
        if (policy.validityDays > 0 &&
            QDateTime::currentSecsSinceEpoch() - user->passwordSetAt > qint64(policy.validityDays) * kSecondsPerDay)
            fire(DISPID_TSR_ONTIMELIMITEXCEED);
        return 0;
    }
    bool userLocked = false, computerLocked = false;
    if (user) {
        m_db->execute("UPDATE users SET failed_logins = failed_logins + 1 WHERE user_key = ?", {user->user.key});
        // Read back after the increment in the same transaction, so the number includes failures
        // counted through other connections.
        const qint64 failures =
            m_db->query("SELECT failed_logins FROM users WHERE user_key = ?", {user->user.key}).value(0).value(0).toLongLong();
        // With a limit of 3 the third failure reads 3 >= 3 and locks. A limit of 0 never locks,
        // though failures are still counted.
        if (limit > 0 && failures >= limit) {
            m_db->execute("UPDATE users SET locked = 1 WHERE user_key = ?", {user->user.key});
            userLocked = true;
        }
    }
    // The first failure creates the computer's row with the count already at 1; later ones add to
    // it. Unknown user names count here too, although they have no user row to count on.
    if (pc.isEmpty())
        m_db->execute("INSERT INTO computers (name_key, name, failed_logins, locked) VALUES (?, ?, 1, 0)",
                      {nameKey(computer), computer});
    else
        m_db->execute("UPDATE computers SET failed_logins = failed_logins + 1 WHERE name_key = ?", computerKey);
    const qint64 pcFailures =
        m_db->query("SELECT failed_logins FROM computers WHERE name_key = ?", computerKey).value(0).value(0).toLongLong();
    if (limit > 0 && pcFailures >= limit) {
        m_db->execute("UPDATE computers SET locked = 1 WHERE name_key = ?", computerKey);
        computerLocked = true;
    }
    // Committed before fail() is called, so the counts and locks last although the login is
    // refused, and event handlers run with them already stored.
    transaction.commit();
    // When one attempt locks both, the user's lock is the one reported.
    if (userLocked)
        return fail(TSR_E_USER_LOCKED, lockedUser);
    if (computerLocked)
        return fail(TSR_E_COMPUTER_LOCKED, lockedComputer);
    // The same words for an unknown name and a wrong password, so the message does not reveal
    // which names exist.
    return fail(TSR_E_LOGIN, QStringLiteral("The user name or the password is wrong."));
}

HRESULT AttestControl::UserLogin(BSTR userName, BSTR password, LONG* result)
{
    return run(result, [&] { return login(text(userName), text(password)); });
}

HRESULT AttestControl::get_LoginName(VARIANT* name)
{
    if (!name)
        return E_POINTER;
    setVariant(name, Platform::Com::Variant::fromString(m_loginName));
    return S_OK;
}

// ---- passwords -----------------------------------------------------------------------------

LONG AttestControl::changePassword(const QString& oldPassword, const QString& newPassword, const QString& confirmation)
{
    LONG result = 0;
    run(&result, [&]() -> LONG {
        if (const LONG e = requireConnection())
            return e;
        if (m_loginKey == 0)
            return fail(TSR_E_NOT_LOGGED_IN, QStringLiteral("Nobody has logged in: the password cannot be changed."));
        // Compared exactly and before any database work.
        if (newPassword != confirmation)
            return fail(TSR_E_CONFIRM, QStringLiteral("The new password and its confirmation differ."));
        AttestTransaction transaction(*m_db);
        const auto user = findUserByKey(m_loginKey);
        if (!user)
            return fail(TSR_E_NO_USER, QStringLiteral("The user \"%1\" is no longer in the authentication database.").arg(m_loginName));
        // Asks for the current password even though the user has logged in. A failure here does
        // not touch the login counters.
        if (!Security::VerifyStoredPassword(user->hash, oldPassword))
            return fail(TSR_E_WRONG_PASSWORD, QStringLiteral("The current password is wrong."));
        if (const LONG e = checkNewPassword(readPolicy(*m_db), m_loginKey, newPassword, user->user.name))
            return e;
        storeNewPassword(m_loginKey, newPassword);
        transaction.commit();
        // The working copy becomes the logged-in user, replacing any other user loaded before and
        // dropping a password pending for that one.
        load(*user);
        return 0;
    });
    // run() leaves -1 on success, which becomes 0 here; otherwise the code that fail() stored is
    // returned.
    return result ? 0 : m_errorCode;
}

HRESULT AttestControl::ChgPwd(BSTR oldPassword, BSTR newPassword, BSTR confirmation, LONG* result)
{
    if (!result)
        return E_POINTER;
    *result = changePassword(text(oldPassword), text(newPassword), text(confirmation)) == 0 ? kTrue : 0;
    return S_OK;
}

HRESULT AttestControl::ChgPwdDlg(LONG* result)
{
    if (!result)
        return E_POINTER;
    *result = 0;
    // The connection and the login are checked before the dialog opens, so that these refusals
    // still appear in a box of their own.
    if (requireConnection())
        return S_OK;
    if (m_loginKey == 0) {
        fail(TSR_E_NOT_LOGGED_IN, QStringLiteral("Nobody has logged in: the password cannot be changed."));
        return S_OK;
    }
    // Clears an earlier error, so that a dialog cancelled without an attempt leaves ErrorCode at
    // 0.
    succeed();
    // Refusals are shown inside the dialog, not in boxes of their own.
    m_inDialog = true;
    ChangePasswordDialog dialog(
        m_loginName,
        [this](const QString& oldPassword, const QString& newPassword, const QString& confirmation) {
            // An empty string tells the dialog that the change was made; any other text is the
            // reason for the refusal.
            return changePassword(oldPassword, newPassword, confirmation) == 0 ? QString() : m_errorString;
        },
        QApplication::activeWindow());
    const bool changed = dialog.exec() == QDialog::Accepted;
    // Reset as soon as the dialog closes, or later failures would show no box.
    m_inDialog = false;
    *result = changed ? kTrue : 0;
    return S_OK;
}

HRESULT AttestControl::CheckSimplePwd(BSTR password, LONG* result)
{
    return run(result, [&]() -> LONG {
        if (const LONG e = requireConnection())
            return e;
        // Key 0 leaves the history out; only length and simplicity are judged, against the name in
        // the working copy.
        return checkNewPassword(readPolicy(*m_db), 0, text(password), m_current.name);
    });
}

HRESULT AttestControl::CheckSamePwd(BSTR userId, BSTR password, LONG* result)
{
    return run(result, [&]() -> LONG {
        if (const LONG e = requireConnection())
            return e;
        // Deleted users are included, as their history is kept.
        const auto user = findUser(text(userId), true);
        if (!user)
            return noSuchUser(text(userId));
        // Success means not used before. The policy is not consulted, so a repeat is refused here
        // even where reuse is allowed.
        if (matchesHistory(user->user.key, text(password)))
            return fail(TSR_E_SAME_PASSWORD, QStringLiteral("The password has been used before: choose another one."));
        return 0;
    });
}

HRESULT AttestControl::get_UserConfigIsSamePwd(VARIANT* reuseAllowed)
{
    if (!reuseAllowed)
        return E_POINTER;
    // Stays false when the policy cannot be read. The call still returns S_OK, and ErrorCode shows
    // the failure.
    bool allowed = false;
    LONG ignored = 0;
    run(&ignored, [&]() -> LONG {
        if (const LONG e = requireConnection())
            return e;
        allowed = readPolicy(*m_db).reuseAllowed;
        return 0;
    });
    setVariant(reuseAllowed, Platform::Com::Variant::fromBool(allowed));
    return S_OK;
}

} // namespace Attest
