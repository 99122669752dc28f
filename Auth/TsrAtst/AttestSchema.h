// The schema of the authentication database, version 1, the same on both engines:
//
//   attest_schema     version                      one row: the schema version (1)
//   users             user_key (integer key), name, name_key (the name case-folded; unique, so a
//                     name is unique regardless of letter case), full_name, password_hash (a salted
//                     Argon2id hash string), is_admin, is_deleted, last_reason (of the last
//                     disabling or revival), password_set_at (seconds since 1970 UTC),
//                     failed_logins, locked
//   password_history  user_key, password_hash, set_at: every password a user has had, the current
//                     one included
//   computers         name_key (the host name case-folded; key), name, failed_logins, locked
//   policy            one row: min_length, simple_check, reuse_allowed, validity_days (0: passwords
//                     never expire), lockout_attempts (0: nobody is locked out)
//
// Flags are integers 0 or 1; texts that may be empty are nullable and an empty text is stored as
// null by the file engine.
#pragma once

#include <QString>

namespace Attest {

class AttestDatabase;

inline constexpr int kSchemaVersion = 1;
inline constexpr char kAdministratorName[] = "Admin";

struct PasswordPolicy {
    int minLength = 8;
    bool simpleCheck = true;
    bool reuseAllowed = false;
    int validityDays = 90;
    int lockoutAttempts = 5;
};

// Creates the tables, the default policy and the first administrator "Admin" with the given
// password, in one transaction. Throws AttestDbError when the database already holds an
// authentication schema, or the password does not satisfy the default policy. A password that is
// only too simple passes when allowSimple is set (the default administrator password of a fresh
// machine, changed at the first opportunity); a too short one never does.
void createSchema(AttestDatabase& db, const QString& adminPassword, bool allowSimple = false);
// Throws AttestDbError unless the database holds this schema version.
void checkSchema(AttestDatabase& db);

PasswordPolicy readPolicy(AttestDatabase& db);
void writePolicy(AttestDatabase& db, const PasswordPolicy& policy);

// 0 when password may be used under policy, else the control's error code: 1009 shorter than the
// minimum (in characters), 1014 (when the check is on) fewer than two of letters, digits and other
// characters, or the user's name in any letter case.
long checkPasswordPolicy(const PasswordPolicy& policy, const QString& password, const QString& userName);

// Key of a user or computer name: names compare regardless of letter case.
QString nameKey(const QString& name);
// Whether a user name can be stored whole in both user tables (Security::checkUserName).
bool isUsableUserName(const QString& name);

// Clear a lockout and its failure count; false when there is no such user or computer.
bool releaseUser(AttestDatabase& db, const QString& userName);
bool releaseComputer(AttestDatabase& db, const QString& computerName);

} // namespace Attest
