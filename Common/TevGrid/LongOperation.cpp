/*
 * Measures an operation from construction and opens an application-modal Qt progress dialog at the
 * first new percentage reported once the wait time is over. The caller has to keep reporting,
 * since the dialog opens, moves and notices Cancel inside SetPercentDone; a cancel, once noted,
 * lasts.
 */
#include "Common/TevGrid/LongOperation.h"

#include <QProgressDialog>

#include <algorithm>

namespace TevGrid {

namespace {
int g_waitTime = 500;
} // namespace

void CGXLongOperation::SetWaitTime(int milliseconds)
{
    g_waitTime = std::max(0, milliseconds);
}

int CGXLongOperation::WaitTime()
{
    return g_waitTime;
}

CGXLongOperation::CGXLongOperation(QWidget* parent, const QString& text) : m_parent(parent), m_text(text)
{
    m_started.start();
}

CGXLongOperation::~CGXLongOperation() = default;

bool CGXLongOperation::SetPercentDone(int percent)
{
    if (m_cancelled)
        return false;
    percent = std::clamp(percent, 0, 100);
    // An unchanged percentage returns before the dialog is touched. Starting at -1 lets a first
    // report of 0 through.
    if (percent == m_lastPercent)
        return true;
    m_lastPercent = percent;
    if (!m_dialog && m_started.elapsed() >= g_waitTime) {
        m_dialog = std::make_unique<QProgressDialog>(m_text, QStringLiteral("Cancel"), 0, 100, m_parent);
        m_dialog->setObjectName(QStringLiteral("LongOperation"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        // With auto reset on, reaching 100 would reset the dialog while the operation may still
        // run.
        m_dialog->setAutoReset(false);
        // Escape cancels as the button does.
        QObject::connect(m_dialog.get(), &QDialog::rejected, [this] { m_cancelled = true; });
        m_dialog->show();
    }
    if (m_dialog) {
        // A modal progress dialog lets events through here: Cancel takes effect.
        m_dialog->setValue(percent);
        if (m_dialog->wasCanceled())
            m_cancelled = true;
        if (m_cancelled)
            m_dialog->hide();
    }
    return !m_cancelled;
}

} // namespace TevGrid
