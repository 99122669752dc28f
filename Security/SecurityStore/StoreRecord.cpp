/*
 * Ties a database to the machine by comparing its path and key file with two registry values, and
 * writes those values. recordStore stores the cleaned absolute path and the digest;
 * checkStoreRecord cleans both paths again and recomputes the digest, so the two must keep the
 * same path form and hash. The check goes from the registry to the path, the database file and the
 * key file, and the first mismatch decides the result.
 */
#include "Security/SecurityStore/StoreRecord.h"
#include "Security/SecurityStore/DatabaseKey.h"

#include "Platform/Registry/Registry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Security {

namespace {

QString normalised(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

QString keyFileDigest(const QString& keyFilePath)
{
    QFile file(keyFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

StoreCheck checkStoreRecord(const QString& databasePath, QString* recordedPath)
{
    Platform::Registry::Key key;
    if (Platform::Registry::Key::localMachine().open(QString::fromLatin1(kSecuritySettingsKey), key) !=
        ERROR_SUCCESS)
        return StoreCheck::NotRecorded;
    QString path, digest;
    key.queryString(QString::fromLatin1(kStorePathSetting), path);
    key.queryString(QString::fromLatin1(kStoreKeyDigestSetting), digest);
    if (path.isEmpty() || digest.isEmpty())
        return StoreCheck::NotRecorded;
    // Set before the comparisons, so the caller can name the recorded place with Elsewhere,
    // Missing and KeyReplaced alike; NotRecorded leaves it untouched.
    if (recordedPath)
        *recordedPath = path;
    if (normalised(path) != normalised(databasePath))
        return StoreCheck::Elsewhere;
    const QFileInfo info(databasePath);
    // exists() follows links and is false for a link whose target is gone; isSymLink() keeps such
    // a link from counting as Missing.
    if (!info.exists() && !info.isSymLink())
        return StoreCheck::Missing;
    const QString keyPath = databaseKeyFilePath(databasePath);
    if (QFileInfo::exists(keyPath)) {
        const QString now = keyFileDigest(keyPath);
        // A key file that cannot be read is reported by the open itself.
        if (!now.isEmpty() && now.compare(digest, Qt::CaseInsensitive) != 0)
            return StoreCheck::KeyReplaced;
    }
    return StoreCheck::Matches;
}

bool recordStore(const QString& databasePath, QString* why)
{
    const QString digest = keyFileDigest(databaseKeyFilePath(databasePath));
    if (digest.isEmpty()) {
        if (why)
            *why = QStringLiteral("the key file %1 cannot be read").arg(databaseKeyFilePath(databasePath));
        return false;
    }
    Platform::Registry::Key key;
    LONG rc = Platform::Registry::Key::localMachine().create(QString::fromLatin1(kSecuritySettingsKey), key);
    if (rc == ERROR_SUCCESS)
        rc = key.setString(QString::fromLatin1(kStorePathSetting), normalised(databasePath));
    // The digest goes in last: a first record that stops after the path has no digest and still
    // reads as NotRecorded.
    if (rc == ERROR_SUCCESS)
        rc = key.setString(QString::fromLatin1(kStoreKeyDigestSetting), digest);
    if (rc != ERROR_SUCCESS && why)
        *why = QStringLiteral("the registry refused the write (error %1)").arg(rc);
    return rc == ERROR_SUCCESS;
}

} // namespace Security
