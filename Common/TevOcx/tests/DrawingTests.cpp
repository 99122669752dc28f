// Drawing a control on screen, into an image and onto a PDF printer page by page over a print range.
#include "TevOcxTestSupport.h"

#include "Common/TevUI/SysColors.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace TevOcxTests {
namespace {

using DrawingTest = ControlTest;

// No print helper is installed here, so all four ITEVPrint calls must answer E_NOTIMPL, while Draw
// has to work without a print range.
TEST_F(DrawingTest, PrintRangeAnswersNotImplementedWithoutHelperAndDrawingStillWorks)
{
    auto c = makeControl();
    auto print = as<ITEVPrint>(c.get());
    QImage image(c->size(), QImage::Format_ARGB32);
    QPainter painter(&image);
    LONG remaining = 0, first = 0, last = 0;
    EXPECT_EQ(print->SetStartRow(&painter, nullptr, 0), E_NOTIMPL);
    EXPECT_EQ(print->GetRemainingLength(&painter, nullptr, &remaining), E_NOTIMPL);
    EXPECT_EQ(print->SetPrintRange(&painter, nullptr), E_NOTIMPL);
    EXPECT_EQ(print->GetPrintRange(first, last), E_NOTIMPL);

    auto view = as<IViewObject>(c.get());
    const QRect bounds(QPoint(0, 0), c->size());
    // Draw needs a rectangle and refuses the icon aspect. Neither refused call may record a row,
    // since the count checked below belongs to the one successful Draw.
    EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, &painter, nullptr), E_INVALIDARG);
    EXPECT_EQ(view->Draw(DVASPECT_ICON, -1, nullptr, &painter, &bounds), DV_E_DVASPECT);
    ASSERT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, &painter, &bounds), S_OK);
    EXPECT_EQ(c->drawn.size(), size_t(c->rowCount()));
    // The third argument of Draw, the target device, was null, so the rows count as screen
    // drawing.
    EXPECT_FALSE(c->drawn.front().printing);
}

// The control printed on a PDF printer, one print range per page, draws the same rows in the
// same logical places as on an image of the control, at the same physical size.
TEST_F(DrawingTest, SameDrawingIntoAnImageAndOntoPdfPagesOverAPrintRange)
{
    auto c = makeControl();
    c->resize(300, 200); // ten rows of 20 units
    c->setRowCount(25);
    c->installPrintHelper();
    // The screen's resolution is the common measure: it sets the density of the image and later
    // the factor from control units to printer dots.
    const QSize screenPpi = TestControl::GetLogPixels(nullptr);

    // On an image at the screen's resolution.
    QImage image(c->size(), QImage::Format_ARGB32);
    // Qt keeps the density in dots per metre, and an inch is 0.0254 m. At 96 dots per inch this
    // gives 96 / 0.0254 = 3779.5, rounded to 3780.
    image.setDotsPerMeterX(qRound(screenPpi.width() / 0.0254));
    image.setDotsPerMeterY(qRound(screenPpi.height() / 0.0254));
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&image);
        const QRect bounds(QPoint(0, 0), c->size());
        ASSERT_EQ(as<IViewObject>(c.get())->Draw(DVASPECT_CONTENT, -1, nullptr, &painter, &bounds), S_OK);
    }
    const auto onImage = c->drawn;
    // All 25 rows are recorded although only ten fit into the height, because no print range
    // limits this drawing. The printed rows are later looked up here by their row number.
    ASSERT_EQ(onImage.size(), 25u);
    // A row is 20 units high, so y = 5 falls into row 0, y = 25 into row 1 (20 to 39) and y = 195
    // into row 9 (180 to 199).
    EXPECT_EQ(image.pixelColor(5, 5), QColor(255, 255, 255));   // row 0
    EXPECT_EQ(image.pixelColor(5, 25), QColor(200, 220, 255));  // row 1
    EXPECT_EQ(image.pixelColor(5, 195), QColor(200, 220, 255)); // row 9, the last one visible

    // On PDF pages, ten rows a page.
    c->drawn.clear();
    const QString pdf = QDir(env().root()).filePath("control.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    auto print = as<ITEVPrint>(c.get());
    auto view = as<IViewObject>(c.get());
    std::vector<std::pair<LONG, LONG>> ranges;
    {
        // The painter has to end before the file is read, since only then does the printer finish
        // the PDF.
        QPainter painter(&printer);
        // Printer dots for one screen dot. With a printer at 1200 and a screen at 96 dots per inch
        // the factor is 12.5, and the 300 units of width become 3750 dots.
        const double kx = double(printer.logicalDpiX()) / screenPpi.width();
        const double ky = double(printer.logicalDpiY()) / screenPpi.height();
        const QRect bounds(0, 0, qRound(300 * kx), qRound(200 * ky)); // the control's size on paper
        LONG start = 0, remaining = 0;
        // Each page follows the same order: set the start row, work out the range from it, read
        // the range, then draw.
        ASSERT_EQ(print->SetStartRow(&painter, &printer, start), S_OK);
        for (;;) {
            ASSERT_EQ(print->SetPrintRange(&painter, &printer), S_OK);
            // No row has the number -1, so a range left unset would show in the list compared
            // below.
            LONG first = -1, last = -1;
            ASSERT_EQ(print->GetPrintRange(first, last), S_OK);
            ranges.emplace_back(first, last);
            ASSERT_EQ(view->Draw(DVASPECT_DOCPRINT, -1, nullptr, &painter, &bounds), S_OK);
            // The last row is inclusive. After row 24 the sum reaches 25 and the loop ends before
            // newPage, so no empty page follows.
            if (last + 1 >= c->rowCount())
                break;
            ASSERT_EQ(print->SetStartRow(&painter, &printer, last + 1), S_OK);
            ASSERT_EQ(print->GetRemainingLength(&painter, &printer, &remaining), S_OK);
            // What remains is counted from the new start row: (25 - 9 - 1) * 20 = 300 units after
            // the first page and 100 after the second.
            EXPECT_EQ(remaining, (c->rowCount() - last - 1) * TestControl::kRowHeight);
            ASSERT_TRUE(printer.newPage());
        }
    }
    EXPECT_EQ(ranges, (std::vector<std::pair<LONG, LONG>>{{0, 9}, {10, 19}, {20, 24}}));
    ASSERT_EQ(c->drawn.size(), 25u);
    // Turns printer dots into inches. The widths are compared within a thousandth of an inch,
    // because device rectangles are rounded to whole dots.
    const double printerInchesPerUnit = 1.0 / printer.logicalDpiX();
    for (const auto& row : c->drawn) {
        SCOPED_TRACE(row.row);
        EXPECT_TRUE(row.printing);
        const auto& same = onImage[size_t(row.row)];
        // Ten rows a page make row / 10 the page index. Row 17 is on page 1, whose range starts at
        // row 10, so its rectangle is expected 200 units higher than on the image.
        const LONG first = ranges[size_t(row.row / 10)].first;
        // The same logical rectangle, moved up by the rows of the earlier pages.
        EXPECT_EQ(row.rect, same.rect.translated(0, -first * TestControl::kRowHeight));
        // The same physical size.
        EXPECT_NEAR(row.device.width() * printerInchesPerUnit, same.rect.width() / double(screenPpi.width()),
                    1e-3);
    }

    // Three pages in the PDF file.
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.startsWith("%PDF-"));
    // The page tree node has the type /Pages, which a plain search for /Type /Page would count
    // too. So only names followed by a line break, a space, a slash or a closing bracket count.
    EXPECT_EQ(content.count(QByteArray("/Type /Page\n")) + content.count(QByteArray("/Type /Page ")) +
                  content.count(QByteArray("/Type /Page/")) + content.count(QByteArray("/Type /Page>")),
              3);
}

TEST_F(DrawingTest, PrintRangeIsGivenInThePaintersLogicalUnits)
{
    auto c = makeControl();
    c->resize(300, 200);
    c->installPrintHelper();
    QImage image(600, 400, QImage::Format_ARGB32);
    QPainter painter(&image);
    // At a scale of 0.5 one device pixel is two logical units across, so the control's 300 by 200
    // becomes 600 by 200. The size of the image, 600 by 400, would have given 1200 by 400 instead.
    painter.scale(0.5, 1.0); // window to viewport 2 : 1 across
    ASSERT_EQ(as<ITEVPrint>(c.get())->SetPrintRange(&painter, &image), S_OK);
    EXPECT_EQ(c->lastPrintRangeRect, QRect(0, 0, 600, 200));
}

TEST_F(DrawingTest, TargetDeviceMarksTheDrawingAsPrinting)
{
    auto c = makeControl();
    c->setRowCount(1);
    QImage image(c->size(), QImage::Format_ARGB32);
    QImage target(10, 10, QImage::Format_ARGB32); // the printer of a preview
    QPainter painter(&image);
    const QRect bounds(QPoint(0, 0), c->size());
    // The painter works on one image while the target is another. The target alone turns printing
    // on, even with the ordinary content aspect.
    ASSERT_EQ(as<IViewObject>(c.get())->Draw(DVASPECT_CONTENT, -1, &target, &painter, &bounds), S_OK);
    ASSERT_EQ(c->drawn.size(), 1u);
    EXPECT_TRUE(c->drawn.front().printing);
}

TEST_F(DrawingTest, ScreenDrawingHasTheBorderAndTheBackColour)
{
    auto c = makeControl();
    c->resize(120, 60);
    // Without rows nothing covers the back colour in the middle of the control.
    c->setRowCount(0);
    c->SetBackColor(0x0000FF00); // green
    c->SetBorderStyle(1);
    const QImage shot = c->grab().toImage();
    // name() gives #rrggbb, which leaves alpha out of the comparison.
    EXPECT_EQ(shot.pixelColor(0, 0).name(), GetSysColor(COLOR_WINDOWFRAME).name());
    EXPECT_EQ(shot.pixelColor(60, 30).name(), QStringLiteral("#00ff00"));
}

TEST_F(DrawingTest, StandardWidgetsOfAControlAreDrawnAtTheGivenRectangle)
{
    auto c = makeControl();
    c->resize(300, 200);
    auto* layout = new QVBoxLayout(c.get());
    // Without margins the label fills the whole control, so its red shows exactly where the child
    // widgets were drawn.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QLabel(QStringLiteral("Inner"), c.get());
    // A label paints its Window colour only when it fills its own background.
    inner->setAutoFillBackground(true);
    QPalette palette = inner->palette();
    palette.setColor(QPalette::Window, Qt::red);
    inner->setPalette(palette);
    layout->addWidget(inner);

    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TevOcx::CDC dc;
        dc.painter = &painter;
        dc.attrib = &image;
        // The rectangle covers x from 10 to 109 and y from 10 to 59. The points (12, 12) and (108,
        // 58) lie just inside opposite corners, so the label must be fitted to the rectangle and
        // not merely cut off or moved.
        c->DoSuperclassPaintEx(dc, QRect(10, 10, 100, 50));
    }
    EXPECT_EQ(image.pixelColor(12, 12).name(), QStringLiteral("#ff0000"));
    EXPECT_EQ(image.pixelColor(108, 58).name(), QStringLiteral("#ff0000"));
    EXPECT_EQ(image.pixelColor(150, 80).name(), QStringLiteral("#ffffff")); // outside the rectangle
    EXPECT_EQ(image.pixelColor(5, 5).name(), QStringLiteral("#ffffff"));
    // Drawing into a smaller rectangle must not leave the control resized.
    EXPECT_EQ(c->size(), QSize(300, 200));
}

} // namespace
} // namespace TevOcxTests
