// Fuzz entry point of the spectrum graph's data-set record together with what the graph then
// does with any data: the record is read, its data set auto-scaled and painted overlaid and
// stacked on its own ranges. Nothing crashes or hangs, and no axis gets more than kMaxTicks ticks.
#include "Spectro/SpectrumGraph/AxisTicks.h"
#include "Spectro/SpectrumGraph/GraphPainter.h"
#include "Spectro/SpectrumGraph/SpectrumRecord.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

QGuiApplication* application()
{
    static int argc = 1;
    static char name[] = "graph_record_fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QGuiApplication* app = (qInstallMessageHandler(quiet), application());
    (void)app;
    using namespace SpectrumGraph;
    SpectrumRecord record;
    if (!DecodeSpectrumRecord(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), record))
        return 0;
    GraphModel model;
    // The record twice, so that the stacked display has two bands on the record's own ranges.
    for (const QString& name : {record.name, QStringLiteral("copy")}) {
        DataSet& set = model.add(name);
        GraphModel::applyRecord(set, record);
        set.shown = true;
    }
    GraphLook look;
    if (const auto scaled = AutoScaledRanges(model))
        look.ranges = *scaled;
    GraphViewState view;
    view.selected = record.name;
    view.cursor = record.x.empty() ? -1 : 0;
    GraphPainter painter;
    static QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
    for (SHORT mode : {Overlaid, StackedOwnRanges}) {
        look.displayMode = mode;
        QPainter p(&image);
        painter.paint(p, QRectF(image.rect()),
                      {model, look, view, QFont(), QStringLiteral("cursor"), true, Qt::blue});
        if (painter.mostTicksOnAnAxis() > kMaxTicks) {
            std::fprintf(stderr, "graph fuzz: %d ticks on one axis\n", painter.mostTicksOnAnAxis());
            std::abort();
        }
    }
    return 0;
}
