// The photometer status bar through a module window's activations: the window and another window of
// its area made active in turn.
#pragma once

#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>

#include <functional>

namespace Testing {

// A module window and another window of the area made active in turn (twice, then the module
// window again): what went wrong with the bar, one line a step, empty when the bar stood with the
// module window and went with the other, while the document let it go (documentHoldsBar).
inline QStringList barFollowsActivation(QMdiArea* area, QMdiSubWindow* moduleWindow,
                                        const RecordingPhotometerStatus& status,
                                        const std::function<bool()>& documentHoldsBar)
{
    QStringList wrong;
    QMdiSubWindow* other = area->addSubWindow(new QWidget);
    other->show();
    for (int round = 0; round < 3; ++round) {
        area->setActiveSubWindow(moduleWindow);
        if (!status.shown)
            wrong << QStringLiteral("round %1: not shown with the module window").arg(round);
        if (round == 2)
            break;
        area->setActiveSubWindow(other);
        if (status.shown)
            wrong << QStringLiteral("round %1: shown with another window").arg(round);
        if (documentHoldsBar())
            wrong << QStringLiteral("round %1: the document kept the bar").arg(round);
    }
    delete other;
    return wrong;
}

} // namespace Testing
