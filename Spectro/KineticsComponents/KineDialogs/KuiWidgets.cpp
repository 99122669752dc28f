/*
 * Builds small pieces the dialogs share: a label tied to its buddy control, the date and time
 * button descriptions, and a data tree filled from the caller's enumerator.
 */
#include "Spectro/KineticsComponents/KineDialogs/KuiWidgets.h"

#include "Common/TevUtil/DataExchange.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogs.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogsStrings.h"
#include "Spectro/ModuleFramework/DataNavWrapper.h"

#include <QLabel>

namespace KineDialogs {

QLabel* makeLabel(QWidget* parent, UINT textId, int labelId, QWidget* buddy)
{
    auto* label = new QLabel(kuiString(textId), parent);
    TevUtil::SetControlId(label, labelId);
    label->setBuddy(buddy);
    return label;
}

QList<Spectrum::DateTimeButton> kuiDateTimeButtons()
{
    QList<Spectrum::DateTimeButton> buttons;
    for (UINT id : {UINT(ID_INSERT_DATE), UINT(ID_INSERT_TIME)}) {
        // The string holds the tool tip, then the button's short text after a line feed.
        const QStringList parts = kuiString(id).split(u'\n');
        const QKeySequence key(Qt::CTRL | Qt::SHIFT | (id == ID_INSERT_DATE ? Qt::Key_D : Qt::Key_T));
        // Without a line feed there is no second part, and the whole text serves as both tool tip
        // and button text.
        buttons.append({id, id == ID_INSERT_DATE, parts.value(1, parts.value(0)), parts.value(0), key});
    }
    return buttons;
}

void fillTree(Spectrum::CDataNav& tree, CKuiCB& callback)
{
    tree.SetNotifyUsingCanonicalName(TRUE);
    // The display settings come before SetData, so that the items are added under them.
    tree.SetShortFilenames(callback.UseShortFilenames() ? TRUE : FALSE);
    IUnknown* enumerator = nullptr;
    if (SUCCEEDED(callback.GetDatasetEnumerator(&enumerator)) && enumerator)
        tree.SetData(enumerator);
    // Drops the reference received here, also when the call failed yet set the pointer.
    if (enumerator)
        enumerator->Release();
}

} // namespace KineDialogs
