// Twips to and from device pixels, inches, millimetres and the page-setup units.
#include "Report/ReportMaker/MapMode.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace MapModeTesting {

using ReportMaker::CMapMode;
using ReportMaker::kLogPixelsX;
using ReportMaker::kLogPixelsY;

// An image whose logical density is dpi on both axes.
QImage deviceAt(int dpiX, int dpiY)
{
    // The pixels are left uninitialised, since the tests use the image only for its density.
    QImage image(4, 4, QImage::Format_RGB32);
    // Qt keeps whole dots per metre, so 300 dpi is stored as 11811, which is 299.9994 dpi; the 300
    // expected below holds only if the density is rounded on the way back, not truncated.
    image.setDotsPerMeterX(qRound(dpiX / 0.0254));
    image.setDotsPerMeterY(qRound(dpiY / 0.0254));
    return image;
}

// The table pins a different rounding for each conversion. Twips to whole pixels adds a half and
// then cuts toward zero: 1440 twips at 96 dpi give 96.5, so 96, but -1440 give -95.5, so -95. The
// double overload keeps that half (15 twips give 1.5), and the exact one leaves it out (1.0).
TEST(MapModeTest, EveryConversionRoundsAsItsTableSays)
{
    // The unequal densities of uneven expose a mixed-up axis, as 1440 twips give 96 across but 600
    // down. At 600 dpi, 20,000,000 twips make a product of 12,000,000,000, which no 32-bit integer
    // holds.
    const CMapMode screen(96, 96), uneven(96, 600), printer(600, 600);
    const QImage device = deviceAt(300, 600);
    const struct {
        const char* what;
        // Integer results widen to double without loss, so one table serves both kinds of
        // conversion. The lambdas that capture do so by reference and must run while the locals
        // above are alive.
        std::function<double()> convert;
        double expected;
    } cases[] = {
        {"1440 twips at 96 dpi", [&] { return screen.TwipsToPixels(1440, kLogPixelsX); }, 96},
        {"1 twip at 96 dpi", [&] { return screen.TwipsToPixels(1, kLogPixelsX); }, 0},
        {"-1440 twips at 96 dpi", [&] { return screen.TwipsToPixels(-1440, kLogPixelsX); }, -95},
        {"axis 88 is horizontal", [&] { return uneven.TwipsToPixels(1440, kLogPixelsX); }, 96},
        {"axis 90 is vertical", [&] { return uneven.TwipsToPixels(1440, kLogPixelsY); }, 600},
        {"any other axis is vertical", [&] { return uneven.TwipsToPixels(1440, 0); }, 600},
        {"20,000,000 twips at 600 dpi", [&] { return printer.TwipsToPixels(20'000'000, kLogPixelsY); },
         8'333'333},
        {"twips to pixels as double", [&] { return screen.TwipsToPixels(15.0, kLogPixelsX); }, 1.5},
        {"twips to pixels exact", [&] { return screen.TwipsToPixelsExact(15.0, kLogPixelsX); }, 1.0},
        {"96 pixels at 96 dpi", [&] { return screen.PixelsToTwips(96, kLogPixelsX); }, 1440},
        {"-1 pixel at 96 dpi", [&] { return screen.PixelsToTwips(-1, kLogPixelsX); }, -14},
        {"pixels to twips, other axis", [&] { return uneven.PixelsToTwips(600, 7); }, 1440},
        {"20,000,000 pixels at 600 dpi", [&] { return printer.PixelsToTwips(20'000'000, kLogPixelsX); },
         48'000'000},
        {"pixels to twips as double", [&] { return screen.PixelsToTwips(1.0, kLogPixelsX); }, 15.5},
        {"no density", [&] { return CMapMode(0, 0).PixelsToTwips(5, kLogPixelsX); }, 0},
        {"twips to mm 1440", [] { return CMapMode::TwipsToMM(1440); }, 25.4},
        {"twips to mm 100", [] { return CMapMode::TwipsToMM(100); }, 1.8},
        {"mm to twips 25.4", [] { return CMapMode::MMToTwips(25.4); }, 1440},
        {"twips to inches", [] { return CMapMode::TwipsToInch(720); }, 0.5},
        {"inches to twips", [] { return CMapMode::InchToTwips(0.25); }, 360.5},
        {"inches to mm", [] { return CMapMode::InchToMM(2); }, 50.8},
        {"mm to inches", [] { return CMapMode::MMToInch(50.8); }, 2},
        {"twips to hundredths of a mm 1440", [] { return CMapMode::TwipsToHiMetric(1440); }, 2540},
        {"twips to hundredths of a mm 1", [] { return CMapMode::TwipsToHiMetric(1); }, 1},
        {"twips to hundredths of a mm 360", [] { return CMapMode::TwipsToHiMetric(360); }, 635},
        {"hundredths of a mm to twips 635", [] { return CMapMode::HiMetricToTwips(635); }, 360},
        {"hundredths of a mm to twips 1", [] { return CMapMode::HiMetricToTwips(1); }, 1},
        {"twips to thousandths 1439", [] { return CMapMode::TwipsToThou(1439.0); }, 999},
        {"twips to thousandths 1439 (int)", [] { return CMapMode::TwipsToThou(1439); }, 999},
        {"thousandths to twips 999", [] { return CMapMode::ThouToTwips(999); }, 1438},
        {"thousandths to twips 250", [] { return CMapMode::ThouToTwips(250); }, 360},
        {"large thousandths", [] { return CMapMode::ThouToTwips(2'000'000'000); }, 2'147'483'647},
        {"twips to device units x", [&] { return CMapMode::TwipsToDevice(device, 1440, kLogPixelsX); }, 300},
        {"twips to device units y", [&] { return CMapMode::TwipsToDevice(device, 1440, kLogPixelsY); }, 600},
        {"device units round half away", [&] { return CMapMode::TwipsToDevice(device, -12, kLogPixelsX); },
         -3},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.convert(), c.expected) << c.what;
}

// Rectangles and points are converted in place, so each step below starts from the previous result
// and rounding losses add up.
TEST(MapModeTest, RectanglesAndPointsConvertEachSideOnItsAxis)
{
    EXPECT_EQ(CMapMode().HorizontalDensity(), 1);
    EXPECT_EQ(CMapMode().VerticalDensity(), 1);
    const CMapMode mode(96, 192);
    EXPECT_EQ(CMapMode(deviceAt(150, 75)).HorizontalDensity(), 150);
    EXPECT_EQ(CMapMode(deviceAt(150, 75)).VerticalDensity(), 75);

    QRect r;
    // The bottom lies above the top on purpose: corners are converted one by one and not
    // reordered. At 192 dpi, -1440 becomes -191, and on the way back -1432.
    r.setCoords(1440, 720, 2880, -1440);
    mode.TwipsToPixels(r);
    EXPECT_EQ(r, QRect(QPoint(96, 96), QPoint(192, -191)));
    mode.PixelsToTwips(r);
    EXPECT_EQ(r, QRect(QPoint(1440, 720), QPoint(2880, -1432)));
    QPoint p(1440, 1440);
    mode.TwipsToPixels(p);
    EXPECT_EQ(p, QPoint(96, 192));
    mode.PixelsToTwips(p);
    EXPECT_EQ(p, QPoint(1440, 1440));

    QRect margins;
    // One twip is 1.76 hundredths of a millimetre and gives 1; the way back rounds 0.57 up to 1,
    // so these four values survive the round trip.
    margins.setCoords(360, 1, 1440, 1439);
    CMapMode::TwipsToHiMetric(margins);
    EXPECT_EQ(margins, QRect(QPoint(635, 1), QPoint(2540, 2538)));
    CMapMode::HiMetricToTwips(margins);
    EXPECT_EQ(margins, QRect(QPoint(360, 1), QPoint(1440, 1439)));
    // Thousandths drop the fraction both ways: 1439 twips give 999, and 999 give 1438, one twip
    // less.
    margins.setCoords(360, 1439, 1440, 0);
    CMapMode::TwipsToThou(margins);
    EXPECT_EQ(margins, QRect(QPoint(250, 999), QPoint(1000, 0)));
    CMapMode::ThouToTwips(margins);
    EXPECT_EQ(margins, QRect(QPoint(360, 1438), QPoint(1440, 0)));
    // Opposite signs drift apart along the chain: 360 runs through 635, 440 and 633 to 359, while
    // -360 runs through -634, -440 and -633 to -358.
    QPoint q(360, -360);
    CMapMode::TwipsToHiMetric(q);
    EXPECT_EQ(q, QPoint(635, -634));
    CMapMode::TwipsToThou(q);
    EXPECT_EQ(q, QPoint(440, -440));
    CMapMode::ThouToTwips(q);
    EXPECT_EQ(q, QPoint(633, -633));
    CMapMode::HiMetricToTwips(q);
    EXPECT_EQ(q, QPoint(359, -358));

    const QImage device = deviceAt(300, 600);
    QRect d;
    // Equal coordinates on both axes show which density each side took: 300 for left and right,
    // 600 for top and bottom.
    d.setCoords(1440, 1440, 2880, 2880);
    CMapMode::TwipsToDevice(device, d);
    EXPECT_EQ(d, QRect(QPoint(300, 600), QPoint(600, 1200)));
}

} // namespace MapModeTesting
