/*
 * Creates and reads the hex key files of encrypted databases and opens a database with one.
 * Reading goes through openKeyFile, which checks type, owner and permissions on the open
 * descriptor before a byte is read; the content must then decode to exactly one key. A new key is
 * made by generateDatabaseKey and stored by writeNewKeyFile, in a form that passes those checks.
 * Problems in reading come back as a sentence, which openWithKeyFile turns into a DatabaseError.
 */
#include "Security/SqlCipher/KeyFile.h"
#include "Platform/Base/MachineData.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Security {

namespace {

// A key file of the laboratory's shared databases: its group, the machine's Orvexa group, may
// read it, nobody else, and only its owner may write it.
bool groupMayRead(const struct stat& st)
{
    // The mask keeps the bits of group and others: 0640 gives 040 and passes, while 0660 gives 060
    // and 0644 gives 044, which do not.
    return (st.st_mode & 077) == 040 && Platform::isMachineGroup(st.st_gid);
}

// Opens a key file for reading if it is safe to use; -1 with the reason otherwise. A pipe is
// opened without waiting for a writer, so it never holds the caller up.
int openKeyFile(const QString& path, QString& problem)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because the lstat below may overwrite errno.
        const int err = errno;
        struct stat st {};
        // ELOOP can also come from a chain of links among the folders of the path, so lstat
        // confirms that the file itself is the link.
        if (err == ELOOP && ::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            problem = QStringLiteral("The key file \"%1\" is a symbolic link; it must be a regular file.").arg(path);
        else if (err == ENOENT)
            problem = QStringLiteral("The key file \"%1\" is missing.").arg(path);
        else
            problem = QStringLiteral("The key file \"%1\" cannot be read: %2.")
                          .arg(path, QString::fromLocal8Bit(std::strerror(err)));
        return -1;
    }
    struct stat st {};
    // Asks about the descriptor, not the name, so the checks hold for the very file that is read
    // later.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = QStringLiteral("The key file \"%1\" is not a regular file (a folder, a pipe or a device).").arg(path);
    } else if (st.st_uid != ::geteuid() && st.st_uid != 0) {
        problem = QStringLiteral(
                      "The key file \"%1\" belongs to another user; it must be the user's own or root's.")
                      .arg(path);
    } else if ((st.st_mode & 077) != 0 && !groupMayRead(st)) {
        // The permissions are shown as four octal digits, such as 0644.
        problem = QStringLiteral(
                      "The key file \"%1\" can be read or written by other users (permissions %2); it must "
                      "be readable by its owner only (permissions 0600), or by its owner and the group "
                      "\"%3\" (permissions 0640).")
                      .arg(path)
                      .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))
                      .arg(QLatin1String(Platform::kMachineGroup));
    } else {
        // The descriptor passes to the caller, who closes it; the refused cases fall through to
        // the close below.
        return fd;
    }
    ::close(fd);
    return -1;
}

} // namespace

bool readDatabaseKey(const QString& keyFilePath, QByteArray& key, QString* problem)
{
    QString why;
    const int fd = openKeyFile(keyFilePath, why);
    // 128 bytes, twice the 64 digits of a key: room for a newline, and enough to notice a text
    // that is too long.
    QByteArray hex(4 * kDatabaseKeyBytes, '\0');
    qsizetype got = 0;
    if (fd >= 0) {
        while (got < hex.size()) {
            const ssize_t n = ::read(fd, hex.data() + got, size_t(hex.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        ::close(fd);
    }
    QByteArray text = hex.left(got).trimmed();
    QByteArray bytes(kDatabaseKeyBytes, '\0');
    size_t len = 0;
    // Without a list of characters to ignore, a space or colon between the digits makes the
    // decoding fail.
    const bool ok = fd >= 0 && text.size() == 2 * kDatabaseKeyBytes &&
                    sodium_hex2bin(reinterpret_cast<unsigned char*>(bytes.data()), size_t(bytes.size()),
                                   text.constData(), size_t(text.size()), nullptr, &len, nullptr) == 0 &&
                    len == size_t(kDatabaseKeyBytes);
    sodium_memzero(hex.data(), size_t(hex.size()));
    sodium_memzero(text.data(), size_t(text.size()));
    if (ok)
        key = bytes;
    else if (why.isEmpty())
        why = QStringLiteral("The key file \"%1\" does not hold a database key.").arg(keyFilePath);
    // After the assignment key and bytes share one buffer; data() detaches bytes first, so the
    // zeroing leaves key intact.
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    if (problem)
        *problem = ok ? QString() : why;
    return ok;
}

QByteArray generateDatabaseKey()
{
    // sodium_init gives 1 when it has run before, so just a negative result is a failure. The
    // empty key returned then is refused by writeNewKeyFile for its size.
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
    // sodium_bin2hex ends its 64 digits with a zero byte, which becomes the newline that
    // readDatabaseKey trims off.
    hex[hex.size() - 1] = '\n';
    const QByteArray name = QFile::encodeName(keyFilePath);
    // Owner-only from the first byte; in the laboratory's data folder, whose files take the
    // machine's Orvexa group, that group may read it too (before the key is written).
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    if (ok) {
        struct stat st {
        }, folder{};
        const QByteArray dir = QFile::encodeName(QFileInfo(keyFilePath).absolutePath());
        const bool shared = ::fstat(fd, &st) == 0 && Platform::isMachineGroup(st.st_gid) &&
                            ::stat(dir.constData(), &folder) == 0 && (folder.st_mode & S_ISGID) &&
                            folder.st_gid == st.st_gid;
        const mode_t mode = shared ? 0640 : 0600;
        // fchmod sets the mode whatever the umask, and before the key is written. A short write
        // counts as a failure.
        ok = ::fchmod(fd, mode) == 0 && ::write(fd, hex.constData(), size_t(hex.size())) == hex.size() &&
             ::fsync(fd) == 0;
        // close stands first so that it runs even after a failed step. The incomplete file is then
        // removed, or O_EXCL would refuse the next attempt.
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
    QString problem;
    if (!readDatabaseKey(keyFilePath, key, &problem))
        throw DatabaseError(0, problem);
    std::unique_ptr<SqlDatabase> db;
    try {
        db = SqlDatabase::open(databasePath, key);
    } catch (...) {
        // The key is wiped on this path too before the error goes on to the caller.
        sodium_memzero(key.data(), size_t(key.size()));
        throw;
    }
    sodium_memzero(key.data(), size_t(key.size()));
    return db;
}

} // namespace Security
