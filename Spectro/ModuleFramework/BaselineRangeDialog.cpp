/*
 * Asks for the two ends of a wavelength range and returns them rounded and checked. AskRange
 * copies the caller's values into the members, DoModal runs the dialog, and OnOK pulls the edits
 * back through DoDataExchange before it compares the ends. The constructor, OnInitDialog and OnOK
 * each make the module's resources current first, because the captions and messages belong to the
 * module that supplied the template.
 */
#include "Spectro/ModuleFramework/BaselineRangeDialog.h"
#include "Spectro/ModuleFramework/DialogButtons.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TevUtil.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/ModuleFramework/BaseDoc.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Spectrum {

namespace {

// Saving: the edit's number in the user's format, rounded to one decimal; a text that is not a
// number fails with the standard message.
void exchangeBaselineWavelength(TevUtil::CDataExchange* pDX, CIntlEdit* edit, int id, double& value)
{
    // Names the edit that the number check below refers to.
    pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        edit->SetFloat(value);
        return;
    }
    double typed = 0.0;
    TevUtil::DDV_bool(pDX, edit->GetFloat(typed) != FALSE, TevUtil::IDS_TEV_PARSE_REAL);
    // 250.26 is scaled to 2502.6, goes up to 2503 and is stored as 250.3. Loading does no
    // rounding, so a starting value is handed to the edit as the caller gave it.
    value = RoundToDecimals(typed, 1);
}

} // namespace

CBaselineRangeDialog::CBaselineRangeDialog(const BaselineDialogTemplate& dialogTemplate, double minimum,
                                           double maximum, QWidget* parent)
    : CCSHelpDialog(dialogTemplate.id, parent), m_dMin(minimum), m_dMax(maximum), m_template(dialogTemplate)
{
    Platform::Resources::ResourceScope scope(m_template.resources());
    const auto text = [this](int control) { return m_template.text(dialogTextId(m_template.id, control)); };
    setWindowTitle(text(0));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QLabel(text(IDC_RANGE_GROUP), this);
    TevUtil::SetControlId(group, IDC_RANGE_GROUP);
    layout->addWidget(group);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    m_editStart = new CIntlEdit(this);
    m_editEnd = new CIntlEdit(this);
    TevUtil::SetControlId(m_editStart, IDC_START);
    TevUtil::SetControlId(m_editEnd, IDC_END);
    auto* startLabel = new QLabel(text(IDC_START_LABEL), this);
    auto* endLabel = new QLabel(text(IDC_END_LABEL), this);
    TevUtil::SetControlId(startLabel, IDC_START_LABEL);
    TevUtil::SetControlId(endLabel, IDC_END_LABEL);
    // The buddy link lets a label's mnemonic key move the focus to its edit.
    startLabel->setBuddy(m_editStart);
    endLabel->setBuddy(m_editEnd);
    form->addRow(startLabel, m_editStart);
    form->addRow(endLabel, m_editEnd);
    addOkCancelButtons(
        this, layout, [this] { OnOK(); }, [this] { OnCancel(); }, false);
}

bool CBaselineRangeDialog::AskRange(CBaselineRangeDialog& dialog, double& start, double& end)
{
    dialog.m_dStart = start;
    dialog.m_dEnd = end;
    // The caller's variables are written only after OK, so a cancelled dialog leaves them as they
    // were.
    if (dialog.DoModal() != IDOK)
        return false;
    start = dialog.m_dStart;
    end = dialog.m_dEnd;
    return true;
}

BOOL CBaselineRangeDialog::OnInitDialog()
{
    Platform::Resources::ResourceScope scope(m_template.resources());
    CCSHelpDialog::OnInitDialog();
    // Seven characters leave room for a number such as 1100.25.
    m_editStart->setMaxLength(7);
    m_editEnd->setMaxLength(7);
    SetDlgItemHelpID(this, IDC_RANGE_GROUP, 19005);
    SetDlgItemHelpIDs(this, IDC_START_LABEL, IDC_START, 19006);
    SetDlgItemHelpIDs(this, IDC_END_LABEL, IDC_END, 19007);
    SetDlgItemHelpID(this, IDOK, 19008);
    SetDlgItemHelpID(this, IDCANCEL, 19009);
    return TRUE;
}

void CBaselineRangeDialog::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpDialog::DoDataExchange(pDX);
    exchangeBaselineWavelength(pDX, m_editEnd, IDC_END, m_dEnd);
    exchangeBaselineWavelength(pDX, m_editStart, IDC_START, m_dStart);
    // The limits are tested on the rounded values: with a minimum of 190, a typed 189.96 is
    // checked as 190.0. Each check names its edit again, because the exchanges above ended on the
    // start edit.
    if (pDX->m_bSaveAndValidate) {
        pDX->PrepareEditCtrl(IDC_START);
        TevUtil::DDV_MinMaxDouble(pDX, m_dStart, m_dMin, m_dMax);
        pDX->PrepareEditCtrl(IDC_END);
        TevUtil::DDV_MinMaxDouble(pDX, m_dEnd, m_dMin, m_dMax);
    }
}

void CBaselineRangeDialog::OnOK()
{
    Platform::Resources::ResourceScope scope(m_template.resources());
    if (!UpdateData(TRUE))
        return;
    // Exact comparison works because both ends went through the same rounding: 500.01 and 500.04
    // both become 500.0 and are refused. The dialog then stays open for another try. Only equality
    // is tested, so callers must accept a start above the end.
    if (m_dStart == m_dEnd) {
        TevUtil::Message message;
        message.text = m_template.text(m_template.differMessage);
        message.id = m_template.differMessage;
        message.style = MB_OK | MB_ICONEXCLAMATION;
        message.parent = this;
        TevUtil::messageService().show(message);
        return;
    }
    EndDialog(IDOK);
}

} // namespace Spectrum
