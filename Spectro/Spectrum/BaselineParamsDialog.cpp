/*
 * Runs a modal dialog in which the user edits the two ends of a wavelength range. AskRange copies
 * the caller's values into the dialog's members, and DoDataExchange carries them to the edits and
 * back. OnOK closes the dialog only after the saved values have passed the limits and differ from
 * each other, and only then does AskRange write to the caller's variables.
 */
#include "Spectro/Spectrum/BaselineParamsDialog.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TevUtil.h"
#include "Common/TevUtil/Validation.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/BaseDoc.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Spectrum {

namespace {

constexpr int IDC_RANGE_GROUP = 1059, IDC_START_LABEL = 1060, IDC_END_LABEL = 1061;

// Saving: the edit's number in the user's format, rounded to one decimal; a text that is not a
// number fails with the standard message.
void exchangeWavelength(TevUtil::CDataExchange* pDX, CIntlEdit* edit, int id, double& value)
{
    pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        edit->SetFloat(value);
        return;
    }
    double typed = 0.0;
    TevUtil::DDV_bool(pDX, edit->GetFloat(typed) != FALSE, TevUtil::IDS_TEV_PARSE_REAL);
    // The value is stored already rounded, so the later checks see the rounded number: with a
    // maximum of 1100, a typed 1100.04 is compared as 1100.0.
    value = RoundToDecimals(typed, 1);
}

} // namespace

CBaselineParamsDialog::CBaselineParamsDialog(double minimum, double maximum, QWidget* parent)
    : CCSHelpDialog(21447, parent), m_dMin(minimum), m_dMax(maximum)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(spectrumString(IDS_BASELINE_TITLE));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QLabel(spectrumString(IDS_BASELINE_RANGE), this);
    TevUtil::SetControlId(group, IDC_RANGE_GROUP);
    layout->addWidget(group);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    // The edits are created before the buttons, start first, which gives Qt's default tab order:
    // start, end, then the buttons.
    m_editStart = new CIntlEdit(this);
    m_editEnd = new CIntlEdit(this);
    TevUtil::SetControlId(m_editStart, IDC_START);
    TevUtil::SetControlId(m_editEnd, IDC_END);
    auto* startLabel = new QLabel(spectrumString(IDS_BASELINE_START), this);
    auto* endLabel = new QLabel(spectrumString(IDS_BASELINE_END), this);
    TevUtil::SetControlId(startLabel, IDC_START_LABEL);
    TevUtil::SetControlId(endLabel, IDC_END_LABEL);
    startLabel->setBuddy(m_editStart);
    endLabel->setBuddy(m_editEnd);
    form->addRow(startLabel, m_editStart);
    form->addRow(endLabel, m_editEnd);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    TevUtil::SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
    TevUtil::SetControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    layout->addWidget(buttons);
}

// Cancelling leaves start and end as they were. Nothing sorts the two ends, so after OK start may
// be the larger one, for example 700.0 with an end of 400.0.
bool CBaselineParamsDialog::AskRange(QWidget* parent, double minimum, double maximum, double& start,
                                     double& end)
{
    CBaselineParamsDialog dialog(minimum, maximum, parent);
    dialog.m_dStart = start;
    dialog.m_dEnd = end;
    if (dialog.DoModal() != IDOK)
        return false;
    start = dialog.m_dStart;
    end = dialog.m_dEnd;
    return true;
}

BOOL CBaselineParamsDialog::OnInitDialog()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    CCSHelpDialog::OnInitDialog();
    // Seven characters are enough for four digits, a separator and two decimals: 1100.27 fits and
    // is saved as 1100.3.
    m_editStart->setMaxLength(7);
    m_editEnd->setMaxLength(7);
    SetDlgItemHelpID(this, IDC_RANGE_GROUP, 19005);
    SetDlgItemHelpIDs(this, IDC_START_LABEL, IDC_START, 19006);
    SetDlgItemHelpIDs(this, IDC_END_LABEL, IDC_END, 19007);
    SetDlgItemHelpID(this, IDOK, 19008);
    SetDlgItemHelpID(this, IDCANCEL, 19009);
    return TRUE;
}

void CBaselineParamsDialog::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpDialog::DoDataExchange(pDX);
    exchangeWavelength(pDX, m_editEnd, IDC_END, m_dEnd);
    exchangeWavelength(pDX, m_editStart, IDC_START, m_dStart);
    if (pDX->m_bSaveAndValidate) {
        // The range check takes no control id, so the edit it concerns is prepared just before
        // each check; otherwise the start edit, exchanged last, would stand for both.
        pDX->PrepareEditCtrl(IDC_START);
        TevUtil::DDV_MinMaxDouble(pDX, m_dStart, m_dMin, m_dMax);
        pDX->PrepareEditCtrl(IDC_END);
        TevUtil::DDV_MinMaxDouble(pDX, m_dEnd, m_dMin, m_dMax);
    }
}

void CBaselineParamsDialog::OnOK()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    // A failed exchange or range check keeps the dialog open for another try.
    if (!UpdateData(TRUE))
        return;
    // Exact comparison works because both members went through the same rounding: 499.98 and
    // 500.02 both become 500.0 and are refused.
    if (m_dStart == m_dEnd) {
        TevUtil::Message message;
        message.text = spectrumString(IDS_WAVELENGTHS_MUST_DIFFER);
        message.id = IDS_WAVELENGTHS_MUST_DIFFER;
        message.style = MB_OK | MB_ICONEXCLAMATION;
        message.parent = this;
        TevUtil::messageService().show(message);
        return;
    }
    EndDialog(IDOK);
}

} // namespace Spectrum
