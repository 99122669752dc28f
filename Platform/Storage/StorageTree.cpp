/*
 * Keeps a compound file as a tree of shared nodes, loads it from a file, lock bytes or nothing,
 * and writes it back whole. Loading checks the image first, then builds nodes whose streams read
 * their bytes on demand through one shared source image. The first write to a stream gives its
 * node contents of its own, in memory or, above a size threshold, in a temporary spill file;
 * copies share contents until then. A commit to a file builds a complete new file and renames it
 * over the old one, and the document holds an exclusive lock on whichever file is at its path.
 * Closing or reloading a document flags the old nodes as removed.
 */
#include "Platform/Storage/StorageTree.h"
#include "Platform/Base/UserData.h"
#include "Platform/Storage/CompoundFileCheck.h"
#include "Platform/Storage/OpenProblem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtEndian>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace Platform::Storage::detail {

Q_LOGGING_CATEGORY(storageLogCategory, "orvexa.storage")

const QLoggingCategory& storageLog()
{
    return storageLogCategory();
}

namespace {
// One value per thread, so a failed open on one thread does not replace the text another thread is
// about to read. A successful load does not clear it.
thread_local QString t_lastOpenProblem;
}

void setLastOpenProblem(const QString& problem)
{
    t_lastOpenProblem = problem;
}

QString lastOpenProblem()
{
    return t_lastOpenProblem;
}

namespace {

// Codes without a case, including 0, give the fallback, so a caller may pass an error that was
// never set. Pass errno straight after the failing call, before another call can overwrite it.
HRESULT hrFromErrno(int err, HRESULT fallback)
{
    switch (err) {
    case ENOENT:
        return STG_E_FILENOTFOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
        return STG_E_PATHNOTFOUND;
    case EACCES:
    case EPERM:
        return STG_E_ACCESSDENIED;
    case EROFS:
        return STG_E_DISKISWRITEPROTECTED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return STG_E_MEDIUMFULL;
    case ENOMEM:
        return STG_E_INSUFFICIENTMEMORY;
    case EMFILE:
    case ENFILE:
        return STG_E_TOOMANYOPENFILES;
    default:
        return fallback;
    }
}

} // namespace

// The bytes of a file or of memory that a tree was read from, with the tables that locate the
// streams' contents in them.
class SourceImage {
public:
    // Each stream's source holds a shared pointer to this image, so the file or memory stays open
    // until the last node that still reads from it is gone or has been given contents of its own.
    std::unique_ptr<ByteSource> bytes;
    // The first two map a sector to the next one of its chain. The third lists, in order, the
    // ordinary sectors that together form the area holding all small streams.
    std::vector<quint32> fat, miniFat, miniStreamSectors;
};

// The start is an index into miniFat or fat depending on the size alone, so the two values must
// come from the same directory entry.
SourceStream::SourceStream(std::shared_ptr<SourceImage> image, quint32 start, quint64 size)
    : m_image(std::move(image)), m_start(start), m_size(size)
{
}

SourceStream::~SourceStream() = default;

// A stream of exactly the cutoff size counts as large. This choice picks both the table and the
// sector size, so loadChain and read must make it in the same way.
bool SourceStream::small() const
{
    return m_size < kMiniStreamCutoff;
}

// The chain was checked when the file was opened; it is followed again with every bound kept.
bool SourceStream::loadChain()
{
    const std::vector<quint32>& table = small() ? m_image->miniFat : m_image->fat;
    const quint64 unit = small() ? kMiniSectorSize : kSectorSize;
    // Rounds up: with 64-byte mini sectors, a 100-byte stream needs (100 + 63) / 64 = 2 entries.
    const quint64 count = (m_size + unit - 1) / unit;
    std::vector<quint32> chain;
    chain.reserve(size_t(count));
    // The count ends the walk, not an end marker, so a looping chain cannot run on. The entry
    // after the last needed sector is fetched but never tested or used.
    for (quint32 s = m_start; chain.size() < count; s = table[s]) {
        if (s >= table.size())
            return false;
        chain.push_back(s);
    }
    m_chain = std::move(chain);
    return true;
}

HRESULT SourceStream::read(quint64 offset, char* buffer, quint64 count)
{
    if (count == 0)
        return S_OK;
    // Written as a subtraction so that a huge count cannot wrap round. A read past the end fails
    // as a whole rather than being shortened.
    if (offset > m_size || count > m_size - offset)
        return STG_E_READFAULT;
    std::lock_guard g(m_mutex);
    // The chain is followed once, on the first read that wants bytes. An empty chain can only mean
    // "not loaded yet", since a read that gets here has a size above zero. The mutex covers this
    // filling as well as the reading.
    if (m_chain.empty() && !loadChain())
        return STG_E_READFAULT;
    ByteSource& file = *m_image->bytes;
    if (small()) {
        const std::vector<quint32>& area = m_image->miniStreamSectors;
        while (count > 0) {
            const quint64 within = offset % kMiniSectorSize;
            const quint64 n = std::min<quint64>(count, kMiniSectorSize - within);
            // Two steps lead to the bytes: the mini sector gives a position in the small-stream
            // area, and that position gives an ordinary sector. With 64-byte mini sectors and
            // 512-byte sectors, offset 70 in a chain whose second entry is 9 gives 9 * 64 + 6 =
            // 582, which is byte 70 of the area's second sector.
            const quint64 at = quint64(m_chain[size_t(offset / kMiniSectorSize)]) * kMiniSectorSize + within;
            const size_t areaSector = size_t(at / kSectorSize);
            if (areaSector >= area.size() ||
                !file.readAt(sectorOffset(area[areaSector]) + qint64(at % kSectorSize), buffer, qint64(n)))
                return STG_E_READFAULT;
            buffer += n;
            offset += n;
            count -= n;
        }
        return S_OK;
    }
    while (count > 0) {
        // A run of neighbouring sectors is read at once.
        const size_t first = size_t(offset / kSectorSize);
        const quint64 within = offset % kSectorSize;
        size_t last = first;
        // The run grows while the chain stays consecutive and bytes are still wanted. With
        // 512-byte sectors, a chain 10, 11, 12, 40 and a read of 1500 bytes at offset 100, the
        // first pass takes sectors 10 to 12 and 3 * 512 - 100 = 1436 bytes; the second takes the
        // other 64 from sector 40.
        while (last + 1 < m_chain.size() && m_chain[last + 1] == m_chain[last] + 1 &&
               quint64(last + 1 - first) * kSectorSize < within + count)
            ++last;
        const quint64 n = std::min<quint64>(count, quint64(last + 1 - first) * kSectorSize - within);
        if (!file.readAt(sectorOffset(m_chain[first]) + qint64(within), buffer, qint64(n)))
            return STG_E_READFAULT;
        buffer += n;
        offset += n;
        count -= n;
    }
    return S_OK;
}

// ---- Spill files ---------------------------------------------------------------------------------

std::shared_ptr<SpillFile> SpillFile::create()
{
    const QByteArray dir = QFile::encodeName(QDir::tempPath());
    // A file opened with O_TMPFILE has no name but can be given one later, which lets a commit
    // turn it into the new file. The fallback for file systems without it unlinks its name at
    // once; such a file cannot be named again, hence linkable is false.
    int fd = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    const bool linkable = fd >= 0;
    if (fd < 0) {
        QByteArray tmpl = dir + "/orvexa-stream-XXXXXX";
        fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(tmpl.constData());
    }
    if (fd < 0)
        return nullptr;
    std::shared_ptr<SpillFile> f(new SpillFile);
    f->m_fd = fd;
    f->m_linkable = linkable;
    return f;
}

SpillFile::~SpillFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Stream offsets are shifted by kHeaderRoom here, in write and in truncate alike. The room in
// front stays free for what a commit must put before the stream when this file becomes the
// compound file.
HRESULT SpillFile::read(quint64 offset, char* buffer, quint64 count) const
{
    while (count > 0) {
        const ssize_t n =
            ::pread(m_fd, buffer, size_t(std::min<quint64>(count, 1u << 30)), off_t(kHeaderRoom + offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return STG_E_READFAULT;
        if (n == 0) { // a hole at the end: zeros
            std::memset(buffer, 0, size_t(count));
            return S_OK;
        }
        buffer += n;
        offset += quint64(n);
        count -= quint64(n);
    }
    return S_OK;
}

HRESULT SpillFile::write(quint64 offset, const char* buffer, quint64 count)
{
    while (count > 0) {
        const ssize_t n =
            ::pwrite(m_fd, buffer, size_t(std::min<quint64>(count, 1u << 30)), off_t(kHeaderRoom + offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return hrFromErrno(errno, STG_E_WRITEFAULT);
        buffer += n;
        offset += quint64(n);
        count -= quint64(n);
    }
    return S_OK;
}

HRESULT SpillFile::truncate(quint64 size)
{
    // Growing adds zeros, and shrinking really drops the bytes, so a stream that is cut and later
    // extended reads as zeros there and not as its former contents.
    return ::ftruncate(m_fd, off_t(kHeaderRoom + size)) == 0 ? S_OK : hrFromErrno(errno, STG_E_WRITEFAULT);
}

namespace {

// Copies the first size bytes of a node's contents into a new spill file.
HRESULT spillCopy(Node& n, std::shared_ptr<SpillFile>& out)
{
    // The node itself is left alone; the caller puts the new file in place only after success, so
    // a failed copy loses nothing.
    out = SpillFile::create();
    if (!out)
        return STG_E_MEDIUMFULL;
    QByteArray buffer(qsizetype(std::min<quint64>(n.size, 1u << 20)), Qt::Uninitialized);
    for (quint64 done = 0; done < n.size;) {
        const quint64 chunk = std::min<quint64>(n.size - done, quint64(buffer.size()));
        HRESULT hr = n.read(done, buffer.data(), chunk);
        if (SUCCEEDED(hr))
            hr = out->write(done, buffer.constData(), chunk);
        if (FAILED(hr))
            return hr;
        done += chunk;
    }
    // Sets the exact length, which also covers an empty node, for which the loop never runs.
    return out->truncate(n.size);
}

} // namespace

// ---- Node ----------------------------------------------------------------------------------

std::shared_ptr<Node> Node::child(const QString& n) const
{
    const auto it = children.find(key(n));
    return it == children.end() ? nullptr : it->second;
}

void Node::markRemoved()
{
    // Nodes are shared, so one may outlive its place in the tree; the flag is how its holder can
    // tell. It goes down the whole subtree because the children go with their storage.
    removed = true;
    for (auto& [k, c] : children)
        c->markRemoved();
}

// Contents live in one of three places, tried in this order: the source image, a spill file, or
// memory. The memory branch checks no bounds, so the caller must keep offset + count within size.
HRESULT Node::read(quint64 offset, char* buffer, quint64 count)
{
    if (source)
        return source->read(offset, buffer, count);
    if (spill)
        return spill->read(offset, buffer, count);
    std::memcpy(buffer, data.constData() + offset, size_t(count));
    return S_OK;
}

namespace {

// Makes a node's contents its own and changeable, in memory or in a spill file as the size asks.
HRESULT prepareWrite(Node& n, quint64 newSize)
{
    // The larger of the old and new size decides, since the old contents have to be carried over
    // even when the stream is about to shrink.
    const bool large = std::max(n.size, newSize) > kSpillThreshold;
    if (n.source) {
        if (large) {
            std::shared_ptr<SpillFile> f;
            if (HRESULT hr = spillCopy(n, f); FAILED(hr))
                return hr;
            n.spill = std::move(f);
        } else {
            QByteArray bytes(qsizetype(n.size), Qt::Uninitialized);
            if (HRESULT hr = n.source->read(0, bytes.data(), n.size); FAILED(hr))
                return hr;
            n.data = std::move(bytes);
        }
        // Dropped only after the copy has succeeded. From here on read finds the node's own bytes,
        // which would stay hidden while a source is set.
        n.source.reset();
        return S_OK;
    }
    // A node that has a spill file keeps using one even if it shrinks below the threshold again.
    if (n.spill) {
        if (n.spill.use_count() > 1 || n.spill->frozen()) { // shared with a copy or a file: copy on write
            std::shared_ptr<SpillFile> f;
            if (HRESULT hr = spillCopy(n, f); FAILED(hr))
                return hr;
            n.spill = std::move(f);
        }
        return S_OK;
    }
    // The stream crosses the threshold: its bytes move to a spill file. Below it nothing needs
    // doing, as QByteArray makes its own copy when shared data is changed.
    if (large) {
        auto f = SpillFile::create();
        if (!f)
            return STG_E_MEDIUMFULL;
        if (HRESULT hr = f->write(0, n.data.constData(), n.size); FAILED(hr))
            return hr;
        n.spill = std::move(f);
        n.data = QByteArray();
    }
    return S_OK;
}

HRESULT growMemory(QByteArray& d, quint64 size)
{
    if (size > quint64(d.capacity())) {
        // Grow geometrically so that a stream written piece by piece copies little.
        const quint64 want =
            std::max<quint64>(size, std::min<quint64>(quint64(d.capacity()) * 2, kSpillThreshold));
        try {
            d.reserve(qsizetype(want));
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
    }
    const qsizetype old = d.size();
    // Also used to shrink. resize leaves added bytes undefined, so they are cleared below; a write
    // that starts past the end then leaves zeros in the gap.
    d.resize(qsizetype(size));
    if (qsizetype(size) > old)
        std::memset(d.data() + old, 0, size_t(qsizetype(size) - old));
    return S_OK;
}

} // namespace

// Writing 5 bytes at offset 20 of a 10-byte stream makes it 25 bytes long, with zeros at 10 to 19.
// In a spill file the gap is a hole, which reads as zeros too. The size changes only after the
// bytes are stored, so a failed write leaves the old length in force.
HRESULT Node::write(quint64 offset, const char* buffer, quint64 count)
{
    const quint64 end = offset + count;
    if (end > kMaxStreamSize)
        return STG_E_MEDIUMFULL;
    if (HRESULT hr = prepareWrite(*this, std::max(size, end)); FAILED(hr))
        return hr;
    if (spill) {
        if (HRESULT hr = spill->write(offset, buffer, count); FAILED(hr))
            return hr;
    } else {
        if (end > size)
            if (HRESULT hr = growMemory(data, end); FAILED(hr))
                return hr;
        std::memcpy(data.data() + offset, buffer, size_t(count));
    }
    size = std::max(size, end);
    return S_OK;
}

HRESULT Node::setSize(quint64 newSize)
{
    if (newSize > kMaxStreamSize)
        return STG_E_MEDIUMFULL;
    if (HRESULT hr = prepareWrite(*this, newSize); FAILED(hr))
        return hr;
    HRESULT hr = spill ? spill->truncate(newSize) : growMemory(data, newSize);
    if (SUCCEEDED(hr))
        size = newSize;
    return hr;
}

HRESULT Node::contents(QByteArray& out)
{
    if (!source && !spill) {
        // Shares the array without copying its bytes; a later change on either side makes its own
        // copy.
        out = data;
        return S_OK;
    }
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (HRESULT hr = read(0, bytes.data(), size); FAILED(hr))
        return hr;
    out = std::move(bytes);
    return S_OK;
}

// Copies no stream bytes. Both nodes point to the same source or spill file, and the raised use
// count makes prepareWrite copy the spill file before either node changes it. Name, times and
// children are not touched.
void Node::shareContents(const Node& from)
{
    source = from.source;
    spill = from.spill;
    data = from.data;
    size = from.size;
}

// Copies the subtree but shares stream contents. The copy's own parent and its removed flag are
// not carried over, so whoever inserts it into a tree must set the parent.
std::shared_ptr<Node> Node::clone() const
{
    auto n = std::make_shared<Node>();
    n->name = name;
    n->type = type;
    n->clsid = clsid;
    n->stateBits = stateBits;
    n->ctime = ctime;
    n->mtime = mtime;
    n->atime = atime;
    n->shareContents(*this);
    for (const auto& [k, c] : children) {
        auto cc = c->clone();
        // A plain pointer, since the parent owns the child; shared pointers both ways would keep
        // the two alive for ever.
        cc->parent = n.get();
        n->children.emplace(k, std::move(cc));
    }
    return n;
}

// Walks up from the other node, so a node contains itself, and null is contained in nothing.
bool Node::contains(const Node* other) const
{
    for (const Node* p = other; p; p = p->parent)
        if (p == this)
            return true;
    return false;
}

// ---- Reading ---------------------------------------------------------------------------------

namespace {

std::shared_ptr<Node> buildTree(const DirectoryListing& listing, int index, Node* parent,
                                const std::shared_ptr<SourceImage>& image)
{
    const DirEntry& e = listing.entries[size_t(index)];
    auto n = std::make_shared<Node>();
    n->name = e.name;
    n->type = e.type;
    n->clsid = e.clsid;
    n->stateBits = e.stateBits;
    n->ctime = e.ctime;
    n->mtime = e.mtime;
    n->parent = parent;
    if (e.type == STGTY_STREAM) {
        n->size = e.size;
        // An empty stream gets no source and falls through to its empty in-memory data.
        if (e.size > 0)
            n->source = std::make_shared<SourceStream>(image, e.start, e.size);
        return n;
    }
    // The names were checked to differ, and arrive in no particular order: a hinted insert at
    // the end after sorting keeps building a storage of many elements at n log n.
    std::vector<std::pair<QString, int>> kids;
    kids.reserve(e.children.size());
    for (int c : e.children)
        kids.emplace_back(Node::key(listing.entries[size_t(c)].name), c);
    std::sort(kids.begin(), kids.end());
    for (auto& [key, c] : kids)
        n->children.emplace_hint(n->children.end(), std::move(key), buildTree(listing, c, n.get(), image));
    return n;
}

} // namespace

HRESULT Document::loadFrom(std::unique_ptr<ByteSource> bytes)
{
    // Zero bytes cannot be a compound file; load gives the same code for a path that is not a
    // regular file.
    if (bytes->size() == 0)
        return STG_E_FILEALREADYEXISTS;
    DirectoryListing listing = checkCompoundFile(*bytes);
    if (FAILED(listing.hr)) {
        setLastOpenProblem(listing.problem);
        qCWarning(storageLog, "compound file %s: %s",
                  qUtf8Printable(path.isEmpty() ? QStringLiteral("in memory") : path),
                  qUtf8Printable(listing.problem));
        return listing.hr;
    }
    auto image = std::make_shared<SourceImage>();
    image->bytes = std::move(bytes);
    image->fat = std::move(listing.fat);
    image->miniFat = std::move(listing.miniFat);
    image->miniStreamSectors = std::move(listing.miniStreamSectors);
    // Entry 0 is the root. The tree is completed before the current one is touched, so a failed
    // check leaves the document as it was.
    auto tree = buildTree(listing, 0, nullptr, image);
    tree->type = STGTY_STORAGE;
    // Objects still holding nodes of the former tree must not go on as if these belonged to the
    // document.
    if (root)
        root->markRemoved();
    root = std::move(tree);
    dirty = false;
    return S_OK;
}

HRESULT Document::load()
{
    if (backing == Backing::File) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return hrFromErrno(errno, STG_E_READFAULT);
        // The source takes over the descriptor at once, so the early returns below need not close
        // it.
        auto source = std::make_unique<FdSource>(fd, FdSource::Owned);
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
            return STG_E_FILEALREADYEXISTS;
        // With a lock held, the file read must be the one locked.
        if (lockFd >= 0) {
            struct stat locked {};
            if (::fstat(lockFd, &locked) != 0 || locked.st_ino != st.st_ino || locked.st_dev != st.st_dev)
                return STG_E_LOCKVIOLATION;
        }
        // The file is read with pread as its streams are asked for, never mapped: another program
        // that shortens it makes a read fail instead of stopping this one.
        return loadFrom(std::move(source));
    }
    if (backing == Backing::LockBytes) {
        STATSTG st;
        HRESULT hr = lockBytes->Stat(&st, STATFLAG_NONAME);
        if (FAILED(hr))
            return hr;
        if (st.cbSize.QuadPart > quint64(0xFFFFFFFFu))
            return STG_E_DOCFILECORRUPT;
        QByteArray bytes(qsizetype(st.cbSize.QuadPart), Qt::Uninitialized);
        quint64 done = 0;
        while (done < st.cbSize.QuadPart) {
            const ULONG chunk = ULONG(std::min<quint64>(st.cbSize.QuadPart - done, 1u << 30));
            ULONG got = 0;
            hr = lockBytes->ReadAt(makeULargeInteger(done), bytes.data() + done, chunk, &got);
            if (FAILED(hr))
                return hr;
            // Short reads are accepted and continued, but a successful read of nothing would
            // repeat for ever, so it counts as a failure.
            if (got == 0)
                return STG_E_READFAULT;
            done += got;
        }
        return loadFrom(std::make_unique<MemorySource>(std::move(bytes)));
    }
    return S_OK;
}

HRESULT Document::revert()
{
    // A document in memory has no committed image to go back to, so its tree and its dirty flag
    // stay as they are.
    if (backing == Backing::Memory)
        return S_OK;
    return load();
}

// Only the given storage gets a new time, not the storages above it. Null marks the document as
// changed without dating anything.
void Document::touch(Node* storage)
{
    dirty = true;
    if (storage)
        storage->mtime = CurrentFileTime();
}

void Document::close()
{
    closed = true;
    if (root)
        root->markRemoved();
    if (lockFd >= 0) {
        ::close(lockFd);
        // Reset so that the destructor does not close the same number again, which might by then
        // belong to another file.
        lockFd = -1;
    }
}

Document::~Document()
{
    if (lockFd >= 0)
        ::close(lockFd);
}

// ---- Writing ---------------------------------------------------------------------------------

namespace {

// The hidden temporary files of a file's commits: "." and the file's name (a hash of it for long
// names), a dot, and six random characters.
QString temporaryPrefix(const QFileInfo& file)
{
    const QString name = file.fileName();
    // Keeps the whole name, with the dots and six random characters, within the usual limit of
    // 255. A file "report.doc" has the prefix ".report.doc.", 12 characters, so its temporaries
    // are 18 long.
    if (name.size() <= 200)
        return QLatin1Char('.') + name + QLatin1Char('.');
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral(".orvexa-") + QString::fromLatin1(hash) + QLatin1Char('.');
}

// Temporary files of commits of this file that were killed before their rename. Only the holder
// of the file's writer lock commits it, so whatever carries its prefix now is left over.
void removeStaleTemporaries(const QString& dir, const QString& prefix)
{
    const QDir folder(dir);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        // The exact length matters: the prefix alone would also match names that merely begin with
        // it.
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(path.constData());
    }
}

} // namespace

HRESULT Document::commit()
{
    if (!writable())
        return STG_E_ACCESSDENIED;
    if (closed)
        return STG_E_REVERTED;
    // A document in memory has nothing to write and succeeds at once. On failure the dirty flag
    // stays set, so the changes still count as uncommitted.
    HRESULT hr = S_OK;
    if (backing == Backing::File)
        hr = writeFile();
    else if (backing == Backing::LockBytes)
        hr = writeLockBytes();
    if (SUCCEEDED(hr))
        dirty = false;
    return hr;
}

HRESULT Document::writeLockBytes()
{
    // The image is built completely in memory first, so a failure while producing it leaves the
    // lock bytes unchanged. Setting the size before writing also cuts off the rest of a longer
    // earlier image.
    QByteArray image;
    if (!writeCompoundFile(*root, [&image](const char* data, qint64 size) {
            if (size > std::numeric_limits<qsizetype>::max() - image.size())
                return false;
            image.append(data, qsizetype(size));
            return true;
        }))
        return STG_E_WRITEFAULT;
    const char* bytes = image.constData();
    const quint64 size = quint64(image.size());
    HRESULT hr = lockBytes->SetSize(makeULargeInteger(size));
    for (quint64 done = 0; SUCCEEDED(hr) && done < size;) {
        const ULONG chunk = ULONG(std::min<quint64>(size - done, 1u << 30));
        ULONG written = 0;
        hr = lockBytes->WriteAt(makeULargeInteger(done), bytes + done, chunk, &written);
        if (SUCCEEDED(hr) && written != chunk)
            hr = STG_E_WRITEFAULT;
        done += chunk;
    }
    if (SUCCEEDED(hr))
        hr = lockBytes->Flush();
    return hr;
}

namespace {

// A large stream kept in a spill file of its own that can become the new file: its bytes are then
// not copied. The spill file must lie on the file system of the folder that receives the file.
Node* adoptableStream(Node& n, dev_t folderDevice)
{
    if (n.type == STGTY_STREAM) {
        struct stat st {};
        // Each condition is needed: the contents must be in the spill file, no copy may share it,
        // it must be able to take a name, and it must not already be a committed file. A stream
        // below the cutoff goes into the small-stream area instead of sectors of its own, and
        // neither a link nor a rename can cross file systems.
        const bool ok = n.spill && !n.source && n.spill.use_count() == 1 && n.spill->linkable() &&
                        !n.spill->frozen() && n.size >= kMiniStreamCutoff &&
                        ::fstat(n.spill->fd(), &st) == 0 && st.st_dev == folderDevice;
        return ok ? &n : nullptr;
    }
    // Depth first, and the first match wins; it need not be the largest stream.
    for (const auto& [k, c] : n.children)
        if (Node* found = adoptableStream(*c, folderDevice))
            return found;
    return nullptr;
}

// Writes at the file's offset and on; a null pointer skips bytes that are in place.
struct PositionalSink {
    int fd;
    // Skipped bytes count as well, so at the end this is the full length of the new file.
    qint64 offset = 0;
    // Stays 0 if the writing stopped for a reason other than a failed write; hrFromErrno then
    // gives its fallback.
    int error = 0;
    bool operator()(const char* p, qint64 left)
    {
        if (!p) {
            offset += left;
            return true;
        }
        while (left > 0) {
            const ssize_t n = ::pwrite(fd, p, size_t(left), off_t(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = n < 0 ? errno : ENOSPC;
                return false;
            }
            p += n;
            offset += n;
            left -= n;
        }
        return true;
    }
};

// Gives an unnamed file a name "<prefix><6 random characters>" in dir.
bool linkTemporary(int fd, const QString& dir, const QString& prefix, QByteArray& name)
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Linking through /proc with AT_SYMLINK_FOLLOW names an open unnamed file without the
    // privilege that linking directly by descriptor may ask for.
    const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 20; ++attempt) {
        QByteArray suffix(6, 'X');
        for (char& c : suffix)
            c = kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))];
        name = QFile::encodeName(dir + QLatin1Char('/') + prefix) + suffix;
        if (::linkat(AT_FDCWD, procPath.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        // Only a name already taken is worth another try; other errors would come back each time.
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Whether an open for writing holds the file now: its writer's lock is taken (a probe that
// takes no lock of its own and never waits).
bool writerHoldsFile(const QByteArray& native)
{
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A shared lock conflicts only with an exclusive one, so other probes do not look like a
    // writer. A file that cannot be opened counts as not held, and the load that follows reports
    // the real error.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // also gives back the shared lock the probe may have taken
    return held;
}

} // namespace

// A new file beside the old one: written, flushed to the disk, locked and renamed over the old.
// When a large stream's spill file can become the new file, only the rest is written into it.
HRESULT Document::writeFile()
{
    const QFileInfo info(path);
    const QString dir = info.absolutePath();
    const QString prefix = temporaryPrefix(info);
    struct stat folder {};
    if (::stat(QFile::encodeName(dir).constData(), &folder) != 0)
        return hrFromErrno(errno, STG_E_WRITEFAULT);
    // The folder's device decides whether a spill file can be adopted. Without one, a named
    // temporary is made in the same folder, since rename works only within one file system.
    Node* inPlace = adoptableStream(*root, folder.st_dev);
    QByteArray tmpl;
    int fd = -1;
    if (inPlace) {
        // Duplicated because the descriptor becomes lockFd and is closed separately, while the
        // spill file goes on reading the stream through its own.
        fd = ::fcntl(inPlace->spill->fd(), F_DUPFD_CLOEXEC, 0);
    } else {
        tmpl = QFile::encodeName(dir + QLatin1Char('/') + prefix + QLatin1String("XXXXXX"));
        fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    }
    if (fd < 0)
        return hrFromErrno(errno, STG_E_WRITEFAULT);
    // Valid up to the rename. The temporary name, if there is one by then, is removed and an
    // adopted spill file is cut back to its stream, so the document can carry on and commit again.
    auto fail = [&](HRESULT hr) {
        if (!tmpl.isEmpty())
            ::unlink(tmpl.constData());
        if (inPlace) // the spill file goes back to holding only the stream
            ::ftruncate(fd, off_t(SpillFile::kHeaderRoom + inPlace->size));
        ::close(fd);
        return hr;
    };
    struct stat old {};
    // The new file takes over the old one's permissions, as the replacement would otherwise show
    // the private ones that temporaries are created with.
    const bool hadOld = ::stat(QFile::encodeName(path).constData(), &old) == 0;
    ::fchmod(fd, hadOld ? (old.st_mode & 07777) : Platform::newFileMode(path));
    PositionalSink sink{fd};
    if (!writeCompoundFile(*root, std::ref(sink), inPlace))
        return fail(hrFromErrno(sink.error, STG_E_WRITEFAULT));
    // Skipped bytes only move the sink's offset, so the file's length must be set to match it.
    if (inPlace && ::ftruncate(fd, off_t(sink.offset)) != 0)
        return fail(hrFromErrno(errno, STG_E_WRITEFAULT));
    // Before the rename: otherwise a crash could leave the path naming a file whose contents never
    // reached the disk.
    if (::fsync(fd) != 0)
        return fail(hrFromErrno(errno, STG_E_WRITEFAULT));
    // Locked while no other program knows the file by its final name, so nobody can get in between
    // the rename and the lock.
    if (writable() && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail(STG_E_LOCKVIOLATION);
    // Named as late as possible: until here, a killed process leaves nothing in the folder.
    if (inPlace && !linkTemporary(fd, dir, prefix, tmpl))
        return fail(hrFromErrno(errno, STG_E_WRITEFAULT));
    if (::rename(tmpl.constData(), QFile::encodeName(path).constData()) != 0)
        return fail(hrFromErrno(errno, STG_E_WRITEFAULT));
    if (inPlace)
        inPlace->spill->freeze(); // the committed file now: a later change copies it first
    // Flushes the folder so that the rename itself survives a crash. Its result is not reported,
    // because the path already names the new file and the commit can no longer be undone.
    const int dirFd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    // The old file's lock is given up only now that the new one is in place and locked, so the
    // path never names an unlocked file in between.
    if (lockFd >= 0)
        ::close(lockFd);
    lockFd = fd;
    removeStaleTemporaries(dir, prefix);
    return S_OK;
}

// Opens or creates in one sequence: settle the path, take the writer's lock if writing, then load
// the tree or commit an empty one. The result is handed out only on success; on an early return
// the document's destructor releases the lock.
HRESULT Document::openFile(const QString& filePath, DWORD mode, bool create, std::shared_ptr<Document>& out)
{
    auto doc = std::make_shared<Document>();
    doc->backing = Backing::File;
    doc->path = QFileInfo(filePath).absoluteFilePath();
    doc->mode = mode;
    QByteArray native = QFile::encodeName(doc->path);
    struct stat st {};
    const bool exists = ::stat(native.constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return STG_E_ACCESSDENIED;
    if (exists) {
        // Through a symbolic link the file itself is replaced at commit, not the link.
        doc->path = QFileInfo(doc->path).canonicalFilePath();
        native = QFile::encodeName(doc->path);
    }
    if (create && exists && !(mode & STGM_CREATE))
        return STG_E_FILEALREADYEXISTS;
    // errno still comes from the stat above; a call placed between them could change it.
    if (!create && !exists)
        return hrFromErrno(errno, STG_E_FILENOTFOUND);
    if (doc->writable()) {
        // Take the writer's lock on the file that is at the path once the lock is held.
        for (int attempt = 0;; ++attempt) {
            const int flags = O_RDONLY | O_CLOEXEC | (create ? O_CREAT : 0);
            const int fd = ::open(native.constData(), flags, Platform::newFileMode(doc->path));
            if (fd < 0)
                return hrFromErrno(errno, STG_E_ACCESSDENIED);
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int err = errno;
                ::close(fd);
                return err == EWOULDBLOCK ? STG_E_SHAREVIOLATION : STG_E_LOCKVIOLATION;
            }
            struct stat a {
            }, b{};
            // A commit elsewhere may replace the file between open and lock. If this opens inode 5
            // and another writer renames inode 6 over it and lets go, the lock gained on 5
            // protects nothing; the comparison shows 5 against 6 and the loop tries again, six
            // times at most.
            if (::fstat(fd, &a) == 0 && ::stat(native.constData(), &b) == 0 && a.st_ino == b.st_ino &&
                a.st_dev == b.st_dev) {
                doc->lockFd = fd;
                break;
            }
            ::close(fd);
            if (attempt == 5)
                return STG_E_LOCKVIOLATION;
        }
        // Asked separately because the lock needs only a read-only open, and a commit's rename
        // depends on the folder's permissions, so a write-protected file would otherwise be
        // replaced.
        if (::access(native.constData(), W_OK) != 0) {
            return hrFromErrno(errno, STG_E_ACCESSDENIED);
        }
    } else if (!create && (mode & 0x70) == STGM_SHARE_DENY_WRITE && writerHoldsFile(native)) {
        // The share bits ask that nobody else write, which cannot be granted while a writer has
        // the file. This is checked once, at the open.
        return STG_E_SHAREVIOLATION;
    }
    HRESULT hr;
    if (create) {
        doc->root = std::make_shared<Node>();
        doc->root->ctime = doc->root->mtime = CurrentFileTime();
        // Writes a valid empty compound file at once. With STGM_CREATE over an existing file, the
        // old contents stay until the rename, so a failure before it keeps them.
        hr = doc->commit();
        if (FAILED(hr) && !exists)
            ::unlink(native.constData()); // the empty file made to hold the lock
    } else {
        hr = doc->load();
    }
    if (FAILED(hr))
        return hr;
    out = std::move(doc);
    return S_OK;
}

} // namespace Platform::Storage::detail

// Gives the calling thread's text, so ask on the thread that did the open, and only after it
// failed; earlier text is otherwise still there.
QString LastCompoundFileProblem()
{
    return Platform::Storage::detail::lastOpenProblem();
}
