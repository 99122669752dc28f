// Tokens of an equation and one node of an expression chain.
#pragma once

#include "Platform/Base/Export.h"

#include <QString>

namespace TevCalc {

// What CParser::GetToken reads. The values are stored by the table controls; keep them.
enum TOKEN_VALUE : int {
    TOKEN_FORMAT_ERROR = -2, // a doubled operator, "-" right after another operator, or a malformed number
    TOKEN_INVALID = -1,      // "!" not followed by "="
    TOKEN_EMPTY = 0,         // there is no text at all
    TOKEN_END = 1,           // the whole text has been read
    TOKEN_NAME = 2,
    TOKEN_NUMBER = 3,
    TOKEN_SQRT = 4,
    TOKEN_ABS = 5,
    TOKEN_TRANS = 6,
    TOKEN_INV = 7,
    TOKEN_LOGINV = 8,
    TOKEN_GE = 9,
    TOKEN_LE = 10,
    TOKEN_NE = 11,
    TOKEN_AND = 12,
    TOKEN_LOG10INV = 13,
    TOKEN_OR = 14,
    TOKEN_LOG10 = 15,
    TOKEN_KM = 16,
    TOKEN_LN = 17,
    TOKEN_SUM = 18,
    TOKEN_EQ = 19,
    TOKEN_LPAREN = 40,
    TOKEN_RPAREN = 41,
    TOKEN_MUL = 42,
    TOKEN_PLUS = 43,
    TOKEN_MINUS = 45,
    TOKEN_DIV = 47,
    TOKEN_LT = 60,
    TOKEN_GT = 62,
    TOKEN_POWER = 94,
    TOKEN_UNARY_MINUS = 126, // "~", or "-" right after "("
};

enum EXPRESSION_TYPE : int {
    EXPRESSION_NONE = 0,
    EXPRESSION_OPERATOR = 1, // every token but names and numbers, parentheses included
    EXPRESSION_OPERAND = 2,
};

// One node of an expression chain: a token, or a sub-expression already reduced to its text.
// The links to the neighbours are not owned.
class ORVEXA_EXPORT CExpressionType {
public:
    CExpressionType() = default;
    explicit CExpressionType(EXPRESSION_TYPE type);
    CExpressionType(EXPRESSION_TYPE type, const QString& text);
    CExpressionType(EXPRESSION_TYPE type, const QString& text, TOKEN_VALUE op);
    CExpressionType(const CExpressionType&) = default;
    CExpressionType& operator=(const CExpressionType&) = default;
    ~CExpressionType() = default;

    EXPRESSION_TYPE GetExpressionType() const { return m_type; }
    void SetExpressionType(EXPRESSION_TYPE type) { m_type = type; }
    // For an operand node: the operand's token (name or number).
    TOKEN_VALUE GetOperator() const { return m_operator; }
    void SetOperator(TOKEN_VALUE op) { m_operator = op; }
    double GetOperand() const { return m_operand; }
    void SetOperand(double value) { m_operand = value; }
    void GetExpressionString(QString& text) const { text = m_text; }
    QString GetExpressionString() const { return m_text; }
    void SetExpressionString(const QString& text) { m_text = text; }
    CExpressionType* GetPrevExpressionNode() const { return m_prev; }
    void SetPrevExpressionNode(CExpressionType* node) { m_prev = node; }
    CExpressionType* GetNextExpressionNode() const { return m_next; }
    void SetNextExpressionNode(CExpressionType* node) { m_next = node; }
    bool IsOperator() const { return m_type == EXPRESSION_OPERATOR; }
    bool IsOperand() const { return m_type == EXPRESSION_OPERAND; }

private:
    TOKEN_VALUE m_operator = TOKEN_EMPTY;
    double m_operand = 0.0;
    EXPRESSION_TYPE m_type = EXPRESSION_NONE;
    QString m_text;
    CExpressionType* m_prev = nullptr;
    CExpressionType* m_next = nullptr;
};

} // namespace TevCalc
