/*
 * Keeps the legend's rows as list items, each holding the stored name as its text, a check state
 * and a copy of its entry under a private role. The delegate paints a row from these three and
 * asks the list for the formatted name. Sorting and searching use the stored name, so changing the
 * format needs a repaint but no reordering. Because the list sorts itself, an index is good only
 * until the next insertion or removal.
 */
#include "Report/LegendCtl/LegendList.h"

#include "Common/TevUtil/DatasetName.h"
#include "Report/LegendCtl/ILegendCtl.h"
#include "Report/LegendCtl/LegendDraw.h"

#include <QFontDatabase>
#include <QPainter>
#include <QStyledItemDelegate>

namespace LegendCtl {

namespace {

constexpr int kEntryRole = Qt::UserRole + 10;

// Sorted as the list sorts: ignoring case.
class LegendItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    bool operator<(const QListWidgetItem& other) const override
    {
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
};

// An index without an entry yields a default one, all zeros.
CLegendData dataOf(const QModelIndex& index)
{
    return index.data(kEntryRole).value<CLegendData>();
}

class LegendDelegate : public QStyledItemDelegate {
public:
    explicit LegendDelegate(CLegend* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), CLegend::kItemHeight);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const CLegendData d = dataOf(index);
        const QRect rc = option.rect;
        const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        p->save();
        p->setFont(font);
        // A text-only row is filled with the base colour even when selected, so it never shows a
        // highlight. Its text starts 13 pixels before the item's left edge, but not left of the
        // row itself.
        if (d.drawOption == DRAW_TEXT_ONLY) {
            p->fillRect(rc, option.palette.base());
            p->setPen(option.palette.color(QPalette::Text));
            // Over the (disabled) check box column.
            p->drawText(rc.adjusted(std::max(0, itemLeft(option, index) - 13 - rc.left()), 0, 0, 0),
                        Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString().mid(1));
            p->restore();
            return;
        }
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        p->fillRect(rc, selected ? option.palette.highlight() : option.palette.base());
        // The check box where the list looks for clicks.
        QStyleOptionViewItem check = checkOption(option, index);
        check.state = check.state & ~QStyle::State_HasFocus;
        // The style draws this indicator from the state flags rather than from checkState, so the
        // three check states are translated here.
        check.state |= check.checkState == Qt::Checked            ? QStyle::State_On
                       : check.checkState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                  : QStyle::State_Off;
        m_list->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, p, m_list);

        const int left = itemLeft(option, index);
        const QFontMetrics metrics(font);
        // Two pixels are left free above and below, making the box 16 high in a 20-pixel row.
        QRect box = rc.adjusted(0, 2, 0, -2);
        if (d.drawOption == DRAW_SAMPLE_AT_LEFT) {
            box.setLeft(rc.left());
            box.setRight(rc.left() + 30);
        } else {
            box.setLeft(left + 5);
            box.setWidth(6 * metrics.averageCharWidth());
        }
        // The marker's half-size follows the screen resolution: at 96 dpi it is 96 / 32 = 3
        // pixels, and never less than 1.
        const QSize ppi(m_list->logicalDpiX(), m_list->logicalDpiY());
        drawSample(*p, box, d, box.left() + 15, std::max(1, ppi.width() / 32), std::max(1, ppi.height() / 32),
                   metrics.height(), metrics.averageCharWidth(), true);
        QColor text = option.palette.color(QPalette::Text);
        if (selected) {
            const QColor highlight = option.palette.color(QPalette::Highlight);
            const QColor highlightText = option.palette.color(QPalette::HighlightedText);
            // If the palette uses one colour for both highlight and highlighted text, the ordinary
            // text colour is kept, or the name would vanish into the selection.
            text = highlight == highlightText ? text : highlightText;
        }
        p->setPen(text);
        const int textLeft = left + (d.drawOption == DRAW_SAMPLE_AT_LEFT ? 25 : 40);
        p->drawText(QRect(textLeft, rc.top(), rc.right() - textLeft, rc.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, m_list->displayText(index.row()));
        p->restore();
    }

private:
    // Asks the list's style where the check box goes. The option must announce a check indicator
    // first, because the style gives no room to one that is not flagged. Painting and the text
    // offsets both use this rectangle, so they stay aligned under any style.
    QStyleOptionViewItem checkOption(const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        QStyleOptionViewItem check = option;
        check.features |= QStyleOptionViewItem::HasCheckIndicator;
        check.checkState = index.data(Qt::CheckStateRole).value<Qt::CheckState>();
        check.rect = m_list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &check, m_list);
        return check;
    }
    // Where the item begins after its check box column.
    int itemLeft(const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        return checkOption(option, index).rect.right() + 1;
    }
    CLegend* m_list;
};

} // namespace

CLegend::CLegend(QWidget* parent) : CCheckListBoxEx(parent)
{
    setObjectName(QStringLiteral("legend"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(true);
    // The view may then measure one row and reuse the result, which holds because the delegate
    // gives every row the same height.
    setUniformItemSizes(true);
    setItemDelegate(new LegendDelegate(this));
    setProperty("nameFormat", -1);
}

SHORT CLegend::nameFormat() const
{
    return SHORT(property("nameFormat").toInt());
}

// A prefix match, so "Run" also finds "Run1". As the rows are sorted ignoring case, a row named
// just "Run" comes before "Run1" and is found first. An empty name matches the first row, if there
// is one.
int CLegend::findItem(const QString& name) const
{
    for (int i = 0; i < count(); ++i)
        if (item(i)->text().startsWith(name, Qt::CaseInsensitive))
            return i;
    return -1;
}

int CLegend::addEntry(const QString& name, const CLegendData& data)
{
    auto* entry = new LegendItem(name);
    // Neither user-checkable nor editable: Qt's own delegate handling will not toggle the box or
    // open an editor on the row.
    entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren);
    entry->setCheckState(data.checkState == 1   ? Qt::Checked
                         : data.checkState == 2 ? Qt::PartiallyChecked
                                                : Qt::Unchecked);
    entry->setData(kEntryRole, QVariant::fromValue(data));
    addItem(entry);
    // The row is asked for after insertion because sorting decides it: adding "b" to "a" and "c"
    // gives 1, not 2.
    const int at = row(entry);
    if (data.drawOption == DRAW_TEXT_ONLY)
        Enable(at, false);
    return at;
}

// An index out of range gives a default entry, which looks the same as a stored entry of zeros.
CLegendData CLegend::entryOf(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? entry->data(kEntryRole).value<CLegendData>() : CLegendData{};
}

// Replaces only the stored copy. The item's text and its visible check state are separate data and
// stay as they were, so a changed checkState here does not move the check mark.
void CLegend::setEntry(int index, const CLegendData& data)
{
    if (QListWidgetItem* entry = item(index))
        entry->setData(kEntryRole, QVariant::fromValue(data));
}

void CLegend::removeItem(int index)
{
    // takeItem passes ownership to the caller, so the item must be deleted here; for an index out
    // of range it returns null and nothing happens.
    delete takeItem(index);
}

void CLegend::setNameFormat(SHORT format)
{
    setProperty("nameFormat", int(format));
    viewport()->update();
}

QString CLegend::displayText(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? displayText(entry->text(), entryOf(index)) : QString();
}

QString CLegend::displayText(const QString& name, const CLegendData& data) const
{
    // Text-only rows hold free text rather than a data-set name, so they bypass the name
    // formatter, as does any negative format.
    if (data.drawOption == DRAW_TEXT_ONLY || nameFormat() < 0)
        return name;
    return TevUtil::CDatasetName(name).GetString(TevUtil::CDatasetName::Format(nameFormat()));
}

} // namespace LegendCtl
