#include "Security/SecurityStore/SecurityPropertySheet.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"

#include <QDialogButtonBox>
#include <QPushButton>

namespace Security {

CSecurityPropertySheet::CSecurityPropertySheet()
    : CCSHelpPSheet(securityStoreString(IDS_ADMINISTRATION_CAPTION), nullptr, 0)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
}

BOOL CSecurityPropertySheet::OnInitDialog()
{
    CLanguageResourceScope resources;
    const BOOL result = CCSHelpPSheet::OnInitDialog();
    button(PSBTN_OK)->setText(securityStoreString(IDS_CLOSE_BUTTON));
    button(PSBTN_CANCEL)->hide();
    placeCloseButton();
    return result;
}

void CSecurityPropertySheet::placeCloseButton()
{
    // The close button sits at the right edge of the button row. The row lays its buttons out
    // again when one changes place, showing them all: the others keep what they were.
    QPushButton* close = button(PSBTN_OK);
    auto* box = qobject_cast<QDialogButtonBox*>(close->parentWidget());
    if (!box || box->buttonRole(close) == QDialogButtonBox::AcceptRole)
        return;
    bool hidden[6];
    for (int i = 0; i < 6; ++i)
        hidden[i] = button(i)->isHidden();
    box->removeButton(close);
    box->addButton(close, QDialogButtonBox::AcceptRole);
    for (int i = 0; i < 6; ++i)
        button(i)->setHidden(hidden[i]);
}

} // namespace Security
