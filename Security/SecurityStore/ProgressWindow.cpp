#include "Security/SecurityStore/ProgressWindow.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"

#include "Common/TevUtil/DataExchange.h"

#include <QApplication>
#include <QFontMetrics>
#include <QProgressBar>
#include <QVBoxLayout>

namespace Security {

CProgressWindow::CProgressWindow(bool disableParent, QWidget* parent)
    : CDialog(IDD_PROGRESS_WINDOW, parent), m_progress(new QProgressBar(this)),
      m_disableParent(disableParent), m_parent(parent)
{
    setWindowTitle(securityStoreString(IDD_PROGRESS_WINDOW));
    setModal(false);
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    TevUtil::SetControlId(m_progress, IDC_PROGRESS);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_progress);
    const QFontMetrics fm(font());
    setFixedSize(fm.averageCharWidth() * 196 / 4 + 14, fm.height() * 28 / 8 + 14);
    if (m_disableParent && m_parent)
        m_parent->setEnabled(false);
    Create();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

CProgressWindow::~CProgressWindow()
{
    if (m_disableParent && m_parent)
        m_parent->setEnabled(true);
}

void CProgressWindow::SetRange(int lower, int upper)
{
    m_progress->setRange(lower, upper);
    m_progress->setValue(lower);
}

void CProgressWindow::SetStep(int step)
{
    m_step = step;
}

void CProgressWindow::StepIt()
{
    // The standard control wraps to its lower bound past the upper one.
    int next = m_progress->value() + m_step;
    if (next > m_progress->maximum())
        next = m_progress->minimum() + (next - m_progress->maximum());
    m_progress->setValue(next);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressWindowSink::setRange(int lower, int upper)
{
    m_window.SetRange(lower, upper);
    m_window.SetStep(1);
}

void ProgressWindowSink::step()
{
    m_window.StepIt();
}

CreateResult CreateSecurityDatabaseWithProgress(const QString& path,
                                                const Platform::Registry::Key& securityKey,
                                                const QString& parent, const CreateOptions& options)
{
    CLanguageResourceScope resources;
    CProgressWindow window(false, nullptr);
    ProgressWindowSink sink(window);
    return CreateSecurityDatabase(path, securityKey, parent, &sink, options);
}

} // namespace Security
