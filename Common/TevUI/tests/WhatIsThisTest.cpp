/*
 * Exercises a small help popup in two parts. The static layout function is checked alone: it
 * breaks text into lines by counting columns, and reports the line count and whether wide
 * characters occurred. The window tests then create the popup, compare its size with font metrics
 * and that line count, and check that a key or click makes it delete itself.
 */
#include "Common/TevUI/WhatIsThis.h"
#include "TestSupport.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace TevUITest;
using Layout = CTEVWhatIsThisWnd::Layout;

namespace {

// Splits only at the breaks the layout inserts, CR and LF together. A lone line feed from the
// source text stays inside its entry, so "one\ntwo" is one entry here though the layout counts two
// lines.
QStringList linesOf(const QString& laidOut)
{
    return laidOut.split(QStringLiteral("\r\n"));
}

TEST(WhatIsThisLayout, WrapsAfterThirtyNineColumns)
{
    // The third case breaks early because "etaa" would end in column 40, so the space in column 36
    // becomes the break. In the hyphen case the hyphen stands in column 39 and the word runs on,
    // so it moves down and leaves 38 characters. The ampersand case gives 40 characters but only
    // 39 columns.
    const struct {
        const char* name;
        QString text;
        QStringList lines;
        int count;
    } cases[] = {
        {"short", "Short text", {"Short text"}, 1},
        {"space at the wrap point becomes the break",
         QString(39, u'a') + " next",
         {QString(39, u'a'), "next"},
         2},
        {"last space before the wrap point",
         "alpha beta gamma delta epsilon zeta etaa theta",
         {"alpha beta gamma delta epsilon zeta", "etaa theta"},
         2},
        {"hyphen begins the new line with the rest of the word",
         QString(30, u'x') + " " + "abcdefg-hijklmnop",
         {QString(30, u'x') + " abcdefg", "-hijklmnop"},
         2},
        {"ampersand is doubled and counts one column",
         QString(37, u'a') + "&b",
         {QString(37, u'a') + "&&b"},
         1},
        {"text ending with a line feed has no extra line", "one\ntwo\n", {"one\ntwo\n"}, 2},
        {"line feeds count", "one\ntwo", {"one\ntwo"}, 2},
    };
    for (const auto& c : cases) {
        const Layout layout = CTEVWhatIsThisWnd::LayoutText(c.text);
        EXPECT_EQ(linesOf(layout.text), c.lines) << c.name;
        EXPECT_EQ(layout.lines, c.count) << c.name;
        EXPECT_FALSE(layout.doubleByte) << c.name;
    }
}

TEST(WhatIsThisLayout, LongWordWithoutBreaksIsSplitAndEnds)
{
    const QString text(100, u'w');
    const Layout layout = CTEVWhatIsThisWnd::LayoutText(text);
    // 100 characters without a break give 39 + 39 + 22.
    EXPECT_EQ(linesOf(layout.text), (QStringList{QString(39, u'w'), QString(39, u'w'), QString(22, u'w')}));
    EXPECT_EQ(layout.lines, 3);
}

TEST(WhatIsThisLayout, KeptBreakCharacterAtALineStartStillAdvances)
{
    // The hyphen moves to the start of the second line; that line then has no other break
    // character and must still be split.
    const QString text = QString(35, u'a') + "-" + QString(100, u'b');
    const Layout layout = CTEVWhatIsThisWnd::LayoutText(text);
    const QStringList lines = linesOf(layout.text);
    // The hyphen and 100 letters that follow the first line fill at least three more lines, 101
    // columns at 39 each. The assertion also guards the indexing below.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], QString(35, u'a'));
    EXPECT_TRUE(lines[1].startsWith(u'-'));
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 39) << qPrintable(line);
    // Joining restores the text because no break here falls on a space, which would have been
    // dropped.
    EXPECT_EQ(lines.join(QString()), text); // nothing lost, nothing repeated
}

TEST(WhatIsThisLayout, WideCharactersCountTwoColumns)
{
    const QString text = QString(25, QChar(0x6587)); // 50 columns
    const Layout layout = CTEVWhatIsThisWnd::LayoutText(text);
    EXPECT_TRUE(layout.doubleByte);
    // Nineteen wide characters fill 38 columns. The twentieth starts in column 39 and is still
    // kept, so the first line reaches 40 columns and 5 characters remain.
    EXPECT_EQ(linesOf(layout.text), (QStringList{QString(20, QChar(0x6587)), QString(5, QChar(0x6587))}));
}

TEST(WhatIsThisWindow, SizesItselfAndGoesAwayWhenDismissed)
{
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    // The popup deletes itself, so the test holds a QPointer, which turns null when that happens.
    QPointer<CTEVWhatIsThisWnd> popup =
        new CTEVWhatIsThisWnd(&parent, QStringLiteral("Absorbance at the chosen wavelength & its unit, "
                                                      "measured against the reference cell."));
    ASSERT_TRUE(popup->Create(QPoint(40, 40)));
    const QFontMetrics fm(parent.font());
    const int h = fm.height() + fm.descent() + fm.leading() + 3;
    EXPECT_EQ(popup->width(), 38 * (fm.averageCharWidth() + 1));
    // The text wraps to three lines, after "&" and after "against the"; the height allows one line
    // more and a half.
    EXPECT_EQ(popup->height(), h * (1 + 3) + h / 2);
    EXPECT_EQ(popup->pos(), QPoint(40, 40));
    saveShot(popup, QStringLiteral("whatsthis"));

    key(popup, Qt::Key_Escape);
    // The helper also delivers deferred deletes, so the popup is gone by the next check.
    processEvents();
    EXPECT_TRUE(popup.isNull());

    QPointer<CTEVWhatIsThisWnd> clicked = new CTEVWhatIsThisWnd(&parent, QStringLiteral("Text"));
    ASSERT_TRUE(clicked->Create(QPoint(10, 10)));
    click(clicked, QPoint(5, 5));
    processEvents();
    EXPECT_TRUE(clicked.isNull());

    // Without a parent there is no font to lay the text out with.
    auto* orphan = new CTEVWhatIsThisWnd;
    orphan->SetText(QStringLiteral("x"));
    EXPECT_EQ(orphan->GetText(), QStringLiteral("x"));
    EXPECT_FALSE(orphan->Create(QPoint(0, 0)));
    EXPECT_TRUE(orphan->laidOutText().isEmpty());
    // This window was never created and so cannot be dismissed; the test has to delete it.
    delete orphan;
}

} // namespace
