// The numeric entry field of the suite: a line edit that takes only digits, the locale's decimal
// separator and its negative sign from the keyboard, and reads and writes its value as a double
// with a chosen number of significant digits. A rejected key is reported to the parent (a command
// notice with code 0x8000) and, unless the parent answers -1, beeps.
//
// The other convention's decimal point ('.' where the locale writes ',', and ',' where it writes
// '.') is entered as the locale's separator while the text has none, not dropped.
//
// The text holds the locale's separator and sign; GetFloat reads them (and "." and "-") back, and
// SetFloat writes the C form converted to them, so a value written is always read back.
//
// CEditFilter lets an edit's parent see each keystroke first (notice 0x700 with an EDFILTER) and
// swallow it.
#pragma once

#include "Common/TevUI/ControlNotify.h"
#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QLineEdit>
#include <QString>

class ORVEXA_EXPORT CIntlEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr WORD BadInputCode = 0x8000; // notification code of a rejected key

    explicit CIntlEdit(DWORD locale = 0, QWidget* parent = nullptr);
    explicit CIntlEdit(QWidget* parent) : CIntlEdit(0, parent) {}

    // Changes the locale and re-expresses the current text in it (a text that is not a number
    // becomes 0); returns the previous locale.
    DWORD SetLocale(DWORD locale);
    DWORD GetLocale() const { return m_locale; }
    void SetNumSigDigits(const int& digits) { m_sigDigits = digits; }
    double GetNumSigDigits() const { return m_sigDigits; }
    // The value of the text; FALSE (value untouched) when the text is not one complete number.
    BOOL GetFloat(double& value) const;
    // Writes the value with the significant digits ("%.*g", in the locale's separator and sign).
    BOOL SetFloat(const double& value);

    QString DecimalSeparator() const { return m_decimal; }
    QString NegativeSign() const { return m_negative; }
    const QString& ValidChars() const { return m_validChars; }

    // Text parsing and the exponent-free formatting used when the locale changes (C forms).
    static bool SimpleFloatParse(const QString& text, double& value);
    static QString TextFloatFormat(double value, int sigDigits);
    // "%.*g" with the significant digits, an exponent form written out in plain digits
    // (12345 with 3 digits is "12300", 0.000012 with 2 is "0.000012").
    static QString SignificantPlainFormat(double value, int sigDigits);
    // A "%g" result with its exponent written out in plain digits; other texts unchanged.
    static QString WithoutExponent(const QString& general);

protected:
    virtual BOOL IsValidChar(QChar ch) const;
    // Reports a rejected character to the parent and beeps unless the parent answers -1.
    virtual void OnBadInput();
    // The keystroke filter; true when the character was taken (or is a control character).
    bool OnChar(QChar ch);
    // The text in the C form ("." and "-"), and setting a C-form text in the locale's form.
    QString OnGetText() const;
    void OnSetText(const QString& cText);

    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // The typed characters that the filter lets through, in the form they are entered.
    QString filterTyped(const QString& typed);
    void InitLocale();
    QString toLocaleForm(QString cText) const;

    QString m_decimal;  // at most 2 characters
    QString m_negative; // at most 4 characters
    QString m_validChars;
    DWORD m_locale = 0;
    int m_sigDigits = 7;
};

// The record of CEditFilter's notice.
struct EDFILTER {
    static constexpr UINT Code = 0x700;
    NMHDR hdr;
    int kind = 0;    // 0 a character, 1 a key
    BOOL result = 0; // set nonzero by the parent to swallow the keystroke
    UINT ch = 0;     // character or key code
    UINT repeat = 0;
    UINT flags = 0;
};

class ORVEXA_EXPORT CEditFilter {
public:
    explicit CEditFilter(QLineEdit& edit) : m_edit(&edit) {}
    CEditFilter(const CEditFilter& other) = default;
    virtual ~CEditFilter();

    // true when the parent swallowed the keystroke.
    virtual bool ProcessChar(UINT ch, UINT repeat, UINT flags) const { return Process(0, ch, repeat, flags); }
    virtual bool ProcessKey(UINT key, UINT repeat, UINT flags) const
    {
        return Process(1, key, repeat, flags);
    }
    virtual bool Process(int kind, UINT ch, UINT repeat, UINT flags) const;

protected:
    virtual void PrepHdr(EDFILTER& record, int kind, UINT ch, UINT repeat, UINT flags) const;

    QLineEdit* m_edit;
};
