/*
 * The constructor builds the whole window in code, and both the Cancel button and the dialog's own
 * cancel route end in OnCancel. That method marks the dialog as cancelled and sends the owner a
 * CWaitCancelEvent, leaving the closing to the owner.
 */
#include "Spectro/Photometric/Method/SampleTimeWaitDlg.h"

#include "Common/TevUtil/DataExchange.h"
#include "Spectro/Photometric/Method/AcquisitionStrings.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/TimingEvents.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace Photometric {

CCalculateSampleTimeWaitDlg::CCalculateSampleTimeWaitDlg(QWidget* owner)
    : CPhotoBaseDialog(IDD_REPEAT_TIME_WAIT, owner)
{
    // Stays in force to the end of the constructor, so it covers both sheetString lookups.
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(sheetString(IDS_WAIT_CAPTION));
    m_animation = new QProgressBar(this);
    TevUtil::SetControlId(m_animation, IDC_WAIT_ANIMATION);
    m_animation->setRange(0, 0); // no end: it loops until the dialog goes
    m_animation->setTextVisible(false);
    m_animation->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    m_cancel = new QPushButton(sheetString(IDS_WAIT_CANCEL), this);
    TevUtil::SetControlId(m_cancel, 2);
    m_cancel->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_animation);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    setCursor(Qt::BusyCursor);
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

BOOL CCalculateSampleTimeWaitDlg::Create()
{
    return CDialog::Create();
}

BOOL CCalculateSampleTimeWaitDlg::OnInitDialog()
{
    CPhotoBaseDialog::OnInitDialog();
    m_cancel->setFocus(Qt::OtherFocusReason);
    return TRUE;
}

void CCalculateSampleTimeWaitDlg::OnCancel()
{
    QWidget* owner = parentWidget();
    // Without an owner there is nobody to tell, so the flag stays 0 and IsCancelled keeps
    // answering false.
    if (!owner || m_bCancelled)
        return;
    m_cancel->setEnabled(false);
    // Set before the event goes out: sendEvent runs the owner's handler before it returns, and a
    // second cancel from inside it must find the flag already set.
    m_bCancelled = 1;
    CWaitCancelEvent notice;
    // The event can live on the stack because sendEvent does not take ownership of it. No member
    // is touched after this call.
    QApplication::sendEvent(owner, &notice);
}

} // namespace Photometric
