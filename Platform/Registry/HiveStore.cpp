#include "Platform/Registry/HiveStore.h"
#include "Platform/Registry/RegText.h"
#include "Platform/CodePage/CodePage.h"
#include "Platform/Registry/Batch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <utility>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::Registry {

namespace {

long long mtimeNs(const struct stat& st)
{
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

LONG errnoToResult(int e)
{
    switch (e) {
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_CANTWRITE;
    }
}

bool writeAll(int fd, const char* p, qsizetype left)
{
    while (left > 0) {
        ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

class FileLock {
public:
    explicit FileLock(const QString& name)
    {
        m_fd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = errnoToResult(errno);
            return;
        }
        while (::flock(m_fd, LOCK_EX) < 0) {
            if (errno != EINTR) {
                m_error = ERROR_CANTWRITE;
                return;
            }
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // closing releases the lock
    }
    LONG error() const { return m_error; }

private:
    int m_fd = -1;
    LONG m_error = ERROR_SUCCESS;
};

// The hive folder, created owner-only when missing: the hives hold settings such as passwords.
bool ensureDirectory(const QString& dir)
{
    if (QFileInfo(dir).isDir())
        return true;
    if (!QDir().mkpath(QFileInfo(dir).absolutePath()))
        return false;
    return ::mkdir(QFile::encodeName(dir).constData(), 0700) == 0 || errno == EEXIST;
}

} // namespace

HiveStore::HiveStore(Hive hive, QString fileName) : m_hive(hive), m_fileName(std::move(fileName)) {}

HiveStore::~HiveStore()
{
    forget();
}

void HiveStore::forget()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_valid = false;
    m_root.reset();
}

LONG HiveStore::refresh()
{
    if (m_batched && m_valid)
        return ERROR_SUCCESS; // the batch's own view, until it is written
    struct stat st {};
    const QByteArray path = QFile::encodeName(m_fileName);
    if (::stat(path.constData(), &st) < 0) {
        if (errno != ENOENT)
            return ERROR_CANTREAD;
        if (m_valid && m_missing)
            return ERROR_SUCCESS;
        forget();
        m_root = std::make_unique<KeyNode>();
        m_root->name = hiveName(m_hive);
        m_missing = true;
        m_valid = true;
        return ERROR_SUCCESS;
    }
    if (m_valid && !m_missing && st.st_dev == m_dev && st.st_ino == m_ino && st.st_size == m_size &&
        mtimeNs(st) == m_mtimeNs)
        return ERROR_SUCCESS;

    forget();
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_CANTREAD;
    struct stat fst {};
    ::fstat(fd, &fst);
    QByteArray text;
    text.resize(qsizetype(fst.st_size));
    qsizetype got = 0;
    while (got < text.size()) {
        ssize_t n = ::read(fd, text.data() + got, size_t(text.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    text.truncate(got);
    RegParseResult parsed = parseRegText(text, Platform::legacyCodePage());
    if (!parsed.ok) {
        ::close(fd);
        qWarning("registry: %s is damaged (line %d: %s)", path.constData(), parsed.errorLine,
                 qPrintable(parsed.error));
        return ERROR_BADDB;
    }
    m_root = std::make_unique<KeyNode>();
    m_root->name = hiveName(m_hive);
    applyRegOperations(*m_root, parsed.operations, m_hive);
    adopt(fd, fst);
    m_valid = true;
    return ERROR_SUCCESS;
}

// The hive file now cached: kept open, and known by its identity, size and time.
void HiveStore::adopt(int fd, const struct stat& st)
{
    if (m_fd >= 0 && m_fd != fd)
        ::close(m_fd);
    m_fd = fd;
    m_dev = st.st_dev;
    m_ino = st.st_ino;
    m_size = st.st_size;
    m_mtimeNs = mtimeNs(st);
    m_missing = false;
}

// Temporary files of writers that were killed before they renamed them. Called under the hive's
// file lock, which every writer holds while its temporary file exists.
void HiveStore::removeStaleTemporaries()
{
    const QFileInfo hive(m_fileName);
    QDir dir = hive.absoluteDir();
    const QStringList stale =
        dir.entryList({hive.fileName() + QStringLiteral(".tmp-*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : stale)
        ::unlink(QFile::encodeName(dir.filePath(name)).constData());
}

LONG HiveStore::save()
{
    removeStaleTemporaries();
    // A name of its own for every attempt, owner-only from the start.
    QByteArray tmp = QFile::encodeName(m_fileName) + ".tmp-XXXXXX";
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0)
        return errnoToResult(errno);
    auto fail = [&](LONG r) {
        ::close(fd);
        ::unlink(tmp.constData());
        return r;
    };
    RegTextWriter writer([fd](const char* data, qsizetype size) { return writeAll(fd, data, size); });
    writer.header();
    writer.key(*m_root, hiveName(m_hive));
    if (LONG r = writer.finish(); r != ERROR_SUCCESS)
        return fail(r == ERROR_CANTWRITE ? errnoToResult(errno) : r);
    if (::fdatasync(fd) < 0)
        return fail(errnoToResult(errno));
    if (::rename(tmp.constData(), QFile::encodeName(m_fileName).constData()) < 0)
        return fail(errnoToResult(errno));
    struct stat st {};
    ::fstat(fd, &st);
    adopt(fd, st);
    return ERROR_SUCCESS;
}

LONG HiveStore::read(const std::function<LONG(KeyNode&)>& fn)
{
    std::lock_guard lock(m_mutex);
    if (LONG r = refresh(); r != ERROR_SUCCESS)
        return r;
    return fn(*m_root);
}

namespace {

// The batch scopes of the process and the hives they changed.
struct BatchState {
    std::mutex mutex;
    int depth = 0;
    bool abandoned = false;
    std::vector<std::shared_ptr<HiveStore>> joined;
};

BatchState& batchState()
{
    static BatchState state;
    return state;
}

// True when a batch is open; the store then takes part in it.
bool joinBatch(const std::shared_ptr<HiveStore>& store)
{
    BatchState& b = batchState();
    std::lock_guard lock(b.mutex);
    if (b.depth == 0)
        return false;
    if (std::find(b.joined.begin(), b.joined.end(), store) == b.joined.end())
        b.joined.push_back(store);
    return true;
}

} // namespace

LONG HiveStore::write(WriteFn fn)
{
    if (joinBatch(shared_from_this())) {
        std::lock_guard lock(m_mutex);
        if (!m_batched) {
            if (LONG r = refresh(); r != ERROR_SUCCESS)
                return r;
            m_batchBase = {m_missing, m_dev, m_ino, m_size, m_mtimeNs};
            m_batched = true;
        }
        bool changed = false;
        const LONG r = fn(*m_root, changed);
        if (changed)
            m_pending.push_back(std::move(fn));
        return r;
    }
    std::lock_guard lock(m_mutex);
    if (!ensureDirectory(QFileInfo(m_fileName).absolutePath()))
        return ERROR_ACCESS_DENIED;
    FileLock fileLock(m_fileName + QStringLiteral(".lock"));
    if (fileLock.error() != ERROR_SUCCESS)
        return fileLock.error();
    if (LONG r = refresh(); r != ERROR_SUCCESS)
        return r;
    bool changed = false;
    LONG r = fn(*m_root, changed);
    if (changed) {
        if (LONG s = save(); s != ERROR_SUCCESS) {
            forget(); // drop the change that did not reach the disk
            return s;
        }
    }
    return r;
}

bool HiveStore::fileIs(const Identity& id) const
{
    struct stat st {};
    if (::stat(QFile::encodeName(m_fileName).constData(), &st) < 0)
        return errno == ENOENT && id.missing;
    return !id.missing && st.st_dev == id.dev && st.st_ino == id.ino && st.st_size == id.size &&
           mtimeNs(st) == id.mtimeNs;
}

LONG HiveStore::commitBatch()
{
    std::lock_guard lock(m_mutex);
    if (!m_batched)
        return ERROR_SUCCESS;
    m_batched = false;
    const std::vector<WriteFn> pending = std::move(m_pending);
    m_pending.clear();
    if (pending.empty())
        return ERROR_SUCCESS;
    auto fail = [this](LONG r) {
        forget(); // the batch's changes are dropped; the next access reads the file again
        return r;
    };
    if (!ensureDirectory(QFileInfo(m_fileName).absolutePath()))
        return fail(ERROR_ACCESS_DENIED);
    FileLock fileLock(m_fileName + QStringLiteral(".lock"));
    if (fileLock.error() != ERROR_SUCCESS)
        return fail(fileLock.error());
    if (!fileIs(m_batchBase)) {
        // Another process wrote the hive meanwhile: the batch's changes go onto its version.
        forget();
        if (LONG r = refresh(); r != ERROR_SUCCESS)
            return fail(r);
        for (const WriteFn& fn : pending) {
            bool changed = false;
            fn(*m_root, changed);
        }
    }
    if (LONG s = save(); s != ERROR_SUCCESS)
        return fail(s);
    return ERROR_SUCCESS;
}

// ---- Batch ----------------------------------------------------------------------------------

Batch::Batch()
{
    BatchState& b = batchState();
    std::lock_guard lock(b.mutex);
    ++b.depth;
}

Batch::~Batch()
{
    if (m_open) {
        if (LONG r = commit(); r != ERROR_SUCCESS)
            qWarning("registry: a batch of changes could not be written (error %ld)", long(r));
    }
}

void HiveStore::discardBatch()
{
    std::lock_guard lock(m_mutex);
    if (!m_batched)
        return;
    m_batched = false;
    m_pending.clear();
    forget();
}

void Batch::abandon()
{
    if (!m_open)
        return;
    {
        BatchState& b = batchState();
        std::lock_guard lock(b.mutex);
        b.abandoned = true;
    }
    commit();
}

LONG Batch::commit()
{
    if (!m_open)
        return ERROR_SUCCESS;
    m_open = false;
    std::vector<std::shared_ptr<HiveStore>> stores;
    bool abandoned = false;
    {
        BatchState& b = batchState();
        std::lock_guard lock(b.mutex);
        if (--b.depth > 0)
            return ERROR_SUCCESS; // the outermost scope writes
        stores.swap(b.joined);
        abandoned = std::exchange(b.abandoned, false);
    }
    if (abandoned) {
        for (const auto& store : stores)
            store->discardBatch();
        return ERROR_SUCCESS;
    }
    LONG result = ERROR_SUCCESS;
    for (const auto& store : stores)
        if (LONG r = store->commitBatch(); r != ERROR_SUCCESS && result == ERROR_SUCCESS)
            result = r;
    return result;
}

std::shared_ptr<HiveStore> hiveStore(Hive hive);

namespace {
std::mutex& storesMutex()
{
    static std::mutex m;
    return m;
}
std::map<QString, std::shared_ptr<HiveStore>>& stores()
{
    static std::map<QString, std::shared_ptr<HiveStore>> s;
    return s;
}
} // namespace

std::shared_ptr<HiveStore> hiveStore(Hive hive)
{
    const QString name = hiveFileName(hive);
    std::lock_guard lock(storesMutex());
    auto& slot = stores()[name];
    if (!slot)
        slot = std::make_shared<HiveStore>(hive, name);
    return slot;
}

void resetCache()
{
    std::lock_guard lock(storesMutex());
    stores().clear();
}

QString registryDirectory()
{
    const QString env = qEnvironmentVariable("ORVEXA_REGISTRY");
    if (!env.isEmpty())
        return env;
    return QDir::homePath() + QStringLiteral("/.config/orvexa/registry");
}

QString hiveFileName(Hive hive)
{
    return registryDirectory() + QLatin1Char('/') + hiveName(hive) + QStringLiteral(".reg");
}

} // namespace Platform::Registry
