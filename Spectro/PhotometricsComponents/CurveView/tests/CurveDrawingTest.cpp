// The control as a window: statistics text, layout, graph events turned into events and undoable
// view changes, the graph members, the clipboard and drawing into other devices.
#include "Spectro/PhotometricsComponents/CurveView/tests/CurveControlSupport.h"

#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTest>

#include <cmath>

using namespace CurveView;
using namespace CurveViewTest;

// Sets up a curve control in a test host and checks what comes out of it: text, geometry, events,
// undo entries, pixels and clipboard contents. A test sets properties through dispatch ids or
// hands a notification code to OnGraphEvent, then reads the result back from the control, its
// graph or the host's list of events. The statistics bits decide which lines of text appear, and
// the same text serves the accessible description and the clipboard. The user locale outlives a
// single test, so the fixture reads it again in TearDown.
class CurveDrawingTest : public Testing::TempEnvTest {
protected:
    void TearDown() override
    {
        // The base class goes first. Refreshing before it would read once more the German
        // separators that a locale test wrote to the registry, and they would carry over into
        // later tests.
        Testing::TempEnvTest::TearDown();
        Platform::Locale::refreshUserLocale();
    }
};

namespace {

QString statisticsText(CurveHost& h)
{
    QString text;
    h.control->BuildStatisticsText(text);
    return text;
}

// The last two arguments are left empty. The arrays are passed by address, so the variants have to
// be named locals that outlive the call.
LONG addPoints(CurveHost& h, const std::vector<double>& x, const std::vector<double>& y)
{
    const Platform::Com::Variant vx = doubles(x), vy = doubles(y), none;
    return h.call(DISPID_ADDSTANDARDS, {&vx, &vy, &none, &none}).lVal;
}

} // namespace

TEST_F(CurveDrawingTest, StatisticsTextLines)
{
    struct Case {
        const char* what;
        std::function<void(CurveHost&)> setUp;
        LONG stats;
        QString text;
    };
    // The texts tie the bits to their lines: 0x40000 is the equation, 0x80000 the correlation
    // coefficient and 0x200000 the sum of squares. The bit 0x8000 in the first case is the graph
    // and adds no text. 0xC0000 is 0x40000 + 0x80000 and gives two lines with CR LF between them
    // and none at the end.
    const Case cases[] = {
        {"first order",
         [](CurveHost& h) {
             h.addLine({1, 2, 3});
         },
         0x48000, QStringLiteral("y = 0.50000 x - 0.01000")},
        {"x = f(y) from coefficients",
         [](CurveHost& h) {
             h.put(DISPID_CALIBRATIONTYPE, i2(1));
             // Turns the form round to x as a function of y. A leading minus sign is followed by a
             // space, and a zero constant is still written out.
             h.put(DISPID_EQUATION, i2(1));
             h.put(DISPID_K1, num(-2.5));
             h.put(DISPID_K0, num(0.0));
         },
         0x40000, QStringLiteral("x = - 2.50000 y + 0.00000")},
        {"second order",
         [](CurveHost& h) {
             // The order property counts from zero: 1 is second order and 3, further down, is the
             // spline. The four points lie exactly on the curve, for example 0.1 * 9 + 0.5 * 3 -
             // 0.01 = 2.39.
             h.put(DISPID_ORDER, i2(1));
             addPoints(h, {1, 2, 3, 4}, {0.59, 1.39, 2.39, 3.59}); // 0.1 x2 + 0.5 x - 0.01
         },
         0x40000, QStringLiteral("y = 0.10000 x2 + 0.50000 x - 0.01000")},
        {"r of -0.99 squared",
         [](CurveHost& h) {
             // y = -0.99 of the centred x plus 0.141067... of a direction orthogonal to it.
             const double a = -0.99 / std::sqrt(2.0), b = std::sqrt(1 - 0.99 * 0.99) / std::sqrt(6.0);
             // The two directions are (-1, 0, 1) / sqrt(2) and (1, -2, 1) / sqrt(6), both of
             // length 1, so y has length 1 about its mean and r is -0.99. The points come to about
             // 5.758, 4.885 and 4.358; the 5 only shifts them. The square is 0.9801, so a text
             // showing r itself would not match.
             addPoints(h, {1, 2, 3}, {5 - a + b, 5 - 2 * b, 5 + a + b});
         },
         0x80000, QStringLiteral("Correlation Coefficient r2 = 0.98010")},
        {"unavailable value",
         [](CurveHost& h) {
             h.put(DISPID_CALIBRATIONTYPE, i2(1));
             h.put(DISPID_K1, num(1.0));
         },
         0x200000, QStringLiteral("Sum of Squares of Errors = ******")},
        {"spline has no equation line, nothing shown", [](CurveHost& h) { h.put(DISPID_ORDER, i2(3)); },
         0x40000, QString()},
        {"two lines",
         [](CurveHost& h) {
             h.addLine({1, 2, 3});
         },
         0xC0000, QStringLiteral("y = 0.50000 x - 0.01000\r\nCorrelation Coefficient r2 = 1.00000")},
    };
    for (const Case& c : cases) {
        CurveHost h;
        c.setUp(h);
        h.put(DISPID_STATS, i4(c.stats));
        EXPECT_EQ(statisticsText(h), c.text) << c.what;
    }
}

TEST_F(CurveDrawingTest, StatisticsTextInTheUsersLocale)
{
    Platform::Registry::Key intl;
    ASSERT_EQ(
        Platform::Registry::Key::currentUser().create(QStringLiteral("Control Panel\\International"), intl),
        0);
    intl.setString(QStringLiteral("LocaleName"), QStringLiteral("de-DE"));
    intl.setString(QStringLiteral("sDecimal"), QStringLiteral(","));
    intl.setString(QStringLiteral("sThousand"), QStringLiteral("."));
    Platform::Locale::refreshUserLocale();
    CurveHost h;
    h.addLine({1, 2, 3});
    h.put(DISPID_STATS, i4(0x40000));
    EXPECT_EQ(statisticsText(h), QStringLiteral("y = 0,50000 x - 0,01000"));
}

// With a window the graph gets the area less the text height, but at least 150 by 100: 300 - 48 =
// 252 is kept, 120 - 48 = 72 is raised to 100 and a width of 80 to 150, even beyond the area. With
// the graph off the height is 0, while corner and width stay. Without a window the area comes back
// unchanged, whatever the text height.
TEST(CurveLayoutTest, GraphAreaOfAControlArea)
{
    const struct {
        const char* what;
        QRect area;
        bool window, graph;
        int text;
        QRect expected;
    } cases[] = {
        {"three lines of 16", QRect(0, 0, 300, 300), true, true, 48, QRect(0, 0, 300, 252)},
        {"the minimum height", QRect(0, 0, 300, 120), true, true, 48, QRect(0, 0, 300, 100)},
        {"the minimum width", QRect(0, 0, 80, 300), true, true, 0, QRect(0, 0, 150, 300)},
        {"no text", QRect(0, 0, 300, 300), true, true, 0, QRect(0, 0, 300, 300)},
        {"graph off", QRect(5, 7, 300, 300), true, false, 48, QRect(5, 7, 300, 0)},
        {"no window", QRect(0, 0, 80, 50), false, true, 48, QRect(0, 0, 80, 50)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayoutGraphArea(c.area, c.window, c.graph, c.text), c.expected) << c.what;
}

TEST_F(CurveDrawingTest, GraphOnlyTakesTheWholeControlAndTextAloneStartsAtTheTop)
{
    CurveHost h;
    h.window.show();
    const QRect all = h.control->rect();
    EXPECT_EQ(h.control->LayoutGraph(all), all) << "Stats 0x8000";
    EXPECT_EQ(h.control->graph()->impl()->geometry(), all);
    h.addLine({1, 2, 3});
    h.put(DISPID_SHOWEQUATION, i4(TRUE));
    EXPECT_LT(h.control->LayoutGraph(all).height(), all.height());
    h.put(DISPID_SHOWGRAPH, i4(FALSE));
    // Switching the graph off clears its bit in the value that also holds the equation bit:
    // 0x48000 becomes 0x40000.
    EXPECT_EQ(h.get(DISPID_STATS).lVal, 0x40000);
    EXPECT_TRUE(h.control->graph()->impl()->isHidden());
    // QRect::bottom() is top + height - 1, so an area of height 0 at the top has bottom -1, and
    // adding 1 gives the 0 where the text begins.
    EXPECT_EQ(h.control->LayoutGraph(all).bottom() + 1, 0) << "the text starts at the top";
    // The text is drawn in the first lines of the control.
    const QImage image = h.control->grab().toImage();
    // Each pixel darker than mid grey counts as one. Asking for more than 20 of them shows that
    // something was drawn, without tying the test to the shapes of one font.
    int dark = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20);
    h.put(DISPID_SHOWGRAPH, i4(TRUE));
    EXPECT_FALSE(h.control->graph()->impl()->isHidden());
}

// What the control paints below its graph, it tells assistive tools too: the equation once shown,
// no more once hidden again.
TEST_F(CurveDrawingTest, TheShownEquationIsTheControlsAccessibleDescription)
{
    CurveHost h;
    h.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h.window));
    h.addLine({1, 2, 3});
    h.put(DISPID_SHOWEQUATION, i4(TRUE));
    h.control->repaint();
    EXPECT_TRUE(h.control->accessibleDescription().startsWith(QStringLiteral("y = ")))
        << h.control->accessibleDescription().toStdString();
    EXPECT_EQ(h.control->accessibleDescription(), statisticsText(h));
    h.put(DISPID_SHOWEQUATION, i4(FALSE));
    // The test asks for no repaint here, so the description has to be up to date by the time the
    // put returns.
    EXPECT_FALSE(h.control->accessibleDescription().contains(QStringLiteral("y = ")))
        << h.control->accessibleDescription().toStdString();
    EXPECT_EQ(h.control->accessibleDescription(), statisticsText(h));
}

TEST_F(CurveDrawingTest, GraphEventsFireAndRecordUndoableViews)
{
    // The container's manager outlives its controls.
    auto manager = Testing::FakeUndoManager::create();
    CurveHost h;
    ASSERT_EQ(h.control->InitUndoRedo(manager.get(), 7), S_OK);
    CGraph& g = *h.control->graph();
    h.addLine({1, 2, 3});
    g.SetXAxisLimits(0, 10);
    h.control->graphMembers().SetXAxisLimits(0, 10);
    const GraphView before = h.control->graphMembers().CurrentGraphView();
    h.events.clear();
    // Each pass changes the graph directly and then hands OnGraphEvent the matching code. That
    // notification is what makes the control fire its event and add an undo task for the view.
    const struct {
        UINT code;
        LONG event;
        const char* description;
        std::function<void()> userChange;
    } cases[] = {
        {0x1, EVENT_LIMITS, "Set Limits", [&] { g.SetXAxisLimits(1, 4); }},
        {0x40, EVENT_RADAR, "Radar", [&] { g.Radar(WORD(3)); }},
        {0x80, EVENT_ZOOM, "Zoom", [&] { g.SetXAxisLimits(2, 3); }},
    };
    // views[0] is the view before any change and views[i] the one after change i, so three changes
    // give four entries.
    std::vector<GraphView> views{before};
    for (const auto& c : cases) {
        c.userChange();
        h.control->OnGraphEvent(kGraphId, c.code);
        EXPECT_EQ(h.events.back(), c.event) << c.description;
        ASSERT_FALSE(manager->undoList().empty());
        QString text;
        manager->undoList().front().task->GetDescription(&text);
        EXPECT_EQ(text, QString::fromLatin1(c.description));
        views.push_back(h.control->graphMembers().CurrentGraphView());
    }
    EXPECT_EQ(manager->added.size(), 3u);
    // Undo walks back through the views, redo forward again.
    Container::UndoManager& undo = manager->manager();
    // The undo and redo calls answer zero on success, hence ASSERT_FALSE. Undoing the third change
    // leads to views[2], and the last pass to views[0]. The newest entry is asked for on each pass
    // because the one before has left the undo stack.
    for (int i = 2; i >= 0; --i) {
        ASSERT_FALSE(undo.undoTo(undo.NewestUndo().get(), 0)) << i;
        EXPECT_EQ(h.control->graphMembers().CurrentGraphView(), views[size_t(i)])
            << "after undoing change " << i;
    }
    for (int i = 1; i <= 3; ++i) {
        ASSERT_FALSE(undo.redoTo(undo.NewestRedo().get(), 0)) << i;
        EXPECT_EQ(h.control->graphMembers().CurrentGraphView(), views[size_t(i)])
            << "after redoing change " << i;
    }
    EXPECT_EQ(manager->added.size(), 3u) << "undo and redo record nothing new";
}

TEST_F(CurveDrawingTest, PageConfirmationsMarkModified)
{
    CurveHost h;
    const struct {
        UINT code;
        LONG event;
    } cases[] = {
        {0x100, EVENT_LINECOLORSCHANGED}, {0x200, EVENT_APPEARANCECHANGED}, {0x400, EVENT_SETTINGSCHANGED}};
    for (const auto& c : cases) {
        // The flag is reset before the events are cleared, so an event caused by the reset can't
        // reach the comparison. The exact list also fixes the order: the modified event first,
        // then the page's own.
        h.control->SetModifiedFlag(false);
        h.events.clear();
        h.control->OnGraphEvent(kGraphId, c.code);
        EXPECT_EQ(h.events, (std::vector<LONG>{EVENT_MODIFIED, c.event})) << c.code;
        EXPECT_TRUE(h.control->IsModified()) << c.code;
    }
}

TEST_F(CurveDrawingTest, GraphMembers)
{
    CurveHost h;
    h.addLine({1, 2, 3});
    LONG colour = -1, type = -1, width = -1, marker = -1, label = -1;
    EXPECT_EQ(h.control->graphMembers().GetPlotDataAttributes(QStringLiteral("Standard"), &colour, &type,
                                                              &width, &marker, &label),
              0);
    EXPECT_EQ(colour, 0x00FFFF);
    EXPECT_EQ(type, kNoLine);
    EXPECT_EQ(marker, 1);
    EXPECT_EQ(h.control->graphMembers().GetPlotDataAttributes(QStringLiteral("Unknown"), &colour, &type,
                                                              &width, &marker, &label),
              1);
    // The five members that are not available leave what they are given.
    LONG colours = 42;
    EXPECT_EQ(h.control->graphMembers().GetCustomColors(&colours), 1);
    EXPECT_EQ(colours, 42);
    EXPECT_EQ(h.control->graphMembers().SetCustomColors(5), 1);
    EXPECT_EQ(h.control->graphMembers().SetGraphColors(Platform::Com::Variant()), 1);
    EXPECT_EQ(h.control->graphMembers().GetGraphLogFont(nullptr), 1);
    EXPECT_EQ(h.control->graphMembers().SetGraphLogFont(nullptr), 1);
    EXPECT_EQ(h.control->graphMembers().SetGraphTitle(QStringLiteral("Nitrate")), 0);
    EXPECT_EQ(h.control->graphMembers().graphTitle(), QStringLiteral("Nitrate"));
    QString title;
    h.control->graph()->GetGraphTitle(title);
    EXPECT_EQ(title, QStringLiteral("Nitrate"));
}

TEST_F(CurveDrawingTest, DefaultGraphTexts)
{
    CurveHost h;
    QString title, x, y;
    h.control->graph()->GetGraphTitle(title);
    h.control->graph()->GetXAxisLabel(x);
    h.control->graph()->GetYAxisLabel(0, y);
    EXPECT_EQ(title, QStringLiteral("Photometric Graph"));
    EXPECT_EQ(x, QStringLiteral("Conc."));
    EXPECT_EQ(y, QStringLiteral("Abs."));
}

TEST_F(CurveDrawingTest, RadarThroughZeroTakesInTheOrigin)
{
    CurveHost h;
    h.put(DISPID_THROUGHZERO, i4(TRUE));
    // The points lie on y = x / 2 from x = 2 to 5 and none is at the origin, so the left limit of
    // 0 has to come from the through-zero setting. The right limit may leave a margin of less than
    // 1.
    addPoints(h, {2, 3, 4, 5}, {1, 1.5, 2, 2.5});
    EXPECT_EQ(h.control->graphMembers().RadarGraph(1), 0);
    double lo = -1, hi = -1;
    h.control->graphMembers().GetXAxisLimits(&lo, &hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_GE(hi, 5.0);
    EXPECT_LT(hi, 6.0);
}

TEST_F(CurveDrawingTest, CopyGivesImageAndText)
{
    CurveHost h;
    h.window.show();
    h.addLine({1, 2, 3});
    h.put(DISPID_SHOWEQUATION, i4(TRUE));
    QGuiApplication::clipboard()->clear();
    // Code 0x800 asks for a copy. The clipboard was cleared first, so what is found on it comes
    // from this call.
    h.control->OnGraphEvent(kGraphId, 0x800);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), QStringLiteral("y = 0.50000 x - 0.01000"));
    const QImage image = qvariant_cast<QImage>(data->imageData());
    ASSERT_EQ(image.size(), h.control->size());
    // Graph off: the text alone, on white.
    h.put(DISPID_SHOWGRAPH, i4(FALSE));
    QGuiApplication::clipboard()->clear();
    h.control->OnGraphEvent(kGraphId, 0x800);
    const QImage textOnly = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
    EXPECT_EQ(textOnly.pixel(textOnly.width() - 2, textOnly.height() - 2), qRgb(255, 255, 255));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("y = 0.50000 x - 0.01000"));
}

TEST_F(CurveDrawingTest, CopyRefusedByTheClipboardRight)
{
    CurveHost h;
    h.addLine({1, 2, 3});
    h.put(DISPID_SHOWEQUATION, i4(TRUE));
    h.put(DISPID_BENABLESECURITY, i4(TRUE));
    SECURITY_TOKEN refused{};
    refused.dwRightID = TevOcx::kClipboardRight;
    refused.bEnabled = FALSE;
    ASSERT_TRUE(h.control->SetRights(&refused, 1));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    h.control->OnGraphEvent(kGraphId, 0x800);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before")) << "nothing copied";
    // Granting the same right again and copying shows that the right was what held the copy back,
    // not the control's contents.
    refused.bEnabled = TRUE;
    ASSERT_TRUE(h.control->SetRights(&refused, 1));
    h.control->OnGraphEvent(kGraphId, 0x800);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("y = 0.50000 x - 0.01000"));
}
