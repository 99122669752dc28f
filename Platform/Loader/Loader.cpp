/*
 * Turns library names into paths confined to one folder and opens them with dlopen. loadLibrary
 * takes a registry name and the folder of a given address; loadLibraryFromFolder takes a file name
 * and a folder, and first preloads that file's ELF dependencies from the folder of this library
 * itself. Both report a refusal or a dlopen failure as null plus an optional text, and a handle
 * they return goes back through unloadLibrary. No state is kept here; the dynamic linker counts
 * the references.
 */
#include "Platform/Loader/Loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <elf.h>

#include <cstring>

namespace Platform::Loader {

QString sharedObjectName(const QString& registryName)
{
    QString name = registryName.trimmed();
    // The suffix goes before the checks, so ".dll" alone becomes empty and is refused.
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
    // canonicalPath gives the directory with links resolved, and an empty string when the file
    // does not exist.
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
    // RTLD_NOW binds symbols here, so an unresolved function fails the load with a text instead of
    // ending the process at its first call.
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
    // A name that is not a link needs no file behind it: it is simply joined to the folder.
    if (!info.isSymLink())
        return path;
    // A link may point anywhere: keep it only when its target exists inside the folder.
    const QString resolved = info.canonicalFilePath();
    // The added slash keeps a sibling out: with base /a/drivers, a target /a/drivers2/x.so does
    // not match. The link's own path is returned, not its target.
    return !resolved.isEmpty() && resolved.startsWith(base + QLatin1Char('/')) ? path : QString();
}

namespace {

// The DT_NEEDED names of a 64-bit ELF file (empty for anything else).
QStringList neededLibraries(const QString& library)
{
    QFile f(library);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll();
    // Compares against the bytes left rather than offset + size, which could wrap: in 100 bytes,
    // offset 90 with size 20 fails because 20 > 10.
    auto at = [&](quint64 offset, quint64 size) { return offset <= quint64(data.size()) && size <= quint64(data.size()) - offset; };
    Elf64_Ehdr eh;
    if (!at(0, sizeof eh))
        return {};
    std::memcpy(&eh, data.constData(), sizeof eh);
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_phentsize != sizeof(Elf64_Phdr))
        return {};
    std::vector<Elf64_Phdr> phdrs;
    for (int i = 0; i < eh.e_phnum; ++i) {
        Elf64_Phdr ph;
        if (!at(eh.e_phoff + quint64(i) * sizeof ph, sizeof ph))
            return {};
        std::memcpy(&ph, data.constData() + eh.e_phoff + quint64(i) * sizeof ph, sizeof ph);
        phdrs.push_back(ph);
    }
    // A virtual address as a file offset, through the loaded segments.
    auto fileOffset = [&](quint64 vaddr, quint64& off) {
        for (const Elf64_Phdr& ph : phdrs)
            if (ph.p_type == PT_LOAD && vaddr >= ph.p_vaddr && vaddr < ph.p_vaddr + ph.p_filesz) {
                // For example, a segment at address 0x3000 with file offset 0x2000 puts address
                // 0x3010 at 0x2010. The p_filesz bound leaves out addresses that have no bytes in
                // the file.
                off = vaddr - ph.p_vaddr + ph.p_offset;
                return true;
            }
        return false;
    };
    QStringList names;
    for (const Elf64_Phdr& ph : phdrs) {
        if (ph.p_type != PT_DYNAMIC)
            continue;
        // Name offsets are collected first because DT_STRTAB may come after the DT_NEEDED entries
        // that refer to it.
        std::vector<quint64> needed;
        quint64 strtab = 0;
        for (quint64 o = ph.p_offset; o + sizeof(Elf64_Dyn) <= ph.p_offset + ph.p_filesz && at(o, sizeof(Elf64_Dyn));
             o += sizeof(Elf64_Dyn)) {
            Elf64_Dyn d;
            std::memcpy(&d, data.constData() + o, sizeof d);
            if (d.d_tag == DT_NULL)
                break;
            if (d.d_tag == DT_NEEDED)
                needed.push_back(d.d_un.d_val);
            else if (d.d_tag == DT_STRTAB)
                strtab = d.d_un.d_ptr;
        }
        quint64 base = 0;
        if (!fileOffset(strtab, base))
            return {};
        for (quint64 n : needed) {
            if (!at(base + n, 1))
                continue;
            const char* name = data.constData() + base + n;
            // Bounded by the end of the data, so a name without a terminator is not read past it.
            const auto len = qstrnlen(name, size_t(quint64(data.size()) - base - n));
            names << QString::fromLocal8Bit(name, qsizetype(len));
        }
    }
    return names;
}

} // namespace

void loadDependenciesFrom(const QString& library, const QString& folder)
{
    if (folder.isEmpty())
        return;
    for (const QString& name : neededLibraries(library)) {
        const QByteArray soname = QFile::encodeName(name);
        // RTLD_NOLOAD only asks whether the library is already loaded; a hit adds a reference,
        // which is dropped at once.
        if (void* loaded = ::dlopen(soname.constData(), RTLD_LAZY | RTLD_NOLOAD)) {
            ::dlclose(loaded);
            continue;
        }
        const QString path = fileInFolder(folder, name);
        // fileInFolder also accepts names with no file, hence the second test.
        if (!path.isEmpty() && QFileInfo::exists(path))
            ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_GLOBAL); // kept for the process
    }
}

void* loadLibraryFromFolder(const QString& folder, const QString& fileName, QString* why)
{
    const QString path = fileInFolder(folder, fileName);
    if (path.isEmpty()) {
        if (why)
            *why = QStringLiteral("\"%1\" is not a library inside %2.").arg(fileName, folder);
        return nullptr;
    }
    // Must come before the dlopen below, which looks for the file's dependencies itself and fails
    // when one is not found.
    loadDependenciesFrom(path, folderOf(reinterpret_cast<const void*>(&loadLibraryFromFolder)));
    void* module = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module && why)
        *why = QStringLiteral("%1 cannot be loaded: %2").arg(path, QString::fromLocal8Bit(::dlerror()));
    return module;
}

void* resolveSymbol(void* module, const char* name)
{
    // On Linux a null handle is RTLD_DEFAULT, so dlsym would search the global scope instead of
    // failing.
    return module && name ? ::dlsym(module, name) : nullptr;
}

void unloadLibrary(void* module)
{
    if (module)
        ::dlclose(module);
}

} // namespace Platform::Loader
