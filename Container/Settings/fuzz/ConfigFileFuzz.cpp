// Fuzz entry point of the container's "Config.dat" reader and of the start-up reads that follow
// it below the product's key: any file gives a product name and version or the "not found"
// message, never a crash; a product name read is a key name of its own.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/Settings/ContainerSettings.h"
#include "Testing/RegistryAndHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void finding(const char* what, const QString& detail)
{
    std::fprintf(stderr, "config file fuzz: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

// A line read holds no line feed (a lone carriage return inside a line is a character of it).
bool hasLineEnd(const QString& text)
{
    return text.contains(u'\n') || text.endsWith(u'\r');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static QCoreApplication* app = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        Testing::useRegistryAndHomeBelow(dir.path());
        QDir().mkpath(qEnvironmentVariable("ORVEXA_HOME"));
        static int argc = 1;
        static char name[] = "config_file_fuzz";
        static char* argv[] = {name, nullptr};
        return new QCoreApplication(argc, argv);
    }();
    (void)app;
    {
        QFile f(QDir(qEnvironmentVariable("ORVEXA_HOME")).filePath(QStringLiteral("Config.dat")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            finding("the input cannot be written", f.fileName());
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TevUtil::ScopedRecordingMessages messages;
    Container::ContainerSettings settings;
    const BOOL read = settings.ReadConfigFile();
    const QString product = settings.applicationName();
    if (read || !product.isEmpty()) {
        if (!messages.messages().isEmpty())
            finding("a product name read with a message", messages.messages().front().text);
        if (QString(product).remove(u'\\').trimmed().isEmpty() || hasLineEnd(product) ||
            settings.profileName() != product)
            finding("a product name that is no key name",
                    QStringLiteral("\"%1\" (profile \"%2\")").arg(product, settings.profileName()));
        if (!settings.profile().appKeyPath().endsWith(product))
            finding("the product's key is not its own", settings.profile().appKeyPath());
    } else if (messages.ids() != QList<UINT>{Container::IDS_CONFIG_NOT_FOUND}) {
        finding("a refused file without the not-found message", QString::number(messages.ids().size()));
    }
    if (hasLineEnd(settings.softwareVersion()))
        finding("a version with a line end", settings.softwareVersion());
    if (read) {
        // What start-up does next with the product's key.
        settings.IsRegistryKeyMissing();
        settings.CreateRegistryKey();
        settings.LoadSettings();
    }
    return 0;
}
