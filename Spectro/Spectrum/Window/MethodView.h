// CMethodView: the method of the active data set as text, in the method text control that the
// document creates for it; the view keeps the control, drags it into reports and hands it to the
// pinned property sheet.
#pragma once

#include "Spectro/Spectrum/Window/SpcBaseView.h"

#include <memory>

namespace Spectrum {

class CMethod;
class CMemoryStorage;

class ORVEXA_EXPORT CMethodView : public CSpcBaseView {
    Q_OBJECT
public:
    explicit CMethodView(CSpectrumDoc* document, QWidget* parent = nullptr);
    ~CMethodView() override;

    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CSpcBaseView* activated, CSpcBaseView* deactivated) override;
    void GetActivePane(QWidget** pane, QString& title) const override;
    // titleId 0 resets the control; anything else does nothing.
    void SetActivePane(QWidget* pane, UINT titleId) override;
    // The method a data set was measured with (none: the empty method).
    void ShowDataSetMethod(CMemoryStorage* method);
    CMethod* methodControl() const { return m_pMethodCtrl.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A press (on the view or on the method text, which lets presses through) drags the method
    // out, into a report; a press released at once drags and drops nothing.
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_bInitialized = false;
    std::unique_ptr<CMethod> m_pMethodCtrl;
};

} // namespace Spectrum
