// Writes a tree of storages and streams as a version 3 compound file (512-byte sectors) in one
// pass: every size is known before the first byte goes out, so the layout is planned first and
// every chain is a run of neighbouring sectors. The cost grows with the number of elements and
// the bytes written, nothing more.
//
// Layout: header, the large streams one after another, the small-stream area, the directory,
// the small-sector table, the allocation table and its extension sectors.
#include "Platform/Storage/CompoundFileCheck.h"
#include "Platform/Storage/StorageTree.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace Platform::Storage::detail {

namespace {

constexpr quint64 kSector = 512;
constexpr quint64 kMiniSector = 64;
constexpr quint32 kPerSector = 128; // 4-byte entries in a sector

quint64 sectorsFor(quint64 bytes, quint64 unit)
{
    // Rounds up: 513 bytes in units of 512 give 2, and 0 bytes give 0, so empty content takes no
    // sector.
    return (bytes + unit - 1) / unit;
}

void put16(char* p, quint16 v)
{
    qToLittleEndian(v, p);
}
void put32(char* p, quint32 v)
{
    qToLittleEndian(v, p);
}

// The order of siblings in the format: shorter names first, then by upper-case UTF-16 units.
bool nameLess(const QString& a, const QString& b)
{
    // Length decides before any letter is looked at, so "Z" sorts before "AA".
    if (a.size() != b.size())
        return a.size() < b.size();
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].toUpper().unicode(), y = b[i].toUpper().unicode();
        if (x != y)
            return x < y;
    }
    return false;
}

// One directory entry being planned. Its index in Planner::entries is its number in the file, and
// left, right and child hold such numbers. The defaults describe an element without links or
// contents, which is how an empty stream is written.
struct Entry {
    Node* node = nullptr;
    quint32 left = kNoStream, right = kNoStream, child = kNoStream;
    bool black = true;
    quint32 start = kEndOfChain;
    quint64 size = 0;
    bool small = false;
};

// Numbers the elements and links them. The root gets number 0, and the children of one storage get
// consecutive numbers before any grandchild is added, which lets link compute a number from a
// position in the sorted list.
class Planner {
public:
    std::vector<Entry> entries;

    void add(Node& root)
    {
        entries.push_back({&root});
        addChildren(0);
    }

private:
    // Numbers the children of a storage in the format's order and links them as a balanced tree
    // whose last, incomplete level is red (a valid red-black tree).
    void addChildren(quint32 parent)
    {
        // This refers to the Node, not to the Entry, so it stays valid when the push_back calls
        // below move the entries in memory.
        Node& dir = *entries[parent].node;
        if (dir.children.empty())
            return;
        std::vector<Node*> sorted;
        sorted.reserve(dir.children.size());
        for (const auto& [k, c] : dir.children)
            sorted.push_back(c.get());
        std::sort(sorted.begin(), sorted.end(),
                  [](const Node* a, const Node* b) { return nameLess(a->name, b->name); });
        const quint32 first = quint32(entries.size());
        for (Node* c : sorted)
            entries.push_back({c});
        const qsizetype n = qsizetype(sorted.size());
        int full = 0; // complete levels of a balanced tree of n nodes
        // For n = 5 the loop tests 1, 3 and 7 and stops with full = 2: depths 0 and 1 are filled
        // and the two nodes left over at depth 2 become red. For n = 7 it ends with full = 3 and
        // the tree is perfect, so redDepth is -1 and no node is red.
        while ((qsizetype(2) << full) - 1 <= n)
            ++full;
        const bool perfect = (qsizetype(1) << full) - 1 == n;
        entries[parent].child = link(first, 0, n, 0, perfect ? -1 : full);
        // The recursion appends to entries, so the loop goes by number and takes its end from n,
        // not from the growing vector.
        for (quint32 id = first; id < first + quint32(n); ++id)
            if (entries[id].node->type == STGTY_STORAGE)
                addChildren(id);
    }

    quint32 link(quint32 first, qsizetype lo, qsizetype hi, int depth, int redDepth)
    {
        if (lo >= hi)
            return kNoStream;
        // Splitting at the middle keeps the sizes of the two halves within one of each other, so
        // incomplete places occur at the deepest level alone. Five children get position 2 on top,
        // 1 and 4 below it, and 0 and 3 at depth 2.
        const qsizetype mid = lo + (hi - lo) / 2;
        const quint32 id = first + quint32(mid);
        entries[id].left = link(first, lo, mid, depth + 1, redDepth);
        entries[id].right = link(first, mid + 1, hi, depth + 1, redDepth);
        entries[id].black = depth != redDepth;
        return id;
    }
};

// Output through a buffer, so that small pieces cost no system call each.
class Output {
public:
    // fileBytes: what the whole file will take, so that a small file reserves no more than itself.
    Output(const CompoundSink& sink, quint64 fileBytes) : m_sink(sink)
    {
        m_buffer.reserve(qsizetype(std::min<quint64>(fileBytes, quint64(kBufferSize))));
    }

    bool write(const char* p, quint64 n)
    {
        // A piece that no longer fits pushes out the buffered bytes first, which keeps the order
        // in the file. A piece as large as the buffer or larger then goes straight to the sink
        // without being copied.
        if (m_buffer.size() + qsizetype(n) > kBufferSize) {
            if (!flush())
                return false;
            if (n >= quint64(kBufferSize))
                return m_sink(p, qint64(n));
        }
        m_buffer.append(p, qsizetype(n));
        return true;
    }
    bool zeros(quint64 n)
    {
        static const char none[kSector] = {};
        for (; n > 0; n -= std::min(n, kSector))
            if (!write(none, std::min(n, kSector)))
                return false;
        return true;
    }
    // Bytes that are in place already.
    bool skip(quint64 n) { return flush() && m_sink(nullptr, qint64(n)); }
    // skip calls this before it passes a null pointer to the sink, so the bytes written earlier
    // reach the sink ahead of the gap.
    bool flush()
    {
        if (m_buffer.isEmpty())
            return true;
        const bool ok = m_sink(m_buffer.constData(), m_buffer.size());
        m_buffer.clear();
        return ok;
    }

private:
    static constexpr qsizetype kBufferSize = 1 << 20;
    // Held by reference: the sink must outlive this object. The destructor does not flush, so the
    // writer has to call flush at the end.
    const CompoundSink& m_sink;
    QByteArray m_buffer;
};

// Writes one stream and pads it with zeros to a whole number of units, which keeps the next stream
// at its planned start. With a unit of 64, a stream of 100 bytes gets 28 zeros.
bool writeContents(Node& n, Output& out, quint64 unit)
{
    if (!n.source && !n.spill) {
        if (!out.write(n.data.constData(), n.size))
            return false;
    } else {
        // Contents outside memory are copied in pieces of at most 1 MiB, so a large stream does
        // not have to fit in memory. The planner leaves out empty streams, so the buffer has at
        // least one byte and the loop advances.
        QByteArray buffer(qsizetype(std::min<quint64>(n.size, 1u << 20)), Qt::Uninitialized);
        for (quint64 done = 0; done < n.size;) {
            const quint64 chunk = std::min<quint64>(n.size - done, quint64(buffer.size()));
            if (FAILED(n.read(done, buffer.data(), chunk)) || !out.write(buffer.constData(), chunk))
                return false;
            done += chunk;
        }
    }
    return out.zeros(sectorsFor(n.size, unit) * unit - n.size);
}

void putGuid(const CLSID& g, char* out)
{
    // The three leading fields are numbers and are stored little-endian; the last eight bytes are
    // copied in their order.
    qToLittleEndian<quint32>(g.Data1, out);
    qToLittleEndian<quint16>(g.Data2, out + 4);
    qToLittleEndian<quint16>(g.Data3, out + 6);
    std::memcpy(out + 8, g.Data4, 8);
}

// Fills one directory entry. The memory at e must be zeroed beforehand: the name's terminator, the
// unused rest of the name and, for a stream, the class id and times are not written here.
void putEntry(char* e, const Entry& entry, bool root, quint32 rootStart, quint64 rootSize)
{
    const Node& n = *entry.node;
    // 31 units and the terminator fill the 64 bytes of the name field exactly; a longer name would
    // run into the length at offset 64.
    const QString name = root ? QStringLiteral("Root Entry") : n.name.left(31);
    for (qsizetype i = 0; i < name.size(); ++i)
        put16(e + 2 * i, name[i].unicode());
    // The length is in bytes and counts the terminator: "Root Entry" has 10 units and gives 22.
    put16(e + 64, quint16((name.size() + 1) * 2));
    e[66] = char(root ? 5 : n.type == STGTY_STORAGE ? int(STGTY_STORAGE) : int(STGTY_STREAM));
    e[67] = char(entry.black ? 1 : 0);
    put32(e + 68, entry.left);
    put32(e + 72, entry.right);
    put32(e + 76, entry.child);
    if (root || n.type == STGTY_STORAGE) {
        putGuid(n.clsid, e + 80);
        put32(e + 100, n.ctime.dwLowDateTime);
        put32(e + 104, n.ctime.dwHighDateTime);
        put32(e + 108, n.mtime.dwLowDateTime);
        put32(e + 112, n.mtime.dwHighDateTime);
    }
    put32(e + 96, n.stateBits);
    // The root's start and size describe the small-stream area, since the root itself has no
    // contents of its own.
    put32(e + 116, root ? rootStart : entry.start);
    put32(e + 120, quint32(root ? rootSize : entry.size));
}

} // namespace

// Plans the whole file, then sends it to the sink from front to back. The refusals for size and
// for a bad inPlace come before the first sink call; a false after that can leave part of the file
// written. A non-null inPlace must be a stream of the tree that is large enough for whole sectors.
bool writeCompoundFile(Node& root, const CompoundSink& sink, const Node* inPlace)
{
    Planner plan;
    plan.add(root);
    std::vector<Entry>& entries = plan.entries;

    // Where everything goes; the stream whose bytes are in place first.
    quint64 next = 0, nextMini = 0;
    std::vector<quint32> largeStreams, smallStreams;
    for (quint32 id = 1; id < entries.size(); ++id) {
        Entry& e = entries[id];
        if (e.node->type != STGTY_STREAM)
            continue;
        e.size = e.node->size;
        if (e.size > kMaxStreamSize)
            return false;
        // An empty stream keeps kEndOfChain as its start and takes part in neither table.
        if (e.size == 0)
            continue;
        if (e.size >= kMiniStreamCutoff) {
            largeStreams.push_back(id);
        } else {
            e.small = true;
            // The start of a small stream counts 64-byte pieces within the small-stream area, not
            // sectors of the file. Streams of 100 and 10 bytes get starts 0 and 2, and nextMini
            // ends at 3.
            e.start = quint32(nextMini);
            nextMini += sectorsFor(e.size, kMiniSector);
            smallStreams.push_back(id);
        }
    }
    const auto first = std::find_if(largeStreams.begin(), largeStreams.end(),
                                    [&](quint32 id) { return entries[id].node == inPlace; });
    if (inPlace && first == largeStreams.end())
        return false;
    // Moves the stream to the front and keeps the others in order. It thereby starts at sector 0,
    // directly behind the header at byte 512, which is where its bytes must already lie.
    if (inPlace)
        std::rotate(largeStreams.begin(), first, first + 1);
    for (quint32 id : largeStreams) {
        entries[id].start = quint32(next);
        next += sectorsFor(entries[id].size, kSector);
    }
    const quint64 miniBytes = nextMini * kMiniSector;
    const quint32 rootStart = miniBytes ? quint32(next) : kEndOfChain;
    const quint64 miniAreaSectors = sectorsFor(miniBytes, kSector);
    next += miniAreaSectors;
    const quint64 dirStart = next;
    const quint64 dirSectors = sectorsFor(entries.size(), kSector / kDirEntrySize);
    next += dirSectors;
    const quint64 miniFatStart = next;
    const quint64 miniFatSectors = sectorsFor(nextMini, kPerSector);
    next += miniFatSectors;
    // The allocation table covers every sector, its own and those of its extension included.
    auto difatFor = [](quint64 fat) {
        // An extension sector has 128 entries, but the last one links to the next such sector,
        // which leaves 127. With 109 entries in the header, 236 table sectors need one extension
        // sector and 237 need two.
        return fat > kHeaderDifatEntries ? sectorsFor(fat - kHeaderDifatEntries, 127) : 0;
    };
    quint64 fatSectors = std::max<quint64>(1, sectorsFor(next, kPerSector));
    // Adding a table sector raises the number of sectors to be covered, so the count grows until
    // it fits. With next = 128 one sector covers 128 entries but 129 are needed; two cover 256 and
    // suffice.
    while (fatSectors * kPerSector < next + fatSectors + difatFor(fatSectors))
        ++fatSectors;
    const quint64 difatSectors = difatFor(fatSectors);
    const quint64 fatStart = next;
    const quint64 difatStart = fatStart + fatSectors;
    const quint64 total = difatStart + difatSectors;
    // The extra sector is the header, which has no number and no entry in the table.
    if (kSector * (total + 1) > 0xFFFFFFFFull)
        return false; // larger than the format's 4 GB

    // Slots behind the last sector of the file keep kFreeSect.
    std::vector<quint32> fat(size_t(fatSectors * kPerSector), kFreeSect);
    auto chain = [&fat](quint64 start, quint64 count) {
        for (quint64 s = start; s < start + count; ++s)
            fat[size_t(s)] = s + 1 < start + count ? quint32(s + 1) : kEndOfChain;
    };
    for (quint32 id : largeStreams)
        chain(entries[id].start, sectorsFor(entries[id].size, kSector));
    // Without small streams the count is 0, so the loop in chain does not run and kEndOfChain is
    // not used as an index.
    chain(rootStart, miniAreaSectors);
    chain(dirStart, dirSectors);
    chain(miniFatStart, miniFatSectors);
    for (quint64 s = fatStart; s < difatStart; ++s)
        fat[size_t(s)] = kFatSect;
    for (quint64 s = difatStart; s < total; ++s)
        fat[size_t(s)] = kDifSect;

    Output out(sink, kSector * (total + 1));
    char header[kSector] = {};
    std::memcpy(header, kSignature, sizeof kSignature);
    put16(header + 24, 0x003E);
    put16(header + 26, 3);
    put16(header + 28, 0xFFFE);
    put16(header + 30, 9);
    put16(header + 32, 6);
    put32(header + 44, quint32(fatSectors));
    put32(header + 48, quint32(dirStart));
    put32(header + 56, quint32(kMiniStreamCutoff));
    // With no small-sector table miniFatStart equals fatStart, so writing it here would point at
    // the allocation table.
    put32(header + 60, miniFatSectors ? quint32(miniFatStart) : kEndOfChain);
    put32(header + 64, quint32(miniFatSectors));
    put32(header + 68, difatSectors ? quint32(difatStart) : kEndOfChain);
    put32(header + 72, quint32(difatSectors));
    for (int i = 0; i < kHeaderDifatEntries; ++i)
        put32(header + 76 + 4 * i, quint64(i) < fatSectors ? quint32(fatStart + quint64(i)) : kFreeSect);
    if (!out.write(header, kSector))
        return false;

    for (quint32 id : largeStreams) {
        Node& n = *entries[id].node;
        if (&n == inPlace) {
            // Just the padding is written for this stream; skip tells the sink to pass over its
            // contents.
            if (!out.skip(n.size) || !out.zeros(sectorsFor(n.size, kSector) * kSector - n.size))
                return false;
        } else if (!writeContents(n, out, kSector)) {
            return false;
        }
    }
    // The same order in which the starts were given out above; any other order would put the
    // contents at the wrong places.
    for (quint32 id : smallStreams)
        if (!writeContents(*entries[id].node, out, kMiniSector))
            return false;
    // Fills the last sector of the area: three small sectors are 192 bytes, so 320 zeros follow.
    if (!out.zeros(miniAreaSectors * kSector - miniBytes))
        return false;

    QByteArray dir(qsizetype(dirSectors * kSector), '\0');
    for (qsizetype id = 0; id < qsizetype(dirSectors * kSector / kDirEntrySize); ++id) {
        char* e = dir.data() + id * kDirEntrySize;
        if (id < qsizetype(entries.size())) {
            putEntry(e, entries[size_t(id)], id == 0, rootStart, miniBytes);
        } else {
            // The directory fills whole sectors. Places left over stay zero except for their
            // links, because 0 there would name the root entry.
            put32(e + 68, kNoStream);
            put32(e + 72, kNoStream);
            put32(e + 76, kNoStream);
        }
    }
    if (!out.write(dir.constData(), quint64(dir.size())))
        return false;

    // The same kind of chains as in fat, but counted in small sectors; unused slots stay free.
    std::vector<quint32> miniFat(size_t(miniFatSectors * kPerSector), kFreeSect);
    for (quint32 id : smallStreams) {
        const quint64 start = entries[id].start, count = sectorsFor(entries[id].size, kMiniSector);
        for (quint64 s = start; s < start + count; ++s)
            miniFat[size_t(s)] = s + 1 < start + count ? quint32(s + 1) : kEndOfChain;
    }
    auto writeTable = [&out](const std::vector<quint32>& table) {
        QByteArray bytes(qsizetype(table.size() * 4), Qt::Uninitialized);
        for (size_t i = 0; i < table.size(); ++i)
            put32(bytes.data() + i * 4, table[i]);
        return out.write(bytes.constData(), quint64(bytes.size()));
    };
    // The order must match the planned one, the small-sector table directly behind the directory
    // and then the allocation table. An empty table writes nothing.
    if (!writeTable(miniFat) || !writeTable(fat))
        return false;

    // The allocation-table sectors beyond the header's 109, 127 to an extension sector, each
    // ending with the next extension sector.
    std::vector<quint32> difat;
    for (quint64 k = 0; k < difatSectors; ++k) {
        for (quint64 i = 0; i < 127; ++i) {
            // Position in the list of table sectors: the first extension sector starts at 109, the
            // second at 236.
            const quint64 f = kHeaderDifatEntries + k * 127 + i;
            difat.push_back(f < fatSectors ? quint32(fatStart + f) : kFreeSect);
        }
        difat.push_back(k + 1 < difatSectors ? quint32(difatStart + k + 1) : kEndOfChain);
    }
    // The tail of the file may still be in the buffer, so success is known only after this flush.
    return writeTable(difat) && out.flush();
}

} // namespace Platform::Storage::detail
