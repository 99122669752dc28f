// The crosshair: a horizontal and a vertical line across the plot that follow the mouse, with
// small windows showing the values under them beside the axes.
#pragma once

#include "Platform/Base/Export.h"

#include <QPointer>
#include <QRect>

class CGraphPrv;
class CLabelWnd;
class QPainter;

class ORVEXA_EXPORT CCrossHair {
public:
    enum : int { ID_X_LABEL = 15000, ID_LEFT_LABEL = 15001, ID_RIGHT_LABEL = 15002 };

    CCrossHair() = default;
    ~CCrossHair();

    void Display(CGraphPrv* owner, bool show);
    void Lock(bool lock);
    void Move(int mouseX, int mouseY);
    // After the layout changed: held one pixel inside the new plot.
    void Reposition();
    // Takes the lines and windows down (a zoom drag) and puts them up again.
    void Remove();
    void Create();

    QPoint position() const { return {m_x, m_y}; }
    // Where the lines run (the plot, shortened where the legend reaches into it).
    QRect lineRect() const { return m_lineRect; }
    CLabelWnd* label(int id) const;
    // The two lines, drawn inverted, and the rectangles they cover (for a partial repaint).
    void PaintLines(QPainter& painter) const;
    QRegion LinesRegion() const;
    // The three values as text where their windows lie (for a bitmap, which has no child windows).
    void DrawValueTexts(QPainter& painter) const;

private:
    void Measure();
    void PlaceLabels(bool full);
    QRect LineRectFor() const;

    CGraphPrv* m_owner = nullptr;
    QPointer<CLabelWnd> m_xLabel, m_leftLabel, m_rightLabel;
    int m_x = 0, m_y = 0;
    int m_lastMouseX = 0, m_lastMouseY = 0;
    int m_digitWidth = 0, m_labelHeight = 0;
    int m_xWidth = 0, m_leftWidth = 0, m_rightWidth = 0;
    QRect m_lineRect;
};
