// The legend: the graph's series listed by name, each with a sample of its line and marker, docked
// along one side of the graph. It can hide itself to a thin strip and slide open under the mouse.
#pragma once

#include "Platform/Base/Export.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphTypes.h"

#include <QListWidget>
#include <QPointer>
#include <QTimer>

#include <functional>

class CGraphPrv;
class QMenu;
class QPropertyAnimation;

// One item's look.
struct CLegendData {
    GraphWin::COLORREF color = 0;
    int penStyle = 0;
    int width = 1;
    int marker = 0;
    GraphWin::COLORREF background = 0xFFFFFF;
};

class ORVEXA_EXPORT CLegend : public QListWidget {
public:
    enum Position { Top = 1, Bottom = 2, Left = 3, Right = 4 };
    enum : int {
        IDR_LEGEND_MENU = 14606,
        ID_LEGEND_TOP = 14708,
        ID_LEGEND_BOTTOM = 14709,
        ID_LEGEND_LEFT = 14710,
        ID_LEGEND_RIGHT = 14711,
        ID_LEGEND_PROPERTIES = 14712,
    };
    static constexpr int kItemHeight = 20;
    static constexpr int kHideMs = 500; // timer 1: collapse when the cursor has left
    static constexpr int kShowMs = 50;  // timer 2: expand when the cursor rests on the strip
    static constexpr int kGrowMs = 200, kShrinkMs = 400;

    // A hidden list docked at position of graph.
    CLegend(CGraphPrv* graph, int position);
    ~CLegend() override;

    int AddItem(const QString& name, const CLegendData& data);
    int RemoveItem(const QString& name);
    int UpdateItem(const QString& name, const CLegendData& data);
    CLegendData ItemData(int row) const;

    void Show(bool show);
    void Relayout();
    bool IsVisible() const { return m_visible; }
    bool IsAutoHide() const { return m_autoHide; }
    void SetAutoHide(bool on);
    bool IsHidden() const { return m_hidden; }
    int GetPosition() const { return m_position; }
    void SetPosition(int position); // as the menu does: relayout and tell the graph
    int StoredWidth() const { return m_width; }
    void SetStoredSize(int width, int height);
    int StoredHeight() const { return m_height; }
    QRect FullRect() const { return m_rect; }
    // The strip a collapsed legend keeps along its edge.
    QRect StripRect() const;
    // Whether the legend takes room from the plot (shown and not hiding itself).
    bool TakesRoom() const { return m_visible && !m_autoHide; }
    bool Sliding() const;

    // Timer ticks (the timers call them; they are open so that their effect can be driven).
    void OnTimer1();
    void OnTimer2();
    // Where the cursor is, in global coordinates (the real cursor unless replaced).
    void SetCursorSource(std::function<QPoint()> source) { m_cursor = std::move(source); }
    QMenu* ShowMenu(const QPoint& at);
    // The legend's own property sheet (auto hide), modal: IDOK or IDCANCEL.
    int ShowProperties();
    bool MenuOpen() const { return m_menuOpen; }
    bool Sizing() const { return m_sizing; }
    // Sizing on the inner edge, from the edge's mouse handling.
    void BeginSizing(const QPoint& globalPoint);
    void SizeTo(const QPoint& globalPoint);
    void EndSizing();
    // The edge facing the plot, in the legend's coordinates.
    bool OnInnerEdge(const QPoint& point) const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    QRect DockedRect() const;
    void Collapse();
    void Expand();
    void SlideTo(const QRect& target);
    void NotifyGraph();
    bool CursorInside() const;

    CGraphPrv* m_graph;
    int m_position;
    QRect m_rect;
    bool m_autoHide = true;
    bool m_hidden = false;
    int m_width = 100;
    int m_height = 50;
    bool m_menuOpen = false;
    bool m_visible = false;
    bool m_sizing = false;
    QPoint m_sizeFrom;
    QRect m_sizeStart;
    QTimer m_timer1, m_timer2;
    QPointer<QPropertyAnimation> m_slide;
    std::function<QPoint()> m_cursor;
};
