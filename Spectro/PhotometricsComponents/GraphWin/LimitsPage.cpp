/*
 * Lets the user edit the X range, both Y ranges and the automatic scaling. The constructor builds
 * the controls under numeric ids, and DoDataExchange moves values between them and the public
 * members in both directions. OnInitDialog then adapts the page to the graph and the show flags,
 * which must be set beforehand, and records the opening values that changed() compares with.
 */
#include "Spectro/PhotometricsComponents/GraphWin/LimitsPage.h"

#include "Common/TevUtil/TevUtil.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

using namespace GraphWin;

namespace {

// A limit field: written with its significant digits in the locale's form, read the same way.
void DDX_Float(TevUtil::CDataExchange* pDX, int id, double& value)
{
    // Limit and percent fields both pass this cast, since CFloatEdit derives from CIntlEdit. For
    // another kind of control the value stays untouched.
    auto* edit = qobject_cast<CIntlEdit*>(pDX->PrepareEditCtrl(id));
    if (!edit)
        return;
    if (!pDX->m_bSaveAndValidate) {
        edit->SetFloat(value);
        return;
    }
    // The text is parsed into a local, and value is assigned after DDV_bool has judged the result.
    double read = value;
    TevUtil::DDV_bool(pDX, edit->GetFloat(read) != FALSE, TevUtil::IDS_TEV_PARSE_REAL);
    value = read;
}

} // namespace

// The controls belong to the page through Qt's parent chain and are deleted with it. m_graph
// starts as a default graph, so the exchange has something to ask about the right axis.
CLimitsPage::CLimitsPage() : CBasePropPage(IDD_LIMITS_PAGE), m_graph(std::make_unique<CGraphPrv>())
{
    auto* layout = new QGridLayout(this);
    auto field = [this](int id) { return withId(new CFloatEdit(this), id); };

    auto* xGroup = withId(new QGroupBox(text(IDC_X_GROUP), this), IDC_X_GROUP);
    auto* xl = new QGridLayout(xGroup);
    auto* xLow = field(IDC_X_LOW);
    auto* xHigh = field(IDC_X_HIGH);
    xl->addWidget(label(IDC_X_LOW_LABEL, xLow), 0, 0);
    xl->addWidget(xLow, 0, 1);
    xl->addWidget(label(IDC_X_HIGH_LABEL, xHigh), 1, 0);
    xl->addWidget(xHigh, 1, 1);
    layout->addWidget(xGroup, 0, 0);

    auto* yGroup = withId(new QGroupBox(text(IDC_Y_GROUP), this), IDC_Y_GROUP);
    auto* yl = new QGridLayout(yGroup);
    auto* leftLow = field(IDC_LEFT_LOW);
    auto* leftHigh = field(IDC_LEFT_HIGH);
    auto* rightLow = field(IDC_RIGHT_LOW);
    auto* rightHigh = field(IDC_RIGHT_HIGH);
    yl->addWidget(label(IDC_LEFT_LABEL), 0, 1);
    yl->addWidget(label(IDC_RIGHT_LABEL), 0, 3);
    yl->addWidget(label(IDC_LEFT_LOW_LABEL, leftLow), 1, 0);
    yl->addWidget(leftLow, 1, 1);
    yl->addWidget(label(IDC_RIGHT_LOW_LABEL, rightLow), 1, 2);
    yl->addWidget(rightLow, 1, 3);
    yl->addWidget(label(IDC_LEFT_HIGH_LABEL, leftHigh), 2, 0);
    yl->addWidget(leftHigh, 2, 1);
    yl->addWidget(label(IDC_RIGHT_HIGH_LABEL, rightHigh), 2, 2);
    yl->addWidget(rightHigh, 2, 3);
    layout->addWidget(yGroup, 0, 1);

    auto* autoGroup = withId(new QGroupBox(text(IDC_AUTO_GROUP), this), IDC_AUTO_GROUP);
    auto* al = new QGridLayout(autoGroup);
    auto* xPercent = withId(new CIntlEdit(this), IDC_X_PERCENT);
    auto* yPercent = withId(new CIntlEdit(this), IDC_Y_PERCENT);
    al->addWidget(withId(new QCheckBox(text(IDC_X_AUTO), this), IDC_X_AUTO), 0, 0);
    al->addWidget(label(IDC_X_PERCENT_LABEL, xPercent), 0, 1);
    al->addWidget(xPercent, 0, 2);
    al->addWidget(withId(new QCheckBox(text(IDC_Y_AUTO), this), IDC_Y_AUTO), 1, 0);
    al->addWidget(label(IDC_Y_PERCENT_LABEL, yPercent), 1, 1);
    al->addWidget(yPercent, 1, 2);
    layout->addWidget(autoGroup, 1, 0, 1, 2);
    // The empty third row takes the spare height, so the groups stay at the top.
    layout->setRowStretch(2, 1);
    // Tab goes down the X column, then the Y fields, then the automatic scaling.
    setTabOrder(xLow, xHigh);
    setTabOrder(xHigh, leftLow);
    setTabOrder(leftLow, leftHigh);
    setTabOrder(leftHigh, rightLow);
    setTabOrder(rightLow, rightHigh);
}

// Defined here because the header just forward-declares CGraphPrv, and unique_ptr needs the
// complete type to delete it.
CLimitsPage::~CLimitsPage() = default;

CFloatEdit* CLimitsPage::edit(int id) const
{
    // Meant for the six limit fields; the percent fields are created as plain CIntlEdit.
    return dialogItem<CFloatEdit>(this, id);
}

void CLimitsPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    TevUtil::DDX_Check(pDX, IDC_X_AUTO, m_bXAuto);
    TevUtil::DDX_Check(pDX, IDC_Y_AUTO, m_bYAuto);
    DDX_Float(pDX, IDC_X_HIGH, m_xHigh);
    DDX_Float(pDX, IDC_X_LOW, m_xLow);
    DDX_Float(pDX, IDC_LEFT_HIGH, m_leftHigh);
    // Without a right axis its two members are neither shown nor read back, so they keep the
    // values they came with.
    if (m_graph->RightAxisDisplayed()) {
        DDX_Float(pDX, IDC_RIGHT_HIGH, m_rightHigh);
        DDX_Float(pDX, IDC_RIGHT_LOW, m_rightLow);
    }
    DDX_Float(pDX, IDC_LEFT_LOW, m_leftLow);
    DDX_Float(pDX, IDC_X_PERCENT, m_xPercent);
    TevUtil::DDV_MinMaxDouble(pDX, m_xPercent, 0.0, 100.0);
    DDX_Float(pDX, IDC_Y_PERCENT, m_yPercent);
    TevUtil::DDV_MinMaxDouble(pDX, m_yPercent, 0.0, 100.0);
}

BOOL CLimitsPage::OnInitDialog()
{
    // Label id, field id and help id: a label shares the help topic of its field, as 1052 and
    // 1009, the low X limit, share 5000.
    static const int help[][3] = {{1052, 1009, 5000}, {1053, 1008, 5001}, {1054, 1011, 5002},
                                  {1055, 1010, 5003}, {1044, 1012, 5004}, {1045, 1013, 5005},
                                  {1056, 1018, 5008}, {1057, 1021, 5009}};
    for (const auto& h : help) {
        SetItemHelpId(this, h[0], DWORD(h[2]));
        SetItemHelpId(this, h[1], DWORD(h[2]));
    }
    SetItemHelpId(this, IDC_X_AUTO, 5006);
    SetItemHelpId(this, IDC_Y_AUTO, 5007);
    SetItemHelpId(this, IDC_LEFT_LABEL, 5010);
    SetItemHelpId(this, IDC_RIGHT_LABEL, 5011);
    CBasePropPage::OnInitDialog();
    m_bInitialized = 1;
    if (!m_graph->RightAxisDisplayed()) {
        for (int id :
             {IDC_RIGHT_HIGH, IDC_RIGHT_LOW, IDC_RIGHT_LABEL, IDC_RIGHT_HIGH_LABEL, IDC_RIGHT_LOW_LABEL})
            TevUtil::FindControl(this, id)->setEnabled(false);
    }
    if (!m_bShowPercent) {
        for (int id : {IDC_X_PERCENT, IDC_X_PERCENT_LABEL, IDC_Y_PERCENT, IDC_Y_PERCENT_LABEL})
            TevUtil::FindControl(this, id)->hide();
    }
    if (!m_bShowAxisChecks) {
        TevUtil::FindControl(this, IDC_X_AUTO)->hide();
        TevUtil::FindControl(this, IDC_Y_AUTO)->hide();
        // The group box goes once its check boxes and its percents are both hidden; otherwise an
        // empty frame would remain.
        if (!m_bShowPercent)
            TevUtil::FindControl(this, IDC_AUTO_GROUP)->hide();
    }
    // The order of these ten values must match the array in changed(), which compares slot by
    // slot. The check box states are stored as doubles to fit the same array.
    const double opened[10] = {m_xHigh,   m_xLow,     m_leftHigh, m_rightHigh,      m_rightLow,
                               m_leftLow, m_xPercent, m_yPercent, double(m_bXAuto), double(m_bYAuto)};
    std::copy(std::begin(opened), std::end(opened), m_opened);
    return TRUE;
}

bool CLimitsPage::changed() const
{
    // Reads the members, not the controls, so typed text counts after DoDataExchange has stored
    // it. The comparison is exact, and before OnInitDialog the answer is false.
    const double now[10] = {m_xHigh,   m_xLow,     m_leftHigh, m_rightHigh,      m_rightLow,
                            m_leftLow, m_xPercent, m_yPercent, double(m_bXAuto), double(m_bYAuto)};
    return m_bInitialized && !std::equal(std::begin(now), std::end(now), std::begin(m_opened));
}
