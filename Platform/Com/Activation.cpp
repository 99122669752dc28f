#include "Platform/Com/Activation.h"
#include "Platform/Com/ComServer.h"
#include "Platform/Registry/Registry.h"

#include <QFileInfo>

#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <mutex>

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
    CanUnloadFn canUnload = nullptr;
};

struct ActivationState {
    std::recursive_mutex mutex;
    std::map<QString, LoadedLibrary> libraries; // by canonical path
    std::map<DWORD, std::pair<CLSID, ComPtr<IUnknown>>> registered;
    DWORD nextCookie = 1;
};

ActivationState& state()
{
    static ActivationState s;
    return s;
}

HRESULT loadLibrary(const QString& path, LoadedLibrary*& out)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return CO_E_DLLNOTFOUND;
    const QString canonical = fi.canonicalFilePath();
    auto& s = state();
    auto it = s.libraries.find(canonical);
    if (it == s.libraries.end()) {
        void* h = ::dlopen(QFile::encodeName(canonical).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            qWarning("cannot load %s: %s", qPrintable(canonical), ::dlerror());
            return CO_E_DLLNOTFOUND;
        }
        LoadedLibrary lib;
        lib.handle = h;
        lib.getClassObject = reinterpret_cast<GetClassObjectFn>(::dlsym(h, "DllGetClassObject"));
        lib.canUnload = reinterpret_cast<CanUnloadFn>(::dlsym(h, "DllCanUnloadNow"));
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
    for (auto& [cookie, entry] : s.registered)
        if (entry.first == clsid)
            return entry.second->QueryInterface(riid, ppv);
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
    s.registered[*cookie] = {clsid, ComPtr<IUnknown>(factory)};
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie)
{
    auto& s = state();
    ComPtr<IUnknown> released; // released outside the lock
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
    return std::malloc(size ? size : 1);
}

void* CoTaskMemRealloc(void* p, size_t size)
{
    return std::realloc(p, size ? size : 1);
}

void CoTaskMemFree(void* p)
{
    std::free(p);
}
