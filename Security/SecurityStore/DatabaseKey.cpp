/*
 * Finds the key file that belongs to a database path and uses it to read the key or open the
 * database. Both ways go through databaseKeyFilePath, so they agree on the file.
 */
#include "Security/SecurityStore/DatabaseKey.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include "Platform/Registry/Registry.h"

#include <QDir>
#include <QFileInfo>

namespace Security {

QString databaseKeyFilePath(const QString& databasePath)
{
    const QFileInfo db(databasePath);
    QString setting;
    Platform::Registry::Key key;
    if (Platform::Registry::Key::localMachine().open(QString::fromLatin1(kSecuritySettingsKey), key) ==
        ERROR_SUCCESS)
        setting = key.stringValue(QString::fromLatin1(kKeyFileSetting)).trimmed();
    if (setting.isEmpty())
        return db.absoluteFilePath() + QStringLiteral(".key");
    // A relative setting "k.key" for a database at /data/sec.db gives /data/k.key, whatever the
    // working folder is.
    return QDir::isAbsolutePath(setting) ? QDir::cleanPath(setting)
                                         : db.absoluteDir().absoluteFilePath(setting);
}

bool readDatabaseKeyFor(const QString& databasePath, QByteArray& key)
{
    return readDatabaseKey(databaseKeyFilePath(databasePath), key);
}

std::unique_ptr<SqlDatabase> openSecurityDatabase(const QString& databasePath)
{
    return openWithKeyFile(databasePath, databaseKeyFilePath(databasePath));
}

} // namespace Security
