// single_instance_probe NAME MESSAGE WAIT_MS: takes the single-instance lock NAME. The holder
// prints "primary" and then "received:<message>" for the first message handed over (or gives up
// after WAIT_MS); any other instance hands MESSAGE over and prints "delivered" or "failed".
#include "Platform/Process/SingleInstance.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString name = QString::fromLocal8Bit(argv[1]), message = QString::fromLocal8Bit(argv[2]);
    Platform::Process::SingleInstance instance(name);
    if (instance.tryLock()) {
        std::printf("primary\n");
        std::fflush(stdout);
        QObject::connect(&instance, &Platform::Process::SingleInstance::messageReceived, &app,
                         [&](const QString& m) {
                             std::printf("received:%s\n", m.toUtf8().constData());
                             std::fflush(stdout);
                             app.quit();
                         });
        QTimer::singleShot(QString::fromLocal8Bit(argv[3]).toInt(), &app, &QCoreApplication::quit);
        app.exec();
        return 0;
    }
    const bool ok = instance.sendMessage(message, 10000);
    std::printf(ok ? "delivered\n" : "failed\n");
    return ok ? 0 : 1;
}
