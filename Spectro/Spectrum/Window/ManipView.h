// CManipView: the processing view. A caption strip with the active pane's title over exactly one
// processing pane (the document owns the panes); an empty document shows the empty view with its
// picture. The pinned property sheet follows the pane shown.
#pragma once

#include "Spectro/Spectrum/Window/SpcBaseView.h"

#include <QString>

namespace Spectrum {

class ORVEXA_EXPORT CManipView : public CSpcBaseView {
    Q_OBJECT
public:
    explicit CManipView(CSpectrumDoc* document, QWidget* parent = nullptr);
    // The panes go back to the document, which deletes them.
    ~CManipView() override;

    void OnInitialUpdate() override;
    void OnUpdate() override;
    void OnActivateView(BOOL activate, CSpcBaseView* activated, CSpcBaseView* deactivated) override;
    // Nothing changes when pane is the active one already.
    void SetActivePane(QWidget* pane, UINT titleId) override;
    void GetActivePane(QWidget** pane, QString& title) const override;

    const QString& title() const { return m_strTitle; }
    int captionHeight() const { return m_nCaptionHeight; }
    bool panesCreated() const { return m_bPanesCreated; }
    // The picture of the empty view.
    static QImage emptyPicture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_bPanesCreated = false;
    int m_nCaptionHeight = 30;
    QString m_strTitle;
};

} // namespace Spectrum
