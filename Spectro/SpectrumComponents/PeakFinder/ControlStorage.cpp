#include "Spectro/SpectrumComponents/PeakFinder/ControlStorage.h"

#include "Platform/Archive/Archive.h"

#include <QtEndian>

namespace PeakFinder {

namespace {

constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpen = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr qint32 kFontRecordVersion = 1;
// The most data sets a header may announce: each needs a storage of its own.
constexpr qint32 kMaxDataSets = 100000;

const QString kSettingsStorage = QStringLiteral("ControlSettings.1");
const QString kGridStream = QStringLiteral("Grid.1");
const QString kDataStorage = QStringLiteral("Data.1");
const QString kHeaderStream = QStringLiteral("DataHeader.1");
const QString kNameStream = QStringLiteral("DataSetName.1");
const QString kActiveStream = QStringLiteral("Active Dataset.1");

QString dataSetStorageName(int i)
{
    return QStringLiteral("DataSet%1.1").arg(i);
}

QByteArray archived(const std::function<void(CArchive&)>& write)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    write(ar);
    ar.Close();
    return bytes;
}

// Reads an archive over a stream's whole content; false when it is missing or does not read.
bool readArchived(IStorage* storage, const QString& name, const std::function<void(CArchive&)>& read)
{
    QByteArray bytes;
    if (FAILED(ReadWholeStream(storage, name, quint64(64) << 20, &bytes)))
        return false;
    try {
        CArchive ar(&bytes, CArchive::load);
        read(ar);
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

HRESULT saveDataSet(IStorage* data, int i, CDataSetObj& set)
{
    ComPtr<IStorage> sub;
    HRESULT hr = data->CreateStorage(olestr(dataSetStorageName(i)), kCreate, 0, 0, sub.put());
    if (FAILED(hr))
        return hr;
    hr = WriteWholeStream(sub.get(), kNameStream, archived([&](CArchive& ar) { ar << set.name; }));
    if (SUCCEEDED(hr))
        hr = SpectroControl::WriteDataSetArrays(sub.get(), set.points().x(), set.points().y(),
                                                set.points().count(), set.photometricMode);
    if (SUCCEEDED(hr))
        hr = set.InitNew(sub.get());
    if (SUCCEEDED(hr))
        hr = set.Save(sub.get(), FALSE);
    // The object keeps the storage it was saved into.
    if (SUCCEEDED(hr))
        hr = set.HandsOffStorage();
    if (SUCCEEDED(hr))
        hr = set.SaveCompleted(sub.get());
    return hr;
}

HRESULT loadDataSet(IStorage* data, int i, const std::function<CDataSetObj*(const QString&)>& obtain)
{
    ComPtr<IStorage> sub;
    if (FAILED(data->OpenStorage(olestr(dataSetStorageName(i)), nullptr, kOpen, nullptr, 0, sub.put())))
        return STG_E_READFAULT;
    QString name;
    if (!readArchived(sub.get(), kNameStream, [&](CArchive& ar) { ar >> name; }))
        return STG_E_READFAULT;
    CDataSetObj* set = obtain(name);
    if (!set)
        return STG_E_READFAULT;
    SpectroControl::PointArrays points;
    LONG mode = -1;
    HRESULT hr = SpectroControl::ReadDataSetArrays(sub.get(), points, mode);
    if (FAILED(hr))
        return hr;
    const LONG count = points.count();
    set->points() = std::move(points); // owned: the control frees what it loaded
    set->detection().SetPoints(set->points().x(), set->points().y(), int(count));
    set->photometricMode = mode;
    return set->Load(sub.get());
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
    hr = WriteWholeStream(settings.get(), kGridStream, archived([&](CArchive& ar) {
                              ar << kFontRecordVersion << tree.font.face << qint32(tree.font.points)
                                 << qint32(tree.font.weight) << qint32(tree.font.italic ? 1 : 0);
                          }));
    if (FAILED(hr))
        return hr;
    settings = nullptr;

    ComPtr<IStorage> data;
    hr = root->CreateStorage(olestr(kDataStorage), kCreate, 0, 0, data.put());
    if (FAILED(hr))
        return hr;
    hr = WriteWholeStream(data.get(), kHeaderStream, archived([&](CArchive& ar) {
                              ar << qint16(tree.header.nameFormat) << qint32(sets.size())
                                 << qint32(tree.header.leftColumn);
                              for (LONG w : tree.header.columnWidths)
                                  ar << qint32(w);
                          }));
    if (FAILED(hr))
        return hr;
    int i = 0;
    for (CDataSetObj* set : sets) {
        if (!set || FAILED(hr = saveDataSet(data.get(), ++i, *set)))
            return FAILED(hr) ? hr : E_POINTER;
    }
    data = nullptr;
    return WriteWholeStream(root, kActiveStream, archived([&](CArchive& ar) { ar << tree.activeName; }));
}

HRESULT LoadControlTree(IStorage* root, ControlTree& tree,
                        const std::function<CDataSetObj*(const QString&)>& obtain)
{
    if (!root)
        return E_POINTER;
    ComPtr<IStorage> settings;
    tree.fontRead = false;
    if (SUCCEEDED(root->OpenStorage(olestr(kSettingsStorage), nullptr, kOpen, nullptr, 0, settings.put()))) {
        TableFont font;
        qint32 version = 0, points = 0, weight = 0, italic = 0;
        // A record of another version (older files) is skipped: the table keeps its font.
        if (readArchived(settings.get(), kGridStream, [&](CArchive& ar) {
                ar >> version;
                if (version != kFontRecordVersion)
                    ar.ThrowError(CArchiveException::badSchema, QStringLiteral("a font record"));
                ar >> font.face >> points >> weight >> italic;
            })) {
            font.points = points;
            font.weight = weight;
            font.italic = italic != 0;
            tree.font = font;
            tree.fontRead = true;
        }
    }
    ComPtr<IStorage> data;
    HRESULT hr = root->OpenStorage(olestr(kDataStorage), nullptr, kOpen, nullptr, 0, data.put());
    if (FAILED(hr))
        return hr;
    ControlHeader header;
    qint32 count = 0;
    if (!readArchived(data.get(), kHeaderStream,
                      [&](CArchive& ar) {
                          qint16 format = 0;
                          qint32 left = 0;
                          ar >> format >> count >> left;
                          header.nameFormat = format;
                          header.leftColumn = left;
                          for (LONG& w : header.columnWidths) {
                              qint32 v = 0;
                              ar >> v;
                              w = v;
                          }
                      }) ||
        count < 0 || count > kMaxDataSets)
        return STG_E_READFAULT;
    tree.header = header;
    for (int i = 1; i <= count; ++i) {
        if (FAILED(hr = loadDataSet(data.get(), i, obtain)))
            return hr;
    }
    QString active;
    if (readArchived(root, kActiveStream, [&](CArchive& ar) { ar >> active; }))
        tree.activeName = active;
    return S_OK;
}

} // namespace PeakFinder
