/*
 * Holds a lock file and a local socket that share one base name, so that whoever owns the lock is
 * also the one who listens. tryLock() takes the lock first and opens the socket after it;
 * release() goes the other way round. A sender connects to the same socket path, writes one frame
 * (a four-byte length, then UTF-8) and waits for a one-byte acknowledgement. The paths are fixed
 * in the constructor, and when no private folder is found they stay empty, which makes locking and
 * sending fail at once.
 */
#include "Platform/Process/SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::Process {

namespace {

constexpr char kAck = 0x06;

// A folder only this user can enter: the runtime folder, or one made for us under /tmp.
QString privateFolder(QString* error)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime;
    const QString dir = QDir::tempPath() + QStringLiteral("/orvexa-%1").arg(::getuid());
    // The result of mkdir is ignored because the folder may exist from an earlier start; the check
    // below decides either way.
    const QByteArray path = QFile::encodeName(dir);
    ::mkdir(path.constData(), 0700);
    // lstat does not follow a symbolic link, so a link under this name fails the directory test.
    // The mask 0077 covers all group and other bits: mode 0700 passes, while 0750 leaves 0050 and
    // is refused.
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 0077) != 0) {
        if (error)
            *error = QStringLiteral("The folder %1 is not private to this user.").arg(dir);
        return {};
    }
    return dir;
}

QString baseName(const QString& name)
{
    // Only ASCII letters, digits and '-' are kept, so a '/' in the name cannot change the folder.
    // Names that become equal here or by the cut at 40 characters are told apart by the hash of
    // the full name. The result has at most 7 + 40 + 1 + 12 = 60 characters, which matters because
    // a Unix socket path is limited to about 108 bytes.
    QString safe;
    for (QChar c : name.left(40))
        safe += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') ? c : QLatin1Char('_');
    const QByteArray hash =
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("orvexa-%1-%2").arg(safe, QString::fromLatin1(hash));
}

// Asks the kernel who is at the other end of the connection; a failed query counts as another
// user.
bool peerIsThisUser(const QLocalSocket* socket)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 &&
           cred.uid == ::getuid();
}

} // namespace

// A non-null lock is what makes this object the primary; there is no separate flag to keep in
// step.
struct SingleInstance::Private {
    QString lockPath, socketPath, error;
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QLocalServer> server;
};

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), d(new Private)
{
    const QString folder = privateFolder(&d->error);
    if (!folder.isEmpty()) {
        d->lockPath = folder + QLatin1Char('/') + baseName(name) + QStringLiteral(".lock");
        d->socketPath = folder + QLatin1Char('/') + baseName(name) + QStringLiteral(".sock");
    }
}

SingleInstance::~SingleInstance()
{
    release();
}

bool SingleInstance::tryLock()
{
    // A repeated call must not reach removeServer() below, which would take away our own listening
    // socket.
    if (d->lock)
        return true;
    if (d->lockPath.isEmpty())
        return false;
    auto lock = std::make_unique<QLockFile>(d->lockPath);
    lock->setStaleLockTime(0); // only a dead holder makes it stale, not its age
    // LockFailedError is the ordinary case of another holder and leaves the error text alone;
    // other errors mean that the file itself could not be made.
    if (!lock->tryLock(0)) {
        if (lock->error() != QLockFile::LockFailedError)
            d->error = QStringLiteral("The lock file %1 cannot be created.").arg(d->lockPath);
        return false;
    }
    d->lock = std::move(lock);
    // Only the holder may remove a socket left behind by a holder that died.
    QLocalServer::removeServer(d->socketPath);
    d->server = std::make_unique<QLocalServer>();
    // The access option has to be set before listen(), which creates the socket with it.
    d->server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(d->server.get(), &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    // A failed listen leaves the lock held and the result true; errorString() tells of it.
    if (!d->server->listen(d->socketPath))
        d->error = QStringLiteral("Cannot listen on %1: %2").arg(d->socketPath, d->server->errorString());
    return true;
}

bool SingleInstance::isPrimary() const
{
    return d->lock != nullptr;
}

void SingleInstance::release()
{
    // The socket goes before the lock. In the other order a new holder could already be listening
    // on the same path when our close() removes it.
    if (d->server) {
        d->server->close();
        d->server.reset();
    }
    if (d->lock) {
        d->lock->unlock();
        d->lock.reset();
    }
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = d->server->nextPendingConnection()) {
        // Connected before the peer check, so that a socket dropped by abort() is deleted too.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() < 4)
                return;
            // Peeking leaves the length in the buffer until the whole frame is there, since
            // readyRead may come for any part of it. "abc" travels as 00 00 00 03 61 62 63, so
            // nothing is read before 7 bytes are available.
            QDataStream in(socket->peek(4));
            quint32 size = 0;
            in >> size;
            if (size > quint32(MaxMessageSize)) {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < qint64(4 + size))
                return;
            socket->read(4);
            const QString message = QString::fromUtf8(socket->read(size));
            // Acknowledged before the signal is emitted, so that the sender does not wait for the
            // receiver's slots.
            socket->write(&kAck, 1);
            socket->flush();
            socket->disconnectFromServer();
            emit messageReceived(message);
        });
    }
}

bool SingleInstance::sendMessage(const QString& message, int timeoutMs)
{
    const QByteArray body = message.toUtf8();
    if (d->socketPath.isEmpty() || body.size() > MaxMessageSize)
        return false;
    QByteArray frame;
    QDataStream(&frame, QIODevice::WriteOnly) << quint32(body.size());
    frame += body;
    const QDeadlineTimer deadline(timeoutMs);
    // The holder may have taken the lock a moment ago and not be listening yet: try again.
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(d->socketPath);
        // At least 1 ms is passed, since the deadline may run out between the loop test and this
        // call. Once connected there is no second try, so one call does not deliver a message
        // twice.
        if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
            socket.write(frame);
            if (!socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 1))))
                return false;
            // The acknowledgement may have arrived during the wait for the write, so the buffer is
            // looked at before waiting again.
            while (socket.bytesAvailable() < 1 && !deadline.hasExpired())
                if (!socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
                    break;
            char ack = 0;
            return socket.read(&ack, 1) == 1 && ack == kAck;
        }
        // A refused connection returns immediately; the pause keeps the retry loop from spinning.
        QThread::msleep(20);
    }
    d->error = QStringLiteral("No running instance answered on %1.").arg(d->socketPath);
    return false;
}

QString SingleInstance::lockFilePath() const
{
    return d->lockPath;
}

QString SingleInstance::socketPath() const
{
    return d->socketPath;
}

QString SingleInstance::errorString() const
{
    return d->error;
}

} // namespace Platform::Process
