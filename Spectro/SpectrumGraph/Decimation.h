// Min/max decimation of a polyline per device pixel column: the reduced polyline, drawn with a
// one-pixel pen, touches in every pixel column the same lowest and highest pixel as the full one.
// Plain values only; the graph maps its data to device coordinates and draws the result.
#pragma once

#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <vector>

namespace SpectrumGraph {

// Data ranges onto a device rectangle (Y grows upwards in the data, downwards on the device).
struct PlotMapping {
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    QRectF device;
    double toX(double x) const { return device.left() + (x - x0) * device.width() / (x1 - x0); }
    double toY(double y) const { return device.bottom() - (y - y0) * device.height() / (y1 - y0); }
    double fromX(double px) const { return x0 + (px - device.left()) * (x1 - x0) / device.width(); }
    double fromY(double py) const { return y0 + (device.bottom() - py) * (y1 - y0) / device.height(); }
};

// Appends to out the device points of the polyline (x[i], y[i]) reduced per run of consecutive
// points in one pixel column to the run's first, lowest, highest and last point, in their order.
// Points with a value or a device position that is not finite (far outside the ranges) are left
// out and end a stretch; a range whose span is not finite draws nothing.
// Columns: floor of the device X, with everything left or right of the device one column each.
void DecimatePolyline(const double* x, const double* y, size_t count, const PlotMapping& map,
                      std::vector<std::vector<QPointF>>& out);

} // namespace SpectrumGraph
