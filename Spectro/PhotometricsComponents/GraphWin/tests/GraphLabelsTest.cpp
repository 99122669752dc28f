/*
 * Checks printf-style number formats and the axis texts drawn with them. The first tests call the
 * format functions and the setters alone; the GraphLabels fixture then lays out a windowless graph
 * on a device that records each drawn text with its box. There the order matters: formats and
 * titles are set, setLimits recalculates the ticks, paint draws the labels, and then the recorded
 * texts and the limitLabelRects of the graph can be read.
 */
#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"

#include "Spectro/PhotometricsComponents/GraphWin/NumberFormat.h"
#include "Testing/TestEnvironment.h"
#include "TextRecorder.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace GraphWin;
using GraphWinTest::TextRecordingDevice;

TEST(NumberFormat, LabelTextsFallBackWhenTooLong)
{
    const struct {
        const char* format;
        double value;
        const char* expected;
    } cases[] = {
        {"%.4f", 123456.789, "1.235E+05"},
        {"%.4f", 12345.6789, "12345.6789"},
        {"%.4f", -12345.6789, "-12345.6789"},
        {"%.4f", -123456.789, "-1.235E+05"},
        {"%d", 2.6, "3"},
        {"%8.3f", 1.5, "   1.500"},
        {"x=%.1f%%", 2.25, "x=2.2%"},
    };
    // A text that is too long is printed again with an exponent. 123456.789 would give
    // "123456.7890" with 11 characters and falls back, while "-12345.6789" also has 11 and stays,
    // so a minus sign gets its own room. 2.25 lies exactly between two texts and goes to the even
    // digit, 2.2.
    for (const auto& c : cases)
        EXPECT_EQ(FormatLabelSuitably(QString::fromLatin1(c.format), c.value),
                  QString::fromLatin1(c.expected))
            << c.format << " of " << c.value;
}

TEST(NumberFormat, OnlyOneFloatingConversionIsAccepted)
{
    // A format receives exactly one floating value, so a second conversion, a '*' that would read
    // another argument, and %s or %n have to be refused. "%%" is plain text and does not count, an
    // empty format is accepted, but text without a conversion is not. %d passes only in its bare
    // form, and a precision may have two digits but not three.
    const struct {
        const char* format;
        bool accepted;
    } cases[] = {
        {"%.3f", true}, {"%.3E", true},      {"%g", true},      {"%d", true},     {"%-+8.2e", true},
        {"", true},     {"%.12f", true},     {"pH %.2f", true}, {"%%%.1f", true}, {"%s", false},
        {"%n", false},  {"%.3f%.3f", false}, {"%x", false},     {"%*.3f", false}, {"%.123f", false},
        {"%ld", false}, {"text", false},     {"%", false},      {"%5d", false},   {"%lf", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckNumberFormat(QString::fromLatin1(c.format)), c.accepted) << c.format;
    QString printable;
    // The value printed is a double, which %d cannot take, so the printable form replaces it with
    // %.0f.
    ASSERT_TRUE(CheckNumberFormat(QStringLiteral("%d"), &printable));
    EXPECT_EQ(printable, QStringLiteral("%.0f"));
}

// A point without digits is printf's precision 0 ("%.f", the sample graph's sequence numbers):
// accepted, printed without decimals, and a whole number is the axis' least span.
TEST(NumberFormat, APointWithoutDigitsPrintsWholeNumbers)
{
    EXPECT_TRUE(CheckNumberFormat(QStringLiteral("%.f")));
    EXPECT_TRUE(CheckNumberFormat(QStringLiteral("%6.E")));
    EXPECT_EQ(FormatLabelSuitably(QStringLiteral("%.f"), 3.0), QStringLiteral("3"));
    EXPECT_FLOAT_EQ(MinimumSpanOfFormat(QStringLiteral("%.f")), 1.0f);
    CGraph graph;
    EXPECT_EQ(graph.SetXAxisNumFmt(QStringLiteral("%.f")), GRAPH_OK);
}

TEST(NumberFormat, MinimumSpansFollowTheDecimals)
{
    const struct {
        const char* format;
        float span;
    } cases[] = {{"%.3f", 0.001f}, {"%.3E", 0.001f},     {"%d", 1.0f},        {"%g", 1.0f},
                 {"%.0f", 1.0f},   {"%.12f", 0.000001f}, {"%.9f", 0.000001f}, {"%.1f", 0.1f}};
    // The span is one unit of the last decimal, so %.3f gives 0.001. It goes no lower than
    // 0.000001, which is why 9 and 12 decimals give the same, and a format without a precision
    // counts as whole numbers.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(MinimumSpanOfFormat(QString::fromLatin1(c.format)), c.span) << c.format;
}

TEST(GraphFormats, RefusedFormatsKeepTheOldOneAndSpansFollowAccepted)
{
    CGraph graph;
    ASSERT_EQ(graph.SetXAxisNumFmt(QStringLiteral("%.2f")), GRAPH_OK);
    EXPECT_EQ(graph.SetXAxisNumFmt(QStringLiteral("%s")), GRAPH_INVALID_ARG);
    EXPECT_EQ(graph.SetYAxisNumFmt(0, QStringLiteral("%n%f")), GRAPH_INVALID_ARG);
    // A reference to the live state, so the checks after each later call see its effect.
    const GraphState& s = graph.impl()->state();
    EXPECT_EQ(s.xFormat, QStringLiteral("%.2f"));
    // The span still belongs to "%.2f": a refused format changes neither the text nor the span.
    EXPECT_FLOAT_EQ(s.minimumSpan[AXIS_X], 0.01f);
    ASSERT_EQ(graph.SetYAxisNumFmt(1, QStringLiteral("%.4E")), GRAPH_OK);
    EXPECT_FLOAT_EQ(s.minimumSpan[AXIS_RIGHT], 0.0001f);
    // Axis number 7 does not exist and is taken as the left axis.
    ASSERT_EQ(graph.SetYAxisNumFmt(7, QStringLiteral("%d")), GRAPH_OK);
    EXPECT_EQ(s.yFormat, QStringLiteral("%d"));
    EXPECT_FLOAT_EQ(s.minimumSpan[AXIS_LEFT], 1.0f);
}

TEST(GraphTitles, TheRightTitleSwitchesTheRightAxis)
{
    CGraph graph;
    EXPECT_EQ(graph.RightAxisDisplayed(), 0);
    // Setting a title on the right axis also turns that axis on, and an empty title turns it off
    // again.
    graph.SetYAxisLabel(1, QStringLiteral("Transmittance"));
    EXPECT_EQ(graph.RightAxisDisplayed(), 1);
    QString text;
    graph.GetYAxisLabel(1, text);
    EXPECT_EQ(text, QStringLiteral("Transmittance"));
    graph.SetYAxisLabel(1, QString());
    EXPECT_EQ(graph.RightAxisDisplayed(), 0);
    // As with the formats, an unknown axis number, here 5, means the left axis.
    graph.SetYAxisLabel(5, QStringLiteral("Abs"));
    graph.GetYAxisLabel(0, text);
    EXPECT_EQ(text, QStringLiteral("Abs"));
}

TEST(GraphFont, LogFontKeepsThePointSizeInItsHeight)
{
    CGraph graph;
    LogFont lf;
    SetFaceName(lf, QStringLiteral("DejaVu Sans"));
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    // The size is in tenths of a point, so 120 becomes a 12 point font. lfHeight is not set here;
    // the structure read back carries the size in it.
    ASSERT_EQ(graph.SetLogFont(&lf, 120, 0x0000FF), GRAPH_OK);
    LogFont back;
    int size = 0;
    DWORD color = 0;
    ASSERT_EQ(graph.GetLogFont(&back, &size, &color), GRAPH_OK);
    EXPECT_EQ(size, 120);
    EXPECT_EQ(back.lfHeight, 120);
    EXPECT_EQ(color, 0x0000FFu);
    EXPECT_EQ(FaceNameOf(back), QStringLiteral("DejaVu Sans"));
    const QFont font = graph.impl()->labelFont();
    EXPECT_EQ(font.pointSizeF(), 12.0);
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(font.weight(), QFont::Bold);
    LogFont longName;
    // Forty characters would need 120 bytes. Ten take 30 and an eleventh would need 33, so the
    // name ends after ten whole characters rather than inside one.
    SetFaceName(longName, QString(40, QChar(0x5B8B))); // 3 bytes each: cut on a character
    EXPECT_EQ(FaceNameOf(longName), QString(10, QChar(0x5B8B)));
}

namespace GraphLabelsTesting {

// A windowless graph laid out on a text-recording device.
class GraphLabels : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // There is no parent window, so the size comes from the rectangle, and 0x75 contains the
        // windowless bit.
        graph.CreateGraph(nullptr, Rect{0, 0, 600, 400}, 0x75, 100, 0x3F);
        layOut(600, 400);
    }
    void layOut(int width, int height)
    {
        // A new device starts without recorded texts. The graph is sized on it at once, so that
        // the margins come from the metrics of the device that is painted on later.
        device = std::make_unique<TextRecordingDevice>(width, height);
        graph.SizeGraph(device.get(), 0, 0, width, height, FALSE);
    }
    // Writes the limits directly into the state, the same ones for both Y axes, and then sets the
    // current tick style again. That last call recalculates the ticks; without it paint would
    // label the old ones. A style chosen earlier is kept.
    void setLimits(double xLow, double xHigh, double yLow, double yHigh)
    {
        GraphState& s = graph.impl()->state();
        s.xLow = xLow, s.xHigh = xHigh, s.yLow[0] = s.yLow[1] = yLow, s.yHigh[0] = s.yHigh[1] = yHigh;
        int style, minor;
        graph.GetTicMarkType(&style, &minor);
        graph.SetTicMarkType(style, minor, device.get());
    }
    void paint()
    {
        // The painter ends when this method returns, before a test looks at the device or replaces
        // it.
        QPainter painter(device.get());
        graph.impl()->painter().PutLabels(painter, PlotDevice::of(device.get()));
    }
    int lineHeight() const { return graph.impl()->labelMetrics(device.get()).lineHeight(); }

    CGraph graph;
    std::unique_ptr<TextRecordingDevice> device;
};

TEST_F(GraphLabels, NeighbouringTicksThatRoundToOneTextShowOnce)
{
    graph.SetXAxisNumFmt(QStringLiteral("%.1f"));
    // With one decimal the ticks below 0.05 print as "0.0" and the high end prints as "0.1", so
    // neighbours would repeat the same text. The Y axes have no format and therefore draw no
    // numbers that could disturb the counts.
    setLimits(0, 0.05, 0, 1);
    paint();
    EXPECT_EQ(device->count(QStringLiteral("0.0")), 1);
    EXPECT_EQ(device->count(QStringLiteral("0.1")), 1);
}

TEST_F(GraphLabels, FloatingTicksAreLabelledAtTheirValues)
{
    graph.SetXAxisNumFmt(QStringLiteral("%.1f"));
    graph.SetYAxisNumFmt(0, QStringLiteral("%.2f"));
    // Y from 0 to 7 has ticks in steps of 2, and the high end is labelled as well although 7 is
    // not on a step.
    setLimits(0, 1, 0, 7);
    paint();
    for (const char* x : {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"})
        EXPECT_TRUE(device->drew(QString::fromLatin1(x))) << x;
    for (const char* y : {"0.00", "2.00", "4.00", "6.00", "7.00"})
        EXPECT_TRUE(device->drew(QString::fromLatin1(y))) << y;
}

TEST_F(GraphLabels, APlotAtMostFiveLinesHighShowsOnlyTheYEndLabels)
{
    graph.SetYAxisNumFmt(0, QStringLiteral("%.1f"));
    const int lh = lineHeight();
    layOut(600, 5 * lh + 4 * lh); // the plot takes the height less four line heights of margins
    ASSERT_LE(graph.impl()->state().plotRect.height(), 5 * lh);
    // Must follow layOut, because the ticks are calculated for the new device and the smaller
    // plot.
    setLimits(0, 1, 0, 1);
    paint();
    // X has no format, so the two texts can only be the ends of the left axis.
    ASSERT_EQ(device->texts().size(), 2u);
    EXPECT_TRUE(device->drew(QStringLiteral("1.0")));
    EXPECT_TRUE(device->drew(QStringLiteral("0.0")));
}

TEST_F(GraphLabels, FixedTicksShowLowMiddleAndHigh)
{
    graph.SetXAxisNumFmt(QStringLiteral("%.0f"));
    graph.SetYAxisNumFmt(0, QStringLiteral("%.0f"));
    // Set before the limits, since setLimits keeps the current style. Fixed ticks make ten
    // intervals, steps of 1 on X and 2 on Y, but only the ends and the middle get a number.
    graph.SetTicMarkType(0, 0, device.get());
    setLimits(0, 10, 0, 20);
    paint();
    for (const char* t : {"0", "5", "10", "20"})
        EXPECT_TRUE(device->drew(QString::fromLatin1(t))) << t;
    for (const char* t : {"1", "2", "4", "6", "8", "12"})
        EXPECT_FALSE(device->drew(QString::fromLatin1(t))) << t;
    EXPECT_EQ(device->count(QStringLiteral("0")), 2) << "the low ends of X and Y";
}

TEST_F(GraphLabels, LeadingBlanksAreTrimmedExceptOnTheRightAxis)
{
    graph.SetXAxisNumFmt(QStringLiteral("%8.3f"));
    graph.SetYAxisNumFmt(0, QStringLiteral("%8.3f"));
    graph.SetYAxisNumFmt(1, QStringLiteral("%8.3f"));
    // The title is needed to display the right axis; without it no right numbers are drawn.
    graph.SetYAxisLabel(1, QStringLiteral("Right"));
    setLimits(0, 1, 0, 1);
    paint();
    // The count compares whole texts: the right axis draws "   1.000", padded to the eight
    // characters of the format, so it is not among the two.
    EXPECT_EQ(device->count(QStringLiteral("1.000")), 2) << "X and left Y high ends";
    EXPECT_TRUE(device->drew(QStringLiteral("   1.000"))) << "the right high end keeps its blanks";
    const Rect right = graph.impl()->state().limitLabelRects[LL_RIGHT_HIGH];
    const Rect left = graph.impl()->state().limitLabelRects[LL_LEFT_HIGH];
    EXPECT_GT(right.width(), left.width());
}

TEST_F(GraphLabels, RightNumbersOnlyWithARightTitle)
{
    graph.SetYAxisNumFmt(1, QStringLiteral("%.1f"));
    setLimits(0, 1, 0, 1);
    paint();
    EXPECT_TRUE(device->texts().empty());
    // A number that is not drawn leaves an empty rectangle.
    EXPECT_EQ(graph.impl()->state().limitLabelRects[LL_RIGHT_HIGH], Rect{});
    graph.SetYAxisLabel(1, QStringLiteral("Right"));
    paint();
    EXPECT_TRUE(device->drew(QStringLiteral("1.0")));
    EXPECT_TRUE(device->drew(QStringLiteral("Right")));
}

TEST_F(GraphLabels, StyleEightShowsTheXTitleWithoutNumbers)
{
    graph.SetXAxisNumFmt(QStringLiteral("%.1f"));
    graph.SetYAxisNumFmt(0, QStringLiteral("%.2f"));
    graph.SetXAxisLabel(QStringLiteral("Wavelength"));
    // The flag is added to the finished graph and takes away only the X numbers; the left axis
    // keeps its own, as the last check shows.
    graph.impl()->state().style |= GS_NO_DATA;
    setLimits(0, 1, 0, 1);
    paint();
    EXPECT_TRUE(device->drew(QStringLiteral("Wavelength")));
    EXPECT_FALSE(device->drew(QStringLiteral("0.0")));
    EXPECT_TRUE(device->drew(QStringLiteral("1.00")));
}

TEST_F(GraphLabels, AGermanLocaleShowsADecimalComma)
{
    Platform::Registry::Key key;
    ASSERT_EQ(
        Platform::Registry::Key::currentUser().create(QStringLiteral("Control Panel\\International"), key),
        ERROR_SUCCESS);
    // The decimal sign comes from the user's regional settings, which must be in place before the
    // labels are painted.
    key.setString(QStringLiteral("LocaleName"), QStringLiteral("de-DE"));
    graph.SetXAxisNumFmt(QStringLiteral("%.1f"));
    setLimits(0, 1.5, 0, 1);
    paint();
    EXPECT_TRUE(device->drew(QStringLiteral("1,5")));
    EXPECT_FALSE(device->drew(QStringLiteral("1.5")));
}

TEST_F(GraphLabels, TheSixEndLabelRectanglesEncloseTheirTexts)
{
    graph.SetXAxisNumFmt(QStringLiteral("%.2f"));
    graph.SetYAxisNumFmt(0, QStringLiteral("%.3f"));
    graph.SetYAxisNumFmt(1, QStringLiteral("%.1f"));
    graph.SetYAxisLabel(1, QStringLiteral("Right"));
    // Together with the three different formats these limits give each of the six ends a text of
    // its own, so a rectangle stored for the wrong end is found.
    setLimits(-2, 3, 10, 20);
    paint();
    const GraphState& s = graph.impl()->state();
    const struct {
        LimitLabel which;
        const char* text;
    } ends[] = {{LL_X_LOW, "-2.00"},     {LL_X_HIGH, "3.00"},     {LL_LEFT_HIGH, "20.000"},
                {LL_LEFT_LOW, "10.000"}, {LL_RIGHT_HIGH, "20.0"}, {LL_RIGHT_LOW, "10.0"}};
    for (const auto& e : ends) {
        SCOPED_TRACE(e.text);
        const Rect r = s.limitLabelRects[e.which];
        bool found = false;
        for (const auto& t : device->texts()) {
            // A recorded text belongs to this end only if it also starts within a pixel of the
            // rectangle's corner; other texts are passed over.
            if (t.text != QString::fromLatin1(e.text) || std::abs(t.box.left() - r.left) > 1 ||
                std::abs(t.box.top() - r.top) > 1)
                continue;
            found = true;
            EXPECT_LE(t.box.right(), r.right + 0.5);
            EXPECT_LE(t.box.bottom(), r.bottom + 0.5);
        }
        // Without this check an end whose text was never drawn at its rectangle would pass
        // unnoticed.
        EXPECT_TRUE(found);
    }
}

} // namespace GraphLabelsTesting
