// Fixture of the equation tests: a fresh registry and a known user locale, since numbers are read
// with the user's decimal separator.
#pragma once

#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"

#include <QString>

namespace TevCalcTesting {

class EquationTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        setUserLocale(QStringLiteral("en-US"));
    }
    void TearDown() override
    {
        TempEnvTest::TearDown();
        Platform::Locale::refreshUserLocale();
    }
    static void setUserLocale(const QString& name)
    {
        Platform::Registry::Key intl;
        ASSERT_EQ(Platform::Registry::Key::currentUser().create(
                      QStringLiteral("Control Panel\\International"), intl),
                  ERROR_SUCCESS);
        ASSERT_EQ(intl.setString(QStringLiteral("LocaleName"), name), ERROR_SUCCESS);
        Platform::Locale::refreshUserLocale();
    }
};

} // namespace TevCalcTesting
