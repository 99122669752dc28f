// A measurement module's library as the installer and the container meet it, for the modules'
// library tests: its exports by name, the keys its registration writes below HKEY_CLASSES_ROOT,
// its secure-object entries, and its start-up in a fresh run of the test program. Tests that use
// it link TevUtil, PlatformRegistry, PlatformLocale and the dl library.
#pragma once

#include "Common/TevUtil/SecureObject.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Com/Guid.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Resources/Resources.h"
#include "Testing/UnwritableRegistry.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <string>

namespace Testing {

class ModuleServer {
public:
    explicit ModuleServer(const char* path) : m_path(path) {}
    const char* path() const { return m_path; }

    // An export of the library (loaded on first use and kept).
    template <class F> F* entry(const char* name) const
    {
        void* handle = ::dlopen(m_path, RTLD_NOW | RTLD_LOCAL);
        EXPECT_TRUE(handle) << ::dlerror();
        return reinterpret_cast<F*>(::dlsym(handle, name));
    }

private:
    const char* m_path;
};

// Every key below a key, as paths relative to it.
inline void collectKeys(const Platform::Registry::Key& key, const QString& prefix, QStringList& out)
{
    for (const QString& name : key.subKeyNames()) {
        const QString path = prefix.isEmpty() ? name : prefix + QLatin1Char('\\') + name;
        out << path;
        Platform::Registry::Key child;
        if (key.open(name, child) == ERROR_SUCCESS)
            collectKeys(child, path, out);
    }
}

// Every key below HKEY_CLASSES_ROOT, sorted without regard to case.
inline QStringList classesRootKeys()
{
    QStringList keys;
    collectKeys(Platform::Registry::Key::classesRoot(), QString(), keys);
    keys.sort(Qt::CaseInsensitive);
    return keys;
}

struct ModuleIdentity {
    CLSID clsid;
    QString name; // the display name
    QString progId;
    QString versionIndependentProgId;
    QString version;
};

// The twelve keys that registering a module writes below HKEY_CLASSES_ROOT, with their default
// values.
inline std::map<QString, QString> moduleRegistrationKeys(const ModuleIdentity& module,
                                                         const QString& libraryPath)
{
    const QString id = StringFromGUID(module.clsid);
    const QString classKey = QStringLiteral("CLSID\\") + id;
    const QString vi = module.versionIndependentProgId;
    return {
        {classKey, module.name},
        {classKey + QStringLiteral("\\InprocServer32"), libraryPath},
        {classKey + QStringLiteral("\\ProgID"), module.progId},
        {classKey + QStringLiteral("\\VersionIndependentProgID"), vi},
        {classKey + QStringLiteral("\\Version"), module.version},
        {vi, module.name},
        {vi + QStringLiteral("\\CLSID"), id},
        {vi + QStringLiteral("\\CurVer"), module.progId},
        {module.progId, module.name},
        {module.progId + QStringLiteral("\\CLSID"), id},
        {module.name, module.name},
        {module.name + QStringLiteral("\\CLSID"), id},
    };
}

// The library's secure-object entries add and remove the module's key below "Orvexa" and answer
// 0; under a registry that cannot be written (made in scratch) both answer ERROR_CANTWRITE (1013).
inline void expectSecureObjectEntries(const ModuleServer& server, REFCLSID clsid, const QString& scratch)
{
    using Platform::Registry::Key;
    auto* add = server.entry<LONG(const char*)>("DllRegisterSecureObject");
    auto* remove = server.entry<LONG(const char*)>("DllUnregisterSecureObject");
    ASSERT_TRUE(add && remove);
    const QString objectKey =
        QStringLiteral("%1\\Orvexa\\%2")
            .arg(QString::fromLatin1(TevUtil::kSecureObjectsKey), StringFromGUID(clsid));
    EXPECT_EQ(add("Orvexa"), 0);
    Key object;
    EXPECT_EQ(Key::localMachine().open(objectKey, object), ERROR_SUCCESS);
    EXPECT_EQ(remove("Orvexa"), 0);
    EXPECT_NE(Key::localMachine().open(objectKey, object), ERROR_SUCCESS);

    const ScopedUnwritableRegistry unwritable(scratch);
    ASSERT_TRUE(unwritable.active());
    EXPECT_EQ(add("Orvexa"), LONG(ERROR_CANTWRITE));
    EXPECT_EQ(remove("Orvexa"), LONG(ERROR_CANTWRITE));
}

// A module start-up as the library's first load in a process meets it: under this thread
// language, with languageLibrary registered for the module's class id and English.
struct StartUpCase {
    LCID language;
    UINT stringId;
    QString text; // what the resource chain answers for stringId after the start-up
};

// Sets up the case, loads the library, tells what it found and exits 0 when the resource chain
// holds three entries (the module, tevui, tevutil) and answers the expected text.
[[noreturn]] inline void loadModuleAndReport(const ModuleServer& server, REFCLSID clsid,
                                             const char* languageLibrary, const StartUpCase& run)
{
    const bool setUp = Platform::Locale::setThreadLocale(run.language) &&
                       TevUtil::AddLanguageDLL(clsid, 9, QString::fromUtf8(languageLibrary));
    Platform::Resources::resetResourceChain();
    void* handle = ::dlopen(server.path(), RTLD_NOW | RTLD_LOCAL);
    const int chain = Platform::Resources::resourceChainLength();
    const QString text = Platform::Resources::loadString(run.stringId);
    std::fprintf(stderr,
                 "set up %d, loaded %d %s, chain %d (the module, tevui, tevutil: 3), text %u \"%s\"\n",
                 int(setUp), int(handle != nullptr), handle ? "" : ::dlerror(), chain, run.stringId,
                 text.toUtf8().constData());
    std::fflush(stderr);
    std::_Exit(setUp && handle && chain == 3 && text == run.text ? 0 : 1);
}

// The start-up runs once per process, when the library loads, so the case runs in a fresh run of
// the test program, whatever this run loaded before.
inline void expectStartUpInFreshRun(const ModuleServer& server, REFCLSID clsid, const char* languageLibrary,
                                    const StartUpCase& run)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a new run of the program, not a fork of this one
    EXPECT_EXIT(loadModuleAndReport(server, clsid, languageLibrary, run), ::testing::ExitedWithCode(0), "")
        << "language " << run.language;
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace Testing
