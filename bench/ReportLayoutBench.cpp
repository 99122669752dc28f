// The report window's layout view: a page of 60 pictures repainted at 100 % (goal: under 50 ms),
// and one object dragged (goal: at least 30 moves a second, each repainting only the tracker's
// area: the counter painted_share is the part of the window painted per move). Runs offscreen.
#include "Report/Picture/PictureCtrl.h"
#include "Report/ReportMaker/RGDoc.h"
#include "Report/ReportMaker/RGView.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace ReportMaker;

// Counts the area that paint events cover.
class PaintMeter : public QObject {
public:
    // Pixels summed over all paint events since the user of the meter last set it to zero.
    qint64 area = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The rectangles of a region do not overlap, so their sum is the exact area, where the
        // bounding rectangle could overstate it.
        if (event->type() == QEvent::Paint)
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                area += qint64(r.width()) * r.height();
        // False passes the event on, so the widget still paints.
        return false;
    }
};

// A document with one page of pictures and a view showing it. The view holds a pointer to the
// document and must be destroyed first.
struct Page {
    CRGDoc doc;
    std::unique_ptr<CRGView> view;

    Page()
    {
        Picture::CPictureCtrl::registerClass();
        doc.OnNewDocument();
        QImage image(64, 48, QImage::Format_RGB32);
        for (int i = 0; i < 60; ++i) {
            image.fill(qRgb(4 * i, 255 - 4 * i, (7 * i) % 256));
            CRGCntrItem* item = doc.CreateItem(Picture::CLSID_PictureCtrl);
            static_cast<Picture::CPictureCtrl*>(TevOcx::CTevOleControl::FromUnknown(item->GetObject()))
                ->SetImage(image);
            // Six columns by ten rows. Item 59 starts at x = 9360, y = 12960, and gaps of 180 and
            // 140 keep neighbours apart.
            const int x = 360 + (i % 6) * 1800, y = 360 + (i / 6) * 1400;
            item->SetItemRect(x, y, x + 1620, y + 1260);
            doc.AddItemToPage(item, 1);
        }
        view = std::make_unique<CRGView>(&doc, nullptr, 96, 96);
        view->resize(1000, 800);
        view->show();
        view->OnInitialUpdate();
        // Handles the events queued by showing the window before a benchmark starts its clock.
        QApplication::processEvents();
    }
    ~Page() { view.reset(); }
};

void BM_RepaintSixtyObjects(benchmark::State& state)
{
    Page page;
    // Unlike update(), repaint() paints before it returns, so the work falls inside the pass.
    for (auto _ : state)
        page.view->viewport()->repaint();
}
BENCHMARK(BM_RepaintSixtyObjects)->Unit(benchmark::kMillisecond);

void BM_DragOneObject(benchmark::State& state)
{
    Page page;
    QWidget* viewport = page.view->viewport();
    PaintMeter meter;
    viewport->installEventFilter(&meter);
    // These are the first picture's document coordinates, 360 + 1620 and 360 + 1260, so a press at
    // the centre lands on it.
    const CTrackRect first = page.view->DocToClient({360, 360, 1980, 1620});
    QPoint at((first.left + first.right) / 2, (first.top + first.bottom) / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QApplication::processEvents();
    // Painting caused by the press is over by now and is left out of the share.
    meter.area = 0;
    int step = 1;
    for (auto _ : state) {
        at += QPoint(step, 0);
        // The pointer moves one pixel a pass and turns at the bounds: at 601 the step becomes -1
        // and the next position is 600.
        if (at.x() > 600 || at.x() < 60)
            step = -step;
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        // Repaints queued by the move are delivered here, which puts them in the same pass as the
        // move.
        QApplication::processEvents();
    }
    const double window = double(viewport->width()) * viewport->height();
    // The average per move: 0.05 would mean that a move repaints a twentieth of the viewport.
    state.counters["painted_share"] = double(meter.area) / window / double(state.iterations());
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}
BENCHMARK(BM_DragOneObject)->Unit(benchmark::kMillisecond);

} // namespace
