/*
 * Keeps a table of named data sets and one panel for the chosen operation, and carries calls and
 * results between the host and that panel. Host calls that add, rename, remove, select or set a
 * range run inside a HostCall guard, which silences Announce until they end. Choosing an operation
 * deletes the panel, and BuildPanel fills a new one from m_sets, so the table is the lasting
 * record. Results travel the other way: OnCalculate starts the panel's work, and the Fire methods
 * turn what it delivers into signals. m_panel is null when no panel could be made, so calls into
 * it test it first.
 */
#include "Spectro/SpectrumComponents/Splicer/SplicerCtrl.h"

#include "Common/TevOcx/PropExchange.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerPanels.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerStrings.h"

#include <QComboBox>
#include <QPushButton>

namespace Splicer {

namespace {
// The rectangles in buildForm are laid out within this size: the page ends at 4 + 198 = 202 across
// and 23 + 100 = 123 down.
constexpr QSize kFormUnits(208, 127);
} // namespace

// Holds the events back while the host is inside one of its data-set calls.
class HostCall {
public:
    // The destructor puts back the saved value instead of true because guards nest: RemoveData
    // holds one while SwitchOperation leads to BuildPanel, which makes another. The inner guard
    // saves and restores false, so events stay held until RemoveData returns.
    explicit HostCall(CSplicerCtrl& c) : m_c(c), m_was(c.m_eventsAllowed) { c.m_eventsAllowed = false; }
    ~HostCall() { m_c.m_eventsAllowed = m_was; }

private:
    CSplicerCtrl& m_c;
    bool m_was;
};

// buildForm goes first because OnInitialUpdate fills the operation box and sets the button's
// state.
CSplicerCtrl::CSplicerCtrl() : COperationForm(kFormUnits, text(IDS_CAPTION))
{
    buildForm();
    initialUpdate();
}

CSplicerCtrl::~CSplicerCtrl()
{
    // The panel goes first: it reads the table while it lives.
    delete m_panel;
    // Deleting the panel here matters because members are destroyed before the base class, where
    // Qt deletes the child widgets that are left; m_sets would be gone by then.
    m_panel = nullptr;
    m_sets.clear();
}

void CSplicerCtrl::buildForm()
{
    buildOperationRow(text(IDS_LABEL_OPERATION), text(IDS_CALCULATE),
                      {.label = QRect(5, 7, 40, 8),
                       .box = QRect(48, 5, 100, 12),
                       .calculate = QRect(155, 4, 48, 14),
                       .page = QRect(4, 23, 198, 100),
                       .boxHelpId = 21614,
                       .calculateHelpId = 21615});
    connect(operationBox(), &QComboBox::activated, this, &CSplicerCtrl::OnOperationChosen);
    connect(calculateButton(), &QPushButton::clicked, this, &CSplicerCtrl::OnCalculate);
}

// Each item carries its operation number as data, so later code reads the number from the item and
// need not trust its position. If no panel can be made for m_operation, the first item's operation
// takes its place.
void CSplicerCtrl::OnInitialUpdate()
{
    for (int op = 0; op < kOperationCount; ++op)
        operationBox()->addItem(text(IDS_OPERATION_FIRST + unsigned(op)), op);
    operationBox()->setCurrentIndex(itemOf(m_operation));
    if (!BuildPanel() && operationBox()->count() > 0) {
        m_operation = SHORT(operationBox()->itemData(0).toInt());
        operationBox()->setCurrentIndex(0);
        BuildPanel();
    }
    UpdateCalculateButton();
}

CLSID CSplicerCtrl::GetControlClassID() const
{
    return CLSID_SplicerCtrl;
}

void CSplicerCtrl::GetSecureObjectName(QString& name) const
{
    name = text(IDS_TYPE_NAME);
}

const GUID* const* CSplicerCtrl::GetRawPropPageIDs() const
{
    // Static, since the caller gets a pointer into the array; the null entry marks its end.
    static const GUID* const pages[] = {&CLSID_SplicerPropPage, nullptr};
    return pages;
}

// The token id is the operation number itself, which UpdateCalculateButton relies on when it asks
// for the right to calculate.
BOOL CSplicerCtrl::InitRights()
{
    for (int op = 0; op < kOperationCount; ++op)
        m_tokenMap.AddToken(text(IDS_TOKEN_FIRST + unsigned(op)), UINT(op), TRUE);
    return TRUE;
}

const CSplicerCtrl::DispatchTable& CSplicerCtrl::dispatchTable()
{
    using C = CSplicerCtrl;
    using T = DispatchTable;
    // Built once, on the first call, and shared by all instances; Invoke passes in the object to
    // act on. NumDataSets has a setter that does nothing, so a host may write the property without
    // changing the table.
    static const T table{
        T::property<&C::GetNumDataSets, &C::SetNumDataSets>(DISPID_NUMDATASETS, "NumDataSets"),
        T::property<&C::GetRegionType, &C::SetRegionType>(DISPID_REGIONTYPE, "RegionType"),
        T::property<&C::GetInterpolateExtrapolate, &C::SetInterpolateExtrapolate>(
            DISPID_INTERPOLATEEXTRAPOLATE, "InterpolateExtrapolate"),
        T::property<&C::GetOperationType, &C::SetOperationType>(DISPID_OPERATIONTYPE, "OperationType"),
        T::property<&C::GetOptimizer, &C::SetOptimizer>(DISPID_OPTIMIZER, "Optimizer"),
        T::property<&C::GetStartingValue1, &C::SetStartingValue1>(DISPID_STARTINGVALUE1, "StartingValue1"),
        T::property<&C::GetStartingValue2, &C::SetStartingValue2>(DISPID_STARTINGVALUE2, "StartingValue2"),
        T::property<&C::GetEndingValue1, &C::SetEndingValue1>(DISPID_ENDINGVALUE1, "EndingValue1"),
        T::property<&C::GetEndingValue2, &C::SetEndingValue2>(DISPID_ENDINGVALUE2, "EndingValue2"),
        T::property<&C::GetXDecimalPoints, &C::PutXDecimalPoints>(DISPID_XDECIMALPOINTS, "XDecimalPoints"),
        T::property<&C::GetYDecimalPoints, &C::PutYDecimalPoints>(DISPID_YDECIMALPOINTS, "YDecimalPoints"),
        T::property<&C::GetIntervalLimit, &C::SetIntervalLimit>(DISPID_INTERVALLIMIT, "IntervalLimit"),
        T::property<&C::GetEnableShiftData, &C::SetEnableShiftData>(DISPID_ENABLESHIFTDATA,
                                                                    "EnableShiftData"),
        T::method<&C::DispRemoveAllData>(DISPID_REMOVEALLDATA, "RemoveAllData"),
        T::method<&C::RemoveData>(DISPID_REMOVEDATA, "RemoveData"),
        T::method<&C::AddData>(DISPID_ADDDATA, "AddData"),
        T::method<&C::SetRange>(DISPID_SETRANGE, "SetRange"),
        T::method<&C::RenameData>(DISPID_RENAMEDATA, "RenameData"),
        T::method<&C::FreeDataMemory>(DISPID_FREEDATAMEMORY, "FreeDataMemory"),
        T::method<&C::SetDataSetNameFormat>(DISPID_SETDATASETNAMEFORMAT, "SetDataSetNameFormat"),
    };
    return table;
}

HRESULT CSplicerCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // An id found in this table never reaches the base class, even if the base knows it too.
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    return COperationForm::Invoke(member, flags, params, result);
}

// ---- data sets ----

const CDataSetObj* CSplicerCtrl::Find(const QString& name) const
{
    const auto it = m_sets.find(name);
    return it == m_sets.end() ? nullptr : it->second.get();
}

// The order is that of the map's keys, by character code and not by alphabet: "B" comes before
// "a". The pointers stay owned by m_sets and hold only until their set is removed.
std::vector<const CDataSetObj*> CSplicerCtrl::DataSetsInOrder() const
{
    std::vector<const CDataSetObj*> sets;
    sets.reserve(m_sets.size());
    for (const auto& [name, set] : m_sets)
        sets.push_back(set.get());
    return sets;
}

// Gives the spelling under which a name is held, ignoring case, or an empty string when there is
// none. Find compares exactly, so the two can differ: with "Run" held, "RUN" is found here but not
// there.
QString CSplicerCtrl::HeldName(const QString& name) const
{
    for (const auto& [key, set] : m_sets) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return key;
    }
    return {};
}

BOOL CSplicerCtrl::AddData(const char* name, double* x, double* y, LONG count, LONG type)
{
    // Null arrays pass only with a count of 0.
    if (!name || count < 0 || (count > 0 && (!x || !y)))
        return FALSE;
    const QString key = QString::fromUtf8(name);
    if (!HeldName(key).isEmpty())
        return FALSE;
    HostCall call(*this);
    auto set = std::make_unique<CDataSetObj>(key.toStdString(), x, y, int(count), int(type));
    // Moving the unique_ptr into the map leaves the object where it is, so this reference is still
    // good for the panel.
    const CDataSetObj& ref = *set;
    m_sets.emplace(key, std::move(set));
    if (m_panel)
        m_panel->AddData(ref);
    // HostCall does not hold this signal back: it is emitted directly, and only Announce and
    // OnHideVerb look at the flag.
    emit BoundPropertyChanged(DISPID_NUMDATASETS);
    return TRUE;
}

BOOL CSplicerCtrl::RenameData(const char* oldName, const char* newName)
{
    if (!oldName || !newName)
        return FALSE;
    const QString from = QString::fromUtf8(oldName), to = QString::fromUtf8(newName);
    auto it = m_sets.find(from);
    if (it == m_sets.end())
        return FALSE;
    // Tested after the lookup, so renaming an unknown name to itself still fails.
    if (from == to)
        return TRUE;
    if (m_sets.count(to))
        return FALSE;
    HostCall call(*this);
    // Names that differ only in case are re-keyed too: the host removes the data set by its new
    // spelling later and frees the arrays.
    std::unique_ptr<CDataSetObj> set = std::move(it->second);
    // The set was moved out first, as erasing the entry would otherwise destroy it. Its own name
    // is then changed along with the key, because panels get the object and the table is searched
    // by key.
    m_sets.erase(it);
    set->setName(to.toStdString());
    m_sets.emplace(to, std::move(set));
    if (m_panel)
        m_panel->RenameData(from, to);
    // Compared without case because SelectData stores the host's spelling unchecked, whereas the
    // first and second names must match exactly.
    if (m_selected.compare(from, Qt::CaseInsensitive) == 0)
        m_selected = to;
    if (m_firstName == from)
        m_firstName = to;
    if (m_secondName == from)
        m_secondName = to;
    return TRUE;
}

void CSplicerCtrl::RemoveAllData()
{
    if (m_sets.empty())
        return;
    HostCall call(*this);
    // The panel lets go of its entries while the data sets still exist.
    if (m_panel)
        m_panel->RemoveAllData();
    m_sets.clear();
    m_selected.clear();
    emit BoundPropertyChanged(DISPID_NUMDATASETS);
}

BOOL CSplicerCtrl::RemoveData(const char* name)
{
    if (!name)
        return FALSE;
    const QString key = QString::fromUtf8(name);
    auto it = m_sets.find(key);
    if (it == m_sets.end())
        return FALSE;
    HostCall call(*this);
    m_sets.erase(it);
    if (m_panel)
        m_panel->RemoveData(key);
    if (m_selected.compare(key, Qt::CaseInsensitive) == 0)
        m_selected.clear();
    emit BoundPropertyChanged(DISPID_NUMDATASETS);
    // A stitch needs two data sets, so going from two to one falls back to trim. The guard is
    // still in place, so the switch announces no data set, though the change of OperationType is
    // signalled.
    if (m_sets.size() < 2 && m_operation == kStitch)
        SwitchOperation(kTrim, true);
    return TRUE;
}

// Answers TRUE even with nothing selected, and then leaves *name untouched; the caller has to set
// it beforehand. A selection whose data set has gone is forgotten here.
BOOL CSplicerCtrl::GetSelectedData(QString* name)
{
    if (!m_selected.isEmpty() && !HeldName(m_selected).isEmpty()) {
        if (name)
            *name = m_selected;
    } else {
        m_selected.clear();
    }
    return TRUE;
}

BOOL CSplicerCtrl::SelectData(const char* name)
{
    if (!name)
        return FALSE;
    HostCall call(*this);
    // Stored even when the panel turns it down or there is no panel; GetSelectedData checks later
    // that it is held.
    m_selected = QString::fromUtf8(name);
    return m_panel && m_panel->SelectData(m_selected) ? TRUE : FALSE;
}

BOOL CSplicerCtrl::FreeDataMemory(const char* name, BOOL free)
{
    if (!name)
        return FALSE;
    auto it = m_sets.find(QString::fromUtf8(name));
    if (it == m_sets.end())
        return FALSE;
    // Only passes on who owns the arrays; with TRUE the caller must give up its own claim, as the
    // debug page does by releasing its pointers.
    it->second->setOwnsArrays(free != FALSE);
    return TRUE;
}

BOOL CSplicerCtrl::SetDataSetNameFormat(SHORT format)
{
    // Formats 0 to 14 are taken; 15 still answers TRUE, and the last good format goes on to the
    // next panel.
    if (format < 0 || format > 14)
        return TRUE; // the lists stay as they are
    m_nameFormat = format;
    if (m_panel)
        m_panel->SetNameFormat(format);
    return TRUE;
}

BOOL CSplicerCtrl::SetRange(const char* name, double start, double end)
{
    if (m_panel && name) {
        HostCall call(*this);
        m_panel->SetRange(QString::fromUtf8(name), start, end);
    }
    return TRUE;
}

// ---- properties ----

void CSplicerCtrl::SetRegionType(SHORT region)
{
    m_regionType = region;
    SetModifiedFlag();
}

void CSplicerCtrl::SetInterpolateExtrapolate(BOOL on)
{
    m_interpolate = on;
    SetModifiedFlag();
}

void CSplicerCtrl::SetOperationType(SHORT operation)
{
    // Only stored, as hosts expect; the box follows at the next load.
    m_operation = operation;
    SetModifiedFlag();
}

void CSplicerCtrl::SetOptimizer(SHORT optimizer)
{
    // Below 1 there is no interpolation step.
    if (optimizer < 1)
        return;
    m_optimizer = optimizer;
    SetModifiedFlag();
}

void CSplicerCtrl::SetStartingValue1(double v)
{
    m_start1 = v;
    SetModifiedFlag();
}

void CSplicerCtrl::SetStartingValue2(double v)
{
    m_start2 = v;
    SetModifiedFlag();
}

void CSplicerCtrl::SetEndingValue1(double v)
{
    m_end1 = v;
    SetModifiedFlag();
}

void CSplicerCtrl::SetEndingValue2(double v)
{
    m_end2 = v;
    SetModifiedFlag();
}

void CSplicerCtrl::PutXDecimalPoints(SHORT places)
{
    m_xDecimals = places;
    if (m_panel)
        m_panel->SetDecimals(places);
    SetModifiedFlag();
}

void CSplicerCtrl::PutYDecimalPoints(SHORT places)
{
    m_yDecimals = places;
    SetModifiedFlag();
}

void CSplicerCtrl::SetIntervalLimit(double limit)
{
    m_intervalLimit = limit;
    SetModifiedFlag();
}

void CSplicerCtrl::SetEnableShiftData(BOOL on)
{
    m_enableShift = on;
    if (m_panel)
        m_panel->ShowShiftOption(on != FALSE);
    SetModifiedFlag();
}

void CSplicerCtrl::SetLastNames(const QString& first, const QString& second)
{
    m_firstName = first;
    m_secondName = second;
}

// A trim leaves the second range alone: with the defaults, trimming from 320 to 480 changes only
// the first pair, and the second stays 300 to 500.
void CSplicerCtrl::SetCalculationRange(double lo1, double hi1, double lo2, double hi2, bool stitch)
{
    m_start1 = lo1;
    m_end1 = hi1;
    if (stitch) {
        m_start2 = lo2;
        m_end2 = hi2;
    }
}

void CSplicerCtrl::DoPropExchange(TevOcx::CPropExchange* px)
{
    DWORD version = 0x10000;
    px->ExchangeVersion(version, 0x10000);
    COperationForm::DoPropExchange(px);
    TevOcx::PX_Short(px, QStringLiteral("OperationType"), m_operation, kTrim);
    TevOcx::PX_Bool(px, QStringLiteral("EnableSecurity"), m_bHasSecurity, FALSE);
    // Setting the index does not raise activated, so the panel and button are brought up to date
    // by hand. A stored operation that the box does not have falls back to the first item and
    // kTrim.
    if (px->IsLoading() && operationBox()->count() > 0) {
        const int item = itemOf(m_operation);
        operationBox()->setCurrentIndex(item >= 0 ? item : 0);
        if (item < 0)
            m_operation = kTrim;
        BuildPanel();
        UpdateCalculateButton();
    }
}

// ---- operations and panels ----

void CSplicerCtrl::OnOperationChosen(int index)
{
    // With fewer than two data sets the box goes back to its first item, and the message appears
    // only for a choice other than trim. setCurrentIndex does not raise activated, so this does
    // not call itself again.
    if (m_sets.size() < 2) {
        if (!m_quiet && operationBox()->itemData(index).toInt() != kTrim)
            ShowMessage(text(IDS_STITCH_NEEDS_TWO), IDS_STITCH_NEEDS_TWO);
        index = 0;
        operationBox()->setCurrentIndex(0);
    }
    const SHORT operation = SHORT(operationBox()->itemData(index).toInt());
    // Choosing the current operation again keeps the panel and what the user has entered in it.
    const bool changed = operation != m_operation || !m_panel;
    m_operation = operation;
    if (changed)
        BuildPanel();
    if (Find(m_selected))
        Announce(m_selected, true);
    UpdateCalculateButton();
}

// Returns without any signal when the operation is already current or is not in the box. m_quiet
// lasts just for the one call to OnOperationChosen.
void CSplicerCtrl::SwitchOperation(SHORT operation, bool quiet)
{
    if (operation == m_operation)
        return;
    const int item = itemOf(operation);
    if (item < 0)
        return;
    operationBox()->setCurrentIndex(item);
    m_quiet = quiet;
    OnOperationChosen(item);
    m_quiet = false;
    SetModifiedFlag();
    emit BoundPropertyChanged(DISPID_OPERATIONTYPE);
}

bool CSplicerCtrl::BuildPanel()
{
    // Read before the delete, since the focus goes with the old panel.
    const bool hadFocus = panelHasFocus();
    delete m_panel;
    m_panel = CreatePanel(m_operation, *this, this);
    if (!m_panel)
        return false;
    m_panel->SetShift(m_shift != FALSE);
    m_panel->ShowShiftOption(m_enableShift != FALSE);
    placePanel(m_panel);
    {
        // Refilling the new panel is not a user's choice, so nothing is announced meanwhile.
        HostCall call(*this);
        for (const CDataSetObj* set : DataSetsInOrder())
            m_panel->AddData(*set);
    }
    m_panel->SetNameFormat(m_nameFormat);
    showPanel(hadFocus);
    return true;
}

void CSplicerCtrl::UpdateCalculateButton()
{
    calculateButton()->setEnabled(IsTokenEnabled(UINT(m_operation)));
}

void CSplicerCtrl::OnShowVerb()
{
    UpdateCalculateButton();
    // Hiding turned range selection off on the host's graph, so the selected data set is announced
    // again to turn it back on.
    if (Find(m_selected)) {
        Announce(m_selected, true);
        if (m_panel)
            m_panel->Refresh();
    }
}

void CSplicerCtrl::OnHideVerb()
{
    if (m_eventsAllowed)
        emit EnableRangeSelection(FALSE, QString());
}

void CSplicerCtrl::OnCalculate()
{
    if (m_panel)
        m_panel->Calculate();
}

// ---- events ----

void CSplicerCtrl::Announce(const QString& name, bool reset, double lo, double hi)
{
    const CDataSetObj* set = Find(name);
    if (!set || !m_eventsAllowed)
        return;
    // With reset the set's default range replaces the lo and hi passed in; otherwise these are
    // sent as given.
    if (reset)
        set->DefaultRange(lo, hi);
    // Selection is switched off before the data set changes and on again for the new name, so the
    // range that follows meets a graph already set to it.
    emit EnableRangeSelection(FALSE, QString());
    emit DataSetSelected(name);
    emit EnableRangeSelection(TRUE, name);
    emit RangeSelected(name, lo, hi);
}

void CSplicerCtrl::FireRangeSelected(const QString& name, double start, double end)
{
    emit RangeSelected(name, start, end);
}

void CSplicerCtrl::FireCalculationPerformed(const QString& name, const std::vector<double>& x,
                                            const std::vector<double>& y, LONG type, const QString& history)
{
    // The values are copied, so what receivers keep does not depend on the panel's vectors.
    const QVector<double> xs(x.begin(), x.end()), ys(y.begin(), y.end());
    emit CalculationPerformed(name, xs, ys, LONG(ys.size()), type, history);
}

} // namespace Splicer
