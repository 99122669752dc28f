// The graph's window: creation, visibility, the image painting shows, and the clipboard copy.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/CrossHair.h"
#include "Spectro/PhotometricsComponents/GraphWin/Legend.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

using namespace GraphWin;

// Stores the configuration, then sets up the widget unless GS_NO_WINDOW is given. The result
// differs by path: a windowless graph answers its flags, so 0x04 gives 4, while a window answers
// 1.
int CGraphPrv::CreateGraph(QWidget* parent, const Rect& rect, DWORD flags, UINT id, long menuConfiguration)
{
    m_s.style = flags;
    m_s.graphRect = rect;
    m_s.menuConfig = int(menuConfiguration);
    m_id = id;
    m_created = true;
    if (flags & GS_NO_WINDOW) {
        // The owner lays the graph out with SizeGraph and draws it with Plot.
        InitMemberVariables(parent);
        return int(flags);
    }
    hide();
    setParent(parent);
    setGeometry(rect.left, rect.top, rect.width(), rect.height());
    setFocusPolicy(Qt::StrongFocus);
    // Qt then does not clear the background before painting, so paintEvent has to cover the whole
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    m_legendPart.setLegend(std::make_unique<CLegend>(this, CLegend::Right));
    // Series added before the window existed have not reached this new legend, so they are
    // announced to it now.
    for (const auto& [name, series] : m_series)
        m_legendPart.LegendSeriesAdded(*series);
    InitMemberVariables(parent);
    return 1;
}

int CGraphPrv::ShowGraph()
{
    if (!HasWindow())
        return GRAPH_OK;
    show();
    // Replot builds the image but only schedules painting; the repaint after it puts the graph on
    // screen before this returns.
    Replot();
    repaint();
    return GRAPH_OK;
}

int CGraphPrv::HideGraph()
{
    if (HasWindow())
        hide();
    return GRAPH_OK;
}

int CGraphPrv::Update()
{
    // Paints the image as it stands. Changed data or settings need Replot, which rebuilds it.
    if (HasWindow() && isVisible())
        repaint();
    return GRAPH_OK;
}

int CGraphPrv::Replot()
{
    if (!HasWindow())
        return GRAPH_OK;
    // Transient overlays and point highlights last only until the next replot; other overlays stay
    // until ClearOverlay.
    std::erase_if(m_overlay, [](const Overlay& o) { return o.transient; });
    m_highlights.clearPointHighlights();
    RebuildImage();
    update();
    return GRAPH_OK;
}

QSize CGraphPrv::LargestImage() const
{
    const QScreen* shown = screen();
    // The size of the whole virtual desktop, so a window spread over several screens is still
    // covered.
    return shown ? shown->virtualSize() : QSize(kLargestBitmapSide, kLargestBitmapSide);
}

void CGraphPrv::RebuildImage()
{
    // The image holds what a screen can show of the window; a window larger than that paints the
    // rest straight from the plot.
    const QSize size = QSize(std::max(1, width()), std::max(1, height())).boundedTo(LargestImage());
    const qreal dpr = devicePixelRatioF();
    // The image is kept in device pixels: 400 by 300 at a ratio of 1.5 makes 600 by 450. Setting
    // the ratio on it lets the plot draw in the widget's units.
    if (m_image.size() != size * dpr) {
        m_image = QImage(size * dpr, QImage::Format_RGB32);
        m_image.setDevicePixelRatio(dpr);
    }
    m_image.fill(palette().color(QPalette::Window));
    QPainter painter(&m_image);
    m_painter.Plot(painter, PlotDevice::of(this), FALSE);
}

void CGraphPrv::paintEvent(QPaintEvent* event)
{
    ++m_paintCount;
    QPainter painter(this);
    const QRect imageRect(QPoint(0, 0), m_image.deviceIndependentSize().toSize());
    const QRect fromImage = m_image.isNull() ? QRect() : event->rect() & imageRect;
    // The source rectangle is in the image's device pixels, the target in widget units: at ratio
    // 1.5 the point (10, 20) is read from (15, 30).
    if (!fromImage.isEmpty())
        painter.drawImage(fromImage, m_image,
                          QRectF(fromImage.topLeft() * m_image.devicePixelRatio(),
                                 fromImage.size() * m_image.devicePixelRatio()));
    // What the image does not cover is filled and plotted directly, clipped so that the part just
    // copied is not drawn over. Before the first image exists, only the background is filled.
    const QRegion rest = QRegion(event->rect()) - fromImage;
    if (!rest.isEmpty()) {
        painter.save();
        painter.setClipRegion(rest);
        painter.fillRect(rest.boundingRect(), palette().color(QPalette::Window));
        if (!m_image.isNull())
            m_painter.Plot(painter, PlotDevice::of(this), FALSE);
        painter.restore();
    }
    for (const auto& overlay : m_overlay) {
        painter.save();
        // Exclusive-or drawing inverts what lies beneath; the save and restore around each overlay
        // keep this mode from reaching the next one.
        if (overlay.inverting)
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        overlay.paint(painter);
        painter.restore();
    }
    m_highlights.PaintPointHighlights(painter);
    m_markerLine.PaintMarkerLine(painter);
    if ((m_s.stateFlags & GSF_CROSSHAIR) && !(m_s.stateFlags & GSF_CROSSHAIR_HIDDEN))
        m_crossHairPart.crossHair()->PaintLines(painter);
    if (m_s.stateFlags & GSF_ZOOMING)
        m_zoom.PaintZoomBox(painter);
}

void CGraphPrv::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!HasWindow())
        return;
    // From here on the graph's rectangle is relative to the widget, with its origin at 0, 0,
    // whatever the window's place in its parent.
    const QRect g = geometry();
    // Lays out without moving the window again, then draws the image for the new size.
    m_s.graphRect = {0, 0, g.width(), g.height()};
    const TextMetrics m = labelMetrics(this);
    LayOut(m, HaveRightAxis() != 0);
    Rect& p = m_s.plotRect;
    // When the layout leaves less than three text lines of height, the plot takes the full height
    // instead, and the width is treated likewise. The edges are inclusive, so a window 40 high
    // gets a bottom of 39.
    if (p.bottom - p.top < 3 * m.lineHeight()) {
        p.top = 0;
        p.bottom = g.height() - 1;
    }
    if (p.right - p.left < 3 * (m.numericCharWidth + m.tmOverhang)) {
        p.left = 0;
        p.right = g.width() - 1;
    }
    m_s.innerPlotRect = {p.left + 1, p.top + 1, p.right, p.bottom};
    // Needs the final plot rectangle, so it follows both corrections; the legend, labels, marker
    // line and crosshair are then placed anew.
    CalcTicMarkPixels();
    if (m_legendPart.legend())
        m_legendPart.legend()->Relayout();
    m_floatingLabels.UpdateAllFloatingLabelPositions();
    m_markerLine.UpdateMarkerLinePos();
    m_crossHairPart.crossHair()->Reposition();
    // A hidden window skips the drawing; ShowGraph replots when it appears.
    if (isVisible())
        RebuildImage();
}

// Keeps a painter that paintEvent runs over the image. Without a window it is stored but nothing
// is scheduled, and GetBitmap does not draw overlays.
void CGraphPrv::AddOverlay(OverlayPainter overlay, bool inverting, bool transient)
{
    m_overlay.push_back({std::move(overlay), inverting, transient});
    if (HasWindow())
        update();
}

void CGraphPrv::ClearOverlay()
{
    m_overlay.clear();
    if (HasWindow())
        update();
}

QImage CGraphPrv::GetBitmap()
{
    const Rect& g = m_s.graphRect;
    // An empty rectangle or a side above 8192 gives a null image, which callers must test for.
    if (g.width() <= 0 || g.height() <= 0 || g.width() > kLargestBitmapSide ||
        g.height() > kLargestBitmapSide)
        return {};
    QImage image(g.width(), g.height(), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(palette().color(QPalette::Window));
    QPainter painter(&image);
    // The graph may not start at 0, 0: with left 10 and top 20 everything moves by -10, -20 so
    // that its corner meets the image's.
    painter.translate(-g.left, -g.top);
    m_painter.Plot(painter, PlotDevice::of(&image), FALSE);
    // Child windows do not appear in an image: the crosshair's values are written as text.
    if ((m_s.stateFlags & GSF_CROSSHAIR) && !(m_s.stateFlags & GSF_CROSSHAIR_HIDDEN)) {
        m_crossHairPart.crossHair()->PaintLines(painter);
        m_crossHairPart.crossHair()->DrawValueTexts(painter);
    }
    return image;
}

int CGraphPrv::CopyToClipboard()
{
    const QImage image = GetBitmap();
    // Every null image is reported as GRAPH_NO_MEMORY, also one refused for its size, and the
    // clipboard keeps its former content.
    if (image.isNull())
        return GRAPH_NO_MEMORY;
    QGuiApplication::clipboard()->setImage(image);
    return GRAPH_OK;
}
