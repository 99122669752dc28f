/*
 * Shows a top-level status window while the stage moves and passes a cancel request back to the
 * caller. open and close may come from another thread, so both go through onGui, which runs the
 * step at once on the application's thread or queues it there. openNow disables a window and
 * creates the dialog; closeNow undoes both. The user's cancel only sets the atomic m_cancel flag,
 * which the caller polls, and the dialog stays up until close is called.
 */
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageStatusDlg.h"

#include "Common/TevUI/DocView.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageStrings.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QThread>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace UVCom {

CXYStageStatusDlg::CXYStageStatusDlg(int mode, std::function<void()> onCancel)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint), m_onCancel(std::move(onCancel))
{
    setObjectName(QStringLiteral("XYStageStatus5227"));
    setWindowTitle(QStringLiteral("X-Y Stage Status Display"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    m_text = new QLabel(xyStageString(mode == IStageStatusWindow::OriginSearch ? 5291 : 5290), this);
    m_text->setObjectName(QStringLiteral("status"));
    m_warning = new QLabel(QStringLiteral("If Cancel is clicked, \nInitialization is required to re-use the Stage."), this);
    m_warning->setObjectName(QStringLiteral("warning"));
    m_warning->setVisible(mode == IStageStatusWindow::OriginSearch);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancel"));
    m_cancelButton->setDefault(true);
    connect(m_cancelButton, &QPushButton::clicked, this, &CXYStageStatusDlg::requestCancel);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(m_text);
    texts->addWidget(m_warning);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    setMinimumWidth(320);
}

void CXYStageStatusDlg::requestCancel()
{
    // The disabled button doubles as the "already asked" mark that reject tests, so the callback
    // runs once however often Escape or the close button follows.
    m_cancelButton->setEnabled(false);
    if (m_onCancel)
        m_onCancel();
}

// QDialog::reject is deliberately not called, since it would hide the dialog while the operation
// is still running.
void CXYStageStatusDlg::reject()
{
    if (m_cancelButton->isEnabled())
        requestCancel();
}

void CXYStageStatusDlg::closeEvent(QCloseEvent* event)
{
    // The link closes the window when the operation has ended; the user can only ask for the cancel.
    reject();
    event->ignore();
}

CXYStageStatusWindow::~CXYStageStatusWindow()
{
    closeNow();
}

QWidget* CXYStageStatusWindow::disabledWindow() const
{
    if (m_owner)
        return m_owner->window();
    TevUI::CWinApp* app = TevUI::AfxGetApp();
    return app ? app->mainWindow() : nullptr;
}

void CXYStageStatusWindow::onGui(std::function<void(CXYStageStatusWindow&)> step)
{
    QCoreApplication* app = QCoreApplication::instance();
    // A direct call avoids waiting for the event loop: on the application's thread the window
    // exists when open returns. From another thread, open returns before it is made.
    if (!app || QThread::currentThread() == app->thread()) {
        step(*this);
        return;
    }
    // The queued step holds only a weak reference, so one that outlives the window object is
    // dropped. This needs the object to be owned by a shared_ptr; otherwise the reference is empty
    // and nothing runs.
    QMetaObject::invokeMethod(
        app,
        [weak = weak_from_this(), step = std::move(step)] {
            if (const std::shared_ptr<CXYStageStatusWindow> window = weak.lock())
                step(*window);
        },
        Qt::QueuedConnection);
}

void CXYStageStatusWindow::open(int mode)
{
    // Reset in the caller's thread before queuing, so a poll straight after open does not see the
    // previous operation's request.
    m_cancel = false;
    onGui([mode](CXYStageStatusWindow& w) { w.openNow(mode); });
}

void CXYStageStatusWindow::close()
{
    onGui([](CXYStageStatusWindow& w) { w.closeNow(); });
}

void CXYStageStatusWindow::openNow(int mode)
{
    // Closing first re-enables the window of an earlier opening, so the isEnabled test below sees
    // its real state when open is called twice.
    closeNow();
    if (QWidget* window = disabledWindow(); window && window->isEnabled()) {
        window->setEnabled(false);
        m_disabled = window;
    }
    m_dialog = new CXYStageStatusDlg(mode, [this] { m_cancel = true; });
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void CXYStageStatusWindow::closeNow()
{
    if (m_dialog) {
        m_dialog->hide();
        delete m_dialog.data();
    }
    if (m_disabled)
        m_disabled->setEnabled(true);
    m_disabled = nullptr;
}

} // namespace UVCom
