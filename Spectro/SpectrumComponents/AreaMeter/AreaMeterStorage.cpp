// The area meter's data sets in its host's storage, its stored properties and region templates.
//   "Data.1" / "DataHeader.1"   eleven int32 through an archive: data sets, shown number, first
//                               column, the eight column widths
//   "Data.1" / "DataSet<k>.1"   k from 1 in ascending number: "DataSetName.1" (name as an archive
//                               string, number as int32), the spectrum streams and the data set's
//                               own "AreaMeterRegions"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"

#include "Common/Index/IndexCtrl.h"
#include "Common/TevOcx/PropExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Archive/Archive.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterGridWnd.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterIds.h"
#include "Spectro/SpectrumComponents/SpectroControl/DataSetTree.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace AreaMeter {

namespace {

// 1 MiB, 1048576 bytes. readArchived passes this limit for the header and name streams. The cast
// comes before the shift, so the shift is done in 64 bits.
constexpr quint64 kMaxArchiveBytes = quint64(1) << 20;
// The most data sets a header may announce: each needs a storage of its own.
constexpr qint32 kMaxDataSets = 100000;
// A template divisor this close to 0 becomes 1.
constexpr double kSmallestDivisor = 2.220446e-16;

const QString kHeaderStream = QStringLiteral("DataHeader.1");
const QString kNameStream = QString::fromLatin1(SpectroControl::kDataSetNameStream);

// STG_E_FILENOTFOUND when the stream is missing, STG_E_READFAULT when it does not read.
HRESULT readArchived(IStorage* storage, const QString& name, const std::function<void(CArchive&)>& read)
{
    return SpectroControl::ReadArchived(storage, name, kMaxArchiveBytes, read);
}

// One data set as read from the storage, before it is held.
struct LoadedSet {
    // Owned here until Load hands it to Enter. If a later data set fails to read, it is destroyed
    // with the vector and the control never sees it.
    std::unique_ptr<CAcDataObj> set;
    StoredRegions regions;
};

} // namespace

// Loads or saves depending on the direction of px, so the order of the exchanges is part of the
// stored format. The version comes first, then the base class, then the two decimal settings with
// 2 as their default. Areas are recalculated only after loading, once both settings hold their new
// values.
void CAreaMeterCtrl::DoPropExchange(TevOcx::CPropExchange* px)
{
    DWORD version = 0x10000;
    px->ExchangeVersion(version, 0x10000);
    CSpectroControl::DoPropExchange(px);
    TevOcx::PX_Short(px, QStringLiteral("RangeDecPts"), m_rangeDecPts, 2);
    TevOcx::PX_Short(px, QStringLiteral("ResultsDecPts"), m_resultsDecPts, 2);
    if (px->IsLoading())
        RecalcAreas();
}

// Gives -1 for a column out of range and also for one whose stored width is still -1, so a caller
// cannot tell the two apart.
int CAreaMeterCtrl::GetColumnWidth(int column) const
{
    return column >= 0 && column < int(m_columnWidths.size()) ? m_columnWidths[size_t(column)] : -1;
}

// Keeps one set of widths for the tables of all data sets. A width is stored if the column has
// none yet (-1) or if force is set. The reporting table is passed over, so it does not get its own
// report back. Zero and negative widths are refused, which keeps -1 free to mean "not set".
void CAreaMeterCtrl::SetColumnWidth(int column, int width, const CAreaMeterGridWnd* reporter, bool force)
{
    if (column < 0 || column >= int(m_columnWidths.size()) || width <= 0)
        return;
    std::int32_t& stored = m_columnWidths[size_t(column)];
    if (stored == -1 || force)
        stored = width;
    for (const auto& [name, set] : m_sets)
        if (set->table && set->table != reporter)
            set->table->SetColWidth(TevGrid::ROWCOL(column), TevGrid::ROWCOL(column), width);
}

// Only positive widths are applied, so a column still at -1 keeps whatever width its table has.
void CAreaMeterCtrl::ApplyColumnWidths()
{
    for (const auto& [name, set] : m_sets)
        if (set->table)
            for (int c = 0; c < int(m_columnWidths.size()); ++c)
                if (m_columnWidths[size_t(c)] > 0)
                    set->table->SetColWidth(TevGrid::ROWCOL(c), TevGrid::ROWCOL(c),
                                            m_columnWidths[size_t(c)]);
}

// On failure *object is left untouched. A null name is looked up as an empty one but is refused
// afterwards, even if a data set with an empty name is held.
BOOL CAreaMeterCtrl::GetDataSetIUnk(const char* name, IUnknown** object)
{
    CAcDataObj* set = find(QString::fromUtf8(name ? name : ""));
    if (!object || !name || !set)
        return FALSE;
    // The caller's reference: hosts hold the object in a ComPtr and release it.
    *object = static_cast<IPersistStorage*>(set->persist.get());
    (*object)->AddRef();
    return TRUE;
}

BOOL CAreaMeterCtrl::CreateDataSet(const char* name)
{
    // No points until a load brings them.
    return AddData(name, nullptr, nullptr, 0, 0);
}

// Replaces the regions of one data set with stored ones. Load calls it after Enter, and the host
// gets signals only if the data set is the one find returns for its name. The order matters:
// removals are signalled while the old regions still exist, and additions after the new ones are
// in place and the table is refilled.
void CAreaMeterCtrl::TakeStoredRegions(CAcDataObj& set, StoredRegions&& stored)
{
    // The widths belong to the control, so those stored with one data set reach the tables of all
    // of them.
    m_columnWidths = stored.widths;
    ApplyColumnWidths();
    // The host's graph forgets the regions that the loaded ones replace.
    const bool held = find(set.name) == &set;
    for (const CAcRegionObj* r : set.regions.InRowOrder())
        if (held && r->HasLimits())
            emit RemoveArea(set.name, r->areaId, r->start, r->end);
    // The rows follow the stored order (they were stored in row order).
    const int count = int(stored.regions.size());
    // Rows count from 1. Three stored regions get rows 1 to 3, and AppendNewRegionRow is then
    // called with 4. The count is taken beforehand because the move below gives up the vector.
    for (int k = 0; k < count; ++k)
        stored.regions[size_t(k)].row = k + 1;
    set.regions.Assign(std::move(stored.regions));
    set.regions.SetAreaIdCounter(stored.areaIdCounter);
    AppendNewRegionRow(set, count + 1);
    set.zeroBaseline = stored.zeroBaseline != 0;
    set.factor = stored.factor;
    // The new list may be shorter: with current row 6 and 4 rows now, the current row becomes 4.
    set.currentRow = std::min(set.currentRow, set.regions.RowCount());
    if (held && set.name == m_shown) {
        // The previous values move along with the current ones, so a loaded setting does not stand
        // as a change from the one before it.
        m_zeroBaseline = m_previousZeroBaseline = set.zeroBaseline;
        m_factor = m_previousFactor = set.factor;
    }
    Refill(set);
    if (held)
        for (const CAcRegionObj* r : set.regions.InRowOrder())
            if (r->HasLimits())
                Announce(true, set.name, *r, set.zeroBaseline);
}

// Writes the header and then one storage for each data set, in the layout that Load reads back.
HRESULT CAreaMeterCtrl::Save(IStorage* storage, BOOL)
{
    if (!storage)
        return E_POINTER;
    std::vector<CAcDataObj*> sets;
    for (const auto& [name, set] : m_sets)
        sets.push_back(set.get());
    // The storages are numbered by position, not by data set number: numbers 2, 5 and 9 go to
    // DataSet1, DataSet2 and DataSet3. The real number travels in the name stream.
    std::sort(sets.begin(), sets.end(), [](const auto* a, const auto* b) { return a->number < b->number; });
    const CAcDataObj* shownSet = shown();
    const QByteArray header = SpectroControl::Archived([&](CArchive& ar) {
        // A shown number of 0 stands for "none". It cannot match a data set, as Load refuses
        // numbers below 1.
        ar << qint32(sets.size()) << qint32(shownSet ? shownSet->number : 0) << qint32(m_firstColumn);
        for (std::int32_t w : m_columnWidths)
            ar << qint32(w);
    });
    // A data set that is not written fails the save: the document would lose it silently.
    return SpectroControl::WriteDataTree(
        storage, header, int(sets.size()), [&](IStorage* sub, int k) -> HRESULT {
            const CAcDataObj* set = sets[size_t(k - 1)];
            const HRESULT hr = SpectroControl::WriteDataSetStreams(
                sub, SpectroControl::Archived([&](CArchive& ar) { ar << set->name << qint32(set->number); }),
                set->points, set->photometricMode);
            return FAILED(hr) ? hr : SpectroControl::SaveDataSetObject(set->persist.get(), sub);
        });
}

// Works in two stages. readHeader and readSet fill only local variables, then the held data sets
// are replaced. A new check that can fail belongs in the first stage, before RemoveAllData.
HRESULT CAreaMeterCtrl::Load(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    qint32 shownNumber = 0, firstColumn = 1;
    ColumnWidths widths = kAutomaticWidths;
    const auto readHeader = [&](IStorage* data, int& count) -> HRESULT {
        qint32 stored = 0;
        const HRESULT hr = readArchived(data, kHeaderStream, [&](CArchive& ar) {
            ar >> stored >> shownNumber >> firstColumn;
            for (std::int32_t& w : widths) {
                qint32 v = 0;
                ar >> v;
                w = v;
            }
        });
        if (hr == STG_E_FILENOTFOUND)
            return S_FALSE; // no data sets stored
        // The count is checked before it is handed on, so a damaged header cannot ask for a
        // negative or huge number of storages.
        if (FAILED(hr) || stored < 0 || stored > kMaxDataSets)
            return STG_E_READFAULT;
        count = stored;
        return S_OK;
    };

    // Everything is read into new data sets first: a failure leaves the control as it was.
    std::vector<LoadedSet> loaded;
    std::set<QString> names;
    std::set<int> numbers;
    const auto readSet = [&](IStorage* sub, int) -> HRESULT {
        LoadedSet one{std::make_unique<CAcDataObj>(), {}};
        CAcDataObj& set = *one.set;
        qint32 number = 0;
        // The order of the tests matters, since the name and number are valid only after the read.
        // Both must be unique: a second data set with number 3 fails the whole load, because data
        // sets are looked up by name and by number.
        if (FAILED(readArchived(sub, kNameStream, [&](CArchive& ar) { ar >> set.name >> number; })) ||
            number <= 0 || !names.insert(set.name).second || !numbers.insert(number).second)
            return STG_E_READFAULT;
        set.number = number;
        LONG mode = 0;
        if (FAILED(SpectroControl::ReadDataSetArrays(sub, set.points, mode)))
            return STG_E_READFAULT;
        set.photometricMode = mode;
        QString error;
        if (const HRESULT hr = CAcDataPersist::Read(sub, one.regions, &error); FAILED(hr)) {
            if (!error.isEmpty())
                TevUtil::AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
            return hr;
        }
        loaded.push_back(std::move(one));
        return S_OK;
    };
    // S_FALSE is a success code, but it also leaves here, before anything held is removed.
    if (const HRESULT hr = SpectroControl::ReadDataTree(storage, readHeader, readSet); hr != S_OK)
        return hr;

    RemoveAllData();
    // The column counts from 1 and the scroll position from 0. A stored 0 is raised to 1 and
    // scrolls to 0.
    m_firstColumn = std::clamp(int(firstColumn), 1, int(CAreaMeterGridWnd::kColumns));
    m_index->SetScrollPos(m_firstColumn - 1);
    m_columnWidths = widths;
    for (LoadedSet& one : loaded) {
        // Entered before its regions are taken, since TakeStoredRegions signals regions only for a
        // data set the control holds. The modified flag is cleared last, so filling the data set
        // does not leave it marked as changed.
        CAcDataObj& set = Enter(std::move(one.set));
        TakeStoredRegions(set, std::move(one.regions));
        set.modified = false;
        // Numbers given later continue past every number held.
        m_counter = std::max(m_counter, set.number);
    }
    ApplyColumnWidths();
    // If the stored number matches nothing, the first entry of m_sets is shown instead.
    CAcDataObj* show = findByNumber(shownNumber);
    if (!show && !m_sets.empty())
        show = m_sets.begin()->second.get();
    if (show) {
        m_index->SetCurSel(UINT(show->number));
        showDataSet(*show, false);
    }
    return S_OK;
}

// Regions without limits are left out of the file. The pointers stay owned by the data set and
// serve only for this call.
BOOL CAreaMeterCtrl::SaveTemplate(const char* fileName)
{
    const CAcDataObj* set = shown();
    if (!set || !fileName || !*fileName)
        return FALSE;
    std::vector<const CAcRegionObj*> regions;
    for (const CAcRegionObj* r : set->regions.InRowOrder())
        if (r->HasLimits())
            regions.push_back(r);
    return WriteTemplateFile(QString::fromUtf8(fileName), regions) ? TRUE : FALSE;
}

// The file is read completely before the shown data set is touched, so an unreadable template
// leaves its regions alone. After that the old regions are removed, even if none of the new ones
// fits.
BOOL CAreaMeterCtrl::LoadTemplate(const char* fileName)
{
    if (!fileName)
        return FALSE;
    std::vector<CAcRegionObj> regions;
    QString error;
    switch (ReadTemplateFile(QString::fromUtf8(fileName), regions, &error)) {
    case TemplateResult::Ok:
        break;
    case TemplateResult::Damaged:
        TevUtil::AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    case TemplateResult::Unopened:
        return FALSE;
    }
    CAcDataObj* set = shown();
    if (!set)
        return FALSE;
    const QByteArray name = set->name.toUtf8();
    RemoveAllRegions(name.constData());
    const LONG n = set->points.count();
    const double* x = set->points.x();
    // The x values may run downwards, so the ends are ordered here: 4000 to 400 gives lo 400 and
    // hi 4000. Without points both are 0 and the n > 0 test below skips every region.
    const double lo = n > 0 ? std::min(x[0], x[n - 1]) : 0;
    const double hi = n > 0 ? std::max(x[0], x[n - 1]) : 0;
    bool skipped = false;
    for (const CAcRegionObj& r : regions) {
        // With data from 400 to 4000, a region from 500 to 600 is taken, while 300 to 500 and an
        // empty 500 to 500 are skipped. As the whole condition is negated, a NaN limit is skipped
        // too.
        if (!(n > 0 && lo <= r.start && r.start < r.end && r.end <= hi)) {
            skipped = true;
            continue;
        }
        // The absolute value keeps real negative divisors: -2 stays -2, while 0 and -1e-17 become
        // 1.
        const double divisor = std::fabs(r.divisor) < kSmallestDivisor ? 1.0 : r.divisor;
        const QByteArray description = r.description.toUtf8();
        if (!AddRegionWithDivisor(name.constData(), r.start, r.end, LONG(r.colour), SHORT(r.hatch),
                                  description.constData(), divisor))
            skipped = true;
    }
    if (skipped) {
        // One message covers all skipped regions, including those AddRegionWithDivisor refused.
        // The result is still TRUE.
        TevUtil::Message m;
        m.text = Text(IDS_REGIONS_SKIPPED);
        m.id = IDS_REGIONS_SKIPPED;
        m.style = MB_OK;
        TevUtil::messageService().show(m);
    }
    return TRUE;
}

} // namespace AreaMeter
