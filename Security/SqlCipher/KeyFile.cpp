#include "Security/SqlCipher/KeyFile.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include <QFile>

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Security {

bool readDatabaseKey(const QString& keyFilePath, QByteArray& key)
{
    QFile f(keyFilePath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray hex = f.read(4 * kDatabaseKeyBytes).trimmed();
    QByteArray bytes(kDatabaseKeyBytes, '\0');
    size_t len = 0;
    const bool ok = hex.size() == 2 * kDatabaseKeyBytes &&
                    sodium_hex2bin(reinterpret_cast<unsigned char*>(bytes.data()), size_t(bytes.size()),
                                   hex.constData(), size_t(hex.size()), nullptr, &len, nullptr) == 0 &&
                    len == size_t(kDatabaseKeyBytes);
    sodium_memzero(hex.data(), size_t(hex.size()));
    if (ok)
        key = bytes;
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    return ok;
}

QByteArray generateDatabaseKey()
{
    if (sodium_init() < 0)
        return {};
    QByteArray key(kDatabaseKeyBytes, '\0');
    randombytes_buf(key.data(), size_t(key.size()));
    return key;
}

bool writeNewKeyFile(const QString& keyFilePath, const QByteArray& key)
{
    if (key.size() != kDatabaseKeyBytes)
        return false;
    QByteArray hex(2 * kDatabaseKeyBytes + 1, '\0');
    sodium_bin2hex(hex.data(), size_t(hex.size()), reinterpret_cast<const unsigned char*>(key.constData()),
                   size_t(key.size()));
    hex[hex.size() - 1] = '\n';
    const QByteArray name = QFile::encodeName(keyFilePath);
    // Owner-only from the first byte: the mode is given at creation, never widened afterwards.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    if (ok) {
        ok = ::fchmod(fd, 0600) == 0 && ::write(fd, hex.constData(), size_t(hex.size())) == hex.size() &&
             ::fsync(fd) == 0;
        ok = (::close(fd) == 0) && ok;
        if (!ok)
            ::unlink(name.constData());
    }
    sodium_memzero(hex.data(), size_t(hex.size()));
    return ok;
}

std::unique_ptr<SqlDatabase> openWithKeyFile(const QString& databasePath, const QString& keyFilePath)
{
    QByteArray key;
    if (!readDatabaseKey(keyFilePath, key))
        throw DatabaseError(0, QStringLiteral("the key file %1 is missing or unusable").arg(keyFilePath));
    std::unique_ptr<SqlDatabase> db;
    try {
        db = SqlDatabase::open(databasePath, key);
    } catch (...) {
        sodium_memzero(key.data(), size_t(key.size()));
        throw;
    }
    sodium_memzero(key.data(), size_t(key.size()));
    return db;
}

} // namespace Security
