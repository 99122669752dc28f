/*
 * Turns six shares and a two-by-two grid of pane pointers into pane rectangles, and bar drags back
 * into shares. When panes, size or shares change, RecalcLayout works out the rectangles and places
 * the panes; the hit areas of the bars are derived from those rectangles, so they are right only
 * after a layout. A drag moves nothing but tracker rectangles until StopTracking applies it.
 * Create chooses the layout kind, and with it the three shares that count, so it comes before
 * adding panes or loading shares. AddPane overwrites shares, so stored ones are loaded after the
 * panes are in place.
 */
#include "Spectro/ModuleFramework/VariableSplitter.h"

#include "Common/TevUI/ControlNotify.h"
#include "Common/TevUtil/DataExchange.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Spectrum {

namespace {

// The index is the one used in m_ratio, so saving and loading walk 0 to 2 or 3 to 5 for name and
// share alike, and the values of both layout kinds can lie under one key without mixing.
const char* const kShareNames[6] = {"Top_Height", "TopLeft_Width",  "BottomLeft_Width",
                                    "Left_Width", "TopLeft_Height", "TopRight_Height"};

// Here r and b are the first pixels outside the rectangle, whereas QRect::right and QRect::bottom
// name the last pixels inside. A negative extent, which split yields when the space is smaller
// than the gap, becomes zero.
QRect edges(int l, int t, int r, int b)
{
    return QRect(l, t, std::max(0, r - l), std::max(0, b - t));
}
int rightOf(const QRect& r)
{
    return r.x() + r.width();
}
int bottomOf(const QRect& r)
{
    return r.y() + r.height();
}

// NaN needs its own case: std::clamp would hand it through, because comparisons with NaN are
// false, and converting it to int in split is undefined.
double clampShare(double share)
{
    return std::isnan(share) ? 0.5 : std::clamp(share, 0.0, 1.0);
}

// Sizes of two neighbours sharing extent less the gap; one alone takes the whole extent.
void split(bool first, bool second, int extent, double share, int& a, int& b)
{
    if (first && second) {
        // A share made from a bar position gives that position back despite rounding.
        a = int(std::trunc((extent - CVariableSplitterWnd::kBarGap) * share + 1e-9));
        // The second size is the remainder, so both sizes and the gap add up to the extent. With
        // 402 pixels and a share of 0.5, a is 399 * 0.5 cut to 199, and b is 200.
        b = extent - CVariableSplitterWnd::kBarGap - a;
    } else {
        a = first ? extent : 0;
        b = second ? extent : 0;
    }
}

} // namespace

CVariableSplitterWnd::CVariableSplitterWnd(QWidget* parent) : QWidget(parent)
{
    // Moves must arrive without a pressed button too, so that the cursor can change over a bar.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    auto* drag = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F8), this);
    // The splitter normally takes no focus itself, so the shortcut has to work while the focus is
    // somewhere inside a pane.
    drag->setContext(Qt::WidgetWithChildrenShortcut);
    connect(drag, &QShortcut::activated, this, &CVariableSplitterWnd::startKeyboardDrag);
}

CVariableSplitterWnd::~CVariableSplitterWnd()
{
    // This clears the pointers only. Panes that are still children of the splitter are destroyed
    // afterwards by the QWidget base, so a pane meant to live on needs another parent first.
    for (auto& row : m_pPanes)
        for (auto& pane : row)
            pane = nullptr;
}

BOOL CVariableSplitterWnd::Create(QWidget* parent, UINT id, int layout)
{
    setParent(parent);
    TevUtil::SetControlId(this, int(id));
    m_nLayout = layout == RowsFirst ? RowsFirst : ColumnsFirst;
    resize(0, 0);
    return TRUE;
}

// Places the pane, then sets the shares that its arrival changes, then lays out again. row and
// column index the grid directly and must be 0 or 1.
BOOL CVariableSplitterWnd::AddPane(int row, int column, QWidget* pane)
{
    if (!pane || m_pPanes[row][column])
        return FALSE;
    m_pPanes[row][column] = pane;
    if (pane->parentWidget() != this)
        pane->setParent(this);
    // Changing the parent hides a widget in Qt, so the pane is shown after setParent, not before.
    pane->show();
    if (!rowsFirst()) {
        const int other = 1 - column;
        double& own = m_ratio[column == 0 ? 4 : 5];
        // A column that becomes full takes over the other column's share if that one is full too,
        // so the horizontal bar runs straight across both; otherwise it starts at one half. The
        // column width in m_ratio[3] stays as it was.
        if (columnFull(column)) {
            own = columnFull(other) ? m_ratio[other == 0 ? 4 : 5] : 0.5;
        } else {
            // A lone pane gets the whole column: 1.0 at the top, 0.0 at the bottom. This pane has
            // just opened its column, so the widths start afresh at one half when the other column
            // is in use.
            own = row == 0 ? 1.0 : 0.0;
            m_ratio[3] = columnHas(other) ? 0.5 : 1.0;
        }
    } else {
        const int other = 1 - row;
        double& own = m_ratio[row == 0 ? 1 : 2];
        if (rowFull(row)) {
            own = rowFull(other) ? m_ratio[other == 0 ? 1 : 2] : 0.5;
        } else {
            own = column == 0 ? 1.0 : 0.0;
            m_ratio[0] = rowHas(other) ? 0.5 : 1.0;
        }
    }
    RecalcLayout();
    return TRUE;
}

BOOL CVariableSplitterWnd::CreateView(int row, int column, const ViewFactory& make,
                                      const CreateContext* context)
{
    if (!make || m_pPanes[row][column])
        return FALSE;
    CreateContext own;
    if (!context) {
        QWidget* active = GetActivePane();
        // GetActivePane falls back to the focus widget when no pane holds the focus, so a focused
        // view outside the splitter can supply the document as well.
        if (auto* view = dynamic_cast<IFrameView*>(active)) {
            own.document = view->viewDocument();
            own.lastView = active;
        }
    }
    // The unique_ptr destroys the new view on the failing paths below. It lets go only after
    // AddPane has put the view into its slot.
    std::unique_ptr<QWidget> pane(make(this, context ? *context : own));
    if (!pane)
        return FALSE;
    TevUtil::SetControlId(pane.get(), int(kFirstPaneId + row * 2 + column));
    // A provisional size; AddPane lays out at once and gives the pane its real rectangle.
    pane->setGeometry(0, 0, 10, 10);
    if (!AddPane(row, column, pane.get()))
        return FALSE;
    QWidget* placed = pane.release(); // a child of the splitter from now on
    // A caller that passes its own context gets no OnInitialUpdate from here and has to see to the
    // first showing itself.
    if (!context)
        if (auto* view = dynamic_cast<IFrameView*>(placed))
            view->OnInitialUpdate();
    return TRUE;
}

void CVariableSplitterWnd::ShowPaneWindow(int row, int column, QWidget* pane, BOOL show)
{
    if (!pane)
        return;
    if (show && !m_pPanes[row][column]) {
        pane->show();
        AddPane(row, column, pane);
    } else if (!show && m_pPanes[row][column] == pane) {
        // Hidden here because RemovePaneWindow leaves visibility alone; the pane would otherwise
        // stay on the screen without a slot.
        pane->hide();
        RemovePaneWindow(row, column);
    }
}

// Empties the slot and gives its space to the neighbours. The returned pane is still a child of
// the splitter, so it is destroyed with the splitter unless the caller gives it another parent.
QWidget* CVariableSplitterWnd::RemovePaneWindow(int row, int column)
{
    QWidget* pane = m_pPanes[row][column];
    if (!pane)
        return nullptr;
    m_pPanes[row][column] = nullptr;
    if (!rowsFirst()) {
        // When the column is now empty, the other one gets the full width: m_ratio[3] becomes 1.0
        // if the right column went and 0.0 if the left one did. When a pane remains, only the
        // column's own share changes, for example m_ratio[4] to 1.0 after the bottom left pane
        // leaves.
        if (!columnHas(column)) {
            if (column == 1) {
                m_ratio[5] = 0.0;
                m_ratio[3] = 1.0;
            } else {
                m_ratio[4] = 0.0;
                m_ratio[3] = 0.0;
            }
        } else {
            m_ratio[column == 0 ? 4 : 5] = row == 1 ? 1.0 : 0.0;
        }
    } else {
        if (!rowHas(row)) {
            if (row == 1) {
                m_ratio[2] = 0.0;
                m_ratio[0] = 1.0;
            } else {
                m_ratio[1] = 0.0;
                m_ratio[0] = 0.0;
            }
        } else {
            m_ratio[row == 0 ? 1 : 2] = column == 1 ? 1.0 : 0.0;
        }
    }
    RecalcLayout();
    return pane;
}

QWidget* CVariableSplitterWnd::GetPane(int row, int column) const
{
    return m_pPanes[row][column];
}

// row and column are written only when a pane holds the focus, so a caller that reads them should
// preset them. The result is null when the application has no focus widget.
QWidget* CVariableSplitterWnd::GetActivePane(int* row, int* column) const
{
    QWidget* focus = QApplication::focusWidget();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            if (QWidget* pane = m_pPanes[r][c];
                pane && focus && (pane == focus || pane->isAncestorOf(focus))) {
                if (row)
                    *row = r;
                if (column)
                    *column = c;
                return pane;
            }
    return focus;
}

void CVariableSplitterWnd::SetActivePane(int row, int column, QWidget* pane)
{
    if (!pane)
        pane = m_pPanes[row][column];
    if (pane)
        pane->setFocus(Qt::OtherFocusReason);
}

// One pixel larger than the widget on each side, so the outermost border line at the left and top
// falls outside the visible area. A widget 400 wide gives x = -1 and a width of 402.
QRect CVariableSplitterWnd::GetInsideRect() const
{
    return rect().adjusted(-1, -1, 1, 1);
}

// Works in three steps: shares to sizes, sizes to rectangles, rectangles to pane geometry. split
// ignores the share where only one neighbour exists, so an empty slot leaves no hole.
void CVariableSplitterWnd::RecalcLayout()
{
    for (double& share : m_ratio)
        share = clampShare(share);
    const QRect inside = GetInsideRect();
    const int L = inside.x(), T = inside.y(), R = rightOf(inside), B = bottomOf(inside);
    const auto has = [this](int r, int c) { return bool(m_pPanes[r][c]); };
    int w[2][2] = {}, h[2][2] = {};
    if (!rowsFirst()) {
        int w0 = 0, w1 = 0;
        split(columnHas(0), columnHas(1), R - L, m_ratio[3], w0, w1);
        if (columnHas(0) && columnHas(1))
            w1 = R - L - w0 - kBarGap;
        split(has(0, 0), has(1, 0), B - T, m_ratio[4], h[0][0], h[1][0]);
        split(has(0, 1), has(1, 1), B - T, m_ratio[5], h[0][1], h[1][1]);
        w[0][0] = w[1][0] = w0;
        w[0][1] = w[1][1] = w1;
    } else {
        int h0 = 0, h1 = 0;
        split(rowHas(0), rowHas(1), B - T, m_ratio[0], h0, h1);
        split(has(0, 0), has(0, 1), R - L, m_ratio[1], w[0][0], w[0][1]);
        split(has(1, 0), has(1, 1), R - L, m_ratio[2], w[1][0], w[1][1]);
        h[0][0] = h[0][1] = h0;
        h[1][0] = h[1][1] = h1;
    }
    // Each rectangle is anchored to its own outer corner, and the bar is what stays free between
    // them. With a widget 400 wide and half shares, the left pane spans -1 to 198 and the right
    // one 201 to 401, which leaves the gap of 3.
    m_rcPanes[0][0] = has(0, 0) ? edges(L, T, L + w[0][0], T + h[0][0]) : QRect();
    m_rcPanes[0][1] = has(0, 1) ? edges(R - w[0][1], T, R, T + h[0][1]) : QRect();
    m_rcPanes[1][0] = has(1, 0) ? edges(L, B - h[1][0], L + w[1][0], B) : QRect();
    m_rcPanes[1][1] = has(1, 1) ? edges(R - w[1][1], B - h[1][1], R, B) : QRect();
    RepositionPanes();
}

void CVariableSplitterWnd::RepositionPanes()
{
    // The margin keeps the pane off the edge of its rectangle so that the border drawn by
    // paintEvent shows around it. The update is needed because the splitter paints those borders
    // itself.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            if (QWidget* pane = m_pPanes[r][c])
                pane->setGeometry(
                    m_rcPanes[r][c].adjusted(kPaneMargin, kPaneMargin, -kPaneMargin, -kPaneMargin));
    update();
}

QRect CVariableSplitterWnd::GetHitRect(int hit) const
{
    const QRect inside = GetInsideRect();
    const int L = inside.x(), T = inside.y(), R = rightOf(inside), B = bottomOf(inside);
    // The bar across the first layout direction (between the columns, or between the rows).
    const bool mainBar = rowsFirst() ? (rowHas(0) && rowHas(1)) : (columnHas(0) && columnHas(1));
    const int crossHit = rowsFirst() ? HorizontalBar : VerticalBar;
    // A crossing is reported with the rectangle of the main bar; StartTracking fetches the two
    // separate bars for it.
    if (hit == Intersection || hit == crossHit) {
        if (!mainBar)
            return {};
        if (rowsFirst()) {
            // Either pane of the row will do, since both have the same height, but the rectangle
            // of an empty slot is null and must not be used.
            const int y = rowHas(0) ? bottomOf(m_pPanes[0][0] ? m_rcPanes[0][0] : m_rcPanes[0][1]) : T;
            return edges(L, y, R, y + kBarGap);
        }
        const int x = columnHas(0) ? rightOf(m_pPanes[0][0] ? m_rcPanes[0][0] : m_rcPanes[1][0]) : L;
        return edges(x, T, x + kBarGap, B);
    }
    if (!rowsFirst() && hit == HorizontalBar) {
        if (columnFull(0) && columnFull(1)) {
            const int y = bottomOf(m_rcPanes[0][0]);
            return edges(L, y, R, y + kBarGap);
        }
        // With only one full column the bar ends there, but it is lengthened by the gap to overlap
        // the vertical bar. That overlap is what HitTest recognises as the crossing.
        if (columnFull(0)) {
            const int y = bottomOf(m_rcPanes[0][0]);
            return edges(L, y, rightOf(m_rcPanes[0][0]) + (mainBar ? kBarGap : 0), y + kBarGap);
        }
        if (columnFull(1)) {
            const int y = bottomOf(m_rcPanes[0][1]);
            return edges(m_rcPanes[0][1].x() - (mainBar ? kBarGap : 0), y, R, y + kBarGap);
        }
        return {};
    }
    if (rowsFirst() && hit == VerticalBar) {
        if (rowFull(0) && rowFull(1)) {
            const int x = rightOf(m_rcPanes[0][0]);
            return edges(x, T, x + kBarGap, B);
        }
        if (rowFull(0)) {
            const int x = rightOf(m_rcPanes[0][0]);
            return edges(x, T, x + kBarGap, bottomOf(m_rcPanes[0][0]) + (mainBar ? kBarGap : 0));
        }
        if (rowFull(1)) {
            const int x = rightOf(m_rcPanes[1][0]);
            return edges(x, m_rcPanes[1][0].y() - (mainBar ? kBarGap : 0), x + kBarGap, B);
        }
    }
    return {};
}

int CVariableSplitterWnd::HitTest(const QPoint& point) const
{
    const int first = rowsFirst() ? VerticalBar : HorizontalBar;
    const int second = rowsFirst() ? HorizontalBar : VerticalBar;
    int hit = GetHitRect(first).contains(point) ? first : NoBar;
    // A point inside both bars is the crossing, which drags them together.
    if (GetHitRect(second).contains(point))
        hit = hit ? int(Intersection) : second;
    return hit;
}

BOOL CVariableSplitterWnd::StartTracking(int hit, const QPoint& point)
{
    if (hit == NoBar || m_bTracking)
        return FALSE;
    // For a crossing the first tracker is always the horizontal bar and the second the vertical
    // one; moveTrackers, cutPartialTracker and StopTracking rely on this order.
    if (hit == Intersection) {
        m_rectTracker = GetHitRect(HorizontalBar);
        m_rectTracker2 = GetHitRect(VerticalBar);
        m_bTracking2 = true;
    } else {
        m_rectTracker = GetHitRect(hit);
        m_bTracking2 = false;
    }
    if (m_rectTracker.isEmpty())
        return FALSE;
    // Has to be remembered before the splitter takes the focus below, or it would find the
    // splitter itself.
    m_activeBeforeDrag = GetActivePane();
    m_htTrack = hit;
    m_bTracking = true;
    // For a widget 400 wide the bar's left edge can move from 24 to 376.
    m_rcLimit = GetInsideRect().adjusted(kDragMargin, kDragMargin, -kDragMargin, -kDragMargin);
    // The grab brings mouse moves here even while the pointer is over a pane, and the focus brings
    // the arrow keys, Enter and Escape to keyPressEvent. StopTracking undoes both.
    grabMouse();
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
    updateCursor(hit);
    m_ptTrack = point;
    moveTrackers(point);
    return TRUE;
}

void CVariableSplitterWnd::moveTrackers(QPoint point)
{
    point.setX(std::clamp(point.x(), m_rcLimit.x(), rightOf(m_rcLimit)));
    point.setY(std::clamp(point.y(), m_rcLimit.y(), bottomOf(m_rcLimit)));
    // The limited point is stored, not the requested one, so arrow presses beyond the limit build
    // up no distance that would have to be walked back.
    m_ptTrack = point;
    if (m_htTrack == HorizontalBar || m_htTrack == Intersection)
        m_rectTracker.moveTop(point.y());
    if (m_htTrack == VerticalBar)
        m_rectTracker.moveLeft(point.x());
    if (m_htTrack == Intersection) {
        m_rectTracker2.moveLeft(point.x());
        cutPartialTracker();
    }
    update();
}

int CVariableSplitterWnd::paneCount() const
{
    int count = 0;
    for (const auto& row : m_pPanes)
        for (const auto& pane : row)
            count += pane ? 1 : 0;
    return count;
}

// With three panes one bar of a crossing runs across the whole splitter and the other only
// through the full column (or row): that one ends where it meets the moving full bar.
void CVariableSplitterWnd::cutPartialTracker()
{
    if (paneCount() != 3)
        return;
    const QRect inside = GetInsideRect();
    // setCoords takes inclusive corners, hence the - 1: with the full bar moved to x = 150, the
    // partial bar on its left ends at 152, the last pixel of the full one.
    if (!rowsFirst()) {
        // m_rectTracker: the bar between the top and bottom panes; m_rectTracker2: the full one.
        if (columnFull(0))
            m_rectTracker.setCoords(inside.left(), m_rectTracker.top(), m_rectTracker2.left() + kBarGap - 1,
                                    m_rectTracker.bottom());
        else if (columnFull(1))
            m_rectTracker.setCoords(m_rectTracker2.left(), m_rectTracker.top(), inside.right(),
                                    m_rectTracker.bottom());
        return;
    }
    // Rows first: m_rectTracker is the full bar between the rows, m_rectTracker2 the partial one.
    if (rowFull(0))
        m_rectTracker2.setCoords(m_rectTracker2.left(), inside.top(), m_rectTracker2.right(),
                                 m_rectTracker.top() + kBarGap - 1);
    else if (rowFull(1))
        m_rectTracker2.setCoords(m_rectTracker2.left(), m_rectTracker.top(), m_rectTracker2.right(),
                                 inside.bottom());
}

void CVariableSplitterWnd::StopTracking(bool apply)
{
    if (!m_bTracking)
        return;
    // Cleared first, so that any further call made while the drag is being wound up ends at the
    // guard above.
    m_bTracking = false;
    releaseMouse();
    if (apply) {
        if (m_htTrack == VerticalBar)
            TrackColumnSize(m_rectTracker.x());
        else if (m_htTrack == HorizontalBar)
            TrackRowSize(m_rectTracker.y());
        else if (m_htTrack == Intersection) {
            // A crossing sets both directions before the single layout below; the horizontal
            // position comes from the second tracker.
            TrackColumnSize(m_rectTracker2.x());
            TrackRowSize(m_rectTracker.y());
        }
        RecalcLayout();
    }
    m_htTrack = NoBar;
    m_bTracking2 = false;
    setFocusPolicy(Qt::NoFocus);
    unsetCursor();
    // The pane may have been destroyed during the drag, in which case the QPointer is null. The
    // splitter itself is passed over because it has just stopped accepting focus.
    if (m_activeBeforeDrag && m_activeBeforeDrag != this)
        m_activeBeforeDrag->setFocus(Qt::OtherFocusReason);
    update();
}

// The reverse of split: x is the bar's left edge. With an inside rectangle from -1 and 402 wide, x
// = 198 gives 199 / 399, from which split makes 199 again.
void CVariableSplitterWnd::TrackColumnSize(int x)
{
    const QRect inside = GetInsideRect();
    const double share = double(x - inside.x()) / double(inside.width() - kBarGap);
    if (!rowsFirst()) {
        m_ratio[3] = clampShare(share);
        return;
    }
    // Rows first, every full row gets the same share, so the vertical bar stays one straight line.
    // A row with a single pane keeps 1.0 or 0.0, as AddPane would set it.
    for (int row = 0; row < 2; ++row) {
        if (!rowHas(row))
            continue;
        m_ratio[row == 0 ? 1 : 2] = rowFull(row) ? clampShare(share) : (m_pPanes[row][0] ? 1.0 : 0.0);
    }
}

void CVariableSplitterWnd::TrackRowSize(int y)
{
    const QRect inside = GetInsideRect();
    const double share = double(y - inside.y()) / double(inside.height() - kBarGap);
    if (rowsFirst()) {
        m_ratio[0] = clampShare(share);
        return;
    }
    for (int column = 0; column < 2; ++column) {
        if (!columnHas(column))
            continue;
        m_ratio[column == 0 ? 4 : 5] =
            columnFull(column) ? clampShare(share) : (m_pPanes[0][column] ? 1.0 : 0.0);
    }
}

BOOL CVariableSplitterWnd::SaveLayout(const Platform::Registry::Key& parent, const QString& subKey) const
{
    Platform::Registry::Key key;
    if (parent.create(subKey, key, {}, Platform::Registry::Access::ReadWrite) != ERROR_SUCCESS)
        return FALSE;
    const int first = rowsFirst() ? 0 : 3;
    // Thousandths are cut, not rounded: a share of 0.4987 is stored as 498 and loads as 0.498. A
    // failed write ends the loop, and the values written before it stay in the registry.
    for (int i = first; i < first + 3; ++i)
        if (key.setDWord(QString::fromLatin1(kShareNames[i]), DWORD(m_ratio[i] * 1000)) != ERROR_SUCCESS)
            return FALSE;
    return TRUE;
}

BOOL CVariableSplitterWnd::LoadLayout(const Platform::Registry::Key* parent, const QString& subKey,
                                      bool recalc)
{
    // All six are reset, so shares from an earlier layout cannot survive where a value is absent.
    // A stored value above 1000 is limited to 1.0 below.
    std::fill(std::begin(m_ratio), std::end(m_ratio), 0.5);
    Platform::Registry::Key key;
    if (parent && parent->isOpen() && parent->open(subKey, key) == ERROR_SUCCESS) {
        const int first = rowsFirst() ? 0 : 3;
        for (int i = first; i < first + 3; ++i) {
            DWORD value = 0;
            if (key.queryDWord(QString::fromLatin1(kShareNames[i]), value) == ERROR_SUCCESS)
                m_ratio[i] = clampShare(value * 0.001);
        }
    }
    if (recalc)
        RecalcLayout();
    return TRUE;
}

void CVariableSplitterWnd::SetLayoutShares(double first, double second, double third, bool recalc)
{
    const int at = rowsFirst() ? 0 : 3;
    m_ratio[at] = clampShare(first);
    m_ratio[at + 1] = clampShare(second);
    m_ratio[at + 2] = clampShare(third);
    if (recalc)
        RecalcLayout();
}

bool CVariableSplitterWnd::event(QEvent* event)
{
    // The splitter handles no command of its own: its parent frame hears them and answers.
    if ((event->type() == CCommandEvent::eventType() || event->type() == CNotifyEvent::eventType()) &&
        parentWidget()) {
        // The same event object is delivered at once, so what the frame writes into it is there
        // for the sender on return. The event counts as handled whatever the frame did with it.
        QCoreApplication::sendEvent(parentWidget(), event);
        return true;
    }
    return QWidget::event(event);
}

void CVariableSplitterWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    bool any = false;
    for (auto& row : m_pPanes)
        for (auto& pane : row)
            any = any || pane;
    painter.fillRect(rect(), any ? pal.color(QPalette::Button) : pal.color(QPalette::Base));
    // A sunken double border round each pane.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            if (!m_pPanes[r][c])
                continue;
            const QRect outer = m_rcPanes[r][c].adjusted(0, 0, -1, -1);
            const QRect inner = outer.adjusted(1, 1, -1, -1);
            const auto frame = [&painter](const QRect& box, const QColor& topLeft,
                                          const QColor& bottomRight) {
                painter.setPen(topLeft);
                painter.drawLine(box.topLeft(), box.topRight());
                painter.drawLine(box.topLeft(), box.bottomLeft());
                painter.setPen(bottomRight);
                painter.drawLine(box.bottomLeft(), box.bottomRight());
                painter.drawLine(box.topRight(), box.bottomRight());
            };
            frame(outer, pal.color(QPalette::Dark), pal.color(QPalette::Light));
            frame(inner, pal.color(QPalette::Shadow), pal.color(QPalette::Button));
        }
    if (m_bTracking) {
        // The trackers inverted with a halftone pattern over whatever lies below.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        const QBrush halftone(Qt::white, Qt::Dense4Pattern);
        // The background is filled afresh on each paint, so an old tracker needs no second
        // inversion to vanish. Where two trackers cross, the second inversion cancels the first.
        painter.fillRect(m_rectTracker, halftone);
        if (m_bTracking2)
            painter.fillRect(m_rectTracker2, halftone);
    }
}

void CVariableSplitterWnd::resizeEvent(QResizeEvent*)
{
    RecalcLayout();
}

void CVariableSplitterWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_bTracking)
        StartTracking(HitTest(event->position().toPoint()), event->position().toPoint());
}

void CVariableSplitterWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bTracking) {
        updateCursor(HitTest(event->position().toPoint()));
        return;
    }
    // Another widget has taken the mouse, so the release may never arrive here; the drag is
    // dropped without changing the shares.
    if (QWidget::mouseGrabber() && QWidget::mouseGrabber() != this) {
        StopTracking(false);
        return;
    }
    moveTrackers(event->position().toPoint());
}

void CVariableSplitterWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_bTracking)
        StopTracking(true);
}

void CVariableSplitterWnd::mouseDoubleClickEvent(QMouseEvent*)
{
    // Qt delivers the second press of a double click here and not to mousePressEvent, so it starts
    // no drag. A drag still running, such as one from the keyboard, is cancelled.
    StopTracking(false);
}

void CVariableSplitterWnd::keyPressEvent(QKeyEvent* event)
{
    if (!m_bTracking) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int step = event->modifiers() & Qt::ControlModifier ? 1 : kKeyStep;
    // Both are true for a crossing, which moves in all four directions; a single bar ignores the
    // arrows along its own length.
    const bool across = m_htTrack != HorizontalBar; // moves left and right
    const bool along = m_htTrack != VerticalBar;    // moves up and down
    QPoint point = m_ptTrack;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        StopTracking(true);
        return;
    case Qt::Key_Escape:
        StopTracking(false);
        return;
    case Qt::Key_Left:
        if (across)
            point.rx() -= step;
        break;
    case Qt::Key_Right:
        if (across)
            point.rx() += step;
        break;
    case Qt::Key_Up:
        if (along)
            point.ry() -= step;
        break;
    case Qt::Key_Down:
        if (along)
            point.ry() += step;
        break;
    default:
        // Other keys are swallowed during a drag: the event stays accepted and does not travel on
        // to the parent.
        return;
    }
    moveTrackers(point);
}

void CVariableSplitterWnd::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Once the window is inactive, the keys that end a drag no longer arrive, so the drag is
    // cancelled here and the mouse released.
    if (event->type() == QEvent::ActivationChange && m_bTracking && !isActiveWindow())
        StopTracking(false);
}

void CVariableSplitterWnd::startKeyboardDrag()
{
    for (int hit : {int(Intersection), int(VerticalBar), int(HorizontalBar)}) {
        const QRect bar = GetHitRect(hit);
        if (bar.isEmpty())
            continue;
        // moveTrackers puts the bar's own corner on the point, so starting there leaves the bar in
        // place until an arrow key moves it, unless the drag limits push it inwards.
        QPoint point = bar.topLeft();
        if (hit == Intersection)
            point = QPoint(GetHitRect(VerticalBar).x(), GetHitRect(HorizontalBar).y());
        StartTracking(hit, point);
        return;
    }
}

void CVariableSplitterWnd::updateCursor(int hit)
{
    switch (hit) {
    case HorizontalBar:
        // The cursor shows the direction of movement, not that of the bar: a horizontal bar moves
        // up and down.
        setCursor(Qt::SplitVCursor);
        break;
    case VerticalBar:
        setCursor(Qt::SplitHCursor);
        break;
    case Intersection:
        setCursor(Qt::SizeAllCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
    }
}

} // namespace Spectrum
