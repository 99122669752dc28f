#include "Testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <clocale>
#include <cstdio>
#include <mutex>
#include <optional>

namespace Testing {

namespace {
std::mutex& hookMutex()
{
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& hooks()
{
    static std::vector<std::function<void()>> h;
    return h;
}

// $ORVEXA_MACHINE_REGISTRY as each environment found it: the machine hives never leave the
// test's folder.
std::vector<std::optional<QByteArray>>& savedMachineRegistries()
{
    static std::vector<std::optional<QByteArray>> saved;
    return saved;
}
} // namespace

ScopedTestEnvironment::ScopedTestEnvironment()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary directory for the test");
    QDir(m_dir.path()).mkpath(QStringLiteral("registry"));
    QDir(m_dir.path()).mkpath(QStringLiteral("home"));
    savedMachineRegistries().push_back(qEnvironmentVariableIsSet("ORVEXA_MACHINE_REGISTRY")
                                           ? std::optional<QByteArray>(qgetenv("ORVEXA_MACHINE_REGISTRY"))
                                           : std::nullopt);
    qputenv("ORVEXA_MACHINE_REGISTRY", QFile::encodeName(m_dir.path() + QStringLiteral("/machine")));
    m_hadRegistry = qEnvironmentVariableIsSet("ORVEXA_REGISTRY");
    m_hadHome = qEnvironmentVariableIsSet("ORVEXA_HOME");
    m_oldRegistry = qgetenv("ORVEXA_REGISTRY");
    m_oldHome = qgetenv("ORVEXA_HOME");
    qputenv("ORVEXA_REGISTRY", registryDir().toLocal8Bit());
    qputenv("ORVEXA_HOME", homeDir().toLocal8Bit());
    runResetHooks();
}

ScopedTestEnvironment::~ScopedTestEnvironment()
{
    if (m_hadRegistry)
        qputenv("ORVEXA_REGISTRY", m_oldRegistry);
    else
        qunsetenv("ORVEXA_REGISTRY");
    if (m_hadHome)
        qputenv("ORVEXA_HOME", m_oldHome);
    else
        qunsetenv("ORVEXA_HOME");
    if (!savedMachineRegistries().empty()) {
        const std::optional<QByteArray> machine = savedMachineRegistries().back();
        savedMachineRegistries().pop_back();
        if (machine)
            qputenv("ORVEXA_MACHINE_REGISTRY", *machine);
        else
            qunsetenv("ORVEXA_MACHINE_REGISTRY");
    }
    runResetHooks();
}

QString ScopedTestEnvironment::root() const { return m_dir.path(); }
QString ScopedTestEnvironment::registryDir() const { return m_dir.path() + QStringLiteral("/registry"); }
QString ScopedTestEnvironment::homeDir() const { return m_dir.path() + QStringLiteral("/home"); }

void ScopedTestEnvironment::addResetHook(std::function<void()> hook)
{
    std::lock_guard lock(hookMutex());
    hooks().push_back(std::move(hook));
}

void ScopedTestEnvironment::runResetHooks()
{
    std::vector<std::function<void()>> copy;
    {
        std::lock_guard lock(hookMutex());
        copy = hooks();
    }
    for (auto& h : copy)
        h();
}

QString buildBinDir()
{
    return QCoreApplication::applicationDirPath();
}

QString buildLibDir()
{
    return QFileInfo(buildBinDir() + QStringLiteral("/../lib")).canonicalFilePath();
}

ScopedGermanNumericLocale::ScopedGermanNumericLocale()
{
    m_previous = std::setlocale(LC_NUMERIC, nullptr);
    // The C library looks the locale up in LOCPATH when it loads it; afterwards it is in memory.
    const QByteArray oldPath = qgetenv("LOCPATH");
    const bool hadPath = qEnvironmentVariableIsSet("LOCPATH");
    qputenv("LOCPATH", ORVEXA_TEST_LOCALE_DIR);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            char text[16];
            std::snprintf(text, sizeof text, "%.1f", 0.5);
            m_active = text[1] == ',';
            break;
        }
    }
    if (hadPath)
        qputenv("LOCPATH", oldPath);
    else
        qunsetenv("LOCPATH");
}

ScopedGermanNumericLocale::~ScopedGermanNumericLocale()
{
    std::setlocale(LC_NUMERIC, m_previous.isEmpty() ? "C" : m_previous.constData());
}

} // namespace Testing
