/*
 * Keeps the process's log files in one table under numeric keys and counts the handles that refer
 * to each. Constructing a handle only registers a path or adds a reference; the file is opened by
 * the first call of Stream, which hands out an ostream over a bare file descriptor. Disabling
 * closes the file but keeps its record, so a later write reopens it, and the last handle's release
 * drops the record. The logging switches and the handles of a key all act on that one shared
 * record.
 */
#include "Common/TevUtil/MasterLog.h"
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/IntlDateTime.h"
#include "Platform/Base/UserData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <map>
#include <memory>
#include <streambuf>
#include <unistd.h>

namespace TevUtil {

bool CMasterLog::s_bLogging = true;

namespace {

// An unbuffered stream buffer over a file descriptor: every insertion reaches the file at once.
class FdStreamBuf : public std::streambuf {
public:
    explicit FdStreamBuf(int fd) : m_fd(fd) {}
    ~FdStreamBuf() override { ::close(m_fd); }

protected:
    // The buffer sets up no put area, so single characters arrive here. An eof argument carries no
    // character and must be answered with something other than eof, which would mean failure.
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return writeAll(&ch, 1) ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override { return writeAll(s, n) ? n : 0; }

private:
    bool writeAll(const char* s, std::streamsize n)
    {
        // A write may take fewer bytes than offered: of 10 bytes with 4 written, s moves on by 4
        // and 6 remain.
        while (n > 0) {
            const ssize_t written = ::write(m_fd, s, size_t(n));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            s += written;
            n -= written;
        }
        return true;
    }
    int m_fd;
};

struct LogRecord {
    // Declared before stream so that it is destroyed after it; the stream holds a plain pointer to
    // this buffer. close() keeps the same order.
    std::unique_ptr<FdStreamBuf> buffer;
    std::unique_ptr<std::ostream> stream;
    bool enabled = true;
    int references = 0;
    QString path;
    bool append = false;

    void close()
    {
        stream.reset();
        buffer.reset();
        append = true; // a later opening continues the file
    }
};

std::map<DWORD, LogRecord>& table()
{
    // Built on first use, so the static log handles below can register during start-up. It is
    // complete before they are and therefore outlives them, and their destructors still find it.
    static std::map<DWORD, LogRecord> logs;
    return logs;
}

// The pointer survives the adding and removing of other keys, since a map does not move its
// elements, but not the release of the key's last reference.
LogRecord* find(DWORD key)
{
    auto it = table().find(key);
    return it == table().end() ? nullptr : &it->second;
}

bool openStream(LogRecord& record)
{
    const QFileInfo info(record.path);
    if (!Platform::makePrivateFolder(info.absolutePath()))
        return false;
    // Only a first opening can truncate, because close() sets append. O_NOFOLLOW makes the opening
    // fail when the file itself is a symbolic link.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (record.append ? O_APPEND : O_TRUNC);
    const int fd = ::open(QFile::encodeName(record.path).constData(), flags, 0600);
    if (fd < 0)
        return false;
    record.buffer = std::make_unique<FdStreamBuf>(fd);
    record.stream = std::make_unique<std::ostream>(record.buffer.get());
    record.stream->setf(std::ios::unitbuf);
    return true;
}

// The built-in logs live while the library is loaded.
const CMasterLog s_errorLog(CMasterLog::ErrorLog, QStringLiteral("orvexa.err"), CMasterLog::InCacheFolder);
const CMasterLog s_debugLog(CMasterLog::DebugLog, QStringLiteral("orvexa.dbg"), CMasterLog::InCacheFolder);

} // namespace

QString CMasterLog::LogFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/orvexa");
}

CMasterLog::CMasterLog(DWORD key, const QString& fileName, DWORD flags)
{
    // Early returns leave m_key at 0, which is never in the table, so copying or destroying such a
    // handle changes no count.
    if (key == 0)
        return;
    if (LogRecord* existing = find(key)) {
        ++existing->references;
        m_key = key;
        return;
    }
    QString message;
    if (fileName.isEmpty() || !IsValidNewFileName(fileName, &message)) {
        if (!message.isEmpty())
            qWarning("%s", qUtf8Printable(message));
        return;
    }
    LogRecord record;
    record.enabled = !(flags & StartDisabled);
    record.append = flags & Append;
    const QString path = (flags & InCacheFolder) ? LogFolder() + u'/' + fileName : fileName;
    // Made absolute now, so that a later change of the working directory does not move the log.
    record.path = QFileInfo(path).absoluteFilePath();
    record.references = 1;
    table().emplace(key, std::move(record));
    m_key = key;
}

CMasterLog::CMasterLog(const CMasterLog& other) : m_key(other.m_key)
{
    if (LogRecord* record = find(m_key))
        ++record->references;
}

CMasterLog& CMasterLog::operator=(const CMasterLog& other)
{
    if (m_key == other.m_key)
        return *this;
    // The new reference is taken before the old one is given up; equal keys have left already with
    // their count unchanged.
    if (LogRecord* record = find(other.m_key))
        ++record->references;
    Release(m_key);
    m_key = other.m_key;
    return *this;
}

CMasterLog::~CMasterLog()
{
    Release(m_key);
}

void CMasterLog::Release(DWORD key)
{
    auto it = table().find(key);
    if (it != table().end() && --it->second.references <= 0) {
        it->second.close();
        table().erase(it);
    }
}

bool CMasterLog::IsLogging(DWORD key)
{
    const LogRecord* record = find(key);
    return s_bLogging && record && record->enabled;
}

void CMasterLog::EnableLoggingAll(bool enable)
{
    s_bLogging = enable;
    // Records without a stream are passed over: close() would set append on them, and a file not
    // yet opened would then keep the old content its first opening should truncate. Each record's
    // own enabled flag stays as it was.
    if (!enable)
        for (auto& [key, record] : table())
            if (record.stream)
                record.close();
}

void CMasterLog::EnableLogging(DWORD key, bool enable)
{
    LogRecord* record = find(key);
    if (!record)
        return;
    record->enabled = enable;
    if (!enable && record->stream)
        record->close();
}

std::ostream* CMasterLog::Stream(DWORD key)
{
    LogRecord* record = find(key);
    if (!record || !record->enabled)
        return nullptr;
    // A failed opening leaves the record without a stream, so the next call tries again.
    if (!record->stream && !openStream(*record))
        return nullptr;
    return record->stream.get();
}

QString CMasterLog::Path(DWORD key)
{
    const LogRecord* record = find(key);
    return record ? record->path : QString();
}

CLog& operator<<(CLog& log, const CIntlDateTime& when)
{
    const QString text = when.Format(0, 0x0400 /* LOCALE_USER_DEFAULT */);
    // IsLogging covers the handle's own switch and the global one, which Stream does not check;
    // Stream can still return null when the file does not open.
    if (log.IsLogging())
        if (std::ostream* stream = CMasterLog::Stream(log.Key()))
            *stream << text.toStdString();
    return log;
}

} // namespace TevUtil
