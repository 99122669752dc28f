// OK and Cancel below a module's dialog: found by their usual ids, OK the default button (so Enter
// in an edit presses it), each calling the dialog's own handler. The box, for the dialogs that
// enable OK as the choice allows.
#pragma once

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>

#include <functional>

namespace Spectrum {

// okDefault false: no button is made the default (the dialog's own rule applies).
inline QDialogButtonBox* addOkCancelButtons(QWidget* dialog, QBoxLayout* layout,
                                            const std::function<void()>& ok,
                                            const std::function<void()>& cancel, bool okDefault = true)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    TevUtil::SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
    TevUtil::SetControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
    if (okDefault)
        buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, ok);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, cancel);
    layout->addWidget(buttons);
    return buttons;
}

// OK alone below a dialog that only shows something: found by IDOK, calling the dialog's handler.
inline QDialogButtonBox* addOkButton(QWidget* dialog, QBoxLayout* layout, const std::function<void()>& ok)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    TevUtil::SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, ok);
    layout->addWidget(buttons);
    return buttons;
}

} // namespace Spectrum
