// The print jobs running in the background: each is a run of orvexa-report-print, watched until it
// ends. Its end reaches the user: where the report went (the main window's status bar and the output
// window) or, when it failed, a message with the program's reason. Jobs still running when the
// application quits are waited for, so that a report handed over is not lost.
#pragma once

#include <QObject>
#include <QString>

class QProcess;

namespace BackgroundPrint {

class CPrintJobs : public QObject {
    Q_OBJECT
public:
    // The application's jobs (made with the application, ended with it); null without one.
    static CPrintJobs* instance();

    // Starts program with the copy; false, with nothing running and the reason left as the
    // thread's error information, when it does not start.
    bool Start(const QString& program, const QString& copy);

    // What the user is told of a job's end: the line of its success, or the reason of its failure.
    // `output` and `errors` are what the program wrote; `exitCode` -1 for a program that crashed.
    static QString SuccessText(const QString& output);
    static QString FailureText(const QString& copy, int exitCode, const QString& errors);

private:
    explicit CPrintJobs(QObject* parent);
    void finished(QProcess* job, const QString& copy);
    void waitForAll();
};

} // namespace BackgroundPrint
