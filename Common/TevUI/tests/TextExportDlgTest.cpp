/*
 * Exercises the page where a user picks the delimiter and text qualifier for a text export. A
 * character given to the page becomes a choice number, the choice checks a radio button, and
 * reading back turns the choice into a character again. Conversion works on a bare page, but tests
 * that touch controls call InitPage first, or put the page in a sheet and show that. Edits in the
 * box reach the getters only through UpdateData(TRUE), which can refuse them with a message.
 */
#include "Common/TevUI/TextExportDlg.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace TevUITest;

namespace {

// An id that is missing or belongs to another kind of control counts as not checked.
bool checked(QWidget* page, UINT id)
{
    auto* radio = qobject_cast<QRadioButton*>(TevUtil::FindControl(page, int(id)));
    return radio && radio->isChecked();
}

TEST(TextExportPage, SetAndGetTheTwoCharacters)
{
    // The choice is the character's position in the matching list: tab 0, comma 1, space 2,
    // semicolon 3, and 4 for other delimiters. Qualifiers go double quote 0, single quote 1, none
    // 2. An unlisted delimiter such as '|' survives the round trip, but an unlisted qualifier such
    // as 'x' falls to none and comes back as 0.
    const struct {
        char delimiter, qualifier;
        int delimiterChoice, qualifierChoice;
        char delimiterBack, qualifierBack;
    } cases[] = {
        {'\t', '"', 0, 0, '\t', '"'}, {',', '\'', 1, 1, ',', '\''}, {' ', '"', 2, 0, ' ', '"'},
        {';', 0, 3, 2, ';', 0},       {'|', 'x', 4, 2, '|', 0},     {'#', '\'', 4, 1, '#', '\''},
    };
    for (const auto& c : cases) {
        CTextExportDlg page(c.delimiter, c.qualifier);
        EXPECT_EQ(page.delimiterChoice(), c.delimiterChoice) << c.delimiter;
        EXPECT_EQ(page.qualifierChoice(), c.qualifierChoice) << c.qualifier;
        EXPECT_EQ(page.GetDelimiter(), c.delimiterBack) << c.delimiter;
        EXPECT_EQ(page.GetTextQualifier(), c.qualifierBack) << c.qualifier;
    }
    CTextExportDlg defaults;
    EXPECT_EQ(defaults.GetDelimiter(), '\t');
    EXPECT_EQ(defaults.GetTextQualifier(), '"');
    EXPECT_EQ(CTextExportDlg::s_csDelimiters, QStringLiteral("\t, ;"));
    EXPECT_EQ(CTextExportDlg::s_csQualifiers, QStringLiteral("\"'"));
}

TEST(TextExportPage, OpensWithTheChoicesCheckedAndGivesHelpIds)
{
    CTextExportDlg page(',', '\'');
    ASSERT_TRUE(page.InitPage());
    // Button ids follow the choices: delimiters start at 14000, so comma is 14000 + 1, and
    // qualifiers start at 14005, so the single quote is 14005 + 1.
    EXPECT_TRUE(checked(&page, 14001));
    EXPECT_TRUE(checked(&page, 14006));
    EXPECT_FALSE(checked(&page, 14000));
    // The edit box is enabled only while the other delimiter, choice 4, is checked.
    EXPECT_FALSE(page.otherEdit()->isEnabled());
    for (UINT i = 0; i < 8; ++i)
        EXPECT_EQ(TevUI::GetWindowContextHelpId(TevUtil::FindControl(&page, int(14000 + i))), 4000 + i);
    EXPECT_EQ(TevUI::GetWindowContextHelpId(page.otherEdit()), 0u);
}

TEST(TextExportPage, OtherDelimiterInTheEditBox)
{
    CTextExportDlg page('|', 0);
    ASSERT_TRUE(page.InitPage());
    EXPECT_TRUE(checked(&page, 14004));
    EXPECT_TRUE(checked(&page, 14007));
    EXPECT_TRUE(page.otherEdit()->isEnabled());
    EXPECT_EQ(page.otherEdit()->text(), QStringLiteral("|"));
    EXPECT_EQ(page.GetDelimiter(), '|');

    // Choosing tab disables the box; choosing other again enables it.
    qobject_cast<QRadioButton*>(TevUtil::FindControl(&page, 14000))->click();
    EXPECT_FALSE(page.otherEdit()->isEnabled());
    qobject_cast<QRadioButton*>(TevUtil::FindControl(&page, 14004))->click();
    EXPECT_TRUE(page.otherEdit()->isEnabled());

    // Left empty, the other choice gives a space.
    page.otherEdit()->clear();
    // Copies the controls into the page's data. The choice stays 4 although the resulting space
    // also has a choice of its own, 2.
    ASSERT_TRUE(page.UpdateData(TRUE));
    EXPECT_EQ(page.delimiterChoice(), 4);
    EXPECT_EQ(page.GetDelimiter(), ' ');

    // The qualifier none gives 0.
    page.SetTextQualifier(0);
    EXPECT_EQ(page.GetTextQualifier(), 0);
}

TEST(TextExportPage, EditTakesOneCharacterAndTheExchangeRefusesMore)
{
    // Must be in place before the exchange fails, so that the message is recorded and can be
    // counted.
    TevUtil::ScopedRecordingMessages messages;
    CTextExportDlg page(';', '"');
    ASSERT_TRUE(page.InitPage());
    // The box holds one character at most, so QLineEdit cuts the text to its first.
    page.otherEdit()->setText(QStringLiteral("ab"));
    EXPECT_EQ(page.otherEdit()->text(), QStringLiteral("a"));

    page.otherEdit()->setMaxLength(10); // as if pasted past the limit
    page.otherEdit()->setText(QStringLiteral("ab"));
    EXPECT_FALSE(page.UpdateData(TRUE));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.ids(), QList<UINT>{TevUI::IDS_TEVUI_MAX_CHARS});
    // The message names the limit, which is 1.
    EXPECT_TRUE(messages.messages()[0].text.contains(u'1'));
}

TEST(TextExportPage, InASheet)
{
    TevUtil::ScopedRecordingMessages messages;
    CTextExportDlg page('|', '\'');
    CCSHelpPSheet sheet(QStringLiteral("Save as text"));
    sheet.AddPage(&page);
    sheet.show();
    processEvents();
    EXPECT_EQ(sheet.GetActivePage(), &page);
    saveShot(&sheet, QStringLiteral("text-export-page"));
    // OK runs the exchange for the page; '|' is a single character, so it passes without a message
    // and the sheet closes.
    EXPECT_TRUE(sheet.PressButton(PSBTN_OK));
    EXPECT_EQ(sheet.result(), IDOK);
    EXPECT_EQ(page.GetDelimiter(), '|');
    EXPECT_TRUE(messages.messages().isEmpty());
    // The page is a local object, so it is taken out of the sheet before either is destroyed.
    sheet.RemovePage(&page);
}

} // namespace
