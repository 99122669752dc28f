// Drawing of the calibration-curve control beside its graph: the statistics text under the graph
// (what the curve's statistics switches ask for, worded in the control's language), and the
// placeholder a host sees before the control was shown. No widget here.
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;

namespace CurveView {

class CStandard;

// The lines of the statistics text ("\r\n" between lines); empty when none is asked for.
QString CurveStatisticsText(CStandard& curve);
// The statistics text under the graph area, indented, down to bottomRight.
void PaintStatisticsText(QPainter& p, const QRect& graphArea, const QPoint& bottomRight, const QFont& font,
                         const QColor& colour, const QString& text);
// What a host that never showed the control draws.
void PaintPlaceholder(QPainter& p, const QRect& rc);

} // namespace CurveView
