// The data list's persistence: its properties through the property exchange; in the host's
// storage "Version", "ControlSettings.1"/"Grid.1" (our versioned font record; one we do not know
// is skipped) and "Data.1" with "DataHeader.1" (int16 name format, int32 data sets, int32 X column
// width) and one "DataSet<i>.1" per data set (name, point streams, the data set's own stream). Any
// data set not written or read, a count beyond what the storage holds, or an exception fails the
// call. The column layout travels as a compound file in memory ("ColumnNumber.1").
#include "Spectro/SpectrumComponents/DataList/DListCtrl.h"

#include "Platform/Archive/Archive.h"
#include "Spectro/SpectrumComponents/SpectroControl/DataSetTree.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace DataList {

namespace {

// STGM_CREATE replaces an element that already has the name. Compound files require exclusive
// sharing for the storages and streams opened inside them, hence the flag in both modes.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpen = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr qint32 kFontRecordVersion = 1;

// These names are part of the stored format; under a changed name, data stored earlier would no
// longer be found.
const QString kVersionStream = QStringLiteral("Version");
const QString kSettingsStorage = QStringLiteral("ControlSettings.1");
const QString kGridStream = QStringLiteral("Grid.1");
const QString kLayoutStorage = QStringLiteral("ColumnNumber.1");
const QString kLayoutHeader = QStringLiteral("ColumnNumberHeader.1");
const QString kColumnInfo = QStringLiteral("ColInfo.1");

} // namespace

void CDListCtrl::DoPropExchange(TevOcx::CPropExchange* px)
{
    DWORD version = 0x10000;
    px->ExchangeVersion(version, 0x10000);
    CSpectroControl::DoPropExchange(px);
    // These three pass through locals so that a loaded value can be tested before it reaches the
    // member; when saving, the locals carry the members out. Each property is offered with its
    // current value as the default.
    double end = m_end, interval = m_interval, start = m_start;
    TevOcx::PX_Short(px, QStringLiteral("XDecimalPoints"), m_xDecimals, m_xDecimals);
    TevOcx::PX_Short(px, QStringLiteral("YDecimalPoints"), m_yDecimals, m_yDecimals);
    TevOcx::PX_Double(px, QStringLiteral("EndValue"), end, end);
    TevOcx::PX_Double(px, QStringLiteral("Interval"), interval, interval);
    TevOcx::PX_String(px, QStringLiteral("MainColumnText"), m_mainColumnText, m_mainColumnText);
    TevOcx::PX_Double(px, QStringLiteral("PeakThreshold"), m_threshold, m_threshold);
    TevOcx::PX_Double(px, QStringLiteral("StartValue"), start, start);
    TevOcx::PX_Short(px, QStringLiteral("nSortType"), m_sortType, m_sortType);
    // The slots of m_shorts do not follow the order of the property names: the label types sit in
    // 0 and 3, the mark styles in 2 and 1. Keep each name with its slot.
    TevOcx::PX_Short(px, QStringLiteral("nPkLabelType"), m_shorts[0], m_shorts[0]);
    TevOcx::PX_Short(px, QStringLiteral("nPkMarkStyle"), m_shorts[2], m_shorts[2]);
    TevOcx::PX_Short(px, QStringLiteral("nVlyLabelType"), m_shorts[3], m_shorts[3]);
    TevOcx::PX_Short(px, QStringLiteral("nVlyMarkStyle"), m_shorts[1], m_shorts[1]);
    TevOcx::PX_Long(px, QStringLiteral("nLimitDisplay"), m_limitDisplay, m_limitDisplay);
    if (px->IsLoading()) {
        // A stored value that is no number (or no step) does not enter.
        if (IsValidBound(end))
            m_end = end;
        if (IsValidBound(start))
            m_start = start;
        if (IsValidInterval(interval))
            m_interval = interval;
        // The row limit is derived from nLimitDisplay and not stored itself. The X header is a
        // cell of the table with its own copy of the text, so it has to be written again after
        // loading.
        m_rowLimit = m_limitDisplay;
        m_table->SetStyleRange(TevGrid::CGXRange(0, 1), TevGrid::CGXStyle().SetValue(m_mainColumnText));
    }
}

// Counterpart of TakeStoredSettings: it gathers the same eight settings from the members.
StoredSettings CDListCtrl::CurrentSettings() const
{
    StoredSettings s;
    s.start = m_start;
    s.end = m_end;
    s.interval = m_interval;
    s.threshold = m_threshold;
    s.markPeaks = m_markPeaks ? TRUE : FALSE;
    s.markValleys = m_markValleys ? TRUE : FALSE;
    s.autoFit = m_autoFit;
    s.sortType = m_sortType;
    return s;
}

// The count in fields says how many leading settings were really read, so a short record changes
// only what it held: with fields = 3 the start, end and interval may enter, while threshold,
// marks, fit and sort type stay. The order of the tests therefore has to match the order in which
// the settings are stored.
void CDListCtrl::TakeStoredSettings(const StoredSettings& s, int fields)
{
    // Straight into the control: no handler, no undo task. Values that are no number stay out.
    if (fields >= 1 && IsValidBound(s.start))
        m_start = s.start;
    if (fields >= 2 && IsValidBound(s.end))
        m_end = s.end;
    if (fields >= 3 && IsValidInterval(s.interval))
        m_interval = s.interval;
    if (fields >= 4)
        m_threshold = s.threshold;
    if (fields >= 5)
        m_markPeaks = s.markPeaks != FALSE;
    if (fields >= 6)
        m_markValleys = s.markValleys != FALSE;
    if (fields >= 7)
        m_autoFit = s.autoFit;
    if (fields >= 8)
        m_sortType = s.sortType;
}

void CDListCtrl::DataSetLoaded(CYDataObj& set, LONG storedColumn)
{
    // Column 0 means that no column has been assigned yet. A data set that already has one keeps
    // it, and storedColumn is ignored.
    if (set.column == 0) {
        // Column 1 belongs to the positions, so n data sets occupy columns 2 to n + 1; with three
        // data sets last is 4.
        const int last = int(m_sets.size()) + 1;
        auto taken = [&](int c) {
            return std::any_of(m_sets.begin(), m_sets.end(), [&](const auto& e) {
                return e.second.get() != &set && e.second->column == c;
            });
        };
        // The stored column only when it is free and within the table; else the next free one.
        int c = int(storedColumn);
        // With three data sets, columns 2 and 4 taken and 4 stored, the search starts at 2 and
        // ends at 3. The other data sets hold at most n - 1 of the n columns, so one is free. Load
        // passes 0 for a data set still without a column, which is below 2 and leads straight to
        // the search.
        if (c < 2 || c > last || taken(c)) {
            c = 2;
            while (c <= last && taken(c))
                ++c;
        }
        set.column = c;
    }
    // The new column number must be in place before the columns are rebuilt; recompute then
    // detects the peaks and refills the rows.
    rebuildColumns();
    recompute(set);
}

HRESULT CDListCtrl::Save(IStorage* storage, BOOL)
{
    if (!storage)
        return E_POINTER;
    try {
        WriteWholeStream(storage, kVersionStream, SpectroControl::Archived([](CArchive& ar) { ar << 1.0f; }));
        ComPtr<IStorage> settings;
        HRESULT hr = storage->CreateStorage(olestr(kSettingsStorage), kCreate, 0, 0, settings.put());
        if (FAILED(hr))
            return hr;
        const QFont font = GetControlFont();
        // The order of these values is the record's format, with the version first. The size is
        // rounded to whole points, so 10.5 is stored as 11. A font sized in pixels reports -1
        // points, and Load then leaves the size alone.
        hr = WriteWholeStream(settings.get(), kGridStream, SpectroControl::Archived([&](CArchive& ar) {
                                  ar << kFontRecordVersion << font.family()
                                     << qint32(std::lround(font.pointSizeF())) << qint32(font.weight())
                                     << qint32(font.italic() ? 1 : 0);
                              }));
        if (FAILED(hr))
            return hr;
        // Releases the settings storage before the data tree is written.
        settings = nullptr;

        const QByteArray header = SpectroControl::Archived([&](CArchive& ar) {
            ar << qint16(m_nameFormat) << qint32(m_sets.size()) << qint32(m_xColumnWidth);
        });
        // The callback ignores its index and advances this iterator instead, so it relies on being
        // called once per data set, at most m_sets.size() times.
        auto next = m_sets.begin();
        return SpectroControl::WriteDataTree(
            storage, header, int(m_sets.size()), [&](IStorage* sub, int) -> HRESULT {
                auto& [name, set] = *next++;
                const HRESULT hr = SpectroControl::WriteDataSetStreams(
                    sub, SpectroControl::Archived([&](CArchive& ar) { ar << name; }), set->points(),
                    set->photometricMode);
                // The data set's own stream is written only after its name and points went
                // through; the first failure is what the callback returns.
                return FAILED(hr) ? hr : SpectroControl::SaveDataSetObject(set.get(), sub, true);
            });
    } catch (...) {
        // Callers expect an HRESULT from this interface, so no exception may leave it.
        return E_FAIL;
    }
}

HRESULT CDListCtrl::Load(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    try {
        // Everything is read before anything is taken: a damaged tree changes nothing.
        StoredTree tree;
        const HRESULT hr = ReadControlTree(storage, tree);
        if (FAILED(hr))
            return hr;
        if (tree.fontRead) {
            QFont font(tree.font.face);
            // Only sizes from 1 to 999 points are taken, and the weight is clamped to 1 to 1000,
            // the range Qt accepts.
            if (tree.font.points > 0 && tree.font.points < 1000)
                font.setPointSize(int(tree.font.points));
            font.setWeight(QFont::Weight(std::clamp<LONG>(tree.font.weight, 1, 1000)));
            font.setItalic(tree.font.italic);
            // Both are needed: OnDraw paints with tableFont, while setFont gives the widget its
            // font.
            m_table->tableFont = font;
            m_table->setFont(font);
        }
        if (tree.headerRead) {
            // A name format outside 0 to 14 is ignored and the current one stays.
            if (tree.nameFormat >= 0 && tree.nameFormat <= 14)
                m_nameFormat = tree.nameFormat;
            m_xColumnWidth = tree.xColumnWidth;
            m_table->SetColWidth(1, 1, int(tree.xColumnWidth));
        }
        HRESULT result = S_OK;
        for (StoredDataSet& stored : tree.sets) {
            // A nameless data set is numbered after those already held: with two in the control it
            // becomes "DataListDataSet 3".
            const QString name = stored.name.isEmpty()
                                     ? QStringLiteral("DataListDataSet %1").arg(m_sets.size() + 1)
                                     : stored.name;
            CreateDataSet(name.toUtf8().constData());
            CYDataObj* set = dataSet(name);
            // A data set that could not be created does not stop the others; result keeps the last
            // failure while the loop goes on.
            if (!set) {
                result = E_OUTOFMEMORY;
                continue;
            }
            // The control frees what it loaded.
            set->AdoptPoints(std::move(stored.points));
            set->photometricMode = stored.photometricMode;
            const HRESULT loaded = set->LoadSettings(stored.settings);
            if (FAILED(loaded))
                result = loaded;
        }
        // Every data set keeps a column of its own, also after a short stream.
        for (auto& [name, set] : m_sets)
            if (set->column == 0)
                DataSetLoaded(*set, 0);
        rebuildColumns();
        return result;
    } catch (...) {
        return E_FAIL;
    }
}

// ---- column layout ----

BOOL CDListCtrl::SaveColumnOrder(IUnknown** out)
{
    if (!out)
        return FALSE;
    *out = nullptr;
    ComPtr<ILockBytes> bytes;
    // TRUE ties the memory block to the lock bytes object: it is freed with the last reference.
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())))
        return FALSE;
    ComPtr<IStorage> root;
    if (FAILED(StgCreateDocfileOnILockBytes(bytes.get(), kCreate, 0, root.put())))
        return FALSE;
    ComPtr<IStorage> layout;
    if (SUCCEEDED(root->CreateStorage(olestr(kLayoutStorage), kCreate, 0, 0, layout.put())) &&
        SUCCEEDED(WriteWholeStream(layout.get(), kLayoutHeader, SpectroControl::Archived([&](CArchive& ar) {
                                       ar << qint32(m_sets.size()) << qint32(m_xColumnWidth);
                                   })))) {
        int i = 0;
        // The walk follows m_sets, not the order on screen, so each entry has to carry its column
        // number. The storage names count from 1.
        for (const auto& [name, set] : m_sets) {
            ComPtr<IStorage> sub;
            if (FAILED(layout->CreateStorage(olestr(SpectroControl::DataSetStorageName(++i)), kCreate, 0, 0,
                                             sub.put())) ||
                FAILED(WriteWholeStream(sub.get(), kColumnInfo, SpectroControl::Archived([&](CArchive& ar) {
                                            ar << name << qint32(set->column);
                                        }))))
                break;
        }
    }
    // The inner storage is closed first, then the root is committed and released, so the memory
    // holds the finished file before it is handed out. The AddRef gives the caller a reference of
    // its own; the local one ends with this function.
    layout = nullptr;
    root->Commit(0);
    root = nullptr;
    *out = bytes.get();
    (*out)->AddRef();
    return TRUE;
}

BOOL CDListCtrl::LoadColumnOrder(IUnknown* object)
{
    if (!object)
        return FALSE;
    ComPtr<ILockBytes> bytes;
    if (FAILED(object->QueryInterface(ILockBytes::iid, reinterpret_cast<void**>(bytes.put()))))
        return FALSE;
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorageOnILockBytes(bytes.get(), nullptr, kOpen, nullptr, 0, root.put())))
        return FALSE;
    try {
        StoredLayout layout;
        const bool read = ReadColumnLayout(root.get(), layout);
        // The X column width is taken as soon as the header was read, so it can change even when
        // the call then returns FALSE. Columns move only after the complete layout was read.
        if (layout.headerRead) {
            m_xColumnWidth = layout.xColumnWidth;
            m_table->SetColWidth(1, 1, int(layout.xColumnWidth));
        }
        if (!read || !layout.lastRead)
            return FALSE;
        // Only data sets held, each once; in the order of their stored columns.
        std::vector<ColumnLayoutEntry> entries;
        for (const ColumnLayoutEntry& e : layout.entries)
            if (dataSet(e.name) && std::none_of(entries.begin(), entries.end(),
                                                [&](const ColumnLayoutEntry& k) { return k.name == e.name; }))
                entries.push_back(e);
        // Only the order of the stored columns counts, not their numbers. Entries with equal
        // columns keep the order in which they were stored.
        std::stable_sort(
            entries.begin(), entries.end(),
            [](const ColumnLayoutEntry& a, const ColumnLayoutEntry& b) { return a.column < b.column; });
        return ApplyColumnOrder(entries);
    } catch (...) {
        return FALSE;
    }
}

BOOL CDListCtrl::ApplyColumnOrder(const std::vector<ColumnLayoutEntry>& layout)
{
    // Each listed data set in turn goes to the last column: the listed ones end in the last
    // columns in layout order, the others keep their order in front of them.
    const int last = int(m_sets.size()) + 1;
    // Example: A, B, C stand in columns 2, 3, 4 and the layout is B, C, A. Moving B gives A C B,
    // moving C gives A B C, and moving A gives B C A.
    bool applied = false;
    for (const ColumnLayoutEntry& entry : layout) {
        CYDataObj* set = dataSet(entry.name);
        if (!set || set->column < 2)
            continue;
        // Read anew for each entry, because the moves before it have shifted the columns.
        const int from = set->column;
        // MoveCols puts the block in front of the given column, so last + 1 means behind the last
        // one. A data set already there needs no move but still counts as applied.
        if (from != last &&
            m_table->MoveCols(TevGrid::ROWCOL(from), TevGrid::ROWCOL(from), TevGrid::ROWCOL(last + 1)))
            m_table->RenumberMovedColumns(from, from, last, 1);
        applied = true;
    }
    for (const ColumnLayoutEntry& entry : layout)
        if (CYDataObj* set = dataSet(entry.name))
            styleColumn(*set);
    m_table->Redraw();
    return applied ? TRUE : FALSE;
}

} // namespace DataList
