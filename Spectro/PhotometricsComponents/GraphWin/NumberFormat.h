// Number formats of the axes: which caller formats are accepted, how a value is printed for a
// label, the smallest axis span a format can show, and the user's decimal separator.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

namespace GraphWin {

// A format is literal text with exactly one floating conversion
// (%[-+ 0#]*[0-9]{0,2}(.[0-9]{1,2})?[fFeEgG]; "%%" is a literal percent sign), or "%d", which is
// read as "%.0f". The empty format hides an axis's numbers. True when accepted; *printable then
// holds the format to print with.
ORVEXA_EXPORT bool CheckNumberFormat(const QString& format, QString* printable = nullptr);

// The value printed with an accepted format in the C conventions; a text longer than 10
// characters (11 for a negative value) is printed with the fallback format instead.
ORVEXA_EXPORT QString FormatLabelSuitably(const QString& format, double value,
                                          const QString& fallback = QStringLiteral("%.3E"));

// 10 to the power minus the decimals after the format's ".", at most 6; 1.0 without decimals.
ORVEXA_EXPORT float MinimumSpanOfFormat(const QString& format);

// Puts the user's decimal separator into a number printed in the C conventions.
class ORVEXA_EXPORT CIntlString {
public:
    explicit CIntlString(LCID lcid = 0);
    virtual ~CIntlString();

    void Convert(QString& text) const;
    QString decimal() const { return m_decimal; }

private:
    LCID m_lcid;
    QString m_decimal, m_thousand, m_negative;
};

} // namespace GraphWin
