// The data tree library as a host registers it: the control's class keys and program id, the page
// registered by program id but no control, and no secure-object export.
#include "Report/DataNav/IDataNav.h"
#include "Testing/ControlRegistration.h"
#include "Testing/TestEnvironment.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

TEST(DataNavRegistration, TheControlAndItsPageByProgramId)
{
    Testing::ScopedTestEnvironment env;
    void* handle = Testing::loadAndRegister(DATANAV_LIBRARY);
    ASSERT_TRUE(handle);
    EXPECT_EQ(::dlsym(handle, "DllRegisterSecureObject"), nullptr);
    Testing::expectRegisteredClass("Tessarin.DataNav.1", DataNav::CLSID_DataNav, true);
    Testing::expectRegisteredClass("Tessarin.DataNav.PPG.1", DataNav::CLSID_DataNavPropPage, false);
}
