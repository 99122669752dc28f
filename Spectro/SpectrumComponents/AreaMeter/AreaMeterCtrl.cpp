/*
 * Runs the area meter control: it holds data sets by name, gives each a table and a tab in the
 * bottom strip, and shows one at a time. AddData builds a data set and hands it to Enter, which
 * stores it, makes its tab and table and shows it; RemoveData takes these apart again. The strip
 * knows a data set by its number, so tab events are looked up by number. ZeroBaseline and Factor
 * are held by both control and data set, and showDataSet copies the shown set's values to the
 * control.
 */
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"

#include "Common/Index/IndexCtrl.h"
#include "Common/TevOcx/PropExchange.h"
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/TextFormat.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterGridWnd.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterStrings.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterUndo.h"
#include "Spectro/SpectrumComponents/SpectroControl/RegistryBinary.h"
#include "Spectro/SpectrumComponents/SpectroControl/TableStrip.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace AreaMeter {

namespace {

const auto text = &CAreaMeterCtrl::Text;

} // namespace

CAreaMeterCtrl::CAreaMeterCtrl()
{
    setWindowTitle(text(IDS_CAPTION));
    resize(200, 100);
    m_index = new CIndexCtrl;
    m_index->Create(CIndexCtrl::BottomTabs, rect(), this, kIndexStripId);
    m_index->show();
    m_dwClipOps = TevOcx::OcxCopy | TevOcx::OcxSelectAll;
    // The strip's scroll bar scrolls the shown table's columns.
    m_index->EnableScrollBar(TRUE, FALSE);
    m_index->SetScrollRange(0, CAreaMeterGridWnd::kColumns - 1);
    // Strip positions start at 0 and columns at 1, so position 0 brings column 1 to the front.
    connect(m_index, &CIndexCtrl::hScroll, this, [this](int, int pos) { SetFirstColumn(pos + 1); });
}

// The column belongs to the control, not to a table: it is kept when no table is shown, and
// showDataSet applies it to the next one. Values outside 1 to kColumns are clamped, so 0 becomes
// 1.
void CAreaMeterCtrl::SetFirstColumn(int column)
{
    m_firstColumn = std::clamp(column, 1, int(CAreaMeterGridWnd::kColumns));
    m_index->SetScrollPos(m_firstColumn - 1);
    if (CAreaMeterGridWnd* table = shownTable())
        ApplyFirstColumn(*table);
}

// Moving this bar fires the handler connected in CreateTable. It finds value + 1 equal to
// m_firstColumn and stops, so the two bars do not set each other in a loop.
void CAreaMeterCtrl::ApplyFirstColumn(CAreaMeterGridWnd& table)
{
    table.horizontalScrollBar()->setValue(m_firstColumn - 1);
}

CAreaMeterCtrl::~CAreaMeterCtrl()
{
    // Quietly: the host's connections may already be gone.
    blockSignals(true);
    // Runs while the strip and the map still exist, since RemoveData uses both. Destroying the
    // data sets also detaches the storage objects that hosts may still hold.
    RemoveAllData();
}

CLSID CAreaMeterCtrl::GetControlClassID() const
{
    return CLSID_AreameterCtrl;
}

void CAreaMeterCtrl::GetSecureObjectName(QString& name) const
{
    name = text(IDS_TYPE_NAME);
}

const CAreaMeterCtrl::DispatchTable& CAreaMeterCtrl::dispatchTable()
{
    using C = CAreaMeterCtrl;
    using T = DispatchTable;
    // Built once, on the first call, and shared by all instances.
    static const T table{
        T::property<&C::GetZeroBaseline, &C::SetZeroBaseline>(DISPID_ZEROBASELINE, "ZeroBaseline"),
        T::property<&C::GetFactor, &C::SetFactor>(DISPID_FACTOR, "Factor"),
        T::property<&C::GetXDataText, &C::SetXDataText>(DISPID_XDATATEXT, "XDataText"),
        T::property<&C::GetResultsDecPts, &C::SetResultsDecPts>(DISPID_RESULTSDECPTS, "ResultsDecPts"),
        T::property<&C::GetRangeDecPts, &C::SetRangeDecPts>(DISPID_RANGEDECPTS, "RangeDecPts"),
        T::property<&C::GetCaption, &C::SetCaption>(DISPID_CAPTION, "Caption"),
        T::method<&C::RemoveData>(DISPID_REMOVEDATA, "RemoveData"),
        T::method<&C::RemoveRegion>(DISPID_REMOVEREGION, "RemoveRegion"),
        T::method<&C::RemoveAllRegions>(DISPID_REMOVEALLREGIONS, "RemoveAllRegions"),
        T::method<&C::RemoveAllData>(DISPID_REMOVEALLDATA, "RemoveAllData"),
        T::method<&C::SetRange>(DISPID_SETRANGE, "SetRange"),
        T::method<&C::AddData>(DISPID_ADDDATA, "AddData"),
        T::method<&C::AddRegion>(DISPID_ADDREGION, "AddRegion"),
        T::method<&C::SelectAll>(DISPID_SELECTALL, "SelectAll"),
        T::method<&C::SaveAsAscii>(DISPID_SAVEASASCII, "SaveAsAscii"),
        T::method<&C::SetHatchBkColor>(DISPID_SETHATCHBKCOLOR, "SetHatchBkColor"),
        T::method<&C::FreeDataMemory>(DISPID_FREEDATAMEMORY, "FreeDataMemory"),
        T::method<&C::SetDataSetNameFormat>(DISPID_SETDATASETNAMEFORMAT, "SetDataSetNameFormat"),
        T::method<&C::LoadTemplate>(DISPID_LOADTEMPLATE, "LoadTemplate"),
        T::method<&C::SaveTemplate>(DISPID_SAVETEMPLATE, "SaveTemplate"),
        T::method<&C::DispGetDataSetIUnk>(DISPID_GETDATASETIUNK, "GetDataSetIUnk"),
        T::method<&C::DispLoadFromRegistry>(DISPID_LOADFROMREGISTRY, "LoadFromRegistry"),
        T::method<&C::DispSaveToRegistry>(DISPID_SAVETOREGISTRY, "SaveToRegistry"),
        T::method<&C::CopyToClipboard>(DISPID_COPYTOCLIPBOARD, "CopyToClipboard"),
        T::method<&C::AboutBox>(DISPID_ABOUTBOX, "AboutBox"),
    };
    return table;
}

// The control's own members are tried first; an id not in the table goes to the base class.
HRESULT CAreaMeterCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    return CSpectroControl::Invoke(member, flags, params, result);
}

// ---- data sets ----

CAcDataObj* CAreaMeterCtrl::find(const QString& name) const
{
    const auto it = m_sets.find(name);
    return it == m_sets.end() ? nullptr : it->second.get();
}

// A linear search, since the map is ordered by name; it serves the strip, whose events carry only
// the number.
CAcDataObj* CAreaMeterCtrl::findByNumber(int number) const
{
    for (const auto& [name, set] : m_sets)
        if (set->number == number)
            return set.get();
    return nullptr;
}

QString CAreaMeterCtrl::displayName(const QString& name) const
{
    return TevUtil::CDatasetName(name).GetString(TevUtil::CDatasetName::Format(m_nameFormat));
}

// A null name, a name already held and a negative count are refused; a count of 0 is accepted. The
// new set starts with the control's current ZeroBaseline and Factor.
BOOL CAreaMeterCtrl::AddData(const char* name, double* x, double* y, LONG count, LONG photometricMode)
{
    const QString key = QString::fromUtf8(name ? name : "");
    if (!name || find(key) || count < 0)
        return FALSE;
    auto obj = std::make_unique<CAcDataObj>();
    obj->name = key;
    obj->number = ++m_counter;
    // The host's arrays are borrowed, not copied; FreeDataMemory can later change who owns them.
    obj->points.Borrow(x, y, count);
    obj->photometricMode = photometricMode;
    obj->zeroBaseline = m_zeroBaseline;
    obj->factor = m_factor;
    Enter(std::move(obj));
    return TRUE;
}

// Takes ownership of a prepared data set and makes it the shown one. The name must not be held
// yet: emplace would keep the old entry and destroy the new object while set still refers to it.
CAcDataObj& CAreaMeterCtrl::Enter(std::unique_ptr<CAcDataObj> obj)
{
    // The reference stays valid after the move below, because moving the unique_ptr does not move
    // the object.
    CAcDataObj& set = *obj;
    set.displayName = displayName(set.name);
    // InitNew brings the storage object to Normal; without it Save would answer E_UNEXPECTED. A
    // set that already has a storage object keeps it and its state.
    if (!set.persist) {
        set.persist = ComPtr<CAcDataPersist>(new CAcDataPersist(set, *this));
        set.persist->InitNew(nullptr);
    }
    m_sets.emplace(set.name, std::move(obj));
    if (m_shown.isEmpty())
        m_shown = set.name;
    m_index->AddItem(QString::number(set.number), set.displayName, nullptr, UINT(set.number));
    CreateTable(set);
    // A set without rows gets its new-region row, as row 1; one that arrives with regions keeps
    // its rows.
    if (set.regions.RowCount() == 0)
        AppendNewRegionRow(set, 1);
    Refill(set);
    m_index->SetCurSel(UINT(set.number));
    // Shown by the program, so DataSetSelected is not emitted.
    showDataSet(set, false);
    return set;
}

// Shows another set first, then removes the tab, the regions, the undo tasks and the table, and
// erases the map entry last, because the earlier steps still need the data set.
BOOL CAreaMeterCtrl::RemoveData(const char* name)
{
    const QString key = QString::fromUtf8(name ? name : "");
    CAcDataObj* set = find(key);
    if (!set)
        return FALSE;
    // m_shown is cleared so that it does not go on naming a set that is leaving. The first other
    // set in name order takes its place and the host is told; if there is none, m_shown stays
    // empty until Enter fills it.
    if (key == m_shown) {
        m_shown.clear();
        for (const auto& [other, obj] : m_sets) {
            if (other != key) {
                m_index->SetCurSel(UINT(obj->number));
                showDataSet(*obj, true);
                break;
            }
        }
    }
    m_index->DeleteItem(UINT(set->number));
    RemoveAllRegions(name);
    DoRemoveRegion(key, kNoValue, kNoValue);
    // Comes after the regions are removed, so tasks recorded by that removal go too.
    RemoveAllUndoRedoTasks();
    // The data set holds only a plain pointer to its table, so erasing the entry would leave the
    // table alive as a child of the control.
    delete set->table;
    m_sets.erase(key);
    if (m_sets.empty())
        emit EnableRangeSelection(FALSE, QString());
    return TRUE;
}

void CAreaMeterCtrl::RemoveAllData()
{
    while (!m_sets.empty()) {
        // A copy of the name, since RemoveData erases the entry that owns the key.
        const QByteArray name = m_sets.begin()->first.toUtf8();
        RemoveData(name.constData());
    }
}

BOOL CAreaMeterCtrl::RenameData(const char* oldName, const char* newName)
{
    const QString from = QString::fromUtf8(oldName ? oldName : "");
    const QString to = QString::fromUtf8(newName ? newName : "");
    // A held name is refused: taking it over would leave the other data set's tab and regions.
    if (!newName || !find(from) || find(to))
        return FALSE;
    // Extracting the node changes the key without moving the data set, so its table and storage
    // object keep valid pointers. Renaming a set to its own name does not get here: find(to) finds
    // the set itself.
    auto node = m_sets.extract(from);
    node.key() = to;
    CAcDataObj& set = *node.mapped();
    m_sets.insert(std::move(node));
    set.name = to;
    if (m_shown == from)
        m_shown = to;
    // The regions are announced again under the new name; rows without limits, such as the
    // new-region row, have nothing to announce.
    for (const CAcRegionObj* r : set.regions.InRowOrder())
        if (r->HasLimits())
            Announce(true, to, *r, set.zeroBaseline);
    set.displayName = displayName(to);
    m_index->SetItem(UINT(set.number), QString::number(set.number), set.displayName);
    return TRUE;
}

// An unknown name gives FALSE. The selection comes from the program, so DataSetSelected is not
// emitted, but regions with limits are announced again.
BOOL CAreaMeterCtrl::SelectData(const char* name)
{
    CAcDataObj* set = find(QString::fromUtf8(name ? name : ""));
    if (!set)
        return FALSE;
    if (m_shown.isEmpty())
        return TRUE;
    m_index->SetCurSel(UINT(set->number));
    showDataSet(*set, false);
    for (const CAcRegionObj* r : set->regions.InRowOrder())
        if (r->HasLimits())
            Announce(true, set->name, *r, set->zeroBaseline);
    return TRUE;
}

void CAreaMeterCtrl::CreateTable(CAcDataObj& set)
{
    set.table = new CAreaMeterGridWnd(*this, this);
    QStringList headings;
    // The heading ids must stay consecutive and in column order, because the loop counts from the
    // first to the last.
    for (UINT id = IDS_HEADING_REGION; id <= IDS_HEADING_DESCRIPTION; ++id)
        headings << text(id);
    set.table->SetHeadings(headings);
    set.table->SetTableFont(GetControlFont());
    set.table->Initialize();
    // A stored width of 0 or less leaves the table's own width for that column.
    for (int c = 0; c < int(m_columnWidths.size()); ++c)
        if (m_columnWidths[size_t(c)] > 0)
            set.table->SetColWidth(TevGrid::ROWCOL(c), TevGrid::ROWCOL(c), m_columnWidths[size_t(c)]);
    // Hidden until showDataSet makes it visible, so a new table does not cover the shown one.
    set.table->setVisible(false);
    // The table's own scrolling (the current cell moved out of sight) moves the strip's bar too.
    CAreaMeterGridWnd* table = set.table;
    // Tables that are not shown are ignored. A value of 2 means column 3; the members are set
    // directly, since SetFirstColumn would move the table's bar again.
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, table](int value) {
        if (table == shownTable() && value + 1 != m_firstColumn) {
            m_firstColumn = value + 1;
            m_index->SetScrollPos(value);
        }
    });
    PlaceTables();
}

// All tables get the same rectangle, hidden ones too, so switching data sets needs no new layout.
// Raising the strip keeps it above tables created after it.
void CAreaMeterCtrl::PlaceTables()
{
    const QRect table = SpectroControl::LayOutTableAndStrip(size(), m_index->height()).table;
    for (auto& [name, set] : m_sets)
        if (set->table)
            set->table->setGeometry(table);
    m_index->raise();
}

// Hides the other tables and makes this set the current one. byUser decides only whether the host
// hears of it through DataSetSelected.
void CAreaMeterCtrl::showDataSet(CAcDataObj& set, bool byUser)
{
    for (auto& [name, other] : m_sets)
        if (other->table && other.get() != &set)
            other->table->setVisible(false);
    if (set.table) {
        set.table->setVisible(true);
        ApplyFirstColumn(*set.table);
    }
    m_shown = set.name;
    m_zeroBaseline = set.zeroBaseline;
    m_factor = set.factor;
    // The previous values start from this set's own, so the next change records an undo step back
    // to them and not to those of the set shown before.
    m_previousZeroBaseline = m_zeroBaseline;
    m_previousFactor = m_factor;
    if (byUser)
        emit DataSetSelected(set.name);
}

BOOL CAreaMeterCtrl::FreeDataMemory(const char* name, BOOL free)
{
    CAcDataObj* set = find(QString::fromUtf8(name ? name : ""));
    if (!set)
        return FALSE;
    set->points.SetOwned(free != FALSE);
    return TRUE;
}

// Formats 0 to 14 are accepted. Only the displayed names change; the map keys, and so the names
// hosts use, stay the same.
BOOL CAreaMeterCtrl::SetDataSetNameFormat(SHORT format)
{
    if (format < 0 || format > 14)
        return FALSE;
    m_nameFormat = format;
    for (auto& [name, set] : m_sets) {
        set->displayName = displayName(name);
        m_index->SetItem(UINT(set->number), QString::number(set->number), set->displayName);
    }
    return TRUE;
}

BOOL CAreaMeterCtrl::SetXDecimalPoints(SHORT places)
{
    m_rangeDecPts = places;
    RecalcAreas();
    SetModifiedFlag();
    return TRUE;
}

BOOL CAreaMeterCtrl::SetYDecimalPoints(SHORT places)
{
    m_resultsDecPts = places;
    RecalcAreas();
    SetModifiedFlag();
    return TRUE;
}

// The strip reports a chosen tab with its own id in wParam and the data set's number in lParam.
// Selection events from another id are consumed without effect.
bool CAreaMeterCtrl::event(QEvent* e)
{
    if (e->type() == CIndexSelectEvent::eventType()) {
        const auto* notice = static_cast<CIndexSelectEvent*>(e);
        if (notice->wParam == kIndexStripId) {
            if (CAcDataObj* set = findByNumber(int(notice->lParam))) {
                showDataSet(*set, true);
                // The undo list does not reach across a change of data set made by the user.
                RemoveAllUndoRedoTasks();
            }
        }
        return true;
    }
    return CSpectroControl::event(e);
}

void CAreaMeterCtrl::resizeEvent(QResizeEvent* e)
{
    CSpectroControl::resizeEvent(e);
    // The strip keeps its height; the tables are then placed by the same layout function, so the
    // two agree.
    m_index->setGeometry(SpectroControl::LayOutTableAndStrip(size(), m_index->height()).strip);
    PlaceTables();
}

// Without the edit right no signal goes out, and the host's range selection stays as it is.
void CAreaMeterCtrl::OnShowVerb()
{
    if (IsTokenEnabled(kTokenEdit))
        emit EnableRangeSelection(TRUE, m_shown);
}

void CAreaMeterCtrl::OnHideVerb()
{
    if (IsTokenEnabled(kTokenEdit))
        emit EnableRangeSelection(FALSE, m_shown);
}

void CAreaMeterCtrl::SelectAll()
{
    CAcDataObj* set = shown();
    if (!set || !set->table)
        return;
    set->table->selectAll();
}

void CAreaMeterCtrl::SetHatchBkColor(LONG colour)
{
    const QColor c = TevOcx::TranslateColor(TevOcx::OLE_COLOR(colour));
    // Red goes into the lowest byte: red 0x11, green 0x22 and blue 0x33 give 0x332211.
    m_hatchBackground = COLORREF_t(c.red() | (c.green() << 8) | (c.blue() << 16));
    if (CAreaMeterGridWnd* table = shownTable())
        table->viewport()->update();
}

// ---- properties ----

void CAreaMeterCtrl::SetZeroBaseline(BOOL on)
{
    m_zeroBaseline = on ? TRUE : FALSE;
    // Recorded before m_previousZeroBaseline is updated at the end, since the undo task needs the
    // old value. With no shown set, only the control's value changes, and sets added later start
    // from it.
    Record(TaskZeroBaseline, m_shown, CAcRegionObj(), m_previousZeroBaseline, 0, m_zeroBaseline, 0);
    if (CAcDataObj* set = shown()) {
        set->zeroBaseline = m_zeroBaseline;
        RecalcAreas(set->name);
        const QString was = text(m_previousZeroBaseline ? IDS_ON : IDS_OFF);
        const QString now = text(m_previousZeroBaseline ? IDS_OFF : IDS_ON);
        History(TevUtil::FormatTextOf(text(IDS_HISTORY_ZERO_BASELINE), was.toUtf8().constData(),
                                      now.toUtf8().constData()));
        set->modified = true;
    }
    SetModifiedFlag();
    m_previousZeroBaseline = m_zeroBaseline;
}

// With a previous factor of 1 and a new one of 2, the undo task and the history get 1 and 2, and
// only then does m_previousFactor become 2. Updating it earlier would lose the value to go back
// to.
void CAreaMeterCtrl::SetFactor(double factor)
{
    m_factor = factor;
    Record(TaskFactor, m_shown, CAcRegionObj(), m_previousFactor, 0, factor, 0);
    if (CAcDataObj* set = shown()) {
        set->factor = factor;
        RecalcAreas(set->name);
        History(TevUtil::FormatTextOf(text(IDS_HISTORY_FACTOR), m_previousFactor, factor));
        set->modified = true;
    }
    SetModifiedFlag();
    m_previousFactor = factor;
}

void CAreaMeterCtrl::SetXDataText(const QString& value)
{
    m_xDataText = value;
    SetModifiedFlag();
}

void CAreaMeterCtrl::SetResultsDecPts(SHORT places)
{
    m_resultsDecPts = places;
    RecalcAreas();
    SetModifiedFlag();
}

void CAreaMeterCtrl::SetRangeDecPts(SHORT places)
{
    m_rangeDecPts = places;
    RecalcAreas();
    SetModifiedFlag();
}

// A key that is not open counts as success and nothing is written. Both values are written before
// the results are combined, so a failed Factor does not keep ZeroBaseline from being tried.
BOOL CAreaMeterCtrl::SaveToRegistry(const Platform::Registry::Key& key)
{
    if (!key.isOpen())
        return TRUE;
    const LONG zero = m_zeroBaseline;
    const bool factor =
        SpectroControl::RegWriteBinaryValue(key, nullptr, "Factor", &m_factor, sizeof m_factor);
    const bool baseline =
        SpectroControl::RegWriteBinaryValue(key, nullptr, "ZeroBaseline", &zero, sizeof zero);
    return factor && baseline;
}

BOOL CAreaMeterCtrl::LoadFromRegistry(const Platform::Registry::Key& key)
{
    if (!key.isOpen())
        return TRUE;
    double factor = 0;
    if (!SpectroControl::RegReadBinaryValue(key, "Factor", &factor, sizeof factor))
        return FALSE;
    // Current and previous are set together, so loading does not look like a change to the next
    // undo task. Data sets already held keep their own factor; the loaded one is for those added
    // later.
    m_factor = m_previousFactor = factor;
    LONG zero = 0;
    if (!SpectroControl::RegReadBinaryValue(key, "ZeroBaseline", &zero, sizeof zero))
        return FALSE;
    m_zeroBaseline = m_previousZeroBaseline = zero ? TRUE : FALSE;
    return TRUE;
}

} // namespace AreaMeter
