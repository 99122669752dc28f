#include "Common/TevUtil/Validation.h"
#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TevUtil.h"

namespace TevUtil {

void DDV_bool(CDataExchange* pDX, bool ok, UINT id)
{
    if (!pDX->m_bSaveAndValidate || ok)
        return;
    AfxMessageBox(id, MB_ICONEXCLAMATION | MB_OK);
    pDX->Fail();
}

void DDV_NonEmptyString(CDataExchange* pDX, const QString& value, UINT id, bool allowBlanks)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    const bool ok = !value.isEmpty() && (allowBlanks || !value.trimmed().isEmpty());
    DDV_bool(pDX, ok, id ? id : IDS_TEV_EMPTY_VALUE);
}

void DDV_Positive(CDataExchange* pDX, long value, UINT id)
{
    DDV_bool(pDX, value > 0, id ? id : IDS_TEV_GREATER_THAN_ZERO);
}
void DDV_Positive(CDataExchange* pDX, double value, UINT id)
{
    DDV_bool(pDX, value > 0.0, id ? id : IDS_TEV_GREATER_THAN_ZERO_REAL);
}
void DDV_Negative(CDataExchange* pDX, long value, UINT id)
{
    DDV_bool(pDX, value < 0, id ? id : IDS_TEV_LESS_THAN_ZERO);
}
void DDV_Negative(CDataExchange* pDX, double value, UINT id)
{
    DDV_bool(pDX, value < 0.0, id ? id : IDS_TEV_LESS_THAN_ZERO_REAL);
}
void DDV_NotPositive(CDataExchange* pDX, long value, UINT id)
{
    DDV_bool(pDX, value <= 0, id ? id : IDS_TEV_NOT_POSITIVE);
}
void DDV_NotPositive(CDataExchange* pDX, double value, UINT id)
{
    DDV_bool(pDX, value <= 0.0, id ? id : IDS_TEV_NOT_POSITIVE_REAL);
}
void DDV_NotNegative(CDataExchange* pDX, long value, UINT id)
{
    DDV_bool(pDX, value >= 0, id ? id : IDS_TEV_NOT_NEGATIVE);
}
void DDV_NotNegative(CDataExchange* pDX, double value, UINT id)
{
    DDV_bool(pDX, value >= 0.0, id ? id : IDS_TEV_NOT_NEGATIVE_REAL);
}

void DDV_NewFileName(CDataExchange* pDX, const QString& path)
{
    Message message;
    if (!pDX->m_bSaveAndValidate || IsValidNewFileName(path, &message.text))
        return;
    message.style = MB_ICONEXCLAMATION | MB_OK;
    message.id = IDS_TEV_RESERVED_FILE_CHARS;
    messageService().show(message);
    pDX->Fail();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CIntlNumber& value, UINT nIDPrompt)
{
    QWidget* control = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        value.Format(-1);
        SetControlText(control, value.Text());
        return;
    }
    if (!value.Parse(GetControlText(control)) && nIDPrompt != 0) {
        AfxMessageBox(nIDPrompt, MB_OK);
        pDX->Fail();
    }
}

void DDV_IsValidDateTime(CDataExchange* pDX, int nIDC, CIntlDateTime& value)
{
    QWidget* control = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate)
        return;
    if (!value.ParseDateTime(GetControlText(control))) {
        AfxMessageBox(IDS_TEV_PARSE_DATETIME, MB_OK);
        pDX->Fail();
    }
}

} // namespace TevUtil
