// The control's data sets in its host's storage:
//   "Data.1" / "DataHeader.1"   seven int32 through an archive: data sets, current tab's serial,
//                               first visible column, the four column widths
//   "Data.1" / "DataSet<i>.1"   i from 1 in ascending serial: "DataSetName.1" (name as an archive
//                               string, serial as int32), the spectrum streams and the data set's
//                               own streams
#include "Common/Index/IndexCtrl.h"
#include "Platform/Archive/Archive.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderCtrl.h"
#include "Spectro/SpectrumComponents/SpectroControl/DataSetTree.h"

#include <QAbstractSlider>

#include <algorithm>
#include <functional>
#include <set>

namespace PointFinder {

namespace {

constexpr quint64 kMaxArchiveBytes = quint64(1) << 20;
// The most data sets a header may announce: each needs a storage of its own.
constexpr qint32 kMaxDataSets = 100000;

const QString kHeaderStream = QStringLiteral("DataHeader.1");
const QString kNameStream = QString::fromLatin1(SpectroControl::kDataSetNameStream);

// STG_E_FILENOTFOUND when the stream is missing, STG_E_READFAULT when it does not read.
HRESULT readArchived(IStorage* storage, const QString& name, const std::function<void(CArchive&)>& read)
{
    return SpectroControl::ReadArchived(storage, name, kMaxArchiveBytes, read);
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
    std::vector<CDataSet*> sets;
    for (const auto& [name, set] : m_sets)
        sets.push_back(set.get());
    std::sort(sets.begin(), sets.end(),
              [](const CDataSet* a, const CDataSet* b) { return a->serial < b->serial; });
    const int firstColumn = m_firstColumn;
    const QByteArray header = SpectroControl::Archived([&](CArchive& ar) {
        ar << qint32(sets.size()) << qint32(m_currentTab) << qint32(firstColumn);
        for (LONG w : m_columnWidths)
            ar << qint32(w);
    });
    return SpectroControl::WriteDataTree(
        storage, header, int(sets.size()), [&](IStorage* sub, int i) -> HRESULT {
            const CDataSet* set = sets[size_t(i - 1)];
            const HRESULT hr = SpectroControl::WriteDataSetStreams(
                sub, SpectroControl::Archived([&](CArchive& ar) { ar << set->name << qint32(set->serial); }),
                set->arrays, set->photometricMode);
            return FAILED(hr) ? hr : SpectroControl::SaveDataSetObject(set->persist.get(), sub);
        });
}

HRESULT CPointFinderCtrl::Load(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    qint32 current = 0, left = 0;
    ColumnWidths widths{};
    const auto readHeader = [&](IStorage* data, int& count) -> HRESULT {
        qint32 stored = 0;
        const HRESULT hr = readArchived(data, kHeaderStream, [&](CArchive& ar) {
            ar >> stored >> current >> left;
            for (LONG& w : widths) {
                qint32 v = 0;
                ar >> v;
                w = v;
            }
        });
        if (hr == STG_E_FILENOTFOUND)
            return S_FALSE; // no data sets stored
        if (FAILED(hr) || stored < 0 || stored > kMaxDataSets)
            return STG_E_READFAULT;
        count = stored;
        return S_OK;
    };

    // Everything is read into new data sets first: a failure leaves the control as it was.
    const ColumnWidths oldWidths = m_columnWidths;
    std::vector<std::unique_ptr<CDataSet>> loaded;
    std::set<QString> names;
    std::set<int> serials;
    const auto readSet = [&](IStorage* sub, int) -> HRESULT {
        auto set = std::make_unique<CDataSet>();
        qint32 serial = 0;
        if (FAILED(readArchived(sub, kNameStream, [&](CArchive& ar) { ar >> set->name >> serial; })) ||
            serial <= 0 || !names.insert(set->name).second || !serials.insert(serial).second)
            return STG_E_READFAULT;
        set->serial = serial;
        LONG mode = 0;
        if (FAILED(SpectroControl::ReadDataSetArrays(sub, set->arrays, mode)))
            return STG_E_READFAULT;
        set->photometricMode = mode;
        set->persist = ComPtr<CDataSetPersist>(new CDataSetPersist(*set, *this));
        if (const HRESULT hr = set->persist->Load(sub); FAILED(hr))
            return hr;
        loaded.push_back(std::move(set));
        return S_OK;
    };
    if (const HRESULT hr = SpectroControl::ReadDataTree(storage, readHeader, readSet); hr != S_OK) {
        m_columnWidths = oldWidths; // a data set's load may have set them
        return hr;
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
