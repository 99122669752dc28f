// The account's own folder ($ORVEXA_HOME) on a machine that several accounts share: what the
// program creates there is the account's alone, whatever the umask.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

// $ORVEXA_HOME, or ~/.local/share/orvexa; without a trailing '/'.
inline QString userDataDirectory()
{
    QString dir = qEnvironmentVariable("ORVEXA_HOME");
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share/orvexa");
    return QDir::cleanPath(QDir(dir).absolutePath());
}

// Whether path is the account's folder or lies below it.
inline bool inUserDataDirectory(const QString& path)
{
    const QString home = userDataDirectory();
    const QString p = QDir::cleanPath(QDir(path).absolutePath());
    return p == home || p.startsWith(home + QLatin1Char('/'));
}

// The permissions of a file created at path: owner-only in the account's folder, elsewhere what
// the umask leaves of rw-rw-rw-.
inline mode_t newFileMode(const QString& path)
{
    if (inUserDataDirectory(path))
        return 0600;
    // Read without setting it, as other threads may be creating files meanwhile.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:"))
                return 0666 & ~mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    }
    return 0644;
}

// A file opened for writing (a QFile, or the new copy of a QSaveFile, which would keep what the
// umask or the file it replaces allows) is made owner-only when path lies in the account's folder;
// elsewhere it is left as it is.
inline void makeFilePrivate(const QFileDevice& file, const QString& path)
{
    if (file.handle() >= 0 && inUserDataDirectory(path))
        ::fchmod(file.handle(), 0600);
}

// The same for a file that another library wrote (a printer's PDF, a copy).
inline void makeFilePrivate(const QString& path)
{
    if (inUserDataDirectory(path) && QFileInfo(path).isFile())
        ::chmod(QFile::encodeName(path).constData(), 0600);
}

// Makes folder and the missing folders above it; those of the account's folder (the folder itself
// among them) are made owner-only, and one of them that this account owns and others may enter
// is closed to them. Whether folder is there.
inline bool makePrivateFolder(const QString& folder)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    const QString home = userDataDirectory();
    const bool inHome = inUserDataDirectory(path);
    if (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent != path && !(inHome && path != home ? makePrivateFolder(parent) : QDir().mkpath(parent)))
            return false;
        if (::mkdir(QFile::encodeName(path).constData(), inHome ? 0700 : 0777) != 0 && errno != EEXIST)
            return false;
    }
    if (inHome) {
        struct stat st {};
        const QByteArray native = QFile::encodeName(path);
        if (::stat(native.constData(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
            ::chmod(native.constData(), st.st_mode & 07700);
    }
    return QFileInfo(path).isDir();
}

} // namespace Platform
