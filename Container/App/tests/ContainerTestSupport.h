// What the container's tests share: the application object with its shipped defaults in a folder
// of the test's own, and the registration of the container's own server.
#pragma once

#include "Container/App/ContainerApp.h"
#include "Testing/TestEnvironment.h"

#include <QLibrary>

#include <gtest/gtest.h>

namespace ContainerTesting {

class TestApp : public Container::CContainerApp {
public:
    explicit TestApp(QString shared) : m_shared(std::move(shared)) {}

protected:
    QString sharedDataDir() const override { return m_shared; }

private:
    QString m_shared;
};

// The container's own server (its secure object), registered as scripts/run registers it.
inline void registerContainerObjects()
{
    QLibrary objects(Testing::buildLibDir() + QStringLiteral("/libcontainerobjects.so"));
    auto registerServer = reinterpret_cast<HRESULT (*)()>(objects.resolve("DllRegisterServer"));
    auto registerSecure = reinterpret_cast<DWORD (*)(const char*)>(objects.resolve("DllRegisterSecureObject"));
    ASSERT_TRUE(registerServer && registerSecure);
    ASSERT_EQ(registerServer(), S_OK);
    ASSERT_EQ(registerSecure("Orvexa"), 0u);
}

} // namespace ContainerTesting
