// What the kinetics dialogs share about typed names: the check that a file, storage or data-set
// name holds neither "?" nor "|" (the separators of packed data-set names), the module's date and
// time buttons, and the dialogs' texts by their string ids.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"

#include <QList>
#include <QString>

class QWidget;

namespace Spectrum {
struct DateTimeButton;
}

namespace TevUtil {
class CDataExchange;
}

namespace Kinetics {

enum : UINT {
    ID_INSERT_DATE = 23120,
    ID_INSERT_TIME = 23121,
    IDS_INVALID_NAME_CHARACTERS = 23649,
    // "!title!filter!extension" of a new time-course or enzyme file's browse button.
    IDS_NEW_TMC_FILE_SPEC = 23449,
    IDS_NEW_ENZ_FILE_SPEC = 23738,
    IDS_GLP_ANALYST_NEEDED = 23736,
};

// The dialogs' own table; a language library registered for the kinetics module replaces it.
Platform::Resources::ResourceHandle KineticsDialogStrings();
QString KineticsDialogText(UINT id);

// Whether a typed name may be used (holds neither "?" nor "|").
bool IsValidName(const QString& name);
// Fills the edit, or takes its text back; a name with "?" or "|" shows 23649 and fails the
// exchange with the focus on the edit.
void DDX_ValidName(TevUtil::CDataExchange* dx, int editId, QString& value);
// While reading an enabled control: a name with "?" or "|" shows 23649 and fails the exchange.
void DDV_ValidName(TevUtil::CDataExchange* dx, QWidget* control);

// The module's Date (23120) and Time (23121) buttons.
QList<Spectrum::DateTimeButton> KineticsDateTimeButtons();

} // namespace Kinetics
