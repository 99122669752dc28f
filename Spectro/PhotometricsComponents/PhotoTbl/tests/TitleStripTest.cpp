// The caption strip the table controls share: its text, its height and its report slice.
#include "Spectro/PhotometricsComponents/PhotoTbl/TitleStrip.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

using PhotoTbl::CTitleStrip;

// Covers the caption strip's three jobs: building the caption text, laying out its rectangle and
// drawing a slice for a report. The report test draws into an image and then looks for dark
// pixels.
TEST(TitleStripTest, CaptionCarriesTheActiveMarkOnlyWhileActive)
{
    EXPECT_EQ(CTitleStrip::CaptionText("Standards", "- ( Active )", true), "Standards - ( Active )");
    EXPECT_EQ(CTitleStrip::CaptionText("Standards", "- ( Active )", false), "Standards ");
}

TEST(TitleStripTest, LayoutTakesTheClientWidthAndALineAndAQuarter)
{
    CTitleStrip strip;
    // The line height of 16 gives 16 + 16 / 4 = 20; the client height of 90 plays no part.
    strip.Layout(QRect(3, 5, 200, 90), 16);
    EXPECT_EQ(strip.Rect(), QRect(3, 5, 200, 20));
}

TEST(TitleStripTest, ReportSliceIsOneLineOrALineAndAQuarter)
{
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QFont font(QStringLiteral("Sans"));
    font.setPointSize(20);
    // Measured against the image, so that the font's height matches the device it is drawn on.
    const int line = QFontMetrics(font, &image).height();
    // Below 4, a quarter line would round to 0 and both cases would expect the same height.
    ASSERT_GE(line, 4);
    struct Case {
        CTitleStrip::ReportSlice slice;
        int height;
    };
    for (const Case& c : {Case{CTitleStrip::ReportSlice::Line, line},
                          Case{CTitleStrip::ReportSlice::LineAndQuarter, line + line / 4}}) {
        QPainter painter(&image);
        EXPECT_EQ(CTitleStrip(c.slice).DrawForReport(painter, image.rect(), "Caption", font), c.height);
    }
    // The caption was drawn in black into the slice.
    bool dark = false;
    for (int y = 0; y < line && !dark; ++y)
        for (int x = 0; x < image.width() && !dark; ++x)
            dark = qGray(image.pixel(x, y)) < 64;
    EXPECT_TRUE(dark);
}
