/*
 * Links the local user store to an attestation server through an automation control. ConnectServer
 * creates the control, hooks up its event sink and hands it the settings from the registry; the
 * connection itself is opened later by ensureConnected, when an operation needs it. Failed
 * automation calls travel as AutomationFailure from check to the public operation, which turns
 * them into a return code. The control also holds a current user: a lookup selects it, and the
 * property calls and edits that follow work on it, so their order matters.
 */
#include "Security/SecurityStore/AttestServerHelper.h"
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SecurityStore/Schema.h"
#include "Security/SecurityStore/SecurityStore.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"
#include "Security/SqlCipher/PasswordHash.h"
#include "Security/SqlCipher/SqlDatabase.h"
#include "Security/SqlCipher/UserName.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/Runtime.h"
#include "Platform/Registry/Registry.h"

#include <QSet>

namespace Security {

using Platform::Com::BStr;
using Platform::Com::Variant;

namespace {

// A failure HRESULT of an automation call; caught by the operation that made the call.
struct AutomationFailure {
    HRESULT hr;
};

// Only failure codes throw; success codes other than S_OK pass.
void check(HRESULT hr)
{
    if (FAILED(hr))
        throw AutomationFailure{hr};
}

// Empty, null and inconvertible values all come back as an empty string, so callers cannot tell
// them apart.
QString variantText(const VARIANT& v)
{
    if (v.vt == VT_EMPTY || v.vt == VT_NULL)
        return {};
    Variant text;
    if (VariantChangeType(&text, &v, 0, VT_BSTR) != S_OK)
        return {};
    return QStringFromBSTR(text.bstrVal);
}

// A value that cannot be converted counts as false.
bool variantBool(const VARIANT& v)
{
    Variant b;
    if (VariantChangeType(&b, &v, 0, VT_BOOL) != S_OK)
        return false;
    return b.boolVal != VARIANT_FALSE;
}

void showStop(const QString& text)
{
    TevUtil::AfxMessageBox(text, MB_OK | MB_ICONSTOP);
}

void showExclamation(const QString& text)
{
    TevUtil::AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// Serves event texts only, so a database error or an unknown group gives a placeholder instead of
// stopping the operation that is being logged.
QString groupName(SqlDatabase& db, qint64 id)
{
    try {
        if (const std::optional<GroupRecord> group = findGroupById(db, id))
            return group->name;
    } catch (const DatabaseError&) {
    }
    return QStringLiteral("???");
}

QString userChanged(const QString& userName)
{
    return securityStoreString(IDS_EVENT_USER_CHANGED).arg(userName);
}

} // namespace

// Other events are accepted and ignored. The helper pointer is tested because the control may
// still hold the sink after the helper has let go of it in its destructor.
HRESULT CAttestEventSink::Invoke(DISPID member, WORD, DISPPARAMS*, VARIANT*)
{
    if (member == DISPID_TSR_ONTIMELIMITEXCEED && m_helper)
        m_helper->onTimeLimitExceeded();
    return S_OK;
}

CTessarinAttestServerHelper::CTessarinAttestServerHelper(CSecurityStore& store) : m_store(store) {}

// Takes things down in order: disconnect, stop the events, cut the sink's link back to this
// object, then release the control and the sink.
CTessarinAttestServerHelper::~CTessarinAttestServerHelper()
{
    try {
        // The connection is touched only if the control was given its settings, and is closed only
        // if it is open.
        if (m_control && m_bConfigured) {
            VARIANT_BOOL connected = VARIANT_FALSE;
            if (SUCCEEDED(m_control->get_Connected(&connected)) && connected != VARIANT_FALSE)
                m_control->put_Connected(VARIANT_FALSE);
            m_bConfigured = 0;
        }
        // The cookie is stored only after a successful Advise, so without one there is nothing to
        // undo.
        if (m_control && m_sink && m_sink->m_dwCookie != CAttestEventSink::kNotAttached) {
            ComPtr<IConnectionPointContainer> container;
            ComPtr<IConnectionPoint> point;
            if (SUCCEEDED(m_control.queryInterface(container)) &&
                SUCCEEDED(container->FindConnectionPoint(ITsrAttestCtrlEvents::iid, point.put())))
                point->Unadvise(m_sink->m_dwCookie);
            m_sink->m_dwCookie = CAttestEventSink::kNotAttached;
        }
    } catch (...) {
        // A control that throws while going away still gets released.
    }
    // Stands outside the try block so that it runs even after an exception; otherwise a late event
    // could call into a destroyed helper.
    if (m_sink)
        m_sink->detachHelper();
    m_control.reset();
    m_sinkIdentity.reset();
    m_sink.reset();
}

// Returns the registry's own error code, ERROR_SUCCESS on success, so each caller decides whether
// a missing value is fatal or has a default.
LONG CTessarinAttestServerHelper::ReadServerSetting(const QString& valueName, QString& text)
{
    Platform::Registry::Key key;
    const LONG opened =
        Platform::Registry::Key::localMachine().open(QString::fromLatin1(kAttestServerKey), key);
    if (opened != ERROR_SUCCESS)
        return opened;
    const LONG read = key.queryString(valueName, text);
    // The limit counts UTF-8 bytes, not characters: 1030 plain ASCII letters are cut to 1023,
    // while a text with multibyte characters reaches the limit with fewer of them.
    if (read == ERROR_SUCCESS && text.toUtf8().size() > 1023)
        text = QString::fromUtf8(text.toUtf8().left(1023)); // the size of the value buffer
    return read;
}

// Prepares the control without opening the connection. The control and sink are kept between
// calls, so a repeated call creates neither again but reads the registry and sends the settings
// anew.
HRESULT CTessarinAttestServerHelper::ConnectServer()
{
    try {
        CLSID clsid{};
        HRESULT hr = CLSIDFromProgID(QString::fromLatin1(kTsrAttestCtrlVersionIndependentProgId), clsid);
        if (FAILED(hr))
            return hr;
        if (!m_control) {
            hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, ITsrAttestCtrl::iid, m_control.putVoid());
            if (FAILED(hr))
                return hr;
        }
        if (!m_sink) {
            m_sink = new CAttestEventSink(this);
            m_sinkIdentity = m_sink->unknown();
            ComPtr<IConnectionPointContainer> container;
            hr = m_control.queryInterface(container);
            if (FAILED(hr))
                return hr;
            ComPtr<IConnectionPoint> point;
            hr = container->FindConnectionPoint(ITsrAttestCtrlEvents::iid, point.put());
            if (FAILED(hr))
                return hr;
            DWORD cookie = 0;
            // Events can arrive from here on. The returned cookie is the key for the Unadvise in
            // the destructor.
            hr = point->Advise(m_sinkIdentity.get(), &cookie);
            if (FAILED(hr))
                return hr;
            m_sink->m_dwCookie = cookie;
        }

        // All settings are read before the first one is sent, so a missing required value returns
        // E_FAIL without having changed the control's configuration.
        QString kind, server, catalog, dbUser, dbPassword;
        if (ReadServerSetting(QStringLiteral("DBKind"), kind) != ERROR_SUCCESS)
            return E_FAIL;
        if (ReadServerSetting(QStringLiteral("Server"), server) != ERROR_SUCCESS)
            return E_FAIL;
        // Only the exact text "1" selects the SQL server kind; any other value, including an empty
        // one, selects Access.
        const bool serverKind = kind == QLatin1String("1");
        // The database name is needed only for the server kind, as the catalog is not sent for
        // Access. A failed read is therefore ignored there.
        if (ReadServerSetting(QStringLiteral("DBName"), catalog) != ERROR_SUCCESS && serverKind)
            return E_FAIL;
        if (ReadServerSetting(QStringLiteral("DBUser"), dbUser) != ERROR_SUCCESS)
            dbUser = QString::fromLatin1(kDefaultAttestDbUser);
        if (ReadServerSetting(QStringLiteral("DBPassword"), dbPassword) != ERROR_SUCCESS)
            dbPassword = QString::fromLatin1(kDefaultAttestDbPassword);

        if (serverKind) {
            check(m_control->put_DBUser(BStr(dbUser).get()));
            check(m_control->put_Catalog(BStr(catalog).get()));
        }
        check(m_control->put_Db_Kind(serverKind ? DBK_SQLSRV : DBK_ACCESS));
        check(m_control->put_DataSource(BStr(server).get()));
        {
            // The BStr must be made before the local string is overwritten, and the block ends its
            // lifetime right after the call that needs it.
            BStr secret(dbPassword);
            dbPassword.fill(QLatin1Char('\0'));
            check(m_control->put_DBPassword(secret.get()));
        }
        // Set before the last call, so a failure in switching off the control's own error messages
        // is returned but the control still counts as configured.
        m_bConfigured = 1;
        check(m_control->put_ShowErrorMessage(VARIANT_FALSE));
        return S_OK;
    } catch (const AutomationFailure& failure) {
        return failure.hr;
    }
}

// Gives an empty text without a control. The text belongs to the control's latest error, so it has
// to be fetched before another call replaces it.
QString CTessarinAttestServerHelper::errorString()
{
    BStr text;
    if (m_control)
        m_control->get_ErrorString(text.put());
    return text.toQString();
}

void CTessarinAttestServerHelper::writeEvent(const QString& text)
{
    m_store.WriteEvent(text);
}

// Opens the connection if it is not open yet. It needs an existing control and throws
// AutomationFailure when a call fails, so callers test m_control first and call it inside their
// try block.
CTessarinAttestServerHelper::Reach CTessarinAttestServerHelper::ensureConnected(bool showStopMessage)
{
    VARIANT_BOOL connected = VARIANT_FALSE;
    check(m_control->get_Connected(&connected));
    if (connected == VARIANT_FALSE) {
        check(m_control->put_Connected(VARIANT_TRUE));
        // The state is read again because a successful put does not prove that the server was
        // reached.
        check(m_control->get_Connected(&connected));
    }
    if (connected != VARIANT_FALSE)
        return Reach::Connected;
    if (showStopMessage)
        showStop(errorString());
    return Reach::Unreachable;
}

// Turns the control's last error into a return value and shows its text. With zeroIsFailure, a
// refusal without an error code becomes E_FAIL; otherwise its 0 would look like success to the
// caller.
LONG CTessarinAttestServerHelper::refusal(bool zeroIsFailure)
{
    LONG code = 0;
    check(m_control->get_ErrorCode(&code));
    if (code == 0)
        return zeroIsFailure ? LONG(E_FAIL) : 0;
    showExclamation(errorString());
    return code;
}

// Brings the local user table in line with the server's list: updates users known to both sides,
// adds new ones and finally removes those the server no longer knows. A conflict over one user is
// noted in the result and the walk goes on, while a failed automation call ends it as
// ATTEST_UNREACHABLE. Changes made before such an end are not taken back here.
HRESULT CTessarinAttestServerHelper::SynchronizeUsers()
{
    // The return value is not needed, because the flag tested next tells whether the settings
    // reached the control.
    if (!m_bConfigured)
        ConnectServer();
    if (!m_bConfigured)
        return ATTEST_NOT_CONFIGURED;
    SqlDatabase* db = m_store.database();
    if (!db)
        return E_FAIL;
    try {
        // Finds out whether the user table can be read before the server is contacted, so a local
        // fault is reported as E_FAIL and not as an unreachable server.
        SqlStatement probe(*db, R"(SELECT COUNT(*) FROM "Users")");
        probe.next();
    } catch (const DatabaseError&) {
        return E_FAIL;
    }

    HRESULT result = S_OK;
    try {
        if (ensureConnected(true) == Reach::Unreachable)
            return ATTEST_UNREACHABLE;
        BStr list;
        check(m_control->EnumUserWithDelete(list.put()));
        // The names come as one text separated by tabs. Empty parts are dropped, so two tabs in a
        // row do not produce a nameless user.
        const QStringList names = list.toQString().split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        QStringList refused;
        for (const QString& name : names) {
            // A name the store cannot hold whole is left out, said and logged; the others go on.
            if (const UserNameFault fault = checkUserName(name); fault != UserNameFault::None) {
                const QString why = userNameFaultText(fault, name);
                // The name has just failed its check, so it is shortened and its control
                // characters are escaped before it goes into the event text.
                writeEvent(securityStoreString(IDS_EVENT_USER_NOT_MIRRORED).arg(escapeControlCharacters(name.left(kNameSize)), why));
                refused << why;
                continue;
            }
            LONG found = 0;
            // Also selects the user in the control: the property reads below, and the one in
            // updateLocalUser, refer to this lookup.
            check(m_control->GetUserWithDelete(BStr(name).get(), &found));
            if (!found)
                throw AutomationFailure{E_FAIL}; // listed a moment ago: the walk cannot be trusted
            Variant fullNameValue, deletedValue;
            check(m_control->get_UserFullUser(&fullNameValue));
            check(m_control->get_UserIsDelete(&deletedValue));
            const QString fullName = variantText(fullNameValue);
            const bool deleted = variantBool(deletedValue);

            const std::optional<UserRecord> local = findUserByName(*db, name);
            if (local) {
                if (local->fullName != fullName) {
                    // Under GLP a changed full name is reported and not taken over. The continue
                    // also skips updateLocalUser, so the deleted flag and the group of this user
                    // stay as they are too.
                    if (m_store.glpCompliant()) {
                        result = ATTEST_FULL_NAME_CHANGED_GLP;
                        continue;
                    }
                    writeEvent(userChanged(local->userName) +
                               securityStoreString(IDS_EVENT_FULL_NAME_CHANGED).arg(local->fullName, fullName));
                    CTruncatingRecordSet users(*db, usersTable());
                    users.Edit(local->id);
                    users.SetFieldValueTruncated("Full Name", fullName, kNameSize);
                    users.Update();
                }
                // Must come before the next lookup, since it reads the deleted flag of the user
                // currently selected in the control.
                updateLocalUser(local->id);
                continue;
            }
            // A new user whose full name already exists in the store is not added; only the result
            // code tells of it.
            if (isFullNameInUse(fullName)) {
                result = ATTEST_FULL_NAME_TAKEN;
                continue;
            }
            // No password: the first server login stores the hash of the one typed.
            CTruncatingRecordSet users(*db, usersTable());
            users.AddNew();
            users.SetFieldValueTruncated("User Name", name, kNameSize);
            users.SetFieldValueTruncated("Full Name", fullName, kNameSize);
            // Group 1 goes to the exact name "Admin" alone. The comparison respects case, so
            // "admin" would be added to group 2.
            users.SetFieldValue("Group ID", name == QLatin1String("Admin") ? 1 : 2);
            users.SetFieldValue("fIsDelete", deleted ? 1 : 0);
            try {
                // Caught separately from the outer handler, so one row the database rejects does
                // not end the walk for the remaining users.
                users.Update();
            } catch (const DatabaseError& e) {
                const QString why = QString::fromUtf8(e.what());
                writeEvent(securityStoreString(IDS_EVENT_USER_NOT_MIRRORED).arg(escapeControlCharacters(name), why));
                refused << why;
                continue;
            }
            writeEvent(securityStoreString(IDS_EVENT_USER_ADDED).arg(name));
        }
        // Receives the full list, with the refused names still in it, so a local user of such a
        // name is not taken for missing.
        removeUsersMissingOnServer(names);
        // The reasons are gathered and shown in a single message after the walk, one per line.
        if (!refused.isEmpty())
            showExclamation(refused.join(QLatin1Char('\n')));
    } catch (const AutomationFailure&) {
        return ATTEST_UNREACHABLE;
    } catch (const DatabaseError&) {
        return ATTEST_UNREACHABLE;
    }
    return result;
}

// Aligns the deleted flag and the Admin group of one local row with the server. The control must
// still have the same user selected, because the server's flag is read without a new lookup. A row
// that has vanished is silently skipped.
void CTessarinAttestServerHelper::updateLocalUser(qint64 localUserId)
{
    SqlDatabase& db = *m_store.database();
    SqlStatement row(db, R"(SELECT "User Name", "Group ID", "fIsDelete" FROM "Users" WHERE "ID" = ?)");
    row.bindInt(1, localUserId);
    if (!row.next())
        return;
    const QString name = row.textValue(0);
    const qint64 group = row.intValue(1);
    const bool localDeleted = row.intValue(2) != 0;

    Variant deletedValue;
    check(m_control->get_UserIsDelete(&deletedValue));
    const bool serverDeleted = variantBool(deletedValue);

    CTruncatingRecordSet users(db, usersTable());
    users.Edit(localUserId);
    bool changed = false;
    QStringList events;
    if (serverDeleted != localDeleted) {
        users.SetFieldValue("fIsDelete", serverDeleted ? 1 : 0);
        events << securityStoreString(serverDeleted ? IDS_EVENT_USER_DISABLED : IDS_EVENT_USER_ENABLED).arg(name);
        changed = true;
    }
    // Admin is always brought back to group 1, whatever the server's data says; the groups of
    // other users are left alone.
    if (name == QLatin1String("Admin") && group != 1) {
        users.SetFieldValue("Group ID", 1);
        events << userChanged(name) +
                      securityStoreString(IDS_EVENT_GROUP_CHANGED).arg(groupName(db, group), groupName(db, 1));
        changed = true;
    }
    // The edit was opened before it was known whether anything differs, so it has to be cancelled
    // here when nothing does.
    if (!changed) {
        users.CancelUpdate();
        return;
    }
    // Events are written only after the update has gone through. If it throws, the log does not
    // report a change that was not stored.
    users.Update();
    for (const QString& e : events)
        writeEvent(e);
}

bool CTessarinAttestServerHelper::isFullNameInUse(const QString& fullName)
{
    return m_store.FullNameExists(fullName) != FALSE;
}

// Deletes a local user only if three things hold: the name is not in the list, a direct lookup
// does not find it, and the error code says that the user is unknown. Any other failure ends the
// walk with E_FAIL, and users deleted before that stay deleted.
HRESULT CTessarinAttestServerHelper::removeUsersMissingOnServer(const QStringList& serverNames)
{
    QSet<QString> listed;
    // Case is folded on both sides, so a local "ADMIN" matches "Admin" on the server and is kept.
    for (const QString& n : serverNames)
        listed.insert(n.toCaseFolded());
    SqlDatabase& db = *m_store.database();
    // The users are read into a list first, so deleting rows does not disturb the loop.
    const QList<UserRecord> locals = allUsers(db);
    for (const UserRecord& user : locals) {
        if (listed.contains(user.userName.toCaseFolded()))
            continue;
        // Deleted only when the server itself says that it does not know the user.
        LONG found = 0;
        if (FAILED(m_control->GetUserWithDelete(BStr(user.userName).get(), &found)))
            return E_FAIL;
        if (found)
            continue;
        LONG code = 0;
        // A lookup can also come back empty for other reasons, such as a fault on the server.
        // Without this test, such a fault could wipe out local users.
        if (FAILED(m_control->get_ErrorCode(&code)) || code != TSR_E_NO_USER)
            return E_FAIL;
        SqlStatement remove(db, R"(DELETE FROM "Users" WHERE "ID" = ?)");
        remove.bindInt(1, user.id);
        remove.run();
        writeEvent(securityStoreString(IDS_EVENT_USER_DELETED_NOT_ON_SERVER).arg(user.userName));
    }
    return S_OK;
}

// Returns 0 only when the server accepts the login. Otherwise the result is kUnreachable, the
// server's error code, or the HRESULT of a failed call, so callers must treat every nonzero value
// as a refusal.
LONG CTessarinAttestServerHelper::AuthenticateUser(const QString& userName, const QString& password)
{
    m_nTimeLimit = 0; // what an earlier login reported does not carry over
    if (!m_control)
        return kUnreachable;
    try {
        if (ensureConnected(true) == Reach::Unreachable)
            return kUnreachable;
        LONG accepted = 0;
        check(m_control->UserLogin(BStr(userName).get(), BStr(password).get(), &accepted));
        if (accepted)
            return 0;
        // A rejected login whose error code is 0 becomes E_FAIL here and so cannot pass for an
        // accepted one.
        return refusal(true);
    } catch (const AutomationFailure& failure) {
        return failure.hr; // not an answer of the server: refused
    }
}

// Fills the control's user fields one by one and then lets AddUser send them. Returns 0 on
// success, the server's error code on refusal, and E_FAIL when there is no control or connection.
LONG CTessarinAttestServerHelper::AddServerUser(const QString& userName, const QString& fullName,
                                                const QString& password, qint64 groupId)
{
    if (!m_control)
        return E_FAIL;
    try {
        if (ensureConnected(true) == Reach::Unreachable)
            return E_FAIL;
        check(m_control->put_UserName(Variant::fromString(userName)));
        check(m_control->put_UserFullUser(Variant::fromString(fullName)));
        check(m_control->put_UserPwd(Variant::fromString(password)));
        // Local group 1 maps to the server's administrator flag; the server is told nothing else
        // about groups.
        check(m_control->put_UserIsAdmin(Variant::fromBool(groupId == 1)));
        check(m_control->put_UserIsDelete(Variant::fromBool(false)));
        LONG added = 0;
        check(m_control->AddUser(&added));
        return added ? 0 : refusal(true);
    } catch (const AutomationFailure&) {
        return E_FAIL;
    }
}

// Looks the user up by the current name before setting the new values, so a rename changes the
// existing user. The fields are set only after the lookup, which selects the user to be edited.
LONG CTessarinAttestServerHelper::EditServerUser(const QString& currentName, const QString& newName,
                                                 const QString& fullName, const QString& password, qint64 groupId)
{
    if (!m_control)
        return E_FAIL;
    try {
        if (ensureConnected(true) == Reach::Unreachable)
            return E_FAIL;
        LONG found = 0;
        check(m_control->GetUserWithDelete(BStr(currentName).get(), &found));
        if (!found)
            return refusal(true);
        check(m_control->put_UserName(Variant::fromString(newName)));
        check(m_control->put_UserFullUser(Variant::fromString(fullName)));
        // An empty password keeps the server's: nothing is written for it.
        if (!password.isEmpty())
            check(m_control->put_UserPwd(Variant::fromString(password)));
        check(m_control->put_UserIsAdmin(Variant::fromBool(groupId == 1)));
        LONG edited = 0;
        check(m_control->EditUserWithDelete(&edited));
        return edited ? 0 : refusal(true);
    } catch (const AutomationFailure&) {
        return E_FAIL;
    }
}

// Shared path for both directions: find the user, read the key, then call DelUser or ReviveUser
// with it. A missing or empty reason is replaced by "Operation", so the server gets some text
// either way.
LONG CTessarinAttestServerHelper::disableOrEnable(const QString& userName, const QString* reason, bool enable)
{
    if (!m_control)
        return E_FAIL;
    const QString why = reason && !reason->isEmpty() ? *reason : QStringLiteral("Operation");
    try {
        if (ensureConnected(true) == Reach::Unreachable)
            return E_FAIL;
        LONG found = 0;
        // Enabling uses the lookup that the synchronization also uses for users flagged as
        // deleted, since the user to be revived is one of those. Disabling uses the plain lookup.
        if (enable)
            check(m_control->GetUserWithDelete(BStr(userName).get(), &found));
        else
            check(m_control->GetUser(BStr(userName).get(), &found));
        if (!found)
            return refusal(true);
        Variant keyValue;
        check(m_control->get_UserKey(&keyValue));
        Variant key;
        // The key arrives as a variant, but both calls take a LONG. A key that cannot be converted
        // ends the operation before anything is changed.
        if (VariantChangeType(&key, &keyValue, 0, VT_I4) != S_OK)
            return E_FAIL;
        LONG done = 0;
        if (enable)
            check(m_control->ReviveUser(key.lVal, BStr(why).get(), &done));
        else
            check(m_control->DelUser(key.lVal, BStr(why).get(), &done));
        return done ? 0 : refusal(true);
    } catch (const AutomationFailure&) {
        return E_FAIL;
    }
}

LONG CTessarinAttestServerHelper::DisableServerUser(const QString& userName, const QString* reason)
{
    return disableOrEnable(userName, reason, false);
}

LONG CTessarinAttestServerHelper::EnableServerUser(const QString& userName, const QString* reason)
{
    return disableOrEnable(userName, reason, true);
}

// Leaves the comparison of the new password with its confirmation to the control and shows the
// control's message if it refuses. The local password hash is not touched here.
LONG CTessarinAttestServerHelper::ChangeServerPassword(const QString& oldPassword, const QString& newPassword,
                                                       const QString& confirmation)
{
    if (!m_control)
        return E_FAIL;
    try {
        if (ensureConnected(true) == Reach::Unreachable)
            return E_FAIL;
        LONG changed = 0;
        check(m_control->ChgPwd(BStr(oldPassword).get(), BStr(newPassword).get(), BStr(confirmation).get(),
                                &changed));
        return changed ? 0 : refusal(true);
    } catch (const AutomationFailure&) {
        return E_FAIL;
    }
}

// Applies the server's password rules without changing anything: first the simplicity check, then
// the reuse check where it applies. A refusal shows the control's message, while a missing control
// or a failed call gives FALSE without one.
BOOL CTessarinAttestServerHelper::ValidateNewPassword(const QString& userName, const QString& currentPassword,
                                                      const QString& newPassword, BOOL newUser)
{
    if (!m_control)
        return FALSE;
    try {
        LONG simple = 0;
        check(m_control->CheckSimplePwd(BStr(newPassword).get(), &simple));
        // The result is nonzero when the password passes, so 0 means that it is too simple.
        if (!simple) {
            showStop(errorString());
            return FALSE;
        }
        // The reuse check is skipped for a new user and for an unchanged password.
        if (newUser || newPassword == currentPassword)
            return TRUE;
        Variant reuse;
        check(m_control->get_UserConfigIsSamePwd(&reuse));
        // When the server's setting allows the same password again, there is nothing left to
        // compare.
        if (variantBool(reuse))
            return TRUE;
        LONG fresh = 0;
        // Here too a nonzero result means that the password is accepted.
        check(m_control->CheckSamePwd(BStr(userName).get(), BStr(newPassword).get(), &fresh));
        if (fresh)
            return TRUE;
        showStop(errorString());
        return FALSE;
    } catch (const AutomationFailure&) {
        return FALSE;
    }
}

// Lets the control show its own password dialog and, after a change, clears the local password.
// The next login accepted by the server can then store a new hash through RefreshLoginPassword.
BOOL CTessarinAttestServerHelper::ForcePasswordChange(qint64 localUserId)
{
    if (!m_control)
        return FALSE;
    LONG changed = 0;
    try {
        check(m_control->ChgPwdDlg(&changed));
    } catch (const AutomationFailure&) {
        changed = 0;
    }
    // Only -1 counts as a completed change. The 0 set after a failed call ends here as well, so
    // the local password is kept.
    if (changed != -1)
        return FALSE;
    // The new password is known only to the server: the old one must not open the program offline.
    try {
        CTruncatingRecordSet users(*m_store.database(), usersTable());
        users.Edit(localUserId);
        users.SetFieldValue("Password", QVariant());
        users.Update();
    } catch (const DatabaseError&) {
    }
    writeEvent(securityStoreString(IDS_EVENT_PASSWORD_CHANGED));
    // The reported time limit belonged to the old password.
    m_nTimeLimit = 0;
    return TRUE;
}

// Stores a hash of the typed password when the local one no longer matches it. Returns 0 only if a
// new hash was written, E_FAIL if the control is logged in as someone else, and 1 when nothing was
// written for any other reason, including a password that already matches.
HRESULT CTessarinAttestServerHelper::RefreshLoginPassword(qint64 localUserId, const QString& typedPassword)
{
    if (!m_control || !m_store.database())
        return 1;
    try {
        // No message is shown here: an unreachable server simply leaves the local password as it
        // is.
        if (ensureConnected(false) == Reach::Unreachable)
            return 1;
        Variant loginName;
        check(m_control->get_LoginName(&loginName));
        SqlDatabase& db = *m_store.database();
        SqlStatement row(db, R"(SELECT "User Name", "Password" FROM "Users" WHERE "ID" = ?)");
        row.bindInt(1, localUserId);
        if (!row.next())
            return 1;
        // The typed password was accepted for the control's login name. Without this comparison it
        // could be stored for a different local user.
        if (variantText(loginName).compare(row.textValue(0), Qt::CaseInsensitive) != 0)
            return E_FAIL;
        // A matching password needs no write, which also keeps repeated logins from filling the
        // event log.
        if (VerifyStoredPassword(row.textValue(1), typedPassword))
            return 1;
        const QString hash = HashStoredPassword(typedPassword);
        // An empty hash means that hashing failed; storing it would replace a usable password with
        // a blank one.
        if (hash.isEmpty())
            return 1;
        CTruncatingRecordSet users(db, usersTable());
        users.Edit(localUserId);
        users.SetFieldValue("Password", hash);
        users.Update();
        // Not a change by the user: the local copy follows the password the server accepted.
        writeEvent(securityStoreString(IDS_EVENT_PASSWORD_FROM_SERVER).arg(row.textValue(0)));
        return 0;
    } catch (const AutomationFailure&) {
        return 1;
    } catch (const DatabaseError&) {
        return 1;
    }
}

} // namespace Security
