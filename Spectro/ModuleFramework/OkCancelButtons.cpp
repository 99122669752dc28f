/*
 * Builds one button box as a child of the dialog, adds it to the layout and routes its accepted
 * and rejected signals to the caller's handlers.
 */
#include "Spectro/ModuleFramework/OkCancelButtons.h"

#include "Common/TevUtil/DataExchange.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>

namespace Spectrum {

QPushButton* AddOkCancelButtons(QWidget* dialog, QBoxLayout* layout, const std::function<void()>& ok,
                                const std::function<void()>& cancel)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QPushButton* okButton = buttons->button(QDialogButtonBox::Ok);
    TevUtil::SetControlId(okButton, IDOK);
    TevUtil::SetControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
    okButton->setDefault(true);
    // With the dialog as context, the connection ends when the dialog is destroyed, before the
    // handler could run.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, ok);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, cancel);
    layout->addWidget(buttons);
    return okButton;
}

} // namespace Spectrum
