// Stored passwords: a salted Argon2id hash string (libsodium's "$argon2id$..." form, at most
// crypto_pwhash_STRBYTES - 1 characters), checked by recomputing it. No operation gives a stored
// password back.
#pragma once

#include <QString>

namespace Security {

// The hash string for password; empty when hashing fails (out of memory). An empty password
// is hashed like any other.
QString HashStoredPassword(const QString& password);
// True when stored is a hash string of password.
bool VerifyStoredPassword(const QString& stored, const QString& password);
// Spends what one VerifyStoredPassword costs, against a fixed hash of the current cost, and answers
// false: a name that is not known takes as long as a known one with a wrong password.
bool VerifyAgainstNoUser(const QString& password);

// Test programs lower the hash cost to keep the suite fast; production always uses libsodium's
// interactive limits. Zero restores those.
void setPasswordHashLimitsForTests(unsigned long long opsLimit, size_t memLimit);

} // namespace Security
