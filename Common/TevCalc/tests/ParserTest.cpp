/*
 * Pins down how the parser cuts an equation into tokens, what it remembers of each, and how its
 * text helpers count and classify characters. Token sequences are rows of a table: expectTokens
 * feeds one text to a new parser and compares the answers in order, values included. Tests built
 * on EquationTest start under en-US, where "." is the decimal separator and "," is not; one of
 * them switches to de-DE before its parsers are made. The last test leaves the parser aside and
 * checks the expression node with its copied fields and links.
 */
#include "Common/TevCalc/Parser.h"
#include "EquationTest.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

using namespace TevCalc;
using TevCalcTesting::EquationTest;

namespace {

// One expected token and, for names and numbers, what GetTokenValue answers.
struct Expected {
    TOKEN_VALUE token;
    // Without a value only the token is compared. An empty name is a check of its own:
    // {TOKEN_SQRT, ""} expects that a function leaves no name behind.
    std::variant<std::monostate, const char*, double> value = {};
};

struct TokenCase {
    const char* text;
    std::vector<Expected> tokens; // read in this order; the next call must repeat the last one
};

// A failed ASSERT_EQ leaves only this function, so the later cases of the caller still run; the
// trace names the text that failed.
void expectTokens(const TokenCase& c)
{
    SCOPED_TRACE(c.text);
    CParser parser(QString::fromUtf8(c.text));
    for (size_t i = 0; i < c.tokens.size(); ++i) {
        const Expected& e = c.tokens[i];
        ASSERT_EQ(parser.GetToken(), e.token) << "token " << i;
        EXPECT_EQ(parser.GetCurrentToken(), e.token);
        // get_if answers null unless the variant holds that type, so at most one of the two
        // branches runs, and the type picks the GetTokenValue overload to ask.
        if (const auto* name = std::get_if<const char*>(&e.value)) {
            QString text;
            parser.GetTokenValue(text);
            EXPECT_EQ(text, QString::fromUtf8(*name)) << "token " << i;
        } else if (const auto* number = std::get_if<double>(&e.value)) {
            double value = 0.0;
            parser.GetTokenValue(value);
            EXPECT_DOUBLE_EQ(value, *number) << "token " << i;
        }
    }
    // Ends and format errors stay where they are.
    const TOKEN_VALUE last = c.tokens.back().token;
    // TOKEN_INVALID is not in this list because reading goes on after it: in "a!b" the next token
    // is the name b.
    if (last == TOKEN_END || last == TOKEN_EMPTY || last == TOKEN_FORMAT_ERROR) {
        EXPECT_EQ(parser.GetToken(), last);
    }
}

} // namespace

TEST_F(EquationTest, TokenSequences)
{
    // The rows fix where a word ends. Everything up to the next terminal character is judged as a
    // whole, so "sqrtx" and "12a" are names, with no function or number split off. Function names
    // match in any case ("Sqrt", "KM"). A doubled operator is an error at its second character,
    // after the first has been answered: "2**3" gives 2, "*" and then the error.
    const TokenCase cases[] = {
        {"A+B", {{TOKEN_NAME, "A"}, {TOKEN_PLUS}, {TOKEN_NAME, "B"}, {TOKEN_END}}},
        {"", {{TOKEN_EMPTY}}},
        {"2**3", {{TOKEN_NUMBER, 2.0}, {TOKEN_MUL}, {TOKEN_FORMAT_ERROR}}},
        {"a*-b", {{TOKEN_NAME, "a"}, {TOKEN_MUL}, {TOKEN_FORMAT_ERROR}}},
        {"a+-b", {{TOKEN_NAME, "a"}, {TOKEN_PLUS}, {TOKEN_FORMAT_ERROR}}},
        {"a--b", {{TOKEN_NAME, "a"}, {TOKEN_MINUS}, {TOKEN_FORMAT_ERROR}}},
        {"a<<b", {{TOKEN_NAME, "a"}, {TOKEN_LT}, {TOKEN_FORMAT_ERROR}}},
        {"a==b", {{TOKEN_NAME, "a"}, {TOKEN_EQ}, {TOKEN_FORMAT_ERROR}}},
        {"a!b", {{TOKEN_NAME, "a"}, {TOKEN_INVALID}, {TOKEN_NAME, "b"}, {TOKEN_END}}},
        {"-a", {{TOKEN_MINUS}, {TOKEN_NAME, "a"}, {TOKEN_END}}}, // nothing before: subtraction
        {"Sqrt(x)", {{TOKEN_SQRT, ""}, {TOKEN_LPAREN}, {TOKEN_NAME, "x"}, {TOKEN_RPAREN}, {TOKEN_END}}},
        {"sqrtx", {{TOKEN_NAME, "sqrtx"}, {TOKEN_END}}},
        {"12a", {{TOKEN_NAME, "12a"}, {TOKEN_END}}},
        {"1.5+.25", {{TOKEN_NUMBER, 1.5}, {TOKEN_PLUS}, {TOKEN_NUMBER, 0.25}, {TOKEN_END}}},
        {"1,5", {{TOKEN_NAME, "1,5"}, {TOKEN_END}}}, // not the decimal separator of en-US
        {"1.2.3", {{TOKEN_FORMAT_ERROR}}}, // two decimal separators: no number, not 0
        {"x*1..5", {{TOKEN_NAME, "x"}, {TOKEN_MUL}, {TOKEN_FORMAT_ERROR}}},
        {"2+.", {{TOKEN_NUMBER, 2.0}, {TOKEN_PLUS}, {TOKEN_FORMAT_ERROR}}},
        {"x^2/~z",
         {{TOKEN_NAME, "x"},
          {TOKEN_POWER},
          {TOKEN_NUMBER, 2.0},
          {TOKEN_DIV},
          {TOKEN_UNARY_MINUS},
          {TOKEN_NAME, "z"},
          {TOKEN_END}}},
        {"y~z", {{TOKEN_NAME, "y~z"}, {TOKEN_END}}}, // "~" only starts a token
        {"a>=b|c<=d&e>f<g=h!=i",
         {{TOKEN_NAME, "a"},
          {TOKEN_GE},
          {TOKEN_NAME, "b"},
          {TOKEN_OR},
          {TOKEN_NAME, "c"},
          {TOKEN_LE},
          {TOKEN_NAME, "d"},
          {TOKEN_AND},
          {TOKEN_NAME, "e"},
          {TOKEN_GT},
          {TOKEN_NAME, "f"},
          {TOKEN_LT},
          {TOKEN_NAME, "g"},
          {TOKEN_EQ},
          {TOKEN_NAME, "h"},
          {TOKEN_NE},
          {TOKEN_NAME, "i"},
          {TOKEN_END}}},
        {"LOG10INV(a)*loginv(b)*Log10(c)*ln(d)*KM(e)*inv(f)*abs(g)*trans(h)*sum(i)*濃度",
         {{TOKEN_LOG10INV},     {TOKEN_LPAREN}, {TOKEN_NAME, "a"}, {TOKEN_RPAREN}, {TOKEN_MUL},
          {TOKEN_LOGINV},       {TOKEN_LPAREN}, {TOKEN_NAME, "b"}, {TOKEN_RPAREN}, {TOKEN_MUL},
          {TOKEN_LOG10},        {TOKEN_LPAREN}, {TOKEN_NAME, "c"}, {TOKEN_RPAREN}, {TOKEN_MUL},
          {TOKEN_LN},           {TOKEN_LPAREN}, {TOKEN_NAME, "d"}, {TOKEN_RPAREN}, {TOKEN_MUL},
          {TOKEN_KM},           {TOKEN_LPAREN}, {TOKEN_NAME, "e"}, {TOKEN_RPAREN}, {TOKEN_MUL},
          {TOKEN_INV},          {TOKEN_LPAREN}, {TOKEN_NAME, "f"}, {TOKEN_RPAREN}, {TOKEN_MUL},
          {TOKEN_ABS},          {TOKEN_LPAREN}, {TOKEN_NAME, "g"}, {TOKEN_RPAREN}, {TOKEN_MUL},
          {TOKEN_TRANS},        {TOKEN_LPAREN}, {TOKEN_NAME, "h"}, {TOKEN_RPAREN}, {TOKEN_MUL},
          {TOKEN_SUM},          {TOKEN_LPAREN}, {TOKEN_NAME, "i"}, {TOKEN_RPAREN}, {TOKEN_MUL},
          {TOKEN_NAME, "濃度"}, {TOKEN_END}}},
    };
    for (const TokenCase& c : cases)
        expectTokens(c);
}

TEST_F(EquationTest, UnaryMinusAfterParenthesisWrapsTheOperandThatFollows)
{
    struct Case {
        const char* text;
        const char* rewritten; // the text being parsed once the unary minus has been read
        // Read after the unary minus; the inserted parentheses come back as ordinary tokens.
        std::vector<TOKEN_VALUE> rest;
    };
    const Case cases[] = {
        {"(-5+x)",
         "(-(5)+x)",
         {TOKEN_LPAREN, TOKEN_NUMBER, TOKEN_RPAREN, TOKEN_PLUS, TOKEN_NAME, TOKEN_RPAREN}},
        {"(-12+x)",
         "(-(12)+x)",
         {TOKEN_LPAREN, TOKEN_NUMBER, TOKEN_RPAREN, TOKEN_PLUS, TOKEN_NAME, TOKEN_RPAREN}},
        {"(-(a))", "(-(a))", {TOKEN_LPAREN, TOKEN_NAME, TOKEN_RPAREN, TOKEN_RPAREN}},
        {"(-abc*d)",
         "(-(abc)*d)",
         {TOKEN_LPAREN, TOKEN_NAME, TOKEN_RPAREN, TOKEN_MUL, TOKEN_NAME, TOKEN_RPAREN}},
        // A function name is wrapped alone, which leaves "(-(sqrt)(x))": the validator refuses it.
        {"(-sqrt(x))",
         "(-(sqrt)(x))",
         {TOKEN_LPAREN, TOKEN_SQRT, TOKEN_RPAREN, TOKEN_LPAREN, TOKEN_NAME, TOKEN_RPAREN, TOKEN_RPAREN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CParser parser(QString::fromLatin1(c.text));
        ASSERT_EQ(parser.GetToken(), TOKEN_LPAREN);
        ASSERT_EQ(parser.GetToken(), TOKEN_UNARY_MINUS);
        // The rewriting happens inside the call that reads the minus, so the text has already
        // changed here, before the operand is read. "(-(a))" has its parentheses already and stays
        // as typed.
        EXPECT_EQ(parser.GetStringToParse(), QString::fromLatin1(c.rewritten));
        // Reading on to the end shows that the position still fits the lengthened text: "(-12+x)"
        // grows from 7 to 9 characters.
        for (TOKEN_VALUE t : c.rest)
            EXPECT_EQ(parser.GetToken(), t);
        EXPECT_EQ(parser.GetToken(), TOKEN_END);
    }
    CParser five(QStringLiteral("(-5+x)"));
    // The four calls read "(", the unary minus, the inserted "(" and the number.
    for (int i = 0; i < 4; ++i)
        five.GetToken();
    double value = 0.0;
    five.GetTokenValue(value);
    // The value is 5 and not -5, because the sign was answered as a token of its own.
    EXPECT_EQ(value, 5.0);
    QString typed;
    five.GetNumberString(typed);
    EXPECT_EQ(typed, QStringLiteral("5"));
}

TEST_F(EquationTest, NumbersUseTheUserDecimalSeparator)
{
    // Replaces the en-US of the fixture. Comma and point change roles: "1,5" is now the number
    // 1.5, and "1.5" falls back to a name.
    setUserLocale(QStringLiteral("de-DE"));
    expectTokens({"1,5*x", {{TOKEN_NUMBER, 1.5}, {TOKEN_MUL}, {TOKEN_NAME, "x"}, {TOKEN_END}}});
    expectTokens({"1.5", {{TOKEN_NAME, "1.5"}, {TOKEN_END}}});
    expectTokens({",5", {{TOKEN_NUMBER, 0.5}, {TOKEN_END}}});
    // Two separators are an error rather than a name, as "1.2.3" is under en-US.
    expectTokens({"1,2,3", {{TOKEN_FORMAT_ERROR}}});
}

TEST_F(EquationTest, LogicalOperatorCharacterAndText)
{
    CParser parser(QStringLiteral("a<=b&c"));
    // Passes over the name a, so that the next call meets "<=".
    parser.GetToken();
    ASSERT_EQ(parser.GetToken(), TOKEN_LE);
    QString op;
    parser.GetLogicalOpTokenValue(op);
    EXPECT_EQ(op, QStringLiteral("<="));
    // The character alone does not tell "<=" from "<"; the token and the text do.
    EXPECT_EQ(parser.GetLogicalOpChar(), u'<');
    parser.GetToken();
    ASSERT_EQ(parser.GetToken(), TOKEN_AND);
    // "&" has no second character but sets this field too, beside the general token character read
    // below.
    EXPECT_EQ(parser.GetLogicalOpChar(), u'&');
    QChar c;
    parser.GetTokenValue(c);
    EXPECT_EQ(c, u'&');

    // A copy goes on from where the original was.
    CParser copy = parser;
    // Both read the name c. The copy has its own text and position, so reading from one does not
    // move the other.
    EXPECT_EQ(copy.GetToken(), TOKEN_NAME);
    EXPECT_EQ(parser.GetToken(), TOKEN_NAME);
    EXPECT_EQ(copy.GetPosition(), parser.GetPosition());

    // Init clears the text as well as the position, so the next GetToken answers TOKEN_EMPTY and
    // not the end of the old equation.
    parser.Init();
    EXPECT_TRUE(parser.IsEmpty());
    EXPECT_EQ(parser.GetPosition(), 0);
    EXPECT_EQ(parser.GetCurrentToken(), TOKEN_EMPTY);
    parser.GetLogicalOpTokenValue(op);
    EXPECT_TRUE(op.isEmpty());
    EXPECT_EQ(parser.GetToken(), TOKEN_EMPTY);
}

TEST(ParserText, ImpliedMultiplication)
{
    struct Case {
        const char* text;
        bool implied;
        const char* modified;
    };
    // The whole word before "(" decides: "log10" is a function although it ends in digits, while
    // "xsqrt" only ends like one and counts as an operand. Two groups side by side, "(a)(b)", have
    // no bare operand and are left alone. "a(b)c+(d)2" has three places to fill.
    const Case cases[] = {
        {"2(x)", true, "2*(x)"},
        {"(a)b", true, "(a)*b"},
        {"a(b)c+(d)2", true, "a*(b)*c+(d)*2"},
        {"x1(y)", true, "x1*(y)"},
        {"xsqrt(y)", true, "xsqrt*(y)"},
        {"log10(x)", false, "log10(x)"},
        {"sqrt(x)", false, "sqrt(x)"},
        {"SQRT(x)*Sum(y)", false, "SQRT(x)*Sum(y)"},
        {"a*(b)+(c)/d", false, "a*(b)+(c)/d"},
        {"(a)(b)", false, "(a)(b)"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(CParser::IsImpliedMultiplication(text), c.implied) << c.text;
        // Where nothing is implied, the text must come back unchanged.
        EXPECT_EQ(CParser::ModifyForImpliedMultiplication(text), QString::fromLatin1(c.modified)) << c.text;
    }
}

TEST(ParserText, CountsAndCharacterClasses)
{
    const QString text = QStringLiteral("((a & b) * c + d - e / f < g > h | i ^ j = k");
    EXPECT_EQ(CParser::GetLeftParensCount(text), 2);
    EXPECT_EQ(CParser::GetRightParensCount(text), 1);
    // The text has 21 pieces with one space between neighbours, hence 20.
    EXPECT_EQ(CParser::GetSpaceCharCount(text), 20);
    EXPECT_EQ(CParser::GetBinaryCharCount(text), 8); // "^" and "=" are not counted
    EXPECT_EQ(CParser::GetLeftParensCount(QString()), 0);
    EXPECT_EQ(CParser::GetBinaryCharCount(QString()), 0);

    for (const char* word :
         {"sqrt", "ABS", "Trans", "inv", "loginv", "log10inv", "LOG10", "ln", "km", "~", "sum"})
        EXPECT_TRUE(CParser::IsUnaryCharString(QString::fromLatin1(word))) << word;
    // Only whole names count: "log" is no function although "log10" is. "-" is refused because the
    // unary minus is written "~" here.
    for (const char* word : {"", "sqrtx", "log", "exp", "-"})
        EXPECT_FALSE(CParser::IsUnaryCharString(QString::fromLatin1(word))) << word;

    for (QChar c : QStringLiteral(" !&()*+-/<=>^|"))
        EXPECT_TRUE(CParser::IsTerminalChar(c)) << char(c.unicode());
    EXPECT_TRUE(CParser::IsTerminalChar(QChar()));
    // "~" does not end a word, which is why "y~z" is a single name in TokenSequences.
    for (QChar c : QStringLiteral("~,.a1_"))
        EXPECT_FALSE(CParser::IsTerminalChar(c)) << char(c.unicode());
}

TEST(ParserText, FormatErrorIsADoubledTokenCharacter)
{
    CParser parser(QStringLiteral("a**b"));
    EXPECT_EQ(parser.CheckForFormatError(), 0); // nothing read yet
    parser.GetToken();
    EXPECT_EQ(parser.CheckForFormatError(), 0); // a name sets no token character
    EXPECT_EQ(parser.GetToken(), TOKEN_MUL);
    EXPECT_EQ(parser.GetToken(), TOKEN_FORMAT_ERROR);
    EXPECT_EQ(parser.CheckForFormatError(), 1);
    // The name a stands at 0 and the first "*" at 1, so 2 means that the failed call consumed
    // nothing.
    EXPECT_EQ(parser.GetPosition(), 2); // still on the second "*"
    EXPECT_EQ(parser.GetToken(), TOKEN_FORMAT_ERROR);
    EXPECT_EQ(parser.GetPosition(), 2);
}

TEST(ExpressionNode, FieldsCopiesAndLinks)
{
    CExpressionType empty;
    EXPECT_EQ(empty.GetExpressionType(), EXPRESSION_NONE);
    EXPECT_EQ(empty.GetOperator(), TOKEN_EMPTY);
    EXPECT_EQ(empty.GetOperand(), 0.0);
    EXPECT_TRUE(empty.GetExpressionString().isEmpty());
    EXPECT_EQ(empty.GetPrevExpressionNode(), nullptr);
    EXPECT_EQ(empty.GetNextExpressionNode(), nullptr);
    // The empty node answers no to both questions, so a node that is not an operand need not be an
    // operator.
    EXPECT_FALSE(empty.IsOperator());
    EXPECT_FALSE(empty.IsOperand());

    CExpressionType number(EXPRESSION_OPERAND, QStringLiteral("2.5"), TOKEN_NUMBER);
    number.SetOperand(2.5);
    CExpressionType plus(EXPRESSION_OPERATOR, QStringLiteral("+"), TOKEN_PLUS);
    // The links are plain addresses of two locals, which live to the end of the test and so
    // outlast their use through the copies below.
    number.SetNextExpressionNode(&plus);
    plus.SetPrevExpressionNode(&number);
    EXPECT_TRUE(number.IsOperand());
    EXPECT_TRUE(plus.IsOperator());

    CExpressionType copy(number);
    EXPECT_EQ(copy.GetOperator(), TOKEN_NUMBER);
    EXPECT_EQ(copy.GetOperand(), 2.5);
    EXPECT_EQ(copy.GetExpressionString(), QStringLiteral("2.5"));
    EXPECT_EQ(copy.GetNextExpressionNode(), &plus); // links are copied, not owned
    CExpressionType assigned(EXPRESSION_OPERATOR);
    assigned = plus;
    QString text;
    assigned.GetExpressionString(text);
    EXPECT_EQ(text, QStringLiteral("+"));
    // Assignment takes the links along with the text: plus pointed back to number, and now
    // assigned does too.
    EXPECT_EQ(assigned.GetPrevExpressionNode(), &number);
}
