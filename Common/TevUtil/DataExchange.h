// Dialog data exchange: moving values between a dialog's controls and variables, and validating
// them on the way back.
//
// A control is found by its control id, kept in the widget's "controlId" property (SetControlId).
// A failed validation shows its message, puts the focus on the control prepared last and throws
// CUserException from Fail(), which ends the exchange; RunDataExchange catches it.
#pragma once

#include "Platform/Base/Export.h"

#include <QString>

#include <functional>

class QWidget;

namespace TevUtil {

// Thrown by CDataExchange::Fail to abandon an exchange after its message was shown.
struct CUserException {};

class ORVEXA_EXPORT CDataExchange {
public:
    CDataExchange(QWidget* dialog, bool saveAndValidate)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate)
    {
    }

    // The control with this id; null (and an assertion in debug builds) when there is none.
    QWidget* PrepareCtrl(int nIDC);
    QWidget* PrepareEditCtrl(int nIDC);
    // Focuses the control prepared last (selecting an edit's text) and throws CUserException.
    [[noreturn]] void Fail();

    QWidget* m_pDlgWnd;
    bool m_bSaveAndValidate; // true: controls to variables, with validation
    QWidget* m_lastControl = nullptr;
    bool m_bEditLastControl = false;
};

ORVEXA_EXPORT void SetControlId(QWidget* control, int nIDC);
ORVEXA_EXPORT int ControlId(const QWidget* control); // 0 when none was set
ORVEXA_EXPORT QWidget* FindControl(const QWidget* dialog, int nIDC);

// The text of an edit, combo box, label or button, and setting it.
ORVEXA_EXPORT QString GetControlText(const QWidget* control);
ORVEXA_EXPORT void SetControlText(QWidget* control, const QString& text);

// Runs an exchange; false when a validation failed.
ORVEXA_EXPORT bool RunDataExchange(QWidget* dialog, bool saveAndValidate,
                                   const std::function<void(CDataExchange*)>& exchange);

} // namespace TevUtil
