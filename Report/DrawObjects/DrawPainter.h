// Drawing of the drawing objects into any painter, in logical units that are screen pixels (the
// control base scales a printer's painter to them). Widths and radii are in points; a line width
// of 0 is a cosmetic pen, one pixel of whatever device is drawn on. For a grey-scale printer
// every colour becomes its grey.
#pragma once

#include "Report/DrawObjects/IDrawObjects.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace DrawObjects {

enum class ShapeKind { Line, Rect, RoundRect, Circle };

struct ShapeLook {
    ShapeKind kind = ShapeKind::Rect;
    SHORT lineWidth = 1; // points
    QColor lineColour = Qt::black;
    SHORT lineStyle = PenSolid;
    bool filled = false;
    QColor fillColour = Qt::white;
    SHORT direction = TopLeftToBottomRight;
    SHORT cornerRadius = 9; // points
};

struct TextLook {
    QString text;
    SHORT alignment = AlignLeft;
    bool wordWrap = true;
    bool transparent = false;
    QFont font; // in screen pixels
    QColor fore = Qt::black;
    QColor back = Qt::white;
};

// Logical units (screen pixels) of a length in points; 0 stays 0.
double PointsToUnits(double points);

// The colour as a grey-scale printer prints it when grey is set.
QColor PrintColour(const QColor& colour, bool grey);

void PaintShape(QPainter& painter, const QRect& rc, const ShapeLook& look, bool grey);
void PaintText(QPainter& painter, const QRect& rc, const TextLook& look, bool grey);

} // namespace DrawObjects
