// What the tables' property pages share: variants read as numbers and texts, the number an ID
// starts with, and page texts from the language library before the built-in ones.
#include "Spectro/PhotometricsComponents/PhotoTbl/PageValues.h"

#include <gtest/gtest.h>

#include <QLineEdit>

using namespace PhotoTbl;
using Platform::Com::Variant;

namespace PageValuesTesting {

// An empty variant is no error: it reads as 0.0 and as an empty text.
TEST(PageValues, VariantsAsNumbersAndTexts)
{
    EXPECT_EQ(VariantNumber(Variant::fromLong(12)), 12.0);
    EXPECT_EQ(VariantNumber(Variant()), 0.0);
    EXPECT_EQ(VariantText(Variant::fromLong(7)), QStringLiteral("7"));
    EXPECT_EQ(VariantText(Variant()), QString());
}

// The digits are read as decimal up to the first other character, so "0042" gives 42 and "7_3"
// gives 7. At most nine digits count: "1234567890" gives 123456789, and nine digits always fit a
// 32-bit long, which ten may not.
TEST(PageValues, LeadingNumberOfAText)
{
    const std::pair<const char*, long> cases[] = {{"12abc", 12}, {"abc", 0}, {"", 0},
                                                  {"0042", 42},  {"7_3", 7}, {"1234567890", 123456789}};
    for (const auto& [text, number] : cases)
        EXPECT_EQ(LeadingNumber(QString::fromLatin1(text)), number) << text;
}

// Switching the tab stop off takes away focus by mouse as well, and switching it on gives back
// both.
TEST(PageValues, TabStops)
{
    QLineEdit edit;
    SetTabStop(&edit, false);
    EXPECT_EQ(edit.focusPolicy(), Qt::NoFocus);
    SetTabStop(&edit, true);
    EXPECT_EQ(edit.focusPolicy(), Qt::StrongFocus);
}

// The fallback works text by text: the language library has only text 1, so text 2 comes from the
// built-in ones. The language module may be null, and an ID found in neither gives an empty text.
TEST(PageValues, TheLanguageLibraryComesBeforeTheBuiltInTexts)
{
    const OrvexaStringEntry builtInTexts[] = {{1, "General"}, {2, "Columns"}};
    const OrvexaStringEntry languageTexts[] = {{1, "Allgemein"}};
    const Platform::Resources::ResourceModule builtIn(QStringLiteral("BuiltIn"), builtInTexts);
    const Platform::Resources::ResourceModule language(QStringLiteral("Language"), languageTexts);
    EXPECT_EQ(PageString(&language, &builtIn, 1), QStringLiteral("Allgemein"));
    EXPECT_EQ(PageString(&language, &builtIn, 2), QStringLiteral("Columns"));
    EXPECT_EQ(PageString(nullptr, &builtIn, 1), QStringLiteral("General"));
    EXPECT_EQ(PageString(nullptr, &builtIn, 3), QString());
}

} // namespace PageValuesTesting
