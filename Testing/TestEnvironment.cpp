#include "Testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <mutex>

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
} // namespace

ScopedTestEnvironment::ScopedTestEnvironment()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary directory for the test");
    QDir(m_dir.path()).mkpath(QStringLiteral("registry"));
    QDir(m_dir.path()).mkpath(QStringLiteral("home"));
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

} // namespace Testing
