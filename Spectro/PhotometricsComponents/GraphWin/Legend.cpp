/*
 * Lists the series of a graph, paints a sample for each, and docks, slides and sizes the list
 * along one side. m_rect holds the full docked rectangle, and m_hidden says whether the legend is
 * reduced to the strip cut from it. Mouse events restart timer 2, whose tick expands a collapsed
 * legend; Expand starts timer 1, whose tick collapses it once the cursor has left. Changes of
 * position, size or auto hide made by the user are passed to the graph through NotifyGraph.
 * resizeEvent records new sizes, so the order in which m_hidden and the geometry change matters
 * throughout.
 */
#include "Spectro/PhotometricsComponents/GraphWin/Legend.h"

#include "Spectro/PhotometricsComponents/GraphWin/ColorRef.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphStrings.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphWinShared.h"
#include "Spectro/PhotometricsComponents/GraphWin/LegendOptions.h"
#include "Spectro/PhotometricsComponents/GraphWin/Markers.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStyledItemDelegate>

using namespace GraphWin;

namespace {

// The thickness a collapsed legend keeps along its edge.
constexpr int kFrame = 4;

// A sample of the line and its marker, then the name.
class LegendDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The row is laid out from its left edge: the sample box covers 30 pixels from 5, the marker
    // is centred at 20, and the name starts at 40, the same 40 that sizeHint adds to the width.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        painter->save();
        painter->fillRect(r, option.palette.color(QPalette::Base));
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 0, Qt::DotLine));
            painter->drawRect(r.adjusted(0, 0, -1, -1));
        }
        const QColor color = ToQColor(index.data(ColorRole).toUInt());
        const int mid = r.top() + r.height() / 2;
        const QRect box(r.left() + 5, r.top() + 2, 30, r.height() - 4);
        painter->setPen(QPen(Qt::black, 0));
        painter->setBrush(ToQColor(index.data(BackgroundRole).toUInt()));
        painter->drawRect(box);
        // Widths up to 1 become 0, Qt's cosmetic pen, which stays one pixel wide under any
        // scaling.
        QPen line(color, std::max(0, index.data(WidthRole).toInt() <= 1 ? 0 : index.data(WidthRole).toInt()));
        line.setStyle(LinePenStyle(index.data(PenStyleRole).toInt()));
        painter->setPen(line);
        painter->drawLine(r.left() + 6, mid, r.left() + 34, mid);
        // Marker 0 means the line has none.
        if (const int marker = index.data(MarkerRole).toInt()) {
            painter->setPen(QPen(color, 0));
            painter->setBrush(color);
            DrawMarker(*painter, r.left() + 20, mid, marker, QFontMetrics(option.font));
        }
        painter->setPen(option.palette.color(QPalette::Text));
        painter->setFont(option.font);
        const QFontMetrics fm(option.font);
        // The text is centred on mid by its baseline: with mid at 10, a font height of 16 and an
        // ascent of 12, the baseline is at 10 - 8 + 12 = 14.
        painter->drawText(QPoint(r.left() + 40, mid - fm.height() / 2 + fm.ascent()),
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width() + 40, CLegend::kItemHeight};
    }
};

// The look is stored in the item itself under these roles, where the delegate and ItemData read it
// back, so all three must agree on them.
void setData(QListWidgetItem* item, const CLegendData& d)
{
    item->setData(ColorRole, uint(d.color));
    item->setData(PenStyleRole, d.penStyle);
    item->setData(WidthRole, d.width);
    item->setData(MarkerRole, d.marker);
    item->setData(BackgroundRole, uint(d.background));
}

} // namespace

CLegend::CLegend(CGraphPrv* graph, int position) : QListWidget(graph), m_graph(graph), m_position(position)
{
    setObjectName(QStringLiteral("Legend"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    // Rows are kept in name order, so a row number doesn't tell when an item was added and may
    // shift with later additions.
    setSortingEnabled(true);
    setItemDelegate(new LegendDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without tracking, moves arrive only while a button is down, and neither timer 2 nor the
    // sizing cursor would follow a hovering mouse.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    installEventFilter(this);
    m_timer1.setInterval(kHideMs);
    m_timer2.setInterval(kShowMs);
    // Each mouse event restarts this timer, so it fires once, after the events pause for kShowMs.
    m_timer2.setSingleShot(true);
    connect(&m_timer1, &QTimer::timeout, this, [this] { OnTimer1(); });
    connect(&m_timer2, &QTimer::timeout, this, [this] { OnTimer2(); });
    m_cursor = [] { return QCursor::pos(); };
    m_rect = DockedRect();
    setGeometry(m_rect);
    hide();
}

CLegend::~CLegend()
{
    if (m_slide)
        m_slide->stop();
}

// Names are not checked for duplicates; RemoveItem and UpdateItem act on the first match only.
int CLegend::AddItem(const QString& name, const CLegendData& data)
{
    auto* item = new QListWidgetItem(name);
    setData(item, data);
    addItem(item);
    return 1;
}

int CLegend::RemoveItem(const QString& name)
{
    const auto found = findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        return 0;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete takeItem(row(found.first()));
    return 1;
}

int CLegend::UpdateItem(const QString& name, const CLegendData& data)
{
    const auto found = findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        return 0;
    setData(found.first(), data);
    return 1;
}

// A row outside the list gives the default look of CLegendData.
CLegendData CLegend::ItemData(int r) const
{
    CLegendData d;
    if (const QListWidgetItem* i = item(r)) {
        d.color = i->data(ColorRole).toUInt();
        d.penStyle = i->data(PenStyleRole).toInt();
        d.width = i->data(WidthRole).toInt();
        d.marker = i->data(MarkerRole).toInt();
        d.background = i->data(BackgroundRole).toUInt();
    }
    return d;
}

// The legend spans the whole side, with the stored width or height as its thickness. In a graph
// 400 by 300, a right legend 100 wide is at (300, 0), 100 by 300.
QRect CLegend::DockedRect() const
{
    const int w = m_graph ? m_graph->width() : 0, h = m_graph ? m_graph->height() : 0;
    switch (m_position) {
    case Top:
        return {0, 0, w, m_height};
    case Bottom:
        return {0, h - m_height, w, m_height};
    case Left:
        return {0, 0, m_width, h};
    default:
        return {w - m_width, 0, m_width, h};
    }
}

QRect CLegend::StripRect() const
{
    const QRect r = m_rect;
    switch (m_position) {
    case Top:
        return {r.left(), r.top(), r.width(), kFrame};
    case Bottom:
        // bottom() is the last row inside the rectangle, so the strip needs kFrame + 1 rows to
        // reach it: with bottom() at 299 it covers 295 to 299. The right side works the same way.
        return {r.left(), r.bottom() - kFrame, r.width(), kFrame + 1};
    case Left:
        return {r.left(), r.top(), kFrame, r.height()};
    default:
        return {r.right() - kFrame, r.top(), kFrame + 1, r.height()};
    }
}

void CLegend::Show(bool show)
{
    if (!show) {
        m_timer1.stop();
        hide();
        m_visible = false;
        return;
    }
    if (m_visible)
        return;
    m_rect = DockedRect();
    // Cleared before the geometry is set, so that StripRect is not in force while the legend is
    // laid out in full; Collapse then slides it away if auto hide is on.
    m_hidden = false;
    setGeometry(m_rect);
    QWidget::show();
    raise();
    m_visible = true;
    if (m_autoHide)
        Collapse();
}

void CLegend::SetAutoHide(bool on)
{
    m_autoHide = on;
    // Must be set before Relayout, which chooses between the strip and the full rectangle by it.
    // The change is immediate, without a slide.
    m_hidden = on && m_visible;
    Relayout();
}

// m_rect is a snapshot of the graph's size, so this has to run again after the graph is resized.
// It is refreshed for an invisible legend too.
void CLegend::Relayout()
{
    m_rect = DockedRect();
    if (m_visible)
        setGeometry(m_hidden ? StripRect() : m_rect);
}

void CLegend::SetStoredSize(int width, int height)
{
    // SizeTo keeps to the same minimum of 25 by 30 for the side it moves.
    m_width = std::max(25, width);
    m_height = std::max(30, height);
    Relayout();
}

void CLegend::SetPosition(int position)
{
    m_position = std::clamp(position, int(Top), int(Right));
    Relayout();
    if (m_visible)
        NotifyGraph();
}

void CLegend::Collapse()
{
    // Set before the slide so that resizeEvent doesn't take the strip's thickness for the stored
    // size.
    m_hidden = true;
    SlideTo(StripRect());
}

void CLegend::Expand()
{
    // SlideTo gives the legend its full size at once, and m_hidden must still be true then, or
    // resizeEvent would store the shifted rectangle in m_rect.
    SlideTo(m_rect);
    m_hidden = false;
    m_timer1.start();
}

bool CLegend::Sliding() const
{
    return m_slide && m_slide->state() == QAbstractAnimation::Running;
}

void CLegend::SlideTo(const QRect& target)
{
    if (m_slide) {
        // Stopping in mid-slide doesn't emit finished, so the old target is not applied; the new
        // slide starts from wherever the legend is now.
        m_slide->stop();
        delete m_slide.data();
    }
    const QRect current = geometry();
    const bool growing = target.height() > current.height() || target.width() > current.width();
    // Current and target share the docked edge, so the difference of the sums is the shift of the
    // other edge. A right strip at 395 to 399 growing to 300 to 399 gives 699 - 794 = -95.
    const int dx = (target.left() + target.right()) - (current.left() + current.right());
    const int dy = (target.top() + target.bottom()) - (current.top() + current.bottom());
    QPoint from = current.topLeft();
    if (growing) {
        // To grow, the legend takes its full size first, shifted so that only the strip shows
        // inside the graph: in that example it starts at 395 and moves to 300.
        setGeometry(target.translated(-dx, -dy));
        from = geometry().topLeft();
    }
    // A plain animation on the GUI thread: the event loop keeps running while the legend slides.
    auto* slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(growing ? kGrowMs : kShrinkMs);
    slide->setStartValue(from);
    slide->setEndValue(from + QPoint(dx, dy));
    // When shrinking, the legend moves at its full size, and only this last step cuts it down to
    // the strip.
    connect(slide, &QPropertyAnimation::finished, this, [this, target] { setGeometry(target); });
    m_slide = slide;
    // The animation deletes itself, and the QPointer m_slide then becomes null, which Sliding
    // relies on.
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

bool CLegend::CursorInside() const
{
    return QRect(mapToGlobal(QPoint(0, 0)), size()).contains(m_cursor());
}

void CLegend::OnTimer1()
{
    // The timer repeats, so an open menu or a sizing drag only puts off the collapse to a later
    // tick.
    if (m_autoHide && !m_hidden && !CursorInside() && !m_menuOpen && !m_sizing) {
        m_timer1.stop();
        Collapse();
    }
}

void CLegend::OnTimer2()
{
    m_timer2.stop();
    // The cursor is checked again because it may have left during the delay; merely crossing the
    // strip doesn't open the legend.
    if (m_autoHide && m_hidden && CursorInside())
        Expand();
}

void CLegend::NotifyGraph()
{
    if (m_graph)
        m_graph->legendPart().OnLegendPosChange();
}

// The point is in the legend's coordinates. popup returns at once and the menu deletes itself on
// closing, so the returned pointer is good only until then.
QMenu* CLegend::ShowMenu(const QPoint& at)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::number(IDR_LEGEND_MENU));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto* group = new QActionGroup(menu);
    const struct {
        int id, position;
        UINT text;
    } sides[] = {
        {ID_LEGEND_TOP, Top, IDS_GRAPH_LEGEND_TOP},
        {ID_LEGEND_BOTTOM, Bottom, IDS_GRAPH_LEGEND_BOTTOM},
        {ID_LEGEND_LEFT, Left, IDS_GRAPH_LEGEND_LEFT},
        {ID_LEGEND_RIGHT, Right, IDS_GRAPH_LEGEND_RIGHT},
    };
    for (const auto& side : sides) {
        QAction* a = menu->addAction(graphString(side.text));
        a->setObjectName(QString::number(side.id));
        a->setCheckable(true);
        a->setChecked(side.position == m_position);
        group->addAction(a);
        const int position = side.position;
        connect(a, &QAction::triggered, this, [this, position] { SetPosition(position); });
    }
    menu->addSeparator();
    QAction* properties = menu->addAction(graphString(IDS_GRAPH_LEGEND_PROPERTIES_ITEM));
    properties->setObjectName(QString::number(ID_LEGEND_PROPERTIES));
    // Queued: the sheet is modal and the menu must be gone first.
    connect(
        properties, &QAction::triggered, this, [this] { ShowProperties(); }, Qt::QueuedConnection);
    // Keeps OnTimer1 from collapsing the legend while the cursor is over the menu.
    m_menuOpen = true;
    connect(menu, &QMenu::aboutToHide, this, [this] { m_menuOpen = false; });
    menu->popup(mapToGlobal(at));
    return menu;
}

void CLegend::contextMenuEvent(QContextMenuEvent* event)
{
    ShowMenu(event->pos());
}

void CLegend::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Menu) {
        const QRect r = visualItemRect(currentItem());
        // With no current item the rectangle is invalid, and the menu opens at the middle of the
        // legend.
        ShowMenu(r.isValid() ? r.center() : QPoint(width() / 2, height() / 2));
        return;
    }
    QListWidget::keyPressEvent(event);
}

void CLegend::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    // The strip and the steps of a slide are not sizes to remember; any other resize becomes the
    // stored thickness.
    if (m_hidden || Sliding())
        return;
    if (m_position == Top || m_position == Bottom)
        m_height = height();
    else
        m_width = width();
    m_rect = geometry();
    // The graph is told only during a sizing drag, so a resize made by Relayout doesn't call back
    // into it.
    if (m_visible && m_sizing)
        NotifyGraph();
}

// The edge is kFrame pixels deep: on a left legend 100 wide it is x from 96 to 99, on a right one
// x from 0 to 3.
bool CLegend::OnInnerEdge(const QPoint& p) const
{
    switch (m_position) {
    case Top:
        return p.y() >= height() - kFrame;
    case Bottom:
        return p.y() < kFrame;
    case Left:
        return p.x() >= width() - kFrame;
    default:
        return p.x() < kFrame;
    }
}

// Global coordinates are needed because the origin of a bottom or right legend moves as it is
// sized.
void CLegend::BeginSizing(const QPoint& globalPoint)
{
    m_sizing = true;
    m_sizeFrom = globalPoint;
    m_sizeStart = geometry();
}

void CLegend::SizeTo(const QPoint& globalPoint)
{
    if (!m_sizing)
        return;
    const QPoint d = globalPoint - m_sizeFrom;
    QRect r = m_sizeStart;
    switch (m_position) {
    case Top:
        // With inclusive edges, 29 here leaves at least 30 rows, and 24 below leaves 25 columns.
        r.setBottom(std::max(r.top() + 29, r.bottom() + d.y()));
        break;
    case Bottom:
        r.setTop(std::min(r.bottom() - 29, r.top() + d.y()));
        break;
    case Left:
        r.setRight(std::max(r.left() + 24, r.right() + d.x()));
        break;
    default:
        r.setLeft(std::min(r.right() - 24, r.left() + d.x()));
        break;
    }
    // This leads to resizeEvent, which stores the new thickness and tells the graph, so EndSizing
    // has only the flag to clear.
    setGeometry(r);
}

void CLegend::EndSizing()
{
    m_sizing = false;
}

bool CLegend::eventFilter(QObject* watched, QEvent* event)
{
    // The legend filters its own events to catch the mouse on its frame; viewportEvent sees those
    // over the list area.
    if (watched == this)
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)
            m_timer2.start();
    return QListWidget::eventFilter(watched, event);
}

bool CLegend::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        m_timer2.start();
        auto* mouse = dynamic_cast<QMouseEvent*>(event);
        // An Enter event is not a QMouseEvent; it has only restarted the timer.
        if (!mouse)
            break;
        // The event's own position is relative to the viewport, while OnInnerEdge expects the
        // legend's coordinates, frame included.
        const QPoint at = mapFromGlobal(mouse->globalPosition().toPoint());
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton &&
            OnInnerEdge(at)) {
            BeginSizing(mouse->globalPosition().toPoint());
            // Events used for sizing are consumed here, so the list doesn't also select an item.
            return true;
        }
        if (m_sizing && event->type() == QEvent::MouseMove) {
            SizeTo(mouse->globalPosition().toPoint());
            return true;
        }
        if (m_sizing && event->type() == QEvent::MouseButtonRelease) {
            EndSizing();
            return true;
        }
        // Top and Bottom are the two lowest positions, so this comparison picks the vertical
        // cursor for them.
        viewport()->setCursor(OnInnerEdge(at) ? (m_position <= Bottom ? Qt::SizeVerCursor : Qt::SizeHorCursor)
                                              : Qt::ArrowCursor);
        break;
    }
    default:
        break;
    }
    return QListWidget::viewportEvent(event);
}

int CLegend::ShowProperties()
{
    CBasePropSheet sheet(IDS_GRAPH_LEGEND_PROPERTIES, this);
    CLegendOptions page;
    page.m_bAutoHide = m_autoHide ? 1 : 0;
    sheet.AddPage(&page);
    const int answer = sheet.DoModal();
    // The page works on a copy of the setting, so any other answer leaves the legend as it was.
    // The graph is told because TakesRoom depends on auto hide.
    if (answer == IDOK) {
        SetAutoHide(page.m_bAutoHide != 0);
        NotifyGraph();
    }
    return answer;
}
