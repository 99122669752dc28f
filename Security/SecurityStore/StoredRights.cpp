/*
 * Joins two sources: the secure object supplies its tokens and class id, and the "Tokens" table
 * supplies the enabled states of a group. Reading takes the object's own array first and lays the
 * stored states over it; writing goes token by token through writeToken, which looks for a row
 * before it decides between edit and insert. Database errors travel as exceptions up to the public
 * functions, which turn them into FALSE.
 */
#include "Security/SecurityStore/StoredRights.h"
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SecurityStore/Schema.h"
#include "Security/SecurityStore/SecureObjects.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include "Platform/Com/Activation.h"

#include <new>

namespace Security {

namespace {

// The order matters where a right has several rows. With row 4 enabled and row 9 disabled,
// ReadRights applies both in turn and ends with disabled, while kFirstRowOfRight gives row 4.
constexpr char kRowsOfClass[] =
    R"(SELECT "Right ID", "Enabled" FROM "Tokens" WHERE "Group ID" = ?1 AND "Class ID" = ?2 ORDER BY "ID")";
constexpr char kFirstRowOfRight[] = R"(SELECT "ID", "Enabled" FROM "Tokens"
    WHERE "Group ID" = ?1 AND "Class ID" = ?2 AND "Right ID" = ?3 ORDER BY "ID" LIMIT 1)";

bool classIdText(ISecurity* object, QString& text)
{
    CLSID clsid{};
    return object->GetClassID(&clsid) && CLSIDToString(clsid, text);
}

// Writes one token's row; throws on engine failures.
void writeToken(SqlDatabase& db, LONG groupId, const QString& classId, const QString& objectName,
                const SECURITY_TOKEN& token)
{
    SqlStatement find(db, kFirstRowOfRight);
    find.bindInt(1, groupId).bindText(2, classId).bindInt(3, token.dwRightID);
    CTruncatingRecordSet rows(db, tokensTable());
    if (find.next()) {
        // An existing row keeps its names and ids; the shared code below sets just its state.
        rows.Edit(find.intValue(0));
    } else {
        rows.AddNew();
        rows.SetFieldValue("Group ID", qint64(groupId));
        rows.SetFieldValue("Class ID", classId);
        rows.SetFieldValue("Data Type Name", objectName);
        rows.SetFieldValue("Token Name", Utf8Prefix(token.szName, kTokenNameSize));
        rows.SetFieldValue("Right ID", qint64(token.dwRightID));
    }
    rows.SetFieldValue("Enabled", token.bEnabled ? 1 : 0);
    rows.Update();
}

} // namespace

BOOL GetObjectRights(ISecurity* object, SECURITY_TOKEN** tokens, LONG* count)
{
    if (!object || !tokens || !count)
        return FALSE;
    return object->GetRights(tokens, count);
}

BOOL ReadRights(SqlDatabase& db, ISecurity* object, LONG groupId, SECURITY_TOKEN** tokens, LONG* count)
{
    if (!object || !tokens || !count)
        return FALSE;
    SECURITY_TOKEN* array = nullptr;
    LONG n = 0;
    // An object without tokens counts as a failure too. CoTaskMemFree accepts null, so one exit
    // serves all three cases.
    if (!object->GetRights(&array, &n) || !array || n <= 0) {
        CoTaskMemFree(array);
        return FALSE;
    }
    QString classId;
    if (!classIdText(object, classId)) {
        CoTaskMemFree(array);
        return FALSE;
    }
    try {
        SqlStatement rows(db, kRowsOfClass);
        rows.bindInt(1, groupId).bindText(2, classId);
        while (rows.next()) {
            const DWORD right = DWORD(rows.intValue(0));
            // A stored right that the object does not list matches nothing here and is skipped.
            for (LONG i = 0; i < n; ++i) {
                if (array[i].dwRightID == right) {
                    array[i].bEnabled = rows.intValue(1) ? TRUE : FALSE;
                    break;
                }
            }
        }
    } catch (const std::exception&) {
        // The caller's pointer and count are set after the last step that can fail, so on FALSE
        // they are unchanged and there is nothing to free.
        CoTaskMemFree(array);
        return FALSE;
    }
    *tokens = array;
    *count = n;
    return TRUE;
}

BOOL ReadRight(SqlDatabase& db, ISecurity* object, LONG groupId, DWORD rightId, SECURITY_TOKEN* token)
{
    if (!object || !token)
        return FALSE;
    SECURITY_TOKEN* array = nullptr;
    LONG n = 0;
    if (!object->GetRights(&array, &n) || !array || n <= 0) {
        CoTaskMemFree(array);
        return FALSE;
    }
    bool found = false;
    for (LONG i = 0; i < n && !found; ++i) {
        if (array[i].dwRightID == rightId) {
            *token = array[i];
            found = true;
        }
    }
    // The wanted token has been copied out by now, so the array can go before the lookups that may
    // still return early.
    CoTaskMemFree(array);
    QString classId;
    // From here on *token may already hold the object's own state; its content counts only when
    // the function returns TRUE.
    if (!found || !classIdText(object, classId))
        return FALSE;
    try {
        SqlStatement row(db, kFirstRowOfRight);
        row.bindInt(1, groupId).bindText(2, classId).bindInt(3, rightId);
        if (row.next())
            token->bEnabled = row.intValue(1) ? TRUE : FALSE;
    } catch (const std::exception&) {
        return FALSE;
    }
    return TRUE;
}

BOOL WriteRights(SqlDatabase& db, ISecurity* object, LONG groupId, const SECURITY_TOKEN* tokens, LONG count)
{
    // A count of 0 may come with null tokens: nothing is written and the result is TRUE, provided
    // the object yields its class id and name.
    if (!object || (count > 0 && !tokens) || count < 0)
        return FALSE;
    QString classId, name;
    if (!classIdText(object, classId) || !GetSecureObjectName(object, name))
        return FALSE;
    try {
        for (LONG i = 0; i < count; ++i)
            writeToken(db, groupId, classId, name, tokens[i]);
    } catch (const std::exception&) {
        return FALSE;
    }
    return TRUE;
}

BOOL WriteRight(SqlDatabase& db, ISecurity* object, LONG groupId, const SECURITY_TOKEN* token)
{
    return token ? WriteRights(db, object, groupId, token, 1) : FALSE;
}

BOOL WriteRightsForClass(SqlDatabase& db, REFCLSID clsid, LONG groupId, const SECURITY_TOKEN* tokens,
                         LONG count)
{
    ComPtr<ISecurity> object;
    if (FAILED(CoCreateInstance(clsid, object)) || !object)
        return FALSE;
    return WriteRights(db, object.get(), groupId, tokens, count);
}

} // namespace Security
