/*
 * Checks ValidateString from two sides. Tables of typed equations fix the result code and the
 * exact rebuilt text, and random equations are typed, rebuilt and evaluated both ways to see that
 * the grouping kept its meaning. For the second part EquationGenerator produces text the validator
 * must accept, TestEvaluator computes the typed and the rebuilt form with the same operand values,
 * and sameResult compares them. The evaluator is itself tested on a wrongly grouped text, since
 * the comparison proves nothing if it cannot see a difference. Other tests cover names kept
 * between calls, the token queue, the operator tables, deep nesting and two threads.
 */
#include "Common/TevCalc/ValidateEquation.h"
#include "EquationTest.h"

#include <gtest/gtest.h>

#include <QHash>

#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>

using namespace TevCalc;
using TevCalcTesting::EquationTest;

namespace {

// One row of a validation table. Some tables give the result as a plain number: 0 is VALID, 1
// SYNTAX_ERROR, 2 UNBALANCED_PARENS and 3 UNKNOWN_NAME.
struct ValidationCase {
    const char* equation;
    int result;
    // The default is a real expectation: expectValidation compares it for rejected equations too,
    // so a failed validation must hand back an empty text.
    const char* rebuilt = ""; // for VALID
};

// Converts from UTF-8, so a name outside ASCII matches the same name in an equation, which
// expectValidation converts the same way.
QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* n : list)
        out << QString::fromUtf8(n);
    return out;
}

void expectValidation(CValidateEquation& validator, const ValidationCase& c, const QStringList& allowed)
{
    // Starts with text that no row expects, so a validator that leaves the output untouched when
    // it rejects an equation fails the comparison below.
    QString rebuilt = QStringLiteral("stale");
    EXPECT_EQ(validator.ValidateString(QString::fromUtf8(c.equation), rebuilt, allowed), c.result)
        << c.equation;
    EXPECT_EQ(rebuilt, QString::fromUtf8(c.rebuilt)) << c.equation;
}

// ---------------------------------------------------------------------------------------------
// A small evaluator of equation texts, for the tests only: the library itself never evaluates.
// It reads both the typed form and the rebuilt form with the precedence the validator documents:
// functions and unary minus bind tightest, then * / ^, + -, comparisons, & |, = !=, each level
// from the left. The functions get arbitrary but distinct meanings: only grouping is compared.
class TestEvaluator {
public:
    // Copies the text but keeps only a reference to the values, so the map must outlive the
    // evaluator. A temporary map is enough when evaluate() is called in the same full expression.
    TestEvaluator(const std::string& text, const std::map<std::string, double>& values)
        : m_text(text), m_values(values)
    {
    }

    // Gives no value when an operand is missing or unknown, a parenthesis stays open, or text is
    // left over. "a)" stops at the ")" with the position short of the end and so fails. Position
    // and flag are reset first, so repeated calls agree.
    std::optional<double> evaluate()
    {
        m_pos = 0;
        m_ok = true;
        const double v = level(0);
        skipSpaces();
        if (!m_ok || m_pos != m_text.size())
            return std::nullopt;
        return v;
    }

private:
    // One above the tightest binary level, 4; this is where the recursion of level() ends and an
    // operand is read.
    static constexpr int kUnaryLevel = 5;

    void skipSpaces()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
    }

    // The binary operator at the position and its level, or -1.
    int peekBinary(std::string& op)
    {
        skipSpaces();
        // The first match wins, so the two-character operators must stand before "<" and ">".
        // Otherwise "a>=b" would be read as ">" followed by an operand starting with "=", which
        // fails.
        static const std::pair<const char*, int> kOps[] = {
            {">=", 2}, {"<=", 2}, {"!=", 0}, {"*", 4}, {"/", 4}, {"^", 4}, {"+", 3},
            {"-", 3},  {"<", 2},  {">", 2},  {"&", 1}, {"|", 1}, {"=", 0},
        };
        for (const auto& [text, lvl] : kOps) {
            if (m_text.compare(m_pos, std::strlen(text), text) == 0) {
                op = text;
                return lvl;
            }
        }
        return -1;
    }

    // Comparisons and logical operators give 1 or 0 as a number, so their results can be operands
    // of the arithmetic ones. An operator not tested above the last line is taken as "|".
    static double apply(const std::string& op, double a, double b)
    {
        if (op == "+")
            return a + b;
        if (op == "-")
            return a - b;
        if (op == "*")
            return a * b;
        if (op == "/")
            return a / b;
        if (op == "^")
            return std::pow(a, b);
        if (op == "<")
            return a < b;
        if (op == ">")
            return a > b;
        if (op == "<=")
            return a <= b;
        if (op == ">=")
            return a >= b;
        if (op == "=")
            return a == b;
        if (op == "!=")
            return a != b;
        if (op == "&")
            return a != 0.0 && b != 0.0;
        return a != 0.0 || b != 0.0; // "|"
    }

    // Evaluates a run of operators of one level, reading each operand at the next tighter level.
    // With a=1, b=2, c=3, d=4, e=5, "a-b*(c+d)-e" starts at 1, subtracts the product 14 to give
    // -13, then subtracts 5 to give -18.
    double level(int lvl)
    {
        if (lvl == kUnaryLevel)
            return unary();
        double v = level(lvl + 1);
        std::string op;
        // m_ok has to be tested first: after a missing ")" the position can be one past the end of
        // the text, where the compare in peekBinary would throw. An operator of a looser level
        // ends the loop and is left for the caller.
        while (m_ok && peekBinary(op) == lvl) {
            m_pos += op.size();
            v = apply(op, v, level(lvl + 1));
        }
        return v;
    }

    static std::string lower(std::string s)
    {
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, and char may be signed.
        for (char& c : s)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }

    // Reads one operand with the signs and functions in front of it. It calls itself for what
    // follows a sign or function, so these bind tighter than any binary operator.
    double unary()
    {
        skipSpaces();
        if (m_pos >= m_text.size()) {
            m_ok = false;
            return 0.0;
        }
        // "-" is a unary minus only where an operand begins right after "(" or at the start.
        const bool afterParen = m_pos == 0 || m_text[m_pos - 1] == '(';
        // The character directly before the minus decides, spaces included: in "( -a" the minus is
        // not unary. The generator writes no space after "(", so its equations do not depend on
        // this.
        if (m_text[m_pos] == '~' || (m_text[m_pos] == '-' && afterParen)) {
            ++m_pos;
            // Negates just the next operand, before any "^" is applied: "-x^2" with x=3 is (-3)^2
            // = 9, not -9.
            return -unary();
        }
        const size_t start = m_pos;
        size_t end = start;
        while (end < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[end])) || m_text[end] == '.'))
            ++end;
        const std::string word = m_text.substr(start, end - start);
        // Absolute values keep the roots and logarithms within their domain, and fmod keeps the
        // exponents small. The whole word is looked up, so "log10inv" is not taken for "log10",
        // and in lower case, so "SUM" and "Sqrt" are found.
        static const std::map<std::string, double (*)(double)> kFunctions = {
            {"sqrt", [](double x) { return std::sqrt(std::fabs(x)); }},
            {"abs", [](double x) { return std::fabs(x); }},
            {"trans", [](double x) { return 0.5 * x + 0.25; }},
            {"inv", [](double x) { return 1.0 / x; }},
            {"loginv", [](double x) { return std::exp(std::fmod(x, 5.0)); }},
            {"log10inv", [](double x) { return std::pow(10.0, std::fmod(x, 3.0)); }},
            {"log10", [](double x) { return std::log10(std::fabs(x) + 1.0); }},
            {"ln", [](double x) { return std::log(std::fabs(x) + 1.0); }},
            {"km", [](double x) { return x * x - 1.0; }},
            {"sum", [](double x) { return x + 3.0; }},
        };
        if (auto f = kFunctions.find(lower(word)); f != kFunctions.end()) {
            m_pos = end;
            return f->second(unary());
        }
        if (m_text[m_pos] == '(') {
            ++m_pos;
            const double v = level(0);
            skipSpaces();
            // A missing ")" only sets the flag; the step past it still happens, and the callers
            // stop on m_ok.
            if (m_pos >= m_text.size() || m_text[m_pos] != ')')
                m_ok = false;
            ++m_pos;
            return v;
        }
        // No letter, digit or point stands here, as at the second "+" of "a++b", so the operand is
        // missing.
        if (word.empty()) {
            m_ok = false;
            return 0.0;
        }
        m_pos = end;
        if (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '.')
            return std::stod(word);
        // Operand names are looked up as written, case included, unlike the functions above.
        auto it = m_values.find(word);
        if (it == m_values.end()) {
            m_ok = false;
            return 0.0;
        }
        return it->second;
    }

    std::string m_text;
    const std::map<std::string, double>& m_values;
    size_t m_pos = 0;
    bool m_ok = true;
};

// Exact equality is right here because texts with the same grouping perform the same operations in
// the same order. NaN needs its own case, as it never equals itself: a negative base with a
// fractional exponent, such as (-2)^0.5, gives NaN on both sides.
bool sameResult(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Random typed equations over a..e: every operator, every function, redundant parentheses,
// spaces, unary minus after "(" and "~" before operands.
class EquationGenerator {
public:
    // A fixed seed repeats the same equations on a given standard library, so a failing one can be
    // reproduced.
    explicit EquationGenerator(unsigned seed) : m_rng(seed) {}

    // Asks for at least two terms because an equation without an operator, such as "a" or "(a)",
    // is rejected. A leading minus is written in one of four equations.
    std::string equation()
    {
        // The whole equation is enclosed, so a leading "-" is a unary minus too.
        if (pick(4) == 0)
            return "-" + expression(0, 2, true);
        return expression(0, 2);
    }

private:
    // Uniform over 0 to n-1; n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    // Joins terms with random operators: two to five at the outermost depth, one to three inside
    // parentheses. simpleFirst is set when a "-" stands in front, since the validator rejects
    // "-sqrt(A)", where the minus would meet a function name.
    std::string expression(int depth, int minTerms, bool simpleFirst = false)
    {
        // Repeated entries are weights: of the 18, "-" has three and "+", "*" and "/" two each,
        // which favours the operators where wrong grouping shows in the value.
        static const char* const kOps[] = {
            "+", "-", "*", "/", "^", "<", ">", "<=", ">=", "=", "!=", "&", "|", "+", "-", "*", "/", "-"};
        const int terms = minTerms + pick(depth == 0 ? 4 : 3);
        std::string text = term(depth, simpleFirst, false);
        for (int i = 1; i < terms; ++i) {
            const char* space = pick(3) == 0 ? " " : "";
            text += space;
            text += kOps[pick(int(std::size(kOps)))];
            text += space;
            text += term(depth, false, false);
        }
        return text;
    }

    // simple: a name, a number or a parenthesised group (what may follow a unary "-").
    std::string term(int depth, bool simple, bool afterTilde)
    {
        static const char* const kNames[] = {"a", "b", "c", "d", "e"};
        static const char* const kNumbers[] = {"2", "3", "0.5", "1.25", "10"};
        static const char* const kFunctions[] = {"sqrt",  "abs", "trans", "inv", "loginv", "log10inv",
                                                 "log10", "ln",  "km",    "SUM", "Sqrt",   "LN"};
        // Expressions go no deeper than 3. There the choices that open a parenthesis are out of
        // range or give a name instead, which ends the recursion.
        const int nested = depth < 3 ? 1 : 0;
        // The range selects what is allowed: 0 to 2 for a simple term, 0 to 5 at the greatest
        // depth, 0 to 8 elsewhere. Cases 6 and up therefore occur only where nesting is still
        // permitted.
        switch (pick(simple ? 3 : 6 + 3 * nested)) {
        case 0:
            return kNames[pick(5)];
        case 1:
            return kNumbers[pick(5)];
        case 2:
            if (nested)
                return "(" + expression(depth + 1, 1) + ")";
            return kNames[pick(5)];
        case 3:
        case 4:
            return kNames[pick(5)];
        case 5:
            // A second "~" directly after the first is never generated; a name takes its place, so
            // this branch calls itself at most once.
            if (afterTilde)
                return kNames[pick(5)];
            return "~" + term(depth, false, true);
        case 6:
            return std::string(kFunctions[pick(int(std::size(kFunctions)))]) + "(" +
                   expression(depth + 1, 1) + ")";
        case 7:
            return "(-" + expression(depth + 1, 1, true) + ")";
        default:
            return "((" + expression(depth + 1, 1) + "))";
        }
    }

    std::mt19937 m_rng;
};

} // namespace

TEST_F(EquationTest, ResultCodes)
{
    const QStringList allowed = names({"A", "B"});
    // Close pairs show where the rules divide: "A*-B" fails but "A*(-B)" passes, and "-sqrt(A)"
    // fails but "0-sqrt(A)" passes. Operand names are case-sensitive, so "a" is unknown when only
    // "A" is allowed.
    const ValidationCase cases[] = {
        {"A+B", CValidateEquation::VALID, "(A+B)"},
        {"a+B", CValidateEquation::UNKNOWN_NAME},
        {"A+C", CValidateEquation::UNKNOWN_NAME},
        {"C++A", CValidateEquation::UNKNOWN_NAME}, // the first bad token decides
        {"A++B", CValidateEquation::SYNTAX_ERROR},
        {"A", CValidateEquation::SYNTAX_ERROR}, // no operator
        {"(A)", CValidateEquation::SYNTAX_ERROR},
        {"2.5", CValidateEquation::SYNTAX_ERROR},
        {"2(A)", CValidateEquation::SYNTAX_ERROR}, // implied multiplication
        {"(A)B", CValidateEquation::SYNTAX_ERROR},
        {"A (B+A)", CValidateEquation::SYNTAX_ERROR}, // the same once the space has gone
        {"(A+B", CValidateEquation::UNBALANCED_PARENS},
        {"A+B)", CValidateEquation::UNBALANCED_PARENS},
        {"A)+(B", CValidateEquation::UNBALANCED_PARENS}, // counts agree, order does not
        {"A*-B", CValidateEquation::SYNTAX_ERROR},
        {"A*(-B)", CValidateEquation::VALID, "(A*(~(B)))"},
        {"A+B*", CValidateEquation::SYNTAX_ERROR},
        {"*A", CValidateEquation::SYNTAX_ERROR},
        {"()", CValidateEquation::SYNTAX_ERROR},
        {"A+()", CValidateEquation::SYNTAX_ERROR},
        {"", CValidateEquation::SYNTAX_ERROR},
        {"   ", CValidateEquation::SYNTAX_ERROR},
        {"A!B", CValidateEquation::SYNTAX_ERROR},
        {"A==B", CValidateEquation::SYNTAX_ERROR},
        {"A<>B", CValidateEquation::SYNTAX_ERROR},
        {"sqrt+A", CValidateEquation::SYNTAX_ERROR}, // a function without its operand
        {"A+sqrt", CValidateEquation::SYNTAX_ERROR},
        {"sqrt()", CValidateEquation::SYNTAX_ERROR},
        {"-sqrt(A)", CValidateEquation::SYNTAX_ERROR}, // the minus takes "sqrt" alone
        {"0-sqrt(A)", CValidateEquation::VALID, "(0-(sqrt(A)))"},
        {"A B", CValidateEquation::UNKNOWN_NAME}, // spaces go: the name AB
        {" A + B ", CValidateEquation::VALID, "(A+B)"},
        {"2+3", CValidateEquation::VALID, "(2+3)"},
        {"A*1.2.3", CValidateEquation::SYNTAX_ERROR}, // not the number 0
        {"sqrt(2)", CValidateEquation::VALID, "(sqrt(2))"},
    };
    for (const ValidationCase& c : cases) {
        // A new object for each row, so no answer can depend on the rows before it.
        CValidateEquation validator;
        expectValidation(validator, c, allowed);
    }
}

TEST_F(EquationTest, RebuiltTextsMakeEveryGroupingExplicit)
{
    const QStringList allowed = names({"a", "b", "c", "d", "e", "x", "濃度"});
    // A binary operator gets one pair around itself and its operands. A function or "~" gets a
    // pair around its operand and another around the whole, so "sqrt(a+b)" has three: for the sum,
    // the operand and the result. Redundant pairs go, and function names take their fixed
    // spelling: "Log10" becomes "log10" and "sum" becomes "SUM".
    const ValidationCase cases[] = {
        {"a+b", 0, "(a+b)"},
        {"sqrt(a+b)", 0, "(sqrt((a+b)))"},
        {"a+b*c", 0, "(a+(b*c))"},
        {"a*b+c", 0, "((a*b)+c)"},
        {"a+b+c", 0, "((a+b)+c)"},
        {"2*sqrt(x)", 0, "(2*(sqrt(x)))"},
        {"sqrt(x)", 0, "(sqrt(x))"},
        {"-x", 0, "(~(x))"},
        {"~x", 0, "(~(x))"},
        {"a+b*(c+d)", 0, "(a+(b*(c+d)))"},
        // Each level groups from the left, also after a parenthesised operand.
        {"a-b*(c+d)-e", 0, "((a-(b*(c+d)))-e)"},
        {"(a-sqrt(x))*b", 0, "((a-(sqrt(x)))*b)"},
        {"a-b-c", 0, "((a-b)-c)"},
        {"a/b/c", 0, "((a/b)/c)"},
        {"a^b^c", 0, "((a^b)^c)"},
        {"a*b^c", 0, "((a*b)^c)"}, // "^" shares the level of "*" and "/"
        {"a-(b-c)", 0, "(a-(b-c))"},
        {"((a+b))", 0, "(a+b)"},
        {"a+b>=c*d", 0, "((a+b)>=(c*d))"},
        {"a<b&c>d|e", 0, "(((a<b)&(c>d))|e)"},
        {"a=b+c", 0, "(a=(b+c))"},
        {"a!=b&c", 0, "(a!=(b&c))"},
        {"(-a+b)*c", 0, "(((~(a))+b)*c)"},
        {"-x^2", 0, "((~(x))^2)"}, // the minus takes the operand right after it
        {"a*~b^c", 0, "((a*(~(b)))^c)"},
        {"2*sqrt(x)+1", 0, "((2*(sqrt(x)))+1)"},
        {"sqrt(sqrt(x))", 0, "(sqrt((sqrt(x))))"},
        {"sqrt(a+b+c)", 0, "(sqrt(((a+b)+c)))"},
        {"Log10(a)*LN(b)-sum(c)", 0, "(((log10(a))*(ln(b)))-(SUM(c)))"},
        {"a - b * 濃度", 0, "(a-(b*濃度))"},
        {"1.5*a", 0, "(1.5*a)"},
    };
    CValidateEquation validator; // one object for all: nothing carries over between validations
    for (const ValidationCase& c : cases)
        expectValidation(validator, c, allowed);
}

TEST_F(EquationTest, NamesAccumulateAcrossValidations)
{
    CValidateEquation validator(QStringLiteral("A+B"));
    EXPECT_EQ(validator.GetStringToParse(), QStringLiteral("A+B"));
    const QStringList allowed = names({"A", "B"});
    QString first, second;
    EXPECT_EQ(validator.ValidateString(QStringLiteral("A+B"), first, allowed), 0);
    EXPECT_EQ(validator.ValidateString(QStringLiteral("A+B"), second, allowed), 0);
    EXPECT_EQ(first, second);
    // Two names from each of two calls: repeated names are added again, not merged.
    EXPECT_EQ(validator.GetAllowedNames().size(), 4);
    // Names of an earlier call stay allowed.
    QString rebuilt;
    EXPECT_EQ(validator.ValidateString(QStringLiteral("A*B"), rebuilt, {}), 0);
    EXPECT_EQ(rebuilt, QStringLiteral("(A*B)"));
}

TEST_F(EquationTest, QueueHoldsOneNodePerToken)
{
    CValidateEquation validator;
    QString rebuilt;
    ASSERT_EQ(validator.ValidateString(QStringLiteral("2.5*sqrt(A)"), rebuilt, names({"A"})), 0);
    // Six typed tokens plus the enclosing pair the validator adds make eight, so the first typed
    // token is at index 1.
    const QList<CExpressionType>& queue = validator.GetExpressionQueue();
    // ( 2.5 * sqrt ( A ) )
    ASSERT_EQ(queue.size(), 8);
    EXPECT_EQ(queue[1].GetOperator(), TOKEN_NUMBER);
    EXPECT_TRUE(queue[1].IsOperand());
    // 2.5 has an exact binary form, so comparing without a tolerance is fine.
    EXPECT_EQ(queue[1].GetOperand(), 2.5);
    EXPECT_EQ(queue[1].GetExpressionString(), QStringLiteral("2.5"));
    EXPECT_EQ(queue[3].GetOperator(), TOKEN_SQRT);
    EXPECT_TRUE(queue[3].IsOperator());
    EXPECT_EQ(queue[5].GetOperator(), TOKEN_NAME);
    EXPECT_EQ(queue[5].GetExpressionString(), QStringLiteral("A"));
}

TEST(EquationTables, ClassificationAndPrecedence)
{
    CValidateEquation v;
    // Plain numbers are used instead of the enumerators, so changing a token's numeric value shows
    // up here too.
    for (int t : {4, 5, 6, 7, 8, 13, 15, 16, 17, 18, 126})
        EXPECT_TRUE(v.IsUnaryOp(TOKEN_VALUE(t))) << t;
    for (int t : {9, 10, 11, 12, 14, 19, 42, 43, 45, 47, 60, 62, 94})
        EXPECT_TRUE(v.IsBinaryOp(TOKEN_VALUE(t))) << t;
    // The thirteen binary tokens above split into these eight and the five below, with no token in
    // both groups.
    for (int t : {9, 10, 11, 12, 14, 19, 60, 62})
        EXPECT_TRUE(v.IsLogicalOperator(TOKEN_VALUE(t)) && !v.IsBinaryOperator(TOKEN_VALUE(t))) << t;
    for (int t : {42, 43, 45, 47, 94})
        EXPECT_TRUE(v.IsBinaryOperator(TOKEN_VALUE(t)) && !v.IsLogicalOperator(TOKEN_VALUE(t))) << t;
    for (int t : {-2, -1, 0, 1, 2, 3, 40, 41})
        EXPECT_FALSE(v.IsUnaryOp(TOKEN_VALUE(t)) || v.IsBinaryOp(TOKEN_VALUE(t))) << t;
    EXPECT_TRUE(v.IsOperand(TOKEN_NAME) && v.IsOperand(TOKEN_NUMBER) && !v.IsOperand(TOKEN_LPAREN));

    // Higher binds tighter. Level 0 is shared by "=" and "!=" and by tokens that are not binary at
    // all, such as TOKEN_SQRT, so the level alone does not tell whether a token is a binary
    // operator.
    const std::pair<TOKEN_VALUE, short> levels[] = {
        {TOKEN_MUL, 4}, {TOKEN_DIV, 4}, {TOKEN_POWER, 4}, {TOKEN_PLUS, 3}, {TOKEN_MINUS, 3},
        {TOKEN_GE, 2},  {TOKEN_LE, 2},  {TOKEN_LT, 2},    {TOKEN_GT, 2},   {TOKEN_AND, 1},
        {TOKEN_OR, 1},  {TOKEN_EQ, 0},  {TOKEN_NE, 0},    {TOKEN_SQRT, 0}, {TOKEN_LPAREN, 0},
    };
    for (const auto& [token, level] : levels)
        EXPECT_EQ(CValidateEquation::GetOrderofPrecedenceLevel(token), level) << token;
    // These helpers count the other way round: BinaryLevel1 holds the tightest operators, level 4
    // in the table above, and BinaryLevel4 those of level 1.
    EXPECT_TRUE(CValidateEquation::IsOrderPrecedenceBinaryLevel1(TOKEN_POWER));
    EXPECT_TRUE(CValidateEquation::IsOrderPrecedenceBinaryLevel2(TOKEN_MINUS));
    EXPECT_TRUE(CValidateEquation::IsOrderPrecedenceBinaryLevel3(TOKEN_LE));
    EXPECT_TRUE(CValidateEquation::IsOrderPrecedenceBinaryLevel4(TOKEN_OR));
    // Equal levels count as greater or equal, in keeping with grouping from the left.
    EXPECT_TRUE(CValidateEquation::IsToken1GreaterOrEqualToken2(TOKEN_MINUS, TOKEN_PLUS));
    EXPECT_FALSE(CValidateEquation::IsToken1GreaterOrEqualToken2(TOKEN_PLUS, TOKEN_MUL));

    const std::pair<TOKEN_VALUE, const char*> texts[] = {
        {TOKEN_UNARY_MINUS, "~"},
        {TOKEN_NE, "!="},
        {TOKEN_OR, "|"},
        {TOKEN_SUM, "SUM"},
        {TOKEN_LPAREN, "("},
        {TOKEN_GE, ">="},
        {TOKEN_LOG10INV, "log10inv"},
        {TOKEN_NAME, ""},
        {TOKEN_NUMBER, ""},
        {TOKEN_END, ""},
    };
    for (const auto& [token, text] : texts) {
        // Tokens without a fixed text must clear the string, not leave the "x" in it.
        QString s = QStringLiteral("x");
        CValidateEquation::GetOperatorTokenString(s, token);
        EXPECT_EQ(s, QString::fromLatin1(text)) << token;
    }
}

TEST_F(EquationTest, DeepNestingNeedsNoRecursion)
{
    // The typed text has 200003 characters. One call per parenthesis could exhaust the stack at
    // this depth.
    const int depth = 100000;
    const QString open(depth, u'('), close(depth, u')');
    CValidateEquation validator;
    QString rebuilt;
    EXPECT_EQ(validator.ValidateString(open + QStringLiteral("a+b") + close, rebuilt, names({"a", "b"})), 0);
    EXPECT_EQ(rebuilt, QStringLiteral("(a+b)"));
    // The names of the call before are still allowed, so the answer is 1 for the missing operator
    // and not 3 for an unknown name.
    EXPECT_EQ(validator.ValidateString(open + QStringLiteral("a") + close, rebuilt, {}), 1);
}

// The rebuilt text must mean what was typed: both evaluate alike for any operand values.
TEST_F(EquationTest, RebuiltTextEvaluatesLikeTheTypedEquation)
{
    const QStringList allowed = names({"a", "b", "c", "d", "e"});
    EquationGenerator generator(20261213);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> operand(-4.0, 4.0);
    CValidateEquation validator;
    int compared = 0;
    for (int i = 0; i < 1500; ++i) {
        const std::string typed = generator.equation();
        QString rebuilt;
        // The generator writes only valid equations, so a rejection is a failure in itself, and
        // the message shows the equation.
        ASSERT_EQ(validator.ValidateString(QString::fromStdString(typed), rebuilt, allowed), 0) << typed;
        const std::string rebuiltText = rebuilt.toStdString();
        // Several sets of operands, because a wrong grouping can agree by chance, above all when a
        // comparison reduces the result to 0 or 1.
        for (int trial = 0; trial < 4; ++trial) {
            std::map<std::string, double> values;
            for (const char* n : {"a", "b", "c", "d", "e"})
                values[n] = operand(rng);
            const auto expected = TestEvaluator(typed, values).evaluate();
            const auto actual = TestEvaluator(rebuiltText, values).evaluate();
            ASSERT_TRUE(expected && actual) << typed << " -> " << rebuiltText;
            ASSERT_TRUE(sameResult(*expected, *actual))
                << typed << " = " << *expected << " but " << rebuiltText << " = " << *actual;
            ++compared;
        }
    }
    // 1500 equations with 4 sets of values each; confirms that the loops really compared
    // something.
    EXPECT_EQ(compared, 6000);
}

// The evaluator above tells a regrouped text from the typed one: the grouping that joins the
// trailing "-e" to the product changes the value.
TEST(EquationEvaluator, SeesAChangeOfMeaning)
{
    const std::map<std::string, double> values = {{"a", 1.0}, {"b", 2.0}, {"c", 3.0}, {"d", 4.0}, {"e", 5.0}};
    const auto typed = TestEvaluator("a-b*(c+d)-e", values).evaluate();
    const auto right = TestEvaluator("((a-(b*(c+d)))-e)", values).evaluate();
    // The wrong grouping gives 1-(14-5) = -8 instead of 1-14-5 = -18.
    const auto moved = TestEvaluator("(a-((b*(c+d))-e))", values).evaluate();
    ASSERT_TRUE(typed && right && moved);
    EXPECT_EQ(*typed, -18.0);
    EXPECT_EQ(*right, -18.0);
    EXPECT_EQ(*moved, -8.0);
    EXPECT_EQ(*TestEvaluator("(~(x))^2", {{"x", 3.0}}).evaluate(), 9.0);
    EXPECT_EQ(*TestEvaluator("-x^2", {{"x", 3.0}}).evaluate(), 9.0);
    // a<c gives 1 and b is 2, so the equality is 0. Grouped from the left it would be (2=1)<3,
    // which is 1.
    EXPECT_EQ(*TestEvaluator("b=a<c", values).evaluate(), 0.0); // b = (a<c)
    EXPECT_FALSE(TestEvaluator("a+", values).evaluate());
}

// Validators on two threads at once: each answers as it would alone.
TEST_F(EquationTest, ValidationsOnTwoThreads)
{
    const QStringList allowed = names({"a", "b", "c", "d", "e", "x"});
    const ValidationCase cases[] = {
        {"a-b*(c+d)-e", 0, "((a-(b*(c+d)))-e)"},
        {"sqrt(a+b)", 0, "(sqrt((a+b)))"},
        {"a", 1},
        {"(-x)*2.5", 0, "((~(x))*2.5)"},
        {"a+b*", 1},
        {"q+a", 3},
        {"(a+b", 2},
        {"2*sqrt(x)", 0, "(2*(sqrt(x)))"},
    };
    // Each thread has its own validator and counter and only reads the shared table and names.
    // Mismatches are counted here and checked after the threads have ended.
    auto run = [&](int offset, int& mismatches) {
        CValidateEquation validator;
        for (int i = 0; i < 4000; ++i) {
            // With eight rows, the start offsets 0 and 3 put the threads on different equations at
            // the same step, and each thread passes through the table 500 times.
            const ValidationCase& c = cases[(i + offset) % std::size(cases)];
            QString rebuilt;
            const int result = validator.ValidateString(QString::fromLatin1(c.equation), rebuilt, allowed);
            if (result != c.result || rebuilt != QString::fromLatin1(c.rebuilt))
                ++mismatches;
        }
    };
    int first = 0, second = 0;
    std::thread t1(run, 0, std::ref(first));
    std::thread t2(run, 3, std::ref(second));
    // Both joins must come before the counters are read, or the reads would race with the threads.
    t1.join();
    t2.join();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
}
