// CNotesArea: the main frame's MDI area, which says what the empty frame lacks (its notes) while
// no window is shown in it.
#pragma once

#include <QMdiArea>
#include <QStringList>

namespace Container {

class CNotesArea : public QMdiArea {
public:
    QStringList notes;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Container
