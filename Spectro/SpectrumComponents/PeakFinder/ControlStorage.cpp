/*
 * Saves and loads the control's state as a tree of nested storages under the host's root. Saving
 * writes the font record, then the header and data sets through WriteDataTree, then the active
 * name; loading reads them in the same order, and the header's count is handed to ReadDataTree.
 * Each data set passes through its three shared pieces (name, points, photometric mode) before its
 * own stream. Archived values carry no tags here, so writer and reader lambdas must list the same
 * fields in the same order and width. A failed load leaves in the tree what was read before the
 * failure.
 */
#include "Spectro/SpectrumComponents/PeakFinder/ControlStorage.h"

#include "Platform/Archive/Archive.h"
#include "Spectro/SpectrumComponents/SpectroControl/DataSetTree.h"

#include <QtEndian>

namespace PeakFinder {

namespace {

// STGM_CREATE replaces an element of the same name, so a save over an existing tree succeeds.
// Child elements of a storage must be opened STGM_SHARE_EXCLUSIVE, for reading as well.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpen = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr qint32 kFontRecordVersion = 1;
// The most data sets a header may announce: each needs a storage of its own.
constexpr qint32 kMaxDataSets = 100000;

const QString kSettingsStorage = QStringLiteral("ControlSettings.1");
const QString kGridStream = QStringLiteral("Grid.1");
const QString kHeaderStream = QStringLiteral("DataHeader.1");
const QString kNameStream = QString::fromLatin1(SpectroControl::kDataSetNameStream);
const QString kActiveStream = QStringLiteral("Active Dataset.1");

// Reads an archive over a stream's whole content; false when it is missing or does not read.
bool readArchived(IStorage* storage, const QString& name, const std::function<void(CArchive&)>& read)
{
    return SUCCEEDED(SpectroControl::ReadArchived(storage, name, quint64(64) << 20, read));
}

// The shared streams go first, and the object's own stream is written only if they succeeded. The
// first failing HRESULT is returned as it is.
HRESULT saveDataSet(IStorage* sub, CDataSetObj& set)
{
    const HRESULT hr = SpectroControl::WriteDataSetStreams(
        sub, SpectroControl::Archived([&](CArchive& ar) { ar << set.name; }), set.points(),
        set.photometricMode);
    return FAILED(hr) ? hr : SpectroControl::SaveDataSetObject(&set, sub, true);
}

// The name comes first because obtain needs it to find or make the object. The arrays follow, and
// Load comes last because it shows the data set through its owner, which needs the points in
// place.
HRESULT loadDataSet(IStorage* sub, const std::function<CDataSetObj*(const QString&)>& obtain)
{
    QString name;
    if (!readArchived(sub, kNameStream, [&](CArchive& ar) { ar >> name; }))
        return STG_E_READFAULT;
    CDataSetObj* set = obtain(name);
    if (!set)
        return STG_E_READFAULT;
    SpectroControl::PointArrays points;
    LONG mode = -1;
    HRESULT hr = SpectroControl::ReadDataSetArrays(sub, points, mode);
    if (FAILED(hr))
        return hr;
    // Taken before the move: afterwards the local arrays no longer describe the data.
    const LONG count = points.count();
    set->points() = std::move(points); // owned: the control frees what it loaded
    // The detection keeps bare pointers, so they must come from the arrays the object now holds,
    // not from the local ones that end with this function.
    set->detection().SetPoints(set->points().x(), set->points().y(), int(count));
    set->photometricMode = mode;
    return set->Load(sub);
}

} // namespace

HRESULT SaveControlTree(IStorage* root, const ControlTree& tree, const std::vector<CDataSetObj*>& sets)
{
    if (!root)
        return E_POINTER;
    ComPtr<IStorage> settings;
    HRESULT hr = root->CreateStorage(olestr(kSettingsStorage), kCreate, 0, 0, settings.put());
    if (FAILED(hr))
        return hr;
    // The version leads the record so that a reader can check it before it touches the fields
    // behind it.
    hr = WriteWholeStream(settings.get(), kGridStream, SpectroControl::Archived([&](CArchive& ar) {
                              ar << kFontRecordVersion << tree.font.face << qint32(tree.font.points)
                                 << qint32(tree.font.weight) << qint32(tree.font.italic ? 1 : 0);
                          }));
    if (FAILED(hr))
        return hr;
    // Releases the exclusively opened settings storage before the data tree is written under the
    // same root.
    settings = nullptr;

    // The casts fix the stored widths whatever the size of LONG or size_t: 2 + 4 + 4 bytes, then 5
    // x 4 for the columns, 30 bytes of values. readHeader must change together with this.
    const QByteArray header = SpectroControl::Archived([&](CArchive& ar) {
        ar << qint16(tree.header.nameFormat) << qint32(sets.size()) << qint32(tree.header.leftColumn);
        for (LONG w : tree.header.columnWidths)
            ar << qint32(w);
    });
    // Storages are numbered from 1 and the vector from 0, so storage 1 takes sets[0]. A null entry
    // gives E_POINTER.
    hr = SpectroControl::WriteDataTree(root, header, int(sets.size()), [&](IStorage* sub, int i) -> HRESULT {
        CDataSetObj* set = sets[size_t(i - 1)];
        return set ? saveDataSet(sub, *set) : E_POINTER;
    });
    if (FAILED(hr))
        return hr;
    return WriteWholeStream(root, kActiveStream,
                            SpectroControl::Archived([&](CArchive& ar) { ar << tree.activeName; }));
}

HRESULT LoadControlTree(IStorage* root, ControlTree& tree,
                        const std::function<CDataSetObj*(const QString&)>& obtain)
{
    if (!root)
        return E_POINTER;
    ComPtr<IStorage> settings;
    // Cleared first, so a tree that is used again does not report a font from an earlier load.
    tree.fontRead = false;
    if (SUCCEEDED(root->OpenStorage(olestr(kSettingsStorage), nullptr, kOpen, nullptr, 0, settings.put()))) {
        TableFont font;
        qint32 version = 0, points = 0, weight = 0, italic = 0;
        // A record of another version (older files) is skipped: the table keeps its font.
        if (readArchived(settings.get(), kGridStream, [&](CArchive& ar) {
                // Throwing here leaves the record before its other fields are read, since another
                // version may lay them out differently.
                ar >> version;
                if (version != kFontRecordVersion)
                    ar.ThrowError(CArchiveException::badSchema, QStringLiteral("a font record"));
                ar >> font.face >> points >> weight >> italic;
            })) {
            // The font reaches the tree only after the whole record was read; a record that breaks
            // off midway changes nothing.
            font.points = points;
            font.weight = weight;
            font.italic = italic != 0;
            tree.font = font;
            tree.fontRead = true;
        }
    }
    ControlHeader header;
    // Reads into the local header and hands over header and count only when both pass. The count
    // is tested after the read because it comes from the file: -1 or 100001 is refused, 0 and
    // 100000 are accepted.
    const auto readHeader = [&](IStorage* data, int& n) -> HRESULT {
        qint32 count = 0;
        if (!readArchived(data, kHeaderStream,
                          [&](CArchive& ar) {
                              qint16 format = 0;
                              qint32 left = 0;
                              ar >> format >> count >> left;
                              header.nameFormat = format;
                              header.leftColumn = left;
                              for (LONG& w : header.columnWidths) {
                                  // Read through a qint32 to match the stored width, then widened
                                  // to LONG where that is larger.
                                  qint32 v = 0;
                                  ar >> v;
                                  w = v;
                              }
                          }) ||
            count < 0 || count > kMaxDataSets)
            return STG_E_READFAULT;
        tree.header = header;
        n = count;
        return S_OK;
    };
    // The storage's number is not used: a data set is identified by its stored name.
    const HRESULT hr = SpectroControl::ReadDataTree(
        root, readHeader, [&](IStorage* sub, int) { return loadDataSet(sub, obtain); });
    if (FAILED(hr))
        return hr;
    // Read into a local, so a missing or unreadable stream leaves activeName as the caller set it.
    QString active;
    if (readArchived(root, kActiveStream, [&](CArchive& ar) { ar >> active; }))
        tree.activeName = active;
    return S_OK;
}

} // namespace PeakFinder
