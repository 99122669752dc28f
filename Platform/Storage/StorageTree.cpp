#include "Platform/Storage/StorageTree.h"
#include "Platform/Storage/CompoundFileCheck.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-impl.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Platform::Storage::detail {

Q_LOGGING_CATEGORY(storageLogCategory, "orvexa.storage")

const QLoggingCategory& storageLog()
{
    return storageLogCategory();
}

namespace {

void initGsf()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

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

void putGuid(const CLSID& g, guint8* out)
{
    qToLittleEndian<quint32>(g.Data1, out);
    qToLittleEndian<quint16>(g.Data2, out + 4);
    qToLittleEndian<quint16>(g.Data3, out + 6);
    std::memcpy(out + 8, g.Data4, 8);
}

GDateTime* gdateFromFileTime(const FILETIME& ft)
{
    const quint64 t = (quint64(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    if (t == 0)
        return nullptr;
    constexpr qint64 kEpochDiff = 11644473600LL; // seconds from 1601 to 1970
    const qint64 secs = qint64(t / 10000000ull) - kEpochDiff;
    const qint64 micros = qint64((t % 10000000ull) / 10);
    GDateTime* base = g_date_time_new_from_unix_utc(secs);
    if (!base)
        return nullptr;
    GDateTime* dt = g_date_time_add(base, micros);
    g_date_time_unref(base);
    return dt;
}

// Runs f on a thread with a large stack: libgsf walks a file's directory tree recursively.
template <class F> void runWithLargeStack(F&& f)
{
    struct Call {
        F* f;
        static void* run(void* p)
        {
            (*static_cast<Call*>(p)->f)();
            return nullptr;
        }
    } call{&f};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 64u << 20);
    pthread_t thread;
    if (pthread_create(&thread, &attr, &Call::run, &call) == 0)
        pthread_join(thread, nullptr);
    else
        f();
    pthread_attr_destroy(&attr);
}

} // namespace

// The bytes of a file (mapped) or of memory, with the libgsf reader open on them. All libgsf
// calls on one image are serialised by its mutex.
class SourceImage {
public:
    ~SourceImage()
    {
        if (infile)
            g_object_unref(infile);
        if (input)
            g_object_unref(input);
        if (mapped)
            ::munmap(mapped, mappedSize);
    }
    std::mutex mutex;
    QByteArray bytes;       // memory images
    void* mapped = nullptr; // file images
    size_t mappedSize = 0;
    GsfInput* input = nullptr;
    GsfInfile* infile = nullptr;
};

SourceStream::SourceStream(std::shared_ptr<SourceImage> image, std::vector<QByteArray> path, quint64 size)
    : m_image(std::move(image)), m_path(std::move(path)), m_size(size)
{
}

SourceStream::~SourceStream()
{
    if (m_input) {
        std::lock_guard g(m_image->mutex);
        g_object_unref(m_input);
    }
}

HRESULT SourceStream::read(quint64 offset, char* buffer, quint64 count)
{
    if (count == 0)
        return S_OK;
    if (offset > m_size || count > m_size - offset)
        return STG_E_READFAULT;
    std::lock_guard g(m_image->mutex);
    if (!m_input) {
        GsfInfile* dir = m_image->infile;
        g_object_ref(dir);
        GsfInput* found = nullptr;
        for (size_t i = 0; i < m_path.size(); ++i) {
            found = gsf_infile_child_by_name(dir, m_path[i].constData());
            g_object_unref(dir);
            if (!found)
                return STG_E_READFAULT;
            if (i + 1 < m_path.size()) {
                if (!GSF_IS_INFILE(found)) {
                    g_object_unref(found);
                    return STG_E_READFAULT;
                }
                dir = GSF_INFILE(found);
            }
        }
        if (!found || gsf_input_size(found) != gsf_off_t(m_size)) {
            if (found)
                g_object_unref(found);
            return STG_E_READFAULT;
        }
        m_input = found;
    }
    if (gsf_input_seek(m_input, gsf_off_t(offset), G_SEEK_SET))
        return STG_E_SEEKERROR;
    while (count > 0) {
        const size_t n = size_t(std::min<quint64>(count, 64u << 20));
        if (!gsf_input_read(m_input, n, reinterpret_cast<guint8*>(buffer)))
            return STG_E_READFAULT;
        buffer += n;
        count -= n;
    }
    return S_OK;
}

// ---- Spill files ---------------------------------------------------------------------------------

std::shared_ptr<SpillFile> SpillFile::create()
{
    const QByteArray dir = QFile::encodeName(QDir::tempPath());
    int fd = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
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
    return f;
}

SpillFile::~SpillFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

HRESULT SpillFile::read(quint64 offset, char* buffer, quint64 count) const
{
    while (count > 0) {
        const ssize_t n = ::pread(m_fd, buffer, size_t(std::min<quint64>(count, 1u << 30)), off_t(offset));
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
        const ssize_t n = ::pwrite(m_fd, buffer, size_t(std::min<quint64>(count, 1u << 30)), off_t(offset));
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
    return ::ftruncate(m_fd, off_t(size)) == 0 ? S_OK : hrFromErrno(errno, STG_E_WRITEFAULT);
}

namespace {

// Copies the first size bytes of a node's contents into a new spill file.
HRESULT spillCopy(Node& n, std::shared_ptr<SpillFile>& out)
{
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
    removed = true;
    for (auto& [k, c] : children)
        c->markRemoved();
}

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
        n.source.reset();
        return S_OK;
    }
    if (n.spill) {
        if (n.spill.use_count() > 1) { // shared with a copy: copy on write
            std::shared_ptr<SpillFile> f;
            if (HRESULT hr = spillCopy(n, f); FAILED(hr))
                return hr;
            n.spill = std::move(f);
        }
        return S_OK;
    }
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
    d.resize(qsizetype(size));
    if (qsizetype(size) > old)
        std::memset(d.data() + old, 0, size_t(qsizetype(size) - old));
    return S_OK;
}

} // namespace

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
        out = data;
        return S_OK;
    }
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (HRESULT hr = read(0, bytes.data(), size); FAILED(hr))
        return hr;
    out = std::move(bytes);
    return S_OK;
}

void Node::shareContents(const Node& from)
{
    source = from.source;
    spill = from.spill;
    data = from.data;
    size = from.size;
}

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
        cc->parent = n.get();
        n->children.emplace(k, std::move(cc));
    }
    return n;
}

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
                                const std::shared_ptr<SourceImage>& image, std::vector<QByteArray>& path)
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
        if (e.size > 0)
            n->source = std::make_shared<SourceStream>(image, path, e.size);
        return n;
    }
    for (int c : e.children) {
        path.push_back(listing.entries[size_t(c)].name.toUtf8());
        n->children.emplace(Node::key(listing.entries[size_t(c)].name),
                            buildTree(listing, c, n.get(), image, path));
        path.pop_back();
    }
    return n;
}

} // namespace

HRESULT Document::loadBytes(std::shared_ptr<SourceImage> image, const QByteArray& bytes)
{
    MemorySource src(bytes);
    if (bytes.isEmpty())
        return STG_E_FILEALREADYEXISTS;
    const DirectoryListing listing = checkCompoundFile(src);
    if (FAILED(listing.hr)) {
        qCWarning(storageLog, "compound file %s: %s",
                  qUtf8Printable(path.isEmpty() ? QStringLiteral("in memory") : path),
                  qUtf8Printable(listing.problem));
        return listing.hr;
    }
    initGsf();
    image->input =
        gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.constData()), bytes.size(), FALSE);
    GError* err = nullptr;
    runWithLargeStack([&] { image->infile = gsf_infile_msole_new(image->input, &err); });
    if (!image->infile) {
        qCWarning(storageLog, "compound file %s: %s", qUtf8Printable(path),
                  err ? err->message : "unreadable");
        if (err)
            g_error_free(err);
        return STG_E_DOCFILECORRUPT;
    }
    std::vector<QByteArray> names;
    auto tree = buildTree(listing, 0, nullptr, image, names);
    tree->type = STGTY_STORAGE;
    if (root)
        root->markRemoved();
    root = std::move(tree);
    dirty = false;
    return S_OK;
}

HRESULT Document::load()
{
    auto image = std::make_shared<SourceImage>();
    if (backing == Backing::File) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return hrFromErrno(errno, STG_E_READFAULT);
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return STG_E_FILEALREADYEXISTS;
        }
        // With a lock held, the file read must be the one locked.
        if (lockFd >= 0) {
            struct stat locked {};
            if (::fstat(lockFd, &locked) != 0 || locked.st_ino != st.st_ino || locked.st_dev != st.st_dev) {
                ::close(fd);
                return STG_E_LOCKVIOLATION;
            }
        }
        if (st.st_size == 0) {
            ::close(fd);
            return STG_E_FILEALREADYEXISTS;
        }
        void* p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
        ::close(fd);
        if (p == MAP_FAILED)
            return STG_E_READFAULT;
        image->mapped = p;
        image->mappedSize = size_t(st.st_size);
        const QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(p), qsizetype(st.st_size));
        return loadBytes(image, bytes);
    }
    if (backing == Backing::LockBytes) {
        STATSTG st;
        HRESULT hr = lockBytes->Stat(&st, STATFLAG_NONAME);
        if (FAILED(hr))
            return hr;
        if (st.cbSize.QuadPart > quint64(0xFFFFFFFFu))
            return STG_E_DOCFILECORRUPT;
        image->bytes.resize(qsizetype(st.cbSize.QuadPart));
        quint64 done = 0;
        while (done < st.cbSize.QuadPart) {
            const ULONG chunk = ULONG(std::min<quint64>(st.cbSize.QuadPart - done, 1u << 30));
            ULONG got = 0;
            hr = lockBytes->ReadAt(makeULargeInteger(done), image->bytes.data() + done, chunk, &got);
            if (FAILED(hr))
                return hr;
            if (got == 0)
                return STG_E_READFAULT;
            done += got;
        }
        const QByteArray bytes = image->bytes;
        return loadBytes(image, bytes);
    }
    return S_OK;
}

HRESULT Document::revert()
{
    if (backing == Backing::Memory)
        return S_OK;
    return load();
}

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

bool writeStream(Node& n, GsfOutput* out)
{
    if (!n.source && !n.spill) {
        const char* p = n.data.constData();
        quint64 left = n.size;
        while (left > 0) {
            const size_t chunk = size_t(std::min<quint64>(left, 1u << 30));
            if (!gsf_output_write(out, chunk, reinterpret_cast<const guint8*>(p)))
                return false;
            p += chunk;
            left -= chunk;
        }
        return true;
    }
    QByteArray buffer(qsizetype(std::min<quint64>(n.size, 1u << 20)), Qt::Uninitialized);
    for (quint64 done = 0; done < n.size;) {
        const quint64 chunk = std::min<quint64>(n.size - done, quint64(buffer.size()));
        if (FAILED(n.read(done, buffer.data(), chunk)))
            return false;
        if (!gsf_output_write(out, size_t(chunk), reinterpret_cast<const guint8*>(buffer.constData())))
            return false;
        done += chunk;
    }
    return true;
}

bool writeChildren(Node& dir, GsfOutfile* out)
{
    // libgsf keeps siblings in a sorted list: handing them over from the last in the format's
    // order (length, then upper case) puts each at the head of that list at once.
    std::vector<Node*> order;
    for (const auto& [k, c] : dir.children)
        order.push_back(c.get());
    std::sort(order.begin(), order.end(), [](const Node* a, const Node* b) {
        if (a->name.size() != b->name.size())
            return a->name.size() > b->name.size();
        return a->name.toUpper() > b->name.toUpper();
    });
    for (Node* c : order) {
        const QByteArray name = c->name.toUtf8();
        const bool isDir = c->type == STGTY_STORAGE;
        GsfOutput* child = gsf_outfile_new_child(out, name.constData(), isDir);
        if (!child)
            return false;
        bool ok = true;
        if (GDateTime* dt = gdateFromFileTime(c->mtime)) {
            gsf_output_set_modtime(child, dt);
            g_date_time_unref(dt);
        }
        if (isDir) {
            guint8 clsid[16];
            putGuid(c->clsid, clsid);
            gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(child), clsid);
            ok = writeChildren(*c, GSF_OUTFILE(child));
        } else {
            ok = writeStream(*c, child);
        }
        ok = gsf_output_close(child) && ok;
        g_object_unref(child);
        if (!ok)
            return false;
    }
    return true;
}

// The permissions of a new file: what the umask leaves of rw-rw-rw-.
mode_t newFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:"))
                return 0666 & ~mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    }
    return 0644;
}

} // namespace

bool writeCompoundFile(Node& root, GsfOutput* sink)
{
    initGsf();
    GsfOutfile* ole = gsf_outfile_msole_new(sink);
    if (!ole)
        return false;
    guint8 clsid[16];
    putGuid(root.clsid, clsid);
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(ole), clsid);
    if (GDateTime* dt = gdateFromFileTime(root.mtime)) {
        gsf_output_set_modtime(GSF_OUTPUT(ole), dt);
        g_date_time_unref(dt);
    }
    bool ok = writeChildren(root, ole);
    ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
    g_object_unref(ole);
    return ok && !gsf_output_error(sink);
}

HRESULT Document::commit()
{
    if (!writable())
        return STG_E_ACCESSDENIED;
    if (closed)
        return STG_E_REVERTED;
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
    GsfOutput* sink = gsf_output_memory_new();
    const bool ok = writeCompoundFile(*root, sink);
    HRESULT hr = ok ? S_OK : STG_E_WRITEFAULT;
    if (ok) {
        QByteArray image(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink))),
                         qsizetype(gsf_output_size(sink)));
        const FileAccess access{[&](qint64 at, char* b, qint64 n) {
                                    if (at < 0 || n < 0 || at + n > image.size())
                                        return false;
                                    std::memcpy(b, image.constData() + at, size_t(n));
                                    return true;
                                },
                                [&](qint64 at, const char* b, qint64 n) {
                                    if (at < 0 || n < 0 || at + n > image.size())
                                        return false;
                                    std::memcpy(image.data() + at, b, size_t(n));
                                    return true;
                                }};
        if (!rebuildDirectory(access, *root))
            hr = STG_E_WRITEFAULT;
        const char* bytes = image.constData();
        const quint64 size = quint64(image.size());
        if (SUCCEEDED(hr))
            hr = lockBytes->SetSize(makeULargeInteger(size));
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
    }
    g_object_unref(sink);
    return hr;
}

// A new file beside the old one: written, flushed to the disk, locked and renamed over the old.
HRESULT Document::writeFile()
{
    const QFileInfo info(path);
    const QString dir = info.absolutePath();
    const QString base = info.fileName().size() > 200 ? QStringLiteral("orvexa") : info.fileName();
    QByteArray tmpl = QFile::encodeName(dir + QLatin1String("/.") + base + QLatin1String(".XXXXXX"));
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0)
        return hrFromErrno(errno, STG_E_WRITEFAULT);
    auto fail = [&](HRESULT hr) {
        ::unlink(tmpl.constData());
        ::close(fd);
        return hr;
    };
    struct stat old {};
    const bool hadOld = ::stat(QFile::encodeName(path).constData(), &old) == 0;
    ::fchmod(fd, hadOld ? (old.st_mode & 07777) : newFileMode());
    const int dupFd = ::dup(fd);
    FILE* file = dupFd >= 0 ? ::fdopen(dupFd, "wb") : nullptr;
    if (!file) {
        if (dupFd >= 0)
            ::close(dupFd);
        return fail(STG_E_WRITEFAULT);
    }
    std::setvbuf(file, nullptr, _IOFBF, 1u << 20);
    GsfOutput* sink = gsf_output_stdio_new_FILE(tmpl.constData(), file, TRUE);
    errno = 0;
    bool ok = writeCompoundFile(*root, sink);
    const int writeErr = errno;
    g_object_unref(sink);
    ok = std::fflush(file) == 0 && !std::ferror(file) && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        return fail(hrFromErrno(writeErr, STG_E_WRITEFAULT));
    const FileAccess access{
        [&](qint64 at, char* b, qint64 n) { return ::pread(fd, b, size_t(n), at) == n; },
        [&](qint64 at, const char* b, qint64 n) { return ::pwrite(fd, b, size_t(n), at) == n; }};
    if (!rebuildDirectory(access, *root))
        return fail(hrFromErrno(errno, STG_E_WRITEFAULT));
    if (::fsync(fd) != 0)
        return fail(hrFromErrno(errno, STG_E_WRITEFAULT));
    if (writable() && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail(STG_E_LOCKVIOLATION);
    if (::rename(tmpl.constData(), QFile::encodeName(path).constData()) != 0)
        return fail(hrFromErrno(errno, STG_E_WRITEFAULT));
    const int dirFd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    if (lockFd >= 0)
        ::close(lockFd);
    lockFd = fd;
    return S_OK;
}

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
    if (!create && !exists)
        return hrFromErrno(errno, STG_E_FILENOTFOUND);
    if (doc->writable()) {
        // Take the writer's lock on the file that is at the path once the lock is held.
        for (int attempt = 0;; ++attempt) {
            const int flags = O_RDONLY | O_CLOEXEC | (create ? O_CREAT : 0);
            const int fd = ::open(native.constData(), flags, newFileMode());
            if (fd < 0)
                return hrFromErrno(errno, STG_E_ACCESSDENIED);
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int err = errno;
                ::close(fd);
                return err == EWOULDBLOCK ? STG_E_SHAREVIOLATION : STG_E_LOCKVIOLATION;
            }
            struct stat a {
            }, b{};
            if (::fstat(fd, &a) == 0 && ::stat(native.constData(), &b) == 0 && a.st_ino == b.st_ino &&
                a.st_dev == b.st_dev) {
                doc->lockFd = fd;
                break;
            }
            ::close(fd);
            if (attempt == 5)
                return STG_E_LOCKVIOLATION;
        }
        if (::access(native.constData(), W_OK) != 0) {
            return hrFromErrno(errno, STG_E_ACCESSDENIED);
        }
    }
    HRESULT hr;
    if (create) {
        doc->root = std::make_shared<Node>();
        doc->root->ctime = doc->root->mtime = CurrentFileTime();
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
