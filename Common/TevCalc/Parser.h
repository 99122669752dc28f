// The tokenizer of user-typed equations: names, numbers in the user's locale, arithmetic,
// comparison and logical operators, the fixed set of functions, and the unary minus.
//
// The table controls also use it on its own to list the names an equation refers to.
#pragma once

#include "Common/TevCalc/ExpressionType.h"
#include "Platform/Base/Export.h"

#include <QChar>
#include <QString>

namespace TevCalc {

class ORVEXA_EXPORT CParser {
public:
    CParser();
    explicit CParser(const QString& text);
    CParser(const CParser&) = default;
    CParser& operator=(const CParser&) = default;
    virtual ~CParser();

    // Back to the state of a new parser with no text.
    void Init();
    void SetStringToParse(const QString& text);
    const QString& GetStringToParse() const { return m_text; }
    bool IsEmpty() const { return m_text.isEmpty(); }

    // Reads the next token. A "-" right after "(" is the unary minus; the operand that follows it
    // is then put in parentheses in the text being parsed: "(-12+x)" goes on as "(-(12)+x)".
    // A format error leaves the position where it is, so every further call answers it again.
    TOKEN_VALUE GetToken();
    TOKEN_VALUE GetCurrentToken() const { return m_token; }

    void GetTokenValue(QChar& c) const { c = m_tokenChar; }      // the operator character just read
    void GetTokenValue(double& v) const { v = m_number; }        // the last number
    void GetTokenValue(QString& s) const { s = m_tokenText; }    // the last name
    void GetNumberString(QString& s) const { s = m_numberText; } // the last number as typed
    // "<=", ">=" or "!=" after such a token.
    void GetLogicalOpTokenValue(QString& s) const { s = m_logicalOpText; }
    QChar GetLogicalOpChar() const { return m_logicalOpChar; }
    int GetPosition() const { return m_position; }

    // 1 when the character before the position is the token character (a doubled operator).
    int CheckForFormatError() const;

    // Parts of GetToken, each reading at the position: "<", ">" or "!" with an optional "=";
    // a name, a function or a number; the length of the name or number one character further on.
    TOKEN_VALUE GetLogicalOpString();
    TOKEN_VALUE GetNameSubString();
    int GetNameSubStringLength() const;
    // A null character stands for the end of the text.
    static bool IsTerminalChar(QChar c);

    static int GetLeftParensCount(const QString& text);
    static int GetRightParensCount(const QString& text);
    static int GetSpaceCharCount(const QString& text);
    // Counts "&", "*", "+", "-", "/", "<", ">" and "|".
    static int GetBinaryCharCount(const QString& text);
    static bool IsSpaceChar(QChar c) { return c == u' '; }
    static bool IsLeftParen(QChar c) { return c == u'('; }
    static bool IsRightParen(QChar c) { return c == u')'; }

    // "2(x)" and "(a)b": an operand written against a parenthesis, meant as a product. A function
    // name before "(" is not one.
    static bool IsImpliedMultiplication(const QString& text);
    // The text with "*" written at every place IsImpliedMultiplication finds.
    static QString ModifyForImpliedMultiplication(const QString& text);
    // Whether word is a function name or "~", in any case.
    static bool IsUnaryCharString(const QString& word);

protected:
    TOKEN_VALUE m_token = TOKEN_EMPTY;
    double m_number = 0.0;
    QChar m_tokenChar;
    int m_position = 0;
    QChar m_logicalOpChar;
    QString m_tokenText;
    QString m_logicalOpText;
    QString m_text;
    QString m_numberText;

private:
    TOKEN_VALUE ReadMinus();
    TOKEN_VALUE ReadSingleOperator(QChar c, TOKEN_VALUE token);
};

} // namespace TevCalc
