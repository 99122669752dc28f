/*
 * Draws a sorted drop-down list in which a small picture stands before each name. The delegate
 * measures and paints one entry, and the combo box hands it the open list's rows as well as its
 * own closed field, so both look alike. Sorting happens at insertion: AddString looks for the
 * place and relies on the entries already being in order.
 */
#include "Security/SecurityStore/GroupComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace Security {

QPixmap groupPicture()
{
    // Two figures, one behind the other, in whole pixels: every pixel is either fully painted or
    // fully see-through, so the picture looks the same on any background.
    QPixmap picture(CGroupItemDelegate::kPictureSize, CGroupItemDelegate::kPictureSize);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(90, 130, 200));
    p.drawEllipse(QRect(8, 1, 5, 5));
    p.drawRect(QRect(6, 7, 8, 7));
    // The second figure is painted over the first and so stands in front.
    p.setBrush(QColor(230, 170, 60));
    p.drawEllipse(QRect(3, 3, 5, 5));
    p.drawRect(QRect(1, 9, 8, 6));
    return picture;
}

QSize CGroupItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // A font 13 pixels high gives 15, raised to the minimum of 18; one 20 pixels high gives 22.
    // The minimum leaves room for the picture.
    const int textHeight = QFontMetrics(option.font).height();
    return QSize(option.rect.width(), std::max(textHeight + 2, kMinItemHeight));
}

void CGroupItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    const QRect r = option.rect;
    painter->fillRect(r, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    // An invalid index, as paintEvent passes when nothing is chosen, gets the background and focus
    // frame but no picture or text.
    if (index.isValid()) {
        // Built at the first paint and then shared by all delegates, since a QPixmap needs a
        // running GUI application.
        static const QPixmap picture = groupPicture();
        painter->drawPixmap(r.left(), r.top() + (r.height() - kPictureSize) / 2, picture);
        painter->save();
        painter->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        painter->drawText(QRect(r.left() + kTextLeft, r.top(), r.width() - kTextLeft, r.height()).adjusted(1, 1, -1, -1),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, index.data().toString());
        painter->restore();
    }
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
        QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
    }
}

CGroupComboBox::CGroupComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new CGroupItemDelegate(this));
    setEditable(false);
}

int CGroupComboBox::AddString(const QString& name)
{
    int at = 0;
    // The scan passes equal names, so a duplicate goes after those already there. Adding "B" to
    // "A", "B", "C" returns 2.
    while (at < count() && QString::localeAwareCompare(itemText(at), name) <= 0)
        ++at;
    insertItem(at, name);
    return at;
}

void CGroupComboBox::paintEvent(QPaintEvent*)
{
    // The closed box shows the chosen entry as the list draws it: picture, then name.
    QStylePainter painter(this);
    QStyleOptionComboBox box;
    initStyleOption(&box);
    // The style draws the frame and arrow; text and icon are emptied because the delegate paints
    // the entry.
    box.currentText.clear();
    box.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, box);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &box, QStyle::SC_ComboBoxEditField, this);
    QStyleOptionViewItem item;
    item.initFrom(this);
    item.rect = field;
    // The option starts without highlight, then gets both flags when the box has the keyboard
    // focus, which makes the delegate paint it like a selected row.
    item.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    if (hasFocus())
        item.state |= QStyle::State_Selected | QStyle::State_HasFocus;
    itemDelegate()->paint(&painter, item, currentIndex() >= 0 ? model()->index(currentIndex(), 0) : QModelIndex());
}

} // namespace Security
