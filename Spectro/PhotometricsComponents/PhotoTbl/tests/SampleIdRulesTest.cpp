// The rules for typed sample IDs and sample numbers.
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdRules.h"

#include "Testing/TestEnvironment.h"

using namespace PhotoTbl;

namespace SampleIdRulesTesting {

class SampleIdRulesTest : public Testing::TempEnvTest {};

// A sample number is a whole number from 1 to 32767, the largest short. An empty text and a null
// pointer both pass, as no number given.
TEST_F(SampleIdRulesTest, SampleNumbers)
{
    struct Case {
        const char* text;
        BOOL valid;
    };
    const Case cases[] = {{"", TRUE},       {"1", TRUE},    {"32767", TRUE}, {"0", FALSE},
                          {"32768", FALSE}, {"2.5", FALSE}, {"-3", FALSE},   {"abc", FALSE}};
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(IsValidSampleNumber(&text), c.valid) << c.text;
    }
    EXPECT_TRUE(IsValidSampleNumber(nullptr));
}

TEST_F(SampleIdRulesTest, SampleIdTexts)
{
    struct Case {
        QString text;
        bool autoFill;
        int answer;
    };
    // Fifty characters are the limit, and a text of blanks alone counts as empty. A bare 40000 is
    // over 32767 and is refused in either mode, but the number behind the underscore in S_40000
    // counts only with automatic filling.
    const Case cases[] = {
        {QString(51, QLatin1Char('a')), false, sampleIdTooLong},
        {QString(50, QLatin1Char('a')), false, sampleIdValid},
        {QStringLiteral("   "), false, sampleIdEmpty},
        {QString(), false, sampleIdEmpty},
        {QStringLiteral("a-b"), false, sampleIdHasSeparator},
        {QStringLiteral("40000"), false, sampleIdNumberTooLarge},
        {QStringLiteral("120"), false, sampleIdValid},
        {QStringLiteral("S_40000"), true, sampleIdNumberTooLarge},
        {QStringLiteral("S_40000"), false, sampleIdValid},
        {QStringLiteral("S_12"), true, sampleIdValid},
        {QStringLiteral("Sample 7"), false, sampleIdValid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckSampleIdText(c.text, c.autoFill), c.answer) << c.text.toStdString();
}

TEST_F(SampleIdRulesTest, EachAnswerTakesItsMessage)
{
    // Five different numbers, so that the result tells which message was chosen.
    const SampleIdMessages messages{11, 12, 13, 14, 15};
    struct Case {
        const char* text;
        bool autoFill;
        UINT message;
    };
    // "40000" and "S_40000" get the same answer from the check but different messages, 14 and 13.
    // That is why SampleIdMessage needs the text as well as the answer.
    const Case cases[] = {{"a-b", false, 11},  {" ", false, 12},     {"S_40000", true, 13},
                          {"40000", true, 14}, {"40000", false, 14}, {"S_12", true, 0}};
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(SampleIdMessage(messages, CheckSampleIdText(text, c.autoFill), c.autoFill, text), c.message)
            << c.text;
    }
    EXPECT_EQ(SampleIdMessage(messages, sampleIdTooLong, false, QString()), 15u);
}

TEST_F(SampleIdRulesTest, AutomaticFormOfAnId)
{
    // A plain stem gets "_1", a number behind the underscore loses its leading zeros, and a bare
    // number or a text such as "S_x" stays. The "%" cases would come out changed if the ID were
    // used as a QString::arg pattern.
    const char* cases[][2] = {{"S", "S_1"},   {"S_007", "S_7"}, {"Std_12", "Std_12"}, {"42", "42"},
                              {"S_x", "S_x"}, {"A%2", "A%2_1"}, {"A%1_3", "A%1_3"}};
    for (const auto& c : cases)
        EXPECT_EQ(AutoFillForm(QString::fromLatin1(c[0])), QString::fromLatin1(c[1])) << c[0];
}

} // namespace SampleIdRulesTesting
