/*
 * Holds the kinetics dialogs' text table and the name checks they run during data exchange.
 * DDX_ValidName moves a name between edit and variable and checks it on the way back, while
 * DDV_ValidName only checks a control; both use IsValidName and end in refuseName, which shows the
 * note and leaves the exchange. Texts, button captions included, are fetched by id through
 * KineticsDialogText.
 */
#include "Spectro/Kinetics/Files/Dialogs/NameCheck.h"

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/ModuleFramework/DateTimeToolBar.h"

#include <QStringList>

namespace Kinetics {

namespace {

const OrvexaStringEntry kDialogStrings[] = {
    {ID_INSERT_DATE, "Date\nDate"},
    {ID_INSERT_TIME, "Time\nTime"},
    {IDS_INVALID_NAME_CHARACTERS, "\"' ? ' and ' | ' are invalid characters for this name."},
    {IDS_NEW_TMC_FILE_SPEC, "!New Filename!Time course Files (*.kin)|*.kin|All Files (*.*)|*.*||!KIN"},
    {IDS_NEW_ENZ_FILE_SPEC, "!New Filename!Enzyme Files (*.enz)|*.enz|All Files (*.*)|*.*||!ENZ"},
    {IDS_GLP_ANALYST_NEEDED, "Analyst's name required in GLP Mode."},
};

// The note comes first because Fail does not return. Callers rely on that: in DDX_ValidName the
// assignment after the check is never reached with a bad name, so the variable keeps its old
// value.
[[noreturn]] void refuseName(TevUtil::CDataExchange* dx)
{
    TevUtil::Message message;
    message.text = KineticsDialogText(IDS_INVALID_NAME_CHARACTERS);
    message.id = IDS_INVALID_NAME_CHARACTERS;
    message.style = MB_OK;
    TevUtil::messageService().show(message);
    dx->Fail();
}

} // namespace

Platform::Resources::ResourceHandle KineticsDialogStrings()
{
    // Built once, on the first call, and kept until the program ends, so the returned pointer
    // stays valid for every caller.
    static const Platform::Resources::ResourceModule module(QStringLiteral("kineticsdialogs"),
                                                            kDialogStrings);
    return &module;
}

QString KineticsDialogText(UINT id)
{
    QString out;
    Platform::Resources::loadComponentString(KineticsDialogStrings(), id, out);
    return out;
}

bool IsValidName(const QString& name)
{
    return !name.contains(QLatin1Char('?')) && !name.contains(QLatin1Char('|'));
}

void DDX_ValidName(TevUtil::CDataExchange* dx, int editId, QString& value)
{
    QWidget* edit = dx->PrepareEditCtrl(editId);
    if (!edit)
        return;
    if (!dx->m_bSaveAndValidate) {
        TevUtil::SetControlText(edit, value);
        return;
    }
    const QString text = TevUtil::GetControlText(edit);
    if (!IsValidName(text))
        refuseName(dx);
    value = text;
}

void DDV_ValidName(TevUtil::CDataExchange* dx, QWidget* control)
{
    if (!dx->m_bSaveAndValidate || !control || !control->isEnabled())
        return;
    if (!IsValidName(TevUtil::GetControlText(control))) {
        // No PrepareEditCtrl call is made here, so the control at fault is recorded by hand before
        // the exchange fails.
        dx->m_lastControl = control;
        refuseName(dx);
    }
}

QList<Spectrum::DateTimeButton> KineticsDateTimeButtons()
{
    QList<Spectrum::DateTimeButton> buttons;
    for (UINT id : {UINT(ID_INSERT_DATE), UINT(ID_INSERT_TIME)}) {
        // The tool tip, then the button's text after a line feed.
        const QStringList parts = KineticsDialogText(id).split(u'\n');
        const QKeySequence key(Qt::CTRL | Qt::SHIFT | (id == ID_INSERT_DATE ? Qt::Key_D : Qt::Key_T));
        // A text without a line feed serves as both caption and tool tip, since value(1, ...)
        // falls back to the first part.
        buttons.append({id, id == ID_INSERT_DATE, parts.value(1, parts.value(0)), parts.value(0), key});
    }
    return buttons;
}

} // namespace Kinetics
