/*
 * Walks the sector chains and directory tree of a compound file with bounded indexes, and returns
 * either the listing with its allocation tables or a result code with a problem text. Bytes come
 * through a ByteSource, from memory or a file descriptor. One Checker serves one call: header
 * fields size the allocation table, the table lets the directory chain be followed, the directory
 * yields the entries, and the entries name the stream chains. The steps pass their results on
 * through members, so their order is fixed. A failing step throws, and run() turns that into a
 * failed listing.
 */
#include "Platform/Storage/CompoundFileCheck.h"

#include <QStringList>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform::Storage::detail {

namespace {

// Sector 0 starts right after the header, so sector n lies at 512 + n * 512: sector 2 is at offset
// 1536.
constexpr qint64 kHeaderSize = 512;
constexpr int kEntriesPerSector = int(kSectorSize / 4);

quint32 le32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}
quint16 le16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

// Thrown by fail() and caught in run(), so the nested helpers need no error returns. Other
// exceptions, such as a failed allocation, pass through to the caller.
struct Corrupt {
    HRESULT hr;
    QString problem;
};

[[noreturn]] void fail(const QString& problem, HRESULT hr = STG_E_DOCFILECORRUPT)
{
    throw Corrupt{hr, problem};
}

class Checker {
public:
    explicit Checker(ByteSource& src) : m_src(src) {}

    // The tables are moved into the result only after the last check, so a failed listing carries
    // none of them. Entries are filled in place by walkTree() and must be cleared on failure.
    DirectoryListing run()
    {
        DirectoryListing out;
        try {
            readHeader();
            readFat();
            readDirectory();
            walkTree(out.entries);
            checkStreams(out.entries);
            out.fat = std::move(m_fat);
            out.miniFat = std::move(m_miniFat);
            out.miniStreamSectors = std::move(m_miniStreamSectors);
        } catch (const Corrupt& c) {
            out.hr = c.hr;
            out.problem = c.problem;
            out.entries.clear();
        }
        return out;
    }

private:
    // Reads one whole sector; the buffer must hold kSectorSize bytes. The number is checked here
    // because the allocation-table sector numbers from the header and the extension sectors reach
    // this point unchecked.
    void readSector(quint32 sector, char* buffer)
    {
        if (sector >= m_numSectors)
            fail(QStringLiteral("a sector number lies beyond the end of the file"));
        if (!m_src.readAt(kHeaderSize + qint64(sector) * kSectorSize, buffer, kSectorSize))
            fail(QStringLiteral("the file could not be read"), STG_E_READFAULT);
    }

    void readHeader()
    {
        const qint64 size = m_src.size();
        char h[kHeaderSize];
        // The size test comes first, so the comparison sees only bytes that were really read. A
        // file without the signature gets a result code of its own, apart from those for a damaged
        // header.
        if (size < qint64(sizeof kSignature) || !m_src.readAt(0, h, sizeof kSignature) ||
            std::memcmp(h, kSignature, sizeof kSignature) != 0)
            fail(QStringLiteral("the file is not a compound file"), STG_E_FILEALREADYEXISTS);
        if (size < kHeaderSize + kSectorSize || !m_src.readAt(0, h, kHeaderSize))
            fail(QStringLiteral("the file is too short for a compound file"), STG_E_INVALIDHEADER);
        // This limit also keeps sector numbers within 32 bits and far below the special marks: at
        // most 8388606 sectors fit.
        if (size > qint64(0xFFFFFFFFu))
            fail(QStringLiteral("the file is larger than 4 GB"), STG_E_INVALIDHEADER);
        if (le16(h + 28) != 0xFFFE)
            fail(QStringLiteral("the byte order mark is wrong"), STG_E_INVALIDHEADER);
        if (le16(h + 26) != 3 || le16(h + 30) != 9 || le16(h + 32) != 6)
            fail(QStringLiteral("the version or the sector size is not supported"), STG_E_INVALIDHEADER);
        if (le32(h + 56) != kMiniStreamCutoff)
            fail(QStringLiteral("the small-stream limit is not 4096"), STG_E_INVALIDHEADER);
        m_fileSize = size;
        // Rounds down, so a partial sector at the end does not count: 1600 bytes give (1600 - 512)
        // / 512 = 2 sectors, and the last 64 bytes are out of reach.
        m_numSectors = quint32((size - kHeaderSize) / kSectorSize);
        m_numFat = le32(h + 44);
        m_firstDir = le32(h + 48);
        m_firstMiniFat = le32(h + 60);
        m_firstDifat = le32(h + 68);
        m_numDifat = le32(h + 72);
        // The table must leave at least one sector for other contents. This also keeps the table
        // that readFat() allocates smaller than the file, whatever the header claims.
        if (m_numFat == 0 || m_numFat >= m_numSectors)
            fail(QStringLiteral("the number of allocation-table sectors is impossible"));
        // Each extension sector lists 127 table sectors, and the division rounds up: 109 table
        // sectors need none, 110 need (1 + 126) / 127 = 1, and 237 need (128 + 126) / 127 = 2.
        const quint32 expectedDifat =
            m_numFat > kHeaderDifatEntries ? (m_numFat - kHeaderDifatEntries + 126) / 127 : 0;
        if (m_numDifat != expectedDifat)
            fail(QStringLiteral("the number of extension sectors does not match the allocation table"));
        for (int i = 0; i < kHeaderDifatEntries && quint32(i) < m_numFat; ++i)
            m_fatSectors.push_back(le32(h + 76 + 4 * i));
    }

    // Completes the list of table sectors from the extension chain, then loads the table itself.
    // Extension sectors are linked by their own last entry, not through the table, so this chain
    // needs its own loop check.
    void readFat()
    {
        std::vector<bool> seen(m_numSectors, false);
        quint32 sector = m_firstDifat;
        char buf[kSectorSize];
        for (quint32 k = 0; k < m_numDifat; ++k) {
            if (sector >= m_numSectors || seen[sector])
                fail(QStringLiteral("the allocation-table extension chain is broken"));
            seen[sector] = true;
            readSector(sector, buf);
            // Stops at the announced count, so unused slots in the last extension sector are never
            // taken for sector numbers.
            for (int i = 0; i < 127 && m_fatSectors.size() < m_numFat; ++i)
                m_fatSectors.push_back(le32(buf + 4 * i));
            sector = le32(buf + 4 * 127);
        }
        if (m_fatSectors.size() != m_numFat)
            fail(QStringLiteral("the allocation table is incomplete"));
        m_fat.resize(size_t(m_numFat) * kEntriesPerSector);
        for (size_t i = 0; i < m_fatSectors.size(); ++i) {
            readSector(m_fatSectors[i], buf);
            for (int j = 0; j < kEntriesPerSector; ++j) {
                const quint32 v = le32(buf + 4 * j);
                // An entry must be an index within the table or one of the marks, of which
                // kDifSect is the lowest. The table may cover more sectors than the file has, so
                // chain() still checks against the file.
                if (v >= m_fat.size() && v < kDifSect)
                    fail(QStringLiteral("the allocation table holds an impossible sector number"));
                m_fat[i * kEntriesPerSector + j] = v;
            }
        }
        // Shared by all later calls of chain(), so a sector claimed by the directory cannot be
        // claimed again by a stream.
        m_used.assign(m_numSectors, false);
    }

    // Follows a chain of the allocation table; every sector may belong to one chain only,
    // which also stops loops.
    std::vector<quint32> chain(quint32 start, const QString& what)
    {
        std::vector<quint32> out;
        quint32 s = start;
        while (s != kEndOfChain) {
            // Both limits are needed: the table grows in steps of 128 entries and may be longer or
            // shorter than the file. A free or table mark inside a chain also fails here, being
            // larger than any sector number.
            if (s >= m_fat.size() || s >= m_numSectors)
                fail(QStringLiteral("the sector chain of %1 is broken").arg(what));
            if (m_used[s])
                fail(QStringLiteral("the sector chain of %1 loops or crosses another").arg(what));
            m_used[s] = true;
            out.push_back(s);
            s = m_fat[s];
        }
        return out;
    }

    void readDirectory()
    {
        const auto sectors = chain(m_firstDir, QStringLiteral("the directory"));
        if (sectors.empty())
            fail(QStringLiteral("the directory is empty"));
        m_dir.resize(qsizetype(sectors.size()) * kSectorSize);
        // Runs of neighbouring sectors in one read each (every sector lies within the file).
        for (size_t i = 0, j = 0; i < sectors.size(); i = j) {
            // Sectors 4, 5, 6, 9 become two reads, one of three sectors and one of one. chain()
            // has already bounded each number, so the run stays within the file.
            for (j = i + 1; j < sectors.size() && sectors[j] == sectors[j - 1] + 1;)
                ++j;
            if (!m_src.readAt(kHeaderSize + qint64(sectors[i]) * kSectorSize, m_dir.data() + i * kSectorSize,
                              qint64(j - i) * kSectorSize))
                fail(QStringLiteral("the file could not be read"), STG_E_READFAULT);
        }
        m_numEntries = quint32(sectors.size() * (kSectorSize / kDirEntrySize));
    }

    // Does no bounds check: the id must be below m_numEntries. Entry 0 exists once readDirectory()
    // has succeeded, since an empty directory is refused.
    const char* entry(quint32 id) const { return m_dir.constData() + qsizetype(id) * kDirEntrySize; }

    QString entryName(quint32 id, bool root) const
    {
        const char* e = entry(id);
        const quint16 nameBytes = le16(e + 64);
        if (root && nameBytes == 0)
            return QString();
        // The length counts bytes and includes the terminating zero: "AB" is stored as 6. The
        // field holds 64 bytes, so a name has at most 31 units; below the root, it needs at least
        // one.
        if (nameBytes % 2 != 0 || nameBytes > 64 || nameBytes < (root ? 2 : 4))
            fail(QStringLiteral("a directory entry has an impossible name length"));
        const int units = nameBytes / 2 - 1;
        QString name(units, Qt::Uninitialized);
        for (int i = 0; i < units; ++i) {
            const quint16 c = le16(e + 2 * i);
            if (c == 0)
                fail(QStringLiteral("a directory entry name holds a zero character"));
            name[i] = QChar(c);
        }
        if (le16(e + 2 * units) != 0)
            fail(QStringLiteral("a directory entry name is not terminated"));
        for (int i = 0; i < units; ++i) {
            const QChar c = name[i];
            // A valid surrogate pair is skipped as a whole; any surrogate met outside such a pair
            // is refused below.
            if (c.isHighSurrogate() && i + 1 < units && name[i + 1].isLowSurrogate()) {
                ++i;
                continue;
            }
            if (c.isSurrogate())
                fail(QStringLiteral("a directory entry name is not valid UTF-16"));
        }
        return name;
    }

    static FILETIME fileTime(const char* p) { return FILETIME{le32(p), le32(p + 4)}; }

    void fillEntry(DirEntry& d, quint32 id, bool root)
    {
        const char* e = entry(id);
        d.name = entryName(id, root);
        d.clsid.Data1 = qFromLittleEndian<quint32>(e + 80);
        d.clsid.Data2 = le16(e + 84);
        d.clsid.Data3 = le16(e + 86);
        std::memcpy(d.clsid.Data4, e + 88, 8);
        d.stateBits = le32(e + 96);
        d.ctime = fileTime(e + 100);
        d.mtime = fileTime(e + 108);
        d.start = le32(e + 116);
        d.size = le32(e + 120); // version 3 files use the low half only
    }

    // Lists the tree with an explicit stack instead of recursion, so a deep tree cannot exhaust
    // the call stack. A parent is always listed before its children, and entries, m_entryIds and
    // m_nesting grow in step, sharing one index.
    void walkTree(std::vector<DirEntry>& entries)
    {
        const char* root = entry(0);
        if (quint8(root[66]) != 5)
            fail(QStringLiteral("the first directory entry is not the root"));
        if (le32(root + 68) != kNoStream || le32(root + 72) != kNoStream)
            fail(QStringLiteral("the root entry has siblings"));
        entries.emplace_back();
        fillEntry(entries[0], 0, true);
        entries[0].type = STGTY_STORAGE;
        m_rootStart = le32(root + 116);
        m_rootSize = entries[0].size;
        m_entryIds.push_back(0);
        m_nesting.push_back(0);

        // The id numbers an entry in the file's directory, while parent is an index into the
        // listed entries. Depth counts tree links followed, including those between siblings, and
        // so differs from storage nesting.
        struct Item {
            quint32 id;
            int parent;
            int depth;
        };
        std::vector<bool> visited(m_numEntries, false);
        visited[0] = true;
        std::vector<Item> todo{{le32(root + 76), 0, 1}};
        while (!todo.empty()) {
            const Item it = todo.back();
            todo.pop_back();
            if (it.id == kNoStream)
                continue;
            if (it.id >= m_numEntries)
                fail(QStringLiteral("a directory link points beyond the directory"));
            // Refuses a second link to the same entry, not only a true loop, so each entry is
            // listed at most once and the walk ends.
            if (visited[it.id])
                fail(QStringLiteral("the directory tree loops"));
            visited[it.id] = true;
            if (it.depth > kMaxDirectoryTreeDepth)
                fail(QStringLiteral("the directory tree is too deep"));
            const char* e = entry(it.id);
            const quint8 type = quint8(e[66]);
            if (type != STGTY_STORAGE && type != STGTY_STREAM)
                fail(QStringLiteral("a directory entry has an unknown type"));
            const int index = int(entries.size());
            entries.emplace_back();
            fillEntry(entries.back(), it.id, false);
            entries.back().type = type;
            // The parent is reached by index because emplace_back may have moved the entries.
            entries[it.parent].children.push_back(index);
            m_entryIds.push_back(it.id);
            m_nesting.push_back(m_nesting[it.parent] + 1);
            if (m_nesting.back() > kMaxStorageNesting)
                fail(QStringLiteral("the storages are nested too deeply"));
            // Siblings keep the same parent, while the child link of a storage makes this entry
            // the parent. With links 68 and 72 unset, a lone stream pushes two kNoStream items
            // that are skipped when popped.
            todo.push_back({le32(e + 68), it.parent, it.depth + 1});
            todo.push_back({le32(e + 72), it.parent, it.depth + 1});
            const quint32 child = le32(e + 76);
            if (type == STGTY_STORAGE)
                todo.push_back({child, index, it.depth + 1});
            else if (child != kNoStream)
                fail(QStringLiteral("a stream has children"));
        }
        // Names are compared case-folded, so "Data" and "DATA" in one storage clash. Sorting puts
        // equal names side by side, which avoids comparing every pair.
        for (const DirEntry& d : entries) {
            QStringList names;
            names.reserve(qsizetype(d.children.size()));
            for (int c : d.children)
                names << entries[size_t(c)].name.toCaseFolded();
            names.sort();
            for (qsizetype i = 1; i < names.size(); ++i)
                if (names[i] == names[i - 1])
                    fail(QStringLiteral("two elements of one storage have the same name"));
        }
    }

    // Checks that the contents of each non-empty stream lie in an unshared chain long enough for
    // its size. Streams below 4096 bytes live in 64-byte sectors inside the root's small-stream
    // area, larger ones in ordinary sectors.
    void checkStreams(const std::vector<DirEntry>& entries)
    {
        bool anySmall = false;
        for (const DirEntry& d : entries)
            if (&d != &entries[0] && d.type == STGTY_STREAM && d.size > 0 && d.size < kMiniStreamCutoff)
                anySmall = true;
        if (m_rootSize > quint64(m_fileSize))
            fail(QStringLiteral("the small-stream area is larger than the file"));
        std::vector<quint32>& miniFat = m_miniFat;
        // The small-stream area and its table are followed only when a stream needs them;
        // otherwise both result tables stay empty. Following them first claims their sectors, so
        // no large stream can cross them.
        if (anySmall) {
            m_miniStreamSectors = chain(m_rootStart, QStringLiteral("the small-stream area"));
            if (quint64(m_miniStreamSectors.size()) * kSectorSize < m_rootSize)
                fail(QStringLiteral("the small-stream area is shorter than its size"));
            const auto miniFatSectors = chain(m_firstMiniFat, QStringLiteral("the small-sector table"));
            miniFat.resize(miniFatSectors.size() * kEntriesPerSector);
            char buf[kSectorSize];
            for (size_t i = 0; i < miniFatSectors.size(); ++i) {
                readSector(miniFatSectors[i], buf);
                for (int j = 0; j < kEntriesPerSector; ++j) {
                    const quint32 v = le32(buf + 4 * j);
                    if (v >= miniFat.size() && v < kDifSect)
                        fail(QStringLiteral("the small-sector table holds an impossible sector number"));
                    miniFat[i * kEntriesPerSector + j] = v;
                }
            }
        }
        // Small sectors have their own numbering, so they cannot share m_used with the ordinary
        // ones.
        std::vector<bool> miniUsed(miniFat.size(), false);
        for (size_t i = 1; i < entries.size(); ++i) {
            const DirEntry& d = entries[i];
            // An empty stream owns no sectors, so its start number is ignored.
            if (d.type != STGTY_STREAM || d.size == 0)
                continue;
            const QString what = QStringLiteral("stream \"%1\"").arg(d.name);
            if (d.size > quint64(m_fileSize))
                fail(QStringLiteral("%1 is larger than the file").arg(what));
            const quint32 start = le32(entry(m_entryIds[i]) + 116);
            if (d.size < kMiniStreamCutoff) {
                // Rounds up to whole small sectors: 100 bytes need (100 + 63) / 64 = 2.
                const quint64 need = (d.size + kMiniSectorSize - 1) / kMiniSectorSize;
                quint64 count = 0;
                for (quint32 s = start; s != kEndOfChain; s = miniFat[s]) {
                    // The small sector must end within the area: with a size of 128 only numbers 0
                    // and 1 pass. The table test comes first, so s + 1 cannot wrap round.
                    if (s >= miniFat.size() || quint64(s + 1) * kMiniSectorSize > m_rootSize)
                        fail(QStringLiteral("the sector chain of %1 is broken").arg(what));
                    if (miniUsed[s])
                        fail(QStringLiteral("the sector chain of %1 loops or crosses another").arg(what));
                    miniUsed[s] = true;
                    // No small stream needs more than 4096 / 64 = 64 sectors. A chain longer than
                    // its stream needs is accepted up to that limit.
                    if (++count > kMiniStreamCutoff / kMiniSectorSize)
                        fail(QStringLiteral("the sector chain of %1 is too long").arg(what));
                }
                if (count < need)
                    fail(QStringLiteral("the sector chain of %1 is shorter than its size").arg(what));
            } else {
                const auto sectors = chain(start, what);
                if (quint64(sectors.size()) * kSectorSize < d.size)
                    fail(QStringLiteral("the sector chain of %1 is shorter than its size").arg(what));
            }
        }
    }

    ByteSource& m_src;
    qint64 m_fileSize = 0;
    quint32 m_numSectors = 0;
    quint32 m_numFat = 0, m_firstDir = 0, m_firstMiniFat = 0, m_firstDifat = 0, m_numDifat = 0;
    // The order matters: the sector at position i holds the table entries for sectors i * 128 to i
    // * 128 + 127.
    std::vector<quint32> m_fatSectors;
    std::vector<quint32> m_fat;
    std::vector<bool> m_used;
    QByteArray m_dir;
    quint32 m_numEntries = 0;
    quint32 m_rootStart = kEndOfChain;
    quint64 m_rootSize = 0;
    std::vector<quint32> m_miniFat, m_miniStreamSectors;
    std::vector<quint32> m_entryIds; // directory entry number of each listed entry
    std::vector<int> m_nesting;
};

} // namespace

bool MemorySource::readAt(qint64 offset, char* buffer, qint64 count)
{
    // Subtracting after the offset has been checked avoids the overflow that offset + count could
    // cause. A read of zero bytes at the very end succeeds.
    if (offset < 0 || count < 0 || offset > m_bytes.size() || count > m_bytes.size() - offset)
        return false;
    std::memcpy(buffer, m_bytes.constData() + offset, size_t(count));
    return true;
}

// If fstat fails the size stays 0, so any read of one byte or more is refused.
FdSource::FdSource(int fd, Ownership ownership) : m_fd(fd), m_ownership(ownership)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0)
        m_size = st.st_size;
}

FdSource::~FdSource()
{
    if (m_ownership == Owned && m_fd >= 0)
        ::close(m_fd);
}

bool FdSource::readAt(qint64 offset, char* buffer, qint64 count)
{
    if (offset < 0 || count < 0 || offset > m_size || count > m_size - offset)
        return false;
    while (count > 0) {
        // pread may return fewer bytes than asked, so the loop goes on from where it stopped. A
        // result of 0 means the file has become shorter since its size was taken, and the read
        // fails.
        const ssize_t n = ::pread(m_fd, buffer, size_t(count), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buffer += n;
        offset += n;
        count -= n;
    }
    return true;
}

bool hasCompoundFileSignature(ByteSource& source)
{
    char sig[sizeof kSignature];
    return source.size() >= qint64(sizeof sig) && source.readAt(0, sig, sizeof sig) &&
           std::memcmp(sig, kSignature, sizeof sig) == 0;
}

// Takes a new Checker each time because its members collect the state of a single file.
DirectoryListing checkCompoundFile(ByteSource& source)
{
    return Checker(source).run();
}

} // namespace Platform::Storage::detail
