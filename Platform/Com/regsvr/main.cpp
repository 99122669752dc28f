// orvexa-regsvr: registers or unregisters an in-process server library, as an installer would.
//
//   orvexa-regsvr [/u] [/s] [/secure PARENT] LIBRARY...
//
// Loads each LIBRARY and calls DllRegisterServer (or DllUnregisterServer with /u); with /secure
// it also calls DllRegisterSecureObject (DllUnregisterSecureObject) with PARENT when the library
// exports it. /s keeps quiet on success. The registry changes of all libraries are written
// together at the end: when one library fails, or the registry cannot be written, nothing
// changes. The exit status is 0 on success.
#include "Platform/Com/Activation.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Registry/Batch.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <dlfcn.h>

namespace {

using RegisterFn = HRESULT (*)();
using SecureFn = DWORD (*)(const char*);

int usage()
{
    std::fprintf(stderr, "usage: orvexa-regsvr [/u] [/s] [/secure PARENT] LIBRARY...\n");
    return 2;
}

// Calls the library's entries; 0 or the exit status of the failure.
int registerLibrary(const QByteArray& library, bool unregister, bool secure, const QByteArray& parent)
{
    void* handle = ::dlopen(library.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "orvexa-regsvr: cannot load %s: %s\n", library.constData(), ::dlerror());
        return 3;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto fn = reinterpret_cast<RegisterFn>(::dlsym(handle, entry));
    if (!fn) {
        std::fprintf(stderr, "orvexa-regsvr: %s does not export %s\n", library.constData(), entry);
        return 4;
    }
    const HRESULT hr = fn();
    if (FAILED(hr)) {
        std::fprintf(stderr, "orvexa-regsvr: %s of %s failed with 0x%08X\n", entry, library.constData(),
                     unsigned(hr));
        return 5;
    }
    if (secure) {
        const char* secureEntry = unregister ? "DllUnregisterSecureObject" : "DllRegisterSecureObject";
        if (auto sfn = reinterpret_cast<SecureFn>(::dlsym(handle, secureEntry))) {
            const DWORD r = sfn(parent.constData());
            if (r != 0) {
                std::fprintf(stderr, "orvexa-regsvr: %s of %s failed with %u\n", secureEntry, library.constData(),
                             unsigned(r));
                return 6;
            }
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool unregister = false, silent = false, secure = false;
    QByteArray parent;
    QList<QByteArray> libraries;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        if (a == QLatin1String("/u") || a == QLatin1String("-u"))
            unregister = true;
        else if (a == QLatin1String("/s") || a == QLatin1String("-s"))
            silent = true;
        else if (a == QLatin1String("/secure") || a == QLatin1String("--secure")) {
            if (++i >= args.size())
                return usage();
            secure = true;
            parent = args[i].toUtf8();
        } else
            libraries << QFile::encodeName(QFileInfo(a).absoluteFilePath());
    }
    if (libraries.isEmpty())
        return usage();

    Platform::Registry::Batch batch;
    for (const QByteArray& library : libraries) {
        if (const int status = registerLibrary(library, unregister, secure, parent); status != 0) {
            batch.abandon();
            return status;
        }
    }
    if (const LONG r = batch.commit(); r != ERROR_SUCCESS) {
        if (r == ERROR_ACCESS_DENIED)
            std::fprintf(stderr, "orvexa-regsvr: access denied: the class registrations belong to the machine's "
                                 "administrator (run orvexa-regsvr as root, e.g. with sudo); nothing was changed\n");
        else
            std::fprintf(stderr, "orvexa-regsvr: the registry could not be written (error %ld); nothing was changed\n",
                         long(r));
        return 7;
    }
    if (!silent)
        for (const QByteArray& library : libraries)
            std::printf("%s succeeded for %s\n", unregister ? "DllUnregisterServer" : "DllRegisterServer",
                        library.constData());
    return 0;
}
