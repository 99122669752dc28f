// The record of this computer's security database in the administrator's part of the registry
// (HKEY_LOCAL_MACHINE "Software\Tessarin\Security"): where the database was created and a digest
// of its key file. A database that is missing, elsewhere or has another key file than the record
// says is never replaced by a new one; an administrator restores the files, or clears "Store Key
// Digest" to start over on purpose.
#pragma once

#include <QByteArray>
#include <QString>

namespace Security {

inline constexpr char kStorePathSetting[] = "Store Path";
inline constexpr char kStoreKeyDigestSetting[] = "Store Key Digest";

enum class StoreCheck {
    NotRecorded, // no record (or a cleared one): a database may be created
    Matches,     // the database is where the record says, with the recorded key file
    Elsewhere,   // the record names another place
    Missing,     // recorded, but no database file
    KeyReplaced, // the key file is there but is not the recorded one
};

// SHA-256 of the key file's bytes in hexadecimal; empty when it cannot be read.
QString keyFileDigest(const QString& keyFilePath);

StoreCheck checkStoreRecord(const QString& databasePath, QString* recordedPath = nullptr);
// Records the database at databasePath and its key file; false (with why) when the registry
// refused the write.
bool recordStore(const QString& databasePath, QString* why = nullptr);

} // namespace Security
