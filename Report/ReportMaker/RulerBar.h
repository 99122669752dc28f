// The report window's rulers: a horizontal one above and a vertical one left of the layout view.
// Each shows the page in inches or centimetres at the view's zoom and scroll position and carries
// two margin markers; dragging one draws a tracking line across the page in the view and, on
// release, changes that margin. The rulers reach the view only through a CRulerClient.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Report/ReportMaker/MapMode.h"

#include <QImage>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

namespace ReportMaker {

// One scale of the rulers; all steps in twips.
struct CRulerUnits {
    double twipsPerUnit;
    double minorStep;
    double mediumStep;
    double labelStep;
    double snapStep;
    UINT abbreviation; // the unit's string
};
// 0 inches, 1 centimetres; any other setting shows inches.
ORVEXA_EXPORT const CRulerUnits& RulerUnitsOf(int index);

// A mark of the scale: a tick of 2 or 5 pixels, or a label with its number.
struct CRulerMark {
    int twips;
    int length; // 2 minor, 5 medium, 0 a label
    int label;  // the number shown (labels only)
    friend bool operator==(const CRulerMark&, const CRulerMark&) = default;
};
// The marks from one step up to (not including) the page's length: minor and medium ticks where
// no label stands, and the labels.
ORVEXA_EXPORT std::vector<CRulerMark> RulerMarks(int pageLength, int unitIndex);

// What a ruler asks of the view.
class CRulerClient {
public:
    // side 0 left, 1 right, 2 top, 3 bottom.
    virtual void SetMargin(int side, int twips) = 0;
    // Tracking starts at a marker's position (pixels along the ruler, not zoomed); vertical when
    // the vertical ruler is dragged (the line is then horizontal).
    virtual void BeginTrack(BOOL vertical, int position) = 0;
    virtual void EndTrack() = 0;
    virtual void MoveTrack(int position, BOOL eraseOld) = 0;
    // Whether the user may change the margins now (a refusal is said to the user).
    virtual bool MayChangeMargins() = 0;

protected:
    ~CRulerClient() = default;
};

// One margin marker: a picture of its own with a transparent background.
class ORVEXA_EXPORT CRulerItem {
public:
    CRulerItem(bool horizontal, int thickness);
    // The marker's rectangle, relative to the page's leading edge (zoomed) and the ruler's side.
    QRect Rect() const;
    BOOL HitTest(QPoint pointFromPage) const { return Rect().contains(pointFromPage) ? TRUE : FALSE; }
    void SetX(int x) { m_x = x; }
    void SetY(int y) { m_y = y; }
    void SetRange(int minimum, int maximum)
    {
        m_min = minimum;
        m_max = maximum;
    }
    void MoveToX(int x);
    void MoveToY(int y);
    void SetZoom(float zoom) { m_zoom = zoom; }
    void Draw(QPainter& painter, QPoint pageOrigin) const;
    int x() const { return m_x; }
    int y() const { return m_y; }
    int position() const { return m_horizontal ? m_x : m_y; }
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }

private:
    QImage m_picture;
    int m_width;
    int m_height;
    int m_x = 0;
    int m_y = 0;
    int m_min = 0;
    int m_max = 0;
    float m_zoom = 1.0f;
    bool m_horizontal;
};

class ORVEXA_EXPORT CRulerBar : public QWidget {
    Q_OBJECT
public:
    // density: the screen's pixels per inch along the ruler (0: the screen's own).
    CRulerBar(bool horizontal, QWidget* parent = nullptr, int density = 0);
    ~CRulerBar() override;

    bool isHorizontal() const { return m_horizontal; }
    // Across the ruler: three borders and the scroll bar's thickness.
    int thickness() const;

    // Page size, margins (twips), unit index and the page's place in the view (twips).
    void SetRulerInfo(QSize page, const QMargins& margins, int units, int pageOffsetTwips);
    // The same with the page's whole rectangle in the view (twips), which the ruler keeps for its
    // client but does not draw (it draws from the offset along its own axis).
    void SetRulerInfo(QSize page, const QMargins& margins, const QRect& pageInView, int units,
                      int pageOffsetTwips);
    QRect PageRectangle() const { return m_pageInView; }
    // The view's scroll position along the ruler (device pixels).
    void SetScrollPos(int position);
    // The view's zoom, and where the view's drawing area starts in the ruler's pixels.
    void SetMapping(float zoom, int viewportOffset);
    void SetRulerClient(CRulerClient* client) { m_client = client; }

    const CRulerItem& first() const { return m_first; }
    const CRulerItem& second() const { return m_second; }
    bool isDragging() const { return m_dragging; }
    // The page's leading edge in the ruler's pixels.
    int PageEdge() const;
    // Pixels (not zoomed) of twips on the ruler's axis, and back.
    int Pixels(double twips) const;
    int Twips(int pixels) const;
    // The marker at a point of the ruler (first before second); null for none.
    const CRulerItem* MarkerAt(QPoint point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeMarkers();
    void updateRanges();
    QPoint fromPage(QPoint point) const;
    int along(QPoint point) const { return m_horizontal ? point.x() : point.y(); }

    bool m_horizontal;
    CMapMode m_map;
    float m_zoom = 1.0f;
    int m_viewportOffset = 0;
    int m_scroll = 0;
    QSize m_page{12240, 15840};
    QMargins m_margins{1440, 1440, 1440, 1440};
    int m_units = 0;
    int m_pageOffset = 0; // twips
    QRect m_pageInView;   // twips
    CRulerItem m_first;
    CRulerItem m_second;
    bool m_dragging = false;
    bool m_draggingFirst = false;
    CRulerClient* m_client = nullptr;
};

} // namespace ReportMaker
