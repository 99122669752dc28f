/*
 * Keeps the data sets a host hands in, shows one at a time as a table behind a tab, and tells the
 * host through signals which points to mark. m_sets owns the sets by canonical name; a serial ties
 * each to its tab, and m_currentTab holds the serial of the one shown. A typical edit finds its
 * set by name, changes the point list, updates the table row, then sends marks, reports history
 * and records an undo task. Marks are numbered by row, so inserting or removing a point withdraws
 * them before the rows shift and sends them again afterwards.
 */
#include "Spectro/SpectrumComponents/PointFinder/PointFinderCtrl.h"

#include "Common/Index/IndexCtrl.h"
#include "Common/TevGrid/GridPrint.h"
#include "Common/TevOcx/UndoProp.h"
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderFiles.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderShared.h"
#include "Spectro/SpectrumComponents/PointFinder/PointTasks.h"

#include <QResizeEvent>

#include <algorithm>
#include <cfloat>

namespace PointFinder {

namespace {

// The table uses the largest single-precision value for "no value".
constexpr double kNoValue = FLT_MAX;

} // namespace

CPointFinderCtrl::CPointFinderCtrl()
    : m_xColumnText(text(IDS_X_COLUMN)), m_yColumnText(text(IDS_MODE_ABSORBANCE))
{
    setWindowTitle(text(IDS_CAPTION));
    resize(350, 250);
    m_index = new CIndexCtrl;
    m_index->Create(CIndexCtrl::BottomTabs, rect(), this, kIndexStripId);
    m_index->show();
    m_dwClipOps = TevOcx::OcxCopy | TevOcx::OcxSelectAll;
    // A host prints the shown table page by page.
    auto printing = std::make_unique<TevGrid::CTevPrintHelper>();
    // Only a plain pointer is kept here; the helper itself is handed to the base class in the next
    // line.
    m_printing = printing.get();
    SetPrintHelper(std::move(printing));
    // The strip's arrows scroll the shown table by columns.
    m_index->EnableScrollBar(TRUE, FALSE);
    m_index->SetScrollRange(0, CPointFinderGridWnd::kColumns - 1);
    connect(m_index, &CIndexCtrl::hScroll, this, &CPointFinderCtrl::ScrollTable);
    connect(m_index, &CIndexCtrl::selChanged, this, [this](UINT serial) {
        // A click on a tab: shown with DataSetSelected, current cell on the entry row, and the
        // tasks recorded so far no longer apply to what is shown.
        ShowDataSetTab(int(serial), true);
        if (CDataSet* set = CurrentDataSet())
            SetCurrentRow(set->rowCount());
        RemoveAllUndoRedoTasks();
    });
}

CPointFinderCtrl::~CPointFinderCtrl()
{
    // The tasks refer to this control.
    RemoveAllUndoRedoTasks();
}

CLSID CPointFinderCtrl::GetControlClassID() const
{
    return CLSID_PointFinderCtrl;
}

void CPointFinderCtrl::GetSecureObjectName(QString& name) const
{
    name = text(IDS_TYPE_NAME);
}

BOOL CPointFinderCtrl::InitRights()
{
    m_tokenMap.AddToken(text(IDS_RIGHT_EDIT), kRightEdit, TRUE);
    m_tokenMap.AddToken(text(IDS_RIGHT_CLIPBOARD), kRightClipboard, TRUE);
    m_tokenMap.AddToken(text(IDS_RIGHT_REMOVE), kRightRemovePoints, TRUE);
    return TRUE;
}

const CPointFinderCtrl::DispatchTable& CPointFinderCtrl::dispatchTable()
{
    using C = CPointFinderCtrl;
    using T = DispatchTable;
    // Built on the first call and shared by all instances; Invoke passes the control to act on.
    static const T table{
        T::property<&C::GetLabelType, &C::SetLabelType>(DISPID_LABELTYPE, "LabelType"),
        T::property<&C::GetDecimalPoints, &C::SetDecimalPoints>(DISPID_DECIMALPOINTS, "DecimalPoints"),
        T::property<&C::GetXColumnText, &C::SetXColumnText>(DISPID_XCOLUMNTEXT, "XColumnText"),
        T::property<&C::GetYColumnText, &C::SetYColumnText>(DISPID_YCOLUMNTEXT, "YColumnText"),
        T::property<&C::GetEnableSecurity, &C::SetEnableSecurity>(DISPID_ENABLESECURITY, "EnableSecurity"),
        T::property<&C::GetMarkStyle, &C::SetMarkStyle>(DISPID_MARKSTYLE, "MarkStyle"),
        T::property<&C::GetYDecimalPoints, &C::PutYDecimalPoints>(DISPID_YDECIMALPOINTS, "YDecimalPoints"),
        T::method<&C::GetNumDataSets>(DISPID_NUMDATASETS, "NumDataSets"),
        T::method<&C::AddData>(DISPID_ADDDATA, "AddData"),
        T::method<&C::AddPoint>(DISPID_ADDPOINT, "AddPoint"),
        T::method<&C::DispRemoveAllData>(DISPID_REMOVEALLDATA, "RemoveAllData"),
        T::method<&C::RemoveAllPoints>(DISPID_REMOVEALLPOINTS, "RemoveAllPoints"),
        T::method<&C::RemoveData>(DISPID_REMOVEDATA, "RemoveData"),
        T::method<&C::RemovePoint>(DISPID_REMOVEPOINT, "RemovePoint"),
        T::method<&C::LoadTemplate>(DISPID_LOADTEMPLATE, "LoadTemplate"),
        T::method<&C::SaveTemplate>(DISPID_SAVETEMPLATE, "SaveTemplate"),
        T::method<&C::SaveAsAscii>(DISPID_SAVEASASCII, "SaveAsAscii"),
        T::method<&C::FreeDataMemory>(DISPID_FREEDATAMEMORY, "FreeDataMemory"),
        T::method<&C::SetDataSetNameFormat>(DISPID_SETDATASETNAMEFORMAT, "SetDataSetNameFormat"),
        T::method<&C::CopyToClipboard>(DISPID_COPYTOCLIPBOARD, "CopyToClipboard"),
        T::method<&C::DispGetDataSetIUnk>(DISPID_GETDATASETIUNK, "GetDataSetIUnk"),
        T::method<&C::SelectAll>(DISPID_SELECTALL, "SelectAll"),
        T::method<&C::DispLoadFromRegistry>(DISPID_LOADFROMREGISTRY, "LoadFromRegistry"),
        T::method<&C::DispSaveToRegistry>(DISPID_SAVETOREGISTRY, "SaveToRegistry"),
        T::method<&C::AboutBox>(DISPID_ABOUTBOX, "AboutBox"),
    };
    return table;
}

HRESULT CPointFinderCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // NumDataSets is read-only: only a plain get reaches the table.
    if (member == DISPID_NUMDATASETS && (flags & DISPATCH_PROPERTYPUT))
        return CTL_E_SETNOTSUPPORTED;
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    return CSpectroControl::Invoke(member, flags, params, result);
}

// ---- data sets ----

CDataSet* CPointFinderCtrl::FindDataSet(const QString& name) const
{
    const auto it = m_sets.find(name);
    return it == m_sets.end() ? nullptr : it->second.get();
}

// Serial 0 means no tab, so it is turned away before the search. The sets are keyed by name, which
// makes this a walk through all of them.
CDataSet* CPointFinderCtrl::DataSetBySerial(int serial) const
{
    if (serial <= 0)
        return nullptr;
    for (const auto& [name, set] : m_sets)
        if (set->serial == serial)
            return set.get();
    return nullptr;
}

QString CPointFinderCtrl::displayName(const QString& name) const
{
    return TevUtil::CDatasetName(name).GetString(TevUtil::CDatasetName::Format(m_nameFormat));
}

// The counter is not lowered when a set goes, so a removed set's serial is not handed out again.
// With the counter at 2 and a restored set of serial 5, it rises to 5 and the new set gets 6.
int CPointFinderCtrl::nextSerial()
{
    // Past every serial held, restored ones included, so tabs and ids stay unique.
    for (const auto& [name, set] : m_sets)
        m_serialCounter = std::max(m_serialCounter, set->serial);
    return ++m_serialCounter;
}

// The persist object holds a reference to the set, which stays good because only the unique_ptr
// moves afterwards, not the set. InitNew brings it to the Normal state, without which a host could
// not save a set that was never loaded.
CDataSet& CPointFinderCtrl::enter(const QString& name, int serial)
{
    auto set = std::make_unique<CDataSet>();
    set->name = name;
    set->serial = serial;
    set->persist = ComPtr<CDataSetPersist>(new CDataSetPersist(*set, *this));
    set->persist->InitNew(nullptr);
    return enter(std::move(set));
}

// The name must not be in use yet, which AddData checks beforehand. The reference is taken before
// the pointer moves into the map, because set is empty from then on.
CDataSet& CPointFinderCtrl::enter(std::unique_ptr<CDataSet> set)
{
    set->displayName = displayName(set->name);
    CDataSet& ref = *set;
    m_sets.emplace(ref.name, std::move(set));
    m_index->AddItem(QString::number(ref.serial), ref.displayName, nullptr, UINT(ref.serial));
    makeTable(ref);
    return ref;
}

QRect CPointFinderCtrl::tableRect() const
{
    // The strip takes the bottom of the control and the table the rest. With a height of 250 and a
    // strip of 20 the table gets 230; a control lower than its strip gives 0 instead of a negative
    // height.
    return QRect(0, 0, width(), std::max(0, height() - m_index->stripHeight()));
}

// Does nothing for a set that already has its table. The table stays hidden until ShowDataSetTab
// shows it, which also replaces the Y heading with that of the set's photometric mode.
void CPointFinderCtrl::makeTable(CDataSet& set)
{
    if (set.table)
        return;
    set.table = std::make_unique<CPointFinderGridWnd>(*this, set, this);
    CPointFinderGridWnd& table = *set.table;
    table.hide();
    table.setGeometry(tableRect());
    table.SetHeadings(
        {text(IDS_NUMBER_HEADING), m_xColumnText, m_yColumnText, text(IDS_DESCRIPTION_HEADING)});
    table.SetTableFont(GetControlFont());
    table.ApplyColumnWidths(m_columnWidths);
    table.ApplyEditRights(IsTokenEnabled(kRightEdit) != FALSE);
    table.Initialize();
    table.Rebuild();
}

BOOL CPointFinderCtrl::AddData(const char* name, double* x, double* y, LONG count, LONG photometricMode)
{
    const QString key = QString::fromUtf8(name ? name : "");
    // Null arrays are accepted for a count of 0 only. A name already in use is refused, not
    // replaced.
    if (!name || FindDataSet(key) || count < 0 || (count > 0 && (!x || !y)))
        return FALSE;
    CDataSet& set = enter(key, nextSerial());
    // The arrays must stay alive as long as they are borrowed: range() goes back to them for every
    // point that is added, moved or loaded.
    set.arrays.Borrow(x, y, count);
    set.photometricMode = photometricMode;
    ++m_addedCount;
    m_index->SetCurSel(UINT(set.serial));
    // The host made this choice itself, so DataSetSelected is not sent; SelectData does the same.
    ShowDataSetTab(set.serial, false);
    SetModifiedFlag();
    return TRUE;
}

BOOL CPointFinderCtrl::RenameData(const char* oldName, const char* newName)
{
    const QString from = QString::fromUtf8(oldName ? oldName : ""),
                  to = QString::fromUtf8(newName ? newName : "");
    auto it = m_sets.find(from);
    // The new name must be free, so renaming a set to the name it already has also returns FALSE.
    if (!oldName || !newName || it == m_sets.end() || FindDataSet(to))
        return FALSE;
    std::unique_ptr<CDataSet> set = std::move(it->second);
    m_sets.erase(it);
    // The marks are keyed by the name: withdrawn under the old one, sent under the new one.
    const bool current = set->serial == m_currentTab;
    if (current)
        markAll(*set, false);
    set->name = to;
    set->displayName = displayName(to);
    m_index->SetItem(UINT(set->serial), QString::number(set->serial), set->displayName);
    CDataSet& ref = *set;
    m_sets.emplace(to, std::move(set));
    if (current)
        markAll(ref, true);
    return TRUE;
}

BOOL CPointFinderCtrl::RemoveData(const char* name)
{
    CDataSet* set = FindDataSet(QString::fromUtf8(name ? name : ""));
    if (!name || !set)
        return FALSE;
    // The marks are withdrawn while the set is still in m_sets, because fire sends nothing for a
    // name it cannot find there.
    markAll(*set, false);
    RemoveAllUndoRedoTasks();
    const bool wasCurrent = set->serial == m_currentTab;
    // The print helper must let go of the table before erasing the set destroys it.
    if (m_printing->Grid() == set->table.get())
        m_printing->SetGrid(nullptr);
    m_index->DeleteItem(UINT(set->serial));
    m_sets.erase(set->name);
    --m_addedCount;
    if (wasCurrent) {
        // Cleared before the next tab is shown, so that ShowDataSetTab does not look for the
        // removed set as the old one. The next set is whichever tab the strip has selected after
        // the deletion; if there is none, m_currentTab stays 0.
        m_currentTab = 0;
        if (CDataSet* next = DataSetBySerial(int(m_index->GetCurSel()))) {
            ShowDataSetTab(next->serial, true);
            SetCurrentRow(next->rowCount());
        }
    }
    m_index->update();
    SetModifiedFlag();
    return TRUE;
}

void CPointFinderCtrl::RemoveAllData()
{
    // Same order as for a single set: marks first, while the names can still be found, then the
    // print helper's table, then the sets with their tables.
    for (auto& [name, set] : m_sets)
        markAll(*set, false);
    m_index->DeleteAllItems();
    m_printing->SetGrid(nullptr);
    m_sets.clear();
    m_addedCount = 0;
    m_currentTab = 0;
    // The tasks name data sets that are gone now.
    RemoveAllUndoRedoTasks();
}

BOOL CPointFinderCtrl::GetSelectedData(QString* name)
{
    const CDataSet* set = CurrentDataSet();
    if (!set || !name)
        return FALSE;
    *name = set->name;
    return TRUE;
}

BOOL CPointFinderCtrl::SelectData(const char* name)
{
    CDataSet* set = FindDataSet(QString::fromUtf8(name ? name : ""));
    if (!name || !set)
        return FALSE;
    m_index->SetCurSel(UINT(set->serial));
    ShowDataSetTab(set->serial, false);
    return TRUE;
}

BOOL CPointFinderCtrl::FreeDataMemory(const char* name, BOOL free)
{
    CDataSet* set = FindDataSet(QString::fromUtf8(name ? name : ""));
    if (!name || !set)
        return FALSE;
    set->arrays.SetOwned(free != FALSE);
    return TRUE;
}

// Changes only the names shown on the tabs. The keys in m_sets stay canonical, so hosts go on
// using the same names; sets added later pick up the format through m_nameFormat.
BOOL CPointFinderCtrl::SetDataSetNameFormat(SHORT format)
{
    if (format < 0 || format > 14)
        return FALSE;
    m_nameFormat = format;
    for (auto& [name, set] : m_sets) {
        set->displayName = displayName(name);
        m_index->SetItem(UINT(set->serial), QString::number(set->serial), set->displayName);
    }
    return TRUE;
}

BOOL CPointFinderCtrl::SetXDecimalPoints(SHORT places)
{
    SetDecimalPoints(places);
    return TRUE;
}

BOOL CPointFinderCtrl::SetYDecimalPoints(SHORT places)
{
    PutYDecimalPoints(places);
    return TRUE;
}

// The codes are 1 to 5 and -1; for any other mode the heading is empty.
QString CPointFinderCtrl::ModeHeading(LONG mode)
{
    switch (mode) {
    case 1:
        return text(IDS_MODE_TRANSMITTANCE);
    case 2:
        return text(IDS_MODE_ABSORBANCE);
    case 3:
        return text(IDS_MODE_ENERGY);
    case 4:
        return text(IDS_MODE_REFLECTANCE);
    case 5:
        return text(IDS_MODE_INTENSITY);
    case -1:
        return text(IDS_MODE_NONE);
    default:
        return QString();
    }
}

// Hides the old table and withdraws its highlight, shows the new one, then sends marks, selection
// and highlight in that order. An unknown serial changes nothing. fireSelected is true where the
// change did not come from a host's call to select, such as a click on a tab.
void CPointFinderCtrl::ShowDataSetTab(int serial, bool fireSelected)
{
    CDataSet* set = DataSetBySerial(serial);
    if (!set)
        return;
    if (CDataSet* old = CurrentDataSet()) {
        // When the same set is shown again its table is not hidden, but the highlight is still
        // withdrawn here and sent anew at the end.
        if (old->table && old != set)
            old->table->hide();
        if (const CDataPoint* p = old->pointInRow(old->currentRow))
            fire(Mark::UnHighlight, *old, old->currentRow, *p);
    }
    m_currentTab = serial;
    if (set->table) {
        set->table->SetYHeading(ModeHeading(set->photometricMode));
        m_printing->SetGrid(set->table.get());
        m_printing->Reset();
        set->table->setGeometry(tableRect());
        set->table->show();
        if (set->currentRow > 0)
            set->table->MoveCurrentCell(set->currentRow, CPointFinderGridWnd::kColumnX);
    }
    // Marks without the highlight, which follows below after DataSetSelected and the selection
    // position and would otherwise go out twice.
    if (set->marked)
        markAll(*set, true, false);
    if (fireSelected)
        emit DataSetSelected(set->name);
    if (const CDataPoint* p = set->pointInRow(set->currentRow)) {
        selectionPos(p->x);
        fire(Mark::Highlight, *set, set->currentRow, *p);
    } else if (set->arrays.count() > 0) {
        // A data set restored without values has no middle to send.
        selectionPos(set->range().Middle());
    }
}

// ---- marks ----

QString CPointFinderCtrl::number(double value, int decimals) const
{
    TevUtil::CIntlNumber n;
    return n.Format(value, decimals);
}

// The bits of the label type pick the parts: 1 the row number, 2 the Y value, 4 the description.
// Type 5 for row 3 with the description "dye" gives "3  dye"; with an empty description the two
// spaces are cut off and "3" remains. Spaces at the end of a description are cut as well.
QString CPointFinderCtrl::LabelText(int row, const CDataPoint& point) const
{
    QString label;
    if (m_labelType & 1)
        label += QString::number(row) + QStringLiteral("  ");
    if (m_labelType & 2)
        label += number(point.y, int(m_yDecimals)) + QStringLiteral("  ");
    if (m_labelType & 4)
        label += point.description;
    while (label.endsWith(QLatin1Char(' ')))
        label.chop(1);
    return label;
}

// The one gate for mark events. Nothing is sent for a set that is not marked, while marks are
// suspended, for a point whose Y is DBL_MAX, or for a set not in m_sets under its present name.
// Callers therefore withdraw marks before they clear the marked flag or erase the set.
void CPointFinderCtrl::fire(Mark kind, const CDataSet& set, int row, const CDataPoint& point)
{
    if (!set.marked || m_marksSuspended || point.y == DBL_MAX || !FindDataSet(set.name))
        return;
    switch (kind) {
    case Mark::Mark:
        emit MarkPoint(set.name, point.uniqueId, point.x, point.y, LabelText(row, point), m_markStyle);
        break;
    case Mark::UnMark:
        emit UnMarkPoint(set.name, point.uniqueId, point.x, point.y);
        break;
    case Mark::Highlight:
        emit HighlightPoint(set.name, point.uniqueId, point.x, point.y, LabelText(row, point), m_markStyle);
        break;
    case Mark::UnHighlight:
        emit UnHighlightPoint(set.name, point.uniqueId, point.x, point.y);
        break;
    }
}

void CPointFinderCtrl::markRow(CDataSet& set, int row)
{
    if (const CDataPoint* p = set.pointInRow(row))
        fire(Mark::Mark, set, row, *p);
}

// Switching on marks the points first and then highlights the current one; switching off takes the
// highlight away first. The current row may be 0 or the entry row, for which pointInRow gives null
// and no highlight is sent.
void CPointFinderCtrl::markAll(CDataSet& set, bool on, bool highlight)
{
    const CDataPoint* current = set.pointInRow(set.currentRow);
    if (on) {
        for (int row = 1; row <= set.points.size(); ++row)
            markRow(set, row);
        if (current && highlight)
            fire(Mark::Highlight, set, set.currentRow, *current);
        return;
    }
    if (current)
        fire(Mark::UnHighlight, set, set.currentRow, *current);
    for (int row = 1; row <= set.points.size(); ++row)
        fire(Mark::UnMark, set, row, *set.pointInRow(row));
}

// Withdrawing first makes the host take the marks anew, with labels built from the present
// settings.
void CPointFinderCtrl::remarkAll(CDataSet& set)
{
    markAll(set, false);
    markAll(set, true);
}

void CPointFinderCtrl::selectionPos(double x)
{
    if (x != kNoValue)
        emit SetSelectionPos(x);
}

void CPointFinderCtrl::SetCurrentMarked(bool marked)
{
    CDataSet* set = CurrentDataSet();
    if (!set || set->marked == marked)
        return;
    // The two branches differ in order because fire looks at the flag: it must be set before the
    // marks can be sent and may be cleared only after they are withdrawn.
    if (marked) {
        set->marked = true;
        markAll(*set, true);
    } else {
        markAll(*set, false);
        set->marked = false;
    }
}

void CPointFinderCtrl::SetCurrentRow(int row)
{
    CDataSet* set = CurrentDataSet();
    if (!set)
        return;
    // The highest row is the entry row, one past the points: with 3 points, 0 becomes 1 and 9
    // becomes 4.
    row = std::clamp(row, 1, set->rowCount());
    if (set->table && set->table->GetCurrentPointRow() != row) {
        TevGrid::ROWCOL r = 0, c = 0;
        // The column is kept when the table has a current cell; otherwise the X column is used.
        if (!set->table->GetCurrentCell(r, c) || int(r) != row)
            set->table->MoveCurrentCell(row, c ? c : CPointFinderGridWnd::kColumnX);
    }
    // Read after the table has moved. Should the move itself have come back through this method,
    // the row already equals the old one and the events are not sent twice.
    const int old = set->currentRow;
    set->currentRow = row;
    if (row == old)
        return;
    if (const CDataPoint* p = set->pointInRow(old))
        fire(Mark::UnHighlight, *set, old, *p);
    if (const CDataPoint* p = set->pointInRow(row)) {
        selectionPos(p->x);
        fire(Mark::Highlight, *set, row, *p);
    }
}

// ---- points ----

void CPointFinderCtrl::record(TevUtil::CTevUndoRedoTask* task)
{
    if (m_pointUndoRunning || !CanUndoRedo()) {
        task->Release();
        return;
    }
    AddUndoTask(task);
}

void CPointFinderCtrl::ReportHistory(const CDataSet& set, HistoryKind kind, double oldX, double newX)
{
    const int d = int(std::clamp<LONG>(m_xDecimals, 0, 15));
    const auto fixed = [d](double v) { return QString::fromStdString(FixedText(v, d)); };
    QString history;
    switch (kind) {
    case HistoryKind::Added:
        history = text(IDS_HISTORY_ADDED);
        break;
    case HistoryKind::Changed:
        history = text(IDS_HISTORY_CHANGED);
        break;
    case HistoryKind::RemovedAll:
        history = text(IDS_HISTORY_REMOVED_ALL);
        break;
    case HistoryKind::Removed:
        history = text(IDS_HISTORY_REMOVED);
        break;
    case HistoryKind::Description:
        history = text(IDS_HISTORY_DESCRIPTION);
        break;
    }
    // The texts hold "%.*f %s" pairs: the old X first where there are two.
    const double values[] = {kind == HistoryKind::Changed ? oldX : newX, newX};
    for (double v : values) {
        const qsizetype at = history.indexOf(QLatin1String("%.*f %s"));
        if (at < 0)
            break;
        // The placeholder is 7 characters long and gives way to the value and the X column text.
        // With 1 decimal, 450 and the column text "nm" it becomes "450.0 nm". Once it is replaced,
        // the search finds the next one.
        history.replace(at, 7, fixed(v) + QLatin1Char(' ') + m_xColumnText);
    }
    emit HistoryChange(set.name, history, 3);
}

// Appends a point or moves the one in the current row. X is snapped to the data before the
// duplicate check, so two inputs that snap to the same data point count as one.
BOOL CPointFinderCtrl::AddPoint(const char* name, double x)
{
    if (!IsTokenEnabled(kRightEdit))
        return FALSE;
    CDataSet* set = FindDataSet(QString::fromUtf8(name ? name : ""));
    if (!name || !set)
        return FALSE;
    const DataRange range = set->range();
    double snapped = 0;
    if (range.SnapToData(x, snapped))
        x = snapped;
    if (set->points.HasPoint(x)) {
        TevUtil::AfxMessageBox(text(IDS_ALREADY_SELECTED), MB_OK);
        return FALSE;
    }
    if (range.IsOutside(x))
        return FALSE;
    // The named data set's own table: its current row, else its entry row.
    if (set->currentRow <= 0)
        set->currentRow = set->rowCount();
    // With 2 points, a current row of 3 is the entry row and a point is appended; a current row of
    // 2 moves the second point to the new X instead.
    const int row = set->currentRow;
    if (row > set->points.size()) {
        CDataPoint point{x, range.GetYAt(x), {}, {}};
        if (!set->points.AppendPoint(point, range, set->serial))
            return FALSE;
        set->dirty = true;
        const int added = set->points.size();
        if (set->table)
            set->table->FillRow(added, *set->pointInRow(added), false);
        markRow(*set, added);
        ReportHistory(*set, HistoryKind::Added, 0, x);
        selectionPos(x);
        // The task gets the id the point list gave the new point, read back from its row because
        // the local point was made without one.
        record(new CPointTask(*this, CPointTask::Add, set->name, x, {}, added,
                              set->pointInRow(added)->uniqueId));
    } else {
        double oldX = 0;
        ChangePointX(set->name, row, x, &oldX);
        record(new CChangePointTask(*this, set->name, row, oldX, x));
    }
    SetModifiedFlag();
    return TRUE;
}

// The caller gets the old X before it is overwritten, which AddPoint needs for the undo task.
// False means that the set or the row does not exist, and nothing has changed then.
bool CPointFinderCtrl::ChangePointX(const QString& setName, int row, double x, double* oldX)
{
    CDataSet* set = FindDataSet(setName);
    CDataPoint* p = set ? set->pointInRow(row) : nullptr;
    if (!p)
        return false;
    const DataRange range = set->range();
    if (oldX)
        *oldX = p->x;
    double snapped = 0;
    if (range.SnapToData(x, snapped))
        x = snapped;
    // The old mark goes out first, under the old id: the id is made from the serial and X, so
    // after the assignments below the host could no longer be told which mark to drop.
    fire(Mark::UnMark, *set, row, *p);
    fire(Mark::UnHighlight, *set, row, *p);
    p->x = x;
    p->y = range.GetYAt(x);
    p->uniqueId = QString::fromStdString(PointUniqueId(set->serial, x));
    if (set->table)
        set->table->FillRow(row, *p, false);
    selectionPos(x);
    markRow(*set, row);
    fire(Mark::Highlight, *set, row, *p);
    set->dirty = true;
    return true;
}

// DeletePoint does the removal and hands back what the task needs to put the point back as it was:
// its row, description and id.
BOOL CPointFinderCtrl::RemovePoint(const char* name, double x)
{
    const QString setName = QString::fromUtf8(name ? name : "");
    int row = 0;
    QString description, id;
    if (!name || !DeletePoint(setName, x, &row, &description, &id))
        return FALSE;
    record(new CPointTask(*this, CPointTask::Remove, setName, x, description, row, id));
    return TRUE;
}

BOOL CPointFinderCtrl::DeletePoint(const QString& setName, double x, int* row, QString* description,
                                   QString* uniqueId)
{
    CDataSet* set = FindDataSet(setName);
    const int index = set ? set->points.FindPoint(x) : -1;
    if (index < 0)
        return FALSE;
    // A copy, since the point in the list is gone by the time the removal is done.
    const CDataPoint point = *set->points.at(index);
    if (row)
        *row = index + 1;
    if (description)
        *description = point.description;
    if (uniqueId)
        *uniqueId = point.uniqueId;
    // Withdrawn while the rows still number as the host saw them.
    if (set->currentRow == index + 1)
        fire(Mark::UnHighlight, *set, index + 1, point);
    markAll(*set, false);
    ReportHistory(*set, HistoryKind::Removed, 0, point.x);
    set->points.RemovePointAt(index);
    if (set->table)
        set->table->RemoveRow(index + 1);
    set->dirty = true;
    // Keeps the current row on the same point. With row 4 current, removing row 2 makes it 3. If
    // the current row is the one removed, the number stays and now stands for the next point, or
    // for the entry row after the last one.
    if (set->currentRow > index + 1)
        --set->currentRow;
    set->currentRow = std::min(set->currentRow, set->rowCount());
    markAll(*set, true);
    SetModifiedFlag();
    return TRUE;
}

// Counterpart of DeletePoint: it takes the row and id the point had, so a restored point goes by
// its old id. Y is worked out again from the data.
BOOL CPointFinderCtrl::InsertPoint(const QString& setName, double x, const QString& description, int row,
                                   const QString& uniqueId)
{
    CDataSet* set = FindDataSet(setName);
    if (!set)
        return FALSE;
    const DataRange range = set->range();
    markAll(*set, false);
    // The list counts from 0 and rows from 1. The index it returns, not the row asked for, is used
    // from here on.
    const int index = set->points.InsertPoint(row - 1, {x, range.GetYAt(x), description, uniqueId});
    if (set->table)
        set->table->FillRow(index + 1, *set->points.at(index), true);
    set->dirty = true;
    // Moved along first so that the highlight sent by markAll still falls on the point that was
    // current. With row 2 current and a point inserted at row 2, the current row becomes 3;
    // SetCurrentRow(2) below then moves the highlight to the new point.
    if (set->currentRow >= index + 1)
        ++set->currentRow;
    markAll(*set, true);
    ReportHistory(*set, HistoryKind::Added, 0, x);
    // Another set's table is not on show, so only its row number is kept, for ShowDataSetTab to
    // use later.
    if (set->serial == m_currentTab)
        SetCurrentRow(index + 1);
    else
        set->currentRow = index + 1;
    SetModifiedFlag();
    return TRUE;
}

// The point keeps its X and so its id; its mark is sent again under that id with the new label,
// without being withdrawn first.
bool CPointFinderCtrl::SetPointDescription(const QString& setName, int row, const QString& textValue)
{
    CDataSet* set = FindDataSet(setName);
    CDataPoint* p = set ? set->pointInRow(row) : nullptr;
    if (!p)
        return false;
    p->description = textValue;
    if (set->table)
        set->table->FillRow(row, *p, false);
    set->dirty = true;
    markRow(*set, row);
    fire(Mark::Highlight, *set, row, *p);
    SetModifiedFlag();
    return true;
}

BOOL CPointFinderCtrl::RemoveAllPoints(const char* name)
{
    CDataSet* set = FindDataSet(QString::fromUtf8(name ? name : ""));
    if (!name || !set)
        return FALSE;
    // Before the deletion, because markAll goes through the points to withdraw their marks.
    markAll(*set, false);
    set->points.DeleteAllPoints();
    if (set->table)
        set->table->ClearRows();
    set->dirty = true;
    // With no points left, row 1 is the entry row. A set without a current row stays that way.
    set->currentRow = set->currentRow > 0 ? 1 : 0;
    ReportHistory(*set, HistoryKind::RemovedAll, 0, 0);
    SetModifiedFlag();
    return TRUE;
}

// Takes a range of table rows, which may include the entry row, and asks before removing. TRUE
// also follows when the loop stops early at a point that could not be removed; the message box
// tells the user.
BOOL CPointFinderCtrl::RemoveRows(int first, int last)
{
    CDataSet* set = CurrentDataSet();
    if (!set) {
        TevUtil::AfxMessageBox(text(IDS_NO_POINT_SELECTED), MB_OK);
        return FALSE;
    }
    first = std::max(first, 1);
    // The entry row cannot be removed. With 3 points it is row 4: rows 2 to 4 become 2 to 3, and
    // row 4 alone returns FALSE.
    if (last >= set->rowCount()) {
        if (last == first)
            return FALSE;
        last = set->rowCount() - 1;
    }
    if (last < first)
        return FALSE;
    QString question = text(IDS_REMOVE_RANGE);
    question.replace(question.indexOf(QLatin1String("%d")), 2, QString::number(first));
    // The first number has already taken the place of its "%d", so this search finds the second.
    question.replace(question.indexOf(QLatin1String("%d")), 2, QString::number(last));
    if (TevUtil::AfxMessageBox(question, MB_YESNO) != IDYES)
        return FALSE;
    const QByteArray name = set->name.toUtf8();
    // From the bottom up, because each removal moves the rows below it up by one; the rows still
    // to be removed keep their numbers.
    for (int row = last; row >= first; --row) {
        const CDataPoint* p = set->pointInRow(row);
        if (!p || !RemovePoint(name.constData(), p->x)) {
            TevUtil::AfxMessageBox(text(IDS_REMOVE_ERROR), MB_OK);
            break;
        }
    }
    return TRUE;
}

// ---- files and settings ----

BOOL CPointFinderCtrl::SaveAsAscii(const char* name, const QString& fileName, const QString& delimiter,
                                   const QString& qualifier)
{
    // The name is checked before the file is touched.
    const CDataSet* set = FindDataSet(QString::fromUtf8(name ? name : ""));
    if (!name || !set || fileName.isEmpty())
        return FALSE;
    PointTableText table;
    table.title = set->displayName;
    table.xHeading = m_xColumnText;
    table.yHeading = ModeHeading(set->photometricMode);
    table.descriptionHeading = text(IDS_DESCRIPTION_HEADING);
    table.noPoints = text(IDS_NO_DATA_POINTS);
    // The values are formatted with the decimals set for the tables, so the file holds the rounded
    // numbers and not the full ones.
    for (const CDataPoint& p : set->points.points())
        table.rows.push_back({number(p.x, int(m_xDecimals)), number(p.y, int(m_yDecimals)), p.description});
    return WritePointTable(fileName, table, delimiter, qualifier) ? TRUE : FALSE;
}

BOOL CPointFinderCtrl::LoadTemplate(const QString& fileName)
{
    CDataSet* set = CurrentDataSet();
    if (!set)
        return FALSE;
    // Read in full before the marks and points are touched, so an unreadable file leaves the data
    // set as it was.
    std::vector<StoredPoint> stored;
    if (!ReadPointTemplate(fileName, stored)) {
        QString message = text(IDS_TEMPLATE_UNREADABLE);
        message.replace(QLatin1String("%s"), fileName);
        TevUtil::AfxMessageBox(message, MB_OK);
        return FALSE;
    }
    markAll(*set, false);
    set->points.DeleteAllPoints();
    // False when some stored points were left out; the user hears of it at the end, after the rest
    // are in place.
    const bool all = ApplyStoredPoints(stored, set->range(), set->serial, set->points);
    if (set->table)
        set->table->Rebuild();
    set->dirty = true;
    // Kept within the new rows. With row 5 current and 2 points loaded it becomes 3, the entry
    // row; a set without a current row gets row 1.
    set->currentRow = std::min(std::max(set->currentRow, 1), set->rowCount());
    markAll(*set, true);
    // Rows of the old points are gone: their tasks no longer apply.
    RemoveAllUndoRedoTasks();
    if (!all)
        TevUtil::AfxMessageBox(text(IDS_POINTS_DROPPED), MB_OK);
    SetModifiedFlag();
    return TRUE;
}

BOOL CPointFinderCtrl::SaveTemplate(const QString& fileName)
{
    const CDataSet* set = CurrentDataSet();
    // False without a current data set or for an empty file name, in which case nothing is
    // written.
    return set && !fileName.isEmpty() && WritePointTemplate(fileName, set->points.points()) ? TRUE : FALSE;
}

BOOL CPointFinderCtrl::LoadFromRegistry(const Platform::Registry::Key& key)
{
    // Straight into the properties: no marks sent again, nothing recorded, not modified.
    LONG label = m_labelType;
    SHORT style = m_markStyle;
    const BOOL ok = LoadMarkSettings(key, label, style);
    // The committed values move along, so a later SetLabelType or SetMarkStyle compares with what
    // was loaded and its undo task goes back to that. Both are taken over whatever ok says.
    m_labelType = m_committedLabelType = label;
    m_markStyle = m_committedMarkStyle = style;
    return ok;
}

BOOL CPointFinderCtrl::SaveToRegistry(const Platform::Registry::Key& key)
{
    return SaveMarkSettings(key, m_labelType, m_markStyle);
}

// ---- properties ----

void CPointFinderCtrl::SetLabelType(LONG type)
{
    m_labelType = type;
    // The committed type is the last one fully dealt with. Setting it again sends no marks and
    // records no task.
    if (m_pointUndoRunning || type == m_committedLabelType)
        return;
    for (auto& [name, set] : m_sets)
        remarkAll(*set);
    // The committed value serves as the old one in the task, as m_labelType already holds the new
    // type; it is brought up to date only at the end.
    if (CanUndoRedo())
        AddUndoTask(new TevOcx::UndoProp<LONG, LONG>(*this, DISPID_LABELTYPE, VT_I4, m_committedLabelType,
                                                     type, text(IDS_TASK_LABEL_TYPE).toUtf8().constData()));
    SetModifiedFlag();
    m_committedLabelType = type;
}

void CPointFinderCtrl::SetMarkStyle(SHORT style)
{
    m_markStyle = style;
    if (m_pointUndoRunning)
        return;
    // Unlike the label type, setting the same style again does send the marks anew; only the undo
    // task depends on a change.
    for (auto& [name, set] : m_sets)
        remarkAll(*set);
    if (CanUndoRedo() && style != m_committedMarkStyle)
        AddUndoTask(new TevOcx::UndoProp<SHORT, SHORT>(*this, DISPID_MARKSTYLE, VT_I2, m_committedMarkStyle,
                                                       style,
                                                       text(IDS_TASK_MARK_STYLE).toUtf8().constData()));
    SetModifiedFlag();
    m_committedMarkStyle = style;
}

// No marks are sent again, because the labels hold the row number, Y and description but not X.
void CPointFinderCtrl::SetDecimalPoints(LONG places)
{
    m_xDecimals = places;
    forEachTable([](CPointFinderGridWnd& t) { t.ReformatValues(); });
    SetModifiedFlag();
}

void CPointFinderCtrl::PutYDecimalPoints(LONG places)
{
    m_yDecimals = places;
    forEachTable([](CPointFinderGridWnd& t) { t.ReformatValues(); });
    // The labels may show Y.
    if (CDataSet* set = CurrentDataSet())
        remarkAll(*set);
    SetModifiedFlag();
}

// Row 0 of the table is its heading row. The text also goes into the history messages and the
// heading of the exported file.
void CPointFinderCtrl::SetXColumnText(const QString& textValue)
{
    m_xColumnText = textValue;
    forEachTable([&](CPointFinderGridWnd& t) {
        t.SetValueRange(TevGrid::CGXRange(0, CPointFinderGridWnd::kColumnX), textValue);
    });
    SetModifiedFlag();
}

void CPointFinderCtrl::SetYColumnText(const QString& textValue)
{
    m_yColumnText = textValue;
    forEachTable([&](CPointFinderGridWnd& t) { t.SetYHeading(textValue); });
    SetModifiedFlag();
}

// The switch is stored before the edit right is asked for, so that the tables get the answer that
// holds under the new setting.
void CPointFinderCtrl::SetEnableSecurity(BOOL on)
{
    m_enableSecurity = on;
    const bool canEdit = IsTokenEnabled(kRightEdit) != FALSE;
    forEachTable([canEdit](CPointFinderGridWnd& t) { t.ApplyEditRights(canEdit); });
    SetModifiedFlag();
}

// ---- window ----

void CPointFinderCtrl::OnShowVerb()
{
    if (!IsTokenEnabled(kRightEdit))
        return;
    CDataSet* set = CurrentDataSet();
    // Without a current row the selection starts at row 1, which is the entry row if the set has
    // no points.
    if (set)
        SetCurrentRow(set->currentRow > 0 ? set->currentRow : 1);
    emit EnablePointSelection(TRUE, set ? set->name : QString());
}

void CPointFinderCtrl::OnHideVerb()
{
    if (IsTokenEnabled(kRightEdit))
        emit EnablePointSelection(FALSE, QString());
}

void CPointFinderCtrl::resizeEvent(QResizeEvent* event)
{
    CSpectroControl::resizeEvent(event);
    const int h = m_index->stripHeight();
    m_index->setGeometry(0, height() - h, width(), h);
    const QRect area = tableRect();
    // Hidden tables are resized as well, so they fit when their tab is chosen.
    forEachTable([&area](CPointFinderGridWnd& t) { t.setGeometry(area); });
}

} // namespace PointFinder
