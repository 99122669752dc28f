/*
 * Keeps a hive as a text file with a cached tree, which is parsed again only when the file's
 * identity, size or time differs from the cached one. A write outside a batch locks the file,
 * refreshes the tree, runs the callback and saves to a temporary file that is renamed over the
 * hive. Inside a batch the callbacks change the cached tree and are queued; the outermost commit
 * saves each joined store and replays the queue first if the file has changed since. HiveFile
 * takes its own mutex before the file lock, and new code must keep that order.
 */
#include "Platform/Registry/HiveStore.h"
#include "Platform/CodePage/CodePage.h"
#include "Platform/Registry/Batch.h"
#include "Platform/Registry/MachineHive.h"
#include "Platform/Registry/Policy.h"
#include "Platform/Registry/RegText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Platform::Registry {

namespace {

long long mtimeNs(const struct stat& st)
{
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

LONG errnoToResult(int e)
{
    // Errors without a case of their own, such as a full disk (ENOSPC), end as ERROR_CANTWRITE.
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
        // write() may accept less than asked: of 10 bytes it may take 4, and the next round sends
        // the other 6. On failure errno is left as it is for save() to translate.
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

mode_t fileMode(HiveOwner owner)
{
    switch (owner) {
    case HiveOwner::User:
        return 0600;
    case HiveOwner::Machine:
        return 0644;
    case HiveOwner::Shared:
        return 0664;
    }
    return 0600;
}

mode_t folderMode(HiveOwner owner)
{
    switch (owner) {
    case HiveOwner::User:
        return 0700;
    case HiveOwner::Machine:
        return 0755;
    case HiveOwner::Shared:
        return 02775; // new files take the folder's group
    }
    return 0700;
}

} // namespace

HiveLock::HiveLock(const QString& hiveFile, HiveOwner owner)
{
    // The lock is a file of its own because save() renames a new file over the hive: a lock on the
    // hive itself would stay with the replaced inode, while another process locked the new one.
    const QByteArray name = QFile::encodeName(hiveFile + QStringLiteral(".lock"));
    m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, fileMode(owner));
    if (m_fd >= 0) {
        // What the umask took away from a shared lock file, its group needs.
        struct stat st {};
        // A umask of 022 turns 0664 into 0644 when the file is created. Only its owner corrects
        // this, since other group members may not change its mode.
        if (::fstat(m_fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 0777) != fileMode(owner))
            ::fchmod(m_fd, fileMode(owner));
    } else if (errno == EACCES) {
        // A lock file that this user may only read still locks; the save then tells whether
        // the hive may be written.
        m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (m_fd < 0) {
        m_error = errnoToResult(errno);
        return;
    }
    // Waits without a time limit until the other holder lets go; a signal only restarts the wait.
    while (::flock(m_fd, LOCK_EX) < 0) {
        if (errno != EINTR) {
            m_error = ERROR_CANTWRITE;
            return;
        }
    }
}

HiveLock::~HiveLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing releases the lock
}

// ---- batches --------------------------------------------------------------------------------

namespace {

// The batch scopes of the process and the stores they changed.
struct BatchState {
    // Guards the fields below. commit() takes the list out and releases the mutex before it calls
    // the stores, so slow file work does not hold up joinBatch().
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

} // namespace

bool HiveStore::joinBatch()
{
    BatchState& b = batchState();
    std::lock_guard lock(b.mutex);
    // The depth belongs to the process, not to a thread: while one thread has a batch open, writes
    // from other threads join it too.
    if (b.depth == 0)
        return false;
    // The shared pointer keeps the store alive until the batch ends, even if resetCache() drops it
    // from the table. A store that writes ten values is listed once and so saved once.
    auto self = shared_from_this();
    if (std::find(b.joined.begin(), b.joined.end(), self) == b.joined.end())
        b.joined.push_back(self);
    return true;
}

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

// Marks the whole batch, not just this scope: if an inner scope abandons and the outer one then
// commits, nothing is written and that commit still answers ERROR_SUCCESS.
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
    // Cleared before the depth is counted down, so that a destructor running after an explicit
    // commit() does not count the same scope twice.
    m_open = false;
    std::vector<std::shared_ptr<HiveStore>> stores;
    bool abandoned = false;
    {
        BatchState& b = batchState();
        std::lock_guard lock(b.mutex);
        if (--b.depth > 0)
            return ERROR_SUCCESS; // the outermost scope writes
        stores.swap(b.joined);
        // The flag is reset together with the list, or the next batch would be dropped as well.
        abandoned = std::exchange(b.abandoned, false);
    }
    if (abandoned) {
        for (const auto& store : stores)
            store->discardBatch();
        return ERROR_SUCCESS;
    }
    LONG result = ERROR_SUCCESS;
    // A failing store does not stop the others: each hive is replaced on its own, so with two
    // stores the second is still written when the first fails, and the first error is the answer.
    for (const auto& store : stores) {
        const LONG r = store->commitBatch();
        if (r != ERROR_SUCCESS)
            reportRefusedWrite(store->hive(), QString(), r);
        if (r != ERROR_SUCCESS && result == ERROR_SUCCESS)
            result = r;
    }
    return result;
}

// ---- HiveFile -------------------------------------------------------------------------------

HiveFile::HiveFile(Hive hive, QString fileName, HiveOwner owner)
    : HiveStore(hive), m_fileName(std::move(fileName)), m_owner(owner)
{
}

HiveFile::~HiveFile()
{
    forget();
}

// Leaves no tree behind, so refresh() must succeed before root() is used again. The generation
// moves on so that anything derived from the old tree can be told to be out of date.
void HiveFile::forget()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_valid = false;
    m_root.reset();
    ++m_generation;
}

// The hive's folder, created with the owner's permissions when missing: a user's hives hold
// settings such as passwords; the shared folder's files take its group.
bool HiveFile::ensureFolder() const
{
    const QString dir = QFileInfo(m_fileName).absolutePath();
    if (QFileInfo(dir).isDir())
        return true;
    // Only the last folder gets the owner's mode below; missing parents are created with the
    // default permissions.
    if (!QDir().mkpath(QFileInfo(dir).absolutePath()))
        return false;
    const QByteArray native = QFile::encodeName(dir);
    // EEXIST means that another process created the folder since the check above, which serves as
    // well.
    if (::mkdir(native.constData(), folderMode(m_owner)) != 0)
        return errno == EEXIST;
    ::chmod(native.constData(), folderMode(m_owner)); // beyond the umask, and the set-group-id bit
    if (m_owner == HiveOwner::Shared)
        if (const struct group* g = ::getgrnam(kMachineGroup))
            if (::chown(native.constData(), uid_t(-1), g->gr_gid) != 0)
                qWarning("registry: %s could not be given to the group %s", native.constData(),
                         kMachineGroup);
    return true;
}

LONG HiveFile::refresh()
{
    if (m_batched && m_valid)
        return ERROR_SUCCESS; // the batch's own view, until it is written
    struct stat st {};
    const QByteArray path = QFile::encodeName(m_fileName);
    // A missing file is an empty hive, not an error: callers get a root without keys, and the
    // first save creates the file. While it stays missing, the cached empty tree is kept.
    if (::stat(path.constData(), &st) < 0) {
        if (errno != ENOENT)
            return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_CANTREAD;
        if (m_valid && m_id.missing)
            return ERROR_SUCCESS;
        forget();
        m_root = std::make_unique<KeyNode>();
        m_root->name = hiveName(hive());
        m_id = Identity{true};
        m_valid = true;
        return ERROR_SUCCESS;
    }
    // A save by another process brings a new inode, so it is noticed even when size and time
    // happen to match. This relies on m_fd holding the old inode, whose number could otherwise be
    // given to the new file.
    if (m_valid && !m_id.missing && st.st_dev == m_id.dev && st.st_ino == m_id.ino &&
        st.st_size == m_id.size && mtimeNs(st) == m_id.mtimeNs)
        return ERROR_SUCCESS;

    forget();
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_CANTREAD;
    // Taken from the open descriptor, since the file may have been replaced after the stat()
    // above; the identity kept must be that of the contents read.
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
    // The cache stays invalid and write() returns this error before it saves, so a damaged hive is
    // not overwritten with a partial tree. The descriptor is closed here because adopt() has not
    // taken it over.
    if (!parsed.ok) {
        ::close(fd);
        qWarning("registry: %s is damaged (line %d: %s)", path.constData(), parsed.errorLine,
                 qPrintable(parsed.error));
        return ERROR_BADDB;
    }
    m_root = std::make_unique<KeyNode>();
    m_root->name = hiveName(hive());
    applyRegOperations(*m_root, parsed.operations, hive());
    adopt(fd, fst);
    m_valid = true;
    return ERROR_SUCCESS;
}

// The hive file now cached: kept open, and known by its identity, size and time.
void HiveFile::adopt(int fd, const struct stat& st)
{
    if (m_fd >= 0 && m_fd != fd)
        ::close(m_fd);
    m_fd = fd;
    m_id = Identity{false, st.st_dev, st.st_ino, st.st_size, mtimeNs(st)};
    // A reload counts twice, in forget() and here; compare generations for being different, not
    // for a step of one.
    ++m_generation;
}

// Temporary files of writers that were killed before they renamed them. Called under the hive's
// file lock, which every writer holds while its temporary file exists.
void HiveFile::removeStaleTemporaries()
{
    const QFileInfo hive(m_fileName);
    QDir dir = hive.absoluteDir();
    const QStringList stale = dir.entryList({hive.fileName() + QStringLiteral(".tmp-*")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : stale)
        ::unlink(QFile::encodeName(dir.filePath(name)).constData());
}

LONG HiveFile::save()
{
    removeStaleTemporaries();
    // A name of its own for every attempt, owner-only until it has its contents.
    QByteArray tmp = QFile::encodeName(m_fileName) + ".tmp-XXXXXX";
    // The temporary file lies beside the hive because rename() replaces atomically only within one
    // file system. mkostemp() writes the final name into tmp, which the later unlink() and
    // rename() use.
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0)
        return errnoToResult(errno);
    // The result is worked out from errno before the call, as close() and unlink() may change
    // errno.
    auto fail = [&](LONG r) {
        ::close(fd);
        ::unlink(tmp.constData());
        return r;
    };
    RegTextWriter writer([fd](const char* data, qsizetype size) { return writeAll(fd, data, size); });
    writer.header();
    writer.key(*m_root, hiveName(hive()));
    if (LONG r = writer.finish(); r != ERROR_SUCCESS)
        return fail(r == ERROR_CANTWRITE ? errnoToResult(errno) : r);
    // The contents must be on disk before the rename; otherwise a power loss could leave the
    // hive's name on an empty or partial file.
    if (::fdatasync(fd) < 0)
        return fail(errnoToResult(errno));
    // mkostemp() creates the file as 0600, which already suits a user's hive. The others are
    // opened up before the rename, so that no reader meets a hive it may not read.
    if (m_owner != HiveOwner::User && ::fchmod(fd, fileMode(m_owner)) < 0)
        return fail(errnoToResult(errno));
    if (::rename(tmp.constData(), QFile::encodeName(m_fileName).constData()) < 0)
        return fail(errnoToResult(errno));
    // The same descriptor now belongs to the hive file. Adopting it makes the next refresh()
    // recognise our own save and keep the tree instead of parsing it again.
    struct stat st {};
    ::fstat(fd, &st);
    adopt(fd, st);
    return ERROR_SUCCESS;
}

LONG HiveFile::saveTree(std::unique_ptr<KeyNode> tree)
{
    // The file is not refreshed first: tree replaces its whole contents, so a caller that wants to
    // keep what another process wrote must have started from a fresh tree.
    m_root = std::move(tree);
    m_root->name = hiveName(hive());
    if (LONG s = save(); s != ERROR_SUCCESS) {
        forget(); // drop what did not reach the disk
        return s;
    }
    return ERROR_SUCCESS;
}

LONG HiveFile::read(const ReadFn& fn)
{
    std::lock_guard lock(m_mutex);
    if (LONG r = refresh(); r != ERROR_SUCCESS)
        return r;
    // fn runs with the mutex held. Node pointers must not be kept beyond the call, as a later
    // refresh may replace the whole tree.
    return fn(*m_root);
}

LONG HiveFile::write(WriteFn fn)
{
    if (joinBatch()) {
        std::lock_guard lock(m_mutex);
        if (!m_batched) {
            if (LONG r = refresh(); r != ERROR_SUCCESS)
                return r;
            // Recorded at the batch's first write only. Later writes work on the changed tree, and
            // commitBatch() compares the file with this identity to see whether another process
            // wrote it.
            m_batchBase = m_id;
            m_batched = true;
        }
        bool changed = false;
        const LONG r = fn(*m_root, changed);
        // Calls that change nothing are not queued. The folder and the file lock are left to the
        // commit, so a hive that may not be written is reported there and not here.
        if (changed) {
            m_pending.push_back(std::move(fn));
            ++m_generation;
        }
        return r;
    }
    std::lock_guard lock(m_mutex);
    if (!ensureFolder())
        return ERROR_ACCESS_DENIED;
    HiveLock fileLock(m_fileName, m_owner);
    if (fileLock.error() != ERROR_SUCCESS)
        return fileLock.error();
    // Must come after the file lock: if another process has just added a value, this reads it
    // before fn runs, and the save keeps both changes.
    if (LONG r = refresh(); r != ERROR_SUCCESS)
        return r;
    bool changed = false;
    LONG r = fn(*m_root, changed);
    // The change counts, not fn's result: a function that fails after changing something is still
    // saved, and its error is answered unless the save fails too.
    if (changed) {
        if (LONG s = save(); s != ERROR_SUCCESS) {
            forget(); // drop the change that did not reach the disk
            return s;
        }
    }
    return r;
}

// A stat() failure other than a missing file counts as a difference, which sends commitBatch() to
// refresh() for the proper error.
bool HiveFile::fileIs(const Identity& id) const
{
    struct stat st {};
    if (::stat(QFile::encodeName(m_fileName).constData(), &st) < 0)
        return errno == ENOENT && id.missing;
    return !id.missing && st.st_dev == id.dev && st.st_ino == id.ino && st.st_size == id.size &&
           mtimeNs(st) == id.mtimeNs;
}

LONG HiveFile::commitBatch()
{
    std::lock_guard lock(m_mutex);
    if (!m_batched)
        return ERROR_SUCCESS;
    // The batch state is cleared before anything can fail, so every way out leaves the store ready
    // for ordinary access.
    m_batched = false;
    const std::vector<WriteFn> pending = std::move(m_pending);
    m_pending.clear();
    if (pending.empty())
        return ERROR_SUCCESS;
    auto fail = [this](LONG r) {
        forget(); // the batch's changes are dropped; the next access reads the file again
        return r;
    };
    if (!ensureFolder())
        return fail(ERROR_ACCESS_DENIED);
    HiveLock fileLock(m_fileName, m_owner);
    if (fileLock.error() != ERROR_SUCCESS)
        return fail(fileLock.error());
    if (!fileIs(m_batchBase)) {
        // Another process wrote the hive meanwhile: the batch's changes go onto its version.
        forget();
        if (LONG r = refresh(); r != ERROR_SUCCESS)
            return fail(r);
        // Replayed in the order of the calls: if the batch set A and another process set B, both
        // are saved; if both set A, the batch wins. The results were already answered by write()
        // and are ignored here.
        for (const WriteFn& fn : pending) {
            bool changed = false;
            fn(*m_root, changed);
        }
    }
    if (LONG s = save(); s != ERROR_SUCCESS)
        return fail(s);
    return ERROR_SUCCESS;
}

void HiveFile::discardBatch()
{
    std::lock_guard lock(m_mutex);
    if (!m_batched)
        return;
    m_batched = false;
    m_pending.clear();
    // The cached tree holds the dropped changes, so it has to go as well.
    forget();
}

// ---- the hives of the process -----------------------------------------------------------------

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
    // Stores are found by file path, not by hive, so a changed registry folder variable leads to a
    // new store instead of the one for the old folder.
    const QString name = hiveFileName(hive);
    std::lock_guard lock(storesMutex());
    auto userHive = [] {
        auto& user = stores()[hiveFileName(Hive::CurrentUser)];
        if (!user)
            user = std::make_shared<HiveFile>(Hive::CurrentUser, hiveFileName(Hive::CurrentUser),
                                              HiveOwner::User);
        return std::static_pointer_cast<HiveFile>(user);
    };
    // The reference stays good while userHive() adds its own entry, because inserting into a
    // std::map does not move the others. userHive() relies on the mutex already being held here.
    auto& slot = stores()[name];
    if (!slot) {
        switch (hive) {
        case Hive::LocalMachine:
            // The account's own machine settings go through the same object as its hive.
            slot = std::make_shared<MachineHive>(
                std::make_shared<HiveFile>(hive, name, HiveOwner::Machine),
                std::make_shared<HiveFile>(hive, sharedHiveFileName(), HiveOwner::Shared), userHive());
            break;
        case Hive::ClassesRoot:
            slot = std::make_shared<HiveFile>(hive, name, HiveOwner::Machine);
            break;
        case Hive::CurrentUser:
        case Hive::Users:
            slot = std::make_shared<HiveFile>(hive, name, HiveOwner::User);
            break;
        }
    }
    return slot;
}

// Drops only the table's references: a store still held by a caller or an open batch lives on,
// beside the new one that the next hiveStore() creates.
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

QString machineRegistryDirectory()
{
    const QString env = qEnvironmentVariable("ORVEXA_MACHINE_REGISTRY");
    if (!env.isEmpty())
        return env;
    return QStringLiteral("/etc/orvexa/registry");
}

QString hiveFileName(Hive hive)
{
    const bool machine = hive == Hive::LocalMachine || hive == Hive::ClassesRoot;
    return (machine ? machineRegistryDirectory() : registryDirectory()) + QLatin1Char('/') + hiveName(hive) +
           QStringLiteral(".reg");
}

// A folder of its own lets ensureFolder() give it the group's permissions without opening the
// administrator's folder, since replacing a file by rename needs write access to its folder.
QString sharedHiveFileName()
{
    return machineRegistryDirectory() + QStringLiteral("/shared/") + hiveName(Hive::LocalMachine) +
           QStringLiteral(".reg");
}

} // namespace Platform::Registry
