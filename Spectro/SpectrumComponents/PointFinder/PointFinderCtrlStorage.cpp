// The control's data sets in its host's storage:
//   "Data.1" / "DataHeader.1"   seven int32 through an archive: data sets, current tab's serial,
//                               first visible column, the four column widths
//   "Data.1" / "DataSet<i>.1"   i from 1 in ascending serial: "DataSetName.1" (name as an archive
//                               string, serial as int32), the spectrum streams and the data set's
//                               own streams
#include "Common/Index/IndexCtrl.h"
#include "Platform/Archive/Archive.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderCtrl.h"

#include <QAbstractSlider>

#include <algorithm>
#include <functional>
#include <set>

namespace PointFinder {

namespace {

constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpen = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr quint64 kMaxArchiveBytes = quint64(1) << 20;
// The most data sets a header may announce: each needs a storage of its own.
constexpr qint32 kMaxDataSets = 100000;

const QString kDataStorage = QStringLiteral("Data.1");
const QString kHeaderStream = QStringLiteral("DataHeader.1");
const QString kNameStream = QStringLiteral("DataSetName.1");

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

// STG_E_FILENOTFOUND when the stream is missing, STG_E_READFAULT when it does not read.
HRESULT readArchived(IStorage* storage, const QString& name, const std::function<void(CArchive&)>& read)
{
    QByteArray bytes;
    if (FAILED(ReadWholeStream(storage, name, kMaxArchiveBytes, &bytes)))
        return STG_E_FILENOTFOUND;
    try {
        CArchive ar(&bytes, CArchive::load);
        read(ar);
    } catch (const CArchiveException&) {
        return STG_E_READFAULT;
    }
    return S_OK;
}

} // namespace

BOOL CPointFinderCtrl::GetDataSetIUnk(const char* name, IUnknown** object)
{
    CDataSet* set = FindDataSet(QString::fromUtf8(name ? name : ""));
    if (!object || !name || !set)
        return FALSE;
    // The caller's reference: hosts hold the object in a ComPtr and release it.
    *object = static_cast<IPersistStorage*>(set->persist.get());
    (*object)->AddRef();
    return TRUE;
}

BOOL CPointFinderCtrl::CreateDataSet(const char* name)
{
    const QString key = QString::fromUtf8(name ? name : "");
    if (!name || FindDataSet(key))
        return FALSE;
    CDataSet& set = enter(key, nextSerial());
    m_index->SetCurSel(UINT(set.serial));
    ShowDataSetTab(set.serial, false);
    return TRUE;
}

void CPointFinderCtrl::ReplacePoints(CDataSet& set, PointList&& points)
{
    const bool held = FindDataSet(set.name) == &set;
    if (held)
        markAll(set, false);
    set.points = std::move(points);
    set.currentRow = std::min(set.currentRow, set.rowCount());
    if (set.table)
        set.table->Rebuild();
    if (held && set.serial == m_currentTab && set.marked)
        markAll(set, true);
}

HRESULT CPointFinderCtrl::Save(IStorage* storage, BOOL)
{
    if (!storage)
        return E_POINTER;
    ComPtr<IStorage> data;
    HRESULT hr = storage->CreateStorage(olestr(kDataStorage), kCreate, 0, 0, data.put());
    if (FAILED(hr))
        return hr;
    std::vector<CDataSet*> sets;
    for (const auto& [name, set] : m_sets)
        sets.push_back(set.get());
    std::sort(sets.begin(), sets.end(),
              [](const CDataSet* a, const CDataSet* b) { return a->serial < b->serial; });
    const int firstColumn = m_firstColumn;
    hr = WriteWholeStream(data.get(), kHeaderStream, archived([&](CArchive& ar) {
                              ar << qint32(sets.size()) << qint32(m_currentTab) << qint32(firstColumn);
                              for (LONG w : m_columnWidths)
                                  ar << qint32(w);
                          }));
    if (FAILED(hr))
        return hr;
    int i = 0;
    for (CDataSet* set : sets) {
        ComPtr<IStorage> sub;
        if (FAILED(hr = data->CreateStorage(olestr(dataSetStorageName(++i)), kCreate, 0, 0, sub.put())))
            return hr;
        hr = WriteWholeStream(sub.get(), kNameStream,
                              archived([&](CArchive& ar) { ar << set->name << qint32(set->serial); }));
        if (SUCCEEDED(hr))
            hr = SpectroControl::WriteDataSetArrays(sub.get(), set->arrays.x(), set->arrays.y(),
                                                    set->arrays.count(), set->photometricMode);
        if (SUCCEEDED(hr))
            hr = set->persist->Save(sub.get(), FALSE);
        // The object keeps the storage it was saved into.
        if (SUCCEEDED(hr))
            hr = set->persist->HandsOffStorage();
        if (SUCCEEDED(hr))
            hr = set->persist->SaveCompleted(sub.get());
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CPointFinderCtrl::Load(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    ComPtr<IStorage> data;
    HRESULT hr = storage->OpenStorage(olestr(kDataStorage), nullptr, kOpen, nullptr, 0, data.put());
    if (FAILED(hr))
        return hr;
    qint32 count = 0, current = 0, left = 0;
    ColumnWidths widths{};
    hr = readArchived(data.get(), kHeaderStream, [&](CArchive& ar) {
        ar >> count >> current >> left;
        for (LONG& w : widths) {
            qint32 v = 0;
            ar >> v;
            w = v;
        }
    });
    if (hr == STG_E_FILENOTFOUND)
        return S_FALSE; // no data sets stored
    if (FAILED(hr) || count < 0 || count > kMaxDataSets)
        return STG_E_READFAULT;

    // Everything is read into new data sets first: a failure leaves the control as it was.
    const ColumnWidths oldWidths = m_columnWidths;
    std::vector<std::unique_ptr<CDataSet>> loaded;
    std::set<QString> names;
    std::set<int> serials;
    auto fail = [&](HRESULT error) {
        m_columnWidths = oldWidths;
        return error;
    };
    for (int i = 1; i <= count; ++i) {
        ComPtr<IStorage> sub;
        if (FAILED(data->OpenStorage(olestr(dataSetStorageName(i)), nullptr, kOpen, nullptr, 0, sub.put())))
            return fail(STG_E_READFAULT);
        auto set = std::make_unique<CDataSet>();
        qint32 serial = 0;
        if (FAILED(readArchived(sub.get(), kNameStream, [&](CArchive& ar) { ar >> set->name >> serial; })) ||
            serial <= 0 || !names.insert(set->name).second || !serials.insert(serial).second)
            return fail(STG_E_READFAULT);
        set->serial = serial;
        LONG mode = 0;
        if (FAILED(SpectroControl::ReadDataSetArrays(sub.get(), set->arrays, mode)))
            return fail(STG_E_READFAULT);
        set->photometricMode = mode;
        set->persist = ComPtr<CDataSetPersist>(new CDataSetPersist(*set, *this));
        if (FAILED(hr = set->persist->Load(sub.get())))
            return fail(hr);
        loaded.push_back(std::move(set));
    }

    // Each data set's load set the widths; the header's stand when there is none.
    const ColumnWidths newWidths = loaded.empty() ? widths : m_columnWidths;
    RemoveAllData();
    m_columnWidths = newWidths;
    m_firstColumn = std::clamp<int>(left, 1, CPointFinderGridWnd::kColumns);
    for (auto& set : loaded)
        enter(std::move(set));
    CDataSet* shown = DataSetBySerial(int(current));
    if (!shown && !m_sets.empty())
        shown = m_sets.begin()->second.get();
    if (shown) {
        m_index->SetCurSel(UINT(shown->serial));
        ShowDataSetTab(shown->serial, false);
        // A table on screen scrolls to it; otherwise it is kept for drawing and the next save.
        if (shown->table->isVisible())
            ScrollTable(QAbstractSlider::SliderMove, m_firstColumn - 1);
    }
    return S_OK;
}

} // namespace PointFinder
