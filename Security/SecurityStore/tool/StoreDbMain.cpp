// orvexa-security-db: makes the laboratory's security database when the machine is set up, so
// that every account of the machine's Orvexa group uses the one store and its one audit log.
//
//   orvexa-security-db create DATABASE PRODUCT
//       creates DATABASE (users, groups and the rights of every secure object registered under
//       PRODUCT) with its key file beside it, unless it exists, and records it and its key file
//       in HKEY_LOCAL_MACHINE "Software\Tessarin\Security" when that record is missing. In a
//       folder of the Orvexa group the database is given to the group to write and its key file
//       to read. Exit 0 when the database is there and recorded, 1 otherwise (with the reason).
#include "Platform/Base/MachineData.h"
#include "Platform/Registry/Registry.h"
#include "Security/SecurityStore/CreateDatabase.h"
#include "Security/SecurityStore/StoreRecord.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>

namespace {

constexpr char kSecurityKey[] = "Software\\Tessarin\\Security";

int fail(const QString& text)
{
    std::fprintf(stderr, "orvexa-security-db: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Run by installation scripts, often without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3 || args[0] != QLatin1String("create")) {
        std::fprintf(stderr, "usage: orvexa-security-db create DATABASE PRODUCT\n");
        return 2;
    }
    const QString path = QFileInfo(args[1]).absoluteFilePath();
    Platform::Registry::Key securityKey;
    if (const LONG r =
            Platform::Registry::Key::localMachine().create(QString::fromLatin1(kSecurityKey), securityKey);
        r != ERROR_SUCCESS)
        return fail(QStringLiteral("the registry key %1 cannot be opened (error %2)")
                        .arg(QLatin1String(kSecurityKey))
                        .arg(r));

    if (!QFileInfo::exists(path)) {
        if (Security::CreateSecurityDatabase(path, securityKey, args[2]) != Security::CreateResult::Created)
            return fail(QStringLiteral("the security database %1 could not be created").arg(path));
        struct stat folder {};
        const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
        if (::stat(dir.constData(), &folder) == 0 && Platform::isMachineGroup(folder.st_gid) &&
            ::chmod(QFile::encodeName(path).constData(), 0660) != 0)
            return fail(QStringLiteral("the security database %1 could not be given to its group").arg(path));
        std::printf("Orvexa: created the security database %s.\n", qPrintable(path));
    }
    switch (Security::checkStoreRecord(path)) {
    case Security::StoreCheck::NotRecorded: {
        QString why;
        if (!Security::recordStore(path, &why))
            return fail(QStringLiteral("the security database %1 could not be recorded: %2").arg(path, why));
        return 0;
    }
    case Security::StoreCheck::Matches:
        return 0;
    default:
        return fail(
            QStringLiteral("the registry records another security database or key file than %1").arg(path));
    }
}
