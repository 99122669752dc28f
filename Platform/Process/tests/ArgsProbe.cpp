// Writes the arguments it received and its working folder, as JSON, to $ORVEXA_PROBE_OUT; exits
// with the number of arguments.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

int main(int argc, char** argv)
{
    QJsonArray args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    QJsonObject out{{QStringLiteral("args"), args}, {QStringLiteral("cwd"), QDir::currentPath()}};
    QSaveFile f(qEnvironmentVariable("ORVEXA_PROBE_OUT"));
    if (!f.open(QIODevice::WriteOnly))
        return 100;
    f.write(QJsonDocument(out).toJson());
    return f.commit() ? argc - 1 : 101;
}
