/*
 * Draws the shape controls into images and checks single pixels, first at screen resolution and
 * then through a PDF printer. The screen tests use Testing::drawControl; the printer test sends a
 * shape through printed, which writes a PDF and has rasterise turn it back into an image. Colours
 * are compared exactly, so the rasteriser runs without smoothing. Several cases also save a
 * picture with saveShot.
 */
#include "DrawObjectsHost.h"

#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace DrawObjects;
using namespace DrawObjectsTests;

namespace {

const QColor kRed(Qt::red);

// Pixels of colour down the column x.
int runDown(const QImage& image, int x, QColor colour)
{
    // Counts exact matches anywhere in the column, adjoining or not. A blended edge pixel does not
    // count, so the result is a line's thickness only when one unsmoothed line crosses the column.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        n += image.pixelColor(x, y) == colour ? 1 : 0;
    return n;
}

bool isRed(const QImage& image, QPoint at)
{
    return image.pixelColor(at) == kRed;
}

// The page of a PDF as poppler draws it at dpi, without smoothing.
QImage rasterise(const QString& pdf, int dpi)
{
    // A missing tool fails the test instead of skipping it. The null image returned here and after
    // a failed run is what callers check before they read pixels.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty()) {
        ADD_FAILURE() << "pdftoppm is not installed (scripts/bootstrap installs poppler-utils)";
        return {};
    }
    QProcess p;
    const QString out = pdf + QStringLiteral("-page");
    // With -singlefile the tool adds no page number to the name, so the result is exactly out plus
    // ".png".
    p.start(tool, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-aa"), QStringLiteral("no"),
                   QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), pdf, out});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftoppm failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QImage(out + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// A shape drawn on a 600-dpi PDF printer, full page of 4 by 3 inches, at (1, 1) inch, 2 by 1 inches.
QImage printed(CShapeObjectCtrl* shape, QPrinter::ColorMode mode, const QTemporaryDir& dir, const char* name)
{
    const QString path = dir.filePath(QLatin1String(name) + QStringLiteral(".pdf"));
    {
        // The block ends the painter first and the printer after it, which completes the PDF
        // before rasterise opens it.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        // At 600 dpi the page is 2400 by 1800 pixels and the shape covers x 600 to 1799 and y 600
        // to 1199. Rasterising at the same 600 dpi makes one printer pixel one image pixel.
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QSizeF(4, 3), QPageSize::Inch)); // a small page, a small image
        printer.setFullPage(true);
        printer.setColorMode(mode);
        QPainter p(&printer);
        EXPECT_EQ(shape->DrawTo(&p, QRect(600, 600, 1200, 600), &printer), S_OK);
    }
    return rasterise(path, 600);
}

} // namespace

TEST(DrawObjectsDraw, LineWidthInPointsAtTheScreen)
{
    // The expected pixels below hold at 96 dpi only, so another resolution stops the test here.
    ASSERT_EQ(TevOcx::CTevOleControl::GetLogPixels(nullptr), QSize(96, 96));
    const struct {
        SHORT points;
        int pixels;
    } cases[] = {{3, 4}, {0, 1}, {1, 1}, {6, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        ObjectHost<CLineObjectCtrl> line;
        line->SetDirection(Horizontal);
        // The lowest byte of an OLE colour is red, so 0x0000FF is red and 0xFF0000 is blue.
        line->SetLineColor(0x0000FF);
        line->SetLineWidth(c.points);
        const QImage image = Testing::drawControl(line.control, QSize(100, 41));
        EXPECT_EQ(runDown(image, 50, kRed), c.pixels);
    }
}

TEST(DrawObjectsDraw, TheLineRunsBetweenTheCornersOfItsDirection)
{
    const QSize size(80, 40);
    // The last pixels of an 80 by 40 image are 79 and 39. The middle row and column expected below
    // are their halves rounded down, 39 / 2 = 19 and 79 / 2 = 39.
    const QPoint tl(0, 0), tr(79, 0), bl(0, 39), br(79, 39);
    const struct {
        SHORT direction;
        std::vector<QPoint> on, off;
    } cases[] = {
        {TopLeftToBottomRight, {tl, br}, {tr, bl}},
        {BottomLeftToTopRight, {bl, tr}, {tl, br}},
        {Horizontal, {{0, 19}, {79, 19}}, {tl, tr, bl, br}},
        {Vertical, {{39, 0}, {39, 39}}, {tl, tr, bl, br}},
    };
    for (SHORT width : {SHORT(0), SHORT(3)})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "direction " << c.direction << ", width " << width);
            ObjectHost<CLineObjectCtrl> line;
            line->SetLineColor(0x0000FF);
            line->SetLineWidth(width);
            line->SetDirection(c.direction);
            const QImage image = Testing::drawControl(line.control, size);
            for (QPoint p : c.on)
                EXPECT_TRUE(isRed(image, p)) << p.x() << "," << p.y();
            for (QPoint p : c.off)
                EXPECT_FALSE(isRed(image, p)) << p.x() << "," << p.y();
            // The picture's name holds the direction but not the width, so saving both widths
            // would overwrite the first.
            if (width == 0)
                saveShot(image, qPrintable(QStringLiteral("line-%1").arg(c.direction)));
        }
}

TEST(DrawObjectsDraw, ShapesFillTheirInsideAndLeaveTheCorners)
{
    ObjectHost<CCircleObjectCtrl> circle;
    ObjectHost<CRoundRectObjectCtrl> round;
    ObjectHost<CRectObjectCtrl> rect;
    for (CShapeObjectCtrl* s :
         {static_cast<CShapeObjectCtrl*>(circle.control), static_cast<CShapeObjectCtrl*>(round.control),
          static_cast<CShapeObjectCtrl*>(rect.control)}) {
        s->SetLineWidth(2);
        s->SetFilled(TRUE);
        s->SetFillColor(0xFF0000); // blue
    }
    const QColor blue(Qt::blue), white(Qt::white), black(Qt::black);
    const QImage c = Testing::drawControl(circle.control, QSize(120, 80));
    saveShot(c, "circle");
    EXPECT_EQ(c.pixelColor(60, 40), blue) << "the centre has the fill";
    for (QPoint corner : {QPoint(0, 0), QPoint(119, 0), QPoint(0, 79), QPoint(119, 79)})
        EXPECT_EQ(c.pixelColor(corner), white) << "the corners keep the background";
    EXPECT_EQ(c.pixelColor(60, 0), black) << "the outline touches the top";

    const QImage r = Testing::drawControl(round.control, QSize(120, 80));
    saveShot(r, "round-rectangle");
    EXPECT_EQ(r.pixelColor(60, 40), blue);
    EXPECT_EQ(r.pixelColor(0, 0), white) << "a rounded corner";
    EXPECT_EQ(r.pixelColor(60, 0), black);

    const QImage q = Testing::drawControl(rect.control, QSize(120, 80));
    saveShot(q, "rectangle");
    EXPECT_EQ(q.pixelColor(0, 0), black) << "a square corner";
    // The outline is 2 * 96 / 72 = 2.67, rounded to 3 pixels, and covers 0 to 2; pixel 4 lies
    // clear of it.
    EXPECT_EQ(q.pixelColor(4, 4), blue) << "two points are three pixels: the fill begins inside them";
    EXPECT_EQ(q.pixelColor(119, 79), black);

    rect->SetFilled(FALSE);
    EXPECT_EQ(Testing::drawControl(rect.control, QSize(120, 80)).pixelColor(60, 40), white) << "no fill";

    ObjectHost<CTextObjectCtrl> text;
    text->SetText(QStringLiteral("Sample\r\nreport text"));
    text->SetAlignment(AlignCentre);
    // The text object is only pictured; no pixel of it is checked.
    saveShot(Testing::drawControl(text.control, QSize(200, 100)), "text-object");
}

TEST(DrawObjectsDraw, PdfAt600DpiInDevicePixelsAndGreyForAGreyScalePrinter)
{
    QTemporaryDir dir;
    ObjectHost<CLineObjectCtrl> line;
    line->SetDirection(Horizontal);
    line->SetLineColor(0x0000FF);
    line->SetLineWidth(3);
    QImage page = printed(line.control, QPrinter::Color, dir, "thick");
    ASSERT_FALSE(page.isNull());
    ASSERT_EQ(page.logicalDpiX(), 600);
    // 3 points at 600 dpi: 25 pixels (the screen's 4 pixels, scaled to the printer).
    const int thick = runDown(page, 1200, kRed);
    EXPECT_GE(thick, 24);
    EXPECT_LE(thick, 26);
    EXPECT_EQ(runDown(page, 500, kRed), 0) << "nothing left of the object";

    line->SetLineWidth(0);
    page = printed(line.control, QPrinter::Color, dir, "hairline");
    ASSERT_FALSE(page.isNull());
    // Width 0 stays one device pixel at 600 dpi too; it is not scaled up from the screen's single
    // pixel.
    EXPECT_EQ(runDown(page, 1200, kRed), 1) << "one pixel of the printer";

    ObjectHost<CCircleObjectCtrl> circle;
    circle->SetLineColor(0x0000FF);
    circle->SetFilled(TRUE);
    circle->SetFillColor(0x00FF00);
    page = printed(circle.control, QPrinter::Color, dir, "colour");
    ASSERT_FALSE(page.isNull());
    // The centre is (600 + 1200 / 2, 600 + 600 / 2) = (1200, 900).
    EXPECT_EQ(page.pixelColor(1200, 900), QColor(Qt::green)) << "the centre of the circle";
    page = printed(circle.control, QPrinter::GrayScale, dir, "grey");
    ASSERT_FALSE(page.isNull());
    // Every third pixel each way is enough: 800 by 600 samples of the page, of which the ellipse
    // covers roughly 62,800. The painted count matters because a blank page would also have no
    // coloured pixel.
    int coloured = 0, painted = 0;
    for (int y = 0; y < page.height(); y += 3)
        for (int x = 0; x < page.width(); x += 3) {
            const QColor c = page.pixelColor(x, y);
            coloured += (c.red() != c.green() || c.green() != c.blue()) ? 1 : 0;
            painted += c != QColor(Qt::white) ? 1 : 0;
        }
    EXPECT_GT(painted, 1000) << "the circle is there";
    EXPECT_EQ(coloured, 0) << "a grey-scale printer gets no colour";
    // The fill must be the very grey that PrintColour gives for green, not just some shade without
    // colour.
    EXPECT_EQ(page.pixelColor(1200, 900), PrintColour(Qt::green, true));
}
