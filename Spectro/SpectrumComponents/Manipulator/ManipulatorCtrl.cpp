/*
 * Keeps a table of named x/y data sets and shows one panel at a time for the chosen manipulation
 * type. The host works on the table through direct calls or Invoke, and changes are passed on to
 * the current panel; the panel is asked to calculate when the button is pressed, and results leave
 * through the Fire methods as Qt signals. A type change destroys the panel and builds another from
 * the table and the stored settings, so those are the lasting state. Records are lent to the panel
 * by reference, so it must hear of a removal before the record dies.
 */
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorCtrl.h"

#include "Common/TevOcx/PropExchange.h"
#include "Common/TevUtil/DatasetName.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorStrings.h"
#include "Spectro/SpectrumComponents/Manipulator/Panels/Panels.h"

#include <QComboBox>
#include <QPushButton>

namespace Manipulator {

namespace {

// The same units as the rectangles in buildForm. The page there ends at 5 + 177 = 182 across and
// 23 + 99 = 122 down, which leaves a margin of 5 on both sides; change the two together.
constexpr QSize kFormUnits(187, 127);
// The rights tokens are offered in this order.
constexpr SHORT kTokenOrder[] = {kArithmetic,    kDataSet,       kTransformations, kEnsembleAverage,
                                 kInterpolation, kBlankSubtract, kNormalization};

} // namespace

// The three parts are derived from the full name, so a rename has to come through here too, or
// they would still describe the old name.
void CManipDataSet::SetName(const QString& canonical)
{
    const TevUtil::CDatasetName parts(canonical);
    name = canonical;
    file = parts.GetFilename();
    storage = parts.GetStorage();
    dataset = parts.GetDataset();
}

CManipulatorCtrl::CManipulatorCtrl() : COperationForm(kFormUnits, text(IDS_CAPTION))
{
    // The type box must exist before OnInitialUpdate fills it and picks the first panel.
    buildForm();
    initialUpdate();
}

CManipulatorCtrl::~CManipulatorCtrl()
{
    // The panel goes first: it reads the table while it lives.
    delete m_panel;
    m_panel = nullptr;
    m_sets.clear();
}

void CManipulatorCtrl::buildForm()
{
    buildOperationRow(text(IDS_LABEL_TYPE), text(IDS_CALCULATE),
                      {.label = QRect(5, 7, 24, 8),
                       .box = QRect(31, 5, 100, 12),
                       .calculate = QRect(137, 4, 45, 14),
                       .page = QRect(5, 23, 177, 99),
                       .boxHelpId = 21519,
                       .calculateHelpId = 21520});
    // Qt emits activated only for a choice by the user, not for setCurrentIndex. The calls to
    // setCurrentIndex in this class therefore don't reach OnTypeChosen, and their callers switch
    // the panel themselves.
    connect(operationBox(), &QComboBox::activated, this, &CManipulatorCtrl::OnTypeChosen);
    connect(calculateButton(), &QPushButton::clicked, this, &CManipulatorCtrl::OnCalculate);
}

void CManipulatorCtrl::OnInitialUpdate()
{
    // The titles, sorted, with the type as item data.
    QStringList titles;
    for (int type = 0; type < kManipulationTypeCount; ++type)
        titles << text(IDS_TYPE_FIRST + unsigned(type));
    // Type numbers are sorted instead of the titles, so titles[type] stays valid. With the
    // built-in English texts the order becomes 0, 6, 1, 3, 4, 5, 2: Arithmetic, Blank Subtract,
    // Data Set, and so on to Transformations.
    QList<int> order;
    for (int type = 0; type < kManipulationTypeCount; ++type)
        order << type;
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return titles[a].compare(titles[b], Qt::CaseInsensitive) < 0; });
    for (int type : order)
        operationBox()->addItem(titles[type], type);
    operationBox()->setCurrentIndex(itemOf(m_type));
    // If no panel can be made for the preset type, the first title in sorted order takes over, and
    // box, m_type and panel are brought into step again.
    if (!SwitchPanel() && operationBox()->count() > 0) {
        m_type = SHORT(operationBox()->itemData(0).toInt());
        operationBox()->setCurrentIndex(0);
        SwitchPanel();
    }
    UpdateCalculateButton();
}

CLSID CManipulatorCtrl::GetControlClassID() const
{
    return CLSID_ManipulatorCtrl;
}

void CManipulatorCtrl::GetSecureObjectName(QString& name) const
{
    name = text(IDS_TYPE_NAME);
}

BOOL CManipulatorCtrl::InitRights()
{
    // The token id is the type number itself, which is what UpdateCalculateButton asks for later.
    // The title is only the token's text.
    for (SHORT type : kTokenOrder)
        m_tokenMap.AddToken(text(IDS_TYPE_FIRST + unsigned(type)), UINT(type), TRUE);
    return TRUE;
}

const CManipulatorCtrl::DispatchTable& CManipulatorCtrl::dispatchTable()
{
    using C = CManipulatorCtrl;
    using T = DispatchTable;
    // Built once, on the first call, and shared by all instances; the object is passed in at
    // Invoke. RemoveAllData goes through DispRemoveAllData, a plain non-virtual wrapper.
    static const T table{
        T::property<&C::GetXDecimalPoints, &C::PutXDecimalPoints>(DISPID_XDECIMALPOINTS, "XDecimalPoints"),
        T::property<&C::GetYDecimalPoints, &C::PutYDecimalPoints>(DISPID_YDECIMALPOINTS, "YDecimalPoints"),
        T::property<&C::GetUnits, &C::SetUnits>(DISPID_UNITS, "Units"),
        T::property<&C::GetIntervalLimit, &C::SetIntervalLimit>(DISPID_INTERVALLIMIT, "IntervalLimit"),
        T::method<&C::GetNumDataSets>(DISPID_NUMDATASETS, "NumDataSets"),
        T::property<&C::GetManipulationType, &C::SetManipulationType>(DISPID_MANIPULATIONTYPE,
                                                                      "ManipulationType"),
        T::method<&C::DispRemoveAllData>(DISPID_REMOVEALLDATA, "RemoveAllData"),
        T::method<&C::RemoveData>(DISPID_REMOVEDATA, "RemoveData"),
        T::method<&C::AddData>(DISPID_ADDDATA, "AddData"),
        T::method<&C::Calculate>(DISPID_CALCULATE, "Calculate"),
        T::method<&C::FreeDataMemory>(DISPID_FREEDATAMEMORY, "FreeDataMemory"),
        T::method<&C::SetDataSetNameFormat>(DISPID_SETDATASETNAMEFORMAT, "SetDataSetNameFormat"),
        T::method<&C::AboutBox>(DISPID_ABOUTBOX_MANIPULATOR, "AboutBox"),
    };
    return table;
}

HRESULT CManipulatorCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // NumDataSets is read-only.
    if (member == DISPID_NUMDATASETS && (flags & DISPATCH_PROPERTYPUT))
        return CTL_E_SETNOTSUPPORTED;
    // Ids the table doesn't know go to the base form. The check for NumDataSets has to come first,
    // because the table lists it as a method and would otherwise take the call.
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    return COperationForm::Invoke(member, flags, params, result);
}

// ---- data sets ----

const CManipDataSet* CManipulatorCtrl::FindDataSet(const QString& name) const
{
    // Keys compare by exact spelling, so "Blank" and "blank" are two different data sets.
    const auto it = m_sets.find(name);
    return it == m_sets.end() ? nullptr : it->second.get();
}

std::vector<const CManipDataSet*> CManipulatorCtrl::DataSetsInOrder() const
{
    // The order is that of the map's keys, not the order of adding: case-sensitive, so "B" comes
    // before "a". The pointers stay valid until their data set is removed; a rename keeps the
    // record and only moves it to another key.
    std::vector<const CManipDataSet*> sets;
    sets.reserve(m_sets.size());
    for (const auto& [name, set] : m_sets)
        sets.push_back(set.get());
    return sets;
}

BOOL CManipulatorCtrl::AddData(const char* name, double* x, double* y, LONG count, LONG type)
{
    // An empty data set may come with null arrays; with one point or more both pointers are
    // required.
    if (!name || count < 0 || (count > 0 && (!x || !y)))
        return FALSE;
    const QString key = QString::fromUtf8(name);
    // A name already in the table is refused and the existing record stays untouched.
    if (m_sets.count(key))
        return FALSE;
    auto set = std::make_unique<CManipDataSet>();
    set->SetName(key);
    // Only the pointers are stored, so the arrays must outlive the record or be handed over with
    // FreeDataMemory.
    set->x = x;
    set->y = y;
    set->count = int(count);
    set->type = int(type);
    // Taken before the move, which leaves set null. The record itself stays at its place on the
    // heap, so the reference still holds for the panel.
    const CManipDataSet& ref = *set;
    m_sets.emplace(key, std::move(set));
    if (m_panel)
        m_panel->AddData(ref);
    emit BoundPropertyChanged(DISPID_NUMDATASETS);
    return TRUE;
}

BOOL CManipulatorCtrl::RenameData(const char* oldName, const char* newName)
{
    if (!oldName || !newName)
        return FALSE;
    const QString from = QString::fromUtf8(oldName), to = QString::fromUtf8(newName);
    auto it = m_sets.find(from);
    if (it == m_sets.end())
        return FALSE;
    // Must precede the next check, which would find the data set's own key and refuse a rename to
    // the same name.
    if (from == to)
        return TRUE;
    if (m_sets.count(to))
        return FALSE;
    // Names that differ only in case are re-keyed too: the host removes the data set by its new
    // spelling later and frees the arrays.
    std::unique_ptr<CManipDataSet> set = std::move(it->second);
    // The record was moved out first, so erasing the old key destroys only an empty pointer. The
    // number of data sets doesn't change, hence no notification for NumDataSets.
    m_sets.erase(it);
    set->SetName(to);
    m_sets.emplace(to, std::move(set));
    if (m_panel)
        m_panel->RenameData(from, to);
    return TRUE;
}

void CManipulatorCtrl::RemoveAllData()
{
    // The panel lets go of the records before the table destroys them.
    if (m_panel)
        m_panel->RemoveAllData();
    m_sets.clear();
    emit BoundPropertyChanged(DISPID_NUMDATASETS);
}

BOOL CManipulatorCtrl::RemoveData(const char* name)
{
    if (!name)
        return FALSE;
    auto it = m_sets.find(QString::fromUtf8(name));
    if (it == m_sets.end())
        return FALSE;
    // The record is passed by reference and dies with the erase below, so this order must stay.
    if (m_panel)
        m_panel->RemoveData(*it->second);
    m_sets.erase(it);
    emit BoundPropertyChanged(DISPID_NUMDATASETS);
    return TRUE;
}

BOOL CManipulatorCtrl::GetSelectedData(QString* name)
{
    return m_panel && m_panel->GetSelectedData(name) ? TRUE : FALSE;
}

BOOL CManipulatorCtrl::SelectData(const char* name)
{
    // Without a panel or a name nothing is selected, yet the answer is still TRUE.
    if (m_panel && name)
        m_panel->SelectData(QString::fromUtf8(name));
    return TRUE;
}

BOOL CManipulatorCtrl::FreeDataMemory(const char* name, BOOL free)
{
    if (!name)
        return FALSE;
    auto it = m_sets.find(QString::fromUtf8(name));
    if (it == m_sets.end())
        return FALSE;
    // Nothing is freed here. Only the flag changes, and a later call with FALSE takes the arrays
    // back as long as the data set is in the table.
    it->second->ownsArrays = free != FALSE;
    return TRUE;
}

BOOL CManipulatorCtrl::SetDataSetNameFormat(SHORT format)
{
    // Formats 0 to 14 are accepted. Any other value keeps the stored format, and the caller still
    // gets TRUE.
    if (format < 0 || format > 14)
        return TRUE; // the lists stay as they are
    m_nameFormat = format;
    if (m_panel)
        m_panel->SetNameFormat(format);
    return TRUE;
}

// ---- properties ----

void CManipulatorCtrl::PutXDecimalPoints(SHORT places)
{
    m_xDecimals = places;
    // Other panel types don't get the change while they are open; SwitchPanel gives the stored
    // value to the next panel, whatever its type.
    if (m_panel && (m_type == kArithmetic || m_type == kTransformations))
        m_panel->SetDecimals(places);
    SetModifiedFlag();
}

void CManipulatorCtrl::PutYDecimalPoints(SHORT places)
{
    m_yDecimals = places;
    SetModifiedFlag();
}

void CManipulatorCtrl::SetUnits(const QString& units)
{
    m_units = units;
    if (m_panel)
        m_panel->SetUnits(units);
    SetModifiedFlag();
}

void CManipulatorCtrl::SetIntervalLimit(double limit)
{
    m_intervalLimit = limit;
    SetModifiedFlag();
}

void CManipulatorCtrl::SetManipulationType(SHORT type)
{
    // Setting the current type again must not rebuild the panel, since that would throw away what
    // the user has entered.
    if (type == m_type)
        return;
    const int item = itemOf(type);
    if (item >= 0) {
        operationBox()->setCurrentIndex(item);
        // SwitchPanel creates the panel from m_type, so the type is stored first.
        m_type = type;
        SwitchPanel();
    }
    SetModifiedFlag();
    emit BoundPropertyChanged(DISPID_MANIPULATIONTYPE);
}

void CManipulatorCtrl::Calculate(double*, double*, LONG) {}

void CManipulatorCtrl::AboutBox()
{
    ShowMessage(text(IDS_TYPE_NAME), IDS_TYPE_NAME);
}

void CManipulatorCtrl::DoPropExchange(TevOcx::CPropExchange* px)
{
    DWORD version = 0x10000;
    px->ExchangeVersion(version, 0x10000);
    COperationForm::DoPropExchange(px);
    // Loads into a copy. Written straight into m_type, the value would look unchanged to
    // SetManipulationType, which would return early and leave the old panel in place.
    SHORT type = m_type;
    TevOcx::PX_Short(px, QStringLiteral("ManipulationType"), type, kArithmetic);
    // A loaded type applies as if the host had set it.
    if (px->IsLoading())
        SetManipulationType(type);
}

// ---- property browser ----

bool CManipulatorCtrl::GetDisplayString(DISPID id, QString& shown) const
{
    if (id != DISPID_MANIPULATIONTYPE)
        return false;
    // A type outside the range gives an empty text but still counts as answered. The parameter
    // isn't called text as in the header, because that would hide the text() function used here.
    shown =
        m_type >= 0 && m_type < kManipulationTypeCount ? text(IDS_TYPE_FIRST + unsigned(m_type)) : QString();
    return true;
}

bool CManipulatorCtrl::GetPredefinedStrings(DISPID id, QStringList& texts, QList<LONG>& cookies) const
{
    if (id != DISPID_MANIPULATIONTYPE)
        return false;
    texts.clear();
    cookies.clear();
    // Both lists run in type order, not in the sorted order of the type box, and entry i of one
    // belongs to entry i of the other.
    for (LONG type = 0; type < kManipulationTypeCount; ++type) {
        texts << text(IDS_TYPE_FIRST + unsigned(type));
        cookies << type;
    }
    return true;
}

bool CManipulatorCtrl::GetPredefinedValue(DISPID id, LONG cookie, VARIANT* value) const
{
    if (!value || id != DISPID_MANIPULATIONTYPE || cookie < 0 || cookie >= kManipulationTypeCount)
        return false;
    // VariantInit doesn't release an earlier content, so the caller passes a variant that holds
    // nothing. On refusal the variant is left untouched.
    VariantInit(value);
    value->vt = VT_I2;
    value->iVal = SHORT(cookie);
    return true;
}

// ---- panels ----

void CManipulatorCtrl::OnTypeChosen(int index)
{
    if (m_panel)
        m_panel->hide();
    // The index is a position in the sorted list, not a type: in English, position 1 is Blank
    // Subtract, type 6. The type comes from the item data.
    m_type = SHORT(operationBox()->itemData(index).toInt());
    SwitchPanel();
    UpdateCalculateButton();
}

bool CManipulatorCtrl::SwitchPanel()
{
    // Asked before the delete, since afterwards the old panel can no longer tell whether it had
    // the focus.
    const bool hadFocus = panelHasFocus();
    delete m_panel;
    // May be null; the other methods check m_panel before they use it.
    m_panel = CreatePanel(m_type, *this, this);
    if (!m_panel)
        return false;
    placePanel(m_panel);
    m_panel->RemoveAllData();
    for (const CManipDataSet* set : DataSetsInOrder())
        m_panel->AddData(*set);
    // Called once, after the last data set is in. A new panel knows none of the stored settings,
    // so they follow here, and it is shown only when complete.
    m_panel->Filled();
    m_panel->SetNameFormat(m_nameFormat);
    m_panel->SetDecimals(m_xDecimals);
    m_panel->SetUnits(m_units);
    showPanel(hadFocus);
    return true;
}

void CManipulatorCtrl::UpdateCalculateButton()
{
    calculateButton()->setEnabled(IsTokenEnabled(UINT(m_type)));
}

void CManipulatorCtrl::OnShowVerb()
{
    UpdateCalculateButton();
}

void CManipulatorCtrl::OnCalculate()
{
    if (m_panel)
        m_panel->Calculate();
}

// ---- events ----

void CManipulatorCtrl::FireCalculationPerformed(const QString& name, const std::vector<double>& x,
                                                const std::vector<double>& y, LONG type,
                                                const QString& history)
{
    // The signal carries copies, so receivers may keep them after the panel's vectors are gone.
    // The count is taken from y, so x must have the same length.
    const QVector<double> xs(x.begin(), x.end()), ys(y.begin(), y.end());
    emit CalculationPerformed(name, xs, ys, LONG(ys.size()), type, history);
}

void CManipulatorCtrl::FireNormalize(const QString& reference, const QString& normalized)
{
    emit Normalize(reference, normalized);
}

void CManipulatorCtrl::FireDataSetSelected(const QString& name)
{
    emit DataSetSelected(name);
}

} // namespace Manipulator
