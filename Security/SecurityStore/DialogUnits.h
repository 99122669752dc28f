// Dialog units of the store's windows: the layouts are given in the units of the dialog font (a
// quarter of the average character width across, an eighth of the line height down).
#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QWidget>

namespace Security {

class DialogUnits {
public:
    explicit DialogUnits(const QWidget* dialog) : m_metrics(dialog->font()) {}
    int x(int units) const { return units * m_metrics.averageCharWidth() / 4; }
    int y(int units) const { return units * m_metrics.height() / 8; }
    QRect rect(int left, int top, int width, int height) const
    {
        return QRect(x(left), y(top), x(width), y(height));
    }

private:
    QFontMetrics m_metrics;
};

} // namespace Security
