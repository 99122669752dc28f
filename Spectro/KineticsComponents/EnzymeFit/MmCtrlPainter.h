// Draws the enzyme analysis control: the active table as it prints (its header strip, grid and
// result line) or, with no table active, the caption in the middle; and the control's background
// behind the tables' header strips.
#pragma once

#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>

class QPainter;

namespace EnzymeFit {

class CTableWndBase;

// Everything one paint reads.
struct MmCtrlScene {
    const QPalette& palette;
    QFont font;
    CTableWndBase* table = nullptr; // the active table, null for none
    QString caption;
    bool onPaper = false; // printed: the paper is the background, not the window's colour
};

void PaintMmCtrl(QPainter& painter, const QRect& rect, const MmCtrlScene& scene);
void EraseMmCtrlBackground(QPainter* painter, const QRect& rect, const QPalette& palette);

} // namespace EnzymeFit
