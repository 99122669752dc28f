// CZoomScrollView: a scrolling view whose contents are drawn at a zoom factor. The contents have a
// total size in logical pixels (at 100 %); the view scrolls over that size times the zoom. Zoom is
// normal (a percentage between the limits) or fit (the whole contents in the window).
#pragma once

#include "Platform/Base/Export.h"

#include <QAbstractScrollArea>
#include <QSize>

class QPainter;

namespace ReportMaker {

class ORVEXA_EXPORT CZoomScrollView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum ZoomMode { ModeOff = 0, ModeNormal = 2, ModeFit = 3 };

    explicit CZoomScrollView(QWidget* parent = nullptr);

    // The contents' size, page step and line step in logical pixels.
    void SetScrollSizes(QSize total, QSize page = {}, QSize line = {});
    QSize GetTotalSize() const { return m_total; }
    void SetZoomMode(ZoomMode mode);
    ZoomMode GetZoomMode() const { return m_mode; }
    void SetZoomMinMaxPercent(int minimum, int maximum);
    int minimumPercent() const { return m_minPercent; }
    int maximumPercent() const { return m_maxPercent; }
    // Zooms to the percentage, held inside the limits (normal mode).
    void ZoomPercent(int percent);
    // The factor that shows the whole contents in the window (fit mode).
    void ZoomFit();
    // 1.0 is 100 %.
    float GetZoomFactor() const { return m_zoom; }
    // The scroll position in device pixels.
    QPoint GetDeviceScrollPosition() const;
    void ScrollToDevicePosition(QPoint position);
    // The painter of the viewport with zoom and scroll applied: logical pixels in.
    void PrepareZoomPainter(QPainter& painter) const;

signals:
    void zoomChanged(float factor);

protected:
    // Called after every change of the zoom factor.
    virtual void ZoomLevelChanged() {}
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void setFactor(float factor);
    void updateScrollBars();

    QSize m_total{100, 100};
    QSize m_page;
    QSize m_line;
    ZoomMode m_mode = ModeOff;
    int m_minPercent = 10;
    int m_maxPercent = 400;
    float m_zoom = 1.0f;
};

} // namespace ReportMaker
