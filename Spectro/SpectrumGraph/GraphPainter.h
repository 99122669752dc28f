// Draws a spectrum graph with QPainter: titles, axes with ticks and grid, the data sets overlaid
// or stacked in bands, their marks, the cursor with its readout, the zoom rectangle. A line is
// drawn reduced per device pixel column (Decimation.h); the reduced lines are cached per data set
// while its points, the ranges and the device rectangle stay.
#pragma once

#include "Spectro/SpectrumGraph/Decimation.h"
#include "Spectro/SpectrumGraph/GraphInteraction.h"
#include "Spectro/SpectrumGraph/GraphSettings.h"

#include <QColor>
#include <QFont>
#include <QRectF>

#include <array>
#include <map>
#include <vector>

class QPainter;

namespace SpectrumGraph {

// Everything one paint reads.
struct GraphScene {
    const GraphModel& model;
    const GraphLook& look;
    const GraphViewState& view;
    QFont font;
    QString cursorText;   // the readout of the cursor, empty for none
    bool focused = false; // draws the focus frame
    QColor focusColour;
};

// An axis number: fixed notation with the look's decimals (or as many as the tick step needs),
// exponent notation for magnitudes whose fixed form would run to many digits.
QString AxisNumberText(double v, double step, LONG decimals);

class GraphPainter {
public:
    void paint(QPainter& p, const QRectF& bounds, const GraphScene& scene);

    // The plot area inside bounds: room for the axis numbers, the titles and a right axis.
    static QRectF plotRect(const QRectF& bounds, const QFont& font, const GraphLook& look);

    // Every point drawn instead of the reduced polyline (for comparisons).
    void setDecimation(bool on);
    // The ranges or the look changed: every reduced line is made again.
    void invalidate() { m_cacheValid = false; }
    // A data set goes: its cached line with it.
    void forget(const DataSet* set) { m_cache.erase(set); }
    // The most ticks the last paint drew on one axis (never above kMaxTicks).
    int mostTicksOnAnAxis() const { return m_mostTicks; }
    // Every text the last paint drew, with the rectangle it was given (for layout checks).
    struct DrawnText {
        QString text;
        QRectF rect;           // the place it was given, in device coordinates
        QRectF ink;            // the place the text itself takes there
        bool vertical = false; // the text runs upwards (a Y axis title)
    };
    const std::vector<DrawnText>& drawnTexts() const { return m_texts; }

private:
    struct Band;
    void drawTitles(QPainter& p, const QRectF& bounds, const QRectF& plot, const GraphScene& s);
    void drawBand(QPainter& p, const QRectF& bounds, const Band& band, const GraphScene& s);
    void drawAxes(QPainter& p, const QRectF& bounds, const Band& band, const AxisRanges& r, int yAxis,
                  bool xNumbers, const GraphLook& look);
    void drawMarks(QPainter& p, const DataSet& set, const PlotMapping& map);
    void drawDataSet(QPainter& p, const DataSet& set, const PlotMapping& map);
    void drawLabels(QPainter& p, const DataSet& set, const PlotMapping& map);
    void drawText(QPainter& p, const QRectF& rect, int flags, const QString& text, bool vertical = false);
    void drawLine(QPainter& p, const DataSet& set, const PlotMapping& device);
    const std::vector<std::vector<QPointF>>& reducedLine(const DataSet& set, const PlotMapping& device,
                                                         const PlotMapping& data);
    void drawCursor(QPainter& p, const QRectF& bounds, const QRectF& plot, const GraphScene& s);

    bool m_decimate = true;
    struct CacheEntry {
        quint64 revision;
        QRectF device;
        std::array<double, 4> ranges;
        std::vector<std::vector<QPointF>> lines;
    };
    std::map<const DataSet*, CacheEntry> m_cache;
    bool m_cacheValid = false;
    int m_mostTicks = 0;
    std::vector<DrawnText> m_texts;
};

} // namespace SpectrumGraph
