/*
 * Asks for one wavelength in a small dialog built from the module's template. The constructor
 * makes the controls and gives them their ids, by which the help setup and the data exchange
 * address them later. DoDataExchange carries m_dWavelength into the edit and back out of it.
 */
#include "Spectro/ModuleFramework/GotoWLDialog.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/TevUtil.h"
#include "Common/TevUtil/Validation.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/BaseDoc.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace Spectrum {

CGotoWLDialog::CGotoWLDialog(const ModuleDialogTemplate& dialogTemplate, double minWavelength,
                             double maxWavelength, QWidget* parent)
    : CCSHelpDialog(dialogTemplate.id, parent), m_dMaxWavelength(maxWavelength),
      m_dMinWavelength(minWavelength), m_template(dialogTemplate)
{
    // The module's resources have to be current before the first text is fetched below.
    Platform::Resources::ResourceScope scope(m_template.resources());
    setWindowTitle(m_template.text(dialogTextId(m_template.id, 0)));
    auto* layout = new QGridLayout(this);
    auto* label = new QLabel(m_template.text(dialogTextId(m_template.id, m_template.labelId)), this);
    m_editWavelength = new CIntlEdit(this);
    TevUtil::SetControlId(label, m_template.labelId);
    TevUtil::SetControlId(m_editWavelength, IDC_WAVELENGTH);
    label->setBuddy(m_editWavelength);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_editWavelength, 1, 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    TevUtil::SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
    TevUtil::SetControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    // Column 1 across both rows, so the buttons stand beside the label and the edit.
    layout->addWidget(buttons, 0, 1, 2, 1);
}

BOOL CGotoWLDialog::OnInitDialog()
{
    Platform::Resources::ResourceScope scope(m_template.resources());
    CCSHelpDialog::OnInitDialog();
    m_editWavelength->setMaxLength(7);
    // With the text selected and the edit focused, the first character typed replaces the old
    // value.
    m_editWavelength->selectAll();
    m_editWavelength->setFocus();
    SetDlgItemHelpID(this, IDOK, 19001);
    SetDlgItemHelpID(this, IDCANCEL, 19002);
    SetDlgItemHelpIDs(this, IDC_WAVELENGTH, m_template.labelId, 19003);
    return FALSE; // the focus is set
}

void CGotoWLDialog::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpDialog::DoDataExchange(pDX);
    pDX->PrepareEditCtrl(IDC_WAVELENGTH);
    if (!pDX->m_bSaveAndValidate) {
        // The member itself is rounded too, not just the display: 546.07 becomes 546.1.
        m_dWavelength = RoundToDecimals(m_dWavelength, 1);
        m_editWavelength->SetFloat(m_dWavelength);
        return;
    }
    double typed = 0.0;
    TevUtil::DDV_bool(pDX, m_editWavelength->GetFloat(typed) != FALSE, TevUtil::IDS_TEV_PARSE_REAL);
    m_dWavelength = RoundToDecimals(typed, 1);
    // The check sees the rounded value: with a maximum of 900, a typed 900.04 becomes 900.0 and
    // passes, while 900.06 becomes 900.1 and is out of range. The member is already overwritten by
    // then, so its value counts only after OK.
    TevUtil::DDV_MinMaxDouble(pDX, m_dWavelength, m_dMinWavelength, m_dMaxWavelength);
}

} // namespace Spectrum
