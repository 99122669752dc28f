/*
 * Draws and tracks a list in which a row shows a line sample before its name. An entry's look
 * lives in item data roles: AddItem and SetItemData write them, ItemData and the delegate read
 * them back as CLegendData. Mouse moves over the list and over the tooltip both end in TrackMouse,
 * which sets the tooltip's text before calling its Show, because Show measures that text.
 * m_toolTipEnabled, changed by mouse presses and focus, decides whether the tooltip may appear.
 */
#include "Spectro/PhotometricsComponents/GraphWin/LineColorList.h"

#include "Spectro/PhotometricsComponents/GraphWin/ColorRef.h"
#include "Spectro/PhotometricsComponents/GraphWin/DialogItems.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphWinShared.h"
#include "Spectro/PhotometricsComponents/GraphWin/Markers.h"
#include "Spectro/PhotometricsComponents/GraphWin/Pickers.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>

using namespace GraphWin;

namespace {

// Paints the whole row itself instead of leaving it to the style: background, focus frame, sample,
// then name.
class LineColorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The 40 extra pixels leave room for the sample, as paint starts the name 40 pixels in.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + 40,
                     CLineColorListBoxEx::kItemHeight);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        const QColor back = pal.color(selected ? QPalette::Highlight : QPalette::Base);
        painter->save();
        painter->fillRect(r, back);
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(pal.color(QPalette::Text), 0, Qt::DotLine));
            painter->drawRect(r.adjusted(0, 0, -1, -1));
        }
        CLegendData data;
        data.color = index.data(ColorRole).toUInt();
        data.penStyle = index.data(PenStyleRole).toInt();
        data.width = index.data(WidthRole).toInt();
        data.marker = index.data(MarkerRole).toInt();
        data.background = index.data(BackgroundRole).toUInt();
        DrawLineSample(*painter, r, data, option.font);
        QColor text = pal.color(QPalette::Text);
        // If a palette gives highlighted text the same colour as the highlight, the name would
        // vanish, so the normal text colour stays.
        if (selected && pal.color(QPalette::HighlightedText) != pal.color(QPalette::Highlight))
            text = pal.color(QPalette::HighlightedText);
        painter->setPen(text);
        painter->setFont(option.font);
        const QFontMetrics fm(option.font);
        // With a point, drawText takes the baseline, so the ascent is added to the centred top: a
        // font of height 13 and ascent 10 in a 17 pixel row gives 2 + 10 = 12 below the row's top.
        painter->drawText(QPoint(r.left() + 40, r.top() + (r.height() - fm.height()) / 2 + fm.ascent()),
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

} // namespace

namespace GraphWin {

void DrawLineSample(QPainter& painter, const QRect& item, const CLegendData& data, const QFont& font)
{
    const QRect box(QPoint(item.left() + 5, item.top() + 2), QPoint(item.left() + 34, item.bottom() - 2));
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(ToQColor(data.background));
    painter.drawRect(box);
    // In a 17 pixel row starting at y 0 the box runs from 2 to 14, and the line lies at (2 + 14 +
    // 1) / 2 = 8.
    const int mid = (box.top() + box.bottom() + 1) / 2;
    const QColor color = ToQColor(data.color);
    painter.setBackground(ToQColor(data.background));
    // In opaque mode the gaps of a dashed pen are filled with the entry's background colour. The
    // mode is reset at the end, because paint draws the name with the same painter afterwards.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setPen(QPen(color, std::max(1, data.width), linePenStyle(data.penStyle)));
    painter.drawLine(item.left() + 6, mid, item.left() + 34, mid);
    if (data.marker != 0) {
        // A solid one pixel pen, so the line's dashes and width do not carry over to the marker.
        painter.setPen(QPen(color, 1));
        painter.setBrush(color);
        DrawMarker(painter, item.left() + 20, mid, data.marker, QFontMetrics(font));
    }
    painter.setBackgroundMode(Qt::TransparentMode);
}

} // namespace GraphWin

CLineColorListToolTip::CLineColorListToolTip(CLineColorListBoxEx* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint), m_owner(owner)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
}

void CLineColorListToolTip::SetText(const QString& text)
{
    m_text = text;
    update();
}

// Shows the tip if the mouse is over the text part and the name does not fit there; otherwise
// hides it. m_index is stored first in either case, and paintEvent uses it to pick the selection
// colours.
void CLineColorListToolTip::Show(const QRect& rect, const QPoint& point, int index)
{
    m_index = index;
    if (!rect.contains(point)) {
        hide();
        return;
    }
    const QFontMetrics fm(m_owner->font());
    const QRect text = fm.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextExpandTabs, m_text);
    // With a text part 100 pixels wide, a name of 95 counts as fitting and one of 96 gets the tip.
    if (text.width() < rect.width() - 4) {
        hide();
        return;
    }
    QRect tip(rect.topLeft(), QSize(text.width() + 5, text.height() + 4));
    const QScreen* screen = m_owner->screen();
    // QRect::right() is the last pixel inside, hence the + 1. On a 1920 pixel screen a tip 100
    // wide at 1900 ends at 2000 and moves left by 80 to 1820. Without a screen the limit is the
    // tip's own end, so it is not pulled left.
    const int screenWidth = screen ? screen->geometry().right() + 1 : tip.right() + 1;
    if (tip.right() + 1 > screenWidth)
        tip.moveLeft(tip.left() - (tip.right() + 1 - screenWidth));
    else if (tip.left() < 0)
        tip.moveLeft(0);
    setGeometry(tip);
    show();
    update();
}

void CLineColorListToolTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = m_owner->palette();
    const bool selected = m_owner->currentRow() == m_index && m_index >= 0;
    const QColor back = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::ToolTipBase);
    const QColor fore = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::ToolTipText);
    painter.fillRect(rect(), back);
    painter.setPen(fore);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(m_owner->font());
    painter.drawText(rect().adjusted(1, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs,
                     m_text);
}

void CLineColorListToolTip::mouseMoveEvent(QMouseEvent* event)
{
    // The tooltip covers the item: the list goes on following the mouse.
    m_owner->TrackMouse(m_owner->viewport()->mapFromGlobal(event->globalPosition().toPoint()),
                        event->buttons());
}

CLineColorListBoxEx::CLineColorListBoxEx(int controlId, bool sorted, QWidget* parent)
    : QListWidget(parent), m_toolTip(new CLineColorListToolTip(this))
{
    withId(this, controlId);
    setSortingEnabled(sorted);
    setItemDelegate(new LineColorDelegate(this));
    setMouseTracking(true);
    // Without tracking, Qt reports moves just while a button is held, and the tip would not follow
    // a hovering mouse.
    viewport()->setMouseTracking(true);
    setUniformItemSizes(true);
}

CLineColorListBoxEx::~CLineColorListBoxEx() = default;

int CLineColorListBoxEx::AddItem(const QString& name, const CLegendData& data)
{
    auto* item = new QListWidgetItem(name);
    item->setData(ColorRole, quint32(data.color));
    item->setData(PenStyleRole, data.penStyle);
    item->setData(WidthRole, data.width);
    item->setData(MarkerRole, data.marker);
    item->setData(BackgroundRole, quint32(data.background));
    addItem(item);
    // Asked after the insertion, since a sorted list may place the item anywhere.
    return row(item);
}

CLegendData CLineColorListBoxEx::ItemData(int r) const
{
    CLegendData d;
    // A row outside the list, such as -1 for no selection, yields a default CLegendData.
    if (const QListWidgetItem* it = item(r)) {
        d.color = it->data(ColorRole).toUInt();
        d.penStyle = it->data(PenStyleRole).toInt();
        d.width = it->data(WidthRole).toInt();
        d.marker = it->data(MarkerRole).toInt();
        d.background = it->data(BackgroundRole).toUInt();
    }
    return d;
}

void CLineColorListBoxEx::SetItemData(int r, const CLegendData& data)
{
    if (QListWidgetItem* it = item(r)) {
        it->setData(ColorRole, quint32(data.color));
        it->setData(PenStyleRole, data.penStyle);
        it->setData(WidthRole, data.width);
        it->setData(MarkerRole, data.marker);
        it->setData(BackgroundRole, quint32(data.background));
    }
}

void CLineColorListBoxEx::TrackMouse(const QPoint& point, Qt::MouseButtons buttons)
{
    QListWidgetItem* it = itemAt(point);
    if (!it) {
        if (m_toolTip)
            m_toolTip->hide();
        return;
    }
    // The item as far as the list shows it (a long item reaches past the list's edge).
    QRect r = visualItemRect(it).intersected(viewport()->rect());
    // setLeft keeps the right edge, so a visible row 150 pixels wide leaves a text part of 112.
    r.setLeft(r.left() + kTextOffset);
    const QRect screenRect(viewport()->mapToGlobal(r.topLeft()), r.size());
    m_toolTip->SetText(it->text());
    // While the left button is down the tip's text changes, but Show is not called.
    if (m_toolTipEnabled && !(buttons & Qt::LeftButton))
        m_toolTip->Show(screenRect, viewport()->mapToGlobal(point), row(it));
}

void CLineColorListBoxEx::mouseMoveEvent(QMouseEvent* event)
{
    TrackMouse(event->position().toPoint(), event->buttons());
    QListWidget::mouseMoveEvent(event);
}

void CLineColorListBoxEx::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // Tips stay off until a left click or until the list gains the focus again.
        m_toolTipEnabled = false;
        m_toolTip->hide();
        QListWidget::mousePressEvent(event);
        return;
    }
    QListWidget::mousePressEvent(event);
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        m_toolTip->update();
        m_toolTipEnabled = true;
    }
}

void CLineColorListBoxEx::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    m_toolTipEnabled = true;
}

void CLineColorListBoxEx::leaveEvent(QEvent* event)
{
    QListWidget::leaveEvent(event);
    const QPoint cursor = QCursor::pos();
    // The tip lies over the row, so its appearance can itself make the mouse leave the list.
    // Hiding it then would bring it back on the next move, and it would flicker.
    if (m_toolTip && !m_toolTip->geometry().contains(cursor))
        m_toolTip->hide();
}
