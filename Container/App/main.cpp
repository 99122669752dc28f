// orvexa: the container program that the user starts.
//
// With $ORVEXA_SNAPSHOT naming a PNG file, the program writes a picture of its main window there
// once the event loop runs and then closes the window through its normal path (for checks of a
// staged installation without a display).
#include "Common/TevUI/FileDialogColumns.h"
#include "Common/TevUI/PlatformTranslations.h"
#include "Container/App/ContainerApp.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Process/MemoryTuning.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    Platform::Process::keepFreedSpectrumMemory();
    QApplication qapp(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tessarin"));
    // Qt's own texts (standard buttons, its dialogs) follow the user's language.
    TevUI::LoadPlatformTranslations(Platform::Locale::userLocale());
    // Its file dialogs show whole columns and name the suite's file types.
    TevUI::FitEveryFileDialog(qapp);
    Container::CContainerApp app;
    QApplication::setWindowIcon(app.applicationIcon());

    const QString snapshot = qEnvironmentVariable("ORVEXA_SNAPSHOT");
    if (!snapshot.isEmpty())
        QTimer::singleShot(500, &app, [&app, snapshot] {
            if (QWidget* w = app.mainWindow()) {
                if (!w->grab().save(snapshot, "PNG"))
                    qWarning("The picture could not be written to %s", qPrintable(snapshot));
                w->close();
            }
        });
    return app.Run();
}
