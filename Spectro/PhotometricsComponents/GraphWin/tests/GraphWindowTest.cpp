#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <thread>

using namespace GraphWin;

TEST(GraphWindow, AWindowlessGraphHasNoWindowAndAnswersItsFlags)
{
    QWidget host;
    CGraph graph;
    EXPECT_EQ(graph.CreateGraph(&host, Rect{10, 10, 310, 210}, 0x75, 100, 0x3F), 0x75);
    EXPECT_FALSE(graph.impl()->HasWindow());
    EXPECT_EQ(graph.impl()->parentWidget(), nullptr);
    graph.ShowGraph();
    EXPECT_FALSE(graph.impl()->isVisible());
    EXPECT_EQ(graph.HaveRightAxis(), 0);
    Rect r;
    graph.GetGraphClientRect(&r);
    EXPECT_EQ(r, (Rect{10, 10, 310, 210}));
}

TEST(GraphWindow, HaveRightAxisAnswersTwo)
{
    CGraph graph;
    graph.CreateGraph(nullptr, Rect{0, 0, 300, 200}, 0x77, 100, 0x3F);
    EXPECT_EQ(graph.HaveRightAxis(), 2);
}

TEST(GraphWindow, ShowGraphPaintsBeforeItReturnsAndReplotOnlySchedules)
{
    QWidget host;
    host.resize(500, 400);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    CGraph graph;
    ASSERT_NE(graph.CreateGraph(&host, Rect{0, 0, 400, 300}, 0x71, 100, 0x3F), 0);
    EXPECT_TRUE(graph.impl()->HasWindow());
    EXPECT_FALSE(graph.impl()->isVisible());
    graph.ShowGraph();
    EXPECT_GE(graph.impl()->paintCount(), 1);
    const int painted = graph.impl()->paintCount();
    graph.Replot();
    EXPECT_EQ(graph.impl()->paintCount(), painted);
    EXPECT_TRUE(QTest::qWaitFor([&] { return graph.impl()->paintCount() > painted; }, 5000));
}

TEST(GraphWindow, TheClipboardHoldsTheGraphsImage)
{
    QWidget host;
    host.resize(500, 400);
    host.show();
    CGraph graph;
    graph.CreateGraph(&host, Rect{5, 5, 405, 305}, 0x71, 100, 0x3F);
    const double x[] = {0.1, 0.5, 0.9}, y[] = {0.2, 0.9, 0.4};
    graph.AddPlotData(QStringLiteral("s"), 1, x, y, 3, 0x0000FF, 0, 0);
    graph.ShowGraph();
    ASSERT_EQ(graph.CopyToClipboard(), GRAPH_OK);
    const QImage copied = QGuiApplication::clipboard()->image();
    const QImage bitmap = graph.GetBitmap();
    EXPECT_EQ(copied.size(), QSize(400, 300));
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), bitmap.convertToFormat(QImage::Format_RGB32));

    CGraph empty;
    empty.CreateGraph(nullptr, Rect{0, 0, 0, 0}, 0x75, 101, 0x3F);
    EXPECT_EQ(empty.CopyToClipboard(), GRAPH_NO_MEMORY);
}

TEST(GraphWindow, DestroyingAGraphThatWasNeverShownIsSafe)
{
    QWidget host;
    {
        CGraph graph;
        graph.CreateGraph(&host, Rect{0, 0, 200, 100}, 0x71, 100, 0x3F);
        const double x[] = {1, 2};
        graph.AddPlotData(QStringLiteral("s"), 1, x, x, 2, 0, 0, 0);
    }
    {
        CGraph never;
    }
    EXPECT_TRUE(host.findChildren<CGraphPrv*>().isEmpty());
}

TEST(GraphWindow, CustomColoursGiveOneAnswerThroughEveryGraph)
{
    CGraph a, b;
    DWORD colors[16] = {};
    a.SetCustomColors(colors);
    EXPECT_EQ(b.GetCustomColors(nullptr), GRAPH_OK);
    b.ReleaseCustomColors();
    EXPECT_EQ(a.GetCustomColors(nullptr), GRAPH_NO_CUSTOM_COLORS);
    EXPECT_FALSE(a.IsFGPlotting());
    EXPECT_FALSE(a.IsBGPlotting());
}

TEST(GraphWindow, TheOverlayIsPaintedLastInverted)
{
    QWidget host;
    host.resize(300, 200);
    host.show();
    CGraph graph;
    graph.CreateGraph(&host, Rect{0, 0, 300, 200}, 0x71, 100, 0x3F);
    graph.ShowGraph();
    const QImage before = graph.impl()->grab().toImage();
    graph.impl()->AddOverlay([](QPainter& p) { p.fillRect(QRect(10, 10, 5, 5), Qt::white); });
    graph.Update();
    const QImage after = graph.impl()->grab().toImage();
    const QRgb was = before.pixel(12, 12);
    EXPECT_EQ(after.pixel(12, 12) & 0xFFFFFF, ~was & 0xFFFFFF);
    EXPECT_EQ(after.pixel(50, 50), before.pixel(50, 50));
}

namespace {

// Offsets of series points and ticks from the plot's corner, on a device.
struct Measured {
    Rect plot;
    std::vector<QPoint> points, ticks;
};

Measured measure(CGraph& graph, const QPaintDevice* device, int width, int height)
{
    graph.SizeGraph(device, 0, 0, width, height, FALSE);
    GraphState& s = graph.impl()->state();
    s.xLow = 200, s.xHigh = 800, s.yLow[0] = -0.5, s.yHigh[0] = 2.5;
    graph.SetTicMarkType(1, 0, device);
    Measured m;
    graph.GetPlotRect(m.plot);
    for (double x : {250.0, 333.3, 512.0, 799.0})
        for (double y : {-0.4, 0.0, 1.234, 2.4})
            m.points.push_back({graph.DataToPixelX(x) - m.plot.left, graph.DataToPixelY(y, 0) - m.plot.top});
    const AxisTicks& tx = s.ticks[AXIS_X];
    const AxisTicks& ty = s.ticks[AXIS_LEFT];
    for (int i = 0; i <= tx.count; ++i)
        m.ticks.push_back({tx.pixels[i] - m.plot.left, 0});
    for (int i = 0; i <= ty.count; ++i)
        m.ticks.push_back({0, ty.pixels[i] - m.plot.top});
    return m;
}

} // namespace

TEST(GraphPrinting, A600DpiImageScalesTheScreenLayout)
{
    CGraph graph;
    graph.CreateGraph(nullptr, Rect{0, 0, 800, 600}, 0x75, 100, 0x3F);
    QImage screen(800, 600, QImage::Format_RGB32);
    screen.setDotsPerMeterX(3780), screen.setDotsPerMeterY(3780); // 96 dpi
    QImage print(5000, 3750, QImage::Format_RGB32);
    print.setDotsPerMeterX(23622), print.setDotsPerMeterY(23622); // 600 dpi
    const Measured small = measure(graph, &screen, 800, 600);
    const Measured large = measure(graph, &print, 5000, 3750);
    const TextMetrics pm = graph.impl()->labelMetrics(&print);
    EXPECT_EQ(large.plot.left, pm.widestLabel + pm.titleWidth() + 3) << "margins from the printer's font";
    EXPECT_GT(large.plot.left, 5 * small.plot.left);
    const double kx = double(large.plot.width()) / small.plot.width();
    const double ky = double(large.plot.height()) / small.plot.height();
    ASSERT_EQ(small.points.size(), large.points.size());
    for (size_t i = 0; i < small.points.size(); ++i) {
        EXPECT_NEAR(large.points[i].x(), small.points[i].x() * kx, 1.0 * kx) << "point " << i;
        EXPECT_NEAR(large.points[i].y(), small.points[i].y() * ky, 1.0 * ky) << "point " << i;
    }
    ASSERT_EQ(small.ticks.size(), large.ticks.size());
    for (size_t i = 0; i < small.ticks.size(); ++i) {
        EXPECT_NEAR(large.ticks[i].x(), small.ticks[i].x() * kx, 1.0 * kx) << "tick " << i;
        EXPECT_NEAR(large.ticks[i].y(), small.ticks[i].y() * ky, 1.0 * ky) << "tick " << i;
    }
}

TEST(GraphPrinting, APdfPrinterReceivesTheGraph)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("graph.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(600);
    CGraph graph;
    graph.CreateGraph(nullptr, Rect{0, 0, 100, 100}, 0x75, 100, 0x3F);
    graph.SetGraphTitle(QStringLiteral("Printed"));
    graph.SetXAxisNumFmt(QStringLiteral("%.1f"));
    const double x[] = {0.1, 0.5, 0.9};
    graph.AddPlotData(QStringLiteral("s"), 1, x, x, 3, 0x0000FF, 0, 0);
    {
        QPainter painter(&printer);
        const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        graph.SizeGraph(&printer, 0, 0, page.width(), page.height() / 2, FALSE);
        EXPECT_EQ(graph.Plot(painter, PlotDevice::of(&printer)), GRAPH_OK);
        EXPECT_TRUE(PlotDevice::of(&printer).printing);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    EXPECT_GT(file.size(), 500);
    printer.setColorMode(QPrinter::GrayScale);
    EXPECT_FALSE(IsColorDevice(&printer));
}

TEST(GraphThreads, UpdatesFromAWorkerNeverTearASeries)
{
    QWidget host;
    host.resize(400, 300);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    CGraph graph;
    graph.CreateGraph(&host, Rect{0, 0, 400, 300}, 0x71, 100, 0x3F);
    std::vector<double> x(500), y(500, 0.0);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = double(i) / 500;
    ASSERT_EQ(graph.AddPlotData(QStringLiteral("live"), 1, x.data(), y.data(), 500, 0xFF, 0, 0), GRAPH_OK);
    graph.ShowGraph();
    std::atomic<bool> stop{false};
    std::atomic<int> updates{0};
    std::thread worker([&] {
        std::vector<double> level(500);
        for (int k = 1; !stop; ++k) {
            std::fill(level.begin(), level.end(), (k % 10) / 10.0);
            graph.UpdatePlotData(QStringLiteral("live"), x.data(), level.data(), 0, 500);
            ++updates;
        }
    });
    int torn = 0;
    for (int i = 0; i < 1000; ++i) {
        graph.Replot();
        graph.Update();
        const std::lock_guard lock(graph.impl()->seriesLock());
        const CPlotData& s = *graph.impl()->FindPlotData(QStringLiteral("live"));
        for (int j = 1; j < s.m_nNumPoints; ++j)
            if (s.y()[j] != s.y()[0]) {
                ++torn;
                break;
            }
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return updates.load() > 0; }, 5000));
    stop = true;
    worker.join();
    EXPECT_EQ(torn, 0);
    EXPECT_GE(graph.impl()->paintCount(), 1000);
}
