/*
 * Each print job is a child process owned by the application's CPrintJobs object. Start launches
 * it and hands a failed launch back to the caller; once it runs, its finished signal leads to
 * finished(), which reads what the program wrote and tells the user. SuccessText and FailureText
 * search that output for the exact line starts the program writes, so both sides must change
 * together. On quitting, waitForAll holds the application until the jobs end or their time runs
 * out.
 */
#include "Report/BackgroundPrint/PrintJobs.h"

#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVContainer.h"
#include "Container/Interfaces/ITEVProgressMeter.h"
#include "Platform/Com/Runtime.h"
#include "Report/BackgroundPrint/PrintStrings.h"
#include "Report/BackgroundPrint/ReportPrint.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QStatusBar>

namespace BackgroundPrint {

namespace {

// The limit counts for each job in turn, so two hanging jobs can delay quitting by up to 240
// seconds. A job that outlasts it is killed when its QProcess is destroyed.
constexpr int kQuitWaitMs = 120000;

QMainWindow* mainWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(top); main && main->isVisible())
            return main;
    return nullptr;
}

void addOutputLine(const QString& line)
{
    // Without a container or an output window the line is dropped silently; the status bar or the
    // message box still tells the user.
    const ComPtr<ITEVContainer> container = ComPtr<ITEVContainer>::attach(TEVGetContainer());
    ComPtr<ITEVOutputWindow> output;
    if (!container || FAILED(container->GetOutputWindow(output.put())) || !output)
        return;
    BSTR text = SysAllocQString(line + QStringLiteral("\r\n"));
    output->AddText(text);
    SysFreeString(text);
}

} // namespace

CPrintJobs::CPrintJobs(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("BackgroundPrintJobs"));
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &CPrintJobs::waitForAll);
}

CPrintJobs* CPrintJobs::instance()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    // The search goes by the object name set in the constructor, and among direct children of the
    // application; a change to either would make a second CPrintJobs on each call.
    if (auto* jobs =
            app->findChild<CPrintJobs*>(QStringLiteral("BackgroundPrintJobs"), Qt::FindDirectChildrenOnly))
        return jobs;
    return new CPrintJobs(app);
}

bool CPrintJobs::Start(const QString& program, const QString& copy)
{
    // The reason goes to the caller (the report generator), which tells the user.
    const QString shown = QDir::toNativeSeparators(program);
    if (!QFileInfo::exists(program)) {
        SetErrorInfo(E_FAIL, printString(IDS_PROGRAM_MISSING, {shown}));
        return false;
    }
    if (!QFileInfo(program).isExecutable()) {
        SetErrorInfo(E_FAIL, printString(IDS_PROGRAM_NOT_RUNNABLE, {shown}));
        return false;
    }
    auto* job = new QProcess(this);
    job->setProgram(program);
    job->setArguments({copy});
    // Connected before the start, so that even a program that ends at once is noticed.
    connect(job, &QProcess::finished, this, [this, job, copy] { finished(job, copy); });
    job->start();
    if (!job->waitForStarted()) {
        SetErrorInfo(E_FAIL, printString(IDS_PROGRAM_NOT_STARTED, {shown, job->errorString()}));
        // A process that never started emits no finished signal, so finished() would not clean it
        // up.
        delete job;
        return false;
    }
    return true;
}

QString CPrintJobs::SuccessText(const QString& output)
{
    const QString prefix = QString::fromLatin1(kPrintedToPrefix);
    // "printed to: Office" becomes "The report was printed to Office."; a line with nothing after
    // the 12 characters of the prefix is passed over, which leads to the plain sentence below.
    for (const QString& line : output.split(QLatin1Char('\n')))
        if (line.startsWith(prefix) && line.size() > prefix.size())
            return printString(IDS_REPORT_PRINTED_TO, {line.mid(prefix.size()).trimmed()});
    return printString(IDS_REPORT_PRINTED);
}

QString CPrintJobs::FailureText(const QString& copy, int exitCode, const QString& errors)
{
    if (exitCode < 0)
        return printString(IDS_PROGRAM_CRASHED);
    // The program's reason follows "orvexa-report-print: <copy>: ".
    const QString lead = QStringLiteral("orvexa-report-print: ") + copy + QStringLiteral(": ");
    QString why;
    // There is no break, so the last matching line wins. Lines without the copy's path, such as
    // messages the program diverted to standard error, are not taken for the reason.
    for (const QString& line : errors.split(QLatin1Char('\n')))
        if (line.startsWith(lead))
            why = line.mid(lead.size()).trimmed();
    if (why.isEmpty())
        why = printString(IDS_PROGRAM_EXIT_CODE, {QString::number(exitCode)});
    return printString(IDS_REPORT_NOT_PRINTED, {why});
}

void CPrintJobs::finished(QProcess* job, const QString& copy)
{
    const bool crashed = job->exitStatus() != QProcess::NormalExit;
    // The exit code means nothing after a crash; -1 lets FailureText tell this case from a real
    // code.
    const int exitCode = crashed ? -1 : job->exitCode();
    const QString output = QString::fromLocal8Bit(job->readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(job->readAllStandardError());
    // deleteLater, because this runs inside a signal of the job itself.
    job->deleteLater();
    // A program that crashed left its copy ("RPT..." in the temporary folder) behind.
    if (crashed && QFileInfo(copy).fileName().startsWith(QLatin1String("RPT")) &&
        QFileInfo(QFileInfo(copy).absolutePath()).canonicalFilePath() ==
            QFileInfo(QDir::tempPath()).canonicalFilePath())
        QFile::remove(copy);
    if (exitCode == kPrinted) {
        const QString text = SuccessText(output);
        if (QMainWindow* main = mainWindow())
            main->statusBar()->showMessage(text);
        addOutputLine(text);
        return;
    }
    const QString text = FailureText(copy, exitCode, errors);
    addOutputLine(text);
    TevUtil::Message box;
    box.style = MB_OK | MB_ICONEXCLAMATION;
    box.text = text;
    TevUtil::messageService().show(box);
}

void CPrintJobs::waitForAll()
{
    // Jobs that have ended may still be children until their deferred deletion, hence the check of
    // the state. waitForFinished emits the finished signal, so the end of these last jobs is
    // reported as well.
    for (QProcess* job : findChildren<QProcess*>(Qt::FindDirectChildrenOnly))
        if (job->state() != QProcess::NotRunning)
            job->waitForFinished(kQuitWaitMs);
}

} // namespace BackgroundPrint
