/*
 * Keeps the horizontal scroll range of a list in step with its widest text. Inserting and deleting
 * maintain a sorted vector of item widths, duplicates included, so the largest is at its end. When
 * that largest changes, applyExtent stores it and has the list laid out again through
 * updateGeometries.
 */
#include "Security/SecurityStore/ExtentListBox.h"

#include <QFontMetrics>
#include <QScrollBar>

#include <algorithm>

namespace Security {

CExtentListBox::CExtentListBox(QWidget* parent) : QListWidget(parent)
{
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

int CExtentListBox::itemWidth(const QString& text) const
{
    const QFontMetrics metrics(font());
    return metrics.horizontalAdvance(text) + metrics.averageCharWidth();
}

void CExtentListBox::applyExtent(int extent)
{
    m_extent = extent;
    updateGeometries();
}

int CExtentListBox::AddString(const QString& text)
{
    return InsertString(-1, text);
}

int CExtentListBox::InsertString(int index, const QString& text)
{
    if (text.isNull() || index < -1 || index > count())
        return LB_ERR;
    const int width = itemWidth(text);
    m_widths.insert(std::upper_bound(m_widths.begin(), m_widths.end(), width), width);
    // With widths 40 and 60, a new 75 becomes the last and sets the extent; a new 50 lands between
    // them and leaves it at 60.
    if (width == m_widths.back())
        applyExtent(width);
    const int at = index == -1 ? count() : index;
    insertItem(at, text);
    return at;
}

int CExtentListBox::DeleteString(int index)
{
    if (index < 0 || index >= count())
        return LB_ERR;
    const int width = itemWidth(item(index)->text());
    if (const auto it = std::lower_bound(m_widths.begin(), m_widths.end(), width);
        it != m_widths.end() && *it == width) {
        m_widths.erase(it);
        // With 40, 75 and 75, deleting one 75 leaves the extent alone; deleting the other shrinks
        // it to 40.
        const int largest = m_widths.empty() ? 0 : m_widths.back();
        if (largest < width)
            applyExtent(largest);
    }
    delete takeItem(index);
    return count();
}

void CExtentListBox::ResetContent()
{
    m_widths.clear();
    applyExtent(0);
    clear();
}

QString CExtentListBox::GetText(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

void CExtentListBox::SetHorizontalExtent(int) {}

void CExtentListBox::updateGeometries()
{
    // The base class sets its own scroll range, so it runs first or it would overwrite this one.
    QListWidget::updateGeometries();
    // The scroll range is the extent beyond what the viewport shows.
    horizontalScrollBar()->setRange(0, qMax(0, m_extent - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

} // namespace Security
