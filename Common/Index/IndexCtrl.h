// The tab-index strip: a row of slanted tabs along the top or bottom edge of a page area, with two
// scroll arrows at the left for more tabs than fit, tool tips, and optionally an embedded
// horizontal scroll bar on the right whose width the user drags with a gripper. A click on a tab
// makes it current and tells the parent (a CIndexSelectEvent and the selChanged signal); the
// parent switches its pages; the arrow keys, Home and End choose tabs in the same way once the strip
// has the focus. Tabs are addressed by the caller's item values, unique in a strip.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QPolygon>
#include <QRect>
#include <QTimer>
#include <QWidget>

class QScrollBar;

// Scroll-bar information as the scroll-bar members exchange it (the Win32 layout and flags).
struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};
constexpr UINT SIF_RANGE = 0x1;
constexpr UINT SIF_PAGE = 0x2;
constexpr UINT SIF_POS = 0x4;
constexpr UINT SIF_TRACKPOS = 0x10;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
constexpr UINT ESB_ENABLE_BOTH = 0;
constexpr UINT ESB_DISABLE_LEFT = 1;
constexpr UINT ESB_DISABLE_RIGHT = 2;
constexpr UINT ESB_DISABLE_BOTH = 3;

// The strip's notice to its parent (message 6024): wParam the strip's control id, lParam the item
// value of the tab that became current.
class ORVEXA_EXPORT CIndexSelectEvent : public QEvent {
public:
    static constexpr UINT Message = 6024; // WM_USER + 5000
    CIndexSelectEvent(UINT wParam, UINT lParam) : QEvent(eventType()), wParam(wParam), lParam(lParam) {}
    static QEvent::Type eventType();
    UINT wParam;
    UINT lParam;
};

class ORVEXA_EXPORT CIndexCtrl : public QWidget {
    Q_OBJECT
public:
    // Style bits of Create.
    static constexpr DWORD TopTabs = 0x01;    // tabs hang from the top edge
    static constexpr DWORD BottomTabs = 0x02; // tabs stand on the bottom edge
    static constexpr DWORD UseRect = 0x10;    // the given rectangle, not the parent's client area
    static constexpr UINT ScrollBarId = 1100;
    static constexpr int GripperWidth = 7;
    static constexpr int ScrollStep = 10;
    static constexpr int ScrollInterval = 100; // ms between auto-scroll steps

    // Twice the width of a scroll arrow: the narrowest the embedded scroll bar gets.
    static int s_cxMinWidth;

    CIndexCtrl();
    ~CIndexCtrl() override;

    BOOL Create(DWORD style, const QRect& rect, QWidget* parent, UINT id);

    int AddItem(const QString& text, const QString& toolTip, QWidget* page, UINT value);
    BOOL DeleteItem(UINT value);
    BOOL DeleteAllItems();
    int GetItemCount() const { return int(m_items.size()); }
    UINT GetCurSel() const;
    UINT SetCurSel(UINT value);
    BOOL GetItem(UINT value, QString& text, QString& toolTip) const;
    BOOL SetItem(UINT value, const QString& text, const QString& toolTip);
    // Makes the tab at index current as a click does (the parent is told); FALSE when it is the
    // current one or there is none.
    BOOL SelectIndex(int index);
    // The next (step 1) or previous (-1) tab as a click makes it current, round the ends, scrolled
    // into view: Ctrl+Tab and Ctrl+PageDown of the window around the strip.
    BOOL StepCurSel(int step);
    int GetCurIndex() const { return m_nCurIndex; }

    void EnableScrollBar(BOOL show, BOOL reserveRight);
    int GetScrollPos() const;
    int SetScrollPos(int pos, BOOL redraw = TRUE);
    void GetScrollRange(int* min, int* max) const;
    void SetScrollRange(int min, int max, BOOL redraw = TRUE);
    BOOL SetScrollInfo(const SCROLLINFO* info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) const;
    BOOL EnableScrollBar(UINT arrows);
    int GetScrollLimit() const;

    // State that hosts and tests look at.
    QScrollBar* scrollBar() const { return m_scrollBar; }
    bool isScrollBarShown() const { return m_bScrollBarShown; }
    int scrollOffset() const { return m_nScrollOffset; }
    bool canScrollLeft() const { return m_bCanScrollLeft; }
    bool canScrollRight() const { return m_bCanScrollRight; }
    int previousIndex() const { return m_nPrevIndex; }
    int tabsEnd() const { return m_nTabsEnd; }
    UINT runningTimer() const { return m_nTimer; } // 1 left, 2 right, 0 none
    QRect leftArrowBox() const { return m_rcLeftArrow; }
    QRect rightArrowBox() const { return m_rcRightArrow; }
    QRect gripperRect() const { return m_rcGripper; }
    // The outline of the tab with this value as last laid out; empty when there is none.
    QRect itemRect(UINT value) const;
    // Lays the tabs out as the next paint will (regions, tabs end, arrow states).
    void recalcLayout();

    // The width of a scroll arrow and the height of the strip (the scroll bar's extent).
    int arrowWidth() const;
    int stripHeight() const;

signals:
    void selChanged(UINT value);
    // The embedded scroll bar's actions, passed on for the window the strip scrolls.
    void hScroll(int action, int position);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    virtual void OnTimer(UINT id);
    // The index of the tab at point, -1 over the gripper, an arrow or no tab.
    virtual int OnToolHitTest(const QPoint& point) const;

private:
    struct Item {
        QString text;
        QString toolTip;
        QPointer<QWidget> page; // kept with the tab, never touched by the strip
        UINT value;
        QPolygon outline;
    };
    int indexOf(UINT value) const;
    QRect tabArea();
    void layoutTabs(bool top, int start, int height, QPainter* painter);
    void stopTimer();
    void ensureVisible(int index);
    void notifyParent(UINT value);

    QList<Item> m_items;
    int m_nCurIndex = 0;
    int m_nPrevIndex = -1;
    DWORD m_dwStyle = 0;
    UINT m_nId = 0;
    QPointer<QWidget> m_pParent;
    QRect m_rcLeftArrow, m_rcRightArrow;
    bool m_bCanScrollLeft = false;
    bool m_bCanScrollRight = false;
    bool m_bScrollBarShown = false;
    QScrollBar* m_scrollBar = nullptr;
    int m_nRightReserve = 0;
    QRect m_rcGripper;
    bool m_bDragging = false;
    QRect m_rcScrollBar;
    int m_nTabsEnd = 0;
    int m_nScrollOffset = 0;
    UINT m_nTimer = 0;
    QTimer m_timer;
};
