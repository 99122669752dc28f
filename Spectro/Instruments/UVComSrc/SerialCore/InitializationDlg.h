// The instrument's start-up sequence after the initialisation command: a checklist of steps, each
// judged by the report the instrument sends when it finishes, each timed out on its own.
// InitializationRun is the sequence without a window (driven by ticks and a clock, so it can be
// tested without waiting); CInitializationDlg shows it and ticks it every 500 ms.
#pragma once

#include "Platform/Timer/TickClock.h"
#include "Spectro/Instruments/CmdLink32/CmdLink32.h"

#include <QDialog>
#include <QString>

#include <vector>

class QProgressBar;
class QPushButton;

namespace UVCom {

struct InitStep {
    char code;     // the step character of the instrument's report
    int row;       // 0..8 left column, 9..17 right column, -1 none (the version step)
    const char* name; // the step's name, null for none
    int timeoutMs;
};

// The step table of a system type and its model-name string id; empty for types without one.
const std::vector<InitStep>& initSteps(int systemType, int* modelNameId = nullptr);

class InitializationRun {
public:
    enum Status { Unused = -1, Pending = 0, Testing = 1, Passed = 2, Failed = 3 };
    enum Outcome { Running, Finished, TimedOut, ReadError };

    InitializationRun(int systemType, UVSystemHandle link, const Platform::Timer::Clock& clock);

    // Sends the initialisation command; false when it failed (the link's code says why).
    bool start();
    // One timer tick: reads at most one report and judges the current step.
    Outcome tick();
    // The overall result: 0 every step passed (or the first step never passed), 1 a step failed,
    // -1 a step never finished.
    int result() const;
    // -1 whenever the first step never passed, so that a sequence that did not happen is never
    // taken for one that passed.
    int driverResult() const;

    UVSystemHandle link() const { return m_link; }
    const std::vector<InitStep>& steps() const { return m_steps; }
    const std::vector<int>& statuses() const { return m_status; }
    int modelNameId() const { return m_modelNameId; }
    QString title() const { return m_title; }
    bool lastTableWaits() const;

private:
    UVSystemHandle m_link;
    const Platform::Timer::Clock& m_clock;
    int m_modelNameId = 0;
    std::vector<InitStep> m_steps;
    std::vector<int> m_status;
    size_t m_current = 0;
    ULONGLONG m_stepStart = 0, m_previousTick = 0;
    QString m_title;
};

// The status symbol of a step (pending, testing, passed, failed; nothing when unused).
class StatusSymbol : public QWidget {
public:
    StatusSymbol(int status, QWidget* parent);
    void setStatus(int status);
    int status() const { return m_status; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_status;
};

class CInitializationDlg : public QDialog {
public:
    CInitializationDlg(int systemType, UVSystemHandle link, QWidget* parent);
    int exec() override;
    const InitializationRun& run() const { return m_run; }
    int status(size_t step) const; // the symbol shown for a step
    static int tickMs; // 500; tests shorten it
    static const Platform::Timer::Clock* clock; // null: the tick clock; tests bring their own

private:
    void onTick();
    void finish();
    void showStatuses();
    void done(int r) override;

    InitializationRun m_run;
    std::vector<StatusSymbol*> m_symbols;
    QPushButton* m_ok = nullptr;
    int m_timer = 0;
    bool m_finished = false;
    void timerEvent(QTimerEvent*) override;
    void reject() override {}
};

class CUVControl;

// The progress of a background fine baseline from 1100 nm down to 190 nm; Terminate stops it. The
// caller starts the baseline, runs the dialog, then reads terminated().
class CInitProgressDlg : public QDialog {
public:
    CInitProgressDlg(CUVControl* driver, QWidget* parent);
    ~CInitProgressDlg() override;
    int exec() override;
    bool terminated() const { return m_terminated; }
    int progress() const; // 1100 minus the wavelength reached, nm
    static int tickMs;    // 1000; tests shorten it

private:
    static constexpr int ProgressTop = 1100, ProgressBottom = 190;
    void timerEvent(QTimerEvent* event) override;
    void reject() override {} // Esc does nothing: Terminate or the run's end closes it
    void onTerminate();
    void stopTimer();

    CUVControl* m_driver;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_terminate = nullptr;
    int m_timer = 0;
    bool m_terminated = false;
};

} // namespace UVCom
