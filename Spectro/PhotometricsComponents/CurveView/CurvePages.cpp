/*
 * Builds two property pages in code and moves values between their widgets and the bound
 * properties of the selected objects. The shared base class listens for property changes and
 * answers each with a fresh load through DoDataExchange. That exchange creates the widgets first
 * if they are not there yet, so it can run before the page is sited. The m_exchanging flag is up
 * while values move, which keeps the page from reacting to its own writes. Widgets are found by
 * control id, so the ids given at creation must match those used in the exchange.
 */
#include "Spectro/PhotometricsComponents/CurveView/CurvePages.h"

#include "Spectro/PhotometricsComponents/CurveView/CurveViewStrings.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/IntlNumber.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace CurveView {

using Platform::Com::Variant;

namespace {

constexpr DWORD kStatsHelpId = 22600;
constexpr DWORD kEquationHelpId = 22601;
// Orders 0 to 4 have a name, held in consecutive string ids from IDS_ORDER_1ST, so a combo box
// index equals the order it stands for.
constexpr int kOrderTexts = 5;

// A value that cannot be converted counts as 0, so it reads as order 0 or as an unticked box. A
// true VT_BOOL converts to -1, which is why callers test for != 0 and not for 1.
double asDouble(const Variant& v)
{
    Variant d;
    return SUCCEEDED(VariantChangeType(&d, &v, 0, VT_R8)) ? d.dblVal : 0.0;
}

} // namespace

// ---- common ----

CCurvePropPage::CCurvePropPage(UINT idTemplate, UINT captionId, DWORD helpId)
    : CTevOlePpg(idTemplate, 0), m_helpId(helpId)
{
    setWindowTitle(curveString(captionId));
}

HRESULT CCurvePropPage::SetObjects(ULONG count, IUnknown** objects)
{
    // The old connections go before the base class takes the new objects. Otherwise a page that is
    // handed objects repeatedly would still reload for controls it no longer shows, or several
    // times for one change.
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    const HRESULT hr = CTevOlePpg::SetObjects(count, objects);
    // controls() is read after the base call, when it reflects the new selection.
    for (TevOcx::CTevOleControl* control : controls())
        m_connections.append(
            connect(control, &TevOcx::CTevOleControl::BoundPropertyChanged, this, [this] { Reload(); }));
    return hr;
}

void CCurvePropPage::Reload()
{
    // An apply's own writes are not reloaded while the page is still writing them.
    if (isInitialized() && !m_exchanging)
        UpdateData(FALSE);
}

// The help folder passed in is not used; the page's own context id picks the topic. The call
// reports S_OK whatever the help handler does.
HRESULT CCurvePropPage::Help(const QString&)
{
    TevUI::HelpCall call;
    call.command = HELP_CONTEXT;
    call.helpId = m_helpId;
    call.control = this;
    TevUI::WinHelp(call);
    return S_OK;
}

// ---- equation page ----

CEquationPropPage::CEquationPropPage() : CCurvePropPage(IDD, IDS_EQUATION_PAGE, kEquationHelpId)
{
    setObjectName(QStringLiteral("CurveEquationPage"));
}

// Gives null when the id belongs to another kind of widget, such as the IDC_ORDER combo box, or
// when the page has not been built.
QLabel* CEquationPropPage::label(int id) const
{
    return qobject_cast<QLabel*>(TevUtil::FindControl(this, id));
}

// Must leave m_order set, because DoDataExchange takes a null m_order as the sign that the page is
// still to be built.
void CEquationPropPage::OnSetPageSite()
{
    setWindowTitle(curveString(IDS_EQUATION_PAGE));
    auto* grid = new QGridLayout(this);
    auto addLabel = [&](int id, const QString& text, int row, int column) {
        auto* l = new QLabel(text, this);
        // Captions pass id 0 and get no control id, since nothing looks them up later.
        if (id)
            TevUtil::SetControlId(l, id);
        grid->addWidget(l, row, column);
        return l;
    };
    addLabel(0, QStringLiteral("Order"), 0, 0);
    addLabel(IDC_ORDER_TEXT, {}, 0, 1);
    const struct {
        int label, value;
        const char* text;
    } rows[] = {{IDC_K0_LABEL, IDC_K0, "K0:"},
                {IDC_K1_LABEL, IDC_K1, "K1:"},
                {IDC_K2_LABEL, IDC_K2, "K2:"},
                {IDC_K3_LABEL, IDC_K3, "K3:"}};
    // The four coefficients take rows 1 to 4, which leaves row at 5 for Through Zero; the stretch
    // on row 6 then pushes everything to the top.
    int row = 1;
    for (const auto& r : rows) {
        addLabel(r.label, QString::fromLatin1(r.text), row, 0);
        addLabel(r.value, {}, row++, 1)->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    addLabel(0, QStringLiteral("Through Zero:"), row, 0);
    addLabel(IDC_THROUGH_ZERO_TEXT, {}, row, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row + 1, 1);

    // The exchanged properties live in hidden, disabled controls the user cannot reach.
    m_order = new QComboBox(this);
    for (int i = 0; i < kOrderTexts; ++i)
        m_order->addItem(curveString(IDS_ORDER_1ST + UINT(i)));
    m_throughZero = new QCheckBox(this);
    m_xDecimals = new QLineEdit(this);
    m_yDecimals = new QLineEdit(this);
    const std::pair<QWidget*, int> hidden[] = {{m_order, IDC_ORDER},
                                               {m_throughZero, IDC_THROUGH_ZERO},
                                               {m_xDecimals, IDC_X_DECIMALS},
                                               {m_yDecimals, IDC_Y_DECIMALS}};
    for (const auto& [w, id] : hidden) {
        TevUtil::SetControlId(w, id);
        w->setEnabled(false);
        w->hide();
    }
    resize(375, 180);
}

// Here k is an index from 0 to 3 and is not checked. The exchange calls it with k <= order + 1:
// order 0 shows K0 and K1 and hides K2 and K3, while order 2 shows all four.
void CEquationPropPage::ShowRow(int k, bool show)
{
    static const int labels[] = {IDC_K0_LABEL, IDC_K1_LABEL, IDC_K2_LABEL, IDC_K3_LABEL};
    static const int values[] = {IDC_K0, IDC_K1, IDC_K2, IDC_K3};
    label(labels[k])->setVisible(show);
    label(values[k])->setVisible(show);
}

void CEquationPropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_order)
        OnSetPageSite();
    // Stops Reload from starting a second exchange if a property notice arrives during this one.
    m_exchanging = true;
    // The page shows the calibration: applying it writes nothing back.
    if (!pDX->m_bSaveAndValidate) {
        Variant order, zero, xDecimals, yDecimals;
        DDP_Property(pDX, DISPID_ORDER, order);
        DDP_Property(pDX, DISPID_THROUGHZERO, zero);
        DDP_Property(pDX, DISPID_XDECIMALPOINTS, xDecimals);
        DDP_Property(pDX, DISPID_YDECIMALPOINTS, yDecimals);
        const int m_Order = int(asDouble(order));
        // An order outside 0 to 4 clears the selection, and the order text further down is emptied
        // by the same test.
        m_order->setCurrentIndex(m_Order >= 0 && m_Order < kOrderTexts ? m_Order : -1);
        m_throughZero->setChecked(asDouble(zero) != 0);
        m_xDecimals->setText(QString::number(long(asDouble(xDecimals))));
        m_yDecimals->setText(QString::number(long(asDouble(yDecimals))));

        const DISPID coefficients[] = {DISPID_K0, DISPID_K1, DISPID_K2, DISPID_K3};
        const int values[] = {IDC_K0, IDC_K1, IDC_K2, IDC_K3};
        for (int k = 0; k < 4; ++k) {
            Variant v;
            DDP_Property(pDX, coefficients[k], v);
            TevUtil::CIntlNumber n;
            label(values[k])->setText(n.Format(asDouble(v), 5));
        }
        // The rows the curve form has; the spline and the average of tangents leave them.
        if (m_Order >= 0 && m_Order <= 2)
            for (int k = 0; k < 4; ++k)
                ShowRow(k, k <= m_Order + 1);
        label(IDC_ORDER_TEXT)
            ->setText(m_Order >= 0 && m_Order < kOrderTexts ? curveString(IDS_ORDER_1ST + UINT(m_Order))
                                                            : QString());
        label(IDC_THROUGH_ZERO_TEXT)->setText(curveString(asDouble(zero) != 0 ? IDS_TRUE : IDS_FALSE));
    }
    m_exchanging = false;
    DDP_PostProcessing(pDX);
}

// ---- statistics page ----

namespace {

// One row describes a check box completely: its control id, bound property, caption and grid cell.
// Creation, exchange and visibility all loop over the table, so a new statistic needs just a row
// here along with its ids.
struct StatsBox {
    int id;
    DISPID property;
    const char* text;
    int row, column;
};

// In the order the page exchanges them.
const StatsBox kBoxes[] = {
    {CStatsPropPage::IDC_SHOW_MV_CORR, DISPID_SHOWMVCORR, "&Multiple Correlation Coefficient r2", 0, 1},
    {CStatsPropPage::IDC_SHOW_GRAPH, DISPID_SHOWGRAPH, "&Graph", 0, 0},
    {CStatsPropPage::IDC_SHOW_BASIC_SD, DISPID_SHOWBASICSD, "&Residual Standard Deviation", 2, 1},
    {CStatsPropPage::IDC_SHOW_CHI_SQUARE, DISPID_SHOWCHISQUARE, "&Chi Square", 3, 1},
    {CStatsPropPage::IDC_SHOW_CORR_COEF, DISPID_SHOWCORRCOEF, "C&orrelation Coefficient r2", 4, 0},
    {CStatsPropPage::IDC_SHOW_EQUATION, DISPID_SHOWEQUATION, "&Equation", 1, 0},
    {CStatsPropPage::IDC_SHOW_EST_SD, DISPID_SHOWESTSD, "Standar&d Error of Estimate", 1, 1},
    {CStatsPropPage::IDC_SHOW_SEP, DISPID_SHOWSEP, "&Standard Error of Prediction", 2, 0},
    {CStatsPropPage::IDC_SHOW_95_LEVEL, DISPID_SHOW95LVL, "95% Confidence &Level", 3, 0},
};

} // namespace

CStatsPropPage::CStatsPropPage() : CCurvePropPage(IDD, IDS_STATS_PAGE, kStatsHelpId)
{
    setObjectName(QStringLiteral("CurveStatisticsPage"));
}

// IDC_CURVE_TYPE names a line edit, so asking for it here gives null, as does any id before the
// page is built.
QCheckBox* CStatsPropPage::box(int id) const
{
    return qobject_cast<QCheckBox*>(TevUtil::FindControl(this, id));
}

void CStatsPropPage::OnSetPageSite()
{
    setWindowTitle(curveString(IDS_STATS_PAGE));
    auto* grid = new QGridLayout(this);
    // Created column by column, top to bottom, so that Tab follows the columns.
    std::vector<const StatsBox*> byPlace;
    // Pointers are sorted and the table itself is left alone, because the exchange depends on the
    // table's own order.
    for (const StatsBox& b : kBoxes)
        byPlace.push_back(&b);
    // Comparing (column, row) pairs puts Graph (0, 0), Equation (0, 1) and the rest of column 0
    // ahead of Multiple Correlation at (1, 0).
    std::sort(byPlace.begin(), byPlace.end(), [](const StatsBox* a, const StatsBox* b) {
        return std::pair(a->column, a->row) < std::pair(b->column, b->row);
    });
    for (const StatsBox* b : byPlace) {
        auto* check = new QCheckBox(QString::fromLatin1(b->text), this);
        TevUtil::SetControlId(check, b->id);
        grid->addWidget(check, b->row, b->column);
        // toggled is also emitted when the exchange calls setChecked, so without the flag test
        // merely loading the page would mark it modified.
        connect(check, &QCheckBox::toggled, this, [this] {
            if (!m_exchanging)
                SetModified();
        });
    }
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(2, 1);
    m_curveTypeEdit = new QLineEdit(this);
    TevUtil::SetControlId(m_curveTypeEdit, IDC_CURVE_TYPE);
    m_curveTypeEdit->setEnabled(false);
    m_curveTypeEdit->hide();
    resize(375, 180);
}

BOOL CStatsPropPage::OnInitDialog()
{
    CCurvePropPage::OnInitDialog();
    // The exchange regroups the boxes only when the curve type changes. A control whose type is 0
    // equals the initial m_curveType and would never trigger that, so the first grouping is done
    // here.
    ShowGroups();
    return TRUE;
}

// Bit 1 of the curve type offers the equation, bit 2 the other statistics, and the graph box is
// left alone. Type 1 thus shows Graph and Equation, type 3 everything. Hidden boxes still take
// part in the exchange and keep their values.
void CStatsPropPage::ShowGroups()
{
    for (const StatsBox& b : kBoxes) {
        if (b.id == IDC_SHOW_GRAPH)
            continue;
        const bool offered = b.id == IDC_SHOW_EQUATION ? (m_curveType & 1) : (m_curveType & 2);
        box(b.id)->setEnabled(offered);
        box(b.id)->setVisible(offered);
    }
}

void CStatsPropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_curveTypeEdit)
        OnSetPageSite();
    // Kept to tell after the load whether the set of offered boxes has to change.
    const SHORT previous = m_curveType;
    m_exchanging = true;
    // The flag must come down even when a property call throws; left up, it would silence both
    // Reload and the toggled handler from then on. The exception itself goes on to the caller.
    try {
        for (const StatsBox& b : kBoxes) {
            Variant value;
            if (pDX->m_bSaveAndValidate) {
                // Each box is written on an apply, changed or not, in table order.
                value = Variant::fromBool(box(b.id)->isChecked());
                DDP_Property(pDX, b.property, value);
            } else {
                DDP_Property(pDX, b.property, value);
                box(b.id)->setChecked(asDouble(value) != 0);
            }
        }
        // The curve type is the control's to set: the page reads it only.
        if (!pDX->m_bSaveAndValidate) {
            Variant type;
            DDP_Property(pDX, DISPID_CURVETYPE, type);
            m_curveType = SHORT(asDouble(type));
            m_curveTypeEdit->setText(QString::number(m_curveType));
        }
        DDP_PostProcessing(pDX);
    } catch (...) {
        m_exchanging = false;
        throw;
    }
    // Runs only after a load, as saving does not touch m_curveType.
    if (!pDX->m_bSaveAndValidate && m_curveType != previous)
        ShowGroups();
    m_exchanging = false;
}

} // namespace CurveView
