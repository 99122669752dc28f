// What every test program finds in its environment when CTest runs it.
#include "Testing/IsolatedTestProcess.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QString>

#include <ostream>

namespace {

struct Variable {
    const char* name;
    // True when the value is the one CTest must give.
    bool (*holds)(const QString& value);
};

bool isOffscreen(const QString& value)
{
    return value == QStringLiteral("offscreen");
}

// The source tree: the folder that holds this very file.
bool isSourceTree(const QString& value)
{
    return !value.isEmpty() &&
           QFileInfo(QDir(value).filePath(QStringLiteral("Testing/tests/RunEnvironmentTest.cpp"))).isFile();
}

void PrintTo(const Variable& variable, std::ostream* os)
{
    *os << variable.name;
}

class RunEnvironment : public ::testing::TestWithParam<Variable> {};

TEST_P(RunEnvironment, HoldsTheVariable)
{
    const Variable variable = GetParam();
    ASSERT_TRUE(qEnvironmentVariableIsSet(variable.name)) << variable.name << " is not set";
    const QString value = qEnvironmentVariable(variable.name);
    EXPECT_TRUE(variable.holds(value)) << variable.name << "=" << value.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Variables, RunEnvironment,
                         ::testing::Values(Variable{"QT_QPA_PLATFORM", isOffscreen},
                                           Variable{"ORVEXA_SOURCE_DIR", isSourceTree}),
                         [](const ::testing::TestParamInfo<Variable>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

namespace {

using Testing::IsolatedTestProcess;

// Every folder the program is pointed at lies in its own temporary folder, and the language is fixed.
TEST(IsolatedTestProcess, PointsTheMachineTheUserAndTheLanguageAwayFromTheMachine)
{
    const QString root = IsolatedTestProcess::root();
    ASSERT_FALSE(root.isEmpty());
    const auto values = IsolatedTestProcess::isolatedValues();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
                             "ORVEXA_REGISTRY", "ORVEXA_MACHINE_REGISTRY", "ORVEXA_HOME", "ORVEXA_DATA"}) {
        SCOPED_TRACE(name);
        const QString value = qEnvironmentVariable(name);
        EXPECT_TRUE(value.startsWith(root + QLatin1Char('/'))) << value.toStdString();
        EXPECT_TRUE(QFileInfo(value).isDir());
    }
    EXPECT_EQ(qEnvironmentVariable("LC_ALL"), QStringLiteral("C.UTF-8"));
    EXPECT_EQ(qEnvironmentVariable("LANG"), QStringLiteral("C.UTF-8"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("LANGUAGE"));
    EXPECT_EQ(QDir::homePath(), qEnvironmentVariable("HOME"));
    EXPECT_EQ(QLocale::system().language(), QLocale::C);
}

// A test that names the real machine gets the environment the program was started with.
TEST(IsolatedTestProcess, RealMachineSeesTheStartingEnvironment)
{
    const QString root = IsolatedTestProcess::root();
    for (const char* name : {"HOME", "ORVEXA_REGISTRY", "ORVEXA_MACHINE_REGISTRY", "ORVEXA_HOME"})
        EXPECT_FALSE(qEnvironmentVariable(name).startsWith(root)) << name;
}

// A test program that a test starts (a death test's child, a helper) keeps the folders of the test
// that started it, not a new isolation of its own.
TEST(IsolatedTestProcess, AChildProgramKeepsItsParentsFolders)
{
    Testing::ScopedTestEnvironment env;
    QProcess child;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("ORVEXA_TEST_EXPECTED_REGISTRY"), env.registryDir());
    child.setProcessEnvironment(e);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=IsolatedChildProgram.*"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// Run by the test above only.
TEST(IsolatedChildProgram, DISABLED_SeesTheRegistryOfItsParentsTest)
{
    const QString expected = qEnvironmentVariable("ORVEXA_TEST_EXPECTED_REGISTRY");
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(qEnvironmentVariable("ORVEXA_REGISTRY"), expected);
    EXPECT_TRUE(expected.startsWith(QDir::tempPath()));
}

} // namespace
