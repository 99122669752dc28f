/*
 * Builds a property page's controls in code, shows those that fit one column's type, and moves
 * values between the controls and the page's public members. On opening, OnInitDialog finds the
 * column at the position given to SetTable, UpdateControls copies its values into the members and
 * sets visibility, and UpdateData(FALSE) then carries the members into the controls through
 * DoDataExchange. That order matters, because the exchange sees the members and not the column.
 * The column is read through a const reference, so edits end in the members.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/ColProperties.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace PhotoTbl {

namespace {

// The form in the order of the data exchange: the control, its label, the label's text.
struct FormRow {
    int id;
    // Zero leaves the label without a control id, so it cannot be found or hidden through show().
    int label;
    const char* labelText;
    // Zero sets no length limit; the step value uses it, as a number whose range is checked in
    // DoDataExchange.
    int maxChars;
};
const FormRow kForm[] = {
    {CColProperties::idDescription, 0, "&Description:", 255},
    {CColProperties::idColumnName, 0, "Column &name:", 256},
    {CColProperties::idEvaluationEdit, CColProperties::idEvaluationLabel, "Evaluation:", 256},
    {CColProperties::idKindEdit, CColProperties::idKindLabel, "Point or range:", 256},
    {CColProperties::idEndEdit, CColProperties::idEndLabel, "WL End:", 256},
    {CColProperties::idStartEdit, CColProperties::idStartLabel, "WL Start:", 256},
    {CColProperties::idFormula, CColProperties::idFormulaLabel, "&Formula:", 256},
    {CColProperties::idStepValue, CColProperties::idStepLabel, "&Step value:", 0},
};
// The settings edits, first to fourth setting text.
const int kSettingEdits[4] = {CColProperties::idEvaluationEdit, CColProperties::idKindEdit,
                              CColProperties::idEndEdit, CColProperties::idStartEdit};

// The group box and everything inside it, for hiding all settings at once before a type shows its
// own again.
const std::initializer_list<int> kAllSettings = {
    CColProperties::idSettingsGroup,  CColProperties::idSettingsRule, CColProperties::idKindLabel,
    CColProperties::idKindEdit,       CColProperties::idStartLabel,   CColProperties::idEvaluationLabel,
    CColProperties::idEvaluationEdit, CColProperties::idEndLabel,     CColProperties::idEndEdit,
    CColProperties::idStartEdit};

// Pads to at least five characters with two decimals: 1.5 gives " 1.50" and 450 gives "450.00".
// The decimal sign is a point in any locale.
QString twoDecimals(double value)
{
    return QString::asprintf("%5.2f", value);
}

} // namespace

CColProperties::CColProperties() : CCSHelpPPG(kTemplate)
{
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    outer->addLayout(form);
    auto* settings = new QGroupBox(QStringLiteral("Settings"), this);
    TevUtil::SetControlId(settings, idSettingsGroup);
    auto* settingsForm = new QFormLayout(settings);
    auto* rule = new QFrame(settings);
    rule->setFrameShape(QFrame::HLine);
    TevUtil::SetControlId(rule, idSettingsRule);
    settingsForm->addRow(rule);
    for (const FormRow& row : kForm) {
        auto* edit = new QLineEdit(this);
        TevUtil::SetControlId(edit, row.id);
        if (row.maxChars > 0)
            edit->setMaxLength(row.maxChars);
        auto* label = new QLabel(QString::fromUtf8(row.labelText), this);
        label->setBuddy(edit);
        if (row.label != 0)
            TevUtil::SetControlId(label, row.label);
        // The label id decides the place: these four rows go into the Settings group, the others
        // onto the main form.
        const bool setting = row.label == idEvaluationLabel || row.label == idKindLabel ||
                             row.label == idEndLabel || row.label == idStartLabel;
        (setting ? settingsForm : form)->addRow(label, edit);
        // The check box has no row in the table, so it is added right after the step value it
        // governs.
        if (row.id == idStepValue) {
            auto* autoFill = new QCheckBox(QStringLiteral("&Auto fill"), this);
            TevUtil::SetControlId(autoFill, idAutoFill);
            TevUI::SetWindowContextHelpId(autoFill, HelpId(idAutoFill));
            autoFill->setWhatsThis(QStringLiteral("Fills in the next sample ID automatically."));
            form->addRow(autoFill);
            // clicked comes from a user's press and not from setChecked, so setting the box in
            // code does not flip the flag in OnAutoFill.
            connect(autoFill, &QCheckBox::clicked, this, [this] { OnAutoFill(); });
            TevUI::SetWindowContextHelpId(edit, HelpId(idStepValue));
            edit->setWhatsThis(QStringLiteral("The step between automatic sample numbers (1 to 1000)."));
        }
    }
    TevUI::SetWindowContextHelpId(settings, HelpId(idSettingsGroup));
    outer->addWidget(settings);
    outer->addStretch();
}

// Ids without a control on the page are skipped.
void CColProperties::show(std::initializer_list<int> ids, bool visible)
{
    for (int id : ids)
        if (QWidget* control = TevUtil::FindControl(this, id))
            control->setVisible(visible);
}

// Fills the members and sets visibility and two label texts directly; the edits change at the next
// UpdateData(FALSE). Members that do not belong to the column's type keep their earlier values.
void CColProperties::UpdateControls(const CColumnNode& column)
{
    const short type = column.m_nColumnType;
    // Such a type leaves the page and its members as they were.
    if (type > 16)
        return;
    m_strDescription = column.m_strDescription;
    m_strColumnName = column.m_strName;
    const std::initializer_list<int> formula = {idFormula, idFormulaLabel};
    const std::initializer_list<int> numbering = {idAutoFill, idStepValue, idStepLabel};
    if (type == colSampleId) {
        show(numbering, true);
        show(formula, false);
        show(kAllSettings, false);
        // The type number is a plain field, so the cast confirms the class before its own fields
        // are read; on a mismatch the numbering members stay unchanged.
        if (const auto* ids = dynamic_cast<const CSampleIDColNode*>(&column)) {
            m_bAutoFill = ids->m_bAutoFill;
            m_nStepValue = ids->m_nStepValue;
        }
    } else if (type >= colType && type <= colConcentration) {
        // These types have no settings of their own, which leaves just the description and the
        // name.
        show(formula, false);
        show(numbering, false);
        show(kAllSettings, false);
    } else if (type == colWavelength) {
        show(formula, false);
        show(numbering, false);
        // These six controls and the four below make up kAllSettings, so each one is set here
        // without hiding the whole group first.
        show({idSettingsGroup, idSettingsRule, idKindLabel, idKindEdit, idStartLabel, idStartEdit}, true);
        const auto* wl = dynamic_cast<const CWavelengthColNode*>(&column);
        const bool range = wl && wl->m_nRangeKind;
        show({idEvaluationLabel, idEvaluationEdit, idEndLabel, idEndEdit}, range);
        // A single point is kept in the range start, so its edit stays and just the label changes.
        if (QLabel* start = qobject_cast<QLabel*>(TevUtil::FindControl(this, idStartLabel)))
            start->setText(range ? QStringLiteral("WL Start:") : tableString(IDS_VALUE_LABEL));
        if (wl) {
            static const UINT evaluations[] = {IDS_EVAL_PEAK, IDS_EVAL_VALLEY, IDS_EVAL_MAXIMUM,
                                               IDS_EVAL_MINIMUM, IDS_EVAL_AREA};
            const short e = wl->m_nEvaluation;
            // The range test keeps the index inside the five evaluations; any other number shows
            // the text for an unknown type.
            m_strSettings[0] = tableString(e >= 0 && e <= 4 ? evaluations[e] : IDS_TYPE_UNKNOWN);
            m_strSettings[1] = tableString(range ? IDS_KIND_RANGE : IDS_KIND_POINT);
            m_strSettings[2] = twoDecimals(wl->m_dRangeEnd);
            m_strSettings[3] = twoDecimals(wl->m_dRangeStart);
        }
    } else if (type == colFactor) {
        show(formula, false);
        show(numbering, false);
        show(kAllSettings, false);
        // Must follow the hiding of all settings, which includes these four controls.
        show({idKindLabel, idKindEdit, idSettingsGroup, idSettingsRule}, true);
        // A factor column borrows the kind row for its initial factor. The value goes into setting
        // 1 because kSettingEdits[1] is that row's edit.
        if (QLabel* label = qobject_cast<QLabel*>(TevUtil::FindControl(this, idKindLabel)))
            label->setText(tableString(IDS_INITIAL_FACTOR));
        if (const auto* factor = dynamic_cast<const CFactorColNode*>(&column))
            m_strSettings[1] = twoDecimals(factor->m_dInitialFactor);
    } else if (type == colEquation) {
        show(formula, true);
        show(numbering, false);
        show(kAllSettings, false);
        if (const auto* equation = dynamic_cast<const CEquationColNode*>(&column))
            m_strFormula = equation->m_strFormula;
    } else {
        // Hiding the group box takes the controls inside it along, so they need not be listed.
        show(formula, true);
        show({idSettingsGroup, idAutoFill, idStepValue, idStepLabel}, false);
    }
}

void CColProperties::OnAutoFill()
{
    // Anything other than 1 counts as off and turns to 1.
    m_bAutoFill = m_bAutoFill == 1 ? 0 : 1;
    EnableStepValue();
}

void CColProperties::EnableStepValue()
{
    if (QWidget* step = TevUtil::FindControl(this, idStepValue))
        step->setEnabled(m_bAutoFill == 1);
}

BOOL CColProperties::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    // The QPointer is null when no table was set or the table is gone; the page then opens with
    // its default values.
    if (m_table)
        if (const CColumnNode* column = m_table->Model().FindColumnByTblPos(m_nTablePos, FALSE))
            UpdateControls(*column);
    EnableStepValue();
    UpdateData(FALSE);
    return TRUE;
}

void CColProperties::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpPPG::DoDataExchange(pDX);
    // Serves both directions. On saving, the text is stored first and then fails the exchange if
    // it is longer than the limit, which equals the one set on the edit in the constructor.
    const auto text = [pDX](int id, QString& value, int maxChars) {
        auto* edit = qobject_cast<QLineEdit*>(pDX->PrepareEditCtrl(id));
        if (!edit)
            return;
        if (!pDX->m_bSaveAndValidate) {
            edit->setText(value);
            return;
        }
        value = edit->text();
        if (value.size() > maxChars)
            pDX->Fail();
    };
    text(idDescription, m_strDescription, 255);
    int autoFill = m_bAutoFill;
    TevUtil::DDX_Check(pDX, idAutoFill, autoFill);
    m_bAutoFill = autoFill;
    TevUtil::DDX_Text(pDX, idStepValue, m_nStepValue);
    // The check box is exchanged before this test, so the new state decides. With automatic
    // numbering off, a step of 0, the default, is accepted.
    if (m_bAutoFill == 1)
        TevUtil::DDV_MinMaxInt(pDX, m_nStepValue, 1, 1000);
    text(idColumnName, m_strColumnName, 256);
    // The settings and their edits are paired by index, so both arrays must keep the same order.
    for (int i = 0; i < 4; ++i)
        text(kSettingEdits[i], m_strSettings[i], 256);
    text(idFormula, m_strFormula, 256);
}

} // namespace PhotoTbl
