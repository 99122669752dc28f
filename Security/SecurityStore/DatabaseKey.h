// The key of a security database: random bytes in a key file readable by its owner only. The file
// is named by the setting "Database Key File" under HKEY_LOCAL_MACHINE
// "Software\Tessarin\Security" (a relative name lies beside the database); without the setting it
// is the database's file name with ".key" appended. The key is never logged or shown.
#pragma once

#include "Security/SqlCipher/KeyFile.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace Security {

class SqlDatabase;

inline constexpr char kSecuritySettingsKey[] = "Software\\Tessarin\\Security";
inline constexpr char kKeyFileSetting[] = "Database Key File";

// The key file that belongs to the database at databasePath.
QString databaseKeyFilePath(const QString& databasePath);

// Reads the key of the database at databasePath.
bool readDatabaseKeyFor(const QString& databasePath, QByteArray& key);

// Opens the database at databasePath with the key from its key file. Throws DatabaseError when
// the key file is missing or malformed, or the file does not open with that key.
std::unique_ptr<SqlDatabase> openSecurityDatabase(const QString& databasePath);

} // namespace Security
