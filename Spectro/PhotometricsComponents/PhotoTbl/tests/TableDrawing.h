// What the table controls' drawing tests share: the rows of an image that hold ink, the table
// printed onto a PDF printer, and screenshots kept when ORVEXA_SCREENSHOTS names a folder.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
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

// The table drawn onto a PDF printer's page; answers the size of the file it wrote.
inline qint64 printedPdfSize(PhotoTbl::CPhotoTblCtrl& table)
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
    return QFileInfo(file).size();
}

// Keeps the image as <name>.png in the folder ORVEXA_SCREENSHOTS names, if it names one.
inline void keepScreenshot(const QImage& image, const QString& name)
{
    if (const QByteArray where = qgetenv("ORVEXA_SCREENSHOTS"); !where.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(where));
        image.save(QDir(QString::fromLocal8Bit(where)).filePath(name + QStringLiteral(".png")));
    }
}

} // namespace PhotoTblTest
