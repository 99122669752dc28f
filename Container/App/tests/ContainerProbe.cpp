// The container program for tests that start real processes: it runs the container as orvexa
// does, writes every message box to the doubles' journal ("Message <id>") and answers it with its
// default button, notes when its event loop runs ("Probe.Running"), runs the command named by
// $ORVEXA_PROBE_COMMAND then, and closes its main window through the normal path as soon as the
// file named by $ORVEXA_PROBE_QUIT exists (the file is removed).
#include "Common/TevUtil/MessageService.h"
#include "Container/App/ContainerApp.h"
#include "Container/App/MainFrame.h"
#include "Testing/ContainerFakes/ContainerDoubles.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

namespace {

class JournalMessages : public TevUtil::MessageService {
public:
    int show(const TevUtil::Message& message) override
    {
        Testing::recordDoubleCall(QStringLiteral("Message %1").arg(message.id));
        return TevUtil::defaultAnswer(message.style);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    JournalMessages messages;
    TevUtil::ScopedMessageService scope(messages);
    Testing::recordDoubleCall(QStringLiteral("Probe.Start %1").arg(QApplication::arguments().mid(1).join(QLatin1Char(' '))));
    Testing::recordDoubleCall(QStringLiteral("Probe.Pid %1").arg(QApplication::applicationPid()));
    Container::CContainerApp app;

    const QString quitFile = qEnvironmentVariable("ORVEXA_PROBE_QUIT");
    const UINT command = qEnvironmentVariable("ORVEXA_PROBE_COMMAND").toUInt();
    // A program this one starts (Log Out) runs without the command.
    qunsetenv("ORVEXA_PROBE_COMMAND");
    QTimer::singleShot(0, &app, [&app, command] {
        Testing::recordDoubleCall(QStringLiteral("Probe.Running"));
        if (command) {
            if (Container::CMainFrame* frame = app.frame())
                frame->OnCommand(command);
            // The command has been handled to its end (the tests' point to look at what it did).
            Testing::recordDoubleCall(QStringLiteral("Probe.Done %1").arg(command));
        }
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&app, quitFile] {
        if (quitFile.isEmpty() || !QFile::exists(quitFile))
            return;
        QFile::remove(quitFile);
        if (QWidget* w = app.mainWindow())
            w->close();
    });
    poll.start(50);
    const int code = app.Run();
    Testing::recordDoubleCall(QStringLiteral("Probe.Exit %1").arg(code));
    return code;
}
