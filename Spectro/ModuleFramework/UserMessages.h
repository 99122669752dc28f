// What a module tells the user: a line for the container's output window (what the user should know
// but need not answer; nothing happens without a container or output window), and a message box
// through the suite's message service.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

class QWidget;

namespace Spectrum {

ORVEXA_EXPORT void TellOutputWindow(const QString& line);
// The message of string id (its text given) with the style's buttons; the answer (IDOK, IDYES ...).
ORVEXA_EXPORT int ShowModuleMessage(UINT id, const QString& text, UINT style, QWidget* parent = nullptr);

} // namespace Spectrum
