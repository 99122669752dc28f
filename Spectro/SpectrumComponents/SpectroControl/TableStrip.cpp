#include "Spectro/SpectrumComponents/SpectroControl/TableStrip.h"

#include <QAbstractSlider>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace SpectroControl {

int ScrollTableToColumn(QTableView& table, int action, int position, int first, int last)
{
    int left = first;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd:
        ++left;
        break;
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub:
        --left;
        break;
    case QAbstractSlider::SliderToMinimum:
        left = 1;
        break;
    case QAbstractSlider::SliderToMaximum:
        left = last;
        break;
    default:
        left = position + 1;
        break;
    }
    left = std::clamp(left, 1, std::max(last, 1));
    QScrollBar* bar = table.horizontalScrollBar();
    if (table.horizontalScrollMode() == QAbstractItemView::ScrollPerItem)
        bar->setValue(left - 1);
    else
        bar->setValue(table.horizontalHeader()->sectionPosition(left - 1));
    return std::max(1, table.columnAt(0) + 1);
}

} // namespace SpectroControl
