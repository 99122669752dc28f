// What every test program finds in its environment when CTest runs it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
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
