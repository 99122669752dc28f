// The legend drawn: its list with the nine markers and five pen styles, and its content drawn
// into an image and into colour and grey-scale PDFs.
#include "LegendHost.h"

#include "Report/LegendCtl/LegendDraw.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

using namespace LegendCtl;
using namespace LegendTests;

namespace {

// The nine entries cycle through five colours and pen styles by marker % 5 and three widths by 1 +
// marker % 3. Marker 7, for example, gets 0xFF0000, style 2 and width 2. The colours keep red in
// the low byte, so 0x0000FF is red and 0xFF0000 is blue.
void fillWithEveryStyle(LegendHost& host)
{
    const LONG colors[] = {0x0000FF, 0x00AA00, 0xFF0000, 0x00AAAA, 0xAA00AA};
    for (LONG marker = 1; marker <= 9; ++marker) {
        const QByteArray name = QStringLiteral("Curve %1").arg(marker).toUtf8();
        host.add(name.constData(), colors[marker % 5], marker % 5, 1 + marker % 3, marker, 0xFFFFFF);
    }
    host->AddItemTextOnly("0Legend");
}

// Counts exact matches, so blended edge pixels are left out. qRgb sets alpha to 255, which is also
// what pixel() reports for an RGB32 image; other formats are converted before they come here.
int countColour(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour ? 1 : 0;
    return n;
}

} // namespace

TEST(LegendDraw, EveryMarkerDrawsSomethingOfItsOwnShape)
{
    QList<QImage> shapes;
    // Runs one step past both ends: 0 and 10 lie outside the marker numbers 1 to 9 and must paint
    // nothing.
    for (LONG marker = 0; marker <= 10; ++marker) {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        drawMarker(p, marker, QPoint(20, 20), 4, 4, Qt::black, 12, 6);
        p.end();
        const int black = countColour(image, qRgb(0, 0, 0));
        if (marker == 0 || marker == 10) {
            EXPECT_EQ(black, 0) << marker;
        } else {
            EXPECT_GT(black, 3) << marker;
        }
        // The images of 0 and 10 are both plain white; kept in the list, they would be compared as
        // two equal shapes and fail.
        if (black == 0)
            continue;
        // Comparing with the images kept so far covers every pair of markers once the loop is
        // done.
        for (const QImage& other : shapes)
            EXPECT_NE(image, other) << marker;
        shapes << image;
    }
}

TEST(LegendDraw, TheListShowsSamplesAndTheContentDrawsAnywhere)
{
    LegendHost host;
    host.window.resize(420, 260);
    host->setGeometry(0, 0, 420, 260);
    fillWithEveryStyle(host);
    host.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    const QImage live = host.window.grab().toImage();
    Testing::saveShot(live, "legend-list");
    // The colour counted is pure blue, which the entries with markers 2 and 7 have (0xFF0000).
    EXPECT_GT(countColour(live.convertToFormat(QImage::Format_RGB32), qRgb(0, 0, 255)), 10)
        << "a red pen sample";

    const QImage drawn = Testing::drawControl(host.control, QSize(300, 260));
    Testing::saveShot(drawn, "legend-drawn");
    EXPECT_GT(countColour(drawn, qRgb(0, 0, 255)), 10);
    EXPECT_GT(countColour(drawn, qRgb(0, 0, 0)), 100) << "frames and names";

    QTemporaryDir dir;
    for (QPrinter::ColorMode mode : {QPrinter::Color, QPrinter::GrayScale}) {
        // Format, colour mode and file name are set before the painter is opened on the printer,
        // because opening it starts the document.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setColorMode(mode);
        const QString path = dir.filePath(mode == QPrinter::Color ? "colour.pdf" : "grey.pdf");
        printer.setOutputFileName(path);
        QPainter p(&printer);
        ASSERT_EQ(host->DrawTo(&p, QRect(0, 0, 3000, 2400), &printer), S_OK);
        // Ends the document, so the PDF is completely written before its size is read.
        p.end();
        EXPECT_GT(QFileInfo(path).size(), 1000);
        // QFile::copy does not overwrite, so a copy left by an earlier run stays as it is.
        if (!qEnvironmentVariable("ORVEXA_SCREENSHOTS").isEmpty())
            QFile::copy(path,
                        qEnvironmentVariable("ORVEXA_SCREENSHOTS") + "/legend-" + QFileInfo(path).fileName());
    }
}

TEST(LegendDraw, GreyScaleBoxesAreWhiteWithBlackLines)
{
    LegendHost host;
    host.add("red", 0x0000FF, 0, 3, 3, 0x00FFFF);
    QList<LegendLine> lines{{"red", host->table().entries.value("red")}};
    // Each expectation compares "some pixels found" with the flag, so one line checks both ways:
    // the colour must appear when colour is true and be wholly absent when it is false.
    for (bool colour : {true, false}) {
        SCOPED_TRACE(colour);
        QImage image(200, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        drawLegendContent(p, image.rect(), lines, QFont(), colour, true);
        p.end();
        EXPECT_EQ(countColour(image, qRgb(255, 0, 0)) > 0, colour) << "the line's own colour";
        EXPECT_EQ(countColour(image, qRgb(255, 255, 0)) > 0, colour) << "the box's own background";
    }
}

// A line width comes from stored data and can be any 32-bit value. The widths go from one pixel,
// through more than the box is high, to INT_MAX, where adding to or doubling the width would
// overflow.
TEST(LegendDraw, AStoredLineWidthPaintsNothingOutsideItsBox)
{
    const QFont font;
    const QFontMetrics metrics(font);
    // The sample box of the first line: the content's 3-pixel margin, then 3 pixels above the box.
    const QRect box(3, 6, 8 * metrics.averageCharWidth(), metrics.height());
    for (LONG width : {LONG(1), LONG(4), LONG(40), LONG(1000), LONG(INT_MAX)}) {
        SCOPED_TRACE(width);
        CLegendData data;
        data.lineColor = 0x0000FF;
        data.lineWidth = width;
        data.backColor = 0xFFFFFF;
        QImage image(200, 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        // The name is empty, so no text is drawn and every red pixel comes from the line sample.
        drawLegendContent(p, image.rect(), {{QString(), data}}, font, true, true);
        p.end();
        int inside = 0, outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 0, 0))
                    ++(box.contains(x, y) ? inside : outside);
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outside, 0);
    }
}
