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

// The class library's standard exchange. Loading writes the value into the control; saving reads
// it back, and a text that is not an integer or a number (C form, "." and "-") shows the standard
// message and fails the exchange.
ORVEXA_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
// An edit's text as it stands, no check.
ORVEXA_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, QString& value);
ORVEXA_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
// A combo box's selected index (-1: none) and a check box's state (0, 1, 2 for indeterminate).
ORVEXA_EXPORT void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
ORVEXA_EXPORT void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// Saving: a value outside minimum..maximum shows the standard range message and fails.
ORVEXA_EXPORT void DDV_MinMaxInt(CDataExchange* pDX, int value, int minimum, int maximum);
ORVEXA_EXPORT void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minimum, double maximum);

// Saving: parses edit nIDC's text into value; a text that does not parse shows the date-and-time
// prompt and fails the exchange.
ORVEXA_EXPORT void DDV_IsValidDateTime(CDataExchange* pDX, int nIDC, CIntlDateTime& value);

} // namespace TevUtil
