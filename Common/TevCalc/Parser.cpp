/*
 * Splits an equation into tokens and offers static helpers that count characters and write out
 * omitted multiplication signs. GetToken looks at the character at m_position and picks a reader,
 * which moves the position on and leaves the name, number or operator in members for the caller. A
 * reader that answers TOKEN_FORMAT_ERROR leaves the position where it was, so the next call meets
 * the same error. Reading can also change the text: ReadMinus inserts parentheses into m_text, so
 * its length must not be remembered across calls.
 */
#include "Common/TevCalc/Parser.h"
#include "Common/TevUtil/IntlNumber.h"

#include <array>
#include <utility>

namespace TevCalc {

namespace {

struct FunctionName {
    QLatin1StringView name;
    TOKEN_VALUE token;
};

// Order matters only for readability: names are compared whole.
constexpr std::array kFunctions{
    FunctionName{QLatin1StringView("sqrt"), TOKEN_SQRT},
    FunctionName{QLatin1StringView("abs"), TOKEN_ABS},
    FunctionName{QLatin1StringView("trans"), TOKEN_TRANS},
    FunctionName{QLatin1StringView("loginv"), TOKEN_LOGINV},
    FunctionName{QLatin1StringView("log10inv"), TOKEN_LOG10INV},
    FunctionName{QLatin1StringView("inv"), TOKEN_INV},
    FunctionName{QLatin1StringView("log10"), TOKEN_LOG10},
    FunctionName{QLatin1StringView("ln"), TOKEN_LN},
    FunctionName{QLatin1StringView("km"), TOKEN_KM},
    FunctionName{QLatin1StringView("~"), TOKEN_UNARY_MINUS},
    FunctionName{QLatin1StringView("SUM"), TOKEN_SUM},
};

// Compares the whole word without regard to case, so "SQRT" is a function and "sqrt2" a plain
// name. An empty word also ends as TOKEN_NAME.
TOKEN_VALUE functionToken(const QString& word)
{
    for (const FunctionName& f : kFunctions)
        if (word.compare(f.name, Qt::CaseInsensitive) == 0)
            return f.token;
    return TOKEN_NAME;
}

bool isLogicalChar(QChar c)
{
    return c == u'!' || c == u'&' || c == u'<' || c == u'=' || c == u'>' || c == u'|';
}

// Accepts ASCII digits only, unlike QChar::isDigit, which also takes the digits of other scripts.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int countOf(const QString& text, QStringView chars)
{
    int n = 0;
    for (QChar c : text)
        if (chars.contains(c))
            ++n;
    return n;
}

} // namespace

CParser::CParser() = default;

CParser::CParser(const QString& text) : m_text(text) {}

CParser::~CParser() = default;

void CParser::Init()
{
    *this = CParser();
}

// Replaces only the text. The position stays, so call Init first to start a new text with a fresh
// state.
void CParser::SetStringToParse(const QString& text)
{
    m_text = text;
}

// Compares the character before the position with m_tokenChar, which the caller must set first. In
// "a++b" the second plus, at index 2, finds a plus at index 1 and the result is 1.
int CParser::CheckForFormatError() const
{
    return m_position > 0 && m_position <= m_text.size() && m_text.at(m_position - 1) == m_tokenChar ? 1 : 0;
}

// These characters end a word. As "+" and "-" are among them, "1e-5" is read as the name "1e", a
// minus and the number 5.
bool CParser::IsTerminalChar(QChar c)
{
    static constexpr QStringView kTerminals = u" !&()*+-/<=>^|";
    return c.isNull() || kTerminals.contains(c);
}

TOKEN_VALUE CParser::GetToken()
{
    TOKEN_VALUE token;
    if (m_text.isEmpty()) {
        token = TOKEN_EMPTY;
    } else if (m_position >= m_text.size()) {
        token = TOKEN_END;
    } else {
        const QChar c = m_text.at(m_position);
        switch (c.unicode()) {
        case u'(':
            ++m_position;
            token = TOKEN_LPAREN;
            break;
        case u')':
            ++m_position;
            token = TOKEN_RPAREN;
            break;
        case u'*':
            token = ReadSingleOperator(c, TOKEN_MUL);
            break;
        case u'/':
            token = ReadSingleOperator(c, TOKEN_DIV);
            break;
        case u'+':
            token = ReadSingleOperator(c, TOKEN_PLUS);
            break;
        case u'^':
            token = ReadSingleOperator(c, TOKEN_POWER);
            break;
        case u'~':
            token = ReadSingleOperator(c, TOKEN_UNARY_MINUS);
            break;
        case u'=':
            token = ReadSingleOperator(c, TOKEN_EQ);
            break;
        case u'&':
            token = ReadSingleOperator(c, TOKEN_AND);
            break;
        case u'|':
            token = ReadSingleOperator(c, TOKEN_OR);
            break;
        case u'<':
        case u'>':
        case u'!':
            token = GetLogicalOpString();
            break;
        case u'-':
            token = ReadMinus();
            break;
        default:
            token = GetNameSubString();
            break;
        }
    }
    // Kept as well as returned, so the last token can still be looked up after the call.
    m_token = token;
    return token;
}

TOKEN_VALUE CParser::ReadSingleOperator(QChar c, TOKEN_VALUE token)
{
    m_tokenChar = c;
    if (isLogicalChar(c))
        m_logicalOpChar = c;
    // Checked before the position moves: afterwards the character before it would be the operator
    // itself, and every operator would look doubled.
    if (CheckForFormatError())
        return TOKEN_FORMAT_ERROR;
    ++m_position;
    return token;
}

TOKEN_VALUE CParser::GetLogicalOpString()
{
    const QChar c = m_text.at(m_position);
    m_tokenChar = c;
    m_logicalOpChar = c;
    if (CheckForFormatError())
        return TOKEN_FORMAT_ERROR;
    ++m_position;
    // Looks one character ahead, with the bounds check first because the operator may end the
    // text.
    const bool withEquals = m_position < m_text.size() && m_text.at(m_position) == u'=';
    if (withEquals) {
        ++m_position;
        m_logicalOpText = QString(c) + u'=';
    }
    if (c == u'<')
        return withEquals ? TOKEN_LE : TOKEN_LT;
    if (c == u'>')
        return withEquals ? TOKEN_GE : TOKEN_GT;
    // A lone "!" has already been passed at this point, unlike a format error, which does not
    // move.
    return withEquals ? TOKEN_NE : TOKEN_INVALID;
}

TOKEN_VALUE CParser::ReadMinus()
{
    m_tokenChar = u'-';
    if (CheckForFormatError())
        return TOKEN_FORMAT_ERROR;
    // At the start of the text there is nothing before the sign, so a leading "-" falls through to
    // TOKEN_MINUS.
    const QChar before = m_position > 0 ? m_text.at(m_position - 1) : QChar();
    if (before == u'(') {
        // The unary minus takes only the operand right after it: "(-12+x)" means "(-(12)+x)".
        const int operandAt = m_position + 1;
        if (operandAt < m_text.size() && m_text.at(operandAt) != u'(') {
            const int length = GetNameSubStringLength();
            // The closing parenthesis goes in first, while operandAt + length still counts from
            // the unchanged text. In "(-12+x)" operandAt is 2 and length 2, so ")" goes to index 4
            // and then "(" to index 2.
            m_text.insert(operandAt + length, u')');
            m_text.insert(operandAt, u'(');
        }
        ++m_position;
        return TOKEN_UNARY_MINUS;
    }
    static constexpr QStringView kOperatorsBefore = u"*/-+=><";
    if (!before.isNull() && kOperatorsBefore.contains(before))
        return TOKEN_FORMAT_ERROR;
    ++m_position;
    return TOKEN_MINUS;
}

TOKEN_VALUE CParser::GetNameSubString()
{
    const int start = m_position;
    while (m_position < m_text.size() && !IsTerminalChar(m_text.at(m_position)))
        ++m_position;
    const QString word = m_text.mid(start, m_position - start);

    // An empty word, as when the position is on a terminal character, has no first character to
    // read.
    const QChar first = word.isEmpty() ? QChar() : word.at(0);
    if (!first.isLetter()) {
        // Numbers are typed with the user's decimal separator, the one CIntlNumber reads.
        TevUtil::CIntlNumber number(0.0, -1);
        const QString separator = number.DecimalSeparator();
        const QChar decimal = separator.isEmpty() ? QChar(u'.') : separator.at(0);
        if (isDigit(first) || first == decimal) {
            // Every character is checked before parsing, so a letter anywhere turns the word into
            // a name.
            for (QChar c : word) {
                if (!isDigit(c) && c != decimal) {
                    m_tokenText = word; // "12a" is a name
                    return TOKEN_NAME;
                }
            }
            // Digits and separators that do not make one number ("1.2.3", a lone ".") are a
            // format error, which stays where it is like a doubled operator.
            if (!number.Parse(word)) {
                m_position = start;
                return TOKEN_FORMAT_ERROR;
            }
            m_number = number.GetNumber();
            m_numberText = word;
            return TOKEN_NUMBER;
        }
    }
    const TOKEN_VALUE token = functionToken(word);
    // Only plain names leave text behind; for a function the token says it all, and a former name
    // is cleared.
    if (token == TOKEN_NAME)
        m_tokenText = word;
    else
        m_tokenText.clear();
    return token;
}

// Measures the operand behind a one-character sign: m_position must still be on the sign. At the
// end of the text the result is 0.
int CParser::GetNameSubStringLength() const
{
    int end = m_position + 1;
    while (end < m_text.size() && !IsTerminalChar(m_text.at(end)))
        ++end;
    return std::max(0, end - (m_position + 1));
}

int CParser::GetLeftParensCount(const QString& text)
{
    return int(text.count(u'('));
}

int CParser::GetRightParensCount(const QString& text)
{
    return int(text.count(u')'));
}

int CParser::GetSpaceCharCount(const QString& text)
{
    return int(text.count(u' '));
}

int CParser::GetBinaryCharCount(const QString& text)
{
    return countOf(text, u"&*+-/<>|");
}

// True for the words in kFunctions. The search for implied multiplication uses it to keep
// "sqrt(x)" from becoming "sqrt*(x)".
bool CParser::IsUnaryCharString(const QString& word)
{
    return !word.isEmpty() && functionToken(word) != TOKEN_NAME;
}

namespace {

// Places where an operand touches a parenthesis: the index at which "*" belongs.
template <typename Visit> bool forEachImpliedMultiplication(const QString& text, Visit visit)
{
    bool found = false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar before = text.at(i - 1);
        const QChar c = text.at(i);
        bool implied = false;
        if (c == u'(' && before.isLetterOrNumber()) {
            // Walks back to the start of the word, since only the whole word tells a function from
            // an operand: "log10(" gets no "*", "x2(" does. In "1.5(" the walk stops at the point
            // and sees "5", which still gives the right index.
            qsizetype start = i - 1;
            while (start > 0 && text.at(start - 1).isLetterOrNumber())
                --start;
            implied = !CParser::IsUnaryCharString(text.mid(start, i - start));
        } else if (before == u')' && c.isLetterOrNumber()) {
            implied = true;
        }
        if (implied) {
            // Set before the visit, so a visitor that stops the search still gets true as the
            // answer.
            found = true;
            if (!visit(i))
                break;
        }
    }
    return found;
}

} // namespace

bool CParser::IsImpliedMultiplication(const QString& text)
{
    // One place is enough for the answer, so the visitor stops at the first.
    return forEachImpliedMultiplication(text, [](qsizetype) { return false; });
}

QString CParser::ModifyForImpliedMultiplication(const QString& text)
{
    QString result;
    result.reserve(text.size() + 8);
    qsizetype copied = 0;
    // The indices refer to the unchanged source text, so pieces are copied from it rather than
    // inserted into it. "2(a+b)c" is visited at 1 and 6 and becomes "2*(a+b)*c".
    forEachImpliedMultiplication(text, [&](qsizetype at) {
        result += QStringView(text).mid(copied, at - copied);
        result += u'*';
        copied = at;
        return true;
    });
    // Adds what follows the last "*", or the whole text if no place was found.
    result += QStringView(text).mid(copied);
    return result;
}

} // namespace TevCalc
