/*
 * Keeps driver names in byte order as they are added, and lets a navigation key select the focused
 * item while nothing is selected.
 */
#include "Spectro/Instruments/InstrumentBar/InstallationListBox.h"

#include "Spectro/Instruments/InstrumentBar/InstrumentBar.h"

#include <QKeyEvent>

#include <algorithm>
#include <iterator>

namespace InstrumentBar {

CInstallationListBox::CInstallationListBox(QWidget* parent) : QListWidget(parent)
{
    setIconSize(QSize(16, 16));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CInstallationListBox::keyPressEvent(QKeyEvent* e)
{
    static const int kMoves[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown};
    if (selectedItems().isEmpty() && std::find(std::begin(kMoves), std::end(kMoves), e->key()) != std::end(kMoves)) {
        // NoUpdate makes the first row current without selecting it; the selection follows below,
        // and the key is used up by it.
        if (!currentItem() && count() > 0)
            setCurrentRow(0, QItemSelectionModel::NoUpdate);
        if (QListWidgetItem* it = currentItem()) {
            it->setSelected(true);
            return;
        }
    }
    QListWidget::keyPressEvent(e);
}

void CInstallationListBox::addText(const QString& text)
{
    auto* it = new QListWidgetItem(defaultInstrumentIcon(), text);
    it->setSizeHint(QSize(0, qMax(18, fontMetrics().height() + 2)));
    int row = 0;
    // Bytes are compared, so "B" comes before "a"; an equal text goes behind those already there.
    while (row < count() && item(row)->text().toUtf8() <= text.toUtf8())
        ++row;
    insertItem(row, it);
}

} // namespace InstrumentBar
