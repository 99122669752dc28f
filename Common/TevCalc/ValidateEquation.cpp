/*
 * Checks a typed equation and turns it into a text in which every operation stands in its own
 * parentheses. ValidateString strips and encloses the text, pulls tokens from the inherited parser
 * into m_queue, and stops at the first token or name it cannot accept. BuildExpression then walks
 * that queue with one stack of operands and one of operators, and the precedence table decides
 * what is reduced first. Queue and parser state start afresh on each run, while the allowed names
 * stay.
 */
#include "Common/TevCalc/ValidateEquation.h"

#include <vector>

namespace TevCalc {

CValidateEquation::CValidateEquation() = default;

CValidateEquation::CValidateEquation(const QString& equation) : CParser(equation) {}

CValidateEquation::~CValidateEquation() = default;

// Leaves m_allowedNames alone, which is how the names of earlier calls stay valid.
void CValidateEquation::InitDataContainers()
{
    Init();
    m_queue.clear();
}

// The added pair puts a leading minus right after a "(", where GetToken reads it as the unary
// minus: -x goes on as (-x). An empty text is not enclosed, so the parser answers TOKEN_EMPTY for
// it.
QString CValidateEquation::InitParensAndRemoveSpaces(const QString& text)
{
    QString stripped = text;
    stripped.remove(u' ');
    if (stripped.isEmpty())
        return stripped;
    return u'(' + stripped + u')';
}

// The enclosing pair adds one to each side, so the difference is still that of the typed equation:
// "((a+b)" gives 1 with or without it.
int CValidateEquation::GetParensCount() const
{
    return GetLeftParensCount(m_text) - GetRightParensCount(m_text);
}

bool CValidateEquation::AreParensInOrder(const QString& text)
{
    // Equal counts are not enough: "A)+(B" would pass as (A)+(B) once enclosed.
    int depth = 0;
    for (QChar c : text) {
        if (c == u'(')
            ++depth;
        else if (c == u')' && --depth < 0)
            return false;
    }
    return depth == 0;
}

int CValidateEquation::ValidateString(const QString& equation, QString& rebuilt, const QStringList& names)
{
    rebuilt.clear();
    InitDataContainers();
    m_allowedNames += names;

    SetStringToParse(equation);
    if (IsImpliedMultiplication(equation))
        return SYNTAX_ERROR;
    SetStringToParse(InitParensAndRemoveSpaces(equation));
    if (GetParensCount() != 0 || !AreParensInOrder(equation))
        return UNBALANCED_PARENS;

    for (;;) {
        const TOKEN_VALUE token = GetToken();
        // These must leave the loop: a format error does not move the position, so reading on
        // would never end.
        if (token == TOKEN_FORMAT_ERROR || token == TOKEN_INVALID || token == TOKEN_EMPTY)
            return SYNTAX_ERROR;
        if (token == TOKEN_END)
            break;
        if (UpdateExpressionQueueFromToken(token) != 0)
            return UNKNOWN_NAME;
    }
    // Built aside, so that rebuilt keeps the empty text set above when this fails.
    QString text;
    if (!BuildExpression(text))
        return SYNTAX_ERROR;
    rebuilt = text;
    return VALID;
}

// Names are checked here but function names are not, because GetToken already gives those tokens
// of their own.
int CValidateEquation::UpdateExpressionQueueFromToken(TOKEN_VALUE token)
{
    if (token == TOKEN_NAME) {
        if (!m_allowedNames.contains(m_tokenText, Qt::CaseSensitive))
            return UNKNOWN_NAME;
        m_queue.append(CExpressionType(EXPRESSION_OPERAND, m_tokenText, TOKEN_NAME));
        return 0;
    }
    if (token == TOKEN_NUMBER) {
        // The node keeps the number as typed, so the rebuilt equation repeats the user's own
        // digits and decimal separator.
        CExpressionType node(EXPRESSION_OPERAND, m_numberText, TOKEN_NUMBER);
        node.SetOperand(m_number);
        m_queue.append(node);
        return 0;
    }
    QString text;
    GetOperatorTokenString(text, token);
    if (!text.isEmpty())
        m_queue.append(CExpressionType(EXPRESSION_OPERATOR, text, token));
    return 0;
}

// The walk has two states: an operand is due, or an operator or ")" is. For (a+b*c), "+" stays on
// the stack when "*" arrives, since level 3 is below 4; the ")" then reduces to (b*c) first and
// (a+(b*c)) next.
bool CValidateEquation::BuildExpression(QString& rebuilt) const
{
    // Operator precedence without recursion, so that deeply nested input cannot exhaust the
    // stack. Every reduction writes its text at once: operands carry what they will print as.
    struct Operand {
        QString text;
        bool reduced; // holds an operation (a bare name or number does not)
    };
    std::vector<Operand> operands;
    std::vector<TOKEN_VALUE> operators;

    // Needs two operands on the stack. That holds because a binary operator is pushed only after a
    // complete operand and reduced only after the next one.
    auto reduceBinary = [&] {
        QString op;
        GetOperatorTokenString(op, operators.back());
        operators.pop_back();
        Operand right = std::move(operands.back());
        operands.pop_back();
        Operand& left = operands.back();
        // In place: long chains of one level keep growing the same text.
        left.text.prepend(u'(');
        left.text += op;
        left.text += right.text;
        left.text += u')';
        left.reduced = true;
    };
    // A function or unary minus applies to the operand just completed: f(x) is written (f(x)).
    auto reduceUnaries = [&] {
        // The operator nearest the operand goes first: the tokens ~ sqrt ( x ) give (sqrt(x)) and
        // then (~((sqrt(x)))).
        while (!operators.empty() && IsUnaryOp(operators.back())) {
            QString op;
            GetOperatorTokenString(op, operators.back());
            operators.pop_back();
            Operand& arg = operands.back();
            arg.text = u'(' + op + u'(' + arg.text + QStringLiteral("))");
            arg.reduced = true;
        }
    };

    bool expectOperand = true;
    for (const CExpressionType& node : m_queue) {
        const TOKEN_VALUE token = node.GetOperator();
        if (expectOperand) {
            if (node.IsOperand()) {
                operands.push_back({node.GetExpressionString(), false});
                // Done at once, so that a waiting unary binds tighter than the operator that
                // follows: ~a*b gives ((~(a))*b).
                reduceUnaries();
                expectOperand = false;
            } else if (token == TOKEN_LPAREN || IsUnaryOp(token)) {
                operators.push_back(token);
            } else {
                return false; // a binary operator or ")" where an operand belongs: "A+B*", "()"
            }
        } else if (IsBinaryOp(token)) {
            const short level = GetOrderofPrecedenceLevel(token);
            // Reducing on equal levels too is what groups from the left: a-b-c becomes ((a-b)-c),
            // while a plain > would give (a-(b-c)).
            while (!operators.empty() && IsBinaryOp(operators.back()) &&
                   GetOrderofPrecedenceLevel(operators.back()) >= level)
                reduceBinary();
            operators.push_back(token);
            expectOperand = true;
        } else if (token == TOKEN_RPAREN) {
            // Only binary operators can lie above the "(" here, since unaries are reduced as soon
            // as their operand is complete.
            while (!operators.empty() && operators.back() != TOKEN_LPAREN)
                reduceBinary();
            if (operators.empty())
                return false;
            operators.pop_back();
            // The closed group is itself the operand of a function before it: sqrt(a+b) becomes
            // (sqrt((a+b))).
            reduceUnaries();
        } else {
            return false; // two operands in a row: "x (a+b)" once its space has gone
        }
    }
    if (expectOperand)
        return false;
    // The enclosing pair of ValidateString leaves nothing to do here. The loop serves a queue
    // filled without that pair, where a+b still waits for its reduction.
    while (!operators.empty()) {
        if (operators.back() == TOKEN_LPAREN)
            return false;
        reduceBinary();
    }
    if (operands.size() != 1 || !operands.front().reduced)
        return false; // a lone name or number is not an equation
    rebuilt = operands.front().text;
    return true;
}

bool CValidateEquation::IsUnaryOp(TOKEN_VALUE token) const
{
    switch (token) {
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

bool CValidateEquation::IsBinaryOp(TOKEN_VALUE token) const
{
    return IsLogicalOperator(token) || IsBinaryOperator(token);
}

bool CValidateEquation::IsOperand(TOKEN_VALUE token) const
{
    return token == TOKEN_NAME || token == TOKEN_NUMBER;
}

bool CValidateEquation::IsLogicalOperator(TOKEN_VALUE token) const
{
    switch (token) {
    case TOKEN_GE:
    case TOKEN_LE:
    case TOKEN_NE:
    case TOKEN_AND:
    case TOKEN_OR:
    case TOKEN_EQ:
    case TOKEN_LT:
    case TOKEN_GT:
        return true;
    default:
        return false;
    }
}

bool CValidateEquation::IsBinaryOperator(TOKEN_VALUE token) const
{
    switch (token) {
    case TOKEN_MUL:
    case TOKEN_PLUS:
    case TOKEN_MINUS:
    case TOKEN_DIV:
    case TOKEN_POWER:
        return true;
    default:
        return false;
    }
}

short CValidateEquation::GetOrderofPrecedenceLevel(TOKEN_VALUE token)
{
    switch (token) {
    case TOKEN_MUL:
    case TOKEN_DIV:
    // On one level with "*", so a*b^c is rebuilt as ((a*b)^c).
    case TOKEN_POWER:
        return 4;
    case TOKEN_PLUS:
    case TOKEN_MINUS:
        return 3;
    case TOKEN_GE:
    case TOKEN_LE:
    case TOKEN_LT:
    case TOKEN_GT:
        return 2;
    case TOKEN_AND:
    case TOKEN_OR:
        return 1;
    // Reached by "=" and "!=", which therefore bind loosest: a=b&c becomes (a=(b&c)).
    default:
        return 0;
    }
}

void CValidateEquation::GetOperatorTokenString(QString& text, TOKEN_VALUE token)
{
    const char* s = nullptr;
    switch (token) {
    case TOKEN_SQRT:
        s = "sqrt";
        break;
    case TOKEN_ABS:
        s = "abs";
        break;
    case TOKEN_TRANS:
        s = "trans";
        break;
    case TOKEN_INV:
        s = "inv";
        break;
    case TOKEN_LOGINV:
        s = "loginv";
        break;
    case TOKEN_GE:
        s = ">=";
        break;
    case TOKEN_LE:
        s = "<=";
        break;
    case TOKEN_NE:
        s = "!=";
        break;
    case TOKEN_AND:
        s = "&";
        break;
    case TOKEN_LOG10INV:
        s = "log10inv";
        break;
    case TOKEN_OR:
        s = "|";
        break;
    case TOKEN_LOG10:
        s = "log10";
        break;
    case TOKEN_KM:
        s = "km";
        break;
    case TOKEN_LN:
        s = "ln";
        break;
    case TOKEN_SUM:
        // Written in capitals whatever was typed, so sum(x) comes back as (SUM(x)).
        s = "SUM";
        break;
    case TOKEN_EQ:
        s = "=";
        break;
    case TOKEN_LPAREN:
        s = "(";
        break;
    case TOKEN_RPAREN:
        s = ")";
        break;
    case TOKEN_MUL:
        s = "*";
        break;
    case TOKEN_PLUS:
        s = "+";
        break;
    case TOKEN_MINUS:
        s = "-";
        break;
    case TOKEN_DIV:
        s = "/";
        break;
    case TOKEN_LT:
        s = "<";
        break;
    case TOKEN_GT:
        s = ">";
        break;
    case TOKEN_POWER:
        s = "^";
        break;
    case TOKEN_UNARY_MINUS:
        s = "~";
        break;
    default:
        break;
    }
    text = s ? QString::fromLatin1(s) : QString();
}

} // namespace TevCalc
