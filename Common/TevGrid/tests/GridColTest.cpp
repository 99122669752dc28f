/*
 * Checks the text form of grid columns and the bit mask of visible ones. A column becomes a
 * delimiter-led record of id, width, visibility and title, and a list joins such records behind a
 * second delimiter. Columns are written, parsed back and compared, so a change to either direction
 * has to keep the other in step.
 */
#include "Common/TevGrid/GridCol.h"

#include <gtest/gtest.h>

using namespace TevGrid;

TEST(GridColTest, ColumnTextHasIdWidthVisibilityAndTitleAndParsesBack)
{
    const CGridCol conc(4, "Conc.", 80, true);
    const CGridColString text(conc, ';');
    EXPECT_EQ(text.GetString(), QStringLiteral(";0x4;80;+;Conc."));

    // The parser is not told the delimiter; it takes the first character of the text.
    const CGridColString parsed(";0x4;80;+;Conc.");
    EXPECT_EQ(parsed.Col().m_id, 4u);
    EXPECT_EQ(parsed.Col().m_width, 80);
    EXPECT_TRUE(parsed.Col().m_visible);
    EXPECT_EQ(parsed.Col().m_title, QStringLiteral("Conc."));
    EXPECT_EQ(parsed.Delimiter(), ';');
    EXPECT_EQ(CGridColString(CGridCol(0x20, "Hidden", 0, false), ',').GetString(),
              QStringLiteral(",0x20,0,-,Hidden"));
}

TEST(GridColTest, ParsingReadsNumbersWithAutomaticBaseAndVisibilityByFirstCharacter)
{
    // Numbers follow C prefixes, so 010 is octal 8 and 0x10 is 16. Visibility goes by one
    // character: plus or nothing shows the column, something else such as x hides it. Fields left
    // out become 0 or empty.
    struct Case {
        const char* spec;
        UINT id;
        int width;
        bool visible;
        const char* title;
    } const cases[] = {
        {",0x0001,60,,File", 1, 60, true, "File"}, // an empty visibility is visible
        {",010,-5,-,Octal", 8, -5, false, "Octal"},
        {",12,0x10,+x,Dec", 12, 16, true, "Dec"},
        {",3,7,x", 3, 7, false, ""},
        {",", 0, 0, true, ""},
    };
    for (const Case& c : cases) {
        CGridCol col;
        col = c.spec;
        EXPECT_EQ(col.m_id, c.id) << c.spec;
        EXPECT_EQ(col.m_width, c.width) << c.spec;
        EXPECT_EQ(col.m_visible, c.visible) << c.spec;
        EXPECT_EQ(col.m_title, QString::fromLatin1(c.title)) << c.spec;
    }
    CGridCol null(5, "x", 3, true);
    // A null text also resets the earlier values but leaves the column hidden, unlike a lone
    // delimiter, which gives a visible one.
    null = static_cast<const char*>(nullptr);
    EXPECT_EQ(null.m_id, 0u);
    EXPECT_FALSE(null.m_visible);
}

TEST(GridColTest, ListsRoundTripAndResizeTheVector)
{
    // Starts with more entries than the list has, to show that the vector shrinks to fit.
    std::vector<CGridCol> cols(5);
    BuildColumns(cols, QStringLiteral("|,0x0001,60,,File|,0x0002,75,-,[S]"));
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(cols[1].m_title, QStringLiteral("[S]"));
    EXPECT_FALSE(cols[1].m_visible);

    const std::vector<CGridCol> original{
        {0, "", 30, true}, {1, "File", 60, true}, {2, "Conc, mg/l", 75, false}, {4, "Note", 0, true}};
    QString list;
    // The title with a comma survives because fields are split by semicolons here. BuildColumns
    // gets no delimiters and reads both from the start of the list.
    BuildGridString(original, list, '|', ';');
    EXPECT_EQ(list, QStringLiteral("|;0x0;30;+;|;0x1;60;+;File|;0x2;75;-;Conc, mg/l|;0x4;0;+;Note"));
    std::vector<CGridCol> back;
    BuildColumns(back, list);
    ASSERT_EQ(back.size(), original.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].m_id, original[i].m_id);
        EXPECT_EQ(back[i].m_width, original[i].m_width);
        EXPECT_EQ(back[i].m_visible, original[i].m_visible);
        EXPECT_EQ(back[i].m_title, original[i].m_title);
    }
}

TEST(GridColTest, MasksCoverVisibleColumnsWithIdsOnly)
{
    std::vector<CGridCol> cols{{0, "", 30, true}, {1, "A", 0, false}, {2, "B", 0, true}, {4, "C", 0, true}};
    // The ids serve as bits: B and C are visible, so 2 and 4 make 6. Id 0 has no bit and cannot
    // appear in the mask.
    EXPECT_EQ(GetColumnMask(cols), 6u);
    SetColumnMask(cols, 0);
    EXPECT_TRUE(cols[0].m_visible); // id 0 keeps its visibility
    EXPECT_EQ(GetColumnMask(cols), 0u);
    // 5 is 1 and 4, so A and C are shown and B is hidden.
    SetColumnMask(cols, 5);
    EXPECT_TRUE(cols[1].m_visible);
    EXPECT_FALSE(cols[2].m_visible);
    EXPECT_TRUE(cols[3].m_visible);

    // The mask survives the text form.
    QString list;
    BuildGridString(cols, list, '|', ',');
    std::vector<CGridCol> back;
    BuildColumns(back, list);
    EXPECT_EQ(GetColumnMask(back), 5u);
}
