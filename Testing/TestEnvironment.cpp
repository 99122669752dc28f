/*
 * Keeps tests away from the user's settings and from each other by pointing environment variables
 * to temporary folders. One layer covers the whole program: install() makes or inherits a root
 * folder and adds a listener that brings the original values back around tests named for the real
 * machine. The second layer lives per test: ScopedTestEnvironment sets its own folders and later
 * restores the earlier values. The listener and the scoped class run the reset hooks after each
 * switch, so that caches do not keep state from the folders before. The rest finds the build
 * folders and switches the numeric locale for a while.
 */
#include "Testing/TestEnvironment.h"
#include "Testing/IsolatedTestProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace Testing {

namespace {
std::mutex& hookMutex()
{
    static std::mutex m;
    return m;
}
// Created on first use, so a static object in another source file can add its hook whatever the
// order of static initialisation.
std::vector<std::function<void()>>& hooks()
{
    static std::vector<std::function<void()>> h;
    return h;
}

// $ORVEXA_MACHINE_REGISTRY as each environment found it: the machine hives never leave the
// test's folder.
std::vector<std::optional<QByteArray>>& savedMachineRegistries()
{
    // Used as a stack: nested environments push on construction and pop on destruction, so they
    // must end in reverse order.
    static std::vector<std::optional<QByteArray>> saved;
    return saved;
}
// $ORVEXA_DATA as each environment found it.
std::vector<std::optional<QByteArray>>& savedDataFolders()
{
    static std::vector<std::optional<QByteArray>> saved;
    return saved;
}

using Values = std::vector<std::pair<QByteArray, std::optional<QByteArray>>>;

// Set in the environment of an isolated program: its children keep the folder it made.
constexpr char kIsolationRoot[] = "ORVEXA_TEST_ISOLATION";

// The program-wide state, with the isolated and the original values held over the same names.
// Destroying dir deletes the folder, so a child program that inherited the root leaves it null.
struct Isolation {
    std::unique_ptr<QTemporaryDir> dir; // only in the program that made the folder
    QString root;
    Values isolated, original;
};

Isolation& isolation()
{
    static Isolation i;
    return i;
}

std::optional<QByteArray> valueOf(const QByteArray& name)
{
    // An unset variable must stay distinct from an empty one, or restoring would set it to empty.
    if (!qEnvironmentVariableIsSet(name.constData()))
        return std::nullopt;
    return qgetenv(name.constData());
}

void apply(const Values& values)
{
    for (const auto& [name, value] : values) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

Values currentValues(const Values& names)
{
    Values values;
    for (const auto& entry : names)
        values.emplace_back(entry.first, valueOf(entry.first));
    return values;
}

bool wantsRealMachine(const ::testing::TestInfo& test)
{
    return QByteArray(test.test_suite_name()).contains("RealMachine") ||
           QByteArray(test.name()).contains("RealMachine");
}

// Gives a test that asks for the real machine the environment the program started with.
class RealMachineListener : public ::testing::EmptyTestEventListener {
    // GoogleTest calls this before the fixture is set up and OnTestEnd after it is torn down, so
    // the whole test sees the original values.
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        if (wantsRealMachine(test)) {
            apply(isolation().original);
            ScopedTestEnvironment::runResetHooks();
        }
    }
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        if (wantsRealMachine(test)) {
            apply(isolation().isolated);
            ScopedTestEnvironment::runResetHooks();
        }
    }
};
} // namespace

void IsolatedTestProcess::install()
{
    Isolation& is = isolation();
    if (!is.root.isEmpty())
        return;
    // A folder named by the parent program is used only while it still exists; otherwise a new one
    // is made.
    const QString inherited = qEnvironmentVariable(kIsolationRoot);
    if (!inherited.isEmpty() && QFileInfo(inherited).isDir()) {
        is.root = inherited;
    } else {
        is.dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orvexa-test-XXXXXX"));
        if (!is.dir->isValid()) {
            std::fprintf(stderr, "cannot create a temporary folder for the test program: %s\n",
                         qPrintable(is.dir->errorString()));
            std::abort();
        }
        is.root = is.dir->path();
    }
    const QDir root(is.root);
    // Makes the folder as well as the value, so each directory exists before a variable points to
    // it.
    const auto path = [&](const char* relative) {
        root.mkpath(QString::fromLatin1(relative));
        return std::optional<QByteArray>(QFile::encodeName(root.filePath(QString::fromLatin1(relative))));
    };
    Values isolated = {
        {"HOME", path("user")},
        {"XDG_CONFIG_HOME", path("user/.config")},
        {"XDG_DATA_HOME", path("user/.local/share")},
        {"XDG_STATE_HOME", path("user/.local/state")},
        {"XDG_CACHE_HOME", path("user/.cache")},
        {"XDG_RUNTIME_DIR", path("run")},
        {"ORVEXA_REGISTRY", path("registry")},
        {"ORVEXA_MACHINE_REGISTRY", path("machine")},
        {"ORVEXA_HOME", path("home")},
        {"ORVEXA_DATA", path("data")},
        // English texts and C conventions whatever the user chose.
        {"LC_ALL", QByteArray("C.UTF-8")},
        {"LANG", QByteArray("C.UTF-8")},
        {"LANGUAGE", std::nullopt},
        {kIsolationRoot, QFile::encodeName(is.root)},
    };
    // Qt wants the runtime folder to be the user's alone.
    QFile::setPermissions(root.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Must be read before the new values are applied, or the originals would be lost. In a child
    // of an isolated program these are the values it was started with, so its real-machine tests
    // keep them too.
    is.original = currentValues(isolated);
    if (is.dir) {
        apply(isolated);
        is.isolated = std::move(isolated);
    } else {
        // Started by an isolated program: its values (a test's own registry, say) stay.
        is.isolated = is.original;
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new RealMachineListener);
}

QString IsolatedTestProcess::root()
{
    return isolation().root;
}

std::vector<std::pair<QByteArray, std::optional<QByteArray>>> IsolatedTestProcess::isolatedValues()
{
    return isolation().isolated;
}

ScopedTestEnvironment::ScopedTestEnvironment()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary directory for the test");
    QDir(m_dir.path()).mkpath(QStringLiteral("registry"));
    QDir(m_dir.path()).mkpath(QStringLiteral("home"));
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    // The old value is saved before the variable is overwritten. Unlike the three folders above,
    // "machine" is not created here.
    savedMachineRegistries().push_back(qEnvironmentVariableIsSet("ORVEXA_MACHINE_REGISTRY")
                                           ? std::optional<QByteArray>(qgetenv("ORVEXA_MACHINE_REGISTRY"))
                                           : std::nullopt);
    qputenv("ORVEXA_MACHINE_REGISTRY", QFile::encodeName(m_dir.path() + QStringLiteral("/machine")));
    m_hadRegistry = qEnvironmentVariableIsSet("ORVEXA_REGISTRY");
    m_hadHome = qEnvironmentVariableIsSet("ORVEXA_HOME");
    m_oldRegistry = qgetenv("ORVEXA_REGISTRY");
    m_oldHome = qgetenv("ORVEXA_HOME");
    savedDataFolders().push_back(valueOf("ORVEXA_DATA"));
    qputenv("ORVEXA_REGISTRY", registryDir().toLocal8Bit());
    qputenv("ORVEXA_HOME", homeDir().toLocal8Bit());
    qputenv("ORVEXA_DATA", QFile::encodeName(m_dir.path() + QStringLiteral("/data")));
    // Comes last, so the hooks find all the variables pointing to the new folders.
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
    if (!savedDataFolders().empty()) {
        apply({{"ORVEXA_DATA", savedDataFolders().back()}});
        savedDataFolders().pop_back();
    }
    if (!savedMachineRegistries().empty()) {
        const std::optional<QByteArray> machine = savedMachineRegistries().back();
        savedMachineRegistries().pop_back();
        if (machine)
            qputenv("ORVEXA_MACHINE_REGISTRY", *machine);
        else
            qunsetenv("ORVEXA_MACHINE_REGISTRY");
    }
    // The earlier values are back by now, while m_dir still exists, because members are destroyed
    // after this body. Hooks can thus let go of files there before the folder is deleted.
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
    // The hooks run from a copy with the mutex released, since a hook that called addResetHook
    // would otherwise lock the same std::mutex again.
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
    // canonicalFilePath resolves the ".." and any links, and gives an empty string when the folder
    // does not exist.
    return QFileInfo(buildBinDir() + QStringLiteral("/../lib")).canonicalFilePath();
}

ScopedGermanNumericLocale::ScopedGermanNumericLocale()
{
    // A null name only asks for the current locale. The text is copied, because a later setlocale
    // may overwrite it.
    m_previous = std::setlocale(LC_NUMERIC, nullptr);
    // The C library looks the locale up in LOCPATH when it loads it; afterwards it is in memory.
    const QByteArray oldPath = qgetenv("LOCPATH");
    const bool hadPath = qEnvironmentVariableIsSet("LOCPATH");
    qputenv("LOCPATH", ORVEXA_TEST_LOCALE_DIR);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            char text[16];
            // Formatting decides, not the name alone: 0.5 must come out as "0,5", with the comma
            // at index 1. If neither name loads, m_active stays false.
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
    // Goes back to the locale found at the start, or to "C" when no name was saved.
    std::setlocale(LC_NUMERIC, m_previous.isEmpty() ? "C" : m_previous.constData());
}

} // namespace Testing
