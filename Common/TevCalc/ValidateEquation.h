// Checks a user-typed equation and rebuilds it with every operation in its own parentheses.
//
// Precedence, highest first: functions and the unary minus; "*", "/", "^"; "+", "-";
// ">=", "<=", "<", ">"; "&", "|"; "=", "!=". Operators of one level group from the left, so
// a-b*(c+d)-e is rebuilt as ((a-(b*(c+d)))-e). The rebuilt text is what the table controls store
// and evaluate later, so it must mean exactly what was typed.
//
// Each object keeps its own state: validators on different threads do not disturb each other.
#pragma once

#include "Common/TevCalc/ExpressionType.h"
#include "Common/TevCalc/Parser.h"
#include "Platform/Base/Export.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace TevCalc {

class ORVEXA_EXPORT CValidateEquation : public CParser {
public:
    // Results of ValidateString; the table controls map each to an error of their own.
    enum Result : int {
        VALID = 0,
        SYNTAX_ERROR = 1,      // also an empty equation, an implied multiplication or no operator at all
        UNBALANCED_PARENS = 2, // also a ")" before the "(" it would close
        UNKNOWN_NAME = 3,      // names compare with case
    };

    CValidateEquation();
    explicit CValidateEquation(const QString& equation);
    ~CValidateEquation() override;

    // Checks equation against the allowed names (names are added to the ones of earlier calls).
    // On VALID, rebuilt holds the fully parenthesised text, e.g. a+b*c gives (a+(b*c)) and -x
    // gives (~(x)); otherwise it is empty.
    virtual int ValidateString(const QString& equation, QString& rebuilt, const QStringList& names);

    // Queues the node of one token; UNKNOWN_NAME for a name that is not allowed, else 0.
    virtual int UpdateExpressionQueueFromToken(TOKEN_VALUE token);
    // Parses the queued tokens by precedence and writes the rebuilt text; false on a syntax error
    // or when the equation holds no operator or function.
    virtual bool BuildExpression(QString& rebuilt) const;

    virtual bool IsUnaryOp(TOKEN_VALUE token) const;         // functions and the unary minus
    virtual bool IsBinaryOp(TOKEN_VALUE token) const;        // arithmetic, comparison, logical
    virtual bool IsOperand(TOKEN_VALUE token) const;         // names and numbers
    virtual bool IsLogicalOperator(TOKEN_VALUE token) const; // comparison and logical
    virtual bool IsBinaryOperator(TOKEN_VALUE token) const;  // arithmetic

    // 4 for "*", "/", "^"; 3 for "+", "-"; 2 for ">=", "<=", "<", ">"; 1 for "&", "|"; 0 else.
    static short GetOrderofPrecedenceLevel(TOKEN_VALUE token);
    static bool IsOrderPrecedenceBinaryLevel1(TOKEN_VALUE token)
    {
        return GetOrderofPrecedenceLevel(token) == 4;
    }
    static bool IsOrderPrecedenceBinaryLevel2(TOKEN_VALUE token)
    {
        return GetOrderofPrecedenceLevel(token) == 3;
    }
    static bool IsOrderPrecedenceBinaryLevel3(TOKEN_VALUE token)
    {
        return GetOrderofPrecedenceLevel(token) == 2;
    }
    static bool IsOrderPrecedenceBinaryLevel4(TOKEN_VALUE token)
    {
        return GetOrderofPrecedenceLevel(token) == 1;
    }
    static bool IsToken1GreaterOrEqualToken2(TOKEN_VALUE a, TOKEN_VALUE b)
    {
        return GetOrderofPrecedenceLevel(a) >= GetOrderofPrecedenceLevel(b);
    }
    // The text of an operator, function or parenthesis token (the unary minus is "~"); empty for
    // any other token.
    static void GetOperatorTokenString(QString& text, TOKEN_VALUE token);

    // Steps of ValidateString.
    void InitDataContainers();
    // Without spaces and inside one more pair of parentheses; an empty text stays empty.
    static QString InitParensAndRemoveSpaces(const QString& text);
    // "(" minus ")" in the text being parsed.
    int GetParensCount() const;
    // Whether every ")" closes a "(" before it and none stays open.
    static bool AreParensInOrder(const QString& text);

    const QStringList& GetAllowedNames() const { return m_allowedNames; }
    const QList<CExpressionType>& GetExpressionQueue() const { return m_queue; }

protected:
    QStringList m_allowedNames;
    QList<CExpressionType> m_queue;
};

} // namespace TevCalc
