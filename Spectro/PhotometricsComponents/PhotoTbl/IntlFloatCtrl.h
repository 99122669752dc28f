// CIntlFloatCtrl: the number cell of the tables (control 408). The user types a number in the
// user's own format; when the cell is left the text is read, kept within ±999999.99999 and
// rounded to five decimals, and written back in that form. The cell keeps the text as shown, so
// the table reads it with the user's number rules.
#pragma once

#include "Common/TevGrid/GridCore.h"
#include "Common/TevUtil/IntlNumber.h"

#include <QString>

namespace PhotoTbl {

class CTblGrid;

// What the check of a typed number found.
struct NumberCheck {
    bool parsed = false;  // the text is a number (an empty text counts as 0)
    double value = 0.0;   // the number read
    bool inRange = false; // |value| ≤ kNumberLimit
    bool rounded = false; // the value has digits beyond the fifth decimal
    QString text;         // the value with five decimals, in the user's format
};

class ORVEXA_EXPORT CIntlFloatCtrl : public TevGrid::CGXControl {
public:
    static constexpr int kDecimals = 5;
    // 1000000 - 10^-5.
    static constexpr double kNumberLimit = 999999.99999;

    explicit CIntlFloatCtrl(CTblGrid* grid);

    // Reads and classifies a typed text with the parser's number rules.
    static NumberCheck Check(const QString& text, const TevUtil::CIntlNumber& parser);
    // Whether any of the 15 significant digits of |value| lies beyond the fifth decimal.
    static bool HasDigitsBeyondDecimals(double value);

    // The check when the user leaves the cell: FALSE keeps the cell in editing ("Invalid float" as
    // the grid's warning) or refuses an out-of-range number (with its message). On success text
    // becomes the value with five decimals. Every number read becomes the table's last value.
    BOOL OnValidate(QString& text);
    BOOL ValidateString(const QString& text) override;
    TevGrid::CGXStyle::HorzAlign DefaultHorizontalAlignment() const override
    {
        return TevGrid::CGXStyle::right;
    }

private:
    CTblGrid* m_pGrid; // the grid owns the control
    TevUtil::CIntlNumber m_number{0.0, -1};
};

} // namespace PhotoTbl
