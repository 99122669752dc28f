/*
 * Tags widgets with numeric ids, finds them again in a dialog, and reads or sets their text by
 * widget type. PrepareCtrl and PrepareEditCtrl record the control in the CDataExchange, so they
 * must run before Fail, which focuses that control and throws. RunDataExchange turns the throw
 * into a false result.
 */
#include "Common/TevUtil/DataExchange.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>

namespace TevUtil {

namespace {
constexpr char kControlId[] = "controlId";
}

void SetControlId(QWidget* control, int nIDC)
{
    control->setProperty(kControlId, nIDC);
}

int ControlId(const QWidget* control)
{
    // A property that was never set converts to 0, which is why 0 stands for no id.
    return control ? control->property(kControlId).toInt() : 0;
}

QWidget* FindControl(const QWidget* dialog, int nIDC)
{
    if (!dialog)
        return nullptr;
    // The search covers nested children but not the dialog itself, and the first match wins.
    const auto children = dialog->findChildren<QWidget*>();
    for (QWidget* w : children)
        if (ControlId(w) == nIDC)
            return w;
    return nullptr;
}

QWidget* CDataExchange::PrepareCtrl(int nIDC)
{
    QWidget* control = FindControl(m_pDlgWnd, nIDC);
    Q_ASSERT_X(control, "CDataExchange::PrepareCtrl", "no control with this id");
    m_lastControl = control;
    // Cleared for each control, so that Fail does not select text because of an earlier edit;
    // PrepareEditCtrl sets it again after this call.
    m_bEditLastControl = false;
    return control;
}

QWidget* CDataExchange::PrepareEditCtrl(int nIDC)
{
    QWidget* control = PrepareCtrl(nIDC);
    m_bEditLastControl = true;
    return control;
}

void CDataExchange::Fail()
{
    if (m_lastControl) {
        m_lastControl->setFocus(Qt::OtherFocusReason);
        if (m_bEditLastControl)
            if (auto* edit = qobject_cast<QLineEdit*>(m_lastControl))
                edit->selectAll();
    }
    // Thrown even when no control was prepared, so Fail does not return to its caller.
    throw CUserException{};
}

QString GetControlText(const QWidget* control)
{
    // qobject_cast gives null for a null pointer, so a null control falls through to the empty
    // text at the end, as an unlisted widget type does.
    if (auto* e = qobject_cast<const QLineEdit*>(control))
        return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(control))
        return c->currentText();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(control))
        return p->toPlainText();
    if (auto* t = qobject_cast<const QTextEdit*>(control))
        return t->toPlainText();
    if (auto* l = qobject_cast<const QLabel*>(control))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(control))
        return b->text();
    return {};
}

void SetControlText(QWidget* control, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(control))
        e->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(control))
        c->setEditText(text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(control))
        p->setPlainText(text);
    else if (auto* t = qobject_cast<QTextEdit*>(control))
        t->setPlainText(text);
    else if (auto* l = qobject_cast<QLabel*>(control))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(control))
        b->setText(text);
}

bool RunDataExchange(QWidget* dialog, bool saveAndValidate,
                     const std::function<void(CDataExchange*)>& exchange)
{
    CDataExchange dx(dialog, saveAndValidate);
    // Other exceptions pass through to the caller. Variables already written before the failure
    // keep their new values.
    try {
        exchange(&dx);
    } catch (const CUserException&) {
        return false;
    }
    return true;
}

} // namespace TevUtil
