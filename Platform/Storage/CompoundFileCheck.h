// Checks the structure of a compound file before it is read, and lists its directory.
//
// The reader follows the sector chains and the directory tree of a file, which a damaged file
// could make loop or point past its end. Every file is therefore checked here first, with every
// index, chain and size bounded, and only a file that passes is read.
#pragma once

#include "Platform/Storage/Storage.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace Platform::Storage::detail {

// Random access to the bytes of a file or of memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual qint64 size() const = 0;
    virtual bool readAt(qint64 offset, char* buffer, qint64 count) = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    qint64 size() const override { return m_bytes.size(); }
    bool readAt(qint64 offset, char* buffer, qint64 count) override;

private:
    QByteArray m_bytes;
};

// A file read with pread: a file that another program shortens gives a failed read, never a
// fault. The size is the file's when the source was made.
class FdSource final : public ByteSource {
public:
    enum Ownership { Borrowed, Owned };
    explicit FdSource(int fd, Ownership ownership = Borrowed);
    ~FdSource() override;
    FdSource(const FdSource&) = delete;
    FdSource& operator=(const FdSource&) = delete;
    qint64 size() const override { return m_size; }
    bool readAt(qint64 offset, char* buffer, qint64 count) override;

private:
    int m_fd;
    Ownership m_ownership;
    qint64 m_size = 0;
};

struct DirEntry {
    QString name;
    DWORD type = 0; // STGTY_STORAGE or STGTY_STREAM; the root is a storage
    CLSID clsid;
    DWORD stateBits = 0;
    FILETIME ctime, mtime;
    quint64 size = 0;
    quint32 start = 0;         // first sector of a stream's contents
    std::vector<int> children; // indexes into DirectoryListing::entries
};

struct DirectoryListing {
    HRESULT hr = S_OK;
    QString problem;               // what is wrong, when hr fails
    std::vector<DirEntry> entries; // entries[0] is the root
    // Where the contents lie: the sector allocation table, the small-sector table and the sectors
    // that hold the small-stream area, in order. Every chain of a listed stream is checked.
    std::vector<quint32> fat, miniFat, miniStreamSectors;
};

// Sizes of the format (version 3 files).
constexpr qint64 kSectorSize = 512;
constexpr qint64 kMiniSectorSize = 64;
constexpr quint32 kMiniStreamCutoff = 4096;
constexpr int kHeaderDifatEntries = 109; // allocation-table sectors that the header lists itself
constexpr int kDirEntrySize = 128;
inline constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Marks in the allocation tables and the directory.
constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;

// The file offset of a sector.
constexpr qint64 sectorOffset(quint32 sector)
{
    return kSectorSize + qint64(sector) * kSectorSize;
}

// Limits of what a file may hold, beyond which it is treated as damaged.
constexpr int kMaxStorageNesting = 1000;
constexpr int kMaxDirectoryTreeDepth = 100000;

bool hasCompoundFileSignature(ByteSource& source);
DirectoryListing checkCompoundFile(ByteSource& source);

} // namespace Platform::Storage::detail
