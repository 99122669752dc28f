// CManipView: the operation pane (upper left). It shows one of the document's eight operation
// controls at a time under a caption strip that names it, and passes the decimal places, the
// name format and the time unit to the controls. Choosing another control clears the undo
// history; choosing the one on show does not. Closing the pane writes the controls' settings and
// lets them go.
#pragma once

#include "Spectro/Kinetics/Window/KineBaseView.h"

namespace Kinetics {

class CManipView final : public CKineBaseView {
    Q_OBJECT
public:
    static constexpr int kCaptionHeight = 30;

    CManipView(CKineticsDoc* document, QWidget* parent);
    ~CManipView() override;

    // Has the document make the pane's controls, passes the settings, clears the undo history.
    void OnInitialUpdate() override;
    // A hint that is even and not zero leaves the pane alone; otherwise the pane empties while
    // no time course is held.
    void OnUpdate(quint32 hint);
    QWidget* GetActiveControl() const override { return m_pActive.data(); }
    BOOL ApplyDecimals() override;
    BOOL ApplyMiscSettings() override;
    BOOL ApplyMethod() override;
    void GetDisplayName(QString& name) const override;
    // Shows the control (null: none) below the caption; nothing for the one on show.
    void SetActiveControl(QWidget* control);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect controlArea() const;

    QPointer<QWidget> m_pActive;
    bool m_bInitialized = false;
};

} // namespace Kinetics
