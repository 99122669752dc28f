// OK and Cancel below a dialog of the module: found by their usual ids, OK the default button (so
// Enter in an edit presses it), each calling the dialog's own handler.
#pragma once

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>

#include <functional>

namespace Spectrum {

inline void addOkCancelButtons(QWidget* dialog, QBoxLayout* layout, const std::function<void()>& ok,
                               const std::function<void()>& cancel)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    TevUtil::SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
    TevUtil::SetControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, ok);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, cancel);
    layout->addWidget(buttons);
}

} // namespace Spectrum
