#include "Platform/Loader/Loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace Platform::Loader {

QString sharedObjectName(const QString& registryName)
{
    QString name = registryName.trimmed();
    if (name.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        name.chop(4);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')) ||
        name.contains(QChar(0)))
        return {};
    // Windows names are case-insensitive; the suite's shared objects are named in lower case.
    return QStringLiteral("lib%1.so").arg(name.toLower());
}

QString folderOf(const void* address)
{
    Dl_info info{};
    if (!address || !::dladdr(address, &info) || !info.dli_fname)
        return {};
    QString path = QFile::decodeName(info.dli_fname);
    if (!path.contains(QLatin1Char('/'))) // the program itself may be reported by its bare name
        path = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return QFileInfo(path).canonicalPath();
}

void* loadLibrary(const QString& registryName, const void* nearAddress, QString* why)
{
    auto fail = [why](const QString& text) -> void* {
        if (why)
            *why = text;
        return nullptr;
    };
    const QString file = sharedObjectName(registryName);
    if (file.isEmpty())
        return fail(QStringLiteral("\"%1\" is not the bare name of a library.").arg(registryName));
    const QString folder = folderOf(nearAddress);
    if (folder.isEmpty())
        return fail(QStringLiteral("The folder of the suite's libraries is not known."));
    const QString path = QDir(folder).filePath(file);
    void* module = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return fail(QStringLiteral("%1 cannot be loaded: %2").arg(path, QString::fromLocal8Bit(::dlerror())));
    return module;
}

QString fileInFolder(const QString& folder, const QString& fileName)
{
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
        fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) || fileName.contains(QChar(0)))
        return {};
    const QString base = QFileInfo(folder).canonicalFilePath();
    if (base.isEmpty())
        return {};
    const QString path = QDir(base).filePath(fileName);
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    // A link may point anywhere: keep it only when its target exists inside the folder.
    const QString resolved = info.canonicalFilePath();
    return !resolved.isEmpty() && resolved.startsWith(base + QLatin1Char('/')) ? path : QString();
}

void* loadLibraryFromFolder(const QString& folder, const QString& fileName, QString* why)
{
    const QString path = fileInFolder(folder, fileName);
    if (path.isEmpty()) {
        if (why)
            *why = QStringLiteral("\"%1\" is not a library inside %2.").arg(fileName, folder);
        return nullptr;
    }
    void* module = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module && why)
        *why = QStringLiteral("%1 cannot be loaded: %2").arg(path, QString::fromLocal8Bit(::dlerror()));
    return module;
}

void* resolveSymbol(void* module, const char* name)
{
    return module && name ? ::dlsym(module, name) : nullptr;
}

void unloadLibrary(void* module)
{
    if (module)
        ::dlclose(module);
}

} // namespace Platform::Loader
