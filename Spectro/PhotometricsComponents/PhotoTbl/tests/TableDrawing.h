// What the table controls' drawing tests share: the rows of an image that hold ink, the table
// printed onto a PDF printer, screenshots kept when ORVEXA_SCREENSHOTS names a folder, and the
// check that drawing a table anywhere leaves it as it was.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableCtrl.h"
#include "Testing/PdfText.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace PhotoTblTest {

// Rows of the image that hold a dark pixel.
inline int darkRows(const QImage& image, int top, int bottom)
{
    int rows = 0;
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                ++rows;
                break;
            }
    return rows;
}

// The table drawn into a white image of the size, as a report draws it.
inline QImage drawnTable(PhotoTbl::CPhotoTblCtrl& table, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    EXPECT_EQ(table.DrawTo(&painter, image.rect()), S_OK);
    return image;
}

// The table drawn onto a PDF printer's page; answers the size of the file it wrote and, when asked,
// the file's text.
inline qint64 printedPdfSize(PhotoTbl::CPhotoTblCtrl& table, QString* text = nullptr)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("table.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    {
        QPainter painter(&printer);
        EXPECT_EQ(table.DrawTo(&painter, printer.pageLayout().paintRectPixels(printer.resolution())), S_OK);
    }
    if (text) {
        QString why;
        const std::optional<QString> read = Testing::pdfText(file, why);
        EXPECT_TRUE(read) << why.toStdString();
        *text = read.value_or(QString());
    }
    return QFileInfo(file).size();
}

// The table drawn for a printer onto an image of the printer's page at dpi, the way a print
// preview draws it (the painter counting in screen pixels, fonts sized for the page's dpi).
inline QImage printedPage(PhotoTbl::CPhotoTblCtrl& table, int dpi)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QImage page(printer.pageLayout().paintRectPixels(dpi).size(), QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(dpi / 0.0254));
    page.setDotsPerMeterY(qRound(dpi / 0.0254));
    page.fill(Qt::white);
    QPainter painter(&page);
    EXPECT_EQ(table.DrawTo(&painter, page.rect(), &printer), S_OK);
    return page;
}

// Keeps the image as <name>.png in the folder ORVEXA_SCREENSHOTS names, if it names one.
inline void keepScreenshot(const QImage& image, const QString& name)
{
    if (const QByteArray where = qgetenv("ORVEXA_SCREENSHOTS"); !where.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(where));
        image.save(QDir(QString::fromLocal8Bit(where)).filePath(name + QStringLiteral(".png")));
    }
}

// What a drawing check expects of a table: the height of the caption's slice in a report and of
// its strip in place, how many inked rows below the caption at least, the screenshots' name.
struct DrawingExpectations {
    int reportSlice;
    int stripHeight;
    int inkedRows;
    QString shots;
};

// The table drawn into an image, onto a PDF printer and in place: the caption in its slice, rows
// below it; its cells unchanged and none of its events fired by drawing.
inline void expectDrawnWithoutChange(PhotoTbl::CTitledTableCtrl& table,
                                     const std::function<QStringList()>& cells,
                                     const DrawingExpectations& expected)
{
    const QStringList before = cells();
    QSignalSpy modified(&table, &PhotoTbl::CPhotoTblCtrl::ModifiedTable);
    QSignalSpy recalibrated(&table, &PhotoTbl::CPhotoTblCtrl::RecalibratedTable);
    QSignalSpy excluded(&table, &PhotoTbl::CPhotoTblCtrl::ExcludeSampleID);
    QSignalSpy active(&table, &PhotoTbl::CTitledTableCtrl::TableActive);

    const QImage image = drawnTable(table, QSize(760, 300));
    EXPECT_GT(darkRows(image, 0, expected.reportSlice), 3) << "the caption";
    EXPECT_GT(darkRows(image, expected.reportSlice, image.height()), expected.inkedRows) << "the rows";

    // The PDF keeps the cells as text, as a reader finds them: the sample IDs and the numbers (dates,
    // times and longer words may be cut short by their columns, on the screen too).
    QString printed;
    EXPECT_GT(printedPdfSize(table, &printed), 1000);
    const QRegularExpression idOrNumber(QStringLiteral("^[A-Za-z0-9._]+$"));
    int found = 0;
    for (const QString& cell : before)
        if (idOrNumber.match(cell).hasMatch()) {
            EXPECT_TRUE(printed.contains(cell)) << cell.toStdString() << " not in\n" << printed.toStdString();
            ++found;
        }
    EXPECT_GT(found, 0);
    // A page of 192 dpi shows the table twice over, its text too: as many inked rows as the table
    // drawn over the same area in screen pixels, twice, and not the page's dpi over again.
    const QImage page = printedPage(table, 192);
    const double scale = 192.0 / table.logicalDpiY();
    const int screenInk =
        darkRows(drawnTable(table, (QSizeF(page.size()) / scale).toSize()), 0, page.height());
    EXPECT_NEAR(darkRows(page, 0, page.height()), screenInk * scale, screenInk * scale * 0.15) << "the page";

    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    const QImage shown = table.grab().toImage();
    EXPECT_GT(darkRows(shown, 0, expected.stripHeight), 3) << "the strip in place";
    keepScreenshot(shown, expected.shots + QStringLiteral("-active"));
    keepScreenshot(image, expected.shots + QStringLiteral("-report"));
    keepScreenshot(page, expected.shots + QStringLiteral("-pdf-page"));
    table.hide();

    EXPECT_EQ(cells(), before);
    EXPECT_EQ(modified.count() + recalibrated.count() + excluded.count() + active.count(), 0);
}

} // namespace PhotoTblTest
