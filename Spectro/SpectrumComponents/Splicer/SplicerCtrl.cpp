#include "Spectro/SpectrumComponents/Splicer/SplicerCtrl.h"

#include "Common/TevOcx/PropExchange.h"
#include "Common/TevUI/Help.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerPanels.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerStrings.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace Splicer {

namespace {
constexpr QSize kFormUnits(208, 127);
} // namespace

// Holds the events back while the host is inside one of its data-set calls.
class HostCall {
public:
    explicit HostCall(CSplicerCtrl& c) : m_c(c), m_was(c.m_eventsAllowed) { c.m_eventsAllowed = false; }
    ~HostCall() { m_c.m_eventsAllowed = m_was; }

private:
    CSplicerCtrl& m_c;
    bool m_was;
};

CSplicerCtrl::CSplicerCtrl() : CFormControl(kFormUnits, false)
{
    setWindowTitle(text(IDS_CAPTION));
    setCaption(text(IDS_CAPTION));
    m_dwClipOps = TevOcx::OcxCopy | TevOcx::OcxCut | TevOcx::OcxPaste | TevOcx::OcxSelectAll;
    buildForm();
    initialUpdate();
}

CSplicerCtrl::~CSplicerCtrl()
{
    // The panel goes first: it reads the table while it lives.
    delete m_panel;
    m_panel = nullptr;
    m_sets.clear();
}

void CSplicerCtrl::buildForm()
{
    auto at = [this](int x, int y, int w, int h) {
        const QSize o = ManipulatorForm::DialogUnitsToPixels(QSize(x, y), font());
        const QSize s = ManipulatorForm::DialogUnitsToPixels(QSize(w, h), font());
        return QRect(QPoint(o.width(), o.height()), s);
    };
    auto* label = new QLabel(text(IDS_LABEL_OPERATION), this);
    label->setGeometry(at(5, 7, 40, 8));
    m_operationBox = new QComboBox(this);
    m_operationBox->setGeometry(at(48, 5, 100, 12));
    label->setBuddy(m_operationBox);
    TevUI::SetWindowContextHelpId(label, 21614);
    TevUI::SetWindowContextHelpId(m_operationBox, 21614);
    m_calculate = new QPushButton(text(IDS_CALCULATE), this);
    m_calculate->setGeometry(at(155, 4, 48, 14));
    TevUI::SetWindowContextHelpId(m_calculate, 21615);
    m_placeholder = new QFrame(this);
    m_placeholder->setGeometry(at(4, 23, 198, 100));
    m_placeholder->hide();
    m_lastWidth = templateSize().width();
    connect(m_operationBox, &QComboBox::activated, this, &CSplicerCtrl::OnOperationChosen);
    connect(m_calculate, &QPushButton::clicked, this, &CSplicerCtrl::OnCalculate);
}

void CSplicerCtrl::OnInitialUpdate()
{
    for (int op = 0; op < kOperationCount; ++op)
        m_operationBox->addItem(text(IDS_OPERATION_FIRST + unsigned(op)), op);
    m_operationBox->setCurrentIndex(OperationItem(m_operation));
    if (!BuildPanel() && m_operationBox->count() > 0) {
        m_operation = SHORT(m_operationBox->itemData(0).toInt());
        m_operationBox->setCurrentIndex(0);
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
    static const GUID* const pages[] = {&CLSID_SplicerPropPage, nullptr};
    return pages;
}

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
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    return CFormControl::Invoke(member, flags, params, result);
}

// ---- data sets ----

const CDataSetObj* CSplicerCtrl::Find(const QString& name) const
{
    const auto it = m_sets.find(name);
    return it == m_sets.end() ? nullptr : it->second.get();
}

std::vector<const CDataSetObj*> CSplicerCtrl::DataSetsInOrder() const
{
    std::vector<const CDataSetObj*> sets;
    sets.reserve(m_sets.size());
    for (const auto& [name, set] : m_sets)
        sets.push_back(set.get());
    return sets;
}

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
    if (!name || count < 0 || (count > 0 && (!x || !y)))
        return FALSE;
    const QString key = QString::fromUtf8(name);
    if (!HeldName(key).isEmpty())
        return FALSE;
    HostCall call(*this);
    auto set = std::make_unique<CDataSetObj>(key.toStdString(), x, y, int(count), int(type));
    const CDataSetObj& ref = *set;
    m_sets.emplace(key, std::move(set));
    if (m_panel)
        m_panel->AddData(ref);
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
    if (from == to)
        return TRUE;
    if (m_sets.count(to))
        return FALSE;
    HostCall call(*this);
    // Names that differ only in case are re-keyed too: the host removes the data set by its new
    // spelling later and frees the arrays.
    std::unique_ptr<CDataSetObj> set = std::move(it->second);
    m_sets.erase(it);
    set->setName(to.toStdString());
    m_sets.emplace(to, std::move(set));
    if (m_panel)
        m_panel->RenameData(from, to);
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
    if (m_sets.size() < 2 && m_operation == kStitch)
        SwitchOperation(kTrim, true);
    return TRUE;
}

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
    it->second->setOwnsArrays(free != FALSE);
    return TRUE;
}

BOOL CSplicerCtrl::SetDataSetNameFormat(SHORT format)
{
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
    CFormControl::DoPropExchange(px);
    TevOcx::PX_Short(px, QStringLiteral("OperationType"), m_operation, kTrim);
    TevOcx::PX_Bool(px, QStringLiteral("EnableSecurity"), m_bHasSecurity, FALSE);
    if (px->IsLoading() && m_operationBox->count() > 0) {
        const int item = OperationItem(m_operation);
        m_operationBox->setCurrentIndex(item >= 0 ? item : 0);
        if (item < 0)
            m_operation = kTrim;
        BuildPanel();
        UpdateCalculateButton();
    }
}

// ---- operations and panels ----

int CSplicerCtrl::OperationItem(int operation) const
{
    for (int i = 0; i < m_operationBox->count(); ++i) {
        if (m_operationBox->itemData(i).toInt() == operation)
            return i;
    }
    return -1;
}

void CSplicerCtrl::OnOperationChosen(int index)
{
    if (m_sets.size() < 2) {
        if (!m_quiet && m_operationBox->itemData(index).toInt() != kTrim)
            ShowMessage(text(IDS_STITCH_NEEDS_TWO), IDS_STITCH_NEEDS_TWO);
        index = 0;
        m_operationBox->setCurrentIndex(0);
    }
    const SHORT operation = SHORT(m_operationBox->itemData(index).toInt());
    const bool changed = operation != m_operation || !m_panel;
    m_operation = operation;
    if (changed)
        BuildPanel();
    if (Find(m_selected))
        Announce(m_selected, true);
    UpdateCalculateButton();
}

void CSplicerCtrl::SwitchOperation(SHORT operation, bool quiet)
{
    if (operation == m_operation)
        return;
    const int item = OperationItem(operation);
    if (item < 0)
        return;
    m_operationBox->setCurrentIndex(item);
    m_quiet = quiet;
    OnOperationChosen(item);
    m_quiet = false;
    SetModifiedFlag();
    emit BoundPropertyChanged(DISPID_OPERATIONTYPE);
}

bool CSplicerCtrl::BuildPanel()
{
    const bool hadFocus = m_panel && m_panel->isAncestorOf(focusWidget());
    delete m_panel;
    m_panel = CreatePanel(m_operation, *this, this);
    if (!m_panel)
        return false;
    m_panel->SetShift(m_shift != FALSE);
    m_panel->ShowShiftOption(m_enableShift != FALSE);
    const QRect place = m_placeholder->geometry();
    m_panel->setGeometry(place.left() + 1, place.top(), place.width(), place.height());
    {
        HostCall call(*this);
        for (const CDataSetObj* set : DataSetsInOrder())
            m_panel->AddData(*set);
    }
    m_panel->SetNameFormat(m_nameFormat);
    m_panel->show();
    m_panel->Stretch(place.width() - m_panel->templateSize().width(), 0);
    // Focus order: the operation box, "Calculate...", then the panel's items.
    QList<QWidget*> items;
    for (QWidget* w = m_panel->nextInFocusChain(); w && w != m_panel && m_panel->isAncestorOf(w);
         w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            items.append(w);
    }
    QWidget::setTabOrder(m_operationBox, m_calculate);
    QWidget* previous = m_calculate;
    for (QWidget* w : items) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    if (hadFocus)
        m_operationBox->setFocus(Qt::OtherFocusReason);
    return true;
}

void CSplicerCtrl::UpdateCalculateButton()
{
    m_calculate->setEnabled(IsTokenEnabled(UINT(m_operation)));
}

void CSplicerCtrl::OnShowVerb()
{
    UpdateCalculateButton();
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

void CSplicerCtrl::resizeEvent(QResizeEvent* event)
{
    CFormControl::resizeEvent(event);
    const int width = std::max(event->size().width(), templateSize().width());
    const int d = width - m_lastWidth;
    if (d == 0)
        return;
    m_placeholder->resize(m_placeholder->width() + d, m_placeholder->height());
    m_operationBox->resize(m_operationBox->width() + d, m_operationBox->height());
    m_calculate->move(m_calculate->x() + d, m_calculate->y());
    if (m_panel) {
        m_panel->resize(m_placeholder->size());
        m_panel->Stretch(d, 0);
    }
    m_lastWidth = width;
}

// ---- events ----

void CSplicerCtrl::Announce(const QString& name, bool reset, double lo, double hi)
{
    const CDataSetObj* set = Find(name);
    if (!set || !m_eventsAllowed)
        return;
    if (reset)
        set->DefaultRange(lo, hi);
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
    const QVector<double> xs(x.begin(), x.end()), ys(y.begin(), y.end());
    emit CalculationPerformed(name, xs, ys, LONG(ys.size()), type, history);
}

void CSplicerCtrl::ShowMessage(const QString& message, unsigned id)
{
    TevUtil::Message m;
    m.text = message;
    m.caption = text(IDS_CAPTION);
    m.style = MB_OK;
    m.id = id;
    m.parent = this;
    TevUtil::messageService().show(m);
}

} // namespace Splicer
