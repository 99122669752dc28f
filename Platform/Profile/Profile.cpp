/*
 * Each call works on the whole file afresh: the name is resolved to a path, the file is parsed
 * into an IniDocument, and nothing is kept between calls. Readers ask that document one question
 * and take no lock. Writers check their texts first and then go through modify, which holds a
 * FolderLock from before the read until after the replacement. The char* functions at the end turn
 * their arguments into QStrings and call the QString functions, a null pointer becoming a null
 * QString, which writeString takes as an order to delete.
 */
#include "Platform/Profile/Profile.h"
#include "Platform/Base/UserData.h"
#include "Platform/Profile/IniDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Platform::Profile {

namespace {

// The limit counts only the sleeps: 10000 / 5 gives 2000 of them, so at most 2001 attempts.
constexpr int kLockWaitMs = 10000;
constexpr int kLockPollMs = 5;

// Writers of the profile files of one folder take turns through an advisory lock on the folder,
// which the system drops when its holder ends, however it ends; no lock file is left behind.
class FolderLock {
public:
    // The constructor may end without the lock, so callers must ask locked() before they touch the
    // file.
    explicit FolderLock(const QString& folder)
    {
        // The folder must exist by now. O_CLOEXEC keeps a program started meanwhile from
        // inheriting the descriptor, which would hold the lock beyond this object.
        m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            return;
        for (int waited = 0;; waited += kLockPollMs) {
            // flock belongs to the opened descriptor, and each FolderLock opens its own, so
            // threads of one process exclude each other as well as processes do.
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                m_locked = true;
                return;
            }
            // Another holder or a signal is worth a retry; any other error would not pass with
            // waiting.
            if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= kLockWaitMs)
                return;
            QThread::msleep(kLockPollMs);
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // closing drops the lock
    }
    // A copy would close the same descriptor a second time and drop the lock while the other
    // object still counts on it.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool locked() const { return m_locked; }

private:
    int m_fd = -1;
    bool m_locked = false;
};

bool breaksLines(const QString& s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

// A null name is refused, but an empty one passes.
bool validSection(const QString& section)
{
    return !section.isNull() && !breaksLines(section) && !section.contains(QLatin1Char(']'));
}

// The first character is tested after trimming, because "  [x" or " ;x" would otherwise read back
// as a header or a comment.
bool validKey(const QString& key)
{
    return !key.trimmed().isEmpty() && !breaksLines(key) && !key.contains(QLatin1Char('=')) &&
           !key.trimmed().startsWith(QLatin1Char('[')) && !key.trimmed().startsWith(QLatin1Char(';'));
}

// A missing file becomes an empty document, so reads find nothing and a first write starts from no
// lines.
IniDocument load(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return IniDocument::parse({});
    return IniDocument::parse(f.readAll());
}

// Read, change and replace the file under its lock; the change answers whether it changed anything.
template <typename Change> bool modify(const QString& fileName, Change change)
{
    const QString path = resolvePath(fileName);
    const QFileInfo info(path);
    if (!Platform::makePrivateFolder(info.absolutePath()))
        return false;
    // The lock must come before load: a change saved by another writer between our read and our
    // commit would be overwritten. It is held until the function returns.
    const FolderLock lock(info.absolutePath());
    if (!lock.locked())
        return false;
    IniDocument doc = load(path);
    // Having nothing to change is success, and the file is not rewritten.
    if (!change(doc))
        return true;
    // Until commit the old file stays in place; each return before it discards the temporary file.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    Platform::makeFilePrivate(out, path);
    const QByteArray bytes = doc.serialize();
    if (out.write(bytes) != bytes.size())
        return false;
    return out.commit();
}

// Keeps null apart from "": writeString deletes on the first and stores an empty value on the
// second.
QString fromC(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// Copies a list of texts as zero-terminated strings followed by one more zero, cut to fit.
DWORD copyList(const QStringList& items, char* buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    QByteArray all;
    for (const QString& s : items) {
        all += s.toUtf8();
        all += '\0';
    }
    // The one more byte is the closing zero: "Timeout" and "Retry" take 8 + 6 = 14 bytes, need a
    // buffer of 15 and answer 14.
    if (DWORD(all.size()) + 1 <= size) {
        std::memcpy(buffer, all.constData(), size_t(all.size()));
        buffer[all.size()] = '\0';
        if (all.isEmpty()) {
            buffer[1 < size ? 1 : 0] = '\0';
            return 0;
        }
        return DWORD(all.size());
    }
    // With size 8 the same list is stored as "Timeou" and two zeros, and the answer is 6.
    std::memcpy(buffer, all.constData(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

} // namespace

QString profileDirectory()
{
    QString home = qEnvironmentVariable("ORVEXA_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.local/share/orvexa");
    return home + QStringLiteral("/etc");
}

QString resolvePath(const QString& fileName)
{
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty())
        name = QStringLiteral("win.ini");
    // Backslashes are already slashes here. A relative path is taken from the current directory,
    // not from the profile folder.
    if (name.contains(QLatin1Char('/')))
        return QFileInfo(name).absoluteFilePath();
    const QDir dir(profileDirectory());
    if (!dir.exists(name)) {
        // Windows file names ignore case, and so do the names the programs ask for.
        const QStringList found = dir.entryList({name}, QDir::Files | QDir::Hidden, QDir::Name);
        // The filter above treats the name as a wildcard pattern, so the comparison keeps only
        // names that differ in case alone. Sorting by name makes the choice repeatable when
        // several do.
        for (const QString& f : found)
            if (f.compare(name, Qt::CaseInsensitive) == 0)
                return dir.filePath(f);
    }
    return dir.filePath(name);
}

QString getString(const QString& section, const QString& key, const QString& defaultValue,
                  const QString& fileName)
{
    // A key stored with an empty value returns that empty text, not the default.
    if (auto v = load(resolvePath(fileName)).value(section, key))
        return *v;
    QString def = defaultValue;
    while (!def.isEmpty() && def.back().isSpace())
        def.chop(1);
    return def;
}

int getInt(const QString& section, const QString& key, int defaultValue, const QString& fileName)
{
    const auto v = load(resolvePath(fileName)).value(section, key);
    if (!v)
        return defaultValue;
    const QString t = v->trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    long long n = 0;
    // The cap at each step keeps n * 10 + 9 far inside long long, however many digits follow.
    // "0x10" stops at the x and gives 0.
    for (; i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i)
        n = std::min<long long>(n * 10 + (t[i].unicode() - '0'), 0xFFFFFFFFll);
    return int(negative ? -n : n);
}

QStringList getSection(const QString& section, const QString& fileName)
{
    return load(resolvePath(fileName)).entries(section);
}

QStringList sectionNames(const QString& fileName)
{
    return load(resolvePath(fileName)).sectionNames();
}

QStringList keyNames(const QString& section, const QString& fileName)
{
    return load(resolvePath(fileName)).keyNames(section);
}

// The order of the checks matters: a null key must be handled before validKey, which would refuse
// it.
bool writeString(const QString& section, const QString& key, const QString& value, const QString& fileName)
{
    if (!validSection(section))
        return false;
    if (key.isNull())
        return deleteSection(section, fileName);
    if (!validKey(key))
        return false;
    if (value.isNull())
        return deleteKey(section, key, fileName);
    if (breaksLines(value))
        return false;
    return modify(fileName, [&](IniDocument& doc) { return doc.setValue(section, key, value); });
}

bool deleteKey(const QString& section, const QString& key, const QString& fileName)
{
    if (!validSection(section))
        return false;
    return modify(fileName, [&](IniDocument& doc) { return doc.removeKey(section, key); });
}

bool deleteSection(const QString& section, const QString& fileName)
{
    if (!validSection(section))
        return false;
    return modify(fileName, [&](IniDocument& doc) { return doc.removeSection(section); });
}

bool writeSection(const QString& section, const QStringList& entries, const QString& fileName)
{
    if (!validSection(section))
        return false;
    // All entries are checked before modify, so one bad entry leaves the file untouched.
    for (const QString& e : entries) {
        const QString t = e.trimmed();
        if (breaksLines(e) || t.startsWith(QLatin1Char('[')))
            return false;
    }
    return modify(fileName, [&](IniDocument& doc) {
        doc.replaceSection(section, entries);
        return true;
    });
}

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                              DWORD size, const char* fileName)
{
    if (!buffer || size == 0)
        return 0;
    const QString file = fromC(fileName);
    if (!section)
        return copyList(sectionNames(file), buffer, size);
    if (!key)
        return copyList(keyNames(fromC(section), file), buffer, size);
    const QByteArray v = getString(fromC(section), fromC(key), fromC(defaultValue), file).toUtf8();
    DWORD n = DWORD(v.size());
    // n is the first byte left out. For "a\xC3\xA9" and size 3, n starts at 2, where A9 continues
    // a character, and steps back to 1, where C3 begins one, so only "a" is stored.
    if (n > size - 1) {
        n = size - 1;
        // Never leave half a UTF-8 sequence at the end.
        while (n > 0 && (uchar(v[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(buffer, v.constData(), n);
    buffer[n] = '\0';
    return n;
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName)
{
    // A negative number wraps: -7 becomes 4294967289.
    return UINT(getInt(fromC(section), fromC(key), defaultValue, fromC(fileName)));
}

DWORD GetPrivateProfileSection(const char* section, char* buffer, DWORD size, const char* fileName)
{
    return copyList(getSection(fromC(section), fromC(fileName)), buffer, size);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName)
{
    return writeString(fromC(section), fromC(key), fromC(value), fromC(fileName)) ? TRUE : FALSE;
}

BOOL WritePrivateProfileSection(const char* section, const char* entries, const char* fileName)
{
    if (!entries)
        return FALSE;
    QStringList list;
    // The first empty text ends the list, so entries that start with a zero byte empty the
    // section.
    for (const char* p = entries; *p; p += std::strlen(p) + 1)
        list.append(QString::fromUtf8(p));
    return writeSection(fromC(section), list, fromC(fileName)) ? TRUE : FALSE;
}

} // namespace Platform::Profile
