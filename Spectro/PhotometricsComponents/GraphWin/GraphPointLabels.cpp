// Point labels: a marker at a data point with a short text running upward beside it, drawn at once
// or kept with a series and drawn at every plot.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/ColorRef.h"
#include "Spectro/PhotometricsComponents/GraphWin/Markers.h"

#include <QPainter>

using namespace GraphWin;

// Takes pixel coordinates, so callers convert data values first. Everything between save and
// restore (clip, pen, brush, rotation) is undone at the end, and the next label starts from the
// painter's old state.
void CGraphAnnotations::DrawPointLabel(QPainter& painter, const PlotDevice& device, int px, int py, int style,
                                       DWORD color, const QString& text)
{
    // Works on a copy, so the graph's own label font keeps its escapement; with zero here, the
    // rotation further down is the only turn asked for.
    LogFont lf = m_graph.state().labelLogFont;
    lf.lfEscapement = 0;
    // Binding the font to the device makes its point size come out right at that device's
    // resolution, such as a printer's.
    const QFont font = device.device
                           ? QFont(FontFromLogFont(lf, m_graph.state().labelPointSize), device.device)
                           : FontFromLogFont(lf, m_graph.state().labelPointSize);
    const QFontMetrics fm(font, device.device);
    const QColor c = device.color ? ToQColor(color) : QColor(Qt::black);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const Rect& p = m_graph.state().plotRect;
    // The clip starts one pixel inside the left and top edges and is intersected with a clip the
    // painter already has, so it can only shrink it.
    painter.setClipRect(QRect(p.left + 1, p.top + 1, p.width(), p.height()), Qt::IntersectClip);
    // Width 0 is Qt's cosmetic pen: one pixel wide under whatever transform the painter has.
    painter.setPen(QPen(c, m_graph.state().lineWidth <= 1 ? 0 : m_graph.state().lineWidth));
    painter.setBrush(c);
    DrawMarker(painter, px, py, style, fm);
    if (!text.isEmpty()) {
        painter.setPen(c);
        painter.setBackgroundMode(Qt::TransparentMode);
        const int lh = fm.height() + std::max(0, fm.leading());
        const int cw = fm.averageCharWidth();
        const int dpiY = device.device ? device.device->logicalDpiY() : m_graph.labelMetrics(nullptr).dpiY;
        // Styles 8 and 9 keep a whole text line free around the point; the others keep 1/32 inch,
        // which is 3 pixels at 96 dpi.
        const int gap = style >= 8 && style <= 9 ? lh : dpiY / 32;
        // Every font rotates here, so the text runs upward from its start, centred on the point.
        const int x = px - lh / 2;
        // With py 200, line height 16 and character width 7, style 8 starts the text at 239, below
        // the point; style 9 starts it at 177, and another style at 96 dpi at 190.
        const int y = style == 8 ? py + lh + gap + cw : py - gap - cw;
        // The origin must move before the turn: after it, local x runs up the screen and local y
        // to the right, so the ascent below shifts the baseline sideways.
        painter.translate(x, y);
        painter.rotate(-90);
        painter.setFont(font);
        painter.drawText(QPoint(0, fm.ascent()), text);
    }
    painter.restore();
}

int CGraphAnnotations::LabelPoint(double x, double y, int style, DWORD color, int axis, const QString& text,
                                  QPainter* painter, const PlotDevice* device)
{
    const int px = m_graph.DataToPixelX(x), py = m_graph.DataToPixelY(y, axis == 1 ? 1 : 0);
    if (painter) {
        DrawPointLabel(*painter, device ? *device : PlotDevice::of(painter->device()), px, py, style, color,
                       text);
        return GRAPH_OK;
    }
    // Without a painter the label lies on the window until the next Replot.
    m_graph.AddOverlay(
        [=, this](QPainter& on) {
            // The overlay holds pixels computed at the call, not data values, so it does not
            // follow later changes of the limits. The device is taken from the painter at hand at
            // each paint.
            DrawPointLabel(on, PlotDevice::of(on.device()), px, py, style, color, text);
        },
        false, true);
    return GRAPH_OK;
}

// Looking up the series and changing it happen under one lock, because UpdatePlotData may run on
// another thread. No repaint is asked for here.
int CGraphAnnotations::AddPlotDataLabel(const QString& name, const QString& key, double x, double y,
                                        int style, const QString& text)
{
    const std::lock_guard lock(m_graph.seriesLock());
    CPlotData* series = m_graph.FindPlotData(name);
    if (!series)
        return GRAPH_NO_SERIES;
    series->AddLabel(key, x, y, style, text);
    return GRAPH_OK;
}

int CGraphAnnotations::RemovePlotDataLabel(const QString& name, const QString& key)
{
    const std::lock_guard lock(m_graph.seriesLock());
    CPlotData* series = m_graph.FindPlotData(name);
    if (!series)
        return GRAPH_NO_SERIES;
    series->RemoveLabel(key);
    return GRAPH_OK;
}

int CGraphAnnotations::RemoveAllPlotDataLabels(const QString& name)
{
    const std::lock_guard lock(m_graph.seriesLock());
    CPlotData* series = m_graph.FindPlotData(name);
    if (!series)
        return GRAPH_NO_SERIES;
    series->RemoveAllLabels();
    return GRAPH_OK;
}

// The label lists run in parallel, one index for key, position, style and text. Positions are
// converted at each plot, so these labels follow the limits; the colour is one for the whole
// series. No lock is taken here.
void CGraphAnnotations::PlotSeriesLabels(QPainter& painter, const PlotDevice& device, const CPlotData& series)
{
    for (qsizetype i = 0; i < series.m_strLabelKeys.size(); ++i) {
        const size_t k = size_t(i);
        const int px = m_graph.DataToPixelX(series.m_dLabelX[k]);
        const int py = m_graph.DataToPixelY(series.m_dLabelY[k], series.m_nAxis);
        DrawPointLabel(painter, device, px, py, series.m_nLabelFlags[k], series.m_crLabelColor,
                       series.m_strLabelTexts[i]);
    }
}
