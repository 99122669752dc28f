// Dialog units of the store's windows: the layouts are given in the units of the dialog font (a
// quarter of the average character width across, an eighth of the line height down).
#pragma once

#include "Common/TevUtil/DataExchange.h"

#include <QFontMetrics>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <span>
#include <utility>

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

// Where a control of a template lies, in dialog units, and its context-help id (0: none).
struct TemplatePlace {
    int id;
    int x, y, w, h;
    UINT helpId = 0;
};

// Gives each control its id (also as its object name) and its place from the template.
inline void placeControls(QWidget* dialog, std::span<const std::pair<int, QWidget*>> controls,
                          std::span<const TemplatePlace> places)
{
    const DialogUnits du(dialog);
    for (const auto& [controlId, widget] : controls) {
        TevUtil::SetControlId(widget, controlId);
        widget->setObjectName(QString::number(controlId));
        for (const TemplatePlace& p : places)
            if (p.id == controlId)
                widget->setGeometry(du.rect(p.x, p.y, p.w, p.h));
    }
}

// Widens a label to its text where the font needs more room than the template gave, up to right
// (exclusive, the parent's coordinates).
inline void fitLabel(QWidget* label, int right)
{
    const int wanted = std::min(label->sizeHint().width(), right - label->x());
    if (wanted > label->width())
        label->resize(wanted, label->height());
}

} // namespace Security
