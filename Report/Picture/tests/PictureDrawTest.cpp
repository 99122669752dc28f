/*
 * Checks what the control paints by drawing it into an image and reading single pixels: the
 * frame's thickness, the two sizings, the centred placeholder text, and a PDF that embeds the
 * picture unscaled. Each case sets up a fresh host, and the expected positions follow from the
 * size drawn and a screen of 96 pixels per inch.
 */
#include "PictureHost.h"

#include <QFile>
#include <QPdfWriter>

using namespace Picture;
using namespace PictureTests;

namespace {

// Pixels of colour from the left edge along the middle row.
int runFromLeft(const QImage& image, QColor colour)
{
    // The width test comes first, so a row that is all one colour ends the loop before a pixel
    // outside the image is read.
    int n = 0;
    while (n < image.width() && image.pixelColor(n, image.height() / 2) == colour)
        ++n;
    return n;
}

} // namespace

TEST(PictureDraw, FrameWidthInPointsInForeColour)
{
    // The pixel counts below hold only at this resolution: 3 points give 3 * 96 / 72 = 4 pixels
    // and 6 give 8, while 0 is raised to 1.
    ASSERT_EQ(TevOcx::CTevOleControl::GetLogPixels(nullptr), QSize(96, 96));
    const struct {
        SHORT points;
        int pixels;
    } cases[] = {{3, 4}, {0, 1}, {6, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        PictureHost host;
        QImage green(4, 4, QImage::Format_RGB32);
        green.fill(Qt::green);
        host->SetImage(green);
        // The colour keeps red in its lowest byte, so 0x000000FF is pure red.
        host->SetForeColor(0x000000FF);
        host->SetFrameWidth(c.points);
        const QImage image = Testing::drawControl(host.control, QSize(60, 40));
        EXPECT_EQ(runFromLeft(image, Qt::red), c.pixels);
        // Columns count from 0, so index c.pixels is the first column after the frame.
        EXPECT_EQ(image.pixelColor(c.pixels, 20), QColor(Qt::green)) << "fitted inside the frame";
    }
}

TEST(PictureDraw, OwnSizeAgainstFitAndThePlaceholder)
{
    PictureHost host;
    host->SetImage(testImage(5, 3));
    // With no frame the image starts at (0, 0), so drawn and source pixels share coordinates.
    host->SetFrameEnabled(FALSE);
    ASSERT_TRUE(host->SetFrameSizing(0));
    QImage image = Testing::drawControl(host.control, QSize(50, 30));
    EXPECT_EQ(image.pixel(4, 2), testImage(5, 3).pixel(4, 2));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white)) << "own size leaves the rest";
    ASSERT_TRUE(host->SetFrameSizing(1));
    image = Testing::drawControl(host.control, QSize(50, 30));
    // Stretching 5 x 3 to 50 x 30 makes each source pixel a 10 x 10 block, so (49, 29) falls in
    // the block of (4, 2).
    EXPECT_EQ(image.pixel(49, 29), testImage(5, 3).pixel(4, 2)) << "fitted: the corner reaches the item's";

    PictureHost empty;
    image = Testing::drawControl(empty.control, QSize(200, 100));
    saveShot(image, "picture-placeholder");
    // The bounds start inside out, so right stays below left if no text pixel is found.
    int left = 200, right = -1, top = 100, bottom = -1;
    // The scan leaves out two pixels on each side so that the placeholder's outline is not taken
    // for text.
    for (int y = 2; y < 98; ++y)
        for (int x = 2; x < 198; ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left) << "some text";
    // left + right is twice the centre, so a tolerance of 4 allows the text to sit 2 pixels off.
    EXPECT_LE(std::abs((left + right) - 200), 4) << "centred across";
    EXPECT_LE(std::abs((top + bottom) - 100), 6) << "centred down";
}

TEST(PictureDraw, PdfHoldsThePictureDrawnForTheScreen)
{
    PictureHost host;
    host->SetImage(testImage(40, 30));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.pdf"));
    {
        // The inner scope ends the painter and then the writer, which completes the file before it
        // is read back.
        QPdfWriter pdf(path);
        pdf.setResolution(96);
        QPainter p(&pdf);
        ASSERT_EQ(host->DrawTo(&p, QRect(0, 0, 200, 150), &pdf), S_OK);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.contains("/Subtype /Image"));
    EXPECT_TRUE(pdf.contains("/Width 40") && pdf.contains("/Height 30")) << "the picture itself, unscaled";
    const QImage screen = Testing::drawControl(host.control, QSize(200, 150));
    saveShot(screen, "picture-framed");
    // The default 2-point frame is 3 pixels, leaving 194 x 144 inside. Column 100 is 97 pixels in,
    // half of 194, and row 75 is 72 in, half of 144, which gives the source's middle pixel (20,
    // 15).
    EXPECT_EQ(screen.pixelColor(100, 75).rgb(), testImage(40, 30).pixel(20, 15));
}
