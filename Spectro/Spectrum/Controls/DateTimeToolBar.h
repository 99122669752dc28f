// The spectrum module's date and time buttons: "时间" (time, command 21050) and "日期" (date,
// command 21051), on the framework's bar; the dialog decides which edit receives the text.
#pragma once

#include "Spectro/ModuleFramework/DateTimeToolBar.h"

namespace Spectrum {

enum : UINT { ID_INSERT_TIME = 21050, ID_INSERT_DATE = 21051 };

// The buttons' keys, which work anywhere in the bar's window.
inline const QKeySequence kTimeKey(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
inline const QKeySequence kDateKey(Qt::CTRL | Qt::SHIFT | Qt::Key_D);

// The two buttons with their texts and tips from the module's strings.
QList<DateTimeButton> SpectrumDateTimeButtons();

} // namespace Spectrum
