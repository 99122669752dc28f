// Validation of dialog values with tevutil's messages: a failing check shows its message (the id
// given, or the check's own when the id is 0) and fails the exchange.
#pragma once

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/DatasetName.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

namespace TevUtil {

class CIntlDateTime;
class CIntlNumber;

// When saving and ok is false: message id (exclamation icon, OK button), then Fail().
ORVEXA_EXPORT void DDV_bool(CDataExchange* pDX, bool ok, UINT id);
// Fails for an empty text, and for spaces only unless allowBlanks (default message 15500).
ORVEXA_EXPORT void DDV_NonEmptyString(CDataExchange* pDX, const QString& value, UINT id, bool allowBlanks);
ORVEXA_EXPORT void DDV_Positive(CDataExchange* pDX, long value, UINT id);      // > 0, 15501
ORVEXA_EXPORT void DDV_Positive(CDataExchange* pDX, double value, UINT id);    // > 0, 15502
ORVEXA_EXPORT void DDV_Negative(CDataExchange* pDX, long value, UINT id);      // < 0, 15503
ORVEXA_EXPORT void DDV_Negative(CDataExchange* pDX, double value, UINT id);    // < 0, 15504
ORVEXA_EXPORT void DDV_NotPositive(CDataExchange* pDX, long value, UINT id);   // <= 0, 15505
ORVEXA_EXPORT void DDV_NotPositive(CDataExchange* pDX, double value, UINT id); // <= 0, 15506
ORVEXA_EXPORT void DDV_NotNegative(CDataExchange* pDX, long value, UINT id);   // >= 0, 15507
ORVEXA_EXPORT void DDV_NotNegative(CDataExchange* pDX, double value, UINT id); // >= 0, 15508

// When saving: shows IsValidNewFileName's message for a name it refuses and fails the exchange.
ORVEXA_EXPORT void DDV_NewFileName(CDataExchange* pDX, const QString& path);

// Loading: the number's text into edit nIDC. Saving: parses the edit's text; a failure shows
// message nIDPrompt and fails the exchange (with nIDPrompt 0 it passes and the number stays
// invalid).
ORVEXA_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, CIntlNumber& value, UINT nIDPrompt);

// Saving: parses edit nIDC's text into value; a text that does not parse shows the date-and-time
// prompt and fails the exchange.
ORVEXA_EXPORT void DDV_IsValidDateTime(CDataExchange* pDX, int nIDC, CIntlDateTime& value);

} // namespace TevUtil
