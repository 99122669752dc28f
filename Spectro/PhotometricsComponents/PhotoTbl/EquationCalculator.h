// The table's bracket calculator: evaluates an equation column's formula in the bracketed form the
// equation check stores ("(2+(3*4))", "(sqrt(A))"): an operation is carried out when its closing
// parenthesis is read. Operands are column names, whose values the caller fetches for the row.
#pragma once

#include "Common/TevCalc/ExpressionType.h"
#include "Platform/Base/Export.h"

#include <QString>

#include <functional>
#include <vector>

namespace PhotoTbl {

class ORVEXA_EXPORT CCalculator {
public:
    // The value of an operand in the row being computed; the invalid value when it has none.
    using OperandFetch = std::function<double(const QString& name)>;

    CCalculator(QString formula, OperandFetch fetch);

    // 1 when the formula computed (the value may be the invalid value, shown "*****"); 0 when it
    // computes nothing (empty or malformed, or no parenthesis closed an operation), value invalid.
    int ComputeEquation(double& value);

    // An operator applied to its operands; any result that is not a finite number is invalid.
    static double Apply(TevCalc::TOKEN_VALUE op, double x, double y);
    static bool IsUnary(TevCalc::TOKEN_VALUE op);

private:
    struct Node {
        bool isOperator;
        TevCalc::TOKEN_VALUE op;
        double value;
    };
    // Evaluates the node at index i downwards, moving i past what it used.
    double evaluate(long& i) const;
    void closeGroup();

    QString m_formula;
    OperandFetch m_fetch;
    std::vector<double> m_values;
    std::vector<TevCalc::TOKEN_VALUE> m_operators;
    std::vector<Node> m_expression;
    bool m_error = false;
};

} // namespace PhotoTbl
