/*
 * Reads a typed number, sorts it into unreadable, out of range, rounded or exact, and puts the
 * formatted value back. Check does the sorting on a copy of the parser and shows nothing;
 * OnValidate turns its findings into the grid's warning, message boxes and the new cell text.
 * ValidateString asks only whether the text parses and leaves the range to OnValidate.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/IntlFloatCtrl.h"

#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TextFormat.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace PhotoTbl {

CIntlFloatCtrl::CIntlFloatCtrl(CTblGrid* grid) : CGXControl(grid), m_pGrid(grid) {}

bool CIntlFloatCtrl::HasDigitsBeyondDecimals(double value)
{
    // "d.dddddddddddddde±x": the 15 significant digits and the exponent.
    char buffer[64];
    // Fifteen significant digits keep binary noise out: 0.1 prints as 1.00000000000000e-01.
    // Infinity and NaN print without an 'e' and answer false below.
    std::snprintf(buffer, sizeof buffer, "%.*e", 14, std::fabs(value));
    const char* e = std::strchr(buffer, 'e');
    if (!e)
        return false;
    const int exponent = std::atoi(e + 1);
    char digits[15];
    digits[0] = buffer[0];
    for (int i = 1; i < 15; ++i)
        digits[i] = buffer[i + 1];
    // digits[exponent + 5] is the fifth decimal, so the scan starts one further on. For 1.234567
    // the exponent is 0 and digits[6] is '7', which gives true; 0.00001 has exponent -5, starts at
    // 1 and finds only zeros.
    for (int pos = std::max(0, exponent + kDecimals + 1); pos < 15; ++pos)
        if (digits[pos] != '0')
            return true;
    return false;
}

NumberCheck CIntlFloatCtrl::Check(const QString& text, const TevUtil::CIntlNumber& parser)
{
    NumberCheck check;
    TevUtil::CIntlNumber number(parser);
    if (!number.Parse(text.isEmpty() ? QStringLiteral("0") : text))
        return check;
    check.parsed = true;
    check.value = number.GetNumber();
    // The limit applies to the number as typed, before rounding: 999999.999994 is refused although
    // five decimals would bring it back to the limit. The check's text then stays empty.
    check.inRange = std::isfinite(check.value) && std::fabs(check.value) <= kNumberLimit;
    if (!check.inRange)
        return check;
    check.rounded = HasDigitsBeyondDecimals(check.value);
    check.text = number.Format(check.value, kDecimals);
    return check;
}

BOOL CIntlFloatCtrl::ValidateString(const QString& text)
{
    TevUtil::CIntlNumber probe(m_number);
    return probe.Parse(text);
}

BOOL CIntlFloatCtrl::OnValidate(QString& text)
{
    const NumberCheck check = Check(text, m_number);
    if (!check.parsed) {
        m_pGrid->SetWarningText(tableString(IDS_INVALID_FLOAT));
        return FALSE;
    }
    // Stored unrounded and before the range test, so a refused number becomes the last value too.
    m_pGrid->Control().EntryState().SetLastValue(check.value);
    TevUtil::Message m;
    if (!check.inRange) {
        m.text = TevUtil::FormatTextOf(tableString(IDS_NUMBER_RANGE), kDecimals, -kNumberLimit, kDecimals,
                                       kNumberLimit);
        m.id = IDS_NUMBER_RANGE;
        m.style = MB_OK | MB_ICONWARNING;
        TevUtil::messageService().show(m);
        return FALSE;
    }
    // Rounding only informs the user; the cell is still accepted.
    if (check.rounded) {
        m.text = TevUtil::FormatTextOf(tableString(IDS_NUMBER_ROUNDED), kDecimals,
                                       check.text.toUtf8().constData());
        m.id = IDS_NUMBER_ROUNDED;
        m.style = MB_OK | MB_ICONINFORMATION;
        TevUtil::messageService().show(m);
    }
    text = check.text;
    return TRUE;
}

} // namespace PhotoTbl
