/*
 * Turns a class id into a class factory or an object. CoGetClassObject looks first among the
 * factories registered in this process, then reads the server's path from the registry, loads the
 * library once and asks its DllGetClassObject; the CoCreateInstance functions build on it.
 * Registered factories and loaded libraries share one state under one mutex. The list of classes
 * that files may name has its own mutex and is not consulted during creation, so code that takes a
 * class id from a file calls CheckLoadableClass first.
 */
#include "Platform/Com/Activation.h"
#include "Platform/Loader/Loader.h"
#include "Platform/Com/ComServer.h"
#include "Platform/Com/Runtime.h"
#include "Platform/Registry/Registry.h"

#include <QFileInfo>

#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <set>

using Platform::Registry::Key;

namespace Platform::Com {
// The module of everything that is not a server library of its own.
ServerModule& thisModule()
{
    static ServerModule module;
    return module;
}
} // namespace Platform::Com

namespace {

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
using CanUnloadFn = HRESULT (*)();

struct LoadedLibrary {
    void* handle = nullptr;
    GetClassObjectFn getClassObject = nullptr;
    // Null when the library does not export DllCanUnloadNow; CoFreeUnusedLibraries then leaves it
    // loaded.
    CanUnloadFn canUnload = nullptr;
};

struct ActivationState {
    // Recursive, because factories and server libraries are called while it is held, and their
    // code may come back into these functions on the same thread.
    std::recursive_mutex mutex;
    std::map<QString, LoadedLibrary> libraries; // by canonical path
    // Keyed by cookie, so one class may be registered several times; the lookup goes in cookie
    // order and the lowest match answers.
    std::map<DWORD, std::pair<CLSID, ComPtr<IUnknown>>> registered;
    DWORD nextCookie = 1;
};

ActivationState& state()
{
    static ActivationState s;
    return s;
}

// The caller holds the state's mutex. The pointer handed out leads into the map, whose nodes stay
// in place when others are added, and holds until CoFreeUnusedLibraries erases the entry.
HRESULT loadLibrary(const QString& path, LoadedLibrary*& out)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return CO_E_DLLNOTFOUND;
    // Links are resolved, so two paths to the same file share one entry and one handle.
    const QString canonical = fi.canonicalFilePath();
    auto& s = state();
    auto it = s.libraries.find(canonical);
    if (it == s.libraries.end()) {
        // A server kept apart from the program's libraries (a driver installed from disk) finds
        // them beside this library.
        Platform::Loader::loadDependenciesFrom(canonical,
                                               Platform::Loader::folderOf(reinterpret_cast<const void*>(&loadLibrary)));
        // RTLD_NOW makes a missing symbol fail here and not in a later call. RTLD_LOCAL keeps each
        // server's symbols, such as the DllGetClassObject they all export, out of the lookup of
        // others.
        void* h = ::dlopen(QFile::encodeName(canonical).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            qWarning("cannot load %s: %s", qPrintable(canonical), ::dlerror());
            return CO_E_DLLNOTFOUND;
        }
        LoadedLibrary lib;
        lib.handle = h;
        lib.getClassObject = reinterpret_cast<GetClassObjectFn>(::dlsym(h, "DllGetClassObject"));
        lib.canUnload = reinterpret_cast<CanUnloadFn>(::dlsym(h, "DllCanUnloadNow"));
        // Checked before the library enters the map, so each entry there has a usable
        // getClassObject.
        if (!lib.getClassObject) {
            ::dlclose(h);
            return CO_E_ERRORINDLL;
        }
        it = s.libraries.emplace(canonical, lib).first;
    }
    out = &it->second;
    return S_OK;
}

} // namespace

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The first match decides: if its QueryInterface fails, that error is returned and the
    // registry is not tried.
    for (auto& [cookie, entry] : s.registered)
        if (entry.first == clsid)
            return entry.second->QueryInterface(riid, ppv);
    // Without an in-process flag only the registered factories count; CLSCTX_LOCAL_SERVER alone
    // ends here.
    if (!(context & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)))
        return REGDB_E_CLASSNOTREG;

    Key server;
    if (Key::classesRoot().open(QStringLiteral("CLSID\\%1\\InprocServer32").arg(StringFromGUID(clsid)), server) !=
        ERROR_SUCCESS)
        return REGDB_E_CLASSNOTREG;
    QString path;
    if (server.queryString(QString(), path) != ERROR_SUCCESS || path.isEmpty())
        return REGDB_E_CLASSNOTREG;
    LoadedLibrary* lib = nullptr;
    if (HRESULT hr = loadLibrary(path, lib); FAILED(hr))
        return hr;
    return lib->getClassObject(clsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    ComPtr<IClassFactory> factory;
    if (HRESULT hr = CoGetClassObject(clsid, context, IClassFactory::iid, factory.putVoid()); FAILED(hr))
        return hr;
    return factory->CreateInstance(outer, riid, ppv);
}

HRESULT CoCreateInstanceByProgID(const QString& progId, REFIID riid, void** ppv)
{
    CLSID clsid;
    // A null ppv is tolerated on this path; with a known ProgID, CoCreateInstance answers it with
    // E_POINTER.
    if (HRESULT hr = CLSIDFromProgID(progId, clsid); FAILED(hr)) {
        if (ppv)
            *ppv = nullptr;
        return hr;
    }
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, riid, ppv);
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD* cookie)
{
    if (!factory || !cookie)
        return E_INVALIDARG;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    *cookie = s.nextCookie++;
    // The stored ComPtr keeps the factory until its cookie is revoked.
    s.registered[*cookie] = {clsid, ComPtr<IUnknown>(factory)};
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie)
{
    auto& s = state();
    ComPtr<IUnknown> released; // released outside the lock
    // Declared after the pointer above and so destroyed before it: this lock is given up before
    // the last reference can go and run the factory's destructor.
    std::lock_guard lock(s.mutex);
    auto it = s.registered.find(cookie);
    if (it == s.registered.end())
        return E_INVALIDARG;
    released = it->second.second;
    s.registered.erase(it);
    return S_OK;
}

void CoFreeUnusedLibraries()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The iterator moves on either through erase or through the increment, never both, so no entry
    // is skipped.
    for (auto it = s.libraries.begin(); it != s.libraries.end();) {
        if (it->second.canUnload && it->second.canUnload() == S_OK) {
            ::dlclose(it->second.handle);
            it = s.libraries.erase(it);
        } else {
            ++it;
        }
    }
}

bool CoIsLibraryLoaded(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    // RTLD_NOLOAD yields a handle only for a library that is already loaded, but still counts as
    // an open, hence the dlclose that follows.
    void* h = ::dlopen(QFile::encodeName(canonical).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!h)
        return false;
    ::dlclose(h);
    return true;
}

QString libraryPathOf(const void* address)
{
    Dl_info info{};
    if (!::dladdr(address, &info) || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath();
}

void* CoTaskMemAlloc(size_t size)
{
    // A request for 0 bytes gets one, so a null result means only that memory ran out.
    return std::malloc(size ? size : 1);
}

void* CoTaskMemRealloc(void* p, size_t size)
{
    // Avoids realloc with size 0, which may free the block. When realloc fails, the old block
    // stays valid and still belongs to the caller.
    return std::realloc(p, size ? size : 1);
}

void CoTaskMemFree(void* p)
{
    std::free(p);
}

// ---- Classes created from files ------------------------------------------------------------------

namespace {

std::mutex& loadableMutex()
{
    static std::mutex m;
    return m;
}

// A multiset, so a class registered twice stays loadable until it has been unregistered twice.
std::multiset<GUID>& loadableClasses()
{
    static std::multiset<GUID> classes;
    return classes;
}

QString loadableCategoryKey(REFCLSID clsid)
{
    return QStringLiteral("CLSID\\%1\\Implemented Categories\\%2")
        .arg(StringFromCLSID(clsid), StringFromGUID(CATID_LoadableFromFile));
}

} // namespace

void RegisterLoadableClass(REFCLSID clsid)
{
    std::lock_guard lock(loadableMutex());
    loadableClasses().insert(clsid);
}

void UnregisterLoadableClass(REFCLSID clsid)
{
    std::lock_guard lock(loadableMutex());
    // Erasing through the iterator removes one registration; erasing by value would remove all
    // equal ones.
    auto it = loadableClasses().find(clsid);
    if (it != loadableClasses().end())
        loadableClasses().erase(it);
}

// The key's presence is the whole mark: no value is written, and IsLoadableClass only tries to
// open it.
BOOL MarkClassLoadable(REFCLSID clsid)
{
    Key key;
    return Key::classesRoot().create(loadableCategoryKey(clsid), key) == ERROR_SUCCESS;
}

bool IsLoadableClass(REFCLSID clsid)
{
    if (clsid == GUID_NULL)
        return false;
    {
        // Held for the set lookup only; the registry is read after the block has released it.
        std::lock_guard lock(loadableMutex());
        if (loadableClasses().count(clsid))
            return true;
    }
    Key key;
    return Key::classesRoot().open(loadableCategoryKey(clsid), key) == ERROR_SUCCESS;
}

// The error information is set only on refusal, so that a caller can show which class was refused
// and what named it.
HRESULT CheckLoadableClass(REFCLSID clsid, const QString& holder)
{
    if (IsLoadableClass(clsid))
        return S_OK;
    const QString what = holder.isEmpty() ? QStringLiteral("The data") : holder;
    SetErrorInfo(E_ACCESSDENIED,
                 QStringLiteral("%1 names the class %2, which is not a class that Orvexa creates from files.")
                     .arg(what, StringFromCLSID(clsid)));
    return E_ACCESSDENIED;
}
