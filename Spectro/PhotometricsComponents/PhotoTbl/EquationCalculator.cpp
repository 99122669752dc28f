/*
 * Evaluates a bracketed formula in one pass over the parser's tokens, using a stack of values and
 * a stack of operators. ComputeEquation pushes numbers, fetched operand values and operators as
 * they come, and calls closeGroup at each closing parenthesis. closeGroup applies the latest
 * operator to the latest values and leaves the result both on the value stack, for the enclosing
 * group, and as the last node of m_expression, where the final answer is read. Operator precedence
 * plays no part, so each operation needs its own parentheses.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationCalculator.h"

#include "Common/SpectrumMath/DataOperations.h"
#include "Common/TevCalc/Parser.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"

#include <cmath>
#include <new>

namespace PhotoTbl {

using namespace TevCalc;

CCalculator::CCalculator(QString formula, OperandFetch fetch)
    : m_formula(std::move(formula)), m_fetch(std::move(fetch))
{
}

bool CCalculator::IsUnary(TOKEN_VALUE op)
{
    // This list decides how many values closeGroup pops and evaluate reads, so a new operator with
    // one operand must be entered here as well as in Apply.
    switch (op) {
    case TOKEN_SQRT:
    case TOKEN_ABS:
    case TOKEN_TRANS:
    case TOKEN_INV:
    case TOKEN_LOGINV:
    case TOKEN_LOG10INV:
    case TOKEN_LOG10:
    case TOKEN_KM:
    case TOKEN_LN:
    case TOKEN_SUM:
    case TOKEN_UNARY_MINUS:
        return true;
    default:
        return false;
    }
}

double CCalculator::Apply(TOKEN_VALUE op, double x, double y)
{
    using namespace SpectrumMath;
    // An invalid operand makes the result invalid before the operator is looked at. For a unary
    // operator y is not tested; evaluate passes 0.0 for it.
    if (IsInvalidValue(x) || (!IsUnary(op) && IsInvalidValue(y)))
        return kInvalidValue;
    double r = kInvalidValue;
    switch (op) {
    case TOKEN_SQRT:
        SqrtValues(&x, 1, &r, false);
        break;
    case TOKEN_ABS:
        AbsorbanceValues(&x, 1, &r);
        break;
    case TOKEN_TRANS:
        TransmittanceValues(&x, 1, &r);
        break;
    case TOKEN_INV:
        InverseValues(&x, 1, &r, false);
        break;
    case TOKEN_LOGINV:
        // Uses ln(1/x) = -ln(x), and the next case does the same to base 10, where 0.01 gives 2.
        // Zero and negative numbers have no logarithm and give the invalid value.
        r = x > 0 ? -std::log(x) : kInvalidValue;
        break;
    case TOKEN_LOG10INV:
        r = x > 0 ? -std::log10(x) : kInvalidValue;
        break;
    case TOKEN_LOG10:
        Log10Values(&x, 1, &r, false);
        break;
    case TOKEN_LN:
        LnValues(&x, 1, &r, false);
        break;
    case TOKEN_KM:
        if (!KubelkaMunkValue(x, r))
            r = kInvalidValue;
        break;
    case TOKEN_SUM:
        r = 0.0;
        break;
    case TOKEN_UNARY_MINUS:
        r = -x;
        break;
    case TOKEN_PLUS:
        r = x + y;
        break;
    case TOKEN_MINUS:
        r = x - y;
        break;
    case TOKEN_MUL:
        r = x * y;
        break;
    case TOKEN_DIV:
        r = y != 0 ? x / y : kInvalidValue;
        break;
    case TOKEN_POWER:
        r = std::pow(x, y);
        break;
    case TOKEN_GE:
        // Comparisons and the logical operators give 1.0 or 0.0, so their results can be operands
        // of further arithmetic.
        r = x >= y;
        break;
    case TOKEN_GT:
        r = x > y;
        break;
    case TOKEN_LE:
        r = x <= y;
        break;
    case TOKEN_LT:
        r = x < y;
        break;
    case TOKEN_EQ:
        r = x == y;
        break;
    case TOKEN_NE:
        r = x != y;
        break;
    case TOKEN_AND:
        // Any number other than zero counts as true here and in the next case.
        r = x != 0 && y != 0;
        break;
    case TOKEN_OR:
        r = x != 0 || y != 0;
        break;
    default:
        break;
    }
    // Catches what the cases let through, such as pow(-8, 0.5), which is not a number.
    return Checked(r);
}

double CCalculator::evaluate(long& i) const
{
    if (i < 0)
        return kInvalidValue;
    // The nodes are in postfix order and read from the end: for 3, 4, * the operator comes first,
    // then 4, then 3. The index is shared by the whole recursion, so each call starts where the
    // last one stopped.
    const Node node = m_expression[size_t(i--)];
    if (!node.isOperator)
        return node.value;
    if (IsUnary(node.op))
        return Apply(node.op, evaluate(i), 0.0);
    // Two statements fix the order, right operand first. As arguments of one call the two
    // evaluations could run in either order and swap the sides of a subtraction or division.
    const double right = evaluate(i);
    const double left = evaluate(i);
    return Apply(node.op, left, right);
}

void CCalculator::closeGroup()
{
    // A pair of parentheses with no operator waiting, such as the outer pair in "((2+3))", changes
    // nothing.
    if (m_values.empty() || m_operators.empty())
        return;
    // For "(2+(3*4))" the first closing parenthesis finds 2, 3, 4 and the operators + and *. It
    // takes * with 3 and 4 and leaves 2 and 12; the second takes + and leaves 14.
    const TOKEN_VALUE op = m_operators.back();
    m_operators.pop_back();
    auto pushValue = [this](double v) {
        if (isValidValue(v))
            m_expression.push_back({false, TOKEN_EMPTY, v});
    };
    if (IsUnary(op)) {
        const double v = m_values.back();
        m_values.pop_back();
        pushValue(v);
    } else {
        const double right = m_values.back();
        m_values.pop_back();
        double left = kInvalidValue;
        if (!m_values.empty()) {
            left = m_values.back();
            m_values.pop_back();
        }
        pushValue(left);
        pushValue(right);
    }
    m_expression.push_back({true, op, 0.0});
    long top = long(m_expression.size()) - 1;
    const double result = evaluate(top);
    m_values.push_back(result);
    // The operator node is replaced by its result, so the end of m_expression is a plain value
    // that needs no second computation.
    m_expression.back() = {false, TOKEN_EMPTY, result};
}

int CCalculator::ComputeEquation(double& value)
{
    value = kInvalidValue;
    m_values.clear();
    m_operators.clear();
    m_expression.clear();
    m_error = false;
    try {
        CParser parser(m_formula);
        for (;;) {
            const TOKEN_VALUE token = parser.GetToken();
            if (token <= TOKEN_EMPTY)
                return 0;
            if (token == TOKEN_END)
                break;
            if (token == TOKEN_NAME) {
                QString name;
                parser.GetTokenValue(name);
                const double v = m_fetch ? m_fetch(name) : kInvalidValue;
                if (!isValidValue(v)) {
                    m_error = true; // an operand without a value ends the reading
                    break;
                }
                m_values.push_back(v);
            } else if (token == TOKEN_NUMBER) {
                double v;
                parser.GetTokenValue(v);
                m_values.push_back(v);
            } else if (token == TOKEN_LPAREN) {
                // Opening parentheses need no record, since a group is settled by the operator and
                // values on top of the stacks when it closes.
                continue;
            } else if (token == TOKEN_RPAREN) {
                closeGroup();
            } else {
                m_operators.push_back(token);
            }
        }
        // An operand without a value still counts as computed: the answer is 1 and value keeps the
        // invalid value set at the start.
        if (m_error)
            return 1;
        // No operation was closed, as in "5" or "2+3" without parentheses.
        if (m_expression.empty())
            return 0;
        long top = long(m_expression.size()) - 1;
        value = evaluate(top);
        return 1;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Calculator: ComputeEquation()."));
        value = kInvalidValue;
        return 0;
    }
}

} // namespace PhotoTbl
