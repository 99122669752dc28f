// The container's status bar with a progress meter: a caption in the first pane and a progress bar
// that fills the rest of that pane, driven by modules through ITEVProgressMeter.
#pragma once

#include "Platform/Base/Export.h"

#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>

namespace Container {

class ORVEXA_EXPORT MCStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit MCStatusBar(QWidget* parent = nullptr);
    ~MCStatusBar() override;

    // Shows the caption and a new meter after it. The range keeps the low 16 bits of each bound
    // (unsigned), as the meter's messages always did. FALSE when the meter could not be made.
    bool BeginProgress(int lower, int upper, const QString& caption);
    // Each answers the previous value; outside a Begin/End bracket they do nothing and answer 0.
    int SetProgressPos(int pos);
    int StepProgress();
    int SetProgressStep(int step);
    // Hides and destroys the meter and empties the first pane.
    void EndProgress();

    QProgressBar* meter() const { return m_meter; }
    const QString& caption() const { return m_caption; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeMeter();

    QPointer<QProgressBar> m_meter;
    QString m_caption;
    int m_step = 10;
};

} // namespace Container
