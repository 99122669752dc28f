/*
 * Reads the stored control tree and the stored column layout into plain structures, without
 * touching a control. ReadControlTree takes the optional font first, then the data header, then
 * each data set, and gives up at the first data set that fails. ReadColumnLayout is more lenient
 * and skips entries it cannot read. Both check the announced count against the elements really
 * present before they use it. Results are filled in as the reading goes on, so after a failure the
 * output may be partly set.
 */
#include "Spectro/SpectrumComponents/DataList/DataListTree.h"

#include "Platform/Archive/Archive.h"
#include "Spectro/SpectrumComponents/SpectroControl/DataSetTree.h"

#include <functional>

namespace DataList {

namespace {

// Structured storage requires the exclusive share mode for opening a storage inside another one.
constexpr DWORD kOpen = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr qint32 kFontRecordVersion = 1;
// The small streams of the tree are far below this; a larger one is not ours.
constexpr quint64 kMaxSmallStream = 1u << 16;

bool readArchived(IStorage* storage, const QString& name, const std::function<void(CArchive&)>& read)
{
    return SUCCEEDED(SpectroControl::ReadArchived(storage, name, kMaxSmallStream, read));
}

// How many elements a storage holds: no count read from it may announce more.
int elementCount(IStorage* storage)
{
    // A failed enumeration counts as 0 elements, which makes the callers refuse even a count of 0.
    ComPtr<IEnumSTATSTG> items;
    if (FAILED(storage->EnumElements(0, nullptr, 0, items.put())))
        return 0;
    int n = 0;
    STATSTG st{};
    while (items->Next(1, &st, nullptr) == S_OK) {
        // The enumerator allocates a name for each element, and the caller has to free it.
        FreeStatName(st);
        ++n;
    }
    return n;
}

HRESULT readDataSet(IStorage* sub, StoredDataSet& set)
{
    if (!readArchived(sub, QString::fromLatin1(SpectroControl::kDataSetNameStream),
                      [&](CArchive& ar) { ar >> set.name; }))
        return STG_E_READFAULT;
    const HRESULT hr = SpectroControl::ReadDataSetArrays(sub, set.points, set.photometricMode);
    if (FAILED(hr))
        return hr;
    // Ownership is settled before the next read, which can return early.
    set.points.SetOwned(true);
    // The settings stay raw bytes here; DecodeSettings understands their layout.
    if (FAILED(ReadWholeStream(sub, QStringLiteral("DataList"), kMaxSmallStream, &set.settings)))
        return STG_E_READFAULT;
    return S_OK;
}

} // namespace

HRESULT ReadControlTree(IStorage* root, StoredTree& tree)
{
    if (!root)
        return E_POINTER;
    ComPtr<IStorage> settings;
    HRESULT hr = root->OpenStorage(olestr(QStringLiteral("ControlSettings.1")), nullptr, kOpen, nullptr, 0,
                                   settings.put());
    if (FAILED(hr))
        return hr;
    // Read into a local record and copied only when complete, so a damaged font leaves the
    // defaults in tree. It does not stop the reading of the data sets.
    FontRecord font;
    tree.fontRead = readArchived(settings.get(), QStringLiteral("Grid.1"), [&](CArchive& ar) {
        qint32 version = 0, points = 0, weight = 0, italic = 0;
        ar >> version;
        if (version != kFontRecordVersion)
            ar.ThrowError(CArchiveException::badSchema, QStringLiteral("a font record"));
        ar >> font.face >> points >> weight >> italic;
        font.points = points;
        font.weight = weight;
        font.italic = italic != 0;
    });
    if (tree.fontRead)
        tree.font = font;

    const auto readHeader = [&](IStorage* data, int& n) -> HRESULT {
        // The stream is first read whole just to tell a missing header, which means no data sets,
        // from one that is present but damaged, which is an error.
        QByteArray header;
        tree.headerRead =
            SUCCEEDED(ReadWholeStream(data, QStringLiteral("DataHeader.1"), kMaxSmallStream, &header));
        if (!tree.headerRead)
            return S_FALSE;
        qint16 format = 0;
        qint32 count = 0, xWidth = 0;
        if (!readArchived(data, QStringLiteral("DataHeader.1"),
                          [&](CArchive& ar) { ar >> format >> count >> xWidth; }))
            return STG_E_READFAULT;
        // Every data set is a storage of its own beside the header.
        if (count < 0 || count > elementCount(data) - 1)
            return STG_E_READFAULT;
        tree.nameFormat = format;
        tree.xColumnWidth = xWidth;
        // Sized before the data sets are read, as the callback below stores set i (counted from 1)
        // at index i - 1.
        tree.sets.resize(size_t(count));
        n = count;
        return S_OK;
    };
    hr = SpectroControl::ReadDataTree(
        root, readHeader, [&](IStorage* sub, int i) { return readDataSet(sub, tree.sets[size_t(i - 1)]); });
    return hr == S_FALSE ? S_OK : hr; // no header: nothing stored
}

bool ReadColumnLayout(IStorage* root, StoredLayout& layout)
{
    if (!root)
        return false;
    ComPtr<IStorage> storage;
    if (FAILED(root->OpenStorage(olestr(QStringLiteral("ColumnNumber.1")), nullptr, kOpen, nullptr, 0,
                                 storage.put())))
        return false;
    qint32 count = 0, xWidth = 0;
    if (!readArchived(storage.get(), QStringLiteral("ColumnNumberHeader.1"),
                      [&](CArchive& ar) { ar >> count >> xWidth; }))
        return false;
    // Set before the count is checked, so a caller can see a readable header even when the result
    // is false.
    layout.headerRead = true;
    layout.xColumnWidth = xWidth;
    // One element is the header stream itself: a count of 3 needs at least 4 elements.
    if (count < 0 || count > elementCount(storage.get()) - 1)
        return false;
    // Holds for a count of 0; otherwise each pass overwrites it. With three entries and only the
    // second unreadable, entries 1 and 3 are kept and lastRead ends true.
    layout.lastRead = true;
    for (int i = 1; i <= count; ++i) {
        ComPtr<IStorage> sub;
        ColumnLayoutEntry entry;
        qint32 column = 0;
        layout.lastRead = SUCCEEDED(storage->OpenStorage(olestr(SpectroControl::DataSetStorageName(i)),
                                                         nullptr, kOpen, nullptr, 0, sub.put())) &&
                          readArchived(sub.get(), QStringLiteral("ColInfo.1"),
                                       [&](CArchive& ar) { ar >> entry.name >> column; });
        entry.column = column;
        if (layout.lastRead)
            layout.entries.push_back(entry);
    }
    return true;
}

} // namespace DataList
