/*
 * Brings the directory of an existing compound file into the format's order without moving any
 * sector. The directory is found through the header and the allocation table and read into memory
 * as a whole; then the children of each storage reached from the root are collected, sorted and
 * linked again as a balanced tree. State bits and times are taken from the matching nodes of the
 * given tree. Entries keep their numbers, so contents and chains stay valid. Writing starts after
 * the whole directory has been reworked, so a failure before that leaves the file as it was.
 */
#include "Platform/Storage/StorageTree.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace Platform::Storage::detail {

namespace {

constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr qint64 kSector = 512;
constexpr int kEntry = 128;

quint32 le32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}
void set32(char* p, quint32 v)
{
    qToLittleEndian(v, p);
}

// The order of siblings in the format: shorter names first, then by upper-case UTF-16 units.
bool nameLess(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].toUpper().unicode(), y = b[i].toUpper().unicode();
        if (x != y)
            return x < y;
    }
    return false;
}

class Rebuilder {
public:
    Rebuilder(const FileAccess& f) : m_file(f) {}

    bool run(const Node& root)
    {
        char header[512];
        if (!m_file.read(0, header, sizeof header))
            return false;
        const quint32 numFat = le32(header + 44);
        // The header has room for 109 table sectors; the loop below fetches the rest from the
        // extension sectors.
        for (quint32 i = 0; i < numFat && i < 109; ++i)
            m_fatSectors.push_back(le32(header + 76 + 4 * i));
        quint32 difat = le32(header + 68);
        for (quint32 k = 0; k < le32(header + 72) && m_fatSectors.size() < numFat; ++k) {
            char b[kSector];
            if (!m_file.read(offsetOf(difat), b, kSector))
                return false;
            for (int i = 0; i < 127 && m_fatSectors.size() < numFat; ++i)
                m_fatSectors.push_back(le32(b + 4 * i));
            // The last of the 128 entries is the number of the next extension sector, not of a
            // table sector.
            difat = le32(b + 4 * 127);
        }
        for (quint32 s = le32(header + 48); s != kEndOfChain;) {
            // Ends a chain that runs in a circle, which would otherwise fill memory.
            if (m_dirSectors.size() > 1u << 20)
                return false;
            m_dirSectors.push_back(s);
            if (!next(s, s))
                return false;
        }
        m_dir.resize(qsizetype(m_dirSectors.size()) * kSector);
        for (size_t i = 0; i < m_dirSectors.size(); ++i)
            if (!m_file.read(offsetOf(m_dirSectors[i]), m_dir.data() + i * kSector, kSector))
                return false;
        m_count = quint32(m_dir.size() / kEntry);
        m_seen.assign(m_count, false);
        // Marks the root as used, so a link that leads back to it makes collect fail.
        m_seen[0] = true;
        setTimes(0, root);
        if (!fixStorage(0, &root))
            return false;
        for (size_t i = 0; i < m_dirSectors.size(); ++i)
            if (!m_file.write(offsetOf(m_dirSectors[i]), m_dir.constData() + i * kSector, kSector))
                return false;
        return true;
    }

private:
    // Sector 0 lies behind the 512-byte header, so sector 2 starts at byte 1536.
    static qint64 offsetOf(quint32 sector) { return kSector + qint64(sector) * kSector; }

    bool next(quint32 sector, quint32& out)
    {
        // A table sector holds 128 entries: sector 300 is entry 44 of table sector 2, at byte 176.
        const quint32 index = sector / 128;
        if (index >= m_fatSectors.size())
            return false;
        char b[4];
        if (!m_file.read(offsetOf(m_fatSectors[index]) + (sector % 128) * 4, b, 4))
            return false;
        out = le32(b);
        return true;
    }

    char* entry(quint32 id) { return m_dir.data() + qsizetype(id) * kEntry; }

    QString nameOf(quint32 id)
    {
        const char* e = entry(id);
        // The stored length is in bytes and includes the terminator: 22 gives 10 units. Values
        // above 64 count as 64, so at most 31 units are read, and a length of 0 gives an empty
        // name.
        const int units = std::max(0, std::min<int>(qFromLittleEndian<quint16>(e + 64), 64) / 2 - 1);
        QString s(units, Qt::Uninitialized);
        for (int i = 0; i < units; ++i)
            s[i] = QChar(qFromLittleEndian<quint16>(e + 2 * i));
        return s;
    }

    // Offsets match the entry layout of the format. For a stream the time fields are left as they
    // are.
    void setTimes(quint32 id, const Node& n)
    {
        char* e = entry(id);
        set32(e + 96, n.stateBits);
        if (n.type == STGTY_STORAGE) {
            set32(e + 100, n.ctime.dwLowDateTime);
            set32(e + 104, n.ctime.dwHighDateTime);
            set32(e + 108, n.mtime.dwLowDateTime);
            set32(e + 112, n.mtime.dwHighDateTime);
        }
    }

    // The entries below a storage, whatever shape libgsf gave their links.
    bool collect(quint32 id, std::vector<quint32>& out)
    {
        // An explicit list replaces recursion, since sibling links may form one long line.
        std::vector<quint32> todo{id};
        while (!todo.empty()) {
            const quint32 x = todo.back();
            todo.pop_back();
            if (x == kNoStream)
                continue;
            // m_seen covers the whole directory, not one storage, so an entry reached twice or a
            // number outside the directory is refused. This also ends circles and bounds the
            // recursion in fixStorage.
            if (x >= m_count || m_seen[x])
                return false;
            m_seen[x] = true;
            out.push_back(x);
            todo.push_back(le32(entry(x) + 68));
            todo.push_back(le32(entry(x) + 72));
        }
        return true;
    }

    // Links sorted[lo, hi) around its middle and returns the number of the top entry. Both links
    // of an entry are overwritten, so the old ones must have been collected before.
    quint32 build(const std::vector<quint32>& sorted, qsizetype lo, qsizetype hi, int depth, int redDepth)
    {
        if (lo >= hi)
            return kNoStream;
        const qsizetype mid = lo + (hi - lo) / 2;
        const quint32 id = sorted[size_t(mid)];
        set32(entry(id) + 68, build(sorted, lo, mid, depth + 1, redDepth));
        set32(entry(id) + 72, build(sorted, mid + 1, hi, depth + 1, redDepth));
        entry(id)[67] = depth == redDepth ? 0 : 1; // the last, incomplete level is red
        return id;
    }

    // node may be null when an entry has no counterpart in the tree (then only the links change).
    bool fixStorage(quint32 id, const Node* node)
    {
        std::vector<quint32> kids;
        if (!collect(le32(entry(id) + 76), kids))
            return false;
        std::vector<std::pair<QString, quint32>> named;
        for (quint32 k : kids)
            named.emplace_back(nameOf(k), k);
        std::sort(named.begin(), named.end(),
                  [](const auto& a, const auto& b) { return nameLess(a.first, b.first); });
        std::vector<quint32> sorted;
        for (const auto& [name, k] : named) {
            sorted.push_back(k);
            const Node* match = nullptr;
            if (node) {
                const auto it = node->children.find(Node::key(name));
                // The lookup goes by key, so the exact name is compared as well; on a difference
                // the entry keeps its state bits and times.
                if (it != node->children.end() && it->second->name == name)
                    match = it->second.get();
            }
            if (match)
                setTimes(k, *match);
            // Storages below are reworked even without a match, because their links need the new
            // order too.
            if (quint8(entry(k)[66]) == STGTY_STORAGE && !fixStorage(k, match))
                return false;
        }
        int full = 0; // complete levels of a balanced tree of n nodes
        // Without children full stays 0 and the tree counts as perfect; build then returns
        // kNoStream, which becomes the child link.
        while ((qsizetype(2) << full) - 1 <= qsizetype(sorted.size()))
            ++full;
        const bool perfect = (qsizetype(1) << full) - 1 == qsizetype(sorted.size());
        set32(entry(id) + 76, build(sorted, 0, qsizetype(sorted.size()), 0, perfect ? -1 : full));
        return true;
    }

    // Held by reference, which suffices because rebuildDirectory uses the object within a single
    // call.
    const FileAccess& m_file;
    std::vector<quint32> m_fatSectors;
    std::vector<quint32> m_dirSectors;
    QByteArray m_dir;
    quint32 m_count = 0;
    std::vector<bool> m_seen;
};

} // namespace

bool rebuildDirectory(const FileAccess& file, const Node& root)
{
    return Rebuilder(file).run(root);
}

} // namespace Platform::Storage::detail
