// The system's message text for an error number (errno values here).
#pragma once

#include "Platform/Base/Export.h"

#include <QString>
#include <QStringList>

namespace TevUtil {

// The text, or empty when the system has none for code.
ORVEXA_EXPORT QString GetErrorMsg(long code);
// Sets text only when the system has a text for code.
ORVEXA_EXPORT void GetErrorMsg(QString& text, long code);
// The text with its inserts %1, %2, ... filled from inserts.
ORVEXA_EXPORT QString GetErrorMsgEx(long code, const QStringList& inserts);
ORVEXA_EXPORT void GetErrorMsgEx(QString& text, long code, const QStringList& inserts);

} // namespace TevUtil
