// Key files of encrypted databases: a random raw key written as hex into a file that only its
// owner may read. The key is never logged or shown. As with private keys of ssh, a key file is
// only used when it is a regular file (not a symbolic link, a pipe, a device or a folder) of the
// user or of root, that no other user may read or write; the key of a database the laboratory
// shares (in the data folder of the machine's Orvexa group) its group may read as well.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace Security {

class SqlDatabase;

inline constexpr int kDatabaseKeyBytes = 32;

// Reads a key file; false when it is missing, unreadable, not safe (see above) or malformed, with
// a sentence naming the file and what is wrong in *problem.
bool readDatabaseKey(const QString& keyFilePath, QByteArray& key, QString* problem = nullptr);

// A new random key.
QByteArray generateDatabaseKey();
// Writes a new key file with owner-only permissions; fails when anything is at the path already.
bool writeNewKeyFile(const QString& keyFilePath, const QByteArray& key);

// Opens the encrypted database at databasePath with the key read from keyFilePath. Throws
// DatabaseError when the key file is missing or malformed, or the file does not open with that key.
std::unique_ptr<SqlDatabase> openWithKeyFile(const QString& databasePath, const QString& keyFilePath);

} // namespace Security
