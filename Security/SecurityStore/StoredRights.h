// Moving token states between a secure object and its stored rows, per group. A row belongs to a
// token when its "Group ID", "Class ID" (the object's class id in registry form, compared
// character for character) and "Right ID" match. Token arrays handed out come from the COM task
// allocator; the caller frees them.
#pragma once

#include "Common/TevUtil/SecureObject.h"

namespace Security {

class SqlDatabase;

// The object's own token table.
BOOL GetObjectRights(ISecurity* object, SECURITY_TOKEN** tokens, LONG* count);
// The object's tokens with the stored states of the group laid over them; where rows repeat, the
// later one in table order decides. Tokens without a row keep the object's state.
BOOL ReadRights(SqlDatabase& db, ISecurity* object, LONG groupId, SECURITY_TOKEN** tokens, LONG* count);
// One token, its state from the first matching row when there is one.
BOOL ReadRight(SqlDatabase& db, ISecurity* object, LONG groupId, DWORD rightId, SECURITY_TOKEN* token);
// Writes the group's states: the first matching row is edited (only "Enabled"), else a row is
// added. Stops with FALSE at the first failure; rows written before it stay.
BOOL WriteRights(SqlDatabase& db, ISecurity* object, LONG groupId, const SECURITY_TOKEN* tokens, LONG count);
BOOL WriteRight(SqlDatabase& db, ISecurity* object, LONG groupId, const SECURITY_TOKEN* token);
// WriteRights on a new instance of the class; FALSE when it cannot be created.
BOOL WriteRightsForClass(SqlDatabase& db, REFCLSID clsid, LONG groupId, const SECURITY_TOKEN* tokens,
                         LONG count);

} // namespace Security
