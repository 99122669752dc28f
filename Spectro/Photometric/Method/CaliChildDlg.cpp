/*
 * Builds the controls of the embedded calibration dialogs and moves values between them and the
 * members of the page. LoadFromPage fills the controls, under m_bFilling where a handler also
 * hears changes made by code, and SaveToPage reads them back. In between, the order boxes, the
 * curve form buttons and the zero check box write straight to the page, while typed numbers stay
 * in the edits until SaveToPage has checked them. Multi Point and K-Factor share the page's
 * m_nOrder, so an order chosen in one shows in the other only after that one's LoadFromPage.
 */
#include "Spectro/Photometric/Method/CaliChildDlg.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/TevUtil.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/Photometric/Method/CalibrationStrings.h"
#include "Spectro/Photometric/Method/CurvePropPage.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Photometric {

namespace {

// The formula tables run parallel to kOrderTexts: entry 0 to 2 is the order, which is also the
// index in the order box. A change of sequence in one needs the same change in the others.
constexpr UINT kOrderTexts[] = {IDS_CAL_FIRST, IDS_CAL_SECOND, IDS_CAL_THIRD};
constexpr UINT kAbsOfConc[] = {IDS_CAL_ABS_OF_CONC_1, IDS_CAL_ABS_OF_CONC_2, IDS_CAL_ABS_OF_CONC_3};
constexpr UINT kConcOfAbs[] = {IDS_CAL_CONC_OF_ABS_1, IDS_CAL_CONC_OF_ABS_2, IDS_CAL_CONC_OF_ABS_3};
constexpr UINT kKFactor[] = {IDS_CAL_KFACTOR_1, IDS_CAL_KFACTOR_2, IDS_CAL_KFACTOR_3};
// These four tables go together by coefficient number, so entry k of each belongs to Kk. The
// constructor and DoDataExchange of CCalKFac index them with the same k as m_edits.
constexpr int kKEdits[] = {IDC_CAL_K0, IDC_CAL_K1, IDC_CAL_K2, IDC_CAL_K3};
constexpr int kKLabels[] = {IDC_CAL_K0_LABEL, IDC_CAL_K1_LABEL, IDC_CAL_K2_LABEL, IDC_CAL_K3_LABEL};
constexpr UINT kKLabelTexts[] = {IDS_CAL_K0_LABEL, IDS_CAL_K1_LABEL, IDS_CAL_K2_LABEL, IDS_CAL_K3_LABEL};
constexpr DWORD kKHelp[] = {13036, 13037, 13038, 13039};
constexpr double kMaxConcentration = 999.0;

// Limits an order to the three entries of the tables and the order box: -1 gives 0 and 7 gives 2.
// Without it a stray order from the page would index past the end of an array.
int orderIndex(int order)
{
    return std::clamp(order, 0, 2);
}

} // namespace

// Any form other than 1 takes the Abs = f(Conc) texts. CCalMulti::LoadFromPage picks its radio
// button by the same test, so button and formula agree.
QString MultiPointFormula(int curveForm, int order)
{
    return sheetString((curveForm == 1 ? kConcOfAbs : kAbsOfConc)[orderIndex(order)]);
}

QString KFactorFormula(int order)
{
    return sheetString(kKFactor[orderIndex(order)]);
}

// ---- CCaliChildDlg ---------------------------------------------------------------------------

CCaliChildDlg::CCaliChildDlg(UINT templateId, CCurvePropPage* page)
    : CPhotoBaseDialog(templateId, page), m_pPage(page)
{
    // A QDialog is a window of its own by default; the plain widget flag makes it part of the
    // page's area instead.
    setWindowFlags(Qt::Widget);
}

BOOL CCaliChildDlg::CreateInPage()
{
    setParent(m_pPage, Qt::Widget);
    return InitDialog() ? TRUE : FALSE;
}

void CCaliChildDlg::keyPressEvent(QKeyEvent* event)
{
    // QDialog itself would press a default button on Enter and reject on Esc. An ignored key event
    // is passed by Qt to the parent widget.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->ignore(); // on to the page and the sheet
        return;
    default:
        CPhotoBaseDialog::keyPressEvent(event);
    }
}

// The buddy gets the focus when the label's mnemonic is pressed, so the control has to be created
// before its label.
QLabel* CCaliChildDlg::label(UINT textId, int controlId, QWidget* buddy)
{
    auto* l = new QLabel(sheetString(textId), this);
    TevUtil::SetControlId(l, controlId);
    l->setBuddy(buddy);
    return l;
}

void CCaliChildDlg::SetHelpIds(std::initializer_list<std::pair<int, DWORD>> ids)
{
    for (const auto& [control, help] : ids)
        SetDlgItemHelpID(this, UINT(control), help);
}

// Adding the first item makes it current and emits currentIndexChanged. The callers connect their
// handlers after this returns, so filling the box does not mark the page as modified.
QComboBox* CCaliChildDlg::orderBox(int controlId)
{
    auto* box = new QComboBox(this);
    for (UINT text : kOrderTexts)
        box->addItem(sheetString(text));
    TevUtil::SetControlId(box, controlId);
    return box;
}

// ---- CCalMulti -------------------------------------------------------------------------------

CCalMulti::CCalMulti(CCurvePropPage* page) : CCaliChildDlg(IDD_CAL_MULTI, page)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_absOfConc = new QRadioButton(sheetString(IDS_CAL_ABS_OF_CONC), this);
    TevUtil::SetControlId(m_absOfConc, IDC_CAL_ABS_OF_CONC);
    m_concOfAbs = new QRadioButton(sheetString(IDS_CAL_CONC_OF_ABS), this);
    TevUtil::SetControlId(m_concOfAbs, IDC_CAL_CONC_OF_ABS);
    // The button ids equal the values of m_nCurveForm, so the click handler can store the id as it
    // is.
    auto* forms = new QButtonGroup(this);
    forms->addButton(m_absOfConc, 0);
    forms->addButton(m_concOfAbs, 1);
    m_formula = new QLabel(this);
    TevUtil::SetControlId(m_formula, IDC_CAL_FORMULA_TEXT);
    m_order = orderBox(IDC_CAL_ORDER);
    m_zero = new QCheckBox(sheetString(IDS_CAL_ZERO), this);
    TevUtil::SetControlId(m_zero, IDC_CAL_ZERO);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_absOfConc, 0, 0);
    layout->addWidget(m_concOfAbs, 0, 1);
    layout->addWidget(m_formula, 1, 0, 1, 3);
    layout->addWidget(label(IDS_CAL_ORDER_LABEL, IDC_CAL_ORDER_LABEL, m_order), 2, 0);
    layout->addWidget(m_order, 2, 1);
    layout->addWidget(m_zero, 3, 0, 1, 2);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(4, 1);

    // idClicked comes from a user's click and not from setChecked, so this handler needs no
    // m_bFilling test, unlike the two below.
    connect(forms, &QButtonGroup::idClicked, this, [this](int form) {
        m_pPage->m_nCurveForm = form;
        m_pPage->SetModifiedFlag();
        ShowFormula();
    });
    // currentIndexChanged also comes when code sets the index, hence the m_bFilling test. Index -1
    // means no selection and must not reach the page as an order.
    connect(m_order, &QComboBox::currentIndexChanged, this, [this](int order) {
        if (m_bFilling || order < 0)
            return;
        m_pPage->m_nOrder = order;
        m_pPage->SetModifiedFlag();
        ShowFormula();
    });
    connect(m_zero, &QCheckBox::toggled, this, [this](bool on) {
        if (m_bFilling)
            return;
        m_pPage->m_nZeroInterception = on ? 1 : 0;
        m_pPage->SetModifiedFlag();
    });
    SetHelpIds({{IDC_CAL_ABS_OF_CONC, 13041},
                {IDC_CAL_CONC_OF_ABS, 13042},
                {IDC_CAL_FORMULA_TEXT, 13043},
                {IDC_CAL_ORDER, 13044},
                {IDC_CAL_ORDER_LABEL, 13044},
                {IDC_CAL_ZERO, 13045}});
}

QString CCalMulti::formulaText() const
{
    return m_formula->text();
}

// Reads the page and not the controls, so a handler has to store its new value in the page before
// calling this.
void CCalMulti::ShowFormula()
{
    m_formula->setText(MultiPointFormula(m_pPage->m_nCurveForm, m_pPage->m_nOrder));
}

// The handlers return early while m_bFilling is set, so they neither mark the page as modified nor
// refresh the text. That is why ShowFormula is called once at the end.
void CCalMulti::LoadFromPage()
{
    m_bFilling = true;
    (m_pPage->m_nCurveForm == 1 ? m_concOfAbs : m_absOfConc)->setChecked(true);
    m_order->setCurrentIndex(orderIndex(m_pPage->m_nOrder));
    m_zero->setChecked(m_pPage->m_nZeroInterception != 0);
    m_bFilling = false;
    ShowFormula();
}

// Nothing here can be refused, since each control state maps to a valid value; an order box
// without a selection (-1) is saved as order 0.
BOOL CCalMulti::SaveToPage()
{
    m_pPage->m_nCurveForm = m_concOfAbs->isChecked() ? 1 : 0;
    m_pPage->m_nOrder = std::max(0, m_order->currentIndex());
    m_pPage->m_nZeroInterception = m_zero->isChecked() ? 1 : 0;
    return TRUE;
}

// ---- CCalSingle ------------------------------------------------------------------------------

CCalSingle::CCalSingle(CCurvePropPage* page) : CCaliChildDlg(IDD_CAL_SINGLE, page)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_edit = new CIntlEdit(this);
    TevUtil::SetControlId(m_edit, IDC_CAL_CONCENTRATION);
    m_label = label(IDS_CAL_CONCENTRATION_LABEL, IDC_CAL_CONCENTRATION_LABEL, m_edit);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label, 0, 0);
    layout->addWidget(m_edit, 0, 1);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(1, 1);
    // textEdited reports only the user's typing, so LoadFromPage can set or clear the edit without
    // marking the page as modified.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { m_pPage->SetModifiedFlag(); });
    SetHelpIds({{IDC_CAL_CONCENTRATION, 13048}, {IDC_CAL_CONCENTRATION_LABEL, 13048}});
}

void CCalSingle::LoadFromPage()
{
    // A concentration of 0 or below stands for none entered: the default of -1 shows as an empty
    // edit, not as a number.
    if (m_pPage->m_dConcentration > 0.0)
        m_edit->SetFloat(m_pPage->m_dConcentration);
    else
        m_edit->clear();
    const bool open = !m_pPage->IsLocked();
    m_edit->setEnabled(open);
    m_label->setEnabled(open);
}

// Acts only when saving, as LoadFromPage fills the edit. The text must first parse as a number and
// then lie within 0 to 999; the result waits in m_dValue until SaveToPage accepts it.
void CCalSingle::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    pDX->PrepareEditCtrl(IDC_CAL_CONCENTRATION);
    double value = 0.0;
    TevUtil::DDV_bool(pDX, m_edit->GetFloat(value) != FALSE, TevUtil::IDS_TEV_PARSE_REAL);
    TevUtil::DDV_MinMaxDouble(pDX, value, 0.0, kMaxConcentration);
    m_dValue = value;
}

BOOL CCalSingle::SaveToPage()
{
    if (!UpdateData(TRUE))
        return FALSE;
    // The range check lets 0 through, so it is refused here with a message of its own. Thus 0.5 is
    // stored, while 0 leaves the page's concentration as it was.
    if (m_dValue == 0.0) {
        m_pPage->ShowMessageAndFocus(IDS_CAL_SINGLE_ZERO, IDC_CAL_CONCENTRATION);
        return FALSE;
    }
    m_pPage->m_dConcentration = m_dValue;
    return TRUE;
}

// ---- CCalKFac --------------------------------------------------------------------------------

CCalKFac::CCalKFac(CCurvePropPage* page) : CCaliChildDlg(IDD_CAL_KFACTOR, page)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_order = orderBox(IDC_CAL_ORDER);
    m_formula = new QLabel(this);
    TevUtil::SetControlId(m_formula, IDC_CAL_FORMULA_TEXT);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label(IDS_CAL_K_ORDER_LABEL, IDC_CAL_ORDER_LABEL, m_order), 0, 0);
    layout->addWidget(m_order, 0, 1);
    layout->addWidget(m_formula, 1, 0, 1, 5);
    // K0 and K1 on the first row, K2 and K3 on the second: the higher ones appear with the order.
    for (int k = 0; k < 4; ++k) {
        m_edits[size_t(k)] = new CIntlEdit(this);
        TevUtil::SetControlId(m_edits[size_t(k)], kKEdits[k]);
        m_labels[size_t(k)] = label(kKLabelTexts[k], kKLabels[k], m_edits[size_t(k)]);
        // Gives K0 row 2, column 0; K1 row 2, column 2; K2 row 3, column 0; K3 row 3, column 2.
        // Each edit sits one column right of its label, which leaves column 4 free to stretch.
        const int row = 2 + (k >= 2 ? 1 : 0);
        const int column = (k % 2 == 0) ? 0 : 2;
        layout->addWidget(m_labels[size_t(k)], row, column);
        layout->addWidget(m_edits[size_t(k)], row, column + 1);
        connect(m_edits[size_t(k)], &QLineEdit::textEdited, this, [this] { m_pPage->SetModifiedFlag(); });
        SetDlgItemHelpIDs(this, UINT(kKEdits[k]), UINT(kKLabels[k]), kKHelp[k]);
    }
    layout->setColumnStretch(4, 1);
    layout->setRowStretch(4, 1);
    setTabOrder(m_order, m_edits[0]);
    for (size_t k = 1; k < 4; ++k)
        setTabOrder(m_edits[k - 1], m_edits[k]);
    connect(m_order, &QComboBox::currentIndexChanged, this, [this](int order) {
        if (m_bFilling || order < 0)
            return;
        m_pPage->m_nOrder = order;
        m_pPage->SetModifiedFlag();
        ShowOrder();
    });
    SetHelpIds({{IDC_CAL_ORDER, 13034}, {IDC_CAL_ORDER_LABEL, 13034}, {IDC_CAL_FORMULA_TEXT, 13035}});
}

QString CCalKFac::formulaText() const
{
    return m_formula->text();
}

// Order 0 shows K0 and K1, order 1 adds K2 and order 2 adds K3 as well. Works from the page's
// order, so the handler stores that first.
void CCalKFac::ShowOrder()
{
    const int order = orderIndex(m_pPage->m_nOrder);
    m_labels[2]->setVisible(order >= 1);
    m_edits[2]->setVisible(order >= 1);
    m_labels[3]->setVisible(order == 2);
    m_edits[3]->setVisible(order == 2);
    m_formula->setText(KFactorFormula(order));
}

// Setting the index under m_bFilling keeps the order handler quiet, so ShowOrder has to be called
// afterwards to match the visible edits to the order.
void CCalKFac::LoadFromPage()
{
    m_bFilling = true;
    for (size_t k = 0; k < 4; ++k)
        m_edits[k]->SetFloat(m_pPage->m_dK[k]);
    m_order->setCurrentIndex(orderIndex(m_pPage->m_nOrder));
    m_bFilling = false;
    ShowOrder();
}

void CCalKFac::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    for (size_t k = 0; k < 4; ++k) {
        // Names the edit under test before its check, so that a failed parse is tied to this
        // control.
        pDX->PrepareEditCtrl(kKEdits[k]);
        double value = 0.0;
        TevUtil::DDV_bool(pDX, m_edits[k]->GetFloat(value) != FALSE, TevUtil::IDS_TEV_PARSE_REAL);
        m_dK[k] = value;
    }
}

BOOL CCalKFac::SaveToPage()
{
    // Edits the order hides count as 0 (the third-order K3 of a second-order curve is not used).
    if (!UpdateData(TRUE))
        return FALSE;
    const int order = std::max(0, m_order->currentIndex());
    // With every coefficient above K0 at zero, the concentration would be K0 whatever the
    // absorbance. One nonzero coefficient within the order is enough: for order 1, K1 = 0 with K2
    // = 0.5 passes, while K1 = 0 with K2 = 0 is refused.
    UINT refusal = 0;
    if (order == 0 && m_dK[1] == 0.0)
        refusal = IDS_CAL_K1_ZERO;
    else if (order == 1 && m_dK[1] == 0.0 && m_dK[2] == 0.0)
        refusal = IDS_CAL_K1_K2_ZERO;
    else if (order == 2 && m_dK[1] == 0.0 && m_dK[2] == 0.0 && m_dK[3] == 0.0)
        refusal = IDS_CAL_K1_K2_K3_ZERO;
    if (refusal) {
        m_pPage->ShowMessageAndFocus(refusal, IDC_CAL_K1);
        // After a refusal K1 becomes 1 in the dialog, the page and the edit alike, so the three
        // stay in step and the next save passes this test unless the user enters zero again.
        m_dK[1] = 1.0;
        m_pPage->m_dK[1] = 1.0;
        m_edits[1]->SetFloat(1.0);
        return FALSE;
    }
    // The page takes the full set of coefficients only here, once parsing and the zero test have
    // passed.
    m_pPage->m_nOrder = order;
    m_pPage->m_dK = m_dK;
    return TRUE;
}

// ---- CCalRaw ---------------------------------------------------------------------------------

CCalRaw::CCalRaw(CCurvePropPage* page) : CCaliChildDlg(IDD_CAL_RAW, page)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    auto* text = new QLabel(sheetString(IDS_CAL_RAW_TEXT), this);
    TevUtil::SetControlId(text, IDC_CAL_RAW_TEXT);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    layout->addStretch();
}

} // namespace Photometric
