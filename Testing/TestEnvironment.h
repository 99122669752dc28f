// A fresh registry and home folder for each test, so tests never see each other's state.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace Testing {

// Points $ORVEXA_REGISTRY and $ORVEXA_HOME at new folders under a temporary directory for its
// lifetime and restores the previous values afterwards. Process-wide caches that depend on those
// folders are reset through the hooks registered with addResetHook().
class ScopedTestEnvironment {
public:
    ScopedTestEnvironment();
    ~ScopedTestEnvironment();
    ScopedTestEnvironment(const ScopedTestEnvironment&) = delete;
    ScopedTestEnvironment& operator=(const ScopedTestEnvironment&) = delete;

    QString root() const;          // the temporary directory
    QString registryDir() const;   // $ORVEXA_REGISTRY
    QString homeDir() const;       // $ORVEXA_HOME

    // Layers with process-wide caches register a reset here (once, e.g. from a static object).
    static void addResetHook(std::function<void()> hook);
    static void runResetHooks();

private:
    QTemporaryDir m_dir;
    QByteArray m_oldRegistry, m_oldHome;
    bool m_hadRegistry = false, m_hadHome = false;
};

// GoogleTest fixture with a ScopedTestEnvironment per test.
class TempEnvTest : public ::testing::Test {
protected:
    void SetUp() override { m_env = std::make_unique<ScopedTestEnvironment>(); }
    void TearDown() override { m_env.reset(); }
    ScopedTestEnvironment& env() { return *m_env; }

private:
    std::unique_ptr<ScopedTestEnvironment> m_env;
};

// Switches the process's LC_NUMERIC to a German locale (decimal comma) for its lifetime, as a
// host program or a library may do, and back to "C" afterwards. The locale is built into the
// build tree from the C library's locale sources (the locales package); active() says whether
// it could be switched.
class ScopedGermanNumericLocale {
public:
    ScopedGermanNumericLocale();
    ~ScopedGermanNumericLocale();
    ScopedGermanNumericLocale(const ScopedGermanNumericLocale&) = delete;
    ScopedGermanNumericLocale& operator=(const ScopedGermanNumericLocale&) = delete;
    bool active() const { return m_active; }

private:
    QByteArray m_previous;
    bool m_active = false;
};

// The folder that holds the test programs and test libraries of the build.
QString buildBinDir();
QString buildLibDir();

} // namespace Testing
