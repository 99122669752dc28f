// What a module tells the user: a line for the container's output window (what the user should know
// but need not answer; nothing happens without a container or output window), and a message box
// through the suite's message service.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

#include <functional>

class QWidget;

namespace Spectrum {

ORVEXA_EXPORT void TellOutputWindow(const QString& line);
// The message of string id (its text given) with the style's buttons; the answer (IDOK, IDYES ...).
ORVEXA_EXPORT int ShowModuleMessage(UINT id, const QString& text, UINT style, QWidget* parent = nullptr);
// The question before a window with unsaved data closes: Yes saves, No closes without saving,
// Cancel keeps the window. Nothing is written unasked. A save that fails (its own message says
// why) asks again, Cancel the default then, so that an unwritable folder never traps the user.
// ask shows the module's question (id and text) with those buttons and the default button given;
// save answers whether it wrote everything. True when the window may close.
ORVEXA_EXPORT bool AskSaveBeforeClose(const std::function<int(UINT defaultButton)>& ask,
                                      const std::function<bool()>& save);

} // namespace Spectrum
