// The tree of storages and streams of one open compound file, and how it is read and written.
#pragma once

#include "Platform/Storage/Storage.h"

#include <QLoggingCategory>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform::Storage::detail {

// Diagnostics of the storage layer ("orvexa.storage"): why a file was refused, failed saves.
const QLoggingCategory& storageLog();
// The file check's reason for the last refused opening on this thread (see OpenProblem.h).
void setLastOpenProblem(const QString& problem);
QString lastOpenProblem();

class SourceImage;
class ByteSource;

// A temporary file holding the contents of a large stream while it is being changed, so that
// big streams neither fill the memory nor pay for fresh pages on every write. The contents start
// after room for a compound file's header, so that a commit can make the spill file itself the
// new compound file (the stream's bytes in place as its first sectors) instead of copying them;
// the spill file is frozen then, and a later change copies it first.
class SpillFile {
public:
    static constexpr quint64 kHeaderRoom = 512;

    static std::shared_ptr<SpillFile> create();
    ~SpillFile();
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;
    HRESULT read(quint64 offset, char* buffer, quint64 count) const;
    HRESULT write(quint64 offset, const char* buffer, quint64 count);
    HRESULT truncate(quint64 size);

    int fd() const { return m_fd; }
    // An unnamed file that can be given a name in a folder of the same file system.
    bool linkable() const { return m_linkable; }
    bool frozen() const { return m_frozen; }
    void freeze() { m_frozen = true; }

private:
    SpillFile() = default;
    int m_fd = -1;
    bool m_linkable = false;
    bool m_frozen = false;
};

// Streams larger than this are kept in a spill file while they change.
constexpr quint64 kSpillThreshold = 4u << 20;

// The contents of a stream that are still in the file it was read from, read from its sectors
// as the checked directory and allocation tables give them.
class SourceStream {
public:
    SourceStream(std::shared_ptr<SourceImage> image, quint32 start, quint64 size);
    ~SourceStream();
    SourceStream(const SourceStream&) = delete;
    SourceStream& operator=(const SourceStream&) = delete;
    quint64 size() const { return m_size; }
    // Reads count bytes at offset (both within the size).
    HRESULT read(quint64 offset, char* buffer, quint64 count);

private:
    bool small() const;
    bool loadChain();

    std::shared_ptr<SourceImage> m_image;
    quint32 m_start;
    quint64 m_size;
    std::mutex m_mutex;
    std::vector<quint32> m_chain; // the stream's sectors (small sectors for a small stream)
};

struct Node {
    QString name;
    DWORD type = STGTY_STORAGE;
    CLSID clsid;
    DWORD stateBits = 0;
    FILETIME ctime, mtime, atime;
    Node* parent = nullptr;
    bool removed = false; // destroyed, or dropped by a revert: handles report STG_E_REVERTED
    // Children by case-folded name (names compare without regard to case).
    std::map<QString, std::shared_ptr<Node>> children;
    // A stream's contents: still in the source file, or once changed in memory (small) or in a
    // spill file (large). Copies share contents until one of them changes.
    std::shared_ptr<SourceStream> source;
    std::shared_ptr<SpillFile> spill;
    QByteArray data;
    quint64 size = 0;

    std::shared_ptr<Node> child(const QString& name) const;
    static QString key(const QString& name) { return name.toCaseFolded(); }
    void markRemoved();
    HRESULT read(quint64 offset, char* buffer, quint64 count);
    // Writes at offset, growing the stream (a gap reads as zeros).
    HRESULT write(quint64 offset, const char* buffer, quint64 count);
    HRESULT setSize(quint64 newSize);
    // The whole contents in memory.
    HRESULT contents(QByteArray& out);
    void shareContents(const Node& from);
    // A deep copy; stream contents are shared until changed.
    std::shared_ptr<Node> clone() const;
    bool contains(const Node* other) const;
};

// Largest stream that the format holds.
constexpr quint64 kMaxStreamSize = 0xFFFFFFFFull;

class Document {
public:
    enum class Backing { Memory, File, LockBytes };

    std::recursive_mutex mutex;
    std::shared_ptr<Node> root;
    Backing backing = Backing::Memory;
    QString path;
    ComPtr<ILockBytes> lockBytes;
    DWORD mode = STGM_READWRITE;
    bool dirty = false;
    bool closed = false; // the root storage was released
    int lockFd = -1;     // holds the advisory lock of a file open for writing

    ~Document();
    bool writable() const { return (mode & 3) != STGM_READ; }
    bool transacted() const { return (mode & STGM_TRANSACTED) != 0; }

    // Reads the backing's contents into a new tree.
    HRESULT load();
    // Writes the tree to the backing (a file: beside it, then renamed over it).
    HRESULT commit();
    // Drops the changes since the last commit.
    HRESULT revert();
    void close();
    void touch(Node* storage);

    // Opening and creating files, with the writer's lock.
    static HRESULT openFile(const QString& path, DWORD mode, bool create, std::shared_ptr<Document>& out);

private:
    HRESULT loadFrom(std::unique_ptr<ByteSource> bytes);
    HRESULT writeFile();
    HRESULT writeLockBytes();
};

// Where a compound file's bytes go, in order; false when they could not be written.
using CompoundSink = std::function<bool(const char* data, qint64 size)>;

// Writes the tree of root as a version 3 compound file; false on failure. A large stream named as
// inPlace goes first, and its bytes are not written but skipped: the sink gets a null pointer
// with their count, they are in place already.
bool writeCompoundFile(Node& root, const CompoundSink& sink, const Node* inPlace = nullptr);

} // namespace Platform::Storage::detail
