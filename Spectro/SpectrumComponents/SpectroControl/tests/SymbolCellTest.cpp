// The symbol cells: which picture each id gives, where it stands in the cell, the preferred
// width and the check of typed values.
#include "Spectro/SpectrumComponents/SpectroControl/SymbolCell.h"

#include "Common/TevUtil/RecordingMessageService.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace SpectroControl;

namespace {

bool opaque(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) == 255;
}

TEST(SymbolCell, EachIdGivesItsPicture)
{
    struct {
        UINT id;
        bool dataList;
        Symbol symbol;
    } const cases[] = {
        {kPeakSymbolCell, false, Symbol::UpArrow},
        {kValleySymbolCell, false, Symbol::DownArrow},
        {103, false, Symbol::None},
        {kListUpSymbolCell, true, Symbol::UpArrow},
        {kListDownSymbolCell, true, Symbol::DownArrow},
        {kListBlankSymbolCell, true, Symbol::Blank},
        {kPeakSymbolCell, true, Symbol::None},
        {kListUpSymbolCell, false, Symbol::None},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<CBmpBtnStatic> cell = c.dataList
                                                        ? CBmpBtnStatic::ForDataList(nullptr, c.id)
                                                        : std::make_unique<CBmpBtnStatic>(nullptr, c.id);
        EXPECT_EQ(cell->symbol(), c.symbol) << c.id << " " << c.dataList;
        // Room for the picture and 3 pixels; a cell without one adds only the 3.
        EXPECT_EQ(cell->PreferredWidth(50), c.symbol == Symbol::None ? 53 : 50 + kSymbolSide + 3) << c.id;
    }
}

TEST(SymbolCell, ArrowsPointTheirWay)
{
    const QImage up = SymbolImage(Symbol::UpArrow), down = SymbolImage(Symbol::DownArrow);
    ASSERT_EQ(up.size(), QSize(kSymbolSide, kSymbolSide));
    ASSERT_EQ(down.size(), QSize(kSymbolSide, kSymbolSide));
    // The tip is narrow and the base of the head wide: rows near the top of an up arrow are
    // opaque only in the middle.
    EXPECT_TRUE(opaque(up, 7, 2));
    EXPECT_FALSE(opaque(up, 2, 2));
    EXPECT_TRUE(opaque(up, 2, 7));
    EXPECT_TRUE(opaque(down, 7, 11));
    EXPECT_FALSE(opaque(down, 2, 11));
    EXPECT_TRUE(opaque(down, 2, 6));
    EXPECT_TRUE(SymbolImage(Symbol::None).isNull());
}

TEST(SymbolCell, ThePictureStandsWhereTheMarginsPutIt)
{
    struct {
        QRect cell;
        SymbolPlacement placement;
        QRect expected;
    } const cases[] = {
        // h 20: margin 1, side 18
        {QRect(0, 0, 40, 20), SymbolPlacement::Centred, QRect(11, 2, 18, 17)},
        {QRect(0, 0, 40, 20), SymbolPlacement::Left, QRect(3, 1, 18, 18)},
        // h 100: margin 2, side 96
        {QRect(10, 30, 120, 100), SymbolPlacement::Centred, QRect(22, 33, 96, 95)},
        {QRect(10, 30, 120, 100), SymbolPlacement::Left, QRect(16, 32, 96, 96)},
        // h 6: margin at least 1, side 4
        {QRect(0, 0, 6, 6), SymbolPlacement::Centred, QRect(1, 2, 4, 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SymbolRect(c.cell, c.placement), c.expected) << c.cell.height();
}

TEST(SymbolCell, DrawingPutsThePictureInItsRectangle)
{
    struct {
        UINT id;
        bool dataList;
        Symbol symbol;
        SymbolPlacement placement;
    } const cases[] = {
        {kValleySymbolCell, false, Symbol::DownArrow, SymbolPlacement::Centred},
        {kPeakSymbolCell, false, Symbol::UpArrow, SymbolPlacement::Centred},
        {kListBlankSymbolCell, true, Symbol::Blank, SymbolPlacement::Left},
    };
    const QRect cellRect(4, 2, 60, 20);
    for (const auto& c : cases) {
        const std::unique_ptr<CBmpBtnStatic> cell = c.dataList
                                                        ? CBmpBtnStatic::ForDataList(nullptr, c.id)
                                                        : std::make_unique<CBmpBtnStatic>(nullptr, c.id);
        QImage drawn(80, 30, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::white);
        {
            QPainter painter(&drawn);
            TevGrid::CGXStyle style;
            style.SetInterior(QColor(Qt::white));
            cell->Draw(&painter, cellRect, 1, 1, style, nullptr);
        }
        // What the picture looks like on white, drawn alone where the cell must put it.
        const QRect area = SymbolRect(cellRect, c.placement);
        QImage expected(area.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            painter.drawImage(QRect(QPoint(0, 0), area.size()), SymbolImage(c.symbol));
        }
        EXPECT_EQ(drawn.copy(area), expected) << c.id;
        // Nothing of the picture outside its rectangle: one pixel left of it is background.
        EXPECT_EQ(drawn.pixel(area.left() - 1, area.center().y()), QColor(Qt::white).rgb()) << c.id;
    }
}

TEST(SymbolCell, WholeNumbersAbove100AreRefused)
{
    CBmpBtnStatic cell(nullptr, kPeakSymbolCell);
    struct {
        const char* text;
        bool accepted;
    } const cases[] = {{"100", true},  {"101", false}, {"150 nm", false}, {"99.9", true},
                       {"-500", true}, {"abc", true},  {"", true}};
    for (const auto& c : cases) {
        TevUtil::ScopedRecordingMessages messages;
        EXPECT_EQ(bool(cell.ValidateString(QString::fromUtf8(c.text))), c.accepted) << c.text;
        ASSERT_EQ(messages.messages().size(), c.accepted ? 0 : 1) << c.text;
        if (!c.accepted) {
            EXPECT_EQ(messages.messages().front().text, QString::fromLatin1(kValuesAbove100));
        }
    }
}

} // namespace
