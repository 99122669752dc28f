// The control drawn for hosts and reports on high-resolution devices, and a control that has no
// graph object.
#include "Spectro/PhotometricsComponents/CurveView/tests/CurveControlSupport.h"

#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <functional>
#include <utility>

using namespace CurveView;
using namespace CurveViewTest;

// Draws the curve control onto high-resolution images and PDF printers and measures where marks,
// axis and text land; further tests cover the customise sheet and a control without a graph
// object. The point tests draw through IViewObject, then call SizeGraph with the same size and
// device, so that GetPlotRect tells where the plot should lie. They give the standards kMarkColour
// beforehand, because markNear finds marks by colour alone. Two tests read their PDF back with the
// programs pdftotext and pdftoppm, which must be installed. The files go into the test's temporary
// directory.
class CurvePrintTest : public Testing::TempEnvTest {};

namespace {

constexpr int kPrintDpi = 600;
// Full red and blue without green reads the same in RGB and BGR byte order, and markNear's
// thresholds are written for it.
constexpr LONG kMarkColour = 0xFF00FF;

// Draws the control's content into bounds, in the painter's device pixels. The painter's address
// is passed where the interface takes its drawing context, and the target device stays null.
HRESULT drawThroughView(CCalCrvBaseCtrl* control, QPainter& painter, const QRect& bounds)
{
    ComPtr<IViewObject> view;
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value. The null check below ends the call instead, and the caller's ASSERT_EQ stops the
    // test.
    EXPECT_EQ(control->QueryInterface(IViewObject::iid, reinterpret_cast<void**>(view.put())), S_OK);
    if (!view)
        return E_NOINTERFACE;
    return view->Draw(DVASPECT_CONTENT, -1, nullptr, &painter, &bounds);
}

// The centre of the box around the mark's pixels near a place; none found gives a point far off.
QPointF markNear(const QImage& image, QPointF at, int radius)
{
    // Starts null; uniting a null rectangle with a pixel's rectangle gives that pixel's rectangle,
    // so the first match needs no special case.
    QRect box;
    for (int y = int(at.y()) - radius; y <= int(at.y()) + radius; ++y)
        for (int x = int(at.x()) - radius; x <= int(at.x()) + radius; ++x) {
            // The search square may reach beyond the image, where pixelColor has no valid pixel to
            // give.
            if (!image.rect().contains(x, y))
                continue;
            // The thresholds accept nearly pure mark pixels and drop the blended rim: a pixel half
            // mark and half white has green near 128 and does not count.
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() > 200)
                box |= QRect(x, y, 1, 1);
        }
    // QRectF takes whole pixels into account: columns 10 to 12 give a centre of 11.5, where QRect
    // would answer 11. The far-off point makes the caller's EXPECT_NEAR fail when no mark was
    // drawn.
    return box.isNull() ? QPointF(-1e6, -1e6) : QRectF(box).center();
}

} // namespace

// Takes each point's offset inside the plot on the screen, stretches it by the ratio of the two
// plot sizes and looks for the mark there in the print.
TEST_F(CurvePrintTest, PointsKeepTheirPlaceInThePlotAt600Dpi)
{
    CurveHost h;
    EXPECT_EQ(h.put(DISPID_STATS, i4(STATS_GRAPH)), S_OK); // the graph fills the control
    const std::vector<double> xs{1, 2, 3, 4};
    ASSERT_EQ(h.addLine(xs), 0);
    // With no line between the points, no line pixels in the mark's colour can widen the box that
    // markNear builds.
    ASSERT_EQ(h.control->graphMembers().SetPlotDataAttributes(QStringLiteral("Standard"), kMarkColour,
                                                              SHORT(kNoLine), 1, 1, kMarkColour),
              0);
    // Fixed limits keep the marks clear of the plot's edges: x runs from 1 to 4 within 0 to 5, and
    // y from 0.49 to 1.99 within -0.5 to 2.5.
    ASSERT_EQ(h.control->graphMembers().SetXAxisLimits(0, 5), 0);
    ASSERT_EQ(h.control->graphMembers().SetYAxisLimits(-0.5, 2.5, 0), 0);
    CGraph* graph = h.control->graph();
    // The screen layout has to be read now, because SizeGraph below lays out this same graph
    // object for the image.
    GraphWin::Rect screen;
    graph->GetPlotRect(screen);
    ASSERT_GT(screen.width(), 0);
    ASSERT_GT(screen.height(), 0);
    // Offsets from the plot's top left corner, not from the control's. The height expected for x =
    // 2 is 0.5 * 2 - 0.01 = 0.99.
    std::vector<QPointF> onScreen;
    for (double x : xs)
        onScreen.emplace_back(graph->DataToPixelX(x) - screen.left,
                              graph->DataToPixelY(0.5 * x - 0.01, 0) - screen.top);

    // Print pixels per screen pixel. On a 96 dpi screen this is 600 / 96 = 6.25, so a control 400
    // pixels wide prints 2500 wide.
    const double scale = double(kPrintDpi) / h.control->logicalDpiX();
    const QSize printed(qRound(h.control->width() * scale), qRound(h.control->height() * scale));
    QImage image(printed, QImage::Format_RGB32);
    image.fill(Qt::white);
    // QImage keeps its resolution in dots per metre: 600 / 0.0254 rounds to 23622. Without it the
    // image would report another dpi, and whatever is sized by the device's dpi would come out at
    // the wrong scale.
    image.setDotsPerMeterX(qRound(kPrintDpi / 0.0254));
    image.setDotsPerMeterY(qRound(kPrintDpi / 0.0254));
    {
        // The painter ends with this block, before the same image is used for layout and its
        // pixels are read.
        QPainter painter(&image);
        ASSERT_EQ(drawThroughView(h.control, painter, QRect(QPoint(0, 0), printed)), S_OK);
    }
    // The plot as the graph lays it out on that device.
    graph->SizeGraph(&image, 0, 0, printed.width(), printed.height(), graph->RightAxisDisplayed());
    GraphWin::Rect plot;
    graph->GetPlotRect(plot);
    // Width and height get their own ratios, since the room around the plot need not grow by
    // exactly the same factor as the control.
    const double rx = double(plot.width()) / screen.width(), ry = double(plot.height()) / screen.height();
    // Guards against a plot that shrinks in print: at a scale of 6.25 it must be more than 5 times
    // as wide as on the screen.
    EXPECT_GT(rx, scale * 0.8);
    // Half a screen pixel of rounding, scaled, and two device pixels.
    const double tolerance = std::max(rx, ry) / 2 + 2;
    for (size_t i = 0; i < xs.size(); ++i) {
        const QPointF expected(plot.left + onScreen[i].x() * rx, plot.top + onScreen[i].y() * ry);
        // Searches eight screen pixels to either side, 50 device pixels at a scale of 6.25. That
        // is wider than the tolerance, so a slightly misplaced mark is reported with its distance
        // instead of as missing.
        const QPointF found = markNear(image, expected, int(8 * scale));
        EXPECT_NEAR(found.x(), expected.x(), tolerance) << "standard " << i;
        EXPECT_NEAR(found.y(), expected.y(), tolerance) << "standard " << i;
    }

    // A PDF printer at the same resolution takes the same drawing.
    const QString pdf = QDir(env().root()).filePath("curve.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(kPrintDpi);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // The rectangle drawn below is counted in pixels at kPrintDpi, so the printer must really
        // have taken that resolution.
        ASSERT_EQ(printer.resolution(), kPrintDpi);
        // Declared after the printer and so destroyed before it; ending the painter completes the
        // PDF, which is opened right after this block.
        QPainter painter(&printer);
        ASSERT_EQ(drawThroughView(h.control, painter, QRect(QPoint(0, 0), printed)), S_OK);
    }
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
    // A coarse lower bound that tells a page with a drawing from a file with hardly anything in
    // it.
    EXPECT_GT(file.size(), 1000);
}

// The statistics text below the graph takes the room it needs on the device it is drawn on: at
// 600 dpi its lines are several times as tall as on the screen, and none is cut.
TEST_F(CurvePrintTest, TheStatisticsTextHasRoomAt600Dpi)
{
    CurveHost h;
    ASSERT_EQ(h.addLine({1, 2, 3, 4}), 0);
    EXPECT_EQ(h.put(DISPID_STATS, i4(STATS_GRAPH | STATS_EQUATION)), S_OK);
    QString text;
    // The same text is measured below with the image's metrics, so the room asked for matches what
    // this control has to show.
    ASSERT_TRUE(h.control->BuildStatisticsText(text));
    const double scale = double(kPrintDpi) / h.control->logicalDpiX();
    // Twice the scaled height, so that the text's room still leaves a graph of positive height for
    // the last check.
    const QRect printed(0, 0, qRound(h.control->width() * scale), qRound(h.control->height() * scale) * 2);
    QImage image(printed.size(), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(kPrintDpi / 0.0254));
    image.setDotsPerMeterY(qRound(kPrintDpi / 0.0254));
    // Given the image, QFontMetrics measures at its 600 dpi; without a device it measures for the
    // screen.
    const QFontMetrics onPrint(h.control->GetControlFont(), &image), onScreen(h.control->GetControlFont());
    // The rectangle is far taller than the text and no word wrap is asked for, so the height is
    // that of the text's own lines.
    const int needed =
        onPrint.boundingRect(QRect(0, 0, printed.width(), 100000), Qt::AlignLeft | Qt::AlignTop, text)
            .height();
    // Makes sure the case is a real one: had the image's resolution been ignored, the text would
    // need little room and the next check would prove nothing.
    ASSERT_GT(needed, 3 * onScreen.height()) << "the print's lines are taller than the screen's";
    const QRect graph = h.control->LayoutGraph(printed, &image);
    // QRect's bottom is top + height - 1 for both rectangles, so the ones cancel and the
    // difference is exactly the number of pixel rows below the graph.
    EXPECT_GE(printed.bottom() - graph.bottom(), needed);
    EXPECT_GT(graph.height(), 0);
}

// The graph's customise sheet: an empty caption names the graph by its title.
TEST_F(CurvePrintTest, AnEmptyCaptionNamesTheGraphInTheCustomizeSheet)
{
    struct Case {
        const char* title; // null: the control's default
        const char* caption;
        const char* shown;
    };
    const Case cases[] = {
        {nullptr, "", "Customize Photometric Graph"},
        {"Iron 510 nm", "", "Customize Iron 510 nm"},
        {"Iron 510 nm", "Own caption", "Own caption"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        CurveHost h;
        // A null title must skip the call, since fromUtf8 would turn it into an empty title and
        // replace the control's default.
        if (c.title)
            h.control->graphMembers().SetGraphTitle(QString::fromUtf8(c.title));
        QString shown;
        // Queued before GraphProperties, which shows the sheet modally and returns once it is
        // closed. The timer fires in the sheet's own event loop, reads the title and closes it;
        // without this the test would wait for a user. If no sheet is up, shown stays empty and
        // the comparison fails.
        QTimer::singleShot(0, [&] {
            if (QWidget* sheet = QApplication::activeModalWidget()) {
                shown = sheet->windowTitle();
                sheet->close();
            }
        });
        h.control->graphMembers().GraphProperties(QString::fromUtf8(c.caption));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
    }
}

// The graph members must stay callable when there is no graph behind them, and report that by
// their answer rather than crash.
TEST_F(CurvePrintTest, GraphMembersWithoutAGraphObject)
{
    // This test constructs its control directly instead of through a CurveHost, so it starts the
    // library first.
    CurveView::StartCurveViewLibrary();
    CCalCrvBaseCtrl c{CCalCrvBaseCtrl::WithoutGraph{}};
    ASSERT_EQ(c.graph(), nullptr);
    LONG l1 = 0, l2 = 0, l3 = 0, l4 = 0, l5 = 0;
    SHORT s = 0;
    double a = 0, b = 0, at = 0.5;
    const QString data = QStringLiteral("Standard");
    // Pairs a member's name, for the failure message, with a call of it. The lambdas capture by
    // reference, so the out arguments all point at the locals above.
    const std::pair<const char*, std::function<LONG()>> members[] = {
        {"CopyGraph", [&] { return c.graphMembers().CopyGraph(); }},
        {"GetLimitFlip", [&] { return c.graphMembers().GetLimitFlip(&l1); }},
        {"GetMatchingColor", [&] { return c.graphMembers().GetMatchingColor(data, &l1); }},
        {"GetNextRotating", [&] { return c.graphMembers().GetNextRotating(&l1); }},
        {"GetXAxisLimits", [&] { return c.graphMembers().GetXAxisLimits(&a, &b); }},
        {"GraphProperties", [&] { return c.graphMembers().GraphProperties(QString()); }},
        {"RadarGraph", [&] { return c.graphMembers().RadarGraph(1); }},
        {"RadarPlotData", [&] { return c.graphMembers().RadarPlotData(data, 0); }},
        {"ReferenceLine", [&] { return c.graphMembers().ReferenceLine(1, 0.5); }},
        {"ReleaseCustomColors", [&] { return c.graphMembers().ReleaseCustomColors(); }},
        {"RemoveMarkerLine", [&] { return c.graphMembers().RemoveMarkerLine(); }},
        {"Replot", [&] { return c.graphMembers().Replot(); }},
        {"ResetRotatingColors", [&] { return c.graphMembers().ResetRotatingColors(); }},
        {"RightAxisDisplayed", [&] { return c.graphMembers().RightAxisDisplayed(); }},
        {"SetAutoScaleMode", [&] { return c.graphMembers().SetAutoScaleMode(TRUE); }},
        {"SetGraphBackgroundColor", [&] { return c.graphMembers().SetGraphBackgroundColor(0xFFFFFF); }},
        {"SetGridAttributes", [&] { return c.graphMembers().SetGridAttributes(1, 0, 0); }},
        {"SetLimitFlip", [&] { return c.graphMembers().SetLimitFlip(0); }},
        {"SetPlotDataAttributes",
         [&] { return c.graphMembers().SetPlotDataAttributes(data, 0xFF, 0, 1, 1, 0xFF); }},
        {"SetRadarType", [&] { return c.graphMembers().SetRadarType(1); }},
        {"SetTicMarkType", [&] { return c.graphMembers().SetTicMarkType(1, 1); }},
        {"SetXAxisLabel", [&] { return c.graphMembers().SetXAxisLabel(QStringLiteral("x")); }},
        {"SetXAxisLimits", [&] { return c.graphMembers().SetXAxisLimits(0, 1); }},
        {"ShowGrid", [&] { return c.graphMembers().ShowGrid(1); }},
        {"GetRadarType", [&] { return c.graphMembers().GetRadarType(&s); }},
        {"SetXAxisNumFmt", [&] { return c.graphMembers().SetXAxisNumFmt(QStringLiteral("%.2f")); }},
        {"GetGraphBackgroundColor", [&] { return c.graphMembers().GetGraphBackgroundColor(&l1); }},
        {"GetPlotDataAttributes",
         [&] { return c.graphMembers().GetPlotDataAttributes(data, &l1, &l2, &l3, &l4, &l5); }},
        {"AnnotateLine", [&] { return c.graphMembers().AnnotateLine(data, 1, 0); }},
        {"AnnotatePoint", [&] { return c.graphMembers().AnnotatePoint(1, 1, 0, 0, 1); }},
        {"GetTicMarkType", [&] { return c.graphMembers().GetTicMarkType(&l1, &l2); }},
        {"LabelPoint", [&] { return c.graphMembers().LabelPoint(1, 1, 0, 0, 1, QStringLiteral("p")); }},
        {"SetGraphColorsMode", [&] { return c.graphMembers().SetGraphColorsMode(1); }},
        {"HiLitePoint", [&] { return c.graphMembers().HiLitePoint(1, 1, 0, 1); }},
        {"SetMarkerLinePos", [&] { return c.graphMembers().SetMarkerLinePos(1, &at); }},
        {"SetYAxisLabel", [&] { return c.graphMembers().SetYAxisLabel(0, QStringLiteral("y")); }},
        {"SetYAxisNumFmt", [&] { return c.graphMembers().SetYAxisNumFmt(0, QStringLiteral("%.2f")); }},
        {"SetYAxisLimits", [&] { return c.graphMembers().SetYAxisLimits(0, 1, 0); }},
    };
    // In this table 1 is the answer for a missing graph, for getters and setters alike.
    for (const auto& [name, call] : members)
        EXPECT_EQ(call(), 1) << name;
    // These two getters answer 0 even without a graph, which is why they are not in the table.
    EXPECT_EQ(c.graphMembers().GetGridAttributes(&l1, &l2, &l3), 0);
    EXPECT_EQ(c.graphMembers().GetYAxisLimits(&a, &b, 0), 0);
    // The call answers 1 like the others, yet the title is kept and can be read back.
    EXPECT_EQ(c.graphMembers().SetGraphTitle(QStringLiteral("Nitrate")), 1);
    EXPECT_EQ(c.graphMembers().graphTitle(), QStringLiteral("Nitrate"));
}

// A report prints the graph object onto a printer page: the graph fills the object's rectangle of
// 6.2 x 3.7 in, and the statistics text below it keeps the control font's size in points.
TEST_F(CurvePrintTest, PrintedOnAPageAtTheObjectsSizeWithTextInTheControlFont)
{
    CurveHost h;
    ASSERT_EQ(h.addLine({1, 2, 3, 4}), 0);
    // The equation and the fit's figures: four lines of text below the graph.
    EXPECT_EQ(
        h.put(DISPID_STATS, i4(STATS_GRAPH | STATS_EQUATION | STATS_CORRCOEF | STATS_SSE | STATS_ESTSD)),
        S_OK);
    const QString pdf = QDir(env().root()).filePath("object.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(kPrintDpi);
        // Puts the origin at the paper's corner instead of the margin's. The object's offset of
        // one inch then holds for the positions read from the PDF too.
        printer.setFullPage(true);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QPainter painter(&printer);
        // One inch from the paper's left and top edges, 3720 by 2220 pixels at 600 dpi.
        const QRect object(kPrintDpi, kPrintDpi, qRound(6.2 * kPrintDpi), qRound(3.7 * kPrintDpi));
        ComPtr<IViewObject> view;
        ASSERT_EQ(h.control->QueryInterface(IViewObject::iid, reinterpret_cast<void**>(view.put())), S_OK);
        // Unlike drawThroughView, this call names the printer as the target device besides passing
        // the painter.
        ASSERT_EQ(view->Draw(DVASPECT_CONTENT, -1, &printer, &painter, &object), S_OK);
    }
    // The words' boxes in points, as poppler reads them.
    QProcess boxes;
    // The last argument, a dash, sends the result to standard output, where it is read below.
    boxes.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Also false when the program could not be started, so a machine without pdftotext fails here.
    ASSERT_TRUE(boxes.waitForFinished()) << "pdftotext";
    const QString html = QString::fromUtf8(boxes.readAllStandardOutput());
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    // Start values beyond any place on the page, so that the first word replaces them.
    double top = 1e9, bottom = 0, tallest = 0;
    int words = 0;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const double y0 = m.captured(2).toDouble(), y1 = m.captured(4).toDouble();
        top = std::min(top, y0);
        bottom = std::max(bottom, y1);
        tallest = std::max(tallest, y1 - y0);
        ++words;
    }
    // With too few words the extremes below would mean little; the message shows what pdftotext
    // gave.
    ASSERT_GT(words, 3) << html.toStdString();
    // The axes' numbers near the object's top and the statistics at its foot: 3.7 in between.
    EXPECT_GT(bottom - top, 0.7 * 3.7 * 72) << "the graph printed as a strip";
    // The object ends 4.7 inches below the paper's top, at 338.4 points; two more are allowed for
    // rounding.
    EXPECT_LE(bottom, (1 + 3.7) * 72 + 2) << "text beyond the object's foot";
    // Needs a control font sized in points, because pointSizeF answers -1 for one sized in pixels.
    const double points = h.control->GetControlFont().pointSizeF();
    // A word's box covers ascent and descent and so exceeds the font size. For a 10 point font the
    // limit is 25, while text scaled by the ratio of the resolutions would be far taller.
    EXPECT_LT(tallest, 2.5 * points) << "a word " << tallest << " pt tall in a " << points << " pt font";

    // The page rendered at a pixel a point: the y axis, the longest vertical line, spans most of
    // the object's height.
    const QString prefix = QDir(env().root()).filePath("object");
    // With -singlefile the output is the prefix plus .png, without a page number, which is the
    // name loaded below.
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                 QStringLiteral("-singlefile"), pdf, prefix}),
              0);
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    int longest = 0;
    for (int x = 0; x < page.width(); ++x)
        for (int y = 0, run = 0; y < page.height(); ++y) {
            // Counts dark pixels down one column and starts again at a light one. The run is also
            // reset for a new column, so pieces of different columns never add up.
            run = qGray(page.pixel(x, y)) < 128 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    // More than 133 of the object's 266 pixels of height at 72 dpi.
    EXPECT_GT(longest, 0.5 * 3.7 * 72) << "the graph's axis";
}

// A report's curve on a letter page at a PDF printer's 1200 dpi reaches past 8192 device pixels
// from the paper's corner: each standard still prints at its concentration and absorbance, the
// last one on the plot's right edge, not short of it. The default report's object (6.5 x 4 in)
// and one that fills the page's body (6.5 x 9 in, longer than 8192 pixels itself).
TEST_F(CurvePrintTest, EveryStandardPrintsAtItsConcentrationAcrossTheWholePage)
{
    // The PDF is made at 1200 dpi but looked at in 150, so eight device pixels become one pixel of
    // the page image.
    constexpr int dpi = 1200, rendered = 150;
    CurveHost h;
    EXPECT_EQ(h.put(DISPID_STATS, i4(STATS_GRAPH)), S_OK);
    const std::vector<double> concentrations{0.1, 0.2, 0.4};
    std::vector<double> absorbances;
    // The points lie on a line through zero: 0.1 gives 0.03212 and 0.4 gives 0.12848.
    for (double c : concentrations)
        absorbances.push_back(0.3212 * c);
    const Platform::Com::Variant vx = doubles(concentrations), vy = doubles(absorbances), empty;
    ASSERT_EQ(h.call(DISPID_ADDSTANDARDS, {&vx, &vy, &empty, &empty}).lVal, 0);
    ASSERT_EQ(h.control->graphMembers().SetPlotDataAttributes(QStringLiteral("Standard"), kMarkColour,
                                                              SHORT(kNoLine), 1, 1, kMarkColour),
              0);
    // The limits the photometric window asks for: the standards' range.
    ASSERT_EQ(h.control->graphMembers().RadarGraph(3), 0);
    double xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
    CGraph* graph = h.control->graph();
    // The limits are read back from the graph, not assumed, and the mark positions below are
    // computed from them.
    graph->GetXAxisLimits(&xLow, &xHigh);
    graph->GetYAxisLimits(&yLow, &yHigh, 0);
    ASSERT_LT(xLow, xHigh);
    ASSERT_LT(yLow, yHigh);

    // 7800 by 4800 and 7800 by 10800 device pixels, both one inch from the paper's corner.
    for (const QRect& object :
         {QRect(dpi, dpi, qRound(6.5 * dpi), 4 * dpi), QRect(dpi, dpi, qRound(6.5 * dpi), 9 * dpi)}) {
        SCOPED_TRACE(object.height());
        const QString pdf = QDir(env().root()).filePath("standards.pdf");
        // Lives outside the painter's block because SizeGraph needs it again as the device. The
        // painter must have ended by the time pdftoppm opens the file.
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(dpi);
        printer.setFullPage(true);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        {
            QPainter painter(&printer);
            ASSERT_EQ(drawThroughView(h.control, painter, object), S_OK);
        }
        // Where the plot lies inside the object on that device; values map linearly across it.
        graph->SizeGraph(&printer, 0, 0, object.width(), object.height(), graph->RightAxisDisplayed());
        // Relative to the object, as SizeGraph was given the origin 0, 0; the object's left and
        // top are added below.
        GraphWin::Rect plot;
        graph->GetPlotRect(plot);
        ASSERT_GT(plot.width(), dpi * 5);
        // Keeps the case meaningful: the plot's right edge must lie beyond 8192, so with the
        // object at 1200 plot.right has to exceed 6992.
        ASSERT_GT(object.left() + plot.right, 8192);

        const QString prefix = QDir(env().root()).filePath("standards");
        ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                    {QStringLiteral("-r"), QString::number(rendered), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, prefix}),
                  0);
        const QImage page(prefix + QStringLiteral(".png"));
        ASSERT_FALSE(page.isNull());
        const double k = double(rendered) / dpi;
        for (size_t i = 0; i < concentrations.size(); ++i) {
            // A share of the axis range becomes the same share of the plot's width: between limits
            // of 0.1 and 0.4, the standard at 0.2 lies a third of the way across.
            const double x = object.left() + plot.left +
                             (concentrations[i] - xLow) / (xHigh - xLow) * (plot.right - plot.left);
            // Pixel rows grow downwards, so the share is taken off the plot's bottom edge.
            const double y = object.top() + plot.bottom -
                             (absorbances[i] - yLow) / (yHigh - yLow) * (plot.bottom - plot.top);
            // Within a mark's size: one on the plot's edge is half cut off by it.
            const QPointF found = markNear(page, QPointF(x * k, y * k), 12);
            // Six pixels at 150 dpi are 0.04 inch, or 48 device pixels.
            EXPECT_NEAR(found.x(), x * k, 6) << "standard " << concentrations[i];
            EXPECT_NEAR(found.y(), y * k, 6) << "standard " << concentrations[i];
        }
    }
}
