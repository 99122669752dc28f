// CCalculateSampleTimeWaitDlg "Calculating Minimum Repeat Time": the modeless window the repeat
// settings show while the document measures how long one reading cycle takes. A looping progress
// bar and a busy cursor say that work goes on; Cancel (or Esc) tells the owner once and leaves the
// window open: the owner closes it when the document answers.
#pragma once

#include "Spectro/Photometric/Method/PhotoDialogs.h"

class QProgressBar;
class QPushButton;

namespace Photometric {

class CCalculateSampleTimeWaitDlg : public CPhotoBaseDialog {
    Q_OBJECT
public:
    explicit CCalculateSampleTimeWaitDlg(QWidget* owner);

    // Opens the modeless dialog.
    BOOL Create();
    bool IsCancelled() const { return m_bCancelled != 0; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    BOOL OnInitDialog() override;
    // Disables Cancel and sends the owner the cancel notice, the first time only; never closes.
    void OnCancel() override;
    void OnOK() override {}

private:
    QPushButton* m_cancel;
    QProgressBar* m_animation;
    BYTE m_bCancelled = 0;
};

} // namespace Photometric
