/*
 * Moves values between dialog controls and variables and checks them, steered by
 * m_bSaveAndValidate: false writes the value into the control, true reads it back. The DDV checks
 * test only when saving, and the sign and empty-text checks reduce to a condition handed to
 * DDV_bool. A failure shows its message first and then calls Fail(), which ends the exchange. A
 * variable's DDX call therefore has to run before the DDV checks that test it.
 */
#include "Common/TevUtil/Validation.h"
#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TevUtil.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>

#include <cfloat>
#include <climits>

namespace TevUtil {

namespace {

// The standard message, with the range filled in, then the exchange fails.
[[noreturn]] void failWith(CDataExchange* pDX, UINT id, const QString& minimum = {}, const QString& maximum = {})
{
    Message message;
    message.text = TevUtilString(id);
    // The range is filled in only when one is given, so the parse messages, which are shown
    // without a range, keep their text as loaded.
    if (!minimum.isEmpty())
        message.text = message.text.arg(minimum, maximum);
    message.style = MB_ICONEXCLAMATION | MB_OK;
    message.id = id;
    messageService().show(message);
    // Fail() has to leave by an exception: this function is [[noreturn]], and its callers rely on
    // that to keep a refused value from being stored.
    pDX->Fail();
}

QString realText(double value)
{
    // DBL_DIG is 15 significant digits, which a double carries reliably, so 0.1 shows as "0.1"
    // without its binary rounding tail.
    return QString::number(value, 'g', DBL_DIG);
}

} // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    QWidget* control = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        SetControlText(control, QString::number(value));
        return;
    }
    bool ok = false;
    // Parsing in 64 bits lets a text such as 3000000000 convert and then be refused by the INT_MAX
    // test, instead of being narrowed to some other number.
    const qlonglong v = GetControlText(control).trimmed().toLongLong(&ok);
    if (!ok || v < INT_MIN || v > INT_MAX)
        failWith(pDX, IDS_TEV_PARSE_INT);
    value = int(v);
}

void DDX_Text(CDataExchange* pDX, int nIDC, QString& value)
{
    QWidget* control = pDX->PrepareEditCtrl(nIDC);
    if (!control)
        return;
    if (pDX->m_bSaveAndValidate)
        value = GetControlText(control);
    else
        SetControlText(control, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    QWidget* control = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        SetControlText(control, realText(value));
        return;
    }
    bool ok = false;
    const double v = GetControlText(control).trimmed().toDouble(&ok);
    if (!ok)
        failWith(pDX, IDS_TEV_PARSE_REAL);
    value = v;
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(nIDC));
    if (!combo)
        return;
    // On loading, an index outside the list selects nothing: with 3 entries, index 3 becomes -1.
    if (pDX->m_bSaveAndValidate)
        index = combo->currentIndex();
    else
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    QWidget* control = pDX->PrepareCtrl(nIDC);
    // A QCheckBox is also a QAbstractButton, so it has to be tried first; the general branch knows
    // only 0 and 1 and would lose the indeterminate state 2.
    if (auto* check = qobject_cast<QCheckBox*>(control)) {
        if (pDX->m_bSaveAndValidate)
            value = int(check->checkState() == Qt::Checked ? 1 : check->checkState() == Qt::PartiallyChecked ? 2 : 0);
        else
            check->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        if (pDX->m_bSaveAndValidate)
            value = button->isChecked() ? 1 : 0;
        else
            button->setChecked(value != 0);
    }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minimum, int maximum)
{
    if (pDX->m_bSaveAndValidate && (value < minimum || value > maximum))
        failWith(pDX, IDS_TEV_PARSE_INT_RANGE, QString::number(minimum), QString::number(maximum));
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minimum, double maximum)
{
    // Written as a negated in-range test so that NaN, for which both comparisons are false, is
    // refused.
    if (pDX->m_bSaveAndValidate && !(value >= minimum && value <= maximum))
        failWith(pDX, IDS_TEV_PARSE_REAL_RANGE, realText(minimum), realText(maximum));
}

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
    // NaN compares false with 0.0, so it fails this check and the other floating-point sign checks
    // below.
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
    // IsValidNewFileName writes its refusal text straight into the message, which is why the
    // message is declared before the mode is tested.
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
    // Parse stands first in the condition because it has to run, and update value, even when
    // nIDPrompt is 0.
    if (!value.Parse(GetControlText(control)) && nIDPrompt != 0) {
        AfxMessageBox(nIDPrompt, MB_OK);
        pDX->Fail();
    }
}

void DDV_IsValidDateTime(CDataExchange* pDX, int nIDC, CIntlDateTime& value)
{
    QWidget* control = pDX->PrepareEditCtrl(nIDC);
    // Loading writes nothing to the edit, so the dialog has to fill it by other means.
    if (!pDX->m_bSaveAndValidate)
        return;
    if (!value.ParseDateTime(GetControlText(control))) {
        AfxMessageBox(IDS_TEV_PARSE_DATETIME, MB_OK);
        pDX->Fail();
    }
}

} // namespace TevUtil
