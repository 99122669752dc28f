// A floating-point value shown with a chosen count of decimals in the user's locale and read back
// from what the user typed.
//
// Both the fixed form and the exponent form (outside 1e-6 .. 1e6) use the locale's decimal
// separator and negative sign, never grouping, so a number shown and typed back reads the same.
// Typed text may hold thousands separators before the decimal separator, a negative sign in front
// only, and an exponent. A failed parse changes neither the value nor the text.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

namespace TevUtil {

// The number settings of a locale (the Win32 NUMBERFMT, with its separators held as texts).
struct NUMBERFMT {
    UINT NumDigits = 2;
    UINT LeadingZero = 1;
    UINT Grouping = 3;
    QString DecimalSep = QStringLiteral(".");
    QString ThousandSep = QStringLiteral(",");
    UINT NegativeOrder = 1;
};

class ORVEXA_EXPORT CIntlNumber {
public:
    // digits -1: the locale's default count of decimals.
    CIntlNumber(double value = 0.0, int digits = -1);
    CIntlNumber(DWORD locale, double value, int digits);
    CIntlNumber(const CIntlNumber& other);
    virtual ~CIntlNumber();

    // Returns the previous record; takes its six fields and separators (not the negative sign).
    virtual NUMBERFMT SetFormat(const NUMBERFMT& format);
    virtual const NUMBERFMT& GetFormat() const { return m_fmt; }
    // Returns the previous locale; re-reads the settings (the digit count becomes the locale's).
    virtual DWORD SetLocale(DWORD locale);
    // Returns the previous digit count.
    virtual int SetDigits(int digits);
    virtual double GetNumber() const { return m_value; }
    virtual double GetInteger() const { return m_integer; }
    virtual double GetFraction() const { return m_fraction; }
    virtual double GetSign() const { return m_sign; }
    virtual BOOL IsValid() const { return m_valid; }
    // Reads a typed text; FALSE (value and text kept, invalid) when it is not a number.
    virtual BOOL Parse(const QString& text);
    // A digit count of -1 keeps the current one.
    virtual QString Format(DWORD locale, double value, int digits);
    virtual QString Format(DWORD locale, int digits);
    virtual QString Format(double value, int digits);
    virtual QString Format(int digits = -1);
    // Format, with spaces in front up to width characters (the stored text stays unpadded).
    virtual QString PadFormat(DWORD locale, double value, int digits, int width);
    virtual QString PadFormat(DWORD locale, int digits, int width);
    virtual QString PadFormat(double value, int digits, int width);
    virtual QString PadFormat(int digits, int width);
    virtual const CIntlNumber& operator=(const CIntlNumber& other);
    virtual const CIntlNumber& operator=(double value);
    virtual int GetLength() const { return int(m_text.size()); }
    virtual BOOL IsEmpty() const { return m_text.isEmpty(); }
    virtual operator QString() const { return m_text; }

    double SetNumber(double value);
    const QString& Text() const { return m_text; }
    DWORD Locale() const { return m_locale; }
    QString DecimalSeparator() const { return m_decimal; }
    QString ThousandSeparator() const { return m_thousand; }
    QString NegativeSign() const { return m_negative; }

protected:
    void InitFormat();
    void Set_Locale(DWORD locale);
    void SetNumDigits(int digits);
    void SplitNumber(const double& value, double& sign, double& integer, double& fraction) const;

    double m_value = 0.0;
    QString m_text;
    BOOL m_valid = TRUE;
    QString m_accepted; // digits, decimal and thousands separators, negative sign
    QString m_decimal;
    QString m_thousand;
    QString m_negative;
    DWORD m_locale = 0;
    NUMBERFMT m_fmt;
    double m_integer = 0.0;
    double m_fraction = 0.0;
    double m_sign = 1.0;
};

// While one exists, numbers take their locale's settings as read the first time in the scope
// instead of reading them for every number: for passes over many numbers, which cannot see the
// settings change. Scopes nest and hold for the thread that made them.
class ORVEXA_EXPORT CIntlNumberSettingsScope {
public:
    CIntlNumberSettingsScope();
    ~CIntlNumberSettingsScope();
    CIntlNumberSettingsScope(const CIntlNumberSettingsScope&) = delete;
    CIntlNumberSettingsScope& operator=(const CIntlNumberSettingsScope&) = delete;
};

} // namespace TevUtil
