// The file dialogs of the program as a user reads them: in the detail view the size, type and date
// columns are as wide as their texts and the name column takes the rest, and the type of a file
// that one of the dialog's filters names is that filter's description ("Spectrum File" for
// "Spectrum File (*.spc)"), not what the system's type database guesses from the extension.
#pragma once

#include "Platform/Base/Export.h"

class QApplication;
class QFileDialog;

namespace TevUI {

// Lays out one dialog; it may be called before or after the dialog shows, and again.
ORVEXA_EXPORT void FitFileDialogColumns(QFileDialog& dialog);

// Every file dialog the application shows from now on is laid out so.
ORVEXA_EXPORT void FitEveryFileDialog(QApplication& app);

} // namespace TevUI
