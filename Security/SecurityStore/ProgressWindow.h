// The small modeless window with one progress bar (control 1027) shown while a security database
// is created. It lives exactly as long as the object: shown by the constructor, gone with the
// destructor, which also enables the parent again when the constructor disabled it.
#pragma once

#include "Security/SecurityStore/CreateDatabase.h"

#include "Common/TevUI/Dialog.h"

#include <QPointer>

class QProgressBar;

namespace Security {

class CProgressWindow : public CDialog {
    Q_OBJECT
public:
    CProgressWindow(bool disableParent, QWidget* parent);
    ~CProgressWindow() override;

    QProgressBar* progressBar() const { return m_progress; }
    // The standard progress control's range, step and step-it.
    void SetRange(int lower, int upper);
    void SetStep(int step);
    void StepIt();

private:
    QProgressBar* m_progress;
    bool m_disableParent;
    QPointer<QWidget> m_parent;
    int m_step = 10;
};

// Shows the creation's progress in a CProgressWindow.
class ProgressWindowSink final : public CreationProgress {
public:
    explicit ProgressWindowSink(CProgressWindow& window) : m_window(window) {}
    void setRange(int lower, int upper) override;
    void step() override;

private:
    CProgressWindow& m_window;
};

// CreateSecurityDatabase with its progress window (no parent, nothing disabled).
CreateResult CreateSecurityDatabaseWithProgress(const QString& path,
                                                const Platform::Registry::Key& securityKey,
                                                const QString& parent, const CreateOptions& options = {});

} // namespace Security
