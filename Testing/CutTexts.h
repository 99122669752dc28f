// The texts a shown window cuts: a control its parent cuts off, a label narrower than its widest
// line, a button narrower than its text needs, a column header or an item view's cell narrower than its text
// (with its icon and margins). Each one found is described, e.g.
// "Components row 2 column 0 'SpectroInstrumentHistory': 182 > 160".
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionHeader>
#include <QWidget>

#include <algorithm>

namespace Testing {

namespace CutTextsDetail {

inline QString nameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

inline QString withoutMnemonic(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

inline void checkHeader(const QHeaderView* header, QStringList& out)
{
    const QAbstractItemModel* model = header->model();
    if (!model)
        return;
    const int count = header->count();
    for (int section = 0; section < count; ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QString text = model->headerData(section, header->orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int needed = QFontMetrics(header->font()).horizontalAdvance(text) + 2 * margin;
        if (header->orientation() == Qt::Horizontal && header->sectionSize(section) < needed)
            out << QStringLiteral("%1 header %2 '%3': %4 > %5")
                       .arg(nameOf(header->parentWidget() ? header->parentWidget() : header))
                       .arg(section)
                       .arg(text)
                       .arg(needed)
                       .arg(header->sectionSize(section));
    }
}

inline void checkCells(const QAbstractItemView* view, QStringList& out)
{
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    const int rows = std::min(model->rowCount(view->rootIndex()), 500);
    const int columns = model->columnCount(view->rootIndex());
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = model->index(row, column, view->rootIndex());
            const QString text = index.data(Qt::DisplayRole).toString();
            const QRect rect = view->visualRect(index);
            if (text.isEmpty() || rect.isEmpty())
                continue; // nothing to show, or a hidden column
            const int needed = view->sizeHintForIndex(index).width();
            if (rect.width() < needed)
                out << QStringLiteral("%1 row %2 column %3 '%4': %5 > %6")
                           .arg(nameOf(view))
                           .arg(row)
                           .arg(column)
                           .arg(text)
                           .arg(needed)
                           .arg(rect.width());
        }
}

// The width a button needs to show its text (and icon) whole. A push button needs its text, icon,
// margin and frame; the style's preferred least width of a push button (80 pixels in some styles)
// is a taste, not a cut. Other buttons need what their size hint asks.
inline int neededWidth(const QAbstractButton* button)
{
    const auto* push = qobject_cast<const QPushButton*>(button);
    if (!push)
        return button->minimumSizeHint().width();
    QStyleOptionButton option;
    option.initFrom(push);
    int width = QFontMetrics(push->font()).size(Qt::TextShowMnemonic, push->text()).width();
    if (!push->icon().isNull())
        width += push->iconSize().width() + 4;
    width += push->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, push) +
             2 * push->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, push);
    if (push->autoDefault() || push->isDefault())
        width += 2 * push->style()->pixelMetric(QStyle::PM_ButtonDefaultIndicator, &option, push);
    return width;
}

} // namespace CutTextsDetail

inline QStringList cutTexts(const QWidget* window)
{
    using namespace CutTextsDetail;
    QStringList out;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        // A control its parent cuts off (a scrolled area's contents may be larger: they scroll).
        const QWidget* parent = w->parentWidget();
        if (!w->isWindow() && parent && !qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) &&
            !parent->rect().contains(w->geometry()))
            out << QStringLiteral("%1 reaches beyond %2").arg(nameOf(w), nameOf(parent));
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->wordWrap() || label->text().isEmpty() || Qt::mightBeRichText(label->text()))
                continue;
            const QString text = withoutMnemonic(label->text());
            // Its widest line: a text may hold line breaks.
            int needed = 0;
            for (const QString& line : text.split(QLatin1Char('\n')))
                needed = std::max(needed, QFontMetrics(label->font()).horizontalAdvance(line));
            const int room = label->contentsRect().width() - 2 * label->margin();
            if (room < needed)
                out << QStringLiteral("%1 '%2': %3 > %4").arg(nameOf(label), text).arg(needed).arg(room);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            const int needed = neededWidth(button);
            if (!button->text().isEmpty() && button->width() < needed)
                out << QStringLiteral("%1 '%2': %3 > %4")
                           .arg(nameOf(button), withoutMnemonic(button->text()))
                           .arg(needed)
                           .arg(button->width());
        } else if (const auto* header = qobject_cast<const QHeaderView*>(w)) {
            checkHeader(header, out);
        } else if (const auto* view = qobject_cast<const QAbstractItemView*>(w)) {
            checkCells(view, out);
        }
    }
    return out;
}

} // namespace Testing
