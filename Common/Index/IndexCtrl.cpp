/*
 * Draws a strip of tabs with two scroll arrows at its left and an optional scroll bar at its
 * right, and turns mouse and keys into selections. layoutTabs computes the outline of each tab,
 * which painting, clicks, tool tips and itemRect then read; recalcLayout runs it without drawing.
 * m_nScrollOffset shifts the row and is changed by the arrows' timer and by ensureVisible. A
 * user's choice goes through SelectIndex, which tells the parent, while SetCurSel changes the tab
 * silently. Create has to run before the scroll-bar members have an effect, since it makes the
 * bar.
 */
#include "Common/Index/IndexCtrl.h"
#include "Common/Index/Index.h"
#include "Common/TevUtil/DataExchange.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

#include <algorithm>

// The number is registered at the first call and kept, so sender and receiver compare the same
// type.
QEvent::Type CIndexSelectEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// Needs the style, so it is filled in by the first strip rather than when the library loads.
int CIndexCtrl::s_cxMinWidth = 0;

CIndexCtrl::CIndexCtrl()
{
    // The lambda reads m_nTimer when the timer fires, so one timer serves both directions.
    m_timer.setInterval(ScrollInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(m_nTimer); });
    if (s_cxMinWidth == 0)
        s_cxMinWidth = 2 * arrowWidth();
    // Without tracking, moves arrive only while a button is down, and the cursor would not change
    // over the gripper.
    setMouseTracking(true);
    // Reached by Tab and by a click; the arrow keys, Home and End then choose tabs.
    setFocusPolicy(Qt::StrongFocus);
}

CIndexCtrl::~CIndexCtrl()
{
    DeleteAllItems();
}

int CIndexCtrl::arrowWidth() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

// The same metric as arrowWidth(), which makes the arrows about square and gives the embedded
// scroll bar its usual thickness.
int CIndexCtrl::stripHeight() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

BOOL CIndexCtrl::Create(DWORD style, const QRect& rect, QWidget* parent, UINT id)
{
    m_dwStyle = style;
    m_pParent = parent;
    m_nId = id;
    const int h = stripHeight();
    // With UseRect the caller's rectangle already has the strip's height.
    QRect r = (style & UseRect) || !parent ? rect : parent->rect();
    // The width is the parent's (rect's own without a parent), but the edge comes from rect. With
    // h = 16 and rect.bottom() = 299, bottom tabs start at 299 + 1 - 16 = 284; with rect.top() =
    // 0, top tabs end at 0 + 16 - 1 = 15.
    if (!(style & UseRect)) {
        if (style & BottomTabs)
            r.setTop(rect.bottom() + 1 - h);
        if (style & TopTabs)
            r.setBottom(rect.top() + h - 1);
    }
    setParent(parent);
    setWindowTitle(QStringLiteral("Index Tabs"));
    TevUtil::SetControlId(this, int(id));
    setGeometry(r);
    setFixedHeight(h);
    // The strip stays hidden until the caller shows it. The bar made below is hidden too, with a
    // dummy size, until EnableScrollBar places it.
    hide();

    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    TevUtil::SetControlId(m_scrollBar, int(ScrollBarId));
    m_scrollBar->setGeometry(0, 0, 1, 1);
    m_scrollBar->hide();
    // Qt emits actionTriggered before value() changes, so the new position has to be read from
    // sliderPosition().
    connect(m_scrollBar, &QScrollBar::actionTriggered, this,
            [this](int action) { emit hScroll(action, m_scrollBar->sliderPosition()); });
    return TRUE;
}

int CIndexCtrl::indexOf(UINT value) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].value == value)
            return i;
    return -1;
}

// Values identify the tabs, so one already in use is refused with -1; otherwise the new index is
// returned. The outline stays empty until the next layout, and nothing is repainted here.
int CIndexCtrl::AddItem(const QString& text, const QString& toolTip, QWidget* page, UINT value)
{
    if (indexOf(value) >= 0)
        return -1;
    m_items.append(Item{text, toolTip, page, value, {}});
    return int(m_items.size()) - 1;
}

BOOL CIndexCtrl::DeleteItem(UINT value)
{
    const int index = indexOf(value);
    if (index < 0)
        return FALSE;
    m_items.removeAt(index);
    // The current index must go on naming the same tab: with tab 3 current, deleting tab 1 makes
    // it 2. If the current tab itself goes, the first one takes over without a notice to the
    // parent.
    if (index == m_nCurIndex)
        m_nCurIndex = 0;
    else if (index < m_nCurIndex)
        --m_nCurIndex;
    return TRUE;
}

BOOL CIndexCtrl::DeleteAllItems()
{
    m_items.clear();
    // Index 0 points at nothing while the list is empty, which is why readers of the current tab
    // test for an empty list first.
    m_nCurIndex = 0;
    return TRUE;
}

// Gives 0 for an empty strip, which a caller cannot tell from a tab whose value is 0.
UINT CIndexCtrl::GetCurSel() const
{
    return m_items.isEmpty() ? 0 : m_items[m_nCurIndex].value;
}

// Returns the value selected before, or 0 with nothing changed when the value is unknown. It
// neither informs the parent nor scrolls the tab into view.
UINT CIndexCtrl::SetCurSel(UINT value)
{
    const int index = indexOf(value);
    if (m_items.isEmpty() || index < 0)
        return 0;
    const UINT previous = m_items[m_nCurIndex].value;
    m_nCurIndex = index;
    update();
    return previous;
}

BOOL CIndexCtrl::GetItem(UINT value, QString& text, QString& toolTip) const
{
    const int index = indexOf(value);
    if (index < 0)
        return FALSE;
    text = m_items[index].text;
    toolTip = m_items[index].toolTip;
    return TRUE;
}

BOOL CIndexCtrl::SetItem(UINT value, const QString& text, const QString& toolTip)
{
    const int index = indexOf(value);
    if (index < 0)
        return FALSE;
    m_items[index].text = text;
    m_items[index].toolTip = toolTip;
    // A new text can change the tab's width and move those after it; the paint lays them all out
    // again.
    repaint();
    return TRUE;
}

// The rectangle dates from the last layout and is in strip coordinates, with the scrolling already
// taken off. It is empty for an unknown value or a tab not yet laid out.
QRect CIndexCtrl::itemRect(UINT value) const
{
    const int index = indexOf(value);
    return index < 0 ? QRect() : m_items[index].outline.boundingRect();
}

// Scroll-bar members ------------------------------------------------------------------------------

void CIndexCtrl::EnableScrollBar(BOOL show, BOOL reserveRight)
{
    if (!m_scrollBar)
        return;
    // A second call to show changes nothing, not even the reserve at the right; hide the bar first
    // for that.
    if (show && m_bScrollBarShown)
        return;
    if (show) {
        m_bScrollBarShown = true;
        m_scrollBar->show();
        m_nRightReserve = reserveRight ? arrowWidth() : 0;
        // Half the strip, or less where the tabs need more: the bar never hides a tab that fits.
        recalcLayout();
        // In a strip 400 wide with arrows of 16 and the reserve, right is 400 - 1 - 16 = 383. The
        // minimum width of 32 then caps left at 383 + 1 - 32 = 352, even if long tabs reach
        // further.
        const int right = width() - 1 - m_nRightReserve;
        int left = std::max(width() / 2, m_nTabsEnd + GripperWidth + 2);
        left = std::min(left, right + 1 - s_cxMinWidth);
        m_rcScrollBar = QRect(QPoint(left, 0), QPoint(right, height() - 1));
        m_scrollBar->setGeometry(m_rcScrollBar);
    } else {
        m_bScrollBarShown = false;
        m_scrollBar->hide();
        m_rcGripper = QRect();
    }
    // The layout above still used the bar's old width; this paint sets the gripper beside the new
    // one.
    repaint();
}

int CIndexCtrl::GetScrollPos() const
{
    return m_scrollBar ? m_scrollBar->value() : 0;
}

// Returns the position before the call. Qt clamps pos to the range, and setValue does not trigger
// hScroll, so code that answers that signal can call this.
int CIndexCtrl::SetScrollPos(int pos, BOOL)
{
    if (!m_scrollBar)
        return 0;
    const int previous = m_scrollBar->value();
    m_scrollBar->setValue(pos);
    return previous;
}

void CIndexCtrl::GetScrollRange(int* min, int* max) const
{
    if (min)
        *min = m_scrollBar ? m_scrollBar->minimum() : 0;
    if (max)
        *max = m_scrollBar ? m_scrollBar->maximum() : 0;
}

void CIndexCtrl::SetScrollRange(int min, int max, BOOL)
{
    if (m_scrollBar)
        m_scrollBar->setRange(min, max);
}

// A Win32 range includes the page (nMax is the last unit); Qt's maximum is the last position.
BOOL CIndexCtrl::SetScrollInfo(const SCROLLINFO* info, BOOL)
{
    if (!m_scrollBar || !info)
        return FALSE;
    // The page is set first and the position last, since setValue clamps to the range in force at
    // that moment.
    if (info->fMask & SIF_PAGE)
        m_scrollBar->setPageStep(int(std::max<UINT>(info->nPage, 1)));
    if (info->fMask & SIF_RANGE) {
        const int page = (info->fMask & SIF_PAGE) ? int(info->nPage) : 0;
        // For nMin 0, nMax 99 and nPage 10 the last position is 99 - 9 = 90. A page larger than
        // the range leaves nMin as the one position.
        m_scrollBar->setRange(info->nMin, std::max(info->nMin, info->nMax - std::max(page - 1, 0)));
    }
    if (info->fMask & SIF_POS)
        m_scrollBar->setValue(info->nPos);
    return TRUE;
}

// Turns Qt's range back into the Win32 form: a maximum of 90 with a page of 10 is reported as 90 +
// 9 = 99. The mask argument decides what is filled in and overwrites info->fMask.
BOOL CIndexCtrl::GetScrollInfo(SCROLLINFO* info, UINT mask) const
{
    if (!m_scrollBar || !info)
        return FALSE;
    info->fMask = mask;
    const int page = m_scrollBar->pageStep();
    if (mask & SIF_RANGE) {
        info->nMin = m_scrollBar->minimum();
        info->nMax = m_scrollBar->maximum() + std::max(page - 1, 0);
    }
    if (mask & SIF_PAGE)
        info->nPage = UINT(page);
    if (mask & SIF_POS)
        info->nPos = m_scrollBar->value();
    if (mask & SIF_TRACKPOS)
        info->nTrackPos = m_scrollBar->sliderPosition();
    return TRUE;
}

BOOL CIndexCtrl::EnableScrollBar(UINT arrows)
{
    if (!m_scrollBar)
        return FALSE;
    // Qt cannot switch single arrows off; the bar is off only when both are.
    m_scrollBar->setEnabled(arrows != ESB_DISABLE_BOTH);
    return TRUE;
}

// This is the last position that can be reached, 90 in the example of SetScrollInfo, and not nMax.
int CIndexCtrl::GetScrollLimit() const
{
    return m_scrollBar ? m_scrollBar->maximum() : 0;
}

// Layout and painting -----------------------------------------------------------------------------

// The gripper sits just left of the embedded scroll bar; the tabs end at the gripper.
QRect CIndexCtrl::tabArea()
{
    QRect area = rect();
    // Measured again because the style may have changed; a reserve of 0 stays 0.
    if (m_nRightReserve)
        m_nRightReserve = arrowWidth();
    if (m_bScrollBarShown && m_scrollBar) {
        // With width 400, a bar of 32 and a reserve of 16, right is 399 + 1 - 32 - 16 = 352: the
        // bar starts there and the gripper ends at 351.
        const int right = area.right() + 1 - m_scrollBar->width() - m_nRightReserve;
        m_rcGripper = QRect(right - GripperWidth, 0, GripperWidth, area.height());
        area.setRight(m_rcGripper.left() - 1);
    }
    return area;
}

void CIndexCtrl::recalcLayout()
{
    // Called for its side effect: it sets m_rcGripper, which layoutTabs compares with the end of
    // the tabs. With both styles set the bottom shapes are kept, as paintEvent lays those out
    // last.
    tabArea();
    layoutTabs((m_dwStyle & TopTabs) && !(m_dwStyle & BottomTabs), 2 * arrowWidth() - m_nScrollOffset,
               height(), nullptr);
}

// Lays out (and, given a painter, draws) the tabs from x = start. Bottom tabs stand on the lower
// edge; top tabs are the same shapes mirrored.
void CIndexCtrl::layoutTabs(bool top, int start, int h, QPainter* painter)
{
    const QPalette& pal = palette();
    QFont tabFont(Index::IndexString(Index::IDS_INDEX_TAB_FONT));
    tabFont.setPointSize(std::max(1, stripHeight() / 2));
    const QFontMetrics tabMetrics(tabFont);
    const int w = std::max(1, fontMetrics().averageCharWidth());
    const int s = 3 * w / 2;
    // Mirrors a bottom tab's y for top tabs: with h = 16, 1 becomes 14 and 14 becomes 1.
    auto y = [top, h](int bottomY) { return top ? h - 1 - bottomY : bottomY; };
    const int textY = top ? 2 : 1;

    int x = start;
    for (int i = 0; i < m_items.size(); ++i) {
        Item& item = m_items[i];
        const int t = tabMetrics.horizontalAdvance(item.text);
        QPolygon outline;
        // The tab after the current one gives up its first corner, where the current one lies over
        // it. With w = 6, x = 92 and h = 16 it starts at (96, 8) instead of (92, 1).
        if (i == m_nCurIndex + 1)
            outline << QPoint(x + 3 * w / 4, h / 2);
        else
            outline << QPoint(x, y(1));
        // Example for a bottom tab with w = 6, s = 9, t = 40, x = 32 and h = 16: the corners are
        // (32, 1), (41, 14), (90, 14) and (99, 1). The end is 100, and the next tab starts at 100
        // - 8 = 92, so neighbours overlap by 8 pixels.
        const QPoint lowStart(x + s, y(h - 2));
        const QPoint lowEnd(lowStart.x() + t + s, y(h - 2));
        const QPoint rightTop(lowEnd.x() + s, y(1));
        outline << lowStart << lowEnd << rightTop;
        // Stored with or without a painter, since hit tests depend on it.
        item.outline = outline;
        const int end = rightTop.x() + 1;
        if (painter && i != m_nCurIndex) {
            // Drawn whole: the current tab, drawn last, covers the part it overlaps. (The outline
            // kept for hit tests starts at half height, and closing that one would strike through
            // the label.)
            QPolygon shape = outline;
            shape[0] = QPoint(x, y(1));
            painter->setBrush(pal.button());
            painter->drawPolygon(shape, Qt::WindingFill);
            painter->setFont(tabFont);
            painter->drawText(QRect(lowStart.x() + s - w + 2, textY, t + w, h - 2),
                              Qt::AlignLeft | Qt::AlignTop, item.text);
        }
        m_nTabsEnd = end;
        x = end - (w + 2);
    }
    if (painter && !m_items.isEmpty()) {
        painter->drawLine(0, top ? h - 1 : 0, width(), top ? h - 1 : 0);
        const Item& cur = m_items[m_nCurIndex];
        painter->setBrush(pal.base());
        painter->drawPolygon(cur.outline, Qt::WindingFill);
        painter->setFont(tabFont);
        const QRect label(cur.outline.boundingRect().left() + 2 * w + 1, textY, width(), h - 2);
        painter->drawText(label, Qt::AlignLeft | Qt::AlignTop, cur.text);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = QRect(label.left() - 1, textY, tabMetrics.horizontalAdvance(cur.text) + 2,
                               std::min(h - 2 - textY, tabMetrics.height()));
            focus.backgroundColor = pal.color(QPalette::Base);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
        }
    }
    const int a = arrowWidth();
    // Both corners belong to a QRect: with a = 16 the arrows cover 0..15 and 16..31, and
    // unscrolled tabs start at 32.
    m_rcLeftArrow = QRect(QPoint(0, 1), QPoint(a - 1, h - 1));
    m_rcRightArrow = QRect(QPoint(a, 1), QPoint(2 * a - 1, h - 1));
    // Only the right flag follows from the layout; m_bCanScrollLeft is kept by the code that
    // changes m_nScrollOffset.
    m_bCanScrollRight = (m_bScrollBarShown && m_nTabsEnd > m_rcGripper.left()) || m_nTabsEnd > width();
}

void CIndexCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    const QRect client = rect();
    // Also refreshes m_rcGripper, which is drawn further down. The area ends just before it, so
    // the clip keeps the tabs off the gripper and the bar.
    const QRect area = tabArea();
    p.fillRect(area, pal.button());
    if (!m_items.isEmpty()) {
        const int a = arrowWidth();
        const int h = stripHeight();
        p.save();
        p.setClipRect(area);
        p.setPen(Qt::black);
        const int start = 2 * a - m_nScrollOffset;
        if (m_dwStyle & TopTabs)
            layoutTabs(true, start, h, &p);
        if (m_dwStyle & BottomTabs)
            layoutTabs(false, start, h, &p);
        // Without a tab style no tab is drawn, but the arrows below still need their rectangles.
        if (!(m_dwStyle & (TopTabs | BottomTabs)))
            recalcLayout();
        p.drawLine(0, 0, m_rcRightArrow.right(), 0);
        // The arrows are painted after the tabs so that they cover those scrolled beneath them.
        for (int box = 0; box < 2; ++box) {
            const QRect r = box ? m_rcRightArrow : m_rcLeftArrow;
            const bool can = box ? m_bCanScrollRight : m_bCanScrollLeft;
            QStyleOptionButton opt;
            opt.initFrom(this);
            opt.rect = r;
            opt.state |= QStyle::State_Raised;
            p.fillRect(r, pal.button());
            style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, this);
            const int tw = std::max(3, a / 3);
            const QPoint c = r.center();
            QPolygon tri;
            if (box)
                tri << QPoint(c.x() - tw / 2, c.y() - tw) << QPoint(c.x() + tw / 2, c.y())
                    << QPoint(c.x() - tw / 2, c.y() + tw);
            else
                tri << QPoint(c.x() + tw / 2, c.y() - tw) << QPoint(c.x() - tw / 2, c.y())
                    << QPoint(c.x() + tw / 2, c.y() + tw);
            const QColor colour = can ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Dark);
            p.setPen(colour);
            p.setBrush(colour);
            p.drawPolygon(tri);
        }
        p.restore();
        // Drawn after restore(), because the gripper lies outside the clip set for the tabs.
        if (m_bScrollBarShown) {
            QStyleOptionButton opt;
            opt.initFrom(this);
            opt.rect = m_rcGripper;
            opt.state |= QStyle::State_Raised;
            p.fillRect(m_rcGripper, pal.button());
            style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, this);
        }
    }
    if (m_nRightReserve)
        p.fillRect(QRect(client.right() + 1 - m_nRightReserve, 0, m_nRightReserve, client.height()),
                   pal.button());
}

// Mouse, timers and tool tips ---------------------------------------------------------------------

void CIndexCtrl::notifyParent(UINT value)
{
    if (m_pParent) {
        // sendEvent returns after the parent has handled the notice, so the event can live on the
        // stack, and selChanged follows the parent's handler.
        CIndexSelectEvent notice(m_nId, value);
        QCoreApplication::sendEvent(m_pParent, &notice);
    }
    emit selChanged(value);
}

void CIndexCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint pt = event->position().toPoint();
    // The hit tests below need outlines and arrows that match the present tabs and scrolling.
    // Gripper and arrows are tested before the tabs, whose outlines run on beneath them.
    recalcLayout();
    if (m_bScrollBarShown && m_rcGripper.contains(pt)) {
        m_bDragging = true;
        return;
    }
    if (m_rcLeftArrow.contains(pt)) {
        if (m_bCanScrollLeft) {
            // Set before OnTimer(0), which takes its direction from m_nTimer. That call makes the
            // first step at once; the timer repeats it while the button is held.
            m_nTimer = 1;
            m_timer.start();
            OnTimer(0);
        }
        repaint();
        return;
    }
    if (m_rcRightArrow.contains(pt)) {
        if (m_bCanScrollRight) {
            m_nTimer = 2;
            m_timer.start();
            OnTimer(0);
        }
        repaint();
        return;
    }
    for (int i = 0; i < m_items.size(); ++i) {
        if (!QRegion(m_items[i].outline, Qt::WindingFill).contains(pt))
            continue;
        SelectIndex(i);
        break;
    }
}

BOOL CIndexCtrl::SelectIndex(int index)
{
    if (index < 0 || index >= m_items.size() || index == m_nCurIndex)
        return FALSE;
    m_nPrevIndex = m_nCurIndex;
    m_nCurIndex = index;
    // Painted before the parent is told, so the new tab already shows while the parent's handler
    // runs.
    repaint();
    notifyParent(m_items[index].value);
    return TRUE;
}

BOOL CIndexCtrl::StepCurSel(int step)
{
    const int count = int(m_items.size());
    if (count < 2)
        return FALSE;
    // The remainder of a negative number is negative in C++, hence the added count: with 5 tabs, a
    // step of -1 from tab 0 gives (-1 + 5) % 5 = 4.
    const BOOL changed = SelectIndex(((m_nCurIndex + step) % count + count) % count);
    ensureVisible(m_nCurIndex);
    return changed;
}

// Scrolls in the arrows' steps until the tab lies between the arrows and the strip's (or the
// gripper's) end, as far as the scrolling goes.
void CIndexCtrl::ensureVisible(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    recalcLayout();
    const int left = 2 * arrowWidth();
    const int right = m_bScrollBarShown ? m_rcGripper.left() : width();
    // A step to the right is made only if the tab's left side stays clear of the arrows, so the
    // two branches cannot undo each other and a tab too wide for the strip keeps its start in
    // view. With steps of 10, left = 32 and right = 200, a tab at 250..310 moves 12 steps to
    // 130..190.
    for (int guard = 0; guard < 10000; ++guard) {
        const QRect r = m_items[index].outline.boundingRect();
        if (r.left() < left && m_nScrollOffset > 0)
            m_nScrollOffset = std::max(0, m_nScrollOffset - ScrollStep);
        else if (r.right() >= right && r.left() - ScrollStep >= left)
            m_nScrollOffset += ScrollStep;
        else
            break;
        recalcLayout();
    }
    m_bCanScrollLeft = m_nScrollOffset > 0;
    update();
}

void CIndexCtrl::keyPressEvent(QKeyEvent* event)
{
    int to = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        to = m_nCurIndex - 1;
        break;
    case Qt::Key_Right:
        to = m_nCurIndex + 1;
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        // An empty strip gives -1 here, which the range test below turns away. Unlike StepCurSel,
        // the keys do not wrap round at the ends.
        to = int(m_items.size()) - 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Combinations with these keys go to QWidget, which ignores them, so the parent can use them
    // as shortcuts.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (to >= 0 && to < m_items.size()) {
        SelectIndex(to);
        // Needed even if the tab was already current, as it may have been scrolled out of sight.
        ensureVisible(to);
    }
    event->accept();
}

void CIndexCtrl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // layoutTabs draws the focus frame, so a change of focus needs a new paint.
    update();
}

void CIndexCtrl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

// One step of 10 pixels in the running direction; id 0 is the step of the press itself. A timer
// stops itself at the end of the way.
void CIndexCtrl::OnTimer(UINT id)
{
    const UINT dir = id ? id : m_nTimer;
    if (dir == 1) {
        if (m_bCanScrollLeft) {
            m_nScrollOffset = std::max(0, m_nScrollOffset - ScrollStep);
            m_bCanScrollLeft = m_nScrollOffset > 0;
        } else if (id) {
            stopTimer();
        }
    } else if (dir == 2) {
        if (m_bCanScrollRight) {
            // There is no upper limit here: the layout below renews m_bCanScrollRight, and the
            // next tick stops the timer once the last tab's end fits.
            m_nScrollOffset += ScrollStep;
            m_bCanScrollLeft = true;
        } else if (id) {
            stopTimer();
        }
    }
    recalcLayout();
    repaint();
}

void CIndexCtrl::stopTimer()
{
    m_timer.stop();
    // 0 means that no arrow is held; mouseReleaseEvent tests for it.
    m_nTimer = 0;
}

void CIndexCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_bDragging) {
        m_bDragging = false;
        repaint();
    }
    if (m_nTimer) {
        stopTimer();
        repaint();
    }
    QWidget::mouseReleaseEvent(event);
}

void CIndexCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pt = event->position().toPoint();
    if (m_bScrollBarShown && m_rcGripper.contains(pt))
        setCursor(Qt::SplitHCursor);
    else if (!m_bDragging)
        unsetCursor();
    if (m_bDragging && m_scrollBar) {
        // The bar's left edge follows the mouse (the gripper is its handle).
        const int a = arrowWidth();
        // Leaves room for both arrows and the gripper. At the other end the bar keeps three arrow
        // widths: 400 wide, a = 16 and no reserve hold left at 352, a bar of 352..399.
        int left = std::max(pt.x(), 2 * a + GripperWidth);
        if (pt.x() > width() - 3 * a)
            left = width() - 3 * a - m_nRightReserve;
        m_rcScrollBar = QRect(QPoint(left, 0), QPoint(width() - 1 - m_nRightReserve, height() - 1));
        m_scrollBar->setGeometry(m_rcScrollBar);
        repaint();
    }
    QWidget::mouseMoveEvent(event);
}

// A wider strip never lets the scroll bar start over the tabs; a bar narrower than two arrows is
// given that width at the right end.
void CIndexCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_items.isEmpty() || !m_bScrollBarShown || !m_scrollBar)
        return;
    // Where the tabs end now, not where they ended at the last paint (none before the first).
    recalcLayout();
    const int cx = width();
    QRect r = m_rcScrollBar;
    // Only the left edge found here matters, since the right edge is set to the strip's end below:
    // a bar at 200..399 becomes 200..499 when the strip grows from 400 to 500 without a reserve.
    if (!r.isEmpty() && r.left() - GripperWidth < m_nTabsEnd + 2) {
        if (m_nTabsEnd < cx)
            r.moveLeft(m_nTabsEnd + GripperWidth + 2);
        else
            r.translate(cx - (r.right() + 1), 0);
    }
    r = QRect(QPoint(r.left(), 0), QPoint(cx - 1 - m_nRightReserve, height() - 1));
    if (r.width() < s_cxMinWidth)
        r = QRect();
    if (r.isEmpty())
        r = QRect(QPoint(cx - m_nRightReserve - s_cxMinWidth, 0),
                  QPoint(cx - 1 - m_nRightReserve, height() - 1));
    m_rcScrollBar = r;
    m_scrollBar->setGeometry(r);
}

// Returns an index, not a tab's value, and -1 over the gripper, the arrows or empty space. Being
// const, it relies on the last layout.
int CIndexCtrl::OnToolHitTest(const QPoint& point) const
{
    if ((m_bScrollBarShown && m_rcGripper.contains(point)) || m_rcLeftArrow.contains(point) ||
        m_rcRightArrow.contains(point))
        return -1;
    for (int i = 0; i < m_items.size(); ++i)
        if (QRegion(m_items[i].outline, Qt::WindingFill).contains(point))
            return i;
    return -1;
}

bool CIndexCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = OnToolHitTest(help->pos());
        if (index >= 0 && !m_items[index].toolTip.isEmpty())
            QToolTip::showText(help->globalPos(), m_items[index].toolTip, this,
                               m_items[index].outline.boundingRect());
        else
            QToolTip::hideText();
        // Handled even when there is no tip to show, so the parent's own tip does not appear over
        // the strip.
        return true;
    }
    return QWidget::event(event);
}
