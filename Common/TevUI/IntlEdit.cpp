/*
 * Keeps a line edit numeric in the user's locale while parsing and formatting work on C-form text.
 * Typed and input-method text goes through filterTyped, OnChar and IsValidChar before the base
 * class gets it; pasted text does not, so GetFloat parses strictly. Reading and writing map the
 * separator and sign by the first character of m_decimal and m_negative, which InitLocale
 * therefore never leaves empty. CEditFilter stands apart: it sends a keystroke record to the
 * edit's parent and reads the verdict from it.
 */
#include "Common/TevUI/IntlEdit.h"

#include "Common/TevUtil/DataExchange.h"
#include "Platform/Base/CNumeric.h"
#include "Platform/Locale/Locale.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
// The C library's conversion (Qt's own formatting rounds halves differently).
QString cFormat(const char* format, int precision, double value)
{
    return QString::fromLatin1(Platform::cFormat(format, precision, value));
}
} // namespace

CIntlEdit::CIntlEdit(DWORD locale, QWidget* parent) : QLineEdit(parent), m_locale(locale)
{
    InitLocale();
}

void CIntlEdit::InitLocale()
{
    using Platform::Locale::localeInfo;
    m_decimal = localeInfo(m_locale, LOCALE_SDECIMAL).left(2);
    m_negative = localeInfo(m_locale, LOCALE_SNEGATIVESIGN).left(4);
    // A locale without these items (unknown LCID) behaves as the C locale.
    if (m_decimal.isEmpty())
        m_decimal = QStringLiteral(".");
    if (m_negative.isEmpty())
        m_negative = QStringLiteral("-");
    m_validChars = QStringLiteral("0123456789") + m_decimal + m_negative;
}

DWORD CIntlEdit::SetLocale(DWORD locale)
{
    // The text must be read before InitLocale replaces the separator: "1,5" becomes "1.5" by the
    // old locale and is then written in the new one.
    const QString cText = OnGetText().left(254);
    const DWORD previous = m_locale;
    m_locale = locale;
    InitLocale();
    OnSetText(cText);
    return previous;
}

BOOL CIntlEdit::GetFloat(double& value) const
{
    double parsed = 0.0;
    if (!SimpleFloatParse(OnGetText().left(31), parsed))
        return FALSE;
    value = parsed;
    return TRUE;
}

BOOL CIntlEdit::SetFloat(const double& value)
{
    // Large values take the exponent form: 12345678 with 7 digits is written as "1.234568e+07",
    // which GetFloat reads back although 'e' and '+' cannot be typed.
    setText(toLocaleForm(cFormat("%.*g", m_sigDigits, value)));
    return TRUE;
}

BOOL CIntlEdit::IsValidChar(QChar ch) const
{
    return m_validChars.contains(ch);
}

void CIntlEdit::OnBadInput()
{
    if (TevUI::SendCommandToParent(this, BadInputCode) != -1)
        TevUI::MessageBeep(0xFFFFFFFF);
}

bool CIntlEdit::OnChar(QChar ch)
{
    // Backspace and Enter arrive as characters below 0x20 and must reach the base class.
    if (ch.unicode() < 0x20)
        return true;
    if (IsValidChar(ch))
        return true;
    OnBadInput();
    return false;
}

QString CIntlEdit::filterTyped(const QString& typed)
{
    // The text as it will be around the insertion: the selection is replaced.
    QString around = text();
    // A separator inside the selection is about to go and must not count: with all of "1,5"
    // selected, a typed '.' still becomes ','.
    if (hasSelectedText())
        around.remove(selectionStart(), selectedText().size());
    const QChar decimal = m_decimal.at(0);
    QString taken;
    for (QChar ch : typed) {
        // The other convention's decimal point (the keypad's '.' where ',' is the separator, ','
        // where '.' is) is the separator the user means, as long as the number has none yet.
        if ((ch == u'.' || ch == u',') && ch != decimal && !IsValidChar(ch) && !around.contains(decimal) &&
            !taken.contains(decimal))
            ch = decimal;
        // The check comes after the mapping, so a mapped point is not reported as bad input. A
        // second point stays unmapped and is rejected.
        if (OnChar(ch))
            taken += ch;
    }
    return taken;
}

void CIntlEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Shortcuts (Ctrl+V pastes unchecked) and keys without text go their usual way.
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString taken = filterTyped(text);
    // Unchanged text is left to the base class with its own key handling; only altered text is
    // inserted here.
    if (taken == text) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Inserting from code replaces the selection as a key would, but the read-only state has to be
    // checked by hand.
    if (!taken.isEmpty() && !isReadOnly())
        insert(taken);
    // Accepted even if nothing was taken, so that a rejected key does not travel on to the parent
    // widget.
    event->accept();
}

void CIntlEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    const QString taken = filterTyped(commit);
    if (taken == commit) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The copy differs in the commit string alone; preedit text, attributes and replacement range
    // go on, so a running composition is kept.
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(taken, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
    event->accept();
}

QString CIntlEdit::OnGetText() const
{
    QString result = text();
    const QChar decimal = m_decimal.at(0);
    const QChar negative = m_negative.at(0);
    for (QChar& ch : result) {
        if (ch == decimal)
            ch = u'.';
        else if (ch == negative)
            ch = u'-';
    }
    return result;
}

QString CIntlEdit::toLocaleForm(QString cText) const
{
    const QChar decimal = m_decimal.at(0);
    const QChar negative = m_negative.at(0);
    for (QChar& ch : cText) {
        if (ch == u'.')
            ch = decimal;
        else if (ch == u'-')
            ch = negative;
    }
    return cText;
}

void CIntlEdit::OnSetText(const QString& cText)
{
    double value = 0.0;
    if (!SimpleFloatParse(cText, value))
        value = 0.0;
    setText(toLocaleForm(TextFloatFormat(value, m_sigDigits)));
}

// Moves q over the longest plain number starting at p, converts just that slice and then allows
// nothing but blanks. " 1.5e3 " gives 1500; "1.5e" fails, because an exponent without digits is
// not consumed and the 'e' is left over.
bool CIntlEdit::SimpleFloatParse(const QString& text, double& value)
{
    const QByteArray bytes = text.toUtf8();
    const char* s = bytes.constData();
    const char* p = s;
    while (*p == ' ' || *p == '\t')
        ++p;
    const char first = *p;
    // Plain decimal syntax only: sign, digits, point, digits, exponent. The C conversion would also
    // take "inf", "nan" and hexadecimal, which are no values for a numeric field.
    const char* q = p;
    if (*q == '+' || *q == '-')
        ++q;
    // Counts digits on both sides of the point, so ".5" and "5." pass while a lone "." does not.
    int digits = 0;
    while (*q >= '0' && *q <= '9')
        ++q, ++digits;
    if (*q == '.') {
        ++q;
        while (*q >= '0' && *q <= '9')
            ++q, ++digits;
    }
    if (digits == 0)
        return false;
    if (*q == 'e' || *q == 'E') {
        const char* e = q + 1;
        if (*e == '+' || *e == '-')
            ++e;
        if (*e >= '0' && *e <= '9') {
            while (*e >= '0' && *e <= '9')
                ++e;
            q = e;
        }
    }
    const QByteArray number(p, int(q - p));
    const double parsed = Platform::cStrtod(number.constData());
    // The syntax check lets a number like 1e999 through; one that converts to infinity is refused
    // here.
    if (!std::isfinite(parsed))
        return false;
    // A zero must be written with a leading "0".
    if (parsed == 0.0 && first != '0')
        return false;
    while (*q == ' ' || *q == '\t')
        ++q;
    if (*q != '\0')
        return false;
    value = parsed;
    return true;
}

// The six-digit general form decides the notation. Without an exponent, sigDigits counts decimals:
// 1234.5 with 7 gives "1234.5000000", trimmed to "1234.5". With one, the six digits are written
// out: 12345678 goes through "1.23457e+07" to "12345700".
QString CIntlEdit::TextFloatFormat(double value, int sigDigits)
{
    const QString general = cFormat("%.*g", 6, value);
    if (!general.contains(u'e')) {
        QString fixed = cFormat("%.*f", sigDigits, value);
        // Zeros are trimmed only behind a point; with no decimals, "100" must keep its zeros.
        if (fixed.contains(u'.')) {
            qsizetype end = fixed.size();
            while (end > 0 && fixed.at(end - 1) == u'0')
                --end;
            if (end > 0 && fixed.at(end - 1) == u'.')
                --end;
            fixed.truncate(end);
        }
        return fixed;
    }
    return WithoutExponent(general);
}

QString CIntlEdit::SignificantPlainFormat(double value, int sigDigits)
{
    return WithoutExponent(cFormat("%.*g", sigDigits, value));
}

QString CIntlEdit::WithoutExponent(const QString& general)
{
    const qsizetype ePos = general.indexOf(u'e');
    if (ePos < 0)
        return general;
    const QString mantissa = general.left(ePos);
    const int exponent = general.mid(ePos + 1).toInt();
    QString digits;
    for (QChar ch : mantissa) {
        if (ch != u'-' && ch != u'.')
            digits += ch;
    }
    QString result = mantissa.startsWith(u'-') ? QStringLiteral("-") : QString();
    if (exponent < 0) {
        // "1.2e-05" has exponent -5, so four zeros follow the point: "0.000012".
        result += QStringLiteral("0.") + QString(-1 - exponent, u'0') + digits;
    } else if (digits.size() > exponent + 1) {
        // The point falls inside the digits: "1.2345678e+06" becomes "1234567.8".
        result += digits.left(exponent + 1) + u'.' + digits.mid(exponent + 1);
    } else {
        // "1.23e+04" needs five integer digits and has three, so two zeros are added: "12300".
        result += digits + QString(exponent + 1 - digits.size(), u'0');
    }
    return result;
}

CEditFilter::~CEditFilter() = default;

bool CEditFilter::Process(int kind, UINT ch, UINT repeat, UINT flags) const
{
    EDFILTER record;
    PrepHdr(record, kind, ch, repeat, flags);
    const LRESULT answer = TevUI::SendNotifyToParent(m_edit, record.hdr);
    // Both are needed: a parent that answers 0, or leaves result at 0, lets the keystroke through.
    return answer != 0 && record.result != 0;
}

void CEditFilter::PrepHdr(EDFILTER& record, int kind, UINT ch, UINT repeat, UINT flags) const
{
    record.hdr.hwndFrom = m_edit;
    record.hdr.idFrom = UINT(TevUtil::ControlId(m_edit));
    record.hdr.code = EDFILTER::Code;
    record.kind = kind;
    record.result = 0;
    record.ch = ch;
    record.repeat = repeat;
    record.flags = flags;
}
