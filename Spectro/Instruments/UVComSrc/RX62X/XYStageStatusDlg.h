// The X-Y stage status window ("X-Y Stage Status Display"): modeless, shown by the instrument link
// while a stage operation runs, in its moving form or its origin-search form (with the warning
// that a cancelled search needs a new initialisation). Cancel records the request for the link and
// disables itself; Escape and closing the window do the same. While it is up the owner window (or,
// without one, the application's main window) is disabled; it is enabled again when the window
// closes, unless it was disabled already when the window opened.
#pragma once

#include "Spectro/Instruments/UVComSrc/RX62X/StageStatus.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

namespace UVCom {

class CXYStageStatusDlg : public QDialog {
    Q_OBJECT
public:
    explicit CXYStageStatusDlg(int mode);
    bool cancelRequested() const { return m_cancel; }
    void clearCancelRequest() { m_cancel = false; }

protected:
    void reject() override; // Escape, the window's close button
    void closeEvent(QCloseEvent* event) override;

private:
    void requestCancel();

    QLabel* m_text;
    QLabel* m_warning;
    QPushButton* m_cancelButton;
    bool m_cancel = false;
};

// The link's view of the window: each opening makes a new window, each closing destroys it.
class CXYStageStatusWindow : public IStageStatusWindow {
public:
    // owner: the window to disable while the status window is up (null: the main window).
    explicit CXYStageStatusWindow(QWidget* owner = nullptr) : m_owner(owner) {}
    ~CXYStageStatusWindow() override;

    void open(int mode) override;
    bool cancelRequested() const override;
    void clearCancelRequest() override;
    void close() override;

    CXYStageStatusDlg* dialog() const { return m_dialog; }

private:
    QWidget* disabledWindow() const;

    QPointer<QWidget> m_owner;
    QPointer<CXYStageStatusDlg> m_dialog;
    QPointer<QWidget> m_disabled; // the window this opening disabled
};

} // namespace UVCom
