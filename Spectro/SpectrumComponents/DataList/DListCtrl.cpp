/*
 * Keeps the data sets in a map by name and mirrors them in grid columns from 2 on, with the X
 * positions in column 1 and the headings in row 0. A second index, m_byColumn, holds plain
 * pointers into the map and has to be rebuilt after a removal or a renumbering. Range and
 * threshold setters store the value, run its effect, record an undo task from the last committed
 * value and then announce the change. Refills caused by range changes are skipped while the
 * control is frozen and gathered into one while a batch is open.
 */
#include "Spectro/SpectrumComponents/DataList/DListCtrl.h"

#include "Common/TevGrid/GridPrint.h"
#include "Common/TevOcx/UndoProp.h"
#include "Common/TevUtil/DatasetName.h"
#include "Spectro/SpectrumComponents/DataList/DataListShared.h"

#include <QResizeEvent>

#include <algorithm>

namespace DataList {

namespace {

// The committed value becomes the property's value when a handler is left, however it is left.
template <class T> struct CommitOnExit {
    T& committed;
    T value;
    // Until this runs, committed still holds the old value, which the handler gives to its undo
    // task. It also runs when an exception leaves the handler.
    ~CommitOnExit() { committed = value; }
};

// The order is that of m_shorts, m_committedShorts and kShortTexts: peak label, valley mark, peak
// mark, valley label. setShort uses one index for all four arrays, so they must change together.
const DISPID kShortIds[4] = {DISPID_NPKLABELTYPE, DISPID_NVLYMARKSTYLE, DISPID_NPKMARKSTYLE,
                             DISPID_NVLYLABELTYPE};
const UINT kShortTexts[4] = {IDS_SET_PEAK_LABELS, IDS_SET_VALLEY_MARK, IDS_SET_PEAK_MARK,
                             IDS_SET_VALLEY_LABELS};

} // namespace

CDListCtrl::CDListCtrl()
{
    setWindowTitle(text(IDS_CAPTION));
    resize(500, 300);
    m_dwClipOps = TevOcx::OcxCopy | TevOcx::OcxSelectAll;
    m_mainColumnText = text(IDS_MAIN_COLUMN);
    m_table = new CTblGrid(this, this);
    m_table->RegisterCellControls();
    m_table->SetStyleRange(TevGrid::CGXRange(0, 1), TevGrid::CGXStyle().SetValue(m_mainColumnText));
    m_table->SetColWidth(1, 1, int(m_xColumnWidth));
    auto printing = std::make_unique<TevGrid::CTevPrintHelper>();
    printing->SetGrid(m_table);
    SetPrintHelper(std::move(printing));
    // Columns 0 and 1 never hold a data set; two null entries are also what reindexColumns leaves
    // for an empty map.
    m_byColumn.assign(2, nullptr);
    FillXColumn();
}

CDListCtrl::~CDListCtrl()
{
    // A host may still hold a reference from GetDataSetIUnk, so a set can outlive the control.
    // Each is detached before the control lets go of it.
    for (auto& [name, set] : m_sets)
        set->Detach();
    m_sets.clear();
    RemoveAllUndoRedoTasks();
}

CLSID CDListCtrl::GetControlClassID() const
{
    return CLSID_DataListCtrl;
}

void CDListCtrl::GetSecureObjectName(QString& name) const
{
    name = text(IDS_TYPE_NAME);
}

const CDListCtrl::DispatchTable& CDListCtrl::dispatchTable()
{
    using C = CDListCtrl;
    using T = DispatchTable;
    // Built on the first call and shared by all controls; the entries are member pointers, so
    // Invoke hands in the object.
    static const T table{
        T::property<&C::GetMainColumnText, &C::SetMainColumnText>(DISPID_MAINCOLUMNTEXT, "MainColumnText"),
        T::property<&C::GetNumDataSets, &C::SetNumDataSets>(DISPID_NUMDATASETS, "NumDataSets"),
        T::property<&C::GetSortType, &C::SetSortType>(DISPID_NSORTTYPE, "nSortType"),
        T::property<&C::GetPkLabelType, &C::SetPkLabelType>(DISPID_NPKLABELTYPE, "nPkLabelType"),
        T::property<&C::GetVlyMarkStyle, &C::SetVlyMarkStyle>(DISPID_NVLYMARKSTYLE, "nVlyMarkStyle"),
        T::property<&C::GetPkMarkStyle, &C::SetPkMarkStyle>(DISPID_NPKMARKSTYLE, "nPkMarkStyle"),
        T::property<&C::GetVlyLabelType, &C::SetVlyLabelType>(DISPID_NVLYLABELTYPE, "nVlyLabelType"),
        T::property<&C::GetEndValue, &C::SetEndValue>(DISPID_ENDVALUE, "EndValue"),
        T::property<&C::GetInterval, &C::SetInterval>(DISPID_INTERVAL, "Interval"),
        T::property<&C::GetPeakThreshold, &C::SetPeakThreshold>(DISPID_PEAKTHRESHOLD, "PeakThreshold"),
        T::property<&C::GetStartValue, &C::SetStartValue>(DISPID_STARTVALUE, "StartValue"),
        T::property<&C::GetXDecimalPoints, &C::PutXDecimalPoints>(DISPID_XDECIMALPOINTS, "XDecimalPoints"),
        T::property<&C::GetYDecimalPoints, &C::PutYDecimalPoints>(DISPID_YDECIMALPOINTS, "YDecimalPoints"),
        T::property<&C::GetAutoFit, &C::SetAutoFit>(DISPID_AUTOFIT, "AutoFit"),
        T::property<&C::GetLimitDisplay, &C::SetLimitDisplay>(DISPID_NLIMITDISPLAY, "nLimitDisplay"),
        T::property<&C::GetColumnInfo, &C::SetColumnInfo>(DISPID_COLUMNINFO, "ColumnInfo"),
        T::property<&C::GetMainCol, &C::SetMainCol>(DISPID_BMAINCOL, "bMainCol"),
        T::method<&C::HideData>(DISPID_HIDEDATA, "HideData"),
        T::method<&C::DispRemoveAllData>(DISPID_REMOVEALLDATA, "RemoveAllData"),
        T::method<&C::RemoveData>(DISPID_REMOVEDATA, "RemoveData"),
        T::method<&C::SelectAll>(DISPID_SELECTALL, "SelectAll"),
        T::method<&C::ShowData>(DISPID_SHOWDATA, "ShowData"),
        T::method<&C::AddData>(DISPID_ADDDATA, "AddData"),
        T::method<&C::DispGetDataSetIUnk>(DISPID_GETDATASETIUNK, "GetDataSetIUnk"),
        T::method<&C::InitRange>(DISPID_INITRANGE, "InitRange"),
        T::method<&C::FreeDataMemory>(DISPID_FREEDATAMEMORY, "FreeDataMemory"),
        T::method<&C::FreezeUpdate>(DISPID_FREEZEUPDATE, "FreezeUpdate"),
        T::method<&C::SetDataSetNameFormat>(DISPID_SETDATASETNAMEFORMAT, "SetDataSetNameFormat"),
        T::method<&C::LoadColumnOrder>(DISPID_LOADCOLUMNORDER, "LoadColumnOrder"),
        T::method<&C::SaveColumnOrder>(DISPID_SAVECOLUMNORDER, "SaveColumnOrder"),
        T::method<&C::CopyToClipboard>(DISPID_COPYTOCLIPBOARD, "CopyToClipboard"),
        T::method<&C::SaveAsAscii>(DISPID_SAVEASASCII, "SaveAsAscii"),
        T::method<&C::DispSaveToRegistry>(DISPID_SAVETOREGISTRY, "SaveToRegistry"),
        T::method<&C::DispLoadFromRegistry>(DISPID_LOADFROMREGISTRY, "LoadFromRegistry"),
        T::method<&C::SpeedPrint>(DISPID_SPEEDPRINT, "SpeedPrint"),
        T::method<&C::AboutBox>(DISPID_ABOUTBOX, "AboutBox"),
    };
    return table;
}

HRESULT CDListCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // The control's own ids are looked up first and so win over the same id in the base.
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    return CSpectroControl::Invoke(member, flags, params, result);
}

// ---- data sets ----

QStringList CDListCtrl::dataSetNames() const
{
    QStringList names;
    for (const auto& [name, set] : m_sets)
        names << name;
    return names;
}

CYDataObj* CDListCtrl::dataSet(const QString& name) const
{
    // The pointer returned is borrowed and carries no reference. A caller that removes the set
    // must hold a ComPtr of its own, as RemoveData does.
    const auto it = m_sets.find(name);
    return it == m_sets.end() ? nullptr : it->second.get();
}

CYDataObj* CDListCtrl::dataSetInColumn(int col) const
{
    return col >= 0 && size_t(col) < m_byColumn.size() ? m_byColumn[size_t(col)] : nullptr;
}

QString CDListCtrl::displayName(const CYDataObj& set) const
{
    // The name is formatted for the table's font and the set's column width, so the heading has to
    // be written again when either changes.
    const QFontMetrics metrics(m_table->font());
    return TevUtil::CDatasetName(set.name).GetString(&metrics, set.width,
                                                     TevUtil::CDatasetName::Format(m_nameFormat));
}

void CDListCtrl::reindexColumns()
{
    // Three sets give five entries, with columns 2 to 4 in use. A set whose column is still unset
    // or too high is left out, so entries can be null and users of the index must check.
    m_byColumn.assign(m_sets.size() + 2, nullptr);
    for (const auto& [name, set] : m_sets)
        if (set->column >= 2 && size_t(set->column) < m_byColumn.size())
            m_byColumn[size_t(set->column)] = set.get();
}

void CDListCtrl::writeHeader(CYDataObj& set)
{
    // A set loaded from storage may not have its column yet, or the grid may not reach that far;
    // then there is no heading to write.
    if (set.column < 2 || TevGrid::ROWCOL(set.column) > m_table->GetColCount())
        return;
    m_table->SetStyleRange(TevGrid::CGXRange(0, TevGrid::ROWCOL(set.column)),
                           TevGrid::CGXStyle().SetValue(displayName(set)));
}

void CDListCtrl::styleColumn(CYDataObj& set)
{
    const auto col = TevGrid::ROWCOL(set.column);
    if (set.column < 2 || col > m_table->GetColCount())
        return;
    // Numbers stand on the right.
    m_table->SetStyleRange(TevGrid::CGXRange().SetCols(col),
                           TevGrid::CGXStyle().SetHorizontalAlignment(TevGrid::CGXStyle::right));
    m_table->SetColWidth(col, col, set.width > 0 ? set.width : kDefaultColumnWidth);
    m_table->HideCols(col, col, set.shown ? FALSE : TRUE);
    writeHeader(set);
}

void CDListCtrl::rebuildColumns()
{
    // The previous lock state is put back at the end, so a caller's own lock is not released here.
    const BOOL locked = m_table->LockUpdate(TRUE);
    m_table->SetColCount(1);
    reindexColumns();
    // Column 1 is the X column, so three sets need columns 1 to 4.
    m_table->SetColCount(TevGrid::ROWCOL(m_sets.size() + 1));
    for (CYDataObj* set : m_byColumn)
        if (set)
            styleColumn(*set);
    m_table->LockUpdate(locked);
}

void CDListCtrl::announceColumnInfo()
{
    SetModifiedFlag();
    BoundPropertyChanged(DISPID_COLUMNINFO);
}

BOOL CDListCtrl::AddData(const char* name, double* x, double* y, LONG count, LONG photometricMode)
{
    const QString key = QString::fromUtf8(name ? name : "");
    // Null arrays are accepted only with a count of 0; a name already held is refused rather than
    // replaced.
    if (!name || dataSet(key) || count < 0 || (count > 0 && (!x || !y)))
        return FALSE;
    ComPtr<CYDataObj> obj(new CYDataObj(*this));
    obj->name = key;
    obj->photometricMode = photometricMode;
    // Taken before the set enters the map, so it goes behind the others: the first gets column 2,
    // the fourth column 5.
    obj->column = int(m_sets.size()) + 2;
    obj->SetPoints(x, y, count);
    // The reference is taken before the move below, which empties obj.
    CYDataObj& set = *obj;
    m_sets.emplace(key, std::move(obj));
    reindexColumns();
    ComputeDataRange();
    // In mode 1 the range follows the selected set, so adding one leaves selection and range
    // alone. In the other modes the new set becomes the selected one, and the fit is called here
    // because SelectData fits only in mode 1.
    if (m_autoFit != 1) {
        SelectData(name);
        ApplyAutoFit();
    }
    if (m_table->InsertCols(TevGrid::ROWCOL(set.column), 1))
        styleColumn(set);
    else
        rebuildColumns(); // data sets still waiting for their stored column

    // Mode 2 repeats the peak search for all sets and refills the whole table; the other modes
    // work out the new set alone.
    if (m_autoFit == 2) {
        for (auto& [n, s] : m_sets)
            s->DetectPeaks(m_threshold);
        RefillTable();
    } else {
        recompute(set);
    }
    set.SetDirty(true);
    announceColumnInfo();
    return TRUE;
}

BOOL CDListCtrl::CreateDataSet(const char* name)
{
    const QString key =
        name && *name ? QString::fromUtf8(name) : QStringLiteral("DataListDataSet %1").arg(m_sets.size() + 1);
    // A name already held counts as success, and the existing set stays as it is.
    if (dataSet(key))
        return TRUE;
    // No column and no points yet: the storage that named it fills them.
    ComPtr<CYDataObj> obj(new CYDataObj(*this));
    obj->name = key;
    m_sets.emplace(key, std::move(obj));
    ++m_created;
    return TRUE;
}

BOOL CDListCtrl::GetDataSetIUnk(const char* name, IUnknown** object)
{
    if (!object)
        return FALSE;
    // On success the caller owns the added reference and has to release it; on failure *object is
    // not written.
    CYDataObj* set = dataSet(QString::fromUtf8(name ? name : ""));
    if (!set)
        return FALSE;
    *object = static_cast<IPersistStorage*>(set);
    (*object)->AddRef();
    return TRUE;
}

BOOL CDListCtrl::RemoveData(const char* name)
{
    const QString key = QString::fromUtf8(name ? name : "");
    auto it = m_sets.find(key);
    if (it == m_sets.end())
        return FALSE;
    // This reference keeps the set alive after the erase, until Detach has been called.
    ComPtr<CYDataObj> set = it->second;
    const int col = set->column;
    if (col >= 2 && TevGrid::ROWCOL(col) <= m_table->GetColCount())
        m_table->RemoveCols(TevGrid::ROWCOL(col), TevGrid::ROWCOL(col));
    m_sets.erase(it);
    // The sets to the right close the gap: with col 3 removed, column 4 becomes 3. A set without a
    // column leaves no gap.
    if (col >= 2)
        for (auto& [n, s] : m_sets)
            if (s->column > col)
                --s->column;
    set->Detach();
    if (m_selected == key)
        m_selected.clear();
    reindexColumns();
    announceColumnInfo();
    // Recorded column moves name columns by number, and those numbers have just shifted.
    RemoveAllUndoRedoTasks();
    // With no set left there is nothing to fit, so the range keeps its last values.
    if (!m_sets.empty()) {
        ComputeDataRange();
        ApplyAutoFit();
        if (m_autoFit != 0)
            RefillTable();
        BoundPropertyChanged(DISPID_STARTVALUE);
    }
    return TRUE;
}

void CDListCtrl::RemoveAllData()
{
    for (auto& [name, set] : m_sets)
        set->Detach();
    m_sets.clear();
    m_selected.clear();
    m_table->SetColCount(1);
    reindexColumns();
    RemoveAllUndoRedoTasks();
    announceColumnInfo();
}

BOOL CDListCtrl::RenameData(const char* oldName, const char* newName)
{
    const QString from = QString::fromUtf8(oldName ? oldName : "");
    const QString to = QString::fromUtf8(newName ? newName : "");
    // The new name must be free, so renaming a set to its present name is refused too.
    if (!newName || dataSet(to) || !dataSet(from))
        return FALSE;
    // Moving the map node changes the key without touching the object, so the pointers in
    // m_byColumn stay good and no reindexing is needed.
    auto node = m_sets.extract(from);
    node.key() = to;
    CYDataObj& set = *node.mapped();
    m_sets.insert(std::move(node));
    set.name = to;
    if (m_selected == from)
        m_selected = to;
    announceColumnInfo();
    writeHeader(set);
    return TRUE;
}

BOOL CDListCtrl::showData(const char* name, bool show)
{
    CYDataObj* set = dataSet(QString::fromUtf8(name ? name : ""));
    if (!set)
        return FALSE;
    // Showing by name resets the width to the default; SetDataShown called directly keeps the
    // set's own width.
    if (show)
        set->width = kDefaultColumnWidth;
    return SetDataShown(set->name, show);
}

BOOL CDListCtrl::SetDataShown(const QString& name, bool show)
{
    CYDataObj* set = dataSet(name);
    if (!set)
        return FALSE;
    set->shown = show;
    styleColumn(*set);
    ComputeDataRange();
    ApplyAutoFit();
    RefillTable();
    BoundPropertyChanged(DISPID_STARTVALUE);
    return TRUE;
}

BOOL CDListCtrl::GetSelectedData(QString* name)
{
    if (m_selected.isEmpty())
        return FALSE;
    if (name)
        *name = m_selected;
    return TRUE;
}

BOOL CDListCtrl::SelectData(const char* name)
{
    const QString key = QString::fromUtf8(name ? name : "");
    if (!dataSet(key))
        return FALSE;
    m_selected = key;
    if (m_autoFit == 1) {
        ApplyAutoFit();
        // Marking a rebuild and closing the batch forces one refill and the modified mark, and
        // also ends a batch that was open.
        m_rebuildPending = true;
        CloseBatch();
        BoundPropertyChanged(DISPID_STARTVALUE);
    }
    return TRUE;
}

BOOL CDListCtrl::FreeDataMemory(const char* name, BOOL free)
{
    CYDataObj* set = dataSet(QString::fromUtf8(name ? name : ""));
    if (!set)
        return FALSE;
    set->SetOwnsData(free != FALSE);
    return TRUE;
}

BOOL CDListCtrl::SetDataSetNameFormat(SHORT format)
{
    if (format < 0 || format > 14)
        return FALSE;
    m_nameFormat = format;
    // Hidden columns are passed over; styleColumn writes their heading in the new format when they
    // are shown again.
    for (CYDataObj* set : m_byColumn)
        if (set && set->shown)
            writeHeader(*set);
    return TRUE;
}

BOOL CDListCtrl::SetXDecimalPoints(SHORT places)
{
    m_xDecimals = places;
    // Zero or less is stored and marks the control as modified, but does not refill the column.
    if (places > 0)
        FillXColumn();
    SetModifiedFlag();
    return TRUE;
}

BOOL CDListCtrl::SetYDecimalPoints(SHORT places)
{
    m_yDecimals = places;
    if (places > 0)
        for (auto& [name, set] : m_sets)
            FillDataSetColumn(*set);
    SetModifiedFlag();
    return TRUE;
}

// ---- properties ----

void CDListCtrl::SetMainColumnText(const QString& value)
{
    m_mainColumnText = value;
    m_table->SetStyleRange(TevGrid::CGXRange(0, 1), TevGrid::CGXStyle().SetValue(value));
    BoundPropertyChanged(DISPID_BMAINCOL);
    SetModifiedFlag();
}

void CDListCtrl::SetMainCol(BOOL)
{
    // The argument is ignored, since GetMainCol answers TRUE in any case.
    SetModifiedFlag();
    BoundPropertyChanged(DISPID_BMAINCOL);
}

void CDListCtrl::SetSortType(SHORT type)
{
    // Type 2 lists downwards, any other type upwards. Only a change of direction refills, so going
    // from 1 to 0 leaves the table alone.
    m_sortType = type;
    // The positions are listed again in the new order; the symbols and values follow them.
    if (!m_plan.positions.empty() && m_plan.descending != (type == 2))
        FillXColumn();
    SetModifiedFlag();
}

void CDListCtrl::SetLimitDisplay(LONG v)
{
    m_limitDisplay = v;
    m_rowLimit = v;
    SetModifiedFlag();
}

void CDListCtrl::setShort(int which, SHORT value)
{
    m_shorts[which] = value;
    // While a column move is replayed the value is taken, but no task is recorded, the modified
    // mark is not set and the committed value stays.
    if (m_replayingMove)
        return;
    CommitOnExit<SHORT> commit{m_committedShorts[which], value};
    if (CanUndoRedo())
        AddUndoTask(new TevOcx::UndoProp<LONG>(*this, kShortIds[which], VT_I2, m_committedShorts[which],
                                               value, text(kShortTexts[which]).toUtf8().constData()));
    SetModifiedFlag();
}

void CDListCtrl::rangeChanged(DISPID id, double& committed, double value, UINT description)
{
    // The setters have stored the new value before they call this, because the effects below read
    // the member and not the argument.
    if (m_replayingMove)
        return;
    CommitOnExit<double> commit{committed, value};
    if (id == DISPID_PEAKTHRESHOLD)
        thresholdEffect();
    else
        rangeEffect();
    // While an automatic fit is on, start, end and interval changes take effect but cannot be
    // undone; a threshold change can be undone in any mode.
    if ((id == DISPID_PEAKTHRESHOLD || m_autoFit == 0) && CanUndoRedo())
        AddUndoTask(new TevOcx::UndoProp<double>(*this, id, VT_R8, committed, value,
                                                 text(description).toUtf8().constData()));
    BoundPropertyChanged(id);
    SetModifiedFlag();
}

void CDListCtrl::SetStartValue(double v)
{
    // A value that is not a number never enters: the range keeps its end.
    if (!IsValidBound(v))
        return;
    m_start = v;
    rangeChanged(DISPID_STARTVALUE, m_committedStart, v, IDS_SET_RANGE);
}

void CDListCtrl::SetEndValue(double v)
{
    if (!IsValidBound(v))
        return;
    m_end = v;
    rangeChanged(DISPID_ENDVALUE, m_committedEnd, v, IDS_SET_RANGE);
}

void CDListCtrl::SetInterval(double v)
{
    if (!IsValidInterval(v))
        return;
    m_interval = v;
    rangeChanged(DISPID_INTERVAL, m_committedInterval, v, IDS_SET_INTERVAL);
}

void CDListCtrl::SetPeakThreshold(double v)
{
    m_threshold = v;
    rangeChanged(DISPID_PEAKTHRESHOLD, m_committedThreshold, v, IDS_SET_THRESHOLD);
}

void CDListCtrl::rangeEffect()
{
    // Nothing is noted while frozen, because FreezeUpdate(FALSE) refills in any case.
    if (m_frozen)
        return;
    if (m_batchOpen) {
        m_rebuildPending = true;
        return;
    }
    RefillTable();
    SetModifiedFlag();
}

void CDListCtrl::thresholdEffect()
{
    for (auto& [name, set] : m_sets) {
        // This refers to the set's live detector, so the old points have to be sent out in
        // UnMarkPoint before DetectPeaks searches again. Afterwards a host could no longer be told
        // which marks to take away.
        const SpectrumMath::CPeakValleyFinder& found = set->detector();
        auto unmark = [&](const std::vector<double>& x, const std::vector<double>& y) {
            emit UnMarkPoint(name, QVector<double>(x.begin(), x.end()), QVector<double>(y.begin(), y.end()),
                             LONG(x.size()));
        };
        if (m_markPeaks)
            unmark(found.PeakX(), found.PeakY());
        if (m_markValleys)
            unmark(found.ValleyX(), found.ValleyY());
        set->DetectPeaks(m_threshold);
        // Filled after the search, so that the column's symbols come from the new peaks and
        // valleys.
        FillDataSetColumn(*set);
    }
}

void CDListCtrl::SetAutoFit(SHORT v)
{
    m_autoFit = v;
    // Mode 0 keeps the present range, so nothing needs to be fitted or refilled.
    if (v != 0) {
        ApplyAutoFit();
        if (m_batchOpen)
            m_rebuildPending = true;
        else
            RefillTable();
    }
    BoundPropertyChanged(DISPID_STARTVALUE);
    SetModifiedFlag();
}

void CDListCtrl::InitRange(double start, double end)
{
    // Each bound is checked on its own, so one bad value does not stop the other. The values do
    // not pass through rangeChanged, which would record an undo task.
    if (IsValidBound(start))
        m_start = start;
    if (IsValidBound(end))
        m_end = end;
    setRangeBounds();
}

void CDListCtrl::FreezeUpdate(BOOL freeze)
{
    m_frozen = freeze != FALSE;
    if (!m_frozen)
        RefillTable();
}

void CDListCtrl::OpenBatch()
{
    m_batchOpen = true;
    // Clears a request left from before, so the close refills only for changes made in this batch.
    m_rebuildPending = false;
}

void CDListCtrl::CloseBatch()
{
    m_batchOpen = false;
    if (m_rebuildPending) {
        RefillTable();
        SetModifiedFlag();
    }
}

void CDListCtrl::PropPageHook(int begin, int saveAndValidate)
{
    // Only the saving direction matters: the call before the page writes its values opens the
    // batch and the one after closes it, so new start, end and interval values cost one refill.
    if (!saveAndValidate)
        return;
    if (begin)
        OpenBatch();
    else
        CloseBatch();
}

void CDListCtrl::resizeEvent(QResizeEvent* e)
{
    CSpectroControl::resizeEvent(e);
    m_table->setGeometry(0, 0, width(), height());
}

} // namespace DataList
