/*
 * Shows a progress bar while work runs on the same thread, without that work returning to the
 * event loop. The window therefore pumps events itself, once after it is created and again after
 * each step. ProgressWindowSink turns the creation's callbacks into calls on the window, and
 * CreateSecurityDatabaseWithProgress ties both to one run.
 */
#include "Security/SecurityStore/ProgressWindow.h"
#include "Security/SecurityStore/DialogUnits.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"

#include "Common/TevUtil/DataExchange.h"

#include <QApplication>
#include <QFontMetrics>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace Security {

CProgressWindow::CProgressWindow(bool disableParent, QWidget* parent)
    : CDialog(IDD_PROGRESS_WINDOW, parent), m_progress(new QProgressBar(this)),
      m_disableParent(disableParent), m_parent(parent)
{
    setWindowTitle(securityStoreString(dialogTextId(IDD_PROGRESS_WINDOW, 0)));
    setModal(false);
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    TevUtil::SetControlId(m_progress, IDC_PROGRESS);
    // 196 x 28 dialog units with the bar at 7, 7, 182 x 14.
    const DialogUnits du(this);
    const auto dx = [&du](int units) { return du.x(units); };
    const auto dy = [&du](int units) { return du.y(units); };
    // The margins and the bar fill the fixed size exactly: 7 + 182 + 7 = 196 across and 7 + 14 + 7
    // = 28 down.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(dx(7), dy(7), dx(7), dy(7));
    layout->addWidget(m_progress);
    m_progress->setFixedHeight(dy(14));
    setFixedSize(dx(196), dy(28));
    if (!parent) {
        // Needs the fixed size set above, since half of the window's own size is taken off the
        // screen's centre.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    if (m_disableParent && m_parent) {
        m_parent->setEnabled(false);
        setEnabled(true); // a window of its own: it stays enabled while its parent is not
    }
    Create();
    // Lets the window paint; clicks and keys stay queued, so the user can't start anything in the
    // middle of the work.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

CProgressWindow::~CProgressWindow()
{
    // m_parent is a QPointer and reads as null if the parent was destroyed first.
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
    // With range 0 to 100 and step 10, 90 goes to 100 and stays there, while 95 gives 105 and
    // wraps to 5. QProgressBar ignores a value outside its range, so without the wrap the bar
    // would stand still.
    if (next > m_progress->maximum())
        next = m_progress->minimum() + (next - m_progress->maximum());
    m_progress->setValue(next);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressWindowSink::setRange(int lower, int upper)
{
    m_window.SetRange(lower, upper);
    // Replaces the window's default step of 10, so that each step() counts as one unit: a range of
    // 0 to 25 fills after 25 calls.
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
    // The sink holds a reference to the window and so comes after it; both go at the end of the
    // scope, which closes the window on an exception too.
    CProgressWindow window(false, nullptr);
    ProgressWindowSink sink(window);
    return CreateSecurityDatabase(path, securityKey, parent, &sink, options);
}

} // namespace Security
