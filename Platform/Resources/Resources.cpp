/*
 * Looks up resource texts by id and reads versions and pictures out of component libraries. A
 * language library that loads is copied into a ResourceModule and kept in one process-wide state,
 * next to the chain that a lookup by id alone walks after the calling thread's current handle. One
 * mutex guards libraries and chain; the current handle is thread-local and needs no lock. Version
 * and picture queries go another way: they open the library for one call and copy the answer out
 * before closing it.
 */
#include "Platform/Resources/Resources.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Resources/ToolboxImage.h"

#include <QFileInfo>

#include <dlfcn.h>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

extern "C" const char* OrvexaComponentVersion();

namespace Platform::Resources {

ResourceModule::ResourceModule(QString name, std::span<const OrvexaStringEntry> strings, QString path)
    : m_name(std::move(name)), m_path(std::move(path))
{
    m_strings.reserve(qsizetype(strings.size()));
    // An entry with null text is left out, so its id counts as missing and a lookup goes on to the
    // next source. When an id occurs twice, the later entry replaces the earlier one.
    for (const auto& e : strings)
        if (e.text)
            m_strings.insert(e.id, QString::fromUtf8(e.text));
}

bool ResourceModule::findString(UINT id, QString& text) const
{
    auto it = m_strings.constFind(id);
    // On a miss text stays as it was, so a caller can offer the same variable to one source after
    // another.
    if (it == m_strings.constEnd())
        return false;
    text = *it;
    return true;
}

namespace {

using StringTableFn = const OrvexaStringEntry* (*)(unsigned*);

struct State {
    std::mutex mutex;
    // Keyed by canonical path, so two links to one file share a module. The unique_ptr keeps each
    // module at a fixed address while the map grows, which the raw handles given out rely on.
    std::map<QString, std::unique_ptr<ResourceModule>> languageLibraries; // never unloaded
    // Holds plain pointers, not ownership: a module must outlive its entry here.
    std::vector<ExtensionModule> chain;
};

State& state()
{
    static State s;
    return s;
}

thread_local ResourceHandle t_current = nullptr;

} // namespace

ResourceHandle loadLanguageLibrary(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.isFile())
        return nullptr;
    const QString canonical = fi.canonicalFilePath();
    auto& s = state();
    // Held across the load, so two threads asking for the same file cannot both load it. Code that
    // runs while the library loads must not call functions that take this mutex, as std::mutex is
    // not recursive.
    std::lock_guard lock(s.mutex);
    auto it = s.languageLibraries.find(canonical);
    if (it != s.languageLibraries.end())
        return it->second.get();
    // RTLD_NOW makes a library with unresolved symbols fail here instead of at a later call.
    void* h = ::dlopen(QFile::encodeName(canonical).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!h)
        return nullptr;
    auto fn = reinterpret_cast<StringTableFn>(::dlsym(h, "OrvexaStringTable"));
    if (!fn) {
        ::dlclose(h);
        return nullptr;
    }
    unsigned count = 0;
    const OrvexaStringEntry* table = fn(&count);
    // A null table gives an empty module, whatever count says.
    auto module = std::make_unique<ResourceModule>(fi.completeBaseName(),
                                                   std::span<const OrvexaStringEntry>(table, table ? count : 0),
                                                   canonical);
    // Read before the move below, which leaves module null.
    ResourceHandle handle = module.get();
    s.languageLibraries.emplace(canonical, std::move(module));
    return handle;
}

ResourceHandle findLanguageLibrary(const QString& clsidText, LCID lcid)
{
    if (clsidText.isEmpty())
        return nullptr;
    using Platform::Registry::Key;
    Key languages;
    if (Key::classesRoot().open(QStringLiteral("CLSID\\%1\\Languages").arg(clsidText), languages) != ERROR_SUCCESS)
        return nullptr;
    QString path;
    // The low ten bits are the primary language: 0x0407 and 0x0807 both give "7", 0x040C gives
    // "C".
    const QString valueName = QString::number(lcid & 0x3FF, 16).toUpper();
    if (languages.queryString(valueName, path) != ERROR_SUCCESS || path.isEmpty())
        return nullptr;
    return loadLanguageLibrary(path);
}

ResourceHandle currentResourceHandle()
{
    return t_current;
}

ResourceHandle setCurrentResourceHandle(ResourceHandle handle)
{
    return std::exchange(t_current, handle);
}

void addToResourceChain(const ExtensionModule& module)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.chain.push_back(module);
}

int resourceChainLength()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return int(s.chain.size());
}

void resetResourceChain()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.chain.clear();
}

bool loadString(ResourceHandle handle, UINT id, QString& text)
{
    return handle && handle->findString(id, text);
}

bool loadString(UINT id, QString& text)
{
    if (loadString(t_current, id, text))
        return true;
    std::vector<ExtensionModule> chain;
    {
        // The chain is copied so that the lookups below run without the lock.
        auto& s = state();
        std::lock_guard lock(s.mutex);
        chain = s.chain;
    }
    for (const ExtensionModule& m : chain) {
        // Both sources of an entry are tried before the next entry, so an earlier component wins
        // over a later one even with its built-in text.
        if (loadString(m.resources, id, text) || loadString(m.builtIn, id, text))
            return true;
    }
    return false;
}

bool loadComponentString(ResourceHandle builtIn, UINT id, QString& text)
{
    if (!builtIn)
        return false;
    ResourceHandle language = nullptr;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        // Compared by name, so another module object for the same component matches too. Entries
        // without a language library are passed over.
        for (const ExtensionModule& m : s.chain)
            if (m.resources && m.builtIn && m.builtIn->name() == builtIn->name()) {
                language = m.resources;
                break;
            }
    }
    return loadString(language, id, text) || loadString(builtIn, id, text);
}

QString loadString(UINT id)
{
    QString text;
    loadString(id, text);
    return text;
}

namespace {

// The library's own export of that name (dlsym on a handle also searches the library's
// dependencies); null when the library has none.
void* ownSymbol(void* handle, const char* name, const QString& canonical)
{
    void* sym = ::dlsym(handle, name);
    Dl_info info{};
    // dladdr tells which file holds the symbol's address; a symbol found in a dependency has
    // another path and is refused.
    if (sym && ::dladdr(sym, &info) && info.dli_fname &&
        QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath() == canonical)
        return sym;
    return nullptr;
}

// Runs read on the library loaded for that moment only.
template <class Read>
auto withLibrary(const QString& libraryPath, Read read) -> decltype(read(nullptr, QString()))
{
    const QString canonical = QFileInfo(libraryPath).canonicalFilePath();
    if (canonical.isEmpty())
        return {};
    void* h = ::dlopen(QFile::encodeName(canonical).constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!h)
        return {};
    // The result must own its data, because pointers into the library dangle once it is closed.
    auto result = read(h, canonical);
    ::dlclose(h);
    return result;
}

} // namespace

QString componentVersion(const QString& libraryPath)
{
    return withLibrary(libraryPath, [](void* h, const QString& canonical) {
        void* sym = ownSymbol(h, "OrvexaComponentVersion", canonical);
        return sym ? QString::fromUtf8(reinterpret_cast<const char* (*)()>(sym)()) : QString();
    });
}

QByteArray componentToolboxImage(const QString& libraryPath, int id)
{
    return withLibrary(libraryPath, [id](void* h, const QString& canonical) {
        using Table = const unsigned char* (*)(int, int*);
        void* sym = ownSymbol(h, "OrvexaToolboxImage", canonical);
        int size = 0;
        // size starts at 0, so a table that returns bytes without setting a count gives an empty
        // picture.
        const unsigned char* bytes = sym ? reinterpret_cast<Table>(sym)(id, &size) : nullptr;
        return bytes && size > 0 ? QByteArray(reinterpret_cast<const char*>(bytes), size) : QByteArray();
    });
}

QString platformVersion()
{
    return QString::fromUtf8(OrvexaComponentVersion());
}

} // namespace Platform::Resources
