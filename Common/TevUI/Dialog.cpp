#include "Common/TevUI/Dialog.h"

CDialog::CDialog(UINT templateId, QWidget* parent) : QDialog(parent), m_nIDTemplate(templateId) {}

CDialog::~CDialog() = default;

bool CDialog::InitDialog()
{
    if (m_bInitialized)
        return !m_bEnded;
    m_bInitialized = true;
    m_bEnded = false;
    m_bInInit = true;
    OnInitDialog();
    m_bInInit = false;
    return !m_bEnded;
}

void CDialog::setVisible(bool visible)
{
    // A dialog that ends while it opens never shows.
    if (visible && !m_bInitialized && !InitDialog())
        return;
    if (visible && m_bInInit)
        return;
    QDialog::setVisible(visible);
}

int CDialog::DoModal()
{
    if (!InitDialog())
        return result();
    m_bEnded = false;
    return exec();
}

BOOL CDialog::Create()
{
    if (!InitDialog())
        return FALSE;
    show();
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(TevUtil::CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    return TevUtil::RunDataExchange(this, saveAndValidate != FALSE,
                                    [this](TevUtil::CDataExchange* pDX) { DoDataExchange(pDX); })
               ? TRUE
               : FALSE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result)
{
    m_bEnded = true;
    done(result);
}
