#include "Report/DrawObjects/TextFile.h"

#include "Platform/CodePage/CodePage.h"

#include <QtEndian>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DrawObjects {

namespace {

QString decodeText(const QByteArray& bytes)
{
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    if (QUtf8StringView(body).isValidUtf8())
        return QString::fromUtf8(body);
    return Platform::decodeCodePage(body, Platform::legacyCodePage());
}

// Closes the descriptor on every way out.
struct Descriptor {
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
};

} // namespace

std::optional<QString> ReadTextFile(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    // Opened without blocking (a pipe would wait for a writer), then checked on the descriptor
    // itself, so the file cannot be swapped between the check and the reading.
    const QByteArray name = path.toLocal8Bit();
    Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxTextFileBytes)
        return std::nullopt;
    // One byte beyond the limit shows a file that grew since fstat.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += n;
    }
    if (got > kMaxTextFileBytes)
        return std::nullopt;
    bytes.truncate(got);
    return decodeText(bytes);
}

QByteArray EncodeTextStream(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(quint32(utf8.size()), bytes.data());
    return bytes + utf8;
}

std::optional<QString> DecodeTextStream(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    const quint32 count = qFromLittleEndian<quint32>(bytes.constData());
    if (count > quint64(bytes.size() - 4))
        return std::nullopt;
    const QByteArray utf8 = bytes.mid(4, qsizetype(count));
    if (!QUtf8StringView(utf8).isValidUtf8())
        return std::nullopt;
    return QString::fromUtf8(utf8);
}

} // namespace DrawObjects
