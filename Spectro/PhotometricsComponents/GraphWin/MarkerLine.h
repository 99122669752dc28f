// A marker line: a vertical line at an X value snapped to the points of a series, or a horizontal
// line at a Y value, alone or as a pair, dragged by the user.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>

enum MarkerLineStyle : long { ML_SINGLE = 1, ML_PAIR = 2, ML_HORIZONTAL = 8, ML_RIGHT_AXIS = 16 };

struct CMarkerLine {
    QString seriesName;
    QPointer<QObject> owner;
    long style = 0;
    double firstValue = 0;
    int firstPixel = 0;
    double* firstTarget = nullptr;
    double secondValue = -1.0;
    int secondPixel = -1;
    double* secondTarget = nullptr;
    int firstGrabbed = 0, secondGrabbed = 0;
    int coincide = 0;
    int axis = 2; // 2 vertical; 0 or 1 the Y axis of a horizontal line
    int notify = 0;

    bool pair() const { return style & ML_PAIR; }
    bool vertical() const { return axis == 2; }
};
