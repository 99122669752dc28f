// unknowngrid_screenshot DIR: the showcase table as shown (table.png), drawn into an image
// (table-image.png) and printed to PDF (table.pdf).
#include "UnknownGridTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>

// Shows one filled showcase table by three routes, a grab of the widget, DrawTo into an image and
// DrawTo onto a PDF printer, so the pictures can be compared. The files go to the folder named by
// the first argument, or to the current one without it.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    TevUtil::ScopedRecordingMessages messages;
    UnknownGridTest::Table t;
    t.fillShowcase();
    t->resize(960, 260);
    t->show();
    QApplication::processEvents();
    t->grab().save(dir.filePath(QStringLiteral("table.png")));
    QImage image(t->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        t->DrawTo(&painter, image.rect());
    }
    image.save(dir.filePath(QStringLiteral("table-image.png")));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("table.pdf")));
    QPainter painter(&printer);
    t->DrawTo(&painter, printer.pageLayout().paintRectPixels(printer.resolution()));
    return 0;
}
