// The X-Y stage status window ("X-Y Stage Status Display"): modeless, shown by the instrument link
// while a stage operation runs, in its moving form or its origin-search form (with the warning
// that a cancelled search needs a new initialisation). Cancel records the request for the link and
// disables itself; Escape and closing the window do the same. While it is up the owner window (or,
// without one, the application's main window) is disabled; it is enabled again when the window
// closes, unless it was disabled already when the window opened.
#pragma once

#include "Spectro/Instruments/UVComSrc/VantorCore/StageStatus.h"

#include <QDialog>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace UVCom {

class CXYStageStatusDlg : public QDialog {
    Q_OBJECT
public:
    // onCancel: run when the user asks for the cancel (once).
    CXYStageStatusDlg(int mode, std::function<void()> onCancel);

protected:
    void reject() override; // Escape, the window's close button
    void closeEvent(QCloseEvent* event) override;

private:
    void requestCancel();

    QLabel* m_text;
    QLabel* m_warning;
    QPushButton* m_cancelButton;
    std::function<void()> m_onCancel;
};

// The link's view of the window: each opening makes a new window, each closing destroys it. The
// link may wait on a module's worker thread (a sequence run): the window is then made and destroyed
// on the application's thread, in the order asked, and the cancel request is shared.
class CXYStageStatusWindow : public IStageStatusWindow, public std::enable_shared_from_this<CXYStageStatusWindow> {
public:
    // owner: the window to disable while the status window is up (null: the main window).
    explicit CXYStageStatusWindow(QWidget* owner = nullptr) : m_owner(owner) {}
    ~CXYStageStatusWindow() override;

    void open(int mode) override;
    bool cancelRequested() const override { return m_cancel; }
    void clearCancelRequest() override { m_cancel = false; }
    void close() override;

private:
    QWidget* disabledWindow() const;
    void openNow(int mode);
    void closeNow();
    // Runs the step on the application's thread (at once when called there).
    void onGui(std::function<void(CXYStageStatusWindow&)> step);

    QPointer<QWidget> m_owner;
    QPointer<CXYStageStatusDlg> m_dialog;
    QPointer<QWidget> m_disabled; // the window this opening disabled
    std::atomic<bool> m_cancel{false};
};

} // namespace UVCom
